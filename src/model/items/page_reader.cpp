/*
 * Turns the chunks of a page object or a guide object into a Page or a Guide. Both readers ask the
 * Reader for one chunk after another by UID and keep no state of their own. A page must have a
 * transform and bounds; its other chunks may be absent and then leave their fields at the
 * defaults, while a failed lookup ends the whole read with that error. Column and override lists
 * are decoded by local helpers, and the page colour goes through read_page_colour. A guide depends
 * first on its record, whose size decides which fields are read.
 */
#include "model/items/page_reader.hpp"

#include <bit>

#include "model/items/common.hpp"
#include "model/reader.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPageTransformChunk = 0x5CC;
constexpr std::uint32_t kTransformChunk = 0x151;
constexpr std::uint32_t kPageBoundsChunk = 0x5DD;
constexpr std::uint32_t kBoundsChunk = 0x154;
constexpr std::uint32_t kMasterChunk = 0x140F;
constexpr std::uint32_t kMarginsChunk = 0x51A;
constexpr std::uint32_t kColumnsChunk = 0x528;
constexpr std::uint32_t kGridChunk = 0xCD02;
constexpr std::uint32_t kOverrideListChunk = 0x1404;
constexpr std::uint32_t kGridSettingsChunk = 0xCD04;
constexpr std::uint32_t kLayoutRuleChunk = 0x563;
constexpr std::uint32_t kPageColourChunk = 0x5FF;

constexpr std::uint32_t kGuideRecordChunk = 0x3308;
constexpr std::uint32_t kLockedChunk = 0x2C2D;
constexpr std::uint32_t kOverrideChunk = 0x1424;
constexpr std::size_t kShortGuideRecord = 40;
// The long form ends with a u32 at byte 40 and a double at bytes 44..52, so 52 is the least size
// at which both can be loaded.
constexpr std::size_t kLongGuideRecord = 52;

using Chunk = std::optional<Bytes>;

// The first of two chunks that is present; an error names the second.
Expected<Bytes> first_present(Reader& reader, std::uint32_t uid, std::uint32_t preferred,
                              std::uint32_t other) {
    // Only an absent chunk leads to the second one. A lookup that fails is returned at once and is
    // not covered up by the fallback.
    auto chunk = reader.get_chunk(uid, preferred);
    if (!chunk) return failed(chunk.error());
    if (*chunk) return **chunk;
    return reader.require_chunk(uid, other);
}

// The reads are dereferenced unchecked, so the caller must pass at least 34 bytes: four doubles
// (32) and a u16 (2).
Expected<PageMargins> read_margins(const Reader& reader, Bytes data) {
    Cursor c = reader.cursor(data);
    PageMargins margins;
    for (double* field : {&margins.left, &margins.top, &margins.right, &margins.bottom}) {
        *field = *c.read_f64();
    }
    margins.own = *c.read_u16() == 1;
    return margins;
}

// The uid serves only the error message. The layout is a u32 count, that many doubles, the gutter,
// a u16 flag and an optional tail.
Expected<PageColumns> read_columns(const Reader& reader, std::uint32_t uid, Bytes data) {
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    // Tested before the reserve, so that a corrupt count cannot ask for a huge allocation. A chunk
    // of 100 bytes passes at most 100 / 8 = 12 positions; a count that passes but still overruns
    // the data fails in the reads below.
    if (*count > data.size() / 8) {
        return corrupt("page " + std::to_string(uid) + ": " + std::to_string(*count) +
                       " column positions");
    }
    PageColumns columns;
    std::vector<double> positions;
    positions.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto position = c.read_f64();
        if (!position) return failed(position.error());
        positions.push_back(*position);
    }
    // ColumnPositions holds a shared constant list, so the vector is filled first and handed over
    // whole.
    columns.positions = std::move(positions);
    auto gutter = c.read_f64();
    if (!gutter) return failed(gutter.error());
    columns.gutter = *gutter;
    auto own = c.read_u16();
    if (!own) return failed(own.error());
    columns.own = *own == 1;
    // The tail is two u16 values, of which the second is the direction. With fewer than 4 bytes
    // left the direction stays unset, which is not an error.
    if (c.remaining() >= 4) {
        (void)c.read_u16();
        columns.direction = *c.read_u16();
    }
    return columns;
}

