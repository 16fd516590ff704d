/*
 * Rebuilds the appearance states of a form field from two chunks of the same object. One is a
 * table with a type, an enabled flag and a list key per state; the other holds lists of item uids,
 * each under a key. read_form_field walks the table in order and reads the items of the matching
 * lists into the first state that names their key. The items go through read_item_into, which may
 * come back here for nested form fields. A malformed chunk fails the whole read, while an item
 * that cannot be read is only left out of its state.
 */
#include "model/items/form_states.hpp"

#include <array>
#include <string>

#include "keyed_hash.hpp"
#include "model/cursor.hpp"
#include "model/items/item_reader.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStateTableChunk = 0x14521;
constexpr std::uint32_t kStateListsChunk = 0x14526;
constexpr std::uint8_t kMultiState = 6;

// Indexed by the stored state type, so the order is fixed: type 3 gives NormalOn.
constexpr std::array<std::string_view, 9> kStateNames = {
    "$$$/StateType/Normal",   "$$$/StateType/Over",    "$$$/StateType/Down",
    "$$$/StateType/NormalOn", "$$$/StateType/NormalOff", "",
    "$$$/StateType/OverOff",  "$$$/StateType/DownOn",  "$$$/StateType/DownOff"};

struct StateEntry {
    std::uint32_t type = 0;
    bool enabled = false;
    // 16 bits here but 32 in the list chunk, so a list whose key is above 65535 matches no state.
    std::uint16_t key = 0;
};

struct ItemList {
    std::uint32_t key = 0;
    std::vector<std::uint32_t> uids;
};

std::string form_prefix(std::uint32_t uid) { return "form field " + std::to_string(uid) + ": "; }

Expected<std::vector<ItemList>> read_item_lists(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kStateListsChunk);
    if (!chunk) return pass_error(chunk);
    std::vector<ItemList> lists;
    if (!*chunk) return lists;
    Cursor c = reader.cursor(**chunk);
    // The count follows 8 leading bytes that are not used.
    if (auto skipped = c.skip_bytes(8); !skipped) return pass_error(skipped);
    auto count = c.read_u32();
    if (!count) return pass_error(count);
    // The reads above leave at least 12 bytes, so the subtraction cannot wrap.
    if (*count > ((*chunk)->size() - 12) / 8) {
        // A list is taken as at least 8 bytes: a 44-byte chunk allows up to (44 - 12) / 8 = 4
        // lists, and a count of 5 fails here before the loop starts.
        return corrupt(form_prefix(uid) + std::to_string(*count) + " state lists");
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto key = c.read_u32();
        if (!key) return pass_error(key);
        auto uids = c.read_u32_list();
        if (!uids) return pass_error(uids);
        lists.push_back({*key, std::move(*uids)});
    }
    return lists;
}

// An empty name that is not marked built-in counts as a name and is kept.
bool unnamed(const PageItem& item) {
    return !item.common.name || (item.common.name->builtin && item.common.name->text.empty());
}

// The items of one list into the state; an unnamed group takes the
// built-in name of the state.
void read_state_items(Reader& reader, const ItemList& list, std::uint8_t form_kind,
                      std::uint32_t state_type, bool has_layer, std::uint32_t layer,
                      FormState& state) {
    for (std::uint32_t item_uid : list.uids) {
        // An item is appended only when this returns true, which is what makes back() the item
        // just read.
        if (!read_item_into(reader, state.items, item_uid, has_layer, layer)) continue;
        PageItem& item = state.items.back();
        if (std::holds_alternative<Group>(item.kind) && unnamed(item)) {
            if (auto name = button_state_name(form_kind, state_type)) {
                item.common.name = FlaggedString{std::string(*name), true};
            }
        }
    }
}

}  // namespace

std::optional<std::string_view> button_state_name(std::uint8_t form_kind, std::uint32_t state_type) {
    // The range test must come before the lookups below, which index the array without a check.
    if (form_kind == kMultiState || state_type >= kStateNames.size()) return std::nullopt;
    if (kStateNames[state_type].empty()) return std::nullopt;
    return kStateNames[state_type];
}

Expected<std::vector<FormState>> read_form_field(Reader& reader, std::uint32_t uid,
                                                 std::uint8_t form_kind, bool has_layer,
                                                 std::uint32_t layer) {
    auto table = reader.get_chunk(uid, kStateTableChunk);
    if (!table) return pass_error(table);
    if (!*table) return std::vector<FormState>{};
    Cursor c = reader.cursor(**table);
    auto active = c.read_u32();
    if (!active) return pass_error(active);
    auto count = c.read_u32();
    if (!count) return pass_error(count);
    // An entry takes 10 bytes: type 4, enabled 2, key 2 and a gap of 2. A 38-byte chunk so holds
    // at most (38 - 8) / 10 = 3 states. Both reads above succeeded, so at least 8 bytes are there
    // and the subtraction cannot wrap.
    if (*count > ((*table)->size() - 8) / 10) {
        return corrupt(form_prefix(uid) + std::to_string(*count) + " states");
    }
    std::vector<StateEntry> entries;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto type = c.read_u32();
        if (!type) return pass_error(type);
        auto enabled = c.read_u16();
        if (!enabled) return pass_error(enabled);
        auto key = c.read_u16();
        if (!key) return pass_error(key);
        if (auto gap = c.skip_bytes(2); !gap) return pass_error(gap);
        entries.push_back({*type, *enabled != 0, *key});
    }

    // Without a list chunk this is empty, and the states come out without items.
    auto lists = read_item_lists(reader, uid);
    if (!lists) return pass_error(lists);

    // The lists of each key, in stored order, found once rather than per state.
    HashMap<std::uint32_t, std::vector<const ItemList*>> lists_of_key;
    // The map points into `lists`, which must stay alive and unchanged until the states are built.
    for (const ItemList& list : *lists) lists_of_key[list.key].push_back(&list);
    // A second state of one key would meet only items already read, each a
    // repeat: its lists are not walked again.
    HashSet<std::uint32_t> keys_walked;

    std::vector<FormState> states;
    for (const StateEntry& entry : entries) {
        FormState state;
        state.code = entry.type;
        // Matched by type, not by position: two entries of the active type are both marked active.
        state.active = entry.type == *active;
        state.enabled = entry.enabled;
        const auto keyed = lists_of_key.find(entry.key);
        // The insert reports false when the key was walked before. The find test comes first, so a
        // key without any list is neither recorded nor warned about.
        if (keyed != lists_of_key.end() && !keys_walked.insert(entry.key).second) {
            reader.push_warning("form state list taken before", [&] {
                return "form field " + decimal(uid) + ": the items of list key " + decimal(entry.key) +
                       " belong to an earlier state; left out";
            });
        } else if (keyed != lists_of_key.end()) {
            for (const ItemList* list : keyed->second) {
                read_state_items(reader, *list, form_kind, entry.type, has_layer, layer, state);
            }
        }
        // Kept even without items, so the result has one state per table entry.
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace quib
