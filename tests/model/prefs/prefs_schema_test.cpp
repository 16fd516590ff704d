// The preference reader and the preferences part against the IDML schema the
// authoring application generated: every (element, attribute) the readers
// push is an attribute of that element (or, for colours and Properties values,
// a Properties child), and every fixed value text is a value of the
// attribute's enumeration. The names and codes are transcribed by hand, so a
// failure here is a slip in a table.
#include <gtest/gtest.h>

#include <charconv>
#include <set>

#include "idml/context.hpp"
#include "idml/resources.hpp"
#include "idml/values/values.hpp"
#include "model/document.hpp"
#include "prefs_cases.hpp"
#include "print_export_fixtures.hpp"
#include "rnc_schema.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::RncSchema;

// Loaded on the first call and then shared by the tests, so the schema files are read once. SetUp
// makes its own check before it calls this.
const RncSchema& schema() {
    static const RncSchema loaded =
        fixture::load_rnc_schema(fixture::schema_folder());
    return loaded;
}

// The whole text has to be used up: "12" and "-3.5" pass, while "12pt", an empty text or one with
// a leading space does not.
bool is_number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Documents that between them reach every code the readers name.
std::vector<PrefsDocument> documents_with_every_code() {
    std::vector<PrefsDocument> docs;
    // The version is set before the setup runs, so a setup can still change it. The setup is
    // called at once, within add, which is why the lambdas below may capture local variables by
    // reference.
    const auto add = [&](std::function<void(PrefsDocument&)> setup) {
        PrefsDocument doc;
        doc.major = 22;
        setup(doc);
        docs.push_back(std::move(doc));
    };
    // The chunk is zero except for a few flags and the first baseline code at byte 142. Over the
    // documents below that code takes each value from 0 to 4.
    const auto text_with = [](std::uint8_t first_baseline) {
        ByteVec b(214, 0);
        b[116] = 1;
        b[142] = first_baseline;
        b[168] = b[170] = 1;
        return b;
    };
    // A document without chunks reaches the settings that are pushed as defaults.
    add([](PrefsDocument&) {});
    add([&](PrefsDocument& d) {
        d.chunk(0x7C44, policies("serp", "vnoc")).chunk(0x7C08, with_u16(4, 2, 0));
        // The list names uid 31, so the document also gets a profile under that number. Its second
        // entry is 0.
        d.chunk(0x7C04, profile_list({31, 0}, 2)).profile(31, "sRGB");
        // One code for each of the six slots. The next document brings two more codes and zeros in
        // the other four.
        d.chunk(0x1202, units({0x1201, 0x1202, 0x1203, 0x1205, 0x1206, 0x120B}));
        for (std::uint32_t tag : {0xCD14u, 0xCD1Cu}) d.chunk(tag, with_u16(2, 0, 1));
        d.chunk(0x11C69, with_u32(4, 0, 1));
        d.chunk(0x1BC0B, le_bytes([](ByteWriter& w) {
            w.u32(1).bytes(fixture::encode_counted_text(ByteOrder::Little, "XMediaUI_CreateLink"));
            w.bytes(fixture::encode_counted_text(ByteOrder::Little, "1"));
        }));
        d.chunk(0x2EE, with_u16(with_u16(16, 12, 1), 14, 1));
        d.chunk(0x3720, with_u32(40, 0, 1)).chunk(0x533, ByteVec(146, 1));
        d.chunk(0x280, text_with(0)).chunk(0x2834, with_u32(24, 20, 30)).zeros(0x28BE, 16);
        d.chunk(0x555, with_u32(with_u16(22, 12, 0), 18, 30)).zeros(0x5D2, 34).chunk(0x3768, {1, 1, 1, 1, 1, 1});
        d.chunk(0xBF4F, le_bytes([](ByteWriter& w) {
            for (int i = 0; i < 5; ++i) w.u32(0).u32(30);
        }));
        d.zeros(0x59C, 1).chunk(0x1081F, with_u32(4, 0, 2)).chunk(0x5A6, {1});
        d.chunk(0x568, {1}).chunk(0x55A, {1, 0, 1}).chunk(0x53F, with_u32(22, 18, 30));
        // The 32-bit value 30 takes bytes 30 to 33, so the flag set next, at byte 34, is the last
        // byte of the chunk.
        ByteVec baseline = with_u32(35, 30, 30);
        baseline[34] = 1;
        d.chunk(0x55F, baseline).chunk(0x545, with_u32(36, 32, 30)).chunk(0x550, with_u32(40, 36, 30));
        d.chunk(0x54A, ByteVec(16, 0)).chunk(0x7006, ByteVec(20, 1)).chunk(0xCA0B, with_u16(2, 0, 1));
        d.chunk(0x1A4C4, le_bytes([](ByteWriter& w) { w.u32(0x1A473).u32(1).u32(1); }));
        // Ten zero bytes and three zero values put the colour number 30 at offset 10 + 12 = 22.
        d.chunk(0x16344, le_bytes([](ByteWriter& w) {
            w.zeros(10).u32(0).u32(0).u32(0).u32(30);
        }));
        // The colour behind the number 30 that many chunks above hold. The order does not matter,
        // because the document is read only after the setup is done.
        d.ui_colour(30, 0.5, 0.2, 0.1);
    });
    // The same chunks again with other codes, since a chunk holds one value per field and a second
    // code for a field needs a second document. The baseline chunk is all zero here, so its flag
    // is off.
    add([&](PrefsDocument& d) {
        d.chunk(0x7C44, policies(" ffo", "lidp")).chunk(0x7C08, with_u16(4, 2, 2));
        d.chunk(0x1202, units({0x5101, 0x510F, 0, 0, 0, 0})).chunk(0x280, text_with(1));
        ByteVec baseline(35, 0);
        d.chunk(0x55F, baseline).chunk(0x3720, with_u32(40, 0, 3));
        d.chunk(0x1A4C4, le_bytes([](ByteWriter& w) { w.u32(0x1A479).u32(3).u32(1); }));
    });
    for (std::uint8_t code : {2, 3, 4}) {
        add([&](PrefsDocument& d) {
            d.chunk(0x280, text_with(code)).chunk(0x3720, with_u32(40, 0, 6));
            // Code 2 brings a tag of its own, while 3 and 4 share one. The set of seen settings is
            // not changed by such repeats.
            d.chunk(0x1A4C4, le_bytes([&](ByteWriter& w) { w.u32(code == 2 ? 0x1A47A : 0x1A477).u32(1).u32(1); }));
        });
    }
    return docs;
}

