// A document holding what the format's elements cannot carry where the converter writes it
// converts to a package whose parts are valid against the schema: an attribute or Properties
// child the element does not allow is left out, and a required attribute the document lacks
// gets the format's own value; each with a warning, the rest of the element kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converted_fixture.hpp"
#include "hostile_schema_fixtures.hpp"
#include "package_references.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using fixture::hostile_schema::Unfit;

struct SchemaProbe {
    Unfit what;
    std::string part;
    std::vector<std::string> warnings;  // each once among the run's
    std::string kept;                   // in the part
    std::vector<std::string> absent;    // nowhere in the element
    std::vector<std::string> present;   // in the element, filled by the writer
};

const std::vector<SchemaProbe>& schema_probes() {
    static const std::vector<SchemaProbe> probes = {
        {Unfit::CharacterIndent, "Resources/Styles.xml",
         {"CharacterStyle \"CharacterStyle/Indented\" may not hold LeftIndent; left out"},
         "<CharacterStyle Self=\"CharacterStyle/Indented\" Name=\"Indented\"", {"LeftIndent"}, {}},
        {Unfit::CharacterEverything, "Resources/Styles.xml",
         {"CharacterStyle Properties may not hold BulletsCharacterStyle; left out",
          "CharacterStyle Properties may not hold NumberingCharacterStyle; left out",
          "CharacterStyle Properties may not hold BalanceRaggedLines; left out"},
         "<CharacterStyle Self=\"CharacterStyle/Everything\" Name=\"Everything\"",
         {"LeftIndent", "DropCapLines", "HyphenateCapitalizedWords", "KeepWithNext", "RuleAbove",
          "BulletsCharacterStyle", "BalanceRaggedLines"}, {}},
        {Unfit::ParagraphRuby, "Resources/Styles.xml",
         {"ParagraphStyle \"ParagraphStyle/Ruby\" may not hold RubyFlag; left out"},
         "<ParagraphStyle Self=\"ParagraphStyle/Ruby\" Name=\"Ruby\"", {"RubyFlag"}, {}},
        {Unfit::DefaultRuby, "Resources/Preferences.xml", {"TextDefault may not hold RubyFlag; left out"},
         "<TextDefault ", {"RubyFlag"}, {}},
        {Unfit::CellPriorities, "Resources/Styles.xml",
         {"CellStyle \"CellStyle/Edged\" may not hold 4 of its attributes (LeftEdgeStrokePriority, "
          "TopEdgeStrokePriority, RightEdgeStrokePriority, ...); left out"},
         "<CellStyle Self=\"CellStyle/Edged\" Name=\"Edged\"", {"EdgeStrokePriority"}, {}},
        {Unfit::ObjectGradientLengths, "Resources/Styles.xml",
         {"ObjectStyle \"ObjectStyle/Graded\" may not hold 2 of its attributes (GradientFillLength, "
          "GradientStrokeLength); left out"},
         "<ObjectStyle Self=\"ObjectStyle/Graded\" Name=\"Graded\"", {"GradientFillLength", "GradientStrokeLength"}, {}},
        {Unfit::NamelessShade, "Resources/Graphic.xml",
         {"PastedSmoothShade \"PastedSmoothShade/u525\" lacks its required Name; the format's \"$ID/\" written"},
         "<PastedSmoothShade Self=\"PastedSmoothShade/u525\" ContentsType=\"ConstantShade\"", {}, {" Name=\"$ID/\""}},
    };
    return probes;
}

// The element whose start tag begins with `start`, to its end tag; empty where there is none.
std::string_view schema_probe_element(std::string_view part, std::string_view start) {
    const std::size_t at = part.find(start);
    if (at == std::string_view::npos) return {};
    const std::string_view name = part.substr(at + 1, part.find_first_of(" />", at) - at - 1);
    const std::size_t tag_end = part.find('>', at);
    if (part[tag_end - 1] == '/') return part.substr(at, tag_end + 1 - at);
    const std::string end = "</" + std::string(name) + ">";
    return part.substr(at, part.find(end, at) + end.size() - at);
}

void expect_probe(const fixture::ConvertedFixture& converted, const SchemaProbe& probe) {
    for (const std::string& warning : probe.warnings) {
        EXPECT_EQ(std::ranges::count(converted.warnings, warning), 1)
            << warning << "\n" << ::testing::PrintToString(converted.warnings);
    }
    const std::string_view element = schema_probe_element(converted.parts.at(probe.part), probe.kept);
    ASSERT_FALSE(element.empty()) << probe.kept;
    for (const std::string& text : probe.absent) EXPECT_EQ(element.find(text), std::string::npos) << text;
    for (const std::string& text : probe.present) EXPECT_NE(element.find(text), std::string::npos) << text;
}

// Each on its own: its warnings, its element kept, and its part valid.
TEST(HostileSchema, WhatAnElementCannotCarryIsLeftOutWithAWarning) {
    for (const SchemaProbe& probe : schema_probes()) {
        SCOPED_TRACE(std::string(fixture::hostile_schema::unfit_name(probe.what)));
        auto converted = fixture::convert_fixture(fixture::hostile_schema::document_with({probe.what}));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        expect_probe(*converted, probe);
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
        fixture::expect_part_valid(probe.part, converted->parts.at(probe.part));
    }
}

// A character style holding every text attribute names the first few it cannot hold and
// counts the rest in one warning.
TEST(HostileSchema, ACharacterStyleHoldingEveryTextAttributeCountsWhatGoes) {
    auto converted = fixture::convert_fixture(fixture::hostile_schema::document_with({Unfit::CharacterEverything}));
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    const std::string prefix = "CharacterStyle \"CharacterStyle/Everything\" may not hold ";
    const auto warning = std::ranges::find_if(converted->warnings, [&](const std::string& w) {
        return w.starts_with(prefix);
    });
    ASSERT_NE(warning, converted->warnings.end()) << ::testing::PrintToString(converted->warnings);
    EXPECT_GE(std::stoul(warning->substr(prefix.size())), 100u) << *warning;
    EXPECT_TRUE(warning->ends_with(" of its attributes (Composer, DropCapCharacters, DropCapLines, ...); left out"))
        << *warning;
}

// All at once: every part of the package is valid.
TEST(HostileSchema, EveryPartOfAPackageHoldingThemAllIsValid) {
    auto converted = fixture::convert_fixture(fixture::hostile_schema::document_with(
        {Unfit::CharacterIndent, Unfit::CharacterEverything, Unfit::ParagraphRuby, Unfit::DefaultRuby,
         Unfit::CellPriorities, Unfit::ObjectGradientLengths, Unfit::NamelessShade}));
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    for (const SchemaProbe& probe : schema_probes()) {
        SCOPED_TRACE(std::string(fixture::hostile_schema::unfit_name(probe.what)));
        expect_probe(*converted, probe);
    }
    const fixture::PackageReferences references = fixture::check_package_references(converted->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
    if (!fixture::can_check(fixture::SharedCheck::schema_tool)) return;
    for (const auto& [path, text] : converted->parts) {
        if (path.ends_with(".xml") && !path.starts_with("META-INF/")) fixture::expect_part_valid(path, text);
    }
}

}  // namespace
}  // namespace quib
