// The styles that fixed texts of a package name (the defaults of text,
// footnotes, endnotes and anchored objects, and every reference to no
// style): whatever the document lacks, each reference resolves.
#include <gtest/gtest.h>

#include <regex>

#include "hostile_name_fixtures.hpp"
#include "idml/package/package.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"
#include "opened_indd.hpp"
#include "package_references.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using fixture::styles::AppliedStyles;
using namespace fixture::hostile_names;

// One conversion kept in two forms: the rendered parts as text, where the test looks up attribute
// values, and the finished package as bytes, which the reference check reads.
struct FixedStyleConversion {
    std::vector<std::string> warnings;  // the reader's, then the writer's
    PackageParts parts;
    std::vector<std::uint8_t> package;
};

// Runs one set of bytes through opening, reading and writing. A failed read or write throws, which
// gtest reports as a failure of the running test, so a returned result is complete. The document
// is rendered twice, once to parts and once through the sink, and just the second run's warnings
// are kept; taking them from both runs could list a warning twice.
FixedStyleConversion convert_fixed_style_document(const fixture::ByteVec& bytes) {
    fixture::OpenedIndd file{fixture::ByteVec(bytes)};
    Reader reader = file.reader();
    auto document = read_document(reader, file.header().version_major, file.header().version_minor);
    if (!document) throw std::runtime_error(display_error(document.error()));
    FixedStyleConversion out;
    const PackageCeiling ceiling = PackageCeiling::of_input(bytes.size());
    out.warnings = document->warnings;
    out.parts = render_package_parts(*document, "fixed.indd", ceiling).parts;
    MemorySink sink;
    auto written = write_idml_package(*document, "fixed.indd", ceiling, sink);
    if (!written) throw std::runtime_error(display_error(written.error()));
    out.warnings.insert(out.warnings.end(), written->begin(), written->end());
    out.package = sink.bytes();
    return out;
}

// The values of one attribute in a part, in order.
std::vector<std::string> attribute_values(const std::string& part, const std::string& name) {
    std::vector<std::string> values;
    // The leading space makes the whole attribute name match, so asking for Name does not pick up
    // the end of a longer name. The name goes into the expression unescaped and so must hold no
    // regex metacharacters.
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    // The iterator refers into part and to pattern, so both are named objects that outlive the
    // loop. A part without the attribute gives an empty list.
    for (auto it = std::sregex_iterator(part.begin(), part.end(), pattern); it != std::sregex_iterator();
         ++it) {
        values.push_back((*it)[1]);
    }
    return values;
}

TEST(FixedStylesTest, EveryReferenceResolvesWhateverTheDocumentLacks) {
    const std::string from_defaults = " is not in the document; written from the defaults";
    const std::string normal = "ParagraphStyle/$ID/NormalParagraphStyle";
    const std::string no_character = "CharacterStyle/$ID/[No character style]";
    // The basic paragraph style's object without its name record.
    fixture::ObjectSpec nameless{kBasicParagraphStyle, 0x205,
                                 fixture::chunk_run(ByteOrder::Little,
                                                    {{0x23F, fixture::styles::counted_attribute_chunk(
                                                                 ByteOrder::Little, {})}}),
                                 {}};
    // A UID in left_out together with an object of that UID in more swaps the usual object for
    // another, as the row with nameless does. The two style lists hold one entry for each run.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> left_out;
        std::vector<fixture::ObjectSpec> more;
        std::vector<AppliedStyles> runs;
        std::vector<std::string> warnings;
        std::vector<std::string> paragraph_styles;  // of the story, in order
        std::vector<std::string> character_styles;
    };
    const Case cases[] = {
        {"every fixed style in the document", {}, {},
         {{kBasicParagraphStyle, kBasicCharacterRoot}}, {}, {normal}, {no_character}},
        {"no NormalParagraphStyle", {kBasicParagraphStyle}, {},
         {{kBasicParagraphStyle, kBasicCharacterRoot}},
         {"paragraph style $ID/NormalParagraphStyle" + from_defaults}, {normal}, {no_character}},
        {"a NormalParagraphStyle without its name record", {kBasicParagraphStyle}, {nameless},
         {{kBasicParagraphStyle, kBasicCharacterRoot}},
         {"style 15728645 has no name record; left out",
          "paragraph style $ID/NormalParagraphStyle" + from_defaults},
         {normal}, {no_character}},
        {"no style at all",
         {kBasicParagraphRoot, kBasicParagraphStyle, kBasicCharacterRoot, kBasicObjectStyle}, {},
         {{0, 0}},
         {"character style $ID/[No character style]" + from_defaults,
          "paragraph style $ID/[No paragraph style]" + from_defaults,
          "paragraph style $ID/NormalParagraphStyle" + from_defaults,
          "object style $ID/[None]" + from_defaults},
         {normal}, {no_character}},
        {"no object style", {kBasicObjectStyle}, {}, {{kBasicParagraphStyle, 0}},
         {"object style $ID/[None]" + from_defaults}, {normal}, {no_character}},
        // An unknown UID, and a UID of the other kind, name the kind's default.
        {"unknown and other-kind UIDs", {}, {},
         {{0x999999, 0x999999}, {kBasicCharacterRoot, kBasicParagraphStyle}, {kBasicParagraphRoot, 0}},
         {},
         {normal, normal, "ParagraphStyle/$ID/[No paragraph style]"},
         {no_character, no_character, no_character}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedStyleConversion converted = convert_fixed_style_document(
            fixture::styles::document_applying_styles(c.left_out, c.more, c.runs));
        EXPECT_EQ(converted.warnings, c.warnings);
        // at throws when the story has no part, so a missing story fails the test instead of
        // comparing as an empty list.
        const std::string& story = converted.parts.at(story_part_path(0x100));
        // The lists must match in length and order. In the last row 0x999999 and
        // kBasicCharacterRoot both fall back to NormalParagraphStyle, while kBasicParagraphRoot is
        // a paragraph style of the document and keeps its own name.
        EXPECT_EQ(attribute_values(story, "AppliedParagraphStyle"), c.paragraph_styles);
        EXPECT_EQ(attribute_values(story, "AppliedCharacterStyle"), c.character_styles);
        // The defaults name each fixed style; the styles part holds it once.
        const std::vector<std::string> selves =
            attribute_values(converted.parts.at("Resources/Styles.xml"), "Self");
        for (const char* self : {"ParagraphStyle/$ID/NormalParagraphStyle",
                                 "ParagraphStyle/$ID/[No paragraph style]",
                                 "CharacterStyle/$ID/[No character style]", "ObjectStyle/$ID/[None]"}) {
            // Zero would leave the defaults' reference dangling and two would make the Self
            // ambiguous, so exactly one passes.
            EXPECT_EQ(std::count(selves.begin(), selves.end(), self), 1) << self;
        }
        // The check takes the bytes that went through the sink, not the parts rendered separately,
        // so the written package itself is what must be sound.
        const fixture::PackageReferences references =
            fixture::check_package_references(converted.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

}  // namespace
}  // namespace quib