class PreferencesSchema : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Without the file count, a wrong
    // folder would show up as a long list of unknown elements instead of one clear message.
    void SetUp() override {
        QUIB_REQUIRE_SHARED_CHECK(fixture::SharedCheck::schema);
        ASSERT_NE(schema().files, 0u) << "no .rnc files below " << fixture::schema_folder();
    }

    // The attribute is one of the element's; a value of an enumerated attribute is in it.
    void check_attribute(const std::string& element, const std::string& attribute,
                         const std::string& value) {
        // The assertion leaves this helper only, so the calling test goes on with its next
        // setting.
        const auto names = schema().attributes.find(element);
        ASSERT_TRUE(names != schema().attributes.end()) << "no element " << element;
        EXPECT_TRUE(names->second.contains(attribute)) << attribute << " is no attribute of " << element;
        const auto types = schema().attribute_types.find({element, attribute});
        // With no type on record for the attribute, checking its name is all that can be done.
        if (types == schema().attribute_types.end()) return;
        RncSchema::Names values;
        bool enumerated = false;
        bool open = false;
        // An attribute may have several types, so their values are put together before the text is
        // looked up. With an enumeration and a number type, "12" passes because it is a number,
        // while a word must be in the enumeration. xsd:boolean counts as an enumeration of true
        // and false, so "1" does not pass for it.
        for (const std::string& type : types->second) {
            if (const auto e = schema().enumerations.find(type); e != schema().enumerations.end()) {
                enumerated = true;
                values.insert(e->second.begin(), e->second.end());
            } else if (type == "xsd:boolean") {
                enumerated = true;
                values.insert({"true", "false"});
            } else {
                open = open || type == "xsd:string" || is_number(value);
            }
        }
        // Free text or a fitting number needs no lookup, and neither does an attribute that has no
        // enumeration among its types.
        if (!enumerated || open) return;
        EXPECT_TRUE(values.contains(value)) << element << " " << attribute << ": \"" << value
                                            << "\" is not in its enumeration";
    }

    void check_property(const std::string& element, const std::string& name) {
        const auto names = schema().properties.find(element);
        EXPECT_TRUE(names != schema().properties.end() && names->second.contains(name))
            << name << " is no Properties child of " << element;
    }

    // An enumeration text of a Properties child is a value of the child's enumeration.
    void check_enumerated_property(const std::string& element, const std::string& name,
                                   const std::string& text) {
        // The types are looked up by the name of the child alone; the parent element serves only
        // for the message. There is no way out for strings or numbers as in check_attribute, so a
        // child without an enumeration fails.
        const auto types = schema().element_types.find(name);
        ASSERT_TRUE(types != schema().element_types.end()) << name;
        RncSchema::Names values;
        for (const std::string& type : types->second) {
            if (const auto e = schema().enumerations.find(type); e != schema().enumerations.end()) {
                values.insert(e->second.begin(), e->second.end());
            }
        }
        EXPECT_TRUE(values.contains(text)) << element << " " << name << ": \"" << text
                                           << "\" is not in its enumeration";
    }

    // The records the readers build hold a rectangle's bounds, in the order
    // of the record's schema type.
    void check_record(const PreferencePropertyEntry& p) {
        // Values of other kinds are not records and pass without a check.
        const auto* pairs = std::get_if<PreferencePairs>(&p.value);
        if (!pairs) return;
        std::vector<std::string> names;
        for (const auto& pair : *pairs) names.push_back(pair.first);
        const auto types = schema().element_types.find(p.name);
        ASSERT_TRUE(types != schema().element_types.end()) << p.name;
        // The two types list the same four names in different orders, Top first or Left first. The
        // names are compared as a list, so a record with the right names in the wrong order fails.
        if (types->second.contains("UnitRectangleBoundsType_TypeDef")) {
            EXPECT_EQ(names, (std::vector<std::string>{"Top", "Left", "Bottom", "Right"})) << p.name;
        } else {
            EXPECT_TRUE(types->second.contains("RectangleBoundsType_TypeDef")) << p.name;
            EXPECT_EQ(names, (std::vector<std::string>{"Left", "Top", "Right", "Bottom"})) << p.name;
        }
    }
};

