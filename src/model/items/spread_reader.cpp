// Spreads and master spreads: the spread's own chunks, then the pages,
// guides and item trees of its spread layer objects.
#include <bit>

#include "database.hpp"
#include "keyed_hash.hpp"
#include "model/items/common.hpp"
#include "model/items/item_reader.hpp"
#include "model/items/later.hpp"
#include "model/items/page_reader.hpp"
#include "model/reader.hpp"
#include "model/items/spread.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPageClass = 0x50F;
constexpr std::uint32_t kGuideClass = 0x3301;

constexpr std::uint32_t kSpreadTransformChunk = 0x56E;
constexpr std::uint32_t kBindingChunk = 0x1B8;
constexpr std::uint32_t kMasterNameChunk = 0x1402;
constexpr std::uint32_t kSpreadLayerListChunk = 0x503;
constexpr std::uint32_t kLayerChunk = 0x302;
constexpr std::uint32_t kChildListChunk = 0x303;
constexpr std::uint32_t kTabOrderChunk = 0x14580;
constexpr std::uint32_t kFlattenerChunk = 0x10833;
constexpr std::uint32_t kTransitionChunk = 0x2050C;
constexpr std::uint32_t kSpreadTimingTag = 0x2056D;
constexpr std::uint32_t kPageShuffleChunk = 0x1A8;
constexpr std::uint32_t kShowMasterItemsChunk = 0x140D;
constexpr std::uint32_t kPrimaryTextChunk = 0x140A;

using Chunk = std::optional<Bytes>;

// The result has two levels: an outer error when the read fails, and an empty inner optional when
// the object has no such chunk. Callers have to test them in that order.
Expected<Chunk> fetch(Reader& reader, std::uint32_t uid, std::uint32_t tag) {
    return reader.get_chunk(uid, tag);
}

// A chunk of fewer than two bytes counts as absent, so the caller gets no value instead of a
// failure.
std::optional<std::uint16_t> take_u16(ByteOrder order, const Chunk& chunk) {
    if (!chunk || chunk->size() < 2) return std::nullopt;
    return load_u16(*chunk, 0, order);
}

Expected<std::pair<std::string, std::string>> read_master_name(const Reader& reader, Bytes data) {
    Cursor c = reader.cursor(data);
    // One byte is passed over before each of the two strings. Both reads are needed to keep the
    // cursor aligned on the string that follows.
    if (auto skipped = c.read_u8(); !skipped) return failed(skipped.error());
    auto prefix = c.read_tagged_string();
    if (!prefix) return failed(prefix.error());
    if (auto skipped = c.read_u8(); !skipped) return failed(skipped.error());
    auto base = c.read_tagged_string();
    if (!base) return failed(base.error());
    return std::pair{std::move(*prefix), std::move(*base)};
}

// Appends to the spread's pages, guides and items as it goes, so the lists grow across layer
// objects in listing order. On a failure the entries already appended stay, but read_spread then
// returns the error and not the spread.
Expected<void> read_spread_layer(Reader& reader, std::uint32_t layer_object, Spread& spread) {
    auto layer_chunk = fetch(reader, layer_object, kLayerChunk);
    if (!layer_chunk) return failed(layer_chunk.error());
    // Without a layer chunk the value stays 0 and is handed to guides and items as it is. A chunk
    // that is present but under 4 bytes is an error.
    std::uint32_t layer = 0;
    if (*layer_chunk) {
        if ((*layer_chunk)->size() < 4) return chunk_data_ends(0);
        layer = load_u32(**layer_chunk, 0, reader.byte_order());
    }
    auto children = reader.get_uid_list_after_header(layer_object, kChildListChunk);
    if (!children) return failed(children.error());
    for (std::uint32_t child : *children) {
        // A child without a class matches neither constant, so it takes the item branch below.
        const std::optional<std::uint32_t> class_id = find_class_of_uid(reader.database(), child);
        if (class_id == kPageClass) {
            if (!reader.first_listing("page", child)) continue;
            auto page = read_page(reader, child);
            if (!page) return failed(page.error());
            spread.pages.push_back(std::move(*page));
        } else if (class_id == kGuideClass) {
            if (!reader.first_listing("guide", child)) continue;
            auto guide = read_guide(reader, child, layer);
            if (!guide) return failed(guide.error());
            // A guide can read without error and still yield nothing; then no entry is added.
            if (*guide) spread.guides.push_back(std::move(**guide));
        } else {
            // No result is checked here, so this call gives the loop no error to stop on, unlike a
            // page or guide.
            read_item_into(reader, spread.items, child, true, layer);
        }
    }
    return {};
}

