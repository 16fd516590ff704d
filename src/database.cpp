#include "database.hpp"

#include <algorithm>

#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint64_t kTypeOffset = 4084;
constexpr std::uint32_t kDirectoryEntries = 989;
constexpr std::uint64_t kDirectoryFirstEntry = 128;
constexpr unsigned kMaxTreeDepth = 32;
constexpr std::uint32_t kShortSegmentMax = 3952;
constexpr std::uint64_t kSlotTableTop = 4060;

std::unexpected<Error> read_past_end(std::uint64_t offset) {
    return corrupt("read past end of file at " + hex0x(offset));
}

std::string shared_bytes_text(std::uint32_t uid, std::uint64_t offset) {
    return "object " + std::to_string(uid) + " names bytes at " + hex0x(offset) +
           " that an earlier segment holds";
}

Expected<std::uint32_t> read_le32(Bytes data, std::uint64_t offset) {
    if (!fits(data.size(), offset, 4)) return read_past_end(offset);
    return load_le32(data, offset);
}

Expected<std::uint16_t> read_le16(Bytes data, std::uint64_t offset) {
    if (!fits(data.size(), offset, 2)) return read_past_end(offset);
    return load_le16(data, offset);
}

Expected<std::uint32_t> page_type(Bytes data, std::uint64_t page) {
    return read_le32(data, page * kPageSize + kTypeOffset);
}

Expected<void> expect_page_type(Bytes data, std::uint64_t page, std::uint32_t expected) {
    auto type = page_type(data, page);
    if (!type) return std::unexpected(type.error());
    if (*type != expected) {
        return corrupt("page " + std::to_string(page) + " has type " + std::to_string(*type) +
                       ", expected " + std::to_string(expected));
    }
    return {};
}

using TreeEntry = std::array<std::uint32_t, 4>;

void summarise_records(ObjectDatabase& db);

// Walks one object tree. Each page of the file is visited once at most by
// the walks of all three trees, and the entry count is bounded, so a tree
// whose inner nodes share or revisit pages cannot make the walk run away.
class TreeWalk {
public:
    // `visited` holds one flag per page of the file, shared by the walks.
    TreeWalk(const ObjectDatabase& db, unsigned tree, std::uint32_t expected_count,
             std::vector<bool>& visited)
        : db_(db), tree_(tree), expected_count_(expected_count), visited_(visited) {}

    Expected<void> walk(std::uint32_t logical, unsigned depth) {
        if (depth > kMaxTreeDepth) return corrupt("object tree is too deep");
        auto physical = db_.page_map.find(logical);
        if (!physical) return corrupt("logical page " + std::to_string(logical) + " is not mapped");
        if (++pages_visited_ > db_.page_map.size()) return corrupt("object tree is too deep");
        const std::uint64_t base = std::uint64_t{*physical} * kPageSize;
        auto n = read_le32(db_.data, base);
        if (!n) return std::unexpected(n.error());
        auto type = read_le32(db_.data, base + kTypeOffset);
        if (!type) return std::unexpected(type.error());
        // The reads above lie in the file, so the page has a flag.
        if (visited_[*physical]) {
            return corrupt("tree page " + std::to_string(*physical) + " is named more than once");
        }
        visited_[*physical] = true;
#ifdef QUIB_TABLE_COUNTS
        ++tree_pages_walked;
#endif

        if (*type == 7) {
            // Every child lies inside the file, or the first read that does not fails.
            const std::uint64_t n_children = std::max<std::uint64_t>(*n, 1);
            const std::uint64_t size = db_.data.size();
            const std::uint64_t readable = (size - base - 8) / 12 + 1;  // the page lies in the file
            if (n_children > readable) return read_past_end(base + 4 + 12 * readable);
            // A walk of more children than pages remain to visit fails before it
            // reaches the rest, so those are never read.
            const std::uint64_t budget = db_.page_map.size() - pages_visited_ + 1;
            const std::uint64_t take = std::min(n_children, budget);
            std::vector<std::uint32_t> children;
            children.reserve(static_cast<std::size_t>(take));
            for (std::uint64_t k = 0; k < take; ++k) {
                children.push_back(load_le32(db_.data, k == 0 ? base + 4 : base + 4 + 12 * k));
            }
            for (std::uint32_t child : children) {
                if (auto ok = walk(child, depth + 1); !ok) return ok;
            }
            if (take < n_children) return corrupt("object tree is too deep");
            return {};
        }
        if (*type == 6) {
            for (std::uint64_t e = 0; e < *n; ++e) {
                auto entry = read_entry(base + 4 + 16 * e);
                if (!entry) return std::unexpected(entry.error());
                entries_.push_back(*entry);
                if (entries_.size() > expected_count_) return count_mismatch();
                // More entries than the file can hold means leaves whose entries overlap.
                if (entries_.size() > db_.data.size() / 16) {
                    return corrupt("object tree lists more entries than the file can hold");
                }
            }
            return {};
        }
        return corrupt("tree page " + std::to_string(*physical) + " has type " +
                       std::to_string(*type));
    }

