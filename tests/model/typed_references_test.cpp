// A reference written as the text of a typed value names its Self in the
// form the Self is written: objects named with a control character, which
// an attribute value drops, or with CR LF, which it writes as character
// references, are named by typed values that read back as their Selfs.
// Each document is converted alone, and its package held to the reference
// check, which reads a typed value as the schema types it (whitespace kept,
// an instruction as the character it stands for), and to the schema.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_typed_reference_fixtures.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace typed_references_test {
namespace {

using fixture::hostile_typed_refs::TypedKind;

TEST(TypedReferences, ATypedReferenceNamesItsSelfAsTheSelfIsWritten) {
    // Each text below with "@" where the name stands as an attribute value
    // writes it, and "#" where a typed value's text does.
    struct Case {
        TypedKind kind;
        std::string part;
        std::vector<std::string> written;  // each once in the part
        std::string story_written = {};    // twice in the story, where given
    };
    const std::string styles = "Resources/Styles.xml";
    const std::vector<Case> kinds = {
        {TypedKind::paragraph_style, styles,
         {"Self=\"ParagraphStyle/@\"", "<BasedOn type=\"object\">ParagraphStyle/#</BasedOn>"}},
        {TypedKind::character_style, styles,
         {"Self=\"CharacterStyle/@\"", "<BasedOn type=\"object\">CharacterStyle/#</BasedOn>"}},
        {TypedKind::object_style, styles, {"Self=\"ObjectStyle/@\"", "<BasedOn type=\"object\">ObjectStyle/#</BasedOn>"}},
        {TypedKind::table_style, styles, {"Self=\"TableStyle/@\"", "<BasedOn type=\"object\">TableStyle/#</BasedOn>"}},
        {TypedKind::cell_style, styles, {"Self=\"CellStyle/@\"", "<BasedOn type=\"object\">CellStyle/#</BasedOn>"}},
        // Two paragraphs apply the list.
        {TypedKind::numbering_list, "designmap.xml", {"Self=\"NumberingList/@\""},
         "<AppliedNumberingList type=\"object\">NumberingList/#</AppliedNumberingList>"},
        {TypedKind::style_group, styles,
         {"Self=\"CellStyle/@%3aKid\"", "<BasedOn type=\"object\">CellStyle/#%3aKid</BasedOn>"}},
        {TypedKind::toc_entry, styles,
         {"<FormatStyle type=\"object\">ParagraphStyle/#</FormatStyle>",
          "<PageNumberStyle type=\"object\">CharacterStyle/#</PageNumberStyle>"}},
    };
    struct Name {
        std::string_view name;
        const char* label;
        std::string_view attribute;  // as an attribute value writes it
        std::string_view text;       // as a typed value's text writes it
    };
    // A carriage return is escaped in a name; a line feed is written as the
    // attribute value writes it.
    constexpr Name kNames[] = {{"E\x01m", "U+0001", "Em", "Em"}, {"Em\r\n", "CR LF", "Em%0d&#xa;", "Em%0d\n"}};
    const auto as_written = [](std::string text, const Name& name) {
        for (std::size_t at = text.find_first_of("@#"); at != std::string::npos; at = text.find_first_of("@#", at)) {
            const std::string_view by = text[at] == '@' ? name.attribute : name.text;
            text.replace(at, 1, by);
            at += by.size();
        }
        return text;
    };
    std::vector<fixture::ConvertedFixture> packages;
    packages.reserve(std::size(kNames) * kinds.size());  // the parts are read where they stand
    std::vector<fixture::PartText> parts;
    for (const Name& name : kNames) {
        for (const Case& c : kinds) {
            const std::string label = std::string(fixture::hostile_typed_refs::typed_kind_name(c.kind)) +
                                      " named with " + name.label;
            SCOPED_TRACE(label);
            auto converted =
                fixture::convert_fixture(fixture::hostile_typed_refs::named_in_typed_value(c.kind, name.name));
            ASSERT_TRUE(converted) << fixture::error_text(converted);
            const std::string& part = converted->parts.at(c.part);
            for (const std::string& text : c.written) {
                EXPECT_EQ(fixture::links::occurrences(part, as_written(text, name)), 1u) << as_written(text, name) << "\n"
                                                                                         << part;
            }
            if (!c.story_written.empty()) {
                const std::string written = as_written(c.story_written, name);
                const std::string& story = converted->parts.at("Stories/Story_u100.xml");
                EXPECT_EQ(fixture::links::occurrences(story, written), 2u) << written << "\n" << story;
            }
            for (const auto& [path, text] : converted->parts) {
                // The documents hold no character that only an instruction carries.
                EXPECT_EQ(text.find("<?ACE"), std::string::npos) << path << "\n" << text;
            }
            // Every typed reference, read with its instructions as characters
            // and its whitespace kept, names a Self of the package.
            const fixture::PackageReferences references = fixture::check_package_references(converted->package);
            EXPECT_TRUE(references.sound()) << fixture::describe(references);
            packages.push_back(std::move(*converted));
            for (const auto& [path, text] : packages.back().parts) {
                if (path.ends_with(".xml") && !path.starts_with("META-INF/")) {
                    parts.push_back({label + " " + path, path, text});
                }
            }
        }
    }
    fixture::expect_parts_valid(parts);
}

}  // namespace
}  // namespace typed_references_test
}  // namespace quib
