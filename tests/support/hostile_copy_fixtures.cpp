/*
 * Builds documents in which one object holds long data and many others refer to it by UID: tints
 * to a colour, pages to a master or a section, font families to another family. Each builder
 * starts from the same basics, writes the long data once, adds the referring objects with UIDs
 * counted up from a common start, and returns the bytes. Input size therefore grows with the sum
 * of the data's length and the number of references, while a copy per reference would grow with
 * their product.
 */
#include "hostile_copy_fixtures.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::hostile_copies {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kColour = 0x100;
// Shares its value with the colour above, which works because no document here holds both.
constexpr std::uint32_t kFamily = 0x100;
constexpr std::uint32_t kSection = 0x80;
constexpr std::uint32_t kMaster = 0x10;
constexpr std::uint32_t kMasterLayer = 0x11;
constexpr std::uint32_t kMasterPage = 0x12;
constexpr std::uint32_t kSpread = 0x20;
constexpr std::uint32_t kSpreadLayer = 0x21;
// Start of the counted UIDs. The other UIDs named here lie below it, so a run of any length cannot
// reach them by counting up.
constexpr std::uint32_t kFirst = 0x1000;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kSectionClass = 0x4C03;
constexpr std::uint32_t kArabic = 0x4C15;

// The basics every document holds, its layers listed.
items::ItemDocument document_with_basics() {
    items::ItemDocument doc(kOrder);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(kOrder, hostile_names::basic_layer_list()));
    return doc;
}

// `count` pages from kFirst on, each made by `page`.
std::vector<std::uint32_t> pages_from_first(items::ItemDocument& doc, std::size_t count, auto page) {
    std::vector<std::uint32_t> uids;
    uids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto uid = static_cast<std::uint32_t>(kFirst + i);
        doc.page(uid);
        // Called once the page exists, so that the callback can add chunks to it.
        page(uid);
        uids.push_back(uid);
    }
    return uids;
}

}  // namespace

// The name is written only in the colour object; a tint is given the colour's UID and a
// percentage.
ByteVec tints_of_a_long_named_colour(std::size_t tints) {
    items::ItemDocument doc = document_with_basics();
    doc.add(colour::colour_object(kOrder, kColour, {.name = std::string(60000, '"')}));
    for (std::size_t i = 0; i < tints; ++i) {
        // Values 1% to 99% and then again: tints of one value share a name.
        doc.add(colour::tint_object(kOrder, static_cast<std::uint32_t>(kFirst + i), kColour,
                                    static_cast<double>(1 + i % 99)));
    }
    return doc.bytes();
}

// Only the master page is given margins and columns. Each ordinary page gets a single short chunk
// naming the master, so its size does not depend on the number of positions.
ByteVec master_columns_on_many_pages(std::size_t positions, std::size_t pages) {
    items::ItemDocument doc = document_with_basics();
    doc.list_master_spreads({kMaster});
    doc.spread(kMaster, kMasterLayer, hostile_names::kBasicLayer, {kMasterPage}, true);
    doc.page(kMasterPage);
    doc.chunk(kMasterPage, 0x51A, join({f64s(kOrder, {10, 10, 10, 10}), u16s(kOrder, {1})}));
    ByteWriter columns(kOrder);
    columns.u32(static_cast<std::uint32_t>(positions));
    // Must write as many values as the count above states. They repeat from 0 to 99, so 250
    // positions end at 49 and are not in rising order overall.
    for (std::size_t i = 0; i < positions; ++i) columns.f64(static_cast<double>(i % 100));
    columns.f64(12).u16(1).u16(0).u16(0);
    doc.chunk(kMasterPage, 0x528, columns.take());
    doc.list_spreads({kSpread});
    // The pages are made while the arguments are evaluated, so they are in the document before the
    // spread that lists them.
    doc.spread(kSpread, kSpreadLayer, hostile_names::kBasicLayer, pages_from_first(doc, pages, [&](std::uint32_t uid) {
                   doc.chunk(uid, 0x140F, join({u32s(kOrder, {kMaster}), u16s(kOrder, {0})}));
               }));
    return doc.bytes();
}

// The long name is stored twice for the family and three times for each font: with 14 fonts that
// is 44 copies, or 2,860,000 letters at the default length. The referring families hold a
// reference record in place of any name.
ByteVec families_referring_to_a_long_named_family(std::size_t families, std::size_t fonts, std::size_t letters) {
    items::ItemDocument doc = document_with_basics();
    const std::string name = hostile_names::letters(letters, 0);
    fonts::FamilySpec family;
    family.name = name;
    family.native_name = name;
    family.fonts.assign(fonts, fonts::FontSpec{name, name, name, "", false, "", 1, ""});
    doc.object(kFamily, kFontFamilyClass, {{0x3E05, fonts::font_family_record(kOrder, family, 1)}});
    for (std::size_t i = 0; i < families; ++i) {
        doc.object(static_cast<std::uint32_t>(kFirst + i), kFontFamilyClass,
                   {{0x3E05, fonts::font_family_reference(kOrder, kFamily, 0)}});
    }
    return doc.bytes();
}

// The section names the first page by its UID, so at least one page is needed for that reference
// to have a target. The pages themselves get no chunk for the section.
ByteVec long_section_strings_over_many_pages(std::size_t letters, std::size_t pages) {
    items::ItemDocument doc = document_with_basics();
    doc.chunk(1, 0x4C01, counted(kOrder, {kSection}));
    ByteWriter section(kOrder);
    section.bytes(flagged(kOrder, hostile_names::letters(letters, 0)))
        .bytes(flagged(kOrder, hostile_names::letters(letters, 1)))
        .u32(kFirst)
        .u32(1)
        .u32(kArabic)
        .u32(0)
        .u16(0)
        .u16(1);  // the prefix in the page names
    doc.object(kSection, kSectionClass, {{0x4C02, section.take()}});
    doc.list_spreads({kSpread});
    doc.spread(kSpread, kSpreadLayer, hostile_names::kBasicLayer,
               pages_from_first(doc, pages, [](std::uint32_t) {}));
    return doc.bytes();
}

// The pages belong to the master spread itself and no ordinary spread is listed. The prefix is
// written once, on the spread, followed by the short name; the pages carry no copy of it.
ByteVec master_of_many_pages_with_a_long_prefix(std::size_t pages, std::size_t quotes) {
    items::ItemDocument doc = document_with_basics();
    doc.list_master_spreads({kMaster});
    doc.spread(kMaster, kMasterLayer, hostile_names::kBasicLayer,
               pages_from_first(doc, pages, [](std::uint32_t) {}), true);
    doc.chunk(kMaster, 0x1402,
              join({encode_string(kOrder, std::string(quotes, '"'), false),
                    encode_string(kOrder, "Master", false)}));
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_copies
