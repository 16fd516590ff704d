/*
 * Each builder lists the object with a 60,000-character name first, then many small records that
 * refer to it by UID, directly or through a tint or group, and hands all of it to
 * document_with_basics for the file's bytes. A record whose index is below long_ones leads to the
 * long name and the rest to a short one. The short object is added only when long_ones is below
 * the record count, so the default kAll leaves it out.
 */
#include "hostile_resource_fixtures.hpp"

#include <cstdint>
#include <optional>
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
// What the records past the long ones name, in a control.
constexpr std::uint32_t kShortColour = 0x1002;
constexpr std::uint32_t kShortFamily = 0x1003;
constexpr std::uint32_t kFirstRecord = 0x10000;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kCompositeFontClass = 0xCB02;
constexpr std::uint32_t kCompositeEntryClass = 0xCB03;
constexpr std::uint32_t kBulletFontsChunk = 0x1A488;
constexpr std::uint32_t kColourGroupOrderChunk = 0x1F61;

using hostile_output::document_with_basics;

// Records are numbered from 0x10000, well above the named objects at 0x1000 to 0x1003, so a
// growing index cannot collide with them.
std::uint32_t record_uid(std::size_t i) { return static_cast<std::uint32_t>(kFirstRecord + i); }

// In an XML attribute a quotation mark can be written as a six-character entity, so each use of
// this name may cost several times its stored length.
ObjectSpec long_colour() {
    return colour::colour_object(kOrder, kLongColour, {.name = std::string(60000, '"')});
}

// The model is a parameter because mixed_ink_members gives its long colour model 1 and needs the
// short one to match, so that a control differs by name alone.
ObjectSpec short_colour(std::optional<std::uint32_t> model = 0) {
    return colour::colour_object(kOrder, kShortColour, {.name = "Short", .model = model});
}

// The native name is cleared so that the family's length comes from the given name alone.
ObjectSpec family_object(std::uint32_t uid, std::string name) {
    fonts::FamilySpec family;
    family.name = std::move(name);
    family.native_name.clear();
    return object_of(kOrder, uid, kFontFamilyClass, {{0x3E05, fonts::font_family_record(kOrder, family, 1)}});
}

ObjectSpec long_family(char letter) { return family_object(kLongFamily, std::string(60000, letter)); }

ObjectSpec short_family() { return family_object(kShortFamily, "Short"); }

}  // namespace

// One stop list is built and reused by each gradient, so long_ones counts stops within a gradient
// and not over the document. With 3 gradients, 4 stops and long_ones of 1, 3 stops name the long
// colour and 9 the short one.
ByteVec gradient_stops(std::size_t gradients, std::size_t stops, std::size_t long_ones) {
    std::vector<ObjectSpec> objects{long_colour()};
    if (long_ones < stops) objects.push_back(short_colour());
    std::vector<colour::StopSpec> stop_list;
    for (std::size_t s = 0; s < stops; ++s) {
        // The casts keep the division from truncating to 0. Four stops fall at 0, 0.25, 0.5 and
        // 0.75, so positions rise and stay below 1.
        stop_list.push_back(
            {s < long_ones ? kLongColour : kShortColour, static_cast<double>(s) / static_cast<double>(stops), 0});
    }
    for (std::size_t g = 0; g < gradients; ++g) {
        objects.push_back(colour::gradient_object(kOrder, record_uid(g), "G" + hostile_names::short_name(g), stop_list));
    }
    return document_with_basics(std::move(objects));
}

ByteVec colour_groups(std::size_t n, std::size_t long_ones) {
    std::vector<ObjectSpec> objects{long_colour()};
    if (long_ones < n) objects.push_back(short_colour());
    std::vector<std::uint32_t> order;
    for (std::size_t g = 0; g < n; ++g) {
        objects.push_back(colour::colour_group_object(kOrder, record_uid(g), "G" + hostile_names::short_name(g),
                                                      {g < long_ones ? kLongColour : kShortColour}));
        // The order chunk has to list the same UIDs as the group objects, so both are filled in
        // one pass.
        order.push_back(record_uid(g));
    }
    return document_with_basics(std::move(objects), {{kColourGroupOrderChunk, counted(kOrder, order)}});
}

