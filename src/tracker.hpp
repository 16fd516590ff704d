// What a tracked run read: the audit attaches one Tracker to the object
// database, and every loaded object and attribute list shares it. Outside the
// audit there is no tracker and no recorder runs.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace quib {

enum class AttributeListKind : std::uint8_t {
    None = 0,
    PageItem = 1,
    ObjectStyle = 2,
    ObjectStyleFitting = 3,
    ObjectStyleTransparency = 4,
    Style = 5,
    Text = 6,
    Table = 7,
    Cell = 8,
};

// The name under which the audit report prints a kind ("page item", ...).
const char* attribute_list_kind_name(AttributeListKind kind);

// The tracker's collections in key order. The objects and chunks, which grow
// with the document, are sorted vectors, each entry once; the others hold
// one entry per attribute id, code or run kind.
struct TrackerContents {
    std::vector<std::uint32_t> objects_read;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks_read;  // (UID, tag)
    std::map<std::pair<AttributeListKind, std::uint32_t>, std::uint64_t> attributes_present;
    std::set<std::pair<AttributeListKind, std::uint32_t>> attributes_looked_up;
    std::map<std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>, std::uint64_t> unknown_codes;
    std::map<std::uint32_t, std::uint64_t> strand_run_kinds;
};

// Keys noted in any order and as often as they are used, each kept once with
// the times it was noted. A note is an append to a log; when the log outgrows
// the keys already sorted it is sorted and merged into them. A note costs an
// append and a share of the sorting, and the memory stays within about twice
// the distinct keys, however often each is noted. A note may count a key
// several times at once.
template <class Key>
class NotedKeys {
public:
    void note(const Key& key, std::uint64_t times = 1) {
        log_.emplace_back(key, times);
        if (log_.size() >= std::max(kLeastMerge, counted_.size())) merge();
    }

    // Sorted by key; leaves nothing noted.
    std::vector<std::pair<Key, std::uint64_t>> take() {
        merge();
        log_.shrink_to_fit();
        return std::exchange(counted_, {});
    }

private:
    static constexpr std::size_t kLeastMerge = 4096;

    void merge() {
        if (log_.empty()) return;
        std::sort(log_.begin(), log_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<Key, std::uint64_t>> merged;
        merged.reserve(counted_.size() + log_.size());
        auto old = counted_.begin();
        for (std::size_t i = 0; i < log_.size();) {
            const Key& key = log_[i].first;
            std::uint64_t times = 0;
            for (; i < log_.size() && log_[i].first == key; ++i) times += log_[i].second;
            while (old != counted_.end() && old->first < key) merged.push_back(*old++);
            if (old != counted_.end() && old->first == key) times += (old++)->second;
            merged.emplace_back(key, times);
        }
        merged.insert(merged.end(), old, counted_.end());
        counted_ = std::move(merged);
        log_.clear();
    }

    std::vector<std::pair<Key, std::uint64_t>> log_;  // (key, times)
    std::vector<std::pair<Key, std::uint64_t>> counted_;
};

// Integer keys of which only the presence counts: as NotedKeys without the
// counts, and a note of a key noted lately (most are: a run asks for the
// same chunks and attributes over and over) is dropped at once.
template <std::unsigned_integral Key>
class NotedSet {
public:
    void note(Key key) {
        Key& recent = recent_[slot(key)];
        if (primed_ && recent == key) return;
        if (!primed_) {
            // Every slot then holds a key that is noted, so a match is never wrong.
            recent_.fill(key);
            primed_ = true;
        }
        recent = key;
        log_.push_back(key);
        if (log_.size() >= std::max(kLeastMerge, sorted_.size())) merge();
    }

    // Sorted, each key once; leaves nothing noted.
    std::vector<Key> take() {
        merge();
        log_.shrink_to_fit();
        primed_ = false;
        return std::exchange(sorted_, {});
    }

private:
    static constexpr std::size_t kLeastMerge = 4096;
    static constexpr std::size_t kRecent = 1024;

    static std::size_t slot(Key key) {
        return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 54) % kRecent;
    }

    void merge() {
        if (log_.empty()) return;
        std::sort(log_.begin(), log_.end());
        log_.erase(std::unique(log_.begin(), log_.end()), log_.end());
        const std::size_t before = sorted_.size();
        sorted_.insert(sorted_.end(), log_.begin(), log_.end());
        std::inplace_merge(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(before),
                           sorted_.end());
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
        log_.clear();
    }

    std::array<Key, kRecent> recent_{};
    bool primed_ = false;
    std::vector<Key> log_;
    std::vector<Key> sorted_;
};

// The conversion reads on one thread; the tracker takes no lock.
class Tracker {
public:
    void note_chunk_read(std::uint32_t uid, std::uint32_t tag);
    void note_object_read(std::uint32_t uid);
    // One occurrence per entry: an id listed twice counts twice.
    void note_attribute_list(std::span<const std::uint32_t> attribute_ids, AttributeListKind kind);
    void note_attribute_lookup(AttributeListKind kind, std::uint32_t attribute_id);
    void note_unknown_code(AttributeListKind kind, std::uint32_t attribute_id, std::uint32_t code,
                           std::uint64_t times = 1);
    void note_strand_run_kind(std::uint32_t kind);

    // Takes the collections out, leaving the tracker empty.
    TrackerContents take_contents();

private:
    // Pairs of 32-bit values as one 64-bit key, the first in the high half:
    // the same order, sorted at a fraction of the cost.
    static std::uint64_t pair_key(std::uint32_t high, std::uint32_t low) {
        return (std::uint64_t{high} << 32) | low;
    }
    static std::uint64_t pair_key(AttributeListKind kind, std::uint32_t id) {
        return pair_key(static_cast<std::uint32_t>(kind), id);
    }

    NotedSet<std::uint32_t> objects_read_;
    NotedSet<std::uint64_t> chunks_read_;  // (UID, tag)
    NotedKeys<std::uint64_t> attributes_present_;  // (kind, id)
    NotedSet<std::uint64_t> attributes_looked_up_;  // (kind, id)
    NotedKeys<std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>> unknown_codes_;
    NotedKeys<std::uint32_t> strand_run_kinds_;
};

using SharedTracker = std::shared_ptr<Tracker>;

inline SharedTracker new_tracker() { return std::make_shared<Tracker>(); }

}  // namespace quib