Expected<std::vector<std::pair<std::uint32_t, std::uint32_t>>> read_override_list(
    const Reader& reader, const Chunk& chunk) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    // An absent chunk, one too short for its leading u32, or a leading zero all mean no overrides.
    // The size test must come before the load.
    if (!chunk || chunk->size() < 4 || load_u32(*chunk, 0, reader.byte_order()) == 0) return pairs;
    Cursor c = reader.cursor(*chunk);
    (void)c.skip_bytes(4);
    auto first = c.read_u32_list();
    if (!first) return failed(first.error());
    auto second = c.read_u32_list();
    if (!second) return failed(second.error());
    // Entries are paired by index up to the shorter list: with three ids in the first and two in
    // the second, two pairs result and the third id is dropped.
    for (std::size_t i = 0; i < first->size() && i < second->size(); ++i) {
        pairs.emplace_back((*first)[i], (*second)[i]);
    }
    return pairs;
}

}  // namespace

Expected<PageColour> read_page_colour(Reader& reader, std::uint32_t value) {
    if (value == 0) return PageColour{PageColour::Kind::Nothing, {}};
    if (value == 1) return PageColour{PageColour::Kind::UseMasterColor, {}};
    // Values from 2 up are looked up as colours. A lookup that succeeds without finding a colour
    // gives Unset, which differs from the Nothing of value 0.
    auto colour = read_ui_colour(reader, value);
    if (!colour) return failed(colour.error());
    if (!*colour) return PageColour{PageColour::Kind::Unset, {}};
    return PageColour{PageColour::Kind::Rgb, **colour};
}

Expected<Page> read_page(Reader& reader, std::uint32_t uid) {
    const ByteOrder order = reader.byte_order();
    Page page;
    page.uid = uid;

    // The page's own transform chunk wins over the general one. If both are absent the page fails,
    // as a Page is not returned without a stored transform.
    auto transform = first_present(reader, uid, kPageTransformChunk, kTransformChunk);
    if (!transform) return failed(transform.error());
    {
        Cursor c = reader.cursor(*transform);
        auto m = c.read_matrix();
        if (!m) return failed(m.error());
        page.transform = to_transform(*m);
    }

    // Same preference and same requirement as for the transform. The four doubles fill the array
    // in its stored order: left, top, right, bottom.
    auto bounds = first_present(reader, uid, kPageBoundsChunk, kBoundsChunk);
    if (!bounds) return failed(bounds.error());
    {
        Cursor c = reader.cursor(*bounds);
        for (double& bound : page.bounds) {
            auto value = c.read_f64();
            if (!value) return failed(value.error());
            bound = *value;
        }
    }

    auto master = reader.get_chunk(uid, kMasterChunk);
    if (!master) return failed(master.error());
    if (*master) {
        Cursor c = reader.cursor(**master);
        auto master_uid = c.read_u32();
        if (!master_uid) return failed(master_uid.error());
        if (auto ok = c.skip_bytes(2); !ok) return failed(ok.error());
        // The matrix is optional: a chunk of 6 bytes (u32 and two skipped bytes) leaves the
        // identity transform. Once more bytes follow, they must hold a readable matrix or the page
        // fails.
        if (c.remaining() > 0) {
            auto m = c.read_matrix();
            if (!m) return failed(m.error());
            page.master_page_transform = to_transform(*m);
        }
        // Zero stands for no master and leaves the field empty, though a matrix read above is
        // still kept.
        if (*master_uid != 0) page.applied_master = *master_uid;
    }

    auto margins = reader.get_chunk(uid, kMarginsChunk);
    if (!margins) return failed(margins.error());
    // The size test is what permits the unchecked reads in read_margins. A shorter chunk is passed
    // over without an error and leaves the margins unset.
    if (*margins && (*margins)->size() >= 34) page.margins = *read_margins(reader, **margins);

    auto columns = reader.get_chunk(uid, kColumnsChunk);
    if (!columns) return failed(columns.error());
    if (*columns) {
        auto read = read_columns(reader, uid, **columns);
        if (!read) return failed(read.error());
        page.columns = std::move(*read);
    }

    auto grid = reader.get_chunk(uid, kGridChunk);
    if (!grid) return failed(grid.error());
    if (*grid) {
        Cursor c = reader.cursor(**grid);
        auto read = read_grid_data(c);
        if (!read) return failed(read.error());
        page.grid = std::move(*read);
    }

    auto overrides = reader.get_chunk(uid, kOverrideListChunk);
    if (!overrides) return failed(overrides.error());
    // The optional chunk is passed on as it is, since read_override_list treats absence as an
    // empty list.
    auto pairs = read_override_list(reader, *overrides);
    if (!pairs) return failed(pairs.error());
    page.override_list = std::move(*pairs);

    auto master_grid = reader.get_chunk(uid, kGridSettingsChunk);
    if (!master_grid) return failed(master_grid.error());
    // The flag is a u16 at byte 4, so 6 bytes are needed. Unset therefore stays distinct from a
    // stored false.
    if (*master_grid && (*master_grid)->size() >= 6) {
        page.use_master_grid = load_u16(**master_grid, 4, order) != 0;
    }
    auto starting_point = reader.get_chunk(uid, kGridSettingsChunk);
    if (!starting_point) return failed(starting_point.error());
    page.grid_starting_point = take_chunk_uid(order, *starting_point);

    auto rule = reader.get_chunk(uid, kLayoutRuleChunk);
    if (!rule) return failed(rule.error());
    // The rule is the second u32, at bytes 4..8, hence the minimum of 8.
    if (*rule && (*rule)->size() >= 8) page.layout_rule = load_u32(**rule, 4, order);

    auto colour = reader.get_chunk(uid, kPageColourChunk);
    if (!colour) return failed(colour.error());
    // Without a value here the page keeps the default of its struct, UseMasterColor. That is the
    // same result as a stored 1, not Unset.
    if (const auto value = take_chunk_uid(order, *colour)) {
        auto read = read_page_colour(reader, *value);
        if (!read) return failed(read.error());
        page.page_colour = *read;
    }
    return page;
}

