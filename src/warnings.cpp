#include "warnings.hpp"

#include <algorithm>

#include "error.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

// The closing line lists its kinds while it stays this short.
constexpr std::size_t kClosingLineBytes = 400;
// Document text a warning shows is cut to this many bytes.
constexpr std::size_t kShownBytes = 40;
// A name the program writes, held at run time, or the few a warning joins,
// are far shorter.
constexpr std::size_t kShownNameBytes = 200;
// An error's text, made by the program, is far shorter; one that held a
// name is cut here.
constexpr std::size_t kShownErrorBytes = 300;

// The end of a text cut to at most `bytes`, at a character's start.
std::size_t cut_at_character(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text.size();
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// How the character at a place of a text stands in a line: as it is, or
// as an escape.
struct Escape {
    char letter = 0;      // 'n' for "\n"
    int hex_digits = 0;   // 2 for "\x1b", 4 for "\u0085"; 0 with a letter or none
    char32_t code = 0;    // what the hex digits give
    std::size_t length = 1;

    bool escaped() const { return letter != 0 || hex_digits != 0; }
};

Escape escape_at(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) return {};
    switch (byte) {
        case '\n': return {'n'};
        case '\r': return {'r'};
        case '\t': return {'t'};
        default: break;
    }
    if (byte < 0x80) return {0, 2, byte};
    const Utf8Char c = decode_utf8_multibyte(text, i);
    if (c.length == 0) return {0, 2, byte};
    // C1 controls, and the separators that some readers take as line ends.
    if (c.code <= 0x9F || c.code == 0x2028 || c.code == 0x2029) return {0, 4, c.code, c.length};
    return {0, 0, 0, c.length};
}

// Where the first character to escape starts; the text's size when none does.
std::size_t first_escape(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Escape escape = escape_at(text, i);
        if (escape.escaped()) return i;
        i += escape.length;
    }
    return text.size();
}

// Gives `put` each piece of the text as a line shows it, a character as it
// stands or the escape of one, until `put` says no more.
template <class Put>
void for_each_piece(std::string_view text, Put&& put) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size();) {
        const Escape escape = escape_at(text, i);
        char buffer[6] = {'\\'};
        std::string_view piece = text.substr(i, escape.length);
        if (escape.letter != 0) {
            buffer[1] = escape.letter;
            piece = {buffer, 2};
        } else if (escape.hex_digits != 0) {
            buffer[1] = escape.hex_digits == 2 ? 'x' : 'u';
            for (int k = 0; k < escape.hex_digits; ++k) {
                buffer[2 + k] = kDigits[(escape.code >> (4 * (escape.hex_digits - 1 - k))) & 0xF];
            }
            piece = {buffer, static_cast<std::size_t>(2 + escape.hex_digits)};
        }
        if (!put(piece)) return;
        i += escape.length;
    }
}

// The first `bytes` of a text, cut at a character's start, escaped as a
// line is, and "..." after a text that was cut.
std::string escaped_and_cut(std::string_view text, std::size_t bytes) {
    const std::string_view kept = text.substr(0, cut_at_character(text, bytes));
    std::string out;
    for_each_piece(kept, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    if (kept.size() < text.size()) out += "...";
    return out;
}

}  // namespace

WarningText& WarningText::operator+=(const WarningText& more) {
    if (!text_) text_.emplace(literal_);
    text_->append(more.view());
    return *this;
}

WarningText operator+(WarningText text, const WarningText& more) {
    text += more;
    return text;
}

std::string WarningText::take() {
    std::string taken = text_ ? std::move(*text_) : std::string(literal_);
    text_.reset();
    literal_ = {};
    return taken;
}

WarningList::WarningList(std::initializer_list<WarningText> texts) {
    for (WarningText text : texts) push(std::move(text));
}

void WarningList::push(WarningText text) { push_line(text.take()); }

void WarningList::push_line(std::string line) {
    ++count_;
    Kind& plain = kinds_[kPlain];
    if (plain.kept == kKeptPlain) {
        ++plain.left_out;
        return;
    }
    ++plain.kept;
    keep_line(kPlain, std::move(line));
}

void WarningList::push_of_kind(WarningKind kind, WarningText text) {
    push_line_of_kind(kind, text.take());
}

void WarningList::push_line_of_kind(WarningKind kind, std::string line) {
    const std::size_t at = keeps(kind);
    if (at != kNotKept) keep_line(at, std::move(line));
}

void WarningList::keep_line(std::size_t kind, std::string text) {
    lines_.push_back(warning_line(std::move(text)));
    line_kinds_.push_back({kind, false});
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
            push_line(std::move(other.lines_[i]));
        } else {
            push_line_of_kind(kind.name, std::move(other.lines_[i]));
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
    out.push_back(warning_line(std::move(closing)));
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

std::string warning_line(std::string text) {
    constexpr std::size_t kLimit = WarningList::kLineBytes;
    const std::size_t at = first_escape(text);
    if (at == text.size() && text.size() <= kLimit) return text;
    // Past the limit the line is cut at the end of a piece, which leaves
    // room for "...": no character or escape is split.
    std::string line = text.substr(0, cut_at_character(std::string_view(text).substr(0, at), kLimit - 3));
    std::size_t cut = line.size();
    bool whole = true;
    for_each_piece(std::string_view(text).substr(line.size()), [&](std::string_view piece) {
        if (line.size() + piece.size() > kLimit) {
            whole = false;
            return false;
        }
        line.append(piece);
        if (line.size() <= kLimit - 3) cut = line.size();
        return true;
    });
    if (!whole) {
        line.resize(cut);
        line += "...";
    }
    return line;
}

ShownText shown_text(std::string_view text) { return ShownText(escaped_and_cut(text, kShownBytes)); }

ShownText shown_name(std::string_view name) { return ShownText(escaped_and_cut(name, kShownNameBytes)); }

WarningText shown_error(const Error& error) {
    return WarningText(escaped_and_cut(display_error(error), kShownErrorBytes));
}

}  // namespace quib
