// What a tracked run read: the audit attaches one Tracker to the object
// database, and every loaded object and attribute list shares it. Outside the
// audit there is no tracker and no recorder runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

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

// The tracker's collections, copied out in key order when the audit takes them.
struct TrackerContents {
    std::set<std::uint32_t> objects_read;
    std::set<std::pair<std::uint32_t, std::uint32_t>> chunks_read;  // (UID, tag)
    std::map<std::pair<AttributeListKind, std::uint32_t>, std::uint64_t> attributes_present;
    std::set<std::pair<AttributeListKind, std::uint32_t>> attributes_looked_up;
    std::map<std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>, std::uint64_t> unknown_codes;
    std::map<std::uint32_t, std::uint64_t> strand_run_kinds;
};

class Tracker {
public:
    void note_chunk_read(std::uint32_t uid, std::uint32_t tag);
    void note_object_read(std::uint32_t uid);
    // One occurrence per entry: an id listed twice counts twice.
    void note_attribute_list(std::span<const std::uint32_t> attribute_ids, AttributeListKind kind);
    void note_attribute_lookup(AttributeListKind kind, std::uint32_t attribute_id);
    void note_unknown_code(AttributeListKind kind, std::uint32_t attribute_id, std::uint32_t code);
    void note_strand_run_kind(std::uint32_t kind);

    // Takes the collections out, leaving the tracker empty.
    TrackerContents take_contents();

private:
    static std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
        return (std::uint64_t{a} << 32) | b;
    }
    struct CodeKey {
        std::uint64_t kind_and_id;
        std::uint32_t code;
        bool operator==(const CodeKey&) const = default;
    };
    struct CodeKeyHash {
        std::size_t operator()(const CodeKey& k) const {
            return std::hash<std::uint64_t>{}(k.kind_and_id * 0x9E3779B97F4A7C15ull ^ k.code);
        }
    };

    std::mutex mutex_;
    std::unordered_set<std::uint32_t> objects_read_;
    std::unordered_set<std::uint64_t> chunks_read_;
    std::unordered_map<std::uint64_t, std::uint64_t> attributes_present_;
    std::unordered_set<std::uint64_t> attributes_looked_up_;
    std::unordered_map<CodeKey, std::uint64_t, CodeKeyHash> unknown_codes_;
    std::unordered_map<std::uint32_t, std::uint64_t> strand_run_kinds_;
};

using SharedTracker = std::shared_ptr<Tracker>;

inline SharedTracker new_tracker() { return std::make_shared<Tracker>(); }

}  // namespace quib