Expected<std::optional<Guide>> read_guide(Reader& reader, std::uint32_t uid, std::uint32_t layer) {
    const ByteOrder order = reader.byte_order();
    auto record = reader.get_chunk(uid, kGuideRecordChunk);
    if (!record) return failed(record.error());
    if (!*record) return std::optional<Guide>{};
    const Bytes data = **record;
    // Accepted are exactly 40 bytes, or 52 and more. Sizes such as 39 or 48 drop this guide with a
    // warning instead of an error, so the caller can go on with the others.
    if (data.size() != kShortGuideRecord && data.size() < kLongGuideRecord) {
        reader.push_warning("guide record unknown", [&] {
            return "guide " + decimal(uid) + ": guide record of " +
                   decimal(data.size()) + " bytes is not known; left out";
        });
        return std::optional<Guide>{};
    }
    // Loads the bits as an integer in the document's byte order first, then reinterprets them.
    // This also suits doubles at unaligned offsets such as 14.
    const auto f64 = [&](std::uint64_t at) { return std::bit_cast<double>(load_u64(data, at, order)); };
    Guide guide;
    guide.uid = uid;
    guide.layer = layer;
    guide.location = f64(0);
    // The fields lie back to back without padding: page at 8..12, direction at 12..14, threshold
    // at 14..22, colour at 22..26, fit flag at 26..28. Even the short record covers them all.
    guide.page = load_u32(data, 8, order);
    guide.horizontal = load_u16(data, 12, order) == 1;
    guide.view_threshold = f64(14);
    guide.colour = load_u32(data, 22, order);
    guide.fit_to_page = load_u16(data, 26, order) == 1;
    // In a 40-byte record these offsets lie past the end, so type and zone stay unset.
    if (data.size() >= kLongGuideRecord) {
        guide.guide_type = load_u32(data, 40, order);
        guide.guide_zone = f64(44);
    }

    auto locked = reader.get_chunk(uid, kLockedChunk);
    if (!locked) return failed(locked.error());
    // An empty result compares unequal to 1, so a guide without this value is unlocked, as is one
    // with a value other than 1.
    guide.locked = take_chunk_uid(order, *locked) == 1u;

    auto overrides = reader.get_chunk(uid, kOverrideChunk);
    if (!overrides) return failed(overrides.error());
    // An absent chunk leaves the overrides unset, while a present one with an empty id list still
    // records its marker.
    if (*overrides) {
        Cursor c = reader.cursor(**overrides);
        auto marker = c.read_u32();
        if (!marker) return failed(marker.error());
        auto ids = c.read_u32_list();
        if (!ids) return failed(ids.error());
        guide.overrides = OverriddenProps{*marker, std::move(*ids)};
    }
    return std::optional<Guide>{std::move(guide)};
}

}  // namespace quib
