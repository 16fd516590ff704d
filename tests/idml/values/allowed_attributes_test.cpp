// The table of what each element may carry against the IDML schema the authoring application
// generated, read here on its own: every place the schema gives an element is a row with the
// attributes it allows and requires, and every row is such a place. Then the keys the XML
// writer looks the rows up by, and the values the table fills in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "idml/values/allowed_attributes.hpp"
#include "idml/values/number_ranges.hpp"
#include "idml/values/values.hpp"
#include "idml/values/values_documents.hpp"
#include "rnc_schema.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

const fixture::RncElements& schema_rows() {
    static const fixture::RncElements loaded = fixture::load_rnc_elements(fixture::schema_folder());
    return loaded;
}

std::span<const AllowedAttribute> attributes_of(const AllowedElement& row) {
    return allowed_attribute_rows().subspan(row.first, row.count);
}

using Place = std::pair<std::string, std::string>;  // (context, element)

std::map<Place, const AllowedElement*> table_rows() {
    std::map<Place, const AllowedElement*> rows;
    for (const AllowedElement& row : allowed_element_rows()) {
        rows.emplace(Place{std::string(row.context), std::string(row.element)}, &row);
    }
    return rows;
}

TEST(AllowedAttributeTable, HoldsEveryPlaceOfTheSchemaAndNoOther) {
    if (!fixture::can_check(fixture::SharedCheck::schema)) return;
    ASSERT_GT(schema_rows().files, 0u);
    const std::map<Place, const AllowedElement*> table = table_rows();
    EXPECT_EQ(table.size(), allowed_element_rows().size()) << "a place has two rows";
    for (const auto& [place, expected] : schema_rows().rows) {
        SCOPED_TRACE(place.first + " " + place.second);
        const auto found = table.find(place);
        ASSERT_NE(found, table.end());
        std::set<std::string> allowed;
        std::set<std::string> required;
        for (const AllowedAttribute& attribute : attributes_of(*found->second)) {
            allowed.emplace(attribute.name);
            if ((attribute.flags & kAttributeRequired) != 0) required.emplace(attribute.name);
        }
        EXPECT_EQ(allowed, expected.allowed);
        EXPECT_EQ(required, expected.required);
    }
    for (const auto& [place, row] : table) {
        EXPECT_TRUE(schema_rows().rows.contains(place)) << place.first << " " << place.second << " is no place of the schema";
    }

    // Where the reading itself would have to fail for the rest to pass unread.
    const auto allows = [&](const Place& place, std::string_view name) {
        const auto& allowed = schema_rows().rows.at(place).allowed;
        return allowed.contains(std::string(name));
    };
    EXPECT_TRUE(allows({"", "CharacterStyle"}, "PointSize"));
    EXPECT_FALSE(allows({"", "CharacterStyle"}, "LeftIndent"));
    EXPECT_TRUE(allows({"", "Cell"}, "LeftEdgeStrokePriority"));
    EXPECT_FALSE(allows({"", "CellStyle"}, "LeftEdgeStrokePriority"));
    EXPECT_FALSE(allows({"", "ObjectStyle"}, "GradientFillLength"));
    EXPECT_TRUE(schema_rows().rows.at({"", "PastedSmoothShade"}).required.contains("Name"));
    EXPECT_TRUE(schema_rows().rows.contains({"ParagraphStyle/Properties", "BulletsCharacterStyle"}));
    EXPECT_FALSE(schema_rows().rows.contains({"CharacterStyle/Properties", "BulletsCharacterStyle"}));
    // One name, two places, two rows: a part's root and its entry in designmap.xml.
    EXPECT_TRUE(allows({"/", "idPkg:Styles"}, "DOMVersion"));
    EXPECT_TRUE(allows({"Document", "idPkg:Styles"}, "src"));
}