    std::unexpected<Error> count_mismatch() const {
        return corrupt("tree " + std::to_string(tree_) + " has " + std::to_string(entries_.size()) +
                       " entries, master page says " + std::to_string(expected_count_));
    }

    std::vector<TreeEntry>& entries() { return entries_; }

private:
    // Only the words a tree uses are read.
    Expected<TreeEntry> read_entry(std::uint64_t offset) {
        TreeEntry entry{};
        for (unsigned w = 0; w < 4; ++w) {
            bool used = tree_ == 0 || (tree_ == 1 && (w == 1 || w == 2)) || (tree_ == 2 && w == 1);
            if (!used) continue;
            auto word = read_le32(db_.data, offset + 4 * w);
            if (!word) return std::unexpected(word.error());
            entry[w] = *word;
        }
        return entry;
    }

    const ObjectDatabase& db_;
    unsigned tree_;
    std::uint64_t expected_count_;
    std::uint64_t pages_visited_ = 0;
    std::vector<TreeEntry> entries_;
    std::vector<bool>& visited_;
};

// The file's bytes that records have taken, one bit each.
class FileClaims {
public:
    explicit FileClaims(std::uint64_t size) : words_(static_cast<std::size_t>(size / 64 + 1), 0) {}

    // False, taking nothing, when any of the bytes is taken; else takes
    // them all. The bytes lie in the file.
    bool take(std::uint64_t offset, std::uint64_t n) {
        if (n == 0) return true;
        const Words w = words(offset, n);
        if (w.first == w.last) {
            if (words_[w.first] & w.head & w.tail) return false;
            words_[w.first] |= w.head & w.tail;
            return true;
        }
        const auto middle = words_.begin() + static_cast<std::ptrdiff_t>(w.first + 1);
        const auto middle_end = words_.begin() + static_cast<std::ptrdiff_t>(w.last);
        if ((words_[w.first] & w.head) || (words_[w.last] & w.tail) ||
            std::any_of(middle, middle_end, [](std::uint64_t word) { return word != 0; })) {
            return false;
        }
        words_[w.first] |= w.head;
        std::fill(middle, middle_end, ~0ull);
        words_[w.last] |= w.tail;
        return true;
    }

private:
    // The words of n > 0 bytes, and the bits of them in the first and last.
    struct Words {
        std::size_t first;
        std::size_t last;
        std::uint64_t head;
        std::uint64_t tail;
    };
    static Words words(std::uint64_t offset, std::uint64_t n) {
        const std::uint64_t end = offset + n - 1;
        return {static_cast<std::size_t>(offset / 64), static_cast<std::size_t>(end / 64),
                ~0ull << (offset % 64), ~0ull >> (63 - end % 64)};
    }

    std::vector<std::uint64_t> words_;
};

// The pieces of a record as its segments are walked: the first is only
// borrowed, and copies begin with a second (none when only checked). The
// walk made when the database is opened counts nothing and takes the bytes
// of each record it passes, for good.
struct RecordPieces {
    std::size_t count = 0;
    std::uint64_t first_offset = 0;
    std::uint64_t size = 0;
    bool keep = true;
    bool counted = true;
    Record record;
    FileClaims* claims = nullptr;
    std::optional<std::uint64_t> shared_at;  // bytes an earlier segment holds
};

// Takes the bytes of a record (header and data) when the walk takes them;
// fails when an earlier segment holds any of them.
Expected<void> take_bytes(RecordPieces& out, std::uint64_t offset, std::uint64_t n,
                          std::uint32_t uid) {
    if (!out.claims || n == 0) return {};
    if (!out.claims->take(offset, n)) {
        out.shared_at = offset;
        return corrupt(shared_bytes_text(uid, offset));
    }
    return {};
}