TEST_F(PreferencesSchema, EveryPushedSettingAndFixedText) {
    // Collects each element and attribute once over all documents, so the final count does not
    // depend on how many documents push a setting. It fails when a reader gains or loses a
    // setting, or when no document reaches one any more.
    std::set<std::string> seen;
    for (const PrefsDocument& doc : documents_with_every_code()) {
        const Preferences prefs = read_ok(doc);
        for (const PreferenceEntry& e : prefs.entries) {
            seen.insert(e.element + "/" + e.attribute);
            check_attribute(e.element, e.attribute, e.value);
        }
        for (const PreferenceColourEntry& c : prefs.colour_entries) {
            // Colours are stored with an attribute name but belong below Properties in the schema,
            // so they are checked as children.
            seen.insert(c.element + "/" + c.attribute);
            check_property(c.element, c.attribute);
        }
        for (const PreferencePropertyEntry& p : prefs.property_entries) {
            seen.insert(p.element + "/" + p.name);
            check_property(p.element, p.name);
            check_record(p);
        }
    }
    // Every setting of the flat steps was reached at least once: 130, and the 67
    // defaults of the booklet margins and the export sections.
    EXPECT_EQ(seen.size(), 130u + 67u);
}

// Print and export chunks that between them reach every code their readers name.
std::vector<PrefsDocument> print_and_export_documents() {
    constexpr ByteOrder o = ByteOrder::Little;
    // One row fills one print chunk. The rows below are filled by position and ten members in a
    // row have the same type, so two swapped columns would still compile.
    struct PrintCodes {
        std::uint16_t orientation;
        std::uint8_t colour, scale_mode, position, thumbnails, images, format, fonts, weight, tiling, profile;
        std::uint32_t level, paper;
        FlagText preset, mark, flattener;
    };
    // The columns are independent, and a code needs to appear in one row only. The colour column
    // (2, 0, 1, 5) and the weight column (2, 1, 4, 5) have four different values and so need all
    // four rows; shorter columns repeat a value.
    const PrintCodes print_codes[] = {
        {1, 2, 1, 3, 4, 1, 1, 2, 2, 1, 1, 3, 0xFFFFFFFD, {1, ""}, {1, ""}, {1, "kFlSt_MediumDefaultName"}},
        {0, 0, 0, 0, 2, 0, 0, 0, 1, 2, 0, 2, 0xFFFFFFFF, {1, "kPrSt_DefaultName"}, {1, "kJMarksWithCircle"},
         {3, "[High Resolution]"}},
        {0, 1, 0, 0, 9, 0, 0, 1, 4, 0, 0, 2, 0xFFFFFFFE, {0, "Mine"}, {1, ""}, {1, "x"}},
        {0, 5, 0, 0, 9, 0, 0, 1, 5, 0, 0, 2, 0xFFFFFFFE, {0, ""}, {1, ""}, {1, "x"}},
    };
    std::vector<PrefsDocument> docs;
    for (const PrintCodes& c : print_codes) {
        // Starts from a complete chunk and changes only the coded fields, so the other values stay
        // as the fixture sets them. The offsets count from the start of each block, not of the
        // whole chunk.
        PrintChunkSpec s = typical_print_chunk(o);
        put_u16(s.paper, o, 84, c.orientation);
        s.colour[6] = c.colour;
        s.scale[0] = c.scale_mode;
        s.scale[22] = c.position;
        s.tiling[16] = c.thumbnails;
        s.tiling[20] = c.images;
        s.tiling[24] = c.format;
        s.tiling[42] = c.fonts;
        s.marks[0] = c.weight;
        s.tiling[0] = c.tiling;
        s.marks[68] = c.profile;
        s.postscript_level = c.level;
        s.paper_code = c.paper;
        s.preset = c.preset;
        s.mark_type = c.mark;
        s.flattener = c.flattener;
        PrefsDocument doc;
        doc.major = 22;
        // The same bytes go under both numbers, so that each code is tried for both print
        // elements.
        doc.chunk(0xA4C, s.build()).chunk(0xAF2, s.build());
        docs.push_back(std::move(doc));
    }
    // The rows above leave the printer and its PPD as the fixture has them. This document names
    // both.
    PrintChunkSpec named = typical_print_chunk(o);
    named.printer = {0, "Laser"};
    named.ppd = {0, "Laser PPD"};
    PrefsDocument printer;
    printer.chunk(0xA4C, named.build());
    docs.push_back(std::move(printer));

    EpubChunkSpec first;
    EpubChunkSpec second;
    second.version = 0;
    second.export_order = 1;
    second.cover = 0;
    second.layout_mode = 1;
    second.resolution = 150;
    second.size_option = 0;
    second.metadata = {{"T", "C", "D", "Desc", "R", "S"}};
    EpubChunkSpec third;
    third.cover = 1;
    // The navigation value also picks the variant of the other chunks: 0 takes the first EPUB spec
    // and cover 0, 2 the second and cover 1, 3 the third and cover 2. To add a code, change these
    // choices along with the list.
    for (std::uint32_t navigation : {0u, 2u, 3u}) {
        FixedLayoutChunkSpec fixed;
        fixed.navigation = navigation;
        fixed.cover = navigation == 0 ? 0 : navigation == 2 ? 1 : 2;
        const EpubChunkSpec& epub = navigation == 0 ? first : navigation == 2 ? second : third;
        PrefsDocument doc;
        doc.major = 22;
        doc.chunk(0x21A1A, epub.build(o)).chunk(0x21A25, fixed.build(o));
        doc.chunk(0x21A19, html_chunk(o, 0, navigation == 0 ? 1 : 2, navigation == 0 ? 0 : 1,
                                               navigation == 0 ? 1 : 0, 6, navigation == 0 ? 1 : 0));
        doc.chunk(0x7020, with_u16(ByteVec(26, 0), 4, navigation == 0 ? 1 : 0));
        doc.chunk(0x21A20, PublishChunkSpec{}.build(o)).zeros(0x2806, 2);
        docs.push_back(std::move(doc));
    }
    // The defaults of every section and the accessibility names.
    PrefsDocument defaults;
    defaults.major = 22;
    defaults.minor = 0;
    docs.push_back(std::move(defaults));
    return docs;
}