// Each row and attribute is found by the keys the writer makes, and a name the row does not
// allow is not: every name of the schema is tried on every row.
TEST(AllowedAttributeTable, FindsEveryRowByItsKeysAndNothingElse) {
    std::set<std::string_view> names;
    for (const AllowedElement& row : allowed_element_rows()) {
        names.insert(row.element);
        for (const AllowedAttribute& attribute : attributes_of(row)) names.insert(attribute.name);
    }
    const std::span<const AllowedElement> rows = allowed_element_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AllowedElement& row = rows[i];
        SCOPED_TRACE(std::string(row.context) + " " + std::string(row.element));
        const std::uint64_t key = AllowedAttributes::row_key(row);
        const std::uint32_t found = kAllowedAttributes.find(key);
        ASSERT_NE(found, 0u);
        EXPECT_EQ(AllowedAttributes::row_index(found), i);
        EXPECT_EQ((found & AllowedAttributes::kPropertiesRow) != 0, row.element == "Properties");
        std::uint32_t required = 0;
        std::set<std::string_view> allowed;
        for (const AllowedAttribute& attribute : attributes_of(row)) {
            allowed.insert(attribute.name);
            required += (attribute.flags & kAttributeRequired) != 0;
            const std::uint32_t entry = kAllowedAttributes.find(
                AllowedAttributes::attribute_key(AllowedAttributes::attribute_base(key), name_key(attribute.name)));
            EXPECT_EQ((entry & AllowedAttributes::kRequiredAttribute) != 0, (attribute.flags & kAttributeRequired) != 0)
                << attribute.name;
            EXPECT_EQ(AllowedAttributes::range_row(entry), attribute.range) << attribute.name;
        }
        EXPECT_EQ(AllowedAttributes::required_count(found), required);
        for (const std::string_view name : names) {
            if (allowed.contains(name)) continue;
            EXPECT_EQ(kAllowedAttributes.find(AllowedAttributes::attribute_key(AllowedAttributes::attribute_base(key),
                                                                                name_key(name))),
                      0u)
                << name;
        }
        // An element keyed by its parent's row says so under its name, unless a Properties holds it.
        if (!row.context.empty() && !row.context.ends_with("/Properties")) {
            EXPECT_NE(kAllowedAttributes.find(name_key(row.element)) & AllowedAttributes::kByContext, 0u);
        }
    }
    EXPECT_EQ(kAllowedAttributes.find(name_key("NoSuchElement")), 0u);
}

// A number range on an attribute is the range row of its element and name; an attribute of
// the format's own value is required and gets the one value the embedded defaults give it.
TEST(AllowedAttributeTable, RangesAndValuesAreTheirSourcesOwn) {
    std::map<std::pair<std::string, std::string>, std::set<std::string>> defaults;
    for (const std::string_view text : {kElementValuesText, kObjectStyleValuesText, kRootStyleValuesText,
                                        kPreferenceValuesText}) {
        std::vector<const Element*> stack{};
        const Element root = parse_values_xml(text);
        stack.push_back(&root);
        while (!stack.empty()) {
            const Element* element = stack.back();
            stack.pop_back();
            for (const auto& [name, value] : element->attributes) defaults[{element->name, name}].insert(value.str());
            for (const Element& child : element->children) stack.push_back(&child);
        }
    }
    const std::span<const NumberRange> ranges = number_range_rows();
    std::size_t filled = 0;
    for (const AllowedElement& row : allowed_element_rows()) {
        for (const AllowedAttribute& attribute : attributes_of(row)) {
            SCOPED_TRACE(std::string(row.element) + " " + std::string(attribute.name));
            const NumberRange* range =
                kNumberRanges.find(row.element, name_key(row.element), NumberSite::Attribute, attribute.name,
                                   name_key(attribute.name));
            ASSERT_EQ(attribute.range != 0, range != nullptr);
            if (range) {
                EXPECT_EQ(&ranges[attribute.range - 1], range);
            }
            const auto values = defaults.find({std::string(row.element), std::string(attribute.name)});
            const bool one_value = values != defaults.end() && values->second.size() == 1;
            const bool fills = (attribute.flags & kAttributeRequired) != 0 && attribute.name != "Self" &&
                               attribute.name != "type" && one_value;
            ASSERT_EQ((attribute.flags & kAttributeFilled) != 0, fills);
            if (fills) {
                EXPECT_EQ(attribute.fill, *values->second.begin());
                ++filled;
            }
        }
    }
    EXPECT_GT(filled, 0u);
    // The nameless shade's: the axial shade's defaults give it.
    const AllowedElement& shade = *table_rows().at({"", "PastedSmoothShade"});
    bool named = false;
    for (const AllowedAttribute& attribute : attributes_of(shade)) {
        if (attribute.name != "Name") continue;
        named = true;
        EXPECT_EQ(attribute.flags, kAttributeRequired | kAttributeFilled);
        EXPECT_EQ(attribute.fill, "$ID/");
    }
    EXPECT_TRUE(named);
}

// The table tells names apart by their keys alone: names of one length, first and last eight
// bytes, alike but for their middle, must differ.
TEST(AllowedAttributeTable, NamesAlikeButForTheirMiddleHaveTheirOwnKeys) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"ParagraphBorderTopRightCornerRadius", "ParagraphShadingTopLeftCornerRadius"},
        {"HyperlinkPageDestination", "HyperlinkTextDestination"},
        {"ObjectStyleObjectEffectsCategorySettings", "ObjectStyleStrokeEffectsCategorySettings"},
    };
    for (const auto& [a, b] : pairs) EXPECT_NE(name_key(a), name_key(b)) << a;
    std::map<std::uint64_t, std::string_view> keys;
    const auto add = [&](std::string_view name) {
        const auto [it, added] = keys.emplace(name_key(name), name);
        EXPECT_TRUE(added || it->second == name) << name << " and " << it->second;
    };
    for (const AllowedElement& row : allowed_element_rows()) {
        add(row.element);
        for (const AllowedAttribute& attribute : attributes_of(row)) add(attribute.name);
    }
    EXPECT_GT(keys.size(), 2000u);
}

}  // namespace
}  // namespace quib