// Adds `n` bytes at `offset`, which the record's walk has taken.
Expected<void> append_bytes(RecordPieces& out, const ObjectDatabase& db, std::uint64_t offset,
                            std::uint64_t n) {
    const Bytes data = db.data;
    if (!fits(data.size(), offset, n)) return read_past_end(offset);
    if (out.counted) db.read_counts.bytes += n;
    const Bytes piece = data.subspan(offset, n);
    const std::size_t earlier = out.count++;
    if (earlier == 0) out.first_offset = offset;
    out.size += n;
    if (!out.keep) return {};
    Record& record = out.record;
    if (earlier == 0) {
        record.borrowed = piece;
        return {};
    }
    if (earlier == 1) record.joined.assign(record.borrowed.begin(), record.borrowed.end());
    record.joined.insert(record.joined.end(), piece.begin(), piece.end());
    return {};
}

Expected<void> read_slotted_segment(const ObjectDatabase& db, const RecordLocation& loc,
                                    RecordPieces& out) {
    std::uint32_t slot = loc.location >> 16;
    std::uint64_t remaining = loc.location & 0xFFFF;
    std::uint32_t logical = loc.page;
    // Each continuation consumes at least one byte of `remaining`, so this
    // ends; and when the database is opened, each takes bytes of the file
    // no other took.
    for (;;) {
        ++db.record_steps;
        auto physical = db.page_map.find(logical);
        if (!physical) return corrupt("logical page " + std::to_string(logical) + " is not mapped");
        if (auto ok = expect_page_type(db.data, *physical, 9); !ok) return ok;
        if (4ull * slot > kSlotTableTop) {
            return corrupt("slot " + std::to_string(slot) + " is outside its page");
        }
        const std::uint64_t page_base = std::uint64_t{*physical} * kPageSize;
        auto slot_entry = read_le32(db.data, page_base + kSlotTableTop - 4ull * slot);
        if (!slot_entry) return std::unexpected(slot_entry.error());
        const std::uint64_t at = page_base + *slot_entry;
        auto length = read_le16(db.data, at);
        if (!length) return std::unexpected(length.error());
        auto word = read_le16(db.data, at + 2);
        if (!word) return std::unexpected(word.error());
        if ((*word & 0x7FFFu) != slot) {
            return corrupt("slot " + std::to_string(slot) + " of logical page " +
                           std::to_string(logical) + " holds record " + hex0x(*word));
        }
        if (*length < 4 || !fits(db.data.size(), at, *length)) {
            return corrupt("record at " + hex0x(at) + " runs past end of file");
        }
        if ((*word & 0x8000u) == 0) {
            if (remaining > *length - 4u) {
                return corrupt("record at " + hex0x(at) + " is shorter than " +
                               std::to_string(remaining));
            }
            if (auto ok = take_bytes(out, at, 4 + remaining, loc.uid); !ok) return ok;
            return append_bytes(out, db, at + 4, remaining);
        }
        if (*length - 4u < 8u) return corrupt("continued record at " + hex0x(at) + " is too short");
        const std::uint32_t next_location = load_le32(db.data, at + 4);
        const std::uint32_t next_page = load_le32(db.data, at + 8);
        const std::uint64_t piece = *length - 12u;
        if (piece == 0 || piece >= remaining || (next_location & 0xFFFF) != 0) {
            return corrupt("bad continuation at " + hex0x(at));
        }
        if (auto ok = take_bytes(out, at, *length, loc.uid); !ok) return ok;
        if (auto ok = append_bytes(out, db, at + 12, piece); !ok) return ok;
        remaining -= piece;
        slot = next_location >> 16;
        logical = next_page;
    }
}

// Stable, so entries of one UID keep their table order; a sorted table is left alone.
template <class Entry, class Key>
void sort_by_uid(std::vector<Entry>& table, Key key) {
    auto less = [&](const Entry& a, const Entry& b) { return key(a) < key(b); };
    if (!std::is_sorted(table.begin(), table.end(), less)) {
        std::stable_sort(table.begin(), table.end(), less);
    }
}

}  // namespace

void PageMap::insert(std::uint32_t logical, std::uint32_t physical) {
    if (!entries_.empty() && entries_.back().first >= logical) sorted_ = false;
    entries_.emplace_back(logical, physical);
    if (!sorted_) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted_ = true;
    }
}

std::optional<std::uint32_t> PageMap::find(std::uint32_t logical) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), logical,
                               [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (it == entries_.end() || it->first != logical) return std::nullopt;
    return it->second;
}

