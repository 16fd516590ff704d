#include "warnings.hpp"

#include <algorithm>

namespace quib {

namespace {

// The closing line lists its kinds while it stays this short.
constexpr std::size_t kClosingLineBytes = 400;

}  // namespace

WarningList::WarningList(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts) push(text);
}

void WarningList::push(std::string text) {
    ++count_;
    Kind& plain = kinds_[kPlain];
    if (plain.kept == kKeptPlain) {
        ++plain.left_out;
        return;
    }
    ++plain.kept;
    lines_.push_back(std::move(text));
    line_kinds_.push_back({kPlain, false});
}

int WarningList::KindOrder::compare(std::string_view whole, const WarningKind& parts) {
    const int head = whole.substr(0, parts.head.size()).compare(parts.head);
    if (head != 0) return head;
    return whole.substr(parts.head.size()).compare(parts.tail);
}

std::size_t WarningList::kind_index(WarningKind kind) {
    if (auto found = kind_indices_.find(kind); found != kind_indices_.end()) return found->second;
    std::string name(kind.head);
    name.append(kind.tail);
    kinds_.push_back(Kind{name});
    kind_indices_.emplace(std::move(name), kinds_.size() - 1);
    return kinds_.size() - 1;
}

std::size_t WarningList::keeps(WarningKind kind) {
    ++count_;
    const std::size_t index = kind_index(kind);
    Kind& counted = kinds_[index];
    if (counted.kept < kKeptPerKind) {
        ++counted.kept;
        counted.last = lines_.size();
        return index;
    }
    count_left_out(index, 1);
    return kNotKept;
}

void WarningList::count_left_out(std::size_t index, std::uint64_t n) {
    Kind& counted = kinds_[index];
    if (counted.left_out == 0) {
        // The count line goes right after the last kept warning; the lines
        // of other kinds behind it move one down.
        const std::size_t at = counted.kept == 0 ? lines_.size() : counted.last + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        line_kinds_.insert(line_kinds_.begin() + static_cast<std::ptrdiff_t>(at), LineKind{index, true});
        for (std::size_t i = kPlain + 1; i < kinds_.size(); ++i) {
            Kind& other = kinds_[i];
            if (i == index) continue;
            if (other.kept > 0 && other.last >= at) ++other.last;
            if (other.left_out > 0 && other.summary >= at) ++other.summary;
        }
        counted.summary = at;
    }
    counted.left_out += n;
    counts_stale_ = true;
}

void WarningList::append(WarningList other) {
    for (std::size_t i = 0; i < other.lines_.size(); ++i) {
        const LineKind line = other.line_kinds_[i];
        const Kind& kind = other.kinds_[line.kind];
        if (line.is_count) {
            count_ += kind.left_out;
            count_left_out(kind_index(kind.name), kind.left_out);
        } else if (line.kind == kPlain) {
            push(std::move(other.lines_[i]));
        } else {
            push_of_kind(kind.name, std::move(other.lines_[i]));
        }
    }
    // Plain warnings past their cap have no line.
    count_ += other.kinds_[kPlain].left_out;
    kinds_[kPlain].left_out += other.kinds_[kPlain].left_out;
}

const std::vector<std::string>& WarningList::lines() const {
    if (counts_stale_) {
        for (std::size_t i = kPlain + 1; i < kinds_.size(); ++i) {
            if (kinds_[i].left_out > 0) lines_[kinds_[i].summary] = more_left_out(kinds_[i].left_out);
        }
        counts_stale_ = false;
    }
    return lines_;
}

std::uint64_t WarningList::stands_for(const LineKind& line) const {
    return line.is_count ? kinds_[line.kind].left_out : 1;
}

std::vector<std::string> WarningList::shown_lines(std::size_t at_most) const {
    const std::vector<std::string>& all = lines();
    if (all.size() <= at_most && kinds_[kPlain].left_out == 0) return all;
    if (at_most == 0) return {};
    const std::size_t shown = std::min(all.size(), at_most - 1);
    // What the shown lines do not stand for, by kind.
    std::vector<std::uint64_t> held(kinds_.size());
    for (std::size_t i = 0; i < kinds_.size(); ++i) held[i] = kinds_[i].kept + kinds_[i].left_out;
    for (std::size_t i = 0; i < shown; ++i) held[line_kinds_[i].kind] -= stands_for(line_kinds_[i]);
    std::uint64_t total = 0;
    std::string by_kind;
    const auto add = [&](std::uint64_t n, std::string_view name) {
        if (n == 0) return;
        total += n;
        if (!by_kind.empty()) by_kind += ", ";
        by_kind += std::to_string(n);
        by_kind += ' ';
        by_kind += name;
    };
    for (std::size_t i = kPlain + 1; i < kinds_.size(); ++i) add(held[i], kinds_[i].name);
    add(held[kPlain], "other");

    std::vector<std::string> out(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown));
    std::string closing = std::to_string(total) + (total == 1 ? " more warning" : " more warnings") +
                          " not shown";
    if (closing.size() + by_kind.size() + 3 <= kClosingLineBytes) closing += " (" + by_kind + ")";
    out.push_back(std::move(closing));
    return out;
}

WarningList WarningList::take() {
    WarningList taken = std::move(*this);
    *this = WarningList();
    return taken;
}

std::vector<std::string> WarningList::take_lines() {
    lines();
    std::vector<std::string> taken = std::move(lines_);
    *this = WarningList();
    return taken;
}

std::string more_left_out(std::uint64_t count) {
    return std::to_string(count) + " more like the last left out";
}

}  // namespace quib
