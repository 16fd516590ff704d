// Two styles of one kind whose names give one Self, outside any group: the
// package holds the Self once and every reference resolves. Object and TOC
// styles would be written twice: the second is left out with a warning and
// is named as a style not written. Table, cell and text styles keep the
// first as they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "package_references.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using fixture::styles::StyleObjects;

std::size_t count_selves(const std::string& part, const std::string& self) {
    const std::regex pattern(" Self=\"([^\"]*)\"");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), pattern); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1] == self) ++count;
    }
    return count;
}

std::string left_out(std::uint32_t uid, std::uint32_t owner) {
    return "style " + std::to_string(uid) + " has the same name as style " + std::to_string(owner) +
           "; left out";
}

TEST(StylesNamedAlikeTest, TheFirstKeepsTheSelfAndReferencesResolve) {
    constexpr ByteOrder o = ByteOrder::Little;
    struct Case {
        const char* name;
        std::vector<fixture::ObjectSpec> (*objects)();
        std::vector<fixture::styles::AppliedStyles> runs;
        std::string self;  // held once by the styles part
        std::vector<std::string> warnings;
        std::string absent;  // a text the styles part must not hold
        std::vector<std::string> paragraph_styles;  // of the story, in order
    };
    const Case cases[] = {
        {"object styles",
         [] {
             const auto named = [](std::uint32_t based_on, std::string_view name) {
                 return std::vector<fixture::Chunk>{
                     {0x1B907, fixture::styles::object_style_name_record(o, based_on, name)}};
             };
             return StyleObjects(o)
                 .object(0x500, 0x1B901, named(0, "Frame"))
                 .object(0x501, 0x1B901, named(0, "Frame"))
                 .object(0x502, 0x1B901, named(0x501, "Child"))
                 .take();
         },
         // The style based on the one left out is based on no style.
         {}, "ObjectStyle/Frame", {left_out(0x501, 0x500)},
         "<BasedOn type=\"object\">ObjectStyle/Frame</BasedOn>", {}},
        {"table styles",
         [] {
             return StyleObjects(o)
                 .table_style(0x510, 0, "Grid")
                 .table_style(0x511, 0, "Grid")
                 .table_style(0x512, 0x511, "Sub")
                 .take();
         },
         {}, "TableStyle/Grid", {}, "", {}},
        {"cell styles",
         [] {
             return StyleObjects(o)
                 .cell_style(0x520, 0, "Box")
                 .cell_style(0x521, 0, "Box")
                 .cell_style(0x522, 0x521, "Sub")
                 .take();
         },
         {}, "CellStyle/Box", {}, "", {}},
        {"TOC styles",
         [] { return StyleObjects(o).toc_style(0x530, {}).toc_style(0x531, {}).take(); },
         {}, "TOCStyle/TOC", {left_out(0x531, 0x530)}, "", {}},
        // References to the second name the first's Self, which is their own.
        {"paragraph styles in no group",
         [] {
             return StyleObjects(o)
                 .text_style(0x540, {.name = "Body"})
                 .text_style(0x541, {.name = "Body"})
                 .take();
         },
         {{0x540, 0}, {0x541, 0}}, "ParagraphStyle/Body", {}, "",
         {"ParagraphStyle/Body", "ParagraphStyle/Body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fixture::styles::AppliedStyles> runs = c.runs;
        if (runs.empty()) runs = {{fixture::hostile_names::kBasicParagraphStyle, 0}};
        auto converted =
            fixture::convert_fixture(fixture::styles::document_applying_styles({}, c.objects(), runs));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        EXPECT_EQ(converted->warnings, c.warnings);
        const std::string& styles = converted->parts.at("Resources/Styles.xml");
        EXPECT_EQ(count_selves(styles, c.self), 1u);
        if (!c.absent.empty()) {
            EXPECT_EQ(styles.find(c.absent), std::string::npos);
        }
        if (!c.paragraph_styles.empty()) {
            const std::string& story = converted->parts.at("Stories/Story_u100.xml");
            std::vector<std::string> applied;
            const std::regex pattern(" AppliedParagraphStyle=\"([^\"]*)\"");
            for (auto it = std::sregex_iterator(story.begin(), story.end(), pattern);
                 it != std::sregex_iterator(); ++it) {
                applied.push_back((*it)[1]);
            }
            EXPECT_EQ(applied, c.paragraph_styles);
        }
        const fixture::PackageReferences references =
            fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

// Items of an object style left out for its name name the Self it shares
// with the style kept, as text styles that clash do.
TEST(StylesNamedAlikeTest, ItemsOfAnObjectStyleLeftOutNameTheSelfKept) {
    constexpr ByteOrder o = ByteOrder::Little;
    constexpr std::uint32_t kSpread = 0x600, kLayerObject = 0x601, kRectangleClass = 0x6201;
    const auto named = [](std::uint32_t based_on, std::string_view name) {
        return std::vector<fixture::Chunk>{{0x1B907, fixture::styles::object_style_name_record(o, based_on, name)}};
    };
    const auto rectangle = [](std::uint32_t style) {
        return std::vector<fixture::Chunk>{{0x15B, fixture::counted(o, {}, true)},
                                           {0x1B916, fixture::u32s(o, {style})}};
    };
    // Items 0x610 to 0x612 apply the kept style, the one left out and the one
    // based on it.
    std::vector<fixture::ObjectSpec> objects =
        StyleObjects(o)
            .object(0x500, 0x1B901, named(0, "Frame"))
            .object(0x501, 0x1B901, named(0, "Frame"))
            .object(0x502, 0x1B901, named(0x501, "Child"))
            .object(kSpread, 0x501, {{0x503, fixture::counted(o, {kLayerObject}, true)}})
            .object(kLayerObject, 0x301,
                    {{0x302, fixture::u32s(o, {fixture::hostile_names::kBasicLayer})},
                     {0x303, fixture::counted(o, {0x610, 0x611, 0x612}, true)}})
            .object(0x610, kRectangleClass, rectangle(0x500))
            .object(0x611, kRectangleClass, rectangle(0x501))
            .object(0x612, kRectangleClass, rectangle(0x502))
            .take();
    auto converted = fixture::convert_fixture(fixture::styles::document_applying_styles(
        {}, std::move(objects), {{fixture::hostile_names::kBasicParagraphStyle, 0}}, {kSpread}));
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    EXPECT_EQ(converted->warnings, std::vector<std::string>{left_out(0x501, 0x500)});
    const std::string& spread = converted->parts.at("Spreads/Spread_u600.xml");
    std::vector<std::pair<std::string, std::string>> applied;
    const std::regex pattern("<Polygon Self=\"([^\"]*)\"[^>]* AppliedObjectStyle=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(spread.begin(), spread.end(), pattern); it != std::sregex_iterator();
         ++it) {
        applied.emplace_back((*it)[1], (*it)[2]);
    }
    EXPECT_EQ(applied, (std::vector<std::pair<std::string, std::string>>{
                           {"u610", "ObjectStyle/Frame"}, {"u611", "ObjectStyle/Frame"},
                           {"u612", "ObjectStyle/Child"}}))
        << spread;
    const fixture::PackageReferences references = fixture::check_package_references(converted->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

}  // namespace
}  // namespace quib