// Each entry replaces the tab order of the first page with its UID.
Expected<void> read_tab_orders(const Reader& reader, Bytes data, std::vector<Page>& pages) {
    // The map points into the pages vector, so nothing may be added to or removed from that vector
    // while the map is in use.
    HashMap<std::uint32_t, Page*> by_uid;
    // Walking backwards lets the first page win when a UID repeats: for pages 7, 9, 7 the key 7 is
    // set to index 2, then overwritten with index 0.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) by_uid[it->uid] = &*it;
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto page_uid = c.read_u32();
        if (!page_uid) return failed(page_uid.error());
        // The list is read before the page is looked up, so an entry for a page that is not in
        // this spread is still passed over in full.
        auto order = c.read_u32_list();
        if (!order) return failed(order.error());
        if (auto page = by_uid.find(*page_uid); page != by_uid.end()) {
            page->second->tab_order = std::move(*order);
        }
    }
    return {};
}

}  // namespace

// Most chunks are optional and leave their field at its default when absent. An error returned by
// any of the checked reads ends the whole spread, including one from a single page or guide.
Expected<Spread> read_spread(Reader& reader, std::uint32_t uid) {
    const ByteOrder order = reader.byte_order();
    Spread spread;
    spread.uid = uid;

    auto transform = fetch(reader, uid, kSpreadTransformChunk);
    if (!transform) return failed(transform.error());
    if (*transform) {
        Cursor c = reader.cursor(**transform);
        auto m = c.read_matrix();
        if (!m) return failed(m.error());
        spread.transform = to_transform(*m);
    }

    auto binding = fetch(reader, uid, kBindingChunk);
    if (!binding) return failed(binding.error());
    if (*binding) {
        // A short chunk fails here, whereas the flattener and transition chunks further down are
        // ignored when short.
        if ((*binding)->size() < 4) return chunk_data_ends(0);
        spread.binding_location = load_u32(**binding, 0, order);
    }

    auto name = fetch(reader, uid, kMasterNameChunk);
    if (!name) return failed(name.error());
    if (*name) {
        auto read = read_master_name(reader, **name);
        if (!read) return failed(read.error());
        spread.name = std::move(*read);
    }

    // Unlike the chunks read through fetch, this one has no absent case: the spread fails without
    // it.
    auto layer_objects = reader.require_chunk(uid, kSpreadLayerListChunk);
    if (!layer_objects) return failed(layer_objects.error());
    Cursor list = reader.cursor(*layer_objects);
    // The UID list starts at byte 8, after a header that is not used.
    if (auto ok = list.skip_bytes(8); !ok) return failed(ok.error());
    auto layer_uids = list.read_u32_list();
    if (!layer_uids) return failed(layer_uids.error());
    for (std::uint32_t layer_object : *layer_uids) {
        if (!reader.first_listing("spread layer object", layer_object)) continue;
        if (auto ok = read_spread_layer(reader, layer_object, spread); !ok) {
            return failed(ok.error());
        }
    }

    // This has to follow the layer loop, because the tab orders are attached to pages that the
    // loop has put into the spread.
    auto tab_orders = fetch(reader, uid, kTabOrderChunk);
    if (!tab_orders) return failed(tab_orders.error());
    if (*tab_orders) {
        if (auto ok = read_tab_orders(reader, **tab_orders, spread.pages); !ok) {
            return failed(ok.error());
        }
    }

    auto flattener = fetch(reader, uid, kFlattenerChunk);
    if (!flattener) return failed(flattener.error());
    // The second double occupies bytes 28 to 36, hence the minimum of 36.
    if (*flattener && (*flattener)->size() >= 36) {
        const Bytes data = **flattener;
        const double gradient = std::bit_cast<double>(load_u64(data, 20, order));
        const double line_art = std::bit_cast<double>(load_u64(data, 28, order));
        // The pair holds line art first, the reverse of the order in the chunk, where gradient
        // lies at 20 and line art at 28.
        spread.flattener_resolutions = std::pair{line_art, gradient};
    }

    auto transition = fetch(reader, uid, kTransitionChunk);
    if (!transition) return failed(transition.error());
    // Two 32-bit values are taken, at bytes 0 and 8; bytes 4 to 8 are passed over. The second ends
    // at 12, hence the limit.
    if (*transition && (*transition)->size() >= 12) {
        spread.page_transition =
            std::pair{load_u32(**transition, 0, order), load_u32(**transition, 8, order)};
    }

    spread.timing = read_object_timing(reader, uid, kSpreadTimingTag);

    auto shuffle = fetch(reader, uid, kPageShuffleChunk);
    if (!shuffle) return failed(shuffle.error());
    // The read error has been dealt with above, so an empty result here means an absent or too
    // short chunk.
    spread.page_shuffle = take_u16(order, *shuffle);
    auto show_master = fetch(reader, uid, kShowMasterItemsChunk);
    if (!show_master) return failed(show_master.error());
    spread.show_master_items = take_u16(order, *show_master);
    auto primary = fetch(reader, uid, kPrimaryTextChunk);
    if (!primary) return failed(primary.error());
    spread.primary_text_story = take_chunk_uid(order, *primary);
    return spread;
}

}  // namespace quib
