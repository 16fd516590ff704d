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

// Walks one object tree. The entry count and the number of pages visited are
// bounded, so a tree whose inner nodes share or revisit pages cannot make
// the walk run away.
class TreeWalk {
public:
    TreeWalk(const ObjectDatabase& db, unsigned tree, std::uint32_t expected_count)
        : db_(db), tree_(tree), expected_count_(expected_count) {}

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
                // More entries than the file can hold means pages were walked twice.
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
};

// The pieces of a record as its segments are walked: the first is only
// borrowed, and copies begin with a second (none when only checked).
struct RecordPieces {
    std::uint64_t size = 0;
    std::size_t count = 0;
    bool keep = true;
    Record record;
};

// Adds `n` bytes at `offset`, refusing an object that grows past the file.
Expected<void> append_bytes(RecordPieces& out, const ObjectDatabase& db, std::uint64_t offset,
                            std::uint64_t n, std::uint32_t uid) {
    const Bytes data = db.data;
    if (out.size + n > data.size()) {
        return corrupt("object " + std::to_string(uid) + " is longer than the file");
    }
    if (!fits(data.size(), offset, n)) return read_past_end(offset);
    db.read_counts.bytes += n;
    const Bytes piece = data.subspan(offset, n);
    const std::size_t earlier = out.count++;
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
    // Each continuation consumes at least one byte of `remaining`, so this ends.
    for (;;) {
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
            return append_bytes(out, db, at + 4, remaining, loc.uid);
        }
        if (*length - 4u < 8u) return corrupt("continued record at " + hex0x(at) + " is too short");
        const std::uint32_t next_location = load_le32(db.data, at + 4);
        const std::uint32_t next_page = load_le32(db.data, at + 8);
        const std::uint64_t piece = *length - 12u;
        if (piece == 0 || piece >= remaining || (next_location & 0xFFFF) != 0) {
            return corrupt("bad continuation at " + hex0x(at));
        }
        if (auto ok = append_bytes(out, db, at + 12, piece, loc.uid); !ok) return ok;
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

    for (unsigned t = 0; t < 3; ++t) {
        auto root = read_le32(db.data, master + master_field::kTreeRoots + 4ull * t);
        if (!root) return std::unexpected(root.error());
        auto count = read_le32(db.data, master + master_field::kTreeCounts + 8ull * t);
        if (!count) return std::unexpected(count.error());
        TreeWalk walk(db, t, *count);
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

// Walks the record's segments into `out`; false when the table has no entry for the UID.
Expected<bool> walk_record(const ObjectDatabase& db, std::uint32_t uid, RecordPieces& out) {
    const auto& table = db.record_locations;
    auto it = std::lower_bound(table.begin(), table.end(), uid,
                               [](const RecordLocation& loc, std::uint32_t key) { return loc.uid < key; });
    if (it == table.end() || it->uid != uid) return false;

    ++db.read_counts.records;
    std::uint32_t k = 1;
    for (; it != table.end() && it->uid == uid; ++it, ++k) {
        const RecordLocation& loc = *it;
        if (loc.segment != k) {
            return corrupt("object " + std::to_string(uid) + " is missing segment " +
                           std::to_string(k));
        }
        if (loc.location <= 0xFFFF) {
            if (loc.location > kShortSegmentMax) {
                return corrupt("segment of " + std::to_string(loc.location) +
                               " bytes on a data page");
            }
            if (auto ok = expect_page_type(db.data, loc.page, 8); !ok) {
                return std::unexpected(ok.error());
            }
            auto ok = append_bytes(out, db, std::uint64_t{loc.page} * kPageSize, loc.location, uid);
            if (!ok) return std::unexpected(ok.error());
        } else if (auto ok = read_slotted_segment(db, loc, out); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return true;
}

}  // namespace

Expected<std::optional<Record>> read_record(const ObjectDatabase& db, std::uint32_t uid) {
    RecordPieces out;
    auto found = walk_record(db, uid, out);
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::optional<Record>{};
    return std::optional<Record>{std::move(out.record)};
}

Expected<bool> check_record(const ObjectDatabase& db, std::uint32_t uid) {
    RecordPieces out;
    out.keep = false;
    return walk_record(db, uid, out);
}

}  // namespace quib
