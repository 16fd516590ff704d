#include "hostile_resource_fixtures.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"

namespace quib::fixture::hostile_resources {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kLongColour = 0x1000;
constexpr std::uint32_t kLongFamily = 0x1001;
constexpr std::uint32_t kFirstRecord = 0x10000;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kCompositeFontClass = 0xCB02;
constexpr std::uint32_t kCompositeEntryClass = 0xCB03;
constexpr std::uint32_t kBulletFontsChunk = 0x1A488;
constexpr std::uint32_t kColourGroupOrderChunk = 0x1F61;

using hostile_output::document_with_basics;

std::uint32_t record_uid(std::size_t i) { return static_cast<std::uint32_t>(kFirstRecord + i); }

ObjectSpec long_colour() {
    return colour::colour_object(kOrder, kLongColour, {.name = std::string(60000, '"')});
}

ObjectSpec long_family(char letter) {
    fonts::FamilySpec family;
    family.name = std::string(60000, letter);
    family.native_name.clear();
    return object_of(kOrder, kLongFamily, kFontFamilyClass,
                     {{0x3E05, fonts::font_family_record(kOrder, family, 1)}});
}

}  // namespace

ByteVec gradient_stops(std::size_t gradients, std::size_t stops) {
    std::vector<ObjectSpec> objects{long_colour()};
    std::vector<colour::StopSpec> stop_list;
    for (std::size_t s = 0; s < stops; ++s) {
        stop_list.push_back({kLongColour, static_cast<double>(s) / static_cast<double>(stops), 0});
    }
    for (std::size_t g = 0; g < gradients; ++g) {
        objects.push_back(colour::gradient_object(kOrder, record_uid(g), "G" + hostile_names::short_name(g), stop_list));
    }
    return document_with_basics(std::move(objects));
}

ByteVec colour_groups(std::size_t n) {
    std::vector<ObjectSpec> objects{long_colour()};
    std::vector<std::uint32_t> order;
    for (std::size_t g = 0; g < n; ++g) {
        objects.push_back(
            colour::colour_group_object(kOrder, record_uid(g), "G" + hostile_names::short_name(g), {kLongColour}));
        order.push_back(record_uid(g));
    }
    return document_with_basics(std::move(objects), {{kColourGroupOrderChunk, counted(kOrder, order)}});
}

ByteVec colour_group_entries(std::size_t entries, std::size_t tints) {
    std::vector<ObjectSpec> objects{long_colour()};
    for (std::size_t t = 0; t < tints; ++t) {
        objects.push_back(colour::tint_object(kOrder, record_uid(t), kLongColour, static_cast<double>(t % 99 + 1)));
    }
    std::vector<std::uint32_t> listed;
    listed.reserve(entries);
    for (std::size_t e = 0; e < entries; ++e) listed.push_back(record_uid(e % tints));
    objects.push_back(colour::colour_group_object(kOrder, record_uid(tints), "Entries", listed));
    return document_with_basics(std::move(objects), {{kColourGroupOrderChunk, counted(kOrder, {record_uid(tints)})}});
}

ByteVec mixed_ink_members(std::size_t n) {
    const std::uint32_t ink = record_uid(0);
    const std::uint32_t group = record_uid(1);
    std::vector<ObjectSpec> objects{
        colour::colour_object(kOrder, kLongColour, {.name = std::string(60000, '"'), .model = 1}),
        colour::ink_object(kOrder, ink, {.name = "Process Cyan"}),
        colour::colour_object(kOrder, group,
                              {.name = "Group", .model = std::nullopt, .kind = 0,
                               .extra = {{colour::kModelTag, colour::mixed_model_chunk(kOrder, {ink})},
                                         {colour::kSpotColoursTag, counted(kOrder, {kLongColour})}}}),
    };
    for (std::size_t m = 0; m < n; ++m) {
        objects.push_back(colour::colour_object(
            kOrder, record_uid(2 + m),
            {.name = "M" + hostile_names::short_name(m), .space_code = 9, .values = {0.5},
             .model = std::nullopt, .extra = {{colour::kParentTag, u32s(kOrder, {group})}}}));
    }
    return document_with_basics(std::move(objects));
}

ByteVec composite_font_entries(std::size_t n) {
    std::vector<ObjectSpec> objects{long_family('"')};
    fonts::CompositeFontSpec font;
    font.name = "Composite";
    for (std::size_t e = 0; e < n; ++e) {
        const std::uint32_t uid = record_uid(1 + e);
        font.entry_uids.push_back(uid);
        fonts::CompositeEntrySpec entry;
        entry.name = "E" + hostile_names::short_name(e);
        entry.builtin = false;
        entry.font_family = kLongFamily;
        objects.push_back(object_of(kOrder, uid, kCompositeEntryClass,
                                    {{kCompositeEntryClass, fonts::composite_font_entry_record(kOrder, entry)}}));
    }
    objects.push_back(object_of(kOrder, record_uid(0), kCompositeFontClass,
                                {{kCompositeFontClass, fonts::composite_font_record(kOrder, font)}}));
    return document_with_basics(std::move(objects));
}

ByteVec bullets_of_a_long_family(std::size_t n) {
    ByteWriter bullets(kOrder);
    bullets.u16(1).u32(static_cast<std::uint32_t>(n));
    for (std::size_t b = 0; b < n; ++b) {
        bullets.u32(1).u32(0x2022).u32(kLongFamily).bytes(encode_string(kOrder, "", false)).u8(0);
    }
    return document_with_basics({long_family('&')}, {{kBulletFontsChunk, bullets.take()}});
}

}  // namespace quib::fixture::hostile_resources
