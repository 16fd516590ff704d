/*
 * Most builders write two objects under neighbouring UIDs from kFirst that share one name, and
 * pass them to document_with_basics. The other two place the clash inside a single object: a
 * family with two fonts of one style name, and a table row that lists one cell key twice.
 */
#include "hostile_self_fixtures.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_selves {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kFirst = 0x1000;
constexpr std::uint32_t kXmlTagClass = 0xBF19;
constexpr std::uint32_t kNamedGridClass = 0xCD12;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kCompositeFontClass = 0xCB02;
constexpr std::uint32_t kCompositeEntryClass = 0xCB03;

using hostile_output::document_with_basics;

}  // namespace

ByteVec xml_tags_named_alike() {
    std::vector<ObjectSpec> objects;
    for (std::uint32_t uid : {kFirst, kFirst + 1}) {
        objects.push_back(object_of(kOrder, uid, kXmlTagClass, {{0xBF2F, encode_counted_text(kOrder, "headline")}}));
    }
    return document_with_basics(std::move(objects));
}

ByteVec named_grids_named_alike() {
    std::vector<ObjectSpec> objects;
    for (std::uint32_t uid : {kFirst, kFirst + 1}) {
        // The name does not open this chunk: four zero bytes come before it.
        objects.push_back(
            object_of(kOrder, uid, kNamedGridClass, {{0xCD28, join({ByteVec(4, 0), flagged(kOrder, "Grid")})}}));
    }
    return document_with_basics(std::move(objects));
}

ByteVec composite_fonts_named_alike() {
    std::vector<ObjectSpec> objects;
    for (std::uint32_t i = 0; i < 2; ++i) {
        fonts::CompositeFontSpec font;
        font.name = "Twin";
        // Each font points at its own entry, and the UID must match the entry object added below:
        // font 0x1000 has entry 0x1002, font 0x1001 has 0x1003.
        font.entry_uids = {kFirst + 2 + i};
        objects.push_back(object_of(kOrder, kFirst + i, kCompositeFontClass,
                                    {{kCompositeFontClass, fonts::composite_font_record(kOrder, font)}}));
        objects.push_back(object_of(kOrder, kFirst + 2 + i, kCompositeEntryClass,
                                    {{kCompositeEntryClass, fonts::composite_font_entry_record(kOrder, {})}}));
    }
    return document_with_basics(std::move(objects));
}

ByteVec fonts_of_one_style_name() {
    fonts::FamilySpec family;
    family.name = "Fam";
    fonts::FontSpec second;
    // Only the PostScript name is changed. The style name stays at the default in both fonts,
    // which is what makes them clash.
    second.postscript = "Fam-Bold2";
    family.fonts = {fonts::FontSpec{}, second};
    return document_with_basics(
        {object_of(kOrder, kFirst, kFontFamilyClass, {{0x3E05, fonts::font_family_record(kOrder, family, 1)}})});
}

ByteVec row_list_repeating_a_cell_key() {
    tables::TableSpec table;
    table.rows = 1;
    table.columns = 2;
    table.blocks = {tables::full_grid(1, 2, 1)};
    // The grid is built regular first and its only row list then replaced, so both columns name
    // cell key 1.
    table.blocks.front().row_lists.front() = {1, 1};
    return hostile_names::lone_table_document(std::move(table), hostile_names::kBasicParagraphStyle, {});
}

ByteVec stroke_styles_named_alike() {
    std::vector<ObjectSpec> objects;
    for (std::uint32_t uid : {kFirst, kFirst + 1}) {
        // Name and dashes are the same in both, so only the UID tells the two styles apart.
        objects.push_back(colour::stroke_style_object(kOrder, uid, true, "Twin", colour::dashed_data(kOrder, {4, 2}, 0, 0)));
    }
    return document_with_basics(std::move(objects));
}

}  // namespace quib::fixture::hostile_selves
