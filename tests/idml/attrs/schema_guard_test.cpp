// The attribute tables against the IDML schema the authoring application generated: every
// name is an attribute (or a Properties child) of the element the table writes, and every
// enumeration text is a value of that attribute's enumeration where the schema has one. The
// tables are transcribed by hand, so a failure here is a slip in a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/attrs/tables.hpp"
#include "idml/attrs/text.hpp"
#include "rnc_schema.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using fixture::RncSchema;

const RncSchema& schema() {
    static const RncSchema loaded = fixture::load_rnc_schema(fixture::schema_folder());
    return loaded;
}

class AttributeTablesSchema : public ::testing::Test {
protected:
    void SetUp() override {
        QUIB_REQUIRE_SHARED_CHECK(fixture::SharedCheck::schema);
        ASSERT_NE(schema().files, 0u) << "no .rnc files below " << fixture::schema_folder();
    }

    // The name must be an attribute (or, for `property`, a Properties child) of one of the
    // elements; its enumeration texts must be values of its schema types where it has some.
    void check(const std::vector<std::string>& elements, std::string_view name, bool property,
               std::span<const std::string_view> texts) {
        RncSchema::Names types;
        bool found = false;
        for (const std::string& element : elements) {
            const auto& known = property ? schema().properties : schema().attributes;
            const auto names = known.find(element);
            if (names == known.end() || !names->second.contains(name)) continue;
            found = true;
            if (property) {
                const auto inner = schema().element_types.find(name);
                if (inner != schema().element_types.end()) types.insert(inner->second.begin(), inner->second.end());
            } else {
                const auto own = schema().attribute_types.find({element, std::string(name)});
                if (own != schema().attribute_types.end()) types.insert(own->second.begin(), own->second.end());
            }
        }
        EXPECT_TRUE(found) << name << (property ? " is no Properties child of " : " is no attribute of ")
                           << elements.front();
        if (!found || texts.empty()) return;
        RncSchema::Names values;
        bool enumerated = false;
        for (const std::string& type : types) {
            const auto e = schema().enumerations.find(type);
            if (e != schema().enumerations.end()) {
                enumerated = true;
                values.insert(e->second.begin(), e->second.end());
            }
            if (type == "xsd:boolean") {
                enumerated = true;
                values.insert({"true", "false"});
            }
        }
        // A string-typed attribute (KerningMethod, NumberingFormat) takes any text.
        if (!enumerated || types.contains("xsd:string")) return;
        for (const std::string_view text : texts) {
            EXPECT_TRUE(values.contains(text)) << name << ": \"" << text << "\" is not in its enumeration";
        }
    }

    void check_table(const std::vector<std::string>& elements, AttributeTable rows) {
        for (const AttributeDescriptor& row : rows) {
            const std::vector<std::string_view> texts = enumeration_texts(row.spec);
            for (const std::string_view name : row.all_names()) check(elements, name, row.properties, texts);
        }
    }

    void check_grouped(const std::vector<std::string>& elements, std::span<const GroupedDescriptor> rows) {
        for (const GroupedDescriptor& row : rows) {
            const std::vector<std::string_view> texts = enumeration_texts(row.spec);
            for (const std::string_view name : row.names) check(elements, name, false, texts);
        }
    }

    static std::vector<std::string_view> enumeration_texts(const ValueSpec& spec) {
        std::vector<std::string_view> texts;
        if (spec.kind == ValueKind::Enumeration) {
            for (const EnumerationEntry& e : spec.enumeration) texts.push_back(e.name);
        }
        return texts;
    }
};

const std::vector<std::string> kTextElements = {"ParagraphStyleRange", "CharacterStyleRange"};

TEST_F(AttributeTablesSchema, TextRows) {
    check_table(kTextElements, text_attribute_table());
    check_grouped(kTextElements, text_corner_rows());
    for (const PairedOriginRow& row : text_origin_rows()) {
        std::vector<std::string_view> tops;
        std::vector<std::string_view> bottoms;
        for (const OriginEntry& e : row.entries) {
            tops.push_back(e.top_name);
            bottoms.push_back(e.bottom_name);
        }
        check(kTextElements, row.top_attribute, false, tops);
        check(kTextElements, row.bottom_attribute, false, bottoms);
    }
}

TEST_F(AttributeTablesSchema, TableCellRowAndPageItemRows) {
    check_table({"Table"}, table_attribute_table());
    check_table({"Table"}, graphic_cell_inset_table());
    check_table({"Table"}, table_inset_table());
    check_grouped({"Table"}, table_border_rows());
    check_table({"TableStyle"}, region_cell_style_table());
    check_table({"Cell"}, cell_attribute_table());
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) {
        const std::vector<std::string_view> texts = enumeration_texts(row.spec);
        for (const std::string_view name : row.names) check({"Cell"}, name, false, texts);
    }
    check_table({"Rectangle"}, page_item_attribute_table());
    check_table({"PageItemDefault"}, page_item_extra_table());
    check_table({"Row"}, table_row_attribute_table());
}

// The reader itself: a known attribute, a Properties child and an enumeration.
TEST_F(AttributeTablesSchema, ReaderFindsKnownFacts) {
    EXPECT_TRUE(schema().attributes.at("ParagraphStyleRange").contains("Justification"));
    EXPECT_TRUE(schema().properties.at("ParagraphStyleRange").contains("Leading"));
    EXPECT_TRUE(schema().enumerations.at("Justification_EnumValue").contains("ToBindingSide"));
    EXPECT_FALSE(schema().attributes.at("Cell").contains("Leading"));
}

}  // namespace
}  // namespace quib