// Entries name the colours only through tints, and the UIDs run tints first, then the group. Since
// entries are spread with a modulus, tints must not be 0 when there are entries.
ByteVec colour_group_entries(std::size_t entries, std::size_t tints, std::size_t long_ones) {
    std::vector<ObjectSpec> objects{long_colour()};
    // In a control, the same tints of the short colour after those of the long one.
    const bool control = long_ones < entries;
    if (control) objects.push_back(short_colour());
    for (std::size_t t = 0; t < (control ? 2 : 1) * tints; ++t) {
        // Tint values run from 1 to 99 and then repeat. Taking the index modulo tints first gives
        // both halves of a control the same values: with 3 tints, records 1 and 4 are both 2 %.
        objects.push_back(colour::tint_object(kOrder, record_uid(t), t < tints ? kLongColour : kShortColour,
                                              static_cast<double>(t % tints % 99 + 1)));
    }
    std::vector<std::uint32_t> listed;
    listed.reserve(entries);
    // Past long_ones the index moves up by tints into the short colour's half. For 5 entries, 2
    // tints and long_ones of 3, the records named are 0, 1, 0, 3, 2.
    for (std::size_t e = 0; e < entries; ++e) listed.push_back(record_uid(e % tints + (e < long_ones ? 0 : tints)));
    // The group takes the first UID after the last tint: with 2 tints that is record 2, or record
    // 4 in a control.
    const std::uint32_t group = record_uid((control ? 2 : 1) * tints);
    objects.push_back(colour::colour_group_object(kOrder, group, "Entries", listed));
    return document_with_basics(std::move(objects), {{kColourGroupOrderChunk, counted(kOrder, {group})}});
}

// Members carry no colour of their own; each names a parent group, and the group names the spot
// colour. Records are numbered ink 0, group 1, members 2 to n + 1, and the control's second group
// n + 2.
ByteVec mixed_ink_members(std::size_t n, std::size_t long_ones) {
    const std::uint32_t ink = record_uid(0);
    const std::uint32_t group = record_uid(1);
    // The members past the long ones belong to a group of the short colour.
    const std::uint32_t short_group = record_uid(2 + n);
    const auto group_of = [&](std::uint32_t uid, std::string name, std::uint32_t spot) {
        return colour::colour_object(kOrder, uid,
                                     {.name = std::move(name), .model = std::nullopt, .kind = 0,
                                      .extra = {{colour::kModelTag, colour::mixed_model_chunk(kOrder, {ink})},
                                                {colour::kSpotColoursTag, counted(kOrder, {spot})}}});
    };
    std::vector<ObjectSpec> objects{
        colour::colour_object(kOrder, kLongColour, {.name = std::string(60000, '"'), .model = 1}),
        colour::ink_object(kOrder, ink, {.name = "Process Cyan"}),
        group_of(group, "Group", kLongColour),
    };
    if (long_ones < n) {
        objects.push_back(short_colour(1));
        objects.push_back(group_of(short_group, "Short group", kShortColour));
    }
    for (std::size_t m = 0; m < n; ++m) {
        objects.push_back(colour::colour_object(
            kOrder, record_uid(2 + m),
            {.name = "M" + hostile_names::short_name(m), .space_code = 9, .values = {0.5},
             .model = std::nullopt, .extra = {{colour::kParentTag, u32s(kOrder, {m < long_ones ? group : short_group})}}}));
    }
    return document_with_basics(std::move(objects));
}

ByteVec composite_font_entries(std::size_t n, std::size_t long_ones) {
    std::vector<ObjectSpec> objects{long_family('"')};
    if (long_ones < n) objects.push_back(short_family());
    fonts::CompositeFontSpec font;
    font.name = "Composite";
    for (std::size_t e = 0; e < n; ++e) {
        const std::uint32_t uid = record_uid(1 + e);
        font.entry_uids.push_back(uid);
        fonts::CompositeEntrySpec entry;
        entry.name = "E" + hostile_names::short_name(e);
        entry.builtin = false;
        entry.font_family = e < long_ones ? kLongFamily : kShortFamily;
        objects.push_back(object_of(kOrder, uid, kCompositeEntryClass,
                                    {{kCompositeEntryClass, fonts::composite_font_entry_record(kOrder, entry)}}));
    }
    // The font is written after the loop because its record lists the entry UIDs collected there.
    // It keeps record 0, which is why entries start at record 1.
    objects.push_back(object_of(kOrder, record_uid(0), kCompositeFontClass,
                                {{kCompositeFontClass, fonts::composite_font_record(kOrder, font)}}));
    return document_with_basics(std::move(objects));
}

ByteVec bullets_of_a_long_family(std::size_t n, std::size_t long_ones) {
    ByteWriter bullets(kOrder);
    // The count goes ahead of the bullets, so it must equal the number of passes of the loop
    // below; the order of the writer's calls is the byte layout.
    bullets.u16(1).u32(static_cast<std::uint32_t>(n));
    for (std::size_t b = 0; b < n; ++b) {
        bullets.u32(1)
            .u32(0x2022)
            .u32(b < long_ones ? kLongFamily : kShortFamily)
            .bytes(encode_string(kOrder, "", false))
            .u8(0);
    }
    std::vector<ObjectSpec> objects{long_family('&')};
    if (long_ones < n) objects.push_back(short_family());
    return document_with_basics(std::move(objects), {{kBulletFontsChunk, bullets.take()}});
}

}  // namespace quib::fixture::hostile_resources
