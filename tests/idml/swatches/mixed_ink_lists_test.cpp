// A mixed ink's lists are typed as lists of strings, which a reader splits
// at any XML whitespace: each item of InkList, InkNameList,
// MixedInkSpotColorList and MixedInkSpotColorNameList must be one token that
// reads back to the Self or the name of what it names, and the lists must
// keep step with one another and with InkPercentages, whatever the names
// hold. The package check reads the lists the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "colour_fixtures.hpp"
#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "idml/archive/sink.hpp"
#include "idml/archive/zip.hpp"
#include "package_references.hpp"

namespace quib {
namespace mixed_ink_lists_test {
namespace {

using fixture::ByteVec;
using fixture::ObjectSpec;
using namespace fixture::colour;

// The items of a list-typed value, split as the schema splits it.
std::vector<std::string> schema_items(std::string_view value) {
    std::vector<std::string> items;
    std::string item;
    for (const char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!item.empty()) items.push_back(std::move(item));
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    if (!item.empty()) items.push_back(std::move(item));
    return items;
}

// A list item or a Self with its escapes read back: those of whitespace in
// a list, and those of "%", ":" and CARRIAGE RETURN in a Self.
std::string read_back(std::string_view text) {
    static const std::map<std::string, char, std::less<>> kEscapes = {
        {"%20", ' '}, {"%09", '\t'}, {"%0a", '\n'}, {"%0d", '\r'}, {"%25", '%'}, {"%3a", ':'}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto escape = kEscapes.find(text.substr(i, 3));
        if (escape != kEscapes.end()) {
            out.push_back(escape->second);
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

constexpr std::uint32_t kCyan = 0x20, kNamed = 0x21, kOther = 0x22;
constexpr std::uint32_t kSpot = 0x11, kBlue = 0x12;

// A group of three inks and two spot colours, one of each named by the
// case; a member of the group; and a mixed ink of its own lists.
ByteVec lists_document(const std::string& ink_name, const std::string& colour_name,
                       const std::vector<double>& member_amounts = {0.25, 0.5, 0.75}) {
    const ByteOrder o = ByteOrder::Little;
    fixture::InddSpec spec;
    spec.set_document(o, 16, 0);
    spec.objects = {
        {1, 0xE01, fixture::chunk_run(o, {}), {}},
        colour_object(o, kSpot, {.name = colour_name, .model = 1}),
        colour_object(o, kBlue, {.name = "Spot Blue", .model = 1}),
        ink_object(o, kCyan, {.name = "Process Cyan"}),
        ink_object(o, kNamed, {.name = ink_name, .builtin = false}),
        ink_object(o, kOther, {.name = "Other", .builtin = false}),
        colour_object(o, 0x30, {.name = "G", .model = std::nullopt, .kind = 0,
                                .extra = {{kModelTag, mixed_model_chunk(o, {kCyan, kNamed, kOther})},
                                          {kSpotColoursTag, fixture::counted(o, {kSpot, kBlue})}}}),
        colour_object(o, 0x31, {.name = "M", .space_code = 9, .values = member_amounts,
                                .model = std::nullopt, .extra = {{kParentTag, fixture::u32s(o, {0x30})}}}),
        colour_object(o, 0x32, {.name = "Alone", .values = {0.4, 0.6}, .model = std::nullopt,
                                .extra = {{kModelTag, mixed_model_chunk(o, {kNamed, kCyan})},
                                          {kSpotColoursTag, fixture::counted(o, {kSpot})}}}),
    };
    return fixture::build_indd(spec).bytes;
}

// Every item of a list reads back to the Self of an element of the part,
// and the name list beside it to that element's Name, item for item.
void expect_items_name_elements(const Element& mixed, std::string_view selves, std::string_view names,
                                const std::map<std::string, std::string>& name_by_self,
                                const std::vector<std::string>& expected_names) {
    SCOPED_TRACE(std::string(selves));
    const std::vector<std::string> self_items = schema_items(*mixed.attribute(selves));
    const std::vector<std::string> name_items = schema_items(*mixed.attribute(names));
    ASSERT_EQ(self_items.size(), name_items.size());
    std::vector<std::string> named;
    for (std::size_t i = 0; i < self_items.size(); ++i) {
        const auto element = name_by_self.find(read_back(self_items[i]));
        ASSERT_NE(element, name_by_self.end()) << self_items[i];
        EXPECT_EQ(read_back(name_items[i]), element->second) << name_items[i];
        named.push_back(element->second);
    }
    EXPECT_EQ(named, expected_names);
}

TEST(MixedInkListsTest, EveryItemIsOneTokenNamingWhatItLists) {
    struct Case {
        const char* label;
        std::string ink;
        std::string colour;
        // What a list cannot hold is left out, with its amount.
        bool listed = true;
    };
    const std::vector<Case> cases = {
        {"a space", "Spot 1", "Col or"},
        {"a TAB", "Spot\t1", "Col\tor"},
        {"a line feed", "Spot\n1", "Col\nor"},
        {"CR LF", "Spot\r\n1", "Col\r\nor"},
        {"only whitespace", " \t\r\n", "\n \t"},
        {"a percent sign and the look of an escape", "50%", "a%20b%09c%0d"},
        {"a colon", "a:b", "c:d e"},
        {"only characters XML drops", "\x01", "\xEF\xBF\xBE", false},
        {"an empty name", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto converted = fixture::convert_fixture(lists_document(c.ink, c.colour));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        const Element root = parse_part(converted->parts.at("Resources/Graphic.xml"));

        // Each Self as it reads back, to its element's Name.
        std::map<std::string, std::string> name_by_self;
        for (const char* tag : {"Ink", "Color"}) {
            for (const Element* element : children_named(root, tag)) {
                name_by_self[read_back(*element->attribute("Self"))] = *element->attribute("Name");
            }
        }
        const std::string ink_name = c.ink;
        const std::vector<std::string> group_inks =
            c.listed ? std::vector<std::string>{"$ID/Process Cyan", ink_name, "Other"}
                     : std::vector<std::string>{"$ID/Process Cyan", "Other"};
        const std::vector<std::string> group_colours =
            c.listed ? std::vector<std::string>{c.colour, "Spot Blue"} : std::vector<std::string>{"Spot Blue"};
        const std::vector<std::string> alone_inks =
            c.listed ? std::vector<std::string>{ink_name, "$ID/Process Cyan"}
                     : std::vector<std::string>{"$ID/Process Cyan"};
        const std::vector<std::string> alone_colours =
            c.listed ? std::vector<std::string>{c.colour} : std::vector<std::string>{};
        struct Mixed {
            const char* tag;
            const char* self;
            std::vector<std::string> inks;
            std::vector<std::string> colours;
            const char* percentages;  // none for a group
        };
        const Mixed written[] = {
            {"MixedInkGroup", "MixedInkGroup/G", group_inks, group_colours, nullptr},
            {"MixedInk", "MixedInk/M", group_inks, group_colours, c.listed ? "25 50 75" : "25 75"},
            {"MixedInk", "MixedInk/Alone", alone_inks, alone_colours, c.listed ? "40 60" : "60"},
        };
        for (const Mixed& mixed : written) {
            SCOPED_TRACE(mixed.self);
            const Element* element = find_by_self(root, mixed.tag, mixed.self);
            ASSERT_NE(element, nullptr);
            expect_items_name_elements(*element, "InkList", "InkNameList", name_by_self, mixed.inks);
            expect_items_name_elements(*element, "MixedInkSpotColorList", "MixedInkSpotColorNameList",
                                       name_by_self, mixed.colours);
            if (mixed.percentages) {
                EXPECT_EQ(*element->attribute("InkPercentages"), mixed.percentages);
                EXPECT_EQ(schema_items(*element->attribute("InkPercentages")).size(), mixed.inks.size());
            }
        }
        const std::vector<std::string> warnings =
            c.listed ? std::vector<std::string>{}
                     : std::vector<std::string>{
                           "ink 33 has no name a list can hold; left out of the mixed inks' lists with its amounts",
                           "spot colour 17 has no name a list can hold; left out of the mixed inks' lists"};
        std::vector<std::string> of_lists;
        for (const std::string& warning : converted->warnings) {
            if (warning.find("list") != std::string::npos) of_lists.push_back(warning);
        }
        EXPECT_EQ(of_lists, warnings);
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

// A member's amounts are one per ink its group lists, whatever it stores:
// one past the inks names none, and an ink without one is written at 0.
TEST(MixedInkListsTest, AMembersAmountsKeepStepWithItsInks) {
    struct Case {
        const char* label;
        std::string ink;
        std::vector<double> amounts;
        const char* percentages;
        std::vector<std::string> warnings;
    };
    constexpr const char* kLeftOut =
        "ink 33 has no name a list can hold; left out of the mixed inks' lists with its amounts";
    const std::vector<Case> cases = {
        {"one per ink", "Spot", {0.25, 0.5, 0.75}, "25 50 75", {}},
        {"one more than the inks", "Spot", {0.25, 0.5, 0.75, 0.9}, "25 50 75",
         {"mixed ink 49 has 4 amounts for its 3 inks; those past its inks are left out"}},
        {"fewer than the inks", "Spot", {0.25}, "25 0 0",
         {"mixed ink 49 has amounts for 1 of its 3 inks; those without one are written at 0"}},
        {"one per ink but for an ink left out", "\x01", {0.25, 0.5, 0.75}, "25 75", {kLeftOut}},
        {"fewer, and an ink left out", "\x01", {0.25}, "25 0",
         {kLeftOut, "mixed ink 49 has amounts for 1 of its 2 inks; those without one are written at 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto converted = fixture::convert_fixture(lists_document(c.ink, "Spot Red", c.amounts));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        const Element root = parse_part(converted->parts.at("Resources/Graphic.xml"));
        const Element* member = find_by_self(root, "MixedInk", "MixedInk/M");
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(*member->attribute("InkPercentages"), c.percentages);
        EXPECT_EQ(schema_items(*member->attribute("InkList")).size(),
                  schema_items(*member->attribute("InkPercentages")).size());
        std::vector<std::string> of_mixed_inks;
        for (const std::string& warning : converted->warnings) {
            if (warning.find("mixed ink") != std::string::npos) of_mixed_inks.push_back(warning);
        }
        EXPECT_EQ(of_mixed_inks, c.warnings);
    }
}

// The package check splits the lists as the schema does and reads their
// escapes back: a list whose items name Selfs passes, one whose whitespace
// stands unescaped in an item names what is not there.
TEST(MixedInkListsTest, ThePackageCheckSplitsAtAnyWhitespace) {
    struct Case {
        const char* label;
        std::string ink_list;
        std::string colour_list;
        std::vector<std::string> dangling;
    };
    constexpr std::string_view kAt = "Resources/Graphic.xml MixedInk@";
    const auto on = [&](std::string_view attribute, std::string_view value) {
        return std::string(kAt) + std::string(attribute) + " " + std::string(value);
    };
    const std::vector<Case> cases = {
        {"escaped", "Ink/Spot%091 Ink/Em%0d%0a Ink/50%25", "Color/Col%09or", {}},
        {"items apart at a TAB and a line feed", "Ink/Spot%091&#x9;Ink/Em%0d%0a&#xa;Ink/50%25",
         "&#xd;Color/Col%09or&#x9;", {}},
        {"a TAB standing in an item", "Ink/Spot&#x9;1", "Color/Col&#x9;or",
         {on("InkList", "Ink/Spot"), on("InkList", "1"), on("MixedInkSpotColorList", "Color/Col"),
          on("MixedInkSpotColorList", "or")}},
        {"CR LF standing in an item", "Ink/Em%0d&#xa;", "", {on("InkList", "Ink/Em%0d")}},
        {"a percent sign that begins no escape", "Ink/Spot%091 Ink/50%", "", {on("InkList", "Ink/50%")}},
        {"an item that names nothing", "Ink/Spot%091 Ink/Spot", "", {on("InkList", "Ink/Spot")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string graphic =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<idPkg:Graphic xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\">"
            "<Ink Self=\"Ink/Spot&#x9;1\" Name=\"Spot&#x9;1\"/>"
            "<Ink Self=\"Ink/Em%0d&#xa;\" Name=\"Em&#xd;&#xa;\"/>"
            "<Ink Self=\"Ink/50%25\" Name=\"50%\"/>"
            "<Color Self=\"Color/Col&#x9;or\" Name=\"Col&#x9;or\"/>"
            "<MixedInk Self=\"MixedInk/M\" InkList=\"" + c.ink_list + "\" MixedInkSpotColorList=\"" +
            c.colour_list + "\"/></idPkg:Graphic>";
        MemorySink sink;
        const ArchiveEntry entries[] = {
            {"Resources/Graphic.xml",
             {reinterpret_cast<const std::uint8_t*>(graphic.data()), graphic.size()}}};
        ASSERT_TRUE(write_stored_zip(sink, entries));
        const fixture::PackageReferences references = fixture::check_package_references(sink.bytes());
        EXPECT_EQ(references.trouble, "");
        EXPECT_EQ(references.dangling, c.dangling);
        EXPECT_EQ(references.repeated, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace mixed_ink_lists_test
}  // namespace quib