TEST_F(PreferencesSchema, PrintAndExportSettings) {
    std::set<std::string> seen;
    for (const PrefsDocument& doc : print_and_export_documents()) {
        const Preferences prefs = read_ok(doc);
        // These documents also push the flat settings that the test above counts. The filter keeps
        // those out, so the total at the end covers only the groups named there.
        const auto ours = [](const std::string& element, const std::string& name) {
            return element.starts_with("Print") || element.contains("Export") ||
                   element == "AdjustLayoutPreference" || name == "Composition";
        };
        for (const PreferenceEntry& e : prefs.entries) {
            if (!ours(e.element, e.attribute)) continue;
            seen.insert(e.element + "/" + e.attribute);
            check_attribute(e.element, e.attribute, e.value);
        }
        for (const PreferencePropertyEntry& p : prefs.property_entries) {
            if (!ours(p.element, p.name)) continue;
            seen.insert(p.element + "/" + p.name);
            check_property(p.element, p.name);
            check_record(p);
            // Only typed text marked as an enumeration has a fixed set of values; for other types
            // the name check has to do.
            if (const auto* typed = std::get_if<PreferenceTypedText>(&p.value); typed && typed->type == "enumeration") {
                check_enumerated_property(p.element, p.name, typed->text);
            }
        }
        // Data entries are not filtered, and a fixed text goes in instead of their content. It is
        // no number, so an attribute with an enumeration passes only if it also allows xsd:string.
        for (const PreferenceData& d : prefs.data_entries) {
            seen.insert(d.element + "/" + d.name);
            check_attribute(d.element, d.name, "$ID/");
        }
    }
    // Both print elements (71 and 64 settings with their data), the booklet margins
    // (4), EPUB (33), fixed layout (21), HTML (4), adjust layout (3), publish (4)
    // and composition (1).
    EXPECT_EQ(seen.size(), 205u);
}

TEST_F(PreferencesSchema, TheWritersFixedTexts) {
    // Goes the other way: a record is filled in, written as XML and parsed back, and the written
    // texts are checked. The intent and the ruler origin take 0, 1 and 2, while the page binding
    // has two values and gets 0, 1, 0 from the remainder.
    for (std::uint32_t code = 0; code < 3; ++code) {
        Document doc;
        doc.version_major = 16;
        DocumentPreferences record;
        record.intent = code;
        record.page_binding = static_cast<std::uint16_t>(code % 2);
        doc.document_preferences = record;
        doc.preferences.ruler_origin = static_cast<std::uint8_t>(code);
        WriterContext context(doc, "doc");
        const Element root = parse_values_xml(write_preferences(context));
        for (const Element& element : root.children) {
            // The codes set above concern these two elements, so the rest of the written part is
            // passed over.
            if (element.name != "DocumentPreference" && element.name != "ViewPreference") continue;
            for (const auto& [name, value] : element.attributes) check_attribute(element.name, name, value);
        }
    }
}

}  // namespace
}  // namespace quib