Expected<ObjectDatabase> open_database(const ContainerHeader& header) {
    ObjectDatabase db;
    db.data = header.data;
    db.byte_order = header.byte_order;
    db.string_tag = header.version_major < 3 ? 1 : 2;
    const std::uint64_t master = header.master_offset();
    const std::uint32_t db_pages = header.masters[header.current_master].db_pages;

    auto directory = read_le32(db.data, master + master_field::kDirectoryPage);
    if (!directory) return std::unexpected(directory.error());
    if (*directory >= db_pages) {
        return std::unexpected(Error{Error::NoDatabase{db_pages, *directory}});
    }
    if (auto ok = expect_page_type(db.data, *directory, 4); !ok) return std::unexpected(ok.error());

    // Logical pages come out in ascending order: i ascending, then j ascending.
    const std::uint64_t dir_base = std::uint64_t{*directory} * kPageSize;
    for (std::uint32_t i = 0; i < kDirectoryEntries; ++i) {
        auto index_page = read_le32(db.data, dir_base + kDirectoryFirstEntry + 4ull * i);
        if (!index_page) return std::unexpected(index_page.error());
        if (*index_page == 0) continue;
        if (auto ok = expect_page_type(db.data, *index_page, 5); !ok) {
            return std::unexpected(ok.error());
        }
        const std::uint64_t index_base = std::uint64_t{*index_page} * kPageSize;
        for (std::uint32_t j = 0; j < kDirectoryEntries; ++j) {
            auto physical = read_le32(db.data, index_base + kDirectoryFirstEntry + 4ull * j);
            if (!physical) return std::unexpected(physical.error());
            if (*physical != 0) db.page_map.insert(i * kDirectoryEntries + j, *physical);
        }
    }

    std::vector<bool> visited(static_cast<std::size_t>(db.data.size() / kPageSize + 1));
    for (unsigned t = 0; t < 3; ++t) {
        auto root = read_le32(db.data, master + master_field::kTreeRoots + 4ull * t);
        if (!root) return std::unexpected(root.error());
        auto count = read_le32(db.data, master + master_field::kTreeCounts + 8ull * t);
        if (!count) return std::unexpected(count.error());
        TreeWalk walk(db, t, *count, visited);
        if (auto ok = walk.walk(*root, 0); !ok) return std::unexpected(ok.error());
        if (walk.entries().size() != *count) return walk.count_mismatch();
        for (const TreeEntry& e : walk.entries()) {
            if (t == 0) {
                db.record_locations.push_back(RecordLocation{e[0], e[1], e[2], e[3]});
            } else if (t == 1) {
                db.uid_classes.emplace_back(e[1], e[2]);
            } else {
                db.third_list.push_back(e[1]);
            }
        }
    }
    // Written sorted; a table that is not must not send each lookup to a
    // different run of its UID.
    sort_by_uid(db.record_locations, [](const RecordLocation& loc) { return loc.uid; });
    sort_by_uid(db.uid_classes, [](const auto& entry) { return entry.first; });
    summarise_records(db);
    return db;
}

std::vector<std::uint32_t> distinct_uids(const ObjectDatabase& db) {
    std::vector<std::uint32_t> uids;
    for (const RecordLocation& loc : db.record_locations) {
        if (uids.empty() || uids.back() != loc.uid) uids.push_back(loc.uid);
    }
    return uids;
}

