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
#include "idml/values.hpp"
#include "model/document.hpp"
#include "prefs_cases.hpp"
#include "rnc_schema.hpp"

namespace quib {
namespace {

using namespace prefs_cases;
using fixture::RncSchema;

const RncSchema& schema() {
    static const RncSchema loaded =
        fixture::load_rnc_schema(std::string(QUIB_SCHEMA_DIR) + "/any-version");
    return loaded;
}

bool is_number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Documents that between them reach every code the readers name.
std::vector<PrefsDocument> documents_with_every_code() {
    std::vector<PrefsDocument> docs;
    const auto add = [&](std::function<void(PrefsDocument&)> setup) {
        PrefsDocument doc;
        doc.major = 22;
        setup(doc);
        docs.push_back(std::move(doc));
    };
    const auto text_with = [](std::uint8_t first_baseline) {
        ByteVec b(214, 0);
        b[116] = 1;
        b[142] = first_baseline;
        b[168] = b[170] = 1;
        return b;
    };
    add([](PrefsDocument&) {});
    add([&](PrefsDocument& d) {
        d.chunk(0x7C44, policies("serp", "vnoc")).chunk(0x7C08, with_u16(4, 2, 0));
        d.chunk(0x7C04, profile_list({31, 0}, 2)).profile(31, "sRGB");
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
        ByteVec baseline = with_u32(35, 30, 30);
        baseline[34] = 1;
        d.chunk(0x55F, baseline).chunk(0x545, with_u32(36, 32, 30)).chunk(0x550, with_u32(40, 36, 30));
        d.chunk(0x54A, ByteVec(16, 0)).chunk(0x7006, ByteVec(20, 1)).chunk(0xCA0B, with_u16(2, 0, 1));
        d.chunk(0x1A4C4, le_bytes([](ByteWriter& w) { w.u32(0x1A473).u32(1).u32(1); }));
        d.chunk(0x16344, le_bytes([](ByteWriter& w) {
            w.zeros(10).u32(0).u32(0).u32(0).u32(30);
        }));
        d.ui_colour(30, 0.5, 0.2, 0.1);
    });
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
            d.chunk(0x1A4C4, le_bytes([&](ByteWriter& w) { w.u32(code == 2 ? 0x1A47A : 0x1A477).u32(1).u32(1); }));
        });
    }
    return docs;
}

class PreferencesSchema : public ::testing::Test {
protected:
    void SetUp() override {
        if (schema().files == 0) GTEST_SKIP() << "no schema below " << QUIB_SCHEMA_DIR;
    }

    // The attribute is one of the element's; a value of an enumerated attribute is in it.
    void check_attribute(const std::string& element, const std::string& attribute,
                         const std::string& value) {
        const auto names = schema().attributes.find(element);
        ASSERT_TRUE(names != schema().attributes.end()) << "no element " << element;
        EXPECT_TRUE(names->second.contains(attribute)) << attribute << " is no attribute of " << element;
        const auto types = schema().attribute_types.find({element, attribute});
        if (types == schema().attribute_types.end()) return;
        RncSchema::Names values;
        bool enumerated = false;
        bool open = false;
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
        if (!enumerated || open) return;
        EXPECT_TRUE(values.contains(value)) << element << " " << attribute << ": \"" << value
                                            << "\" is not in its enumeration";
    }

    void check_property(const std::string& element, const std::string& name) {
        const auto names = schema().properties.find(element);
        EXPECT_TRUE(names != schema().properties.end() && names->second.contains(name))
            << name << " is no Properties child of " << element;
    }
};

TEST_F(PreferencesSchema, EveryPushedSettingAndFixedText) {
    std::set<std::string> seen;
    for (const PrefsDocument& doc : documents_with_every_code()) {
        const Preferences prefs = read_ok(doc);
        for (const PreferenceEntry& e : prefs.entries) {
            seen.insert(e.element + "/" + e.attribute);
            check_attribute(e.element, e.attribute, e.value);
        }
        for (const PreferenceColourEntry& c : prefs.colour_entries) {
            seen.insert(c.element + "/" + c.attribute);
            check_property(c.element, c.attribute);
        }
        for (const PreferencePropertyEntry& p : prefs.property_entries) {
            seen.insert(p.element + "/" + p.name);
            check_property(p.element, p.name);
            // The one record the readers build holds a rectangle's bounds, which the
            // schema names in the order top, left, bottom, right.
            if (const auto* pairs = std::get_if<PreferencePairs>(&p.value)) {
                const auto types = schema().element_types.find(p.name);
                ASSERT_TRUE(types != schema().element_types.end() &&
                            types->second.contains("UnitRectangleBoundsType_TypeDef"))
                    << p.name;
                std::vector<std::string> names;
                for (const auto& pair : *pairs) names.push_back(pair.first);
                EXPECT_EQ(names, (std::vector<std::string>{"Top", "Left", "Bottom", "Right"}));
            }
        }
    }
    // Every setting of the flat steps was reached at least once.
    EXPECT_EQ(seen.size(), 130u);
}

TEST_F(PreferencesSchema, TheWritersFixedTexts) {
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
            if (element.name != "DocumentPreference" && element.name != "ViewPreference") continue;
            for (const auto& [name, value] : element.attributes) check_attribute(element.name, name, value);
        }
    }
}

}  // namespace
}  // namespace quib
