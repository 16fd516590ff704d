/*
 * Checks how font families are read from whole documents. Each test encodes family objects with
 * the fixture builders, and walk opens them, runs read_resource_objects and keeps the resources
 * and the warnings. The tests then look families up by UID and compare them, and the warnings
 * about them, with what the specs call for. A family record can hold fonts in one of three
 * layouts, a list of missing fonts or a reference to another family. A family whose fonts cannot
 * be read is still stored, without fonts, while a reference to a family that cannot be read is
 * not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "expect_error.hpp"
#include "font_fixtures.hpp"
#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::fonts;
using fixture::ByteVec;
using fixture::Chunk;
using fixture::kByteOrders;
using fixture::ObjectSpec;

// The chunk with the family itself, whichever form it takes: fonts, missing fonts or a reference.
constexpr std::uint32_t kRecord = 0x3E05;
// An optional chunk beside the record; its IDs belong to the record's fonts by position.
constexpr std::uint32_t kServiceIds = 0x3EEB;

std::string trace(std::string_view name, ByteOrder order) {
    return std::string(name) + " " + std::string(display_byte_order(order));
}

// The order must be the one given to walk, because the chunks are encoded here and not when the
// document is opened.
ObjectSpec object(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                  std::vector<Chunk> chunks) {
    return ObjectSpec{uid, class_id, fixture::chunk_run(order, chunks), {}};
}

// Outlives the document and the reader that walk opens, so nothing in it may point back into them.
struct Walk {
    DocumentResources resources;
    std::vector<std::string> warnings;

    // The warnings about one family, in order.
    std::vector<std::string> about(std::uint32_t uid) const {
        std::vector<std::string> out;
        // The colon ends the number, so family 2 does not pick up the warnings of family 20.
        const std::string prefix = "font family " + std::to_string(uid) + ":";
        for (const std::string& w : warnings) {
            if (w.starts_with(prefix)) out.push_back(w);
        }
        return out;
    }
    // Null when no family is stored under the UID. Otherwise this is the address of the stored
    // record, so two references that share one record give equal pointers.
    const FontFamily* family(std::uint32_t uid) const {
        const auto found = resources.font_families.find(uid);
        return found == resources.font_families.end() ? nullptr : &*found->second;
    }
};

// A failed read is reported but does not stop the test: the caller gets empty resources, so it has
// to check family for null before using it. The warnings are taken last, once the read has added
// them.
Walk walk(ByteOrder order, std::vector<ObjectSpec> objects) {
    auto doc = fixture::open_objects(order, std::move(objects));
    Reader reader = doc->reader();
    auto resources = read_resource_objects(reader);
    EXPECT_TRUE(resources) << fixture::error_text(resources);
    return Walk{resources ? std::move(*resources) : DocumentResources{}, reader.take_warnings()};
}

// Builds the font that should be read for a spec. The names are the same in the three layouts;
// what differs is the version, which layout 3 does not give.
Font expected_font(const FontSpec& spec, int layout) {
    Font font;
    font.style_name = spec.style;
    font.postscript_name = spec.postscript;
    font.full_name = spec.full;
    // A built-in native style is marked by a prefix in the text itself: Regular becomes
    // $ID/Regular.
    font.native_style_name = spec.native_style_builtin ? "$ID/" + spec.native_style : spec.native_style;
    font.native_full_name = spec.native_full;
    font.font_type = spec.type;
    if (layout != 3) font.version = spec.version;
    return font;
}

// The UID is that of the object holding the fonts, so for a reference the caller passes the
// referenced family's.
FontFamily expected_family(const FamilySpec& spec, std::uint32_t uid, int layout) {
    FontFamily family;
    family.name = spec.name;
    family.builtin = spec.builtin;
    family.native_name = spec.native_name;
    family.script = spec.script;
    family.uid = uid;
    for (const FontSpec& font : spec.fonts) family.fonts.push_back(expected_font(font, layout));
    return family;
}

// The second font sets a built-in native style, an empty version and the largest 32-bit type,
// while the first keeps the spec's defaults, so mixed-up fields or fonts show up in the
// comparison.
FamilySpec two_font_family() {
    FamilySpec spec;
    FontSpec regular;
    regular.style = "Regular";
    regular.postscript = "Minion-Regular";
    regular.native_style = "Regular";
    regular.native_style_builtin = true;
    regular.type = 0xFFFFFFFF;
    regular.version = "";
    spec.fonts = {FontSpec{}, regular};
    spec.script = 1;
    return spec;
}

TEST(FontFamilyReader, EachLayoutReadsItsOwnRecords) {
    struct Case {
        const char* name;
        FamilySpec spec;
        int layout;
    };
    FamilySpec builtin = two_font_family();
    builtin.builtin = true;
    builtin.trailing = {1, 2, 3};  // layout 1 leaves what follows the script unread
    FamilySpec empty;
    empty.fonts.clear();
    empty.native_name = "";
    const Case cases[] = {
        {"layout 1", two_font_family(), 1},
        {"layout 1 with bytes after the script", builtin, 1},
        {"layout 2", two_font_family(), 2},
        {"layout 3", two_font_family(), 3},
        {"no fonts", empty, 2},
    };
    for (ByteOrder order : kByteOrders) {
        std::vector<ObjectSpec> objects;
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            // The cases share one document under the UIDs 20 to 24, in the order of the table.
            objects.push_back(object(order, 20 + i, 0x3E03,
                                     {{kRecord, font_family_record(order, cases[i].spec,
                                                                            cases[i].layout)}}));
        }
        const Walk result = walk(order, objects);
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(trace(cases[i].name, order));
            ASSERT_NE(result.family(20 + i), nullptr);
            EXPECT_EQ(*result.family(20 + i), expected_family(cases[i].spec, 20 + i, cases[i].layout));
            // When one layout fits, the failures of the others must not be reported.
            EXPECT_TRUE(result.about(20 + i).empty());
        }
    }
}

TEST(FontFamilyReader, Layout1PostScriptNamesAreLatin1Bytes) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        FamilySpec spec;
        // One byte per character is stored, and the name comes out as UTF-8: E9 is 11101001 in
        // binary, which splits into 00011 and 101001 and becomes C3 A9.
        spec.fonts[0].postscript = "Caf\xE9-Bold";
        const Walk result = walk(order, {object(order, 20, 0x3E03,
                                                {{kRecord, font_family_record(order, spec, 1)}})});
        ASSERT_NE(result.family(20), nullptr);
        ASSERT_EQ(result.family(20)->fonts.size(), 1u);
        EXPECT_EQ(result.family(20)->fonts[0].postscript_name, "Caf\xC3\xA9-Bold");
    }
}

TEST(FontFamilyReader, MissingFontLists) {
    // The platform name of a missing font also serves as its native style name, so the same text
    // is expected in both fields. Mac with its flag set becomes $ID/Mac there, whereas the style
    // name stays Regular and keeps its flag apart.
    const auto missing = [](std::string style, bool style_builtin, std::string platform,
                            bool platform_builtin) {
        Font font;
        font.style_name = std::move(style);
        font.style_builtin = style_builtin;
        font.native_style_name = platform_builtin ? "$ID/" + platform : platform;
        font.platform_name = font.native_style_name;
        return font;
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // Family 20 lists two fonts, 21 none, and 22 has one byte too many after its list.
        const Walk result = walk(
            order,
            {object(order, 20, 0x3E03,
                    {{kRecord, missing_font_record(
                                   order, "Gone Sans",
                                   {MissingFontSpec{"Bold", false, "Win", false},
                                    MissingFontSpec{"Regular", true, "Mac", true}})}}),
             object(order, 21, 0x3E03, {{kRecord, missing_font_record(order, "Empty", {})}}),
             object(order, 22, 0x3E03,
                    {{kRecord, missing_font_record(
                                   order, "Long", {MissingFontSpec{"Bold", false, "Win", false}},
                                   ByteVec{9})}})});

        ASSERT_NE(result.family(20), nullptr);
        EXPECT_EQ(result.family(20)->name, "Gone Sans");
        EXPECT_EQ(result.family(20)->script, 0u);
        EXPECT_EQ(result.family(20)->fonts,
                  (std::vector<Font>{missing("Bold", false, "Win", false),
                                     missing("Regular", true, "Mac", true)}));
        EXPECT_TRUE(result.about(20).empty());

        ASSERT_NE(result.family(21), nullptr);
        EXPECT_EQ(result.family(21)->name, "Empty");
        EXPECT_TRUE(result.family(21)->fonts.empty());
        EXPECT_EQ(result.family(21)->script, 0u);

        // Bytes after the list: every layout fails and the first one's error is told.
        EXPECT_EQ(result.about(22),
                  std::vector<std::string>{"font family 22: fonts left out: corrupt database: "
                                           "missing-font record: bytes left"});
        ASSERT_NE(result.family(22), nullptr);
        EXPECT_EQ(result.family(22)->name, "Long");
        EXPECT_TRUE(result.family(22)->fonts.empty());
    }
}

TEST(FontFamilyReader, UnreadableRecordsLeaveAFallbackFamily) {
    // Layouts 2 and 3 have to use up the whole record, so two more bytes are enough to make layout
    // 2 fail.
    FamilySpec bytes_left = two_font_family();
    bytes_left.trailing = {1, 2};
    FamilySpec too_many = two_font_family();
    too_many.font_count = 0xFFFF;  // far more than the bytes hold
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const Walk result = walk(
            order,
            {object(order, 20, 0x3E03, {{kRecord, font_family_record(order, bytes_left, 2)}}),
             object(order, 21, 0x3E03, {{kRecord, font_family_record(order, too_many, 2)}}),
             object(order, 22, 0x3E03, {{kRecord, ByteVec{1, 0, 7}}})});
        for (std::uint32_t uid : {20u, 21u}) {
            const auto warnings = result.about(uid);
            ASSERT_EQ(warnings.size(), 1u);
            // The error of layout 1, not the "bytes left" of layouts 2 and 3.
            EXPECT_TRUE(warnings[0].starts_with("font family " + std::to_string(uid) +
                                                ": fonts left out: corrupt database: "))
                << warnings[0];
            EXPECT_EQ(warnings[0].find("bytes left"), std::string::npos) << warnings[0];
            ASSERT_NE(result.family(uid), nullptr);
            // The fallback has just the name and the UID; the writing script stays at its default
            // although the spec sets it to 1.
            FontFamily fallback;
            fallback.name = "Minion Pro";
            fallback.uid = uid;
            EXPECT_EQ(*result.family(uid), fallback);
        }
        // Nothing a scan can find: the fallback has an empty name.
        ASSERT_NE(result.family(22), nullptr);
        EXPECT_EQ(result.family(22)->name, "");
        EXPECT_EQ(result.about(22).size(), 1u);
    }
}

TEST(FontFamilyReader, FontServiceIdsPairWithFontsByIndex) {
    FamilySpec three = two_font_family();
    three.fonts.push_back(FontSpec{});
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const ByteVec record = font_family_record(order, three, 2);
        // Family 20 has two IDs for three fonts, 21 passes a count of 3 beside one ID, 22 has two
        // bytes where a list should be, and 23 has three IDs for two fonts.
        const Walk result = walk(
            order,
            {object(order, 20, 0x3E03,
                    {{kRecord, record},
                     {kServiceIds, font_service_ids(order, {{"tk-1", false}, {"", true}})}}),
             object(order, 21, 0x3E03,
                    {{kRecord, record},
                     {kServiceIds, font_service_ids(order, {{"a", false}}, 3)}}),
             object(order, 22, 0x3E03, {{kRecord, record}, {kServiceIds, ByteVec{1, 0}}}),
             object(order, 23, 0x3E03,
                    {{kRecord, font_family_record(order, two_font_family(), 2)},
                     {kServiceIds, font_service_ids(
                                       order, {{"x", false}, {"y", false}, {"z", false}})}})});

        ASSERT_NE(result.family(20), nullptr);
        const auto& fonts = result.family(20)->fonts;
        ASSERT_EQ(fonts.size(), 3u);
        EXPECT_EQ(fonts[0].typekit_id, (FlaggedString{"tk-1", false}));
        // This ID is stored empty with its flag set, and the next font has no ID stored at all;
        // both end up the same, so the result does not tell them apart.
        EXPECT_EQ(fonts[1].typekit_id, (FlaggedString{"", true}));
        EXPECT_EQ(fonts[2].typekit_id, (FlaggedString{"", true}));  // beyond the list

        // A list that breaks drops the whole family record.
        EXPECT_EQ(result.about(21).size(), 1u);
        EXPECT_TRUE(result.family(21)->fonts.empty());
        EXPECT_EQ(result.about(22),
                  std::vector<std::string>{"font family 22: fonts left out: " + fixture::data_ends(0)});

        // Entries beyond the fonts are ignored.
        ASSERT_EQ(result.family(23)->fonts.size(), 2u);
        EXPECT_EQ(result.family(23)->fonts[1].typekit_id.text, "y");
    }
}

TEST(FontFamilyReader, NegativeWritingScriptsStayAndAreReported) {
    FamilySpec spec;
    // Read as a signed 32-bit number this is -2147483648, the lowest one. The family keeps the raw
    // value, so code that uses script has to allow for values above 0x7FFFFFFF.
    spec.script = 0x80000000;
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const Walk result = walk(order, {object(order, 20, 0x3E03,
                                                {{kRecord, font_family_record(order, spec, 1)}})});
        EXPECT_EQ(result.about(20),
                  std::vector<std::string>{
                      "font family 20: writing script 0x80000000 is not an IDML integer; left out"});
        ASSERT_NE(result.family(20), nullptr);
        EXPECT_EQ(result.family(20)->script, 0x80000000u);
    }
}

TEST(FontFamilyReader, ReferenceRecords) {
    struct Case {
        const char* name;
        std::uint32_t referenced;
        // A reference can also count fonts of its own; anything but zero costs it the fonts, not
        // the family.
        std::uint16_t own_fonts;
        std::optional<std::string> warning;  // after "font family {uid}: "
        bool stored;
    };
    // The position sets the UID, 20 for the first case, which is why that one refers to 20; a case
    // put before it would break this.
    const Case cases[] = {
        {"itself", 20, 0, "refers to family 20, which cannot be read; left out", false},
        {"another class", 90, 0, "refers to family 90, which cannot be read; left out", false},
        {"another reference", 91, 0, "refers to family 91, which cannot be read; left out", false},
        {"no object", 99, 0, "refers to family 99, which cannot be read; left out", false},
        {"a family without record", 92, 0, "refers to family 92, which cannot be read; left out",
         false},
        {"fonts of its own", 80, 3,
         "refers to family 80 and lists 3 fonts of its own; fonts left out", true},
        {"a family", 80, 0, std::nullopt, true},
    };
    const FamilySpec referenced = two_font_family();
    for (ByteOrder order : kByteOrders) {
        // Targets for the cases. 80 is a normal family; 90 has a family record but another class;
        // 91 is itself a reference to 80, which shows that a chain of references is not followed;
        // 92 has no family record. No object has the UID 99.
        std::vector<ObjectSpec> objects = {
            object(order, 80, 0x3E03,
                   {{kRecord, font_family_record(order, referenced, 1)},
                    {kServiceIds, font_service_ids(order, {{"tk", false}})}}),
            object(order, 90, 0x9999, {{kRecord, font_family_record(order, referenced, 1)}}),
            object(order, 91, 0x3E03, {{kRecord, font_family_reference(order, 80, 0)}}),
            object(order, 92, 0x3E03, {{0x100, ByteVec{0}}}),
        };
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            objects.push_back(object(order, 20 + i, 0x3E03,
                                     {{kRecord, font_family_reference(
                                                    order, cases[i].referenced, cases[i].own_fonts)}}));
        }
        // The targets were added first, so this brings the list into ascending UID order, as in
        // the other tests.
        std::sort(objects.begin(), objects.end(),
                  [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
        const Walk result = walk(order, objects);
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(trace(cases[i].name, order));
            const std::uint32_t uid = 20 + i;
            std::vector<std::string> expected;
            if (cases[i].warning) {
                expected.push_back("font family " + std::to_string(uid) + ": " + *cases[i].warning);
            }
            EXPECT_EQ(result.about(uid), expected);
            if (!cases[i].stored) {
                EXPECT_EQ(result.family(uid), nullptr);
                continue;
            }
            ASSERT_NE(result.family(uid), nullptr);
            // The record of family 80, shared.
            FontFamily copy = expected_family(referenced, 80, 1);
            for (Font& font : copy.fonts) {
                // Fonts reached through a reference come without a version, with an unknown type
                // and, as expected_family sets no typekit_id, without the ID tk.
                font.version.clear();
                font.font_type = kUnknownFontType;
            }
            if (cases[i].own_fonts != 0) copy.fonts.clear();
            EXPECT_EQ(*result.family(uid), copy);
        }
        // Copies leave the referenced family as read.
        ASSERT_NE(result.family(80), nullptr);
        EXPECT_EQ(result.family(80)->fonts[0].typekit_id.text, "tk");
    }
}

TEST(FontFamilyReader, ReferencesShareABudgetOfCopiedFonts) {
    FamilySpec large;
    large.fonts.assign(2'000, FontSpec{"B", "P", "F", "B", false, "F", 6, ""});
    const ByteOrder order = ByteOrder::Little;
    std::vector<ObjectSpec> objects = {
        object(order, 80, 0x3E03, {{kRecord, font_family_record(order, large, 2)}})};
    // 51 references of 2,000 fonts each pass the budget of 100,000 at the last.
    for (std::uint32_t uid = 100; uid <= 150; ++uid) {
        objects.push_back(object(order, uid, 0x3E03, {{kRecord, font_family_reference(order, 80, 0)}}));
    }
    const Walk result = walk(order, objects);
    // The first 50 references come to exactly 100,000 fonts, which is still allowed; the 51st
    // would make 102,000. Each reference is charged in full even though the fonts are held once.
    for (std::uint32_t uid = 100; uid < 150; ++uid) {
        ASSERT_NE(result.family(uid), nullptr);
        EXPECT_EQ(result.family(uid)->fonts.size(), 2'000u);
        EXPECT_TRUE(result.about(uid).empty());
        // One record for every reference, never a copy each.
        EXPECT_EQ(result.family(uid), result.family(100));
    }
    // The reference that goes over the budget loses its fonts but keeps the family name, and it is
    // still stored under its UID.
    EXPECT_EQ(result.about(150), std::vector<std::string>{"font family 150: refers to family 80: "
                                                          "more than 100000 fonts copied; fonts "
                                                          "left out"});
    ASSERT_NE(result.family(150), nullptr);
    EXPECT_EQ(result.family(150)->name, "Minion Pro");
    EXPECT_TRUE(result.family(150)->fonts.empty());
}

}  // namespace
}  // namespace quib