std::optional<std::uint32_t> find_class_of_uid(const ObjectDatabase& db, std::uint32_t uid) {
    auto it = std::lower_bound(db.uid_classes.begin(), db.uid_classes.end(), uid,
                               [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (it == db.uid_classes.end() || it->first != uid) return std::nullopt;
    return it->second;
}

namespace {

// Walks the segments of one UID, the table's entries [first, last), into `out`.
Expected<void> walk_entries(const ObjectDatabase& db, std::size_t first, std::size_t last,
                            std::uint32_t uid, RecordPieces& out) {
    if (out.counted) ++db.read_counts.records;
    std::uint32_t k = 1;
    for (std::size_t i = first; i < last; ++i, ++k) {
        const RecordLocation& loc = db.record_locations[i];
        if (loc.segment != k) {
            return corrupt("object " + std::to_string(uid) + " is missing segment " +
                           std::to_string(k));
        }
        if (loc.location <= 0xFFFF) {
            ++db.record_steps;
            if (loc.location > kShortSegmentMax) {
                return corrupt("segment of " + std::to_string(loc.location) +
                               " bytes on a data page");
            }
            if (auto ok = expect_page_type(db.data, loc.page, 8); !ok) return ok;
            const std::uint64_t offset = std::uint64_t{loc.page} * kPageSize;
            if (auto ok = take_bytes(out, offset, loc.location, uid); !ok) return ok;
            if (auto ok = append_bytes(out, db, offset, loc.location); !ok) return ok;
        } else if (auto ok = read_slotted_segment(db, loc, out); !ok) {
            return ok;
        }
    }
    return {};
}

// Walks the record's segments into `out`; false when the table has no entry for the UID.
Expected<bool> walk_record(const ObjectDatabase& db, std::uint32_t uid, RecordPieces& out) {
    const auto& table = db.record_locations;
    const auto it = std::lower_bound(table.begin(), table.end(), uid,
                                     [](const RecordLocation& loc, std::uint32_t key) { return loc.uid < key; });
    if (it == table.end() || it->uid != uid) return false;
    const auto end = std::find_if(it, table.end(), [&](const RecordLocation& loc) { return loc.uid != uid; });
    if (auto ok = walk_entries(db, it - table.begin(), end - table.begin(), uid, out); !ok) {
        return std::unexpected(ok.error());
    }
    return true;
}

// Walks every record in table order, each taking the bytes it names, and
// refuses those that name bytes taken before. A record that does not read
// keeps what it took, so that no later record walks those bytes again, and
// keeps its error, which it answers from then on.
void summarise_records(ObjectDatabase& db) {
    FileClaims claims(db.data.size());
    const auto& table = db.record_locations;
    for (std::size_t i = 0; i < table.size();) {
        const std::uint32_t uid = table[i].uid;
        std::size_t end = i + 1;
        while (end < table.size() && table[end].uid == uid) ++end;
        RecordPieces out;
        out.keep = false;
        out.counted = false;
        out.claims = &claims;
        RecordSummary summary;
        summary.uid = uid;
        if (auto walked = walk_entries(db, i, end, uid, out)) {
            summary.kind = out.count == 1 ? RecordSummary::Kind::Piece : RecordSummary::Kind::Joined;
            summary.offset = out.first_offset;
            summary.size = out.size;
        } else if (out.shared_at) {
            summary.kind = RecordSummary::Kind::Refused;
            summary.offset = *out.shared_at;
        } else {
            db.record_errors.emplace_back(uid, std::move(walked.error()));
        }
        db.record_summaries.push_back(summary);
        i = end;
    }
}

const RecordSummary* find_summary(const ObjectDatabase& db, std::uint32_t uid) {
    const auto& summaries = db.record_summaries;
    const auto it = std::lower_bound(summaries.begin(), summaries.end(), uid,
                                     [](const RecordSummary& s, std::uint32_t key) { return s.uid < key; });
    return it == summaries.end() || it->uid != uid ? nullptr : &*it;
}

// The error an unreadable record's walk met when the database was opened.
std::unexpected<Error> record_error(const ObjectDatabase& db, std::uint32_t uid) {
    const auto& errors = db.record_errors;
    const auto it = std::lower_bound(errors.begin(), errors.end(), uid,
                                     [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    return std::unexpected(it->second);
}

// What the summary answers without a walk: a record of one piece, a
// refused or an unreadable one.
std::optional<Expected<std::optional<Record>>> summarised_record(const ObjectDatabase& db,
                                                                 const RecordSummary* summary,
                                                                 bool keep) {
    if (!summary) return std::nullopt;
    switch (summary->kind) {
        case RecordSummary::Kind::Refused:
            return corrupt(shared_bytes_text(summary->uid, summary->offset));
        case RecordSummary::Kind::Piece:
            break;
        case RecordSummary::Kind::Joined:
            if (keep) return std::nullopt;
            break;
        case RecordSummary::Kind::Unreadable:
            return record_error(db, summary->uid);
    }
    ++db.read_counts.records;
    db.read_counts.bytes += summary->size;
    Record record;
    if (keep) record.borrowed = db.data.subspan(summary->offset, summary->size);
    return std::optional<Record>{std::move(record)};
}

}  // namespace

Expected<std::optional<Record>> read_record(const ObjectDatabase& db, std::uint32_t uid) {
    const RecordSummary* summary = find_summary(db, uid);
    if (auto known = summarised_record(db, summary, true)) return std::move(*known);
    RecordPieces out;
    if (summary && summary->kind == RecordSummary::Kind::Joined) {
        out.record.joined.reserve(static_cast<std::size_t>(summary->size));
    }
    auto found = walk_record(db, uid, out);
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::optional<Record>{};
    return std::optional<Record>{std::move(out.record)};
}

Expected<bool> check_record(const ObjectDatabase& db, std::uint32_t uid) {
    if (auto known = summarised_record(db, find_summary(db, uid), false)) {
        if (!*known) return std::unexpected(known->error());
        return true;
    }
    RecordPieces out;
    out.keep = false;
    return walk_record(db, uid, out);
}

}  // namespace quib
