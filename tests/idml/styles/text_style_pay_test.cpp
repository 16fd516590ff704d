// A style pays for the names it repeats only once it is known to be
// written: a style whose Self another holds, nested styles a root style
// never writes, records the writer would refuse and the keys that tell
// grouped styles apart pay nothing. Each shape below once paid past the
// budget of repeated names, and so left out a resource or a style that the
// package writes once, or not at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "attr_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/package/package.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib::text_style_pay_tests {
namespace {

using fixture::attrs::ref_value;
using fixture::hostile_names::letters;
using fixture::hostile_names::short_name;

constexpr std::uint32_t kAppliedFont = 0x1B2B;
constexpr std::uint32_t kAppliedLanguage = 0x1B1D;
constexpr std::uint32_t kAllNestedStyles = 0x1B75;
constexpr std::uint32_t kAllLineStyles = 0x1BBB;
constexpr std::uint32_t kResource = 0x70;
// A character style of 4,000 letters: a reference to it pays 3,744 bytes,
// so 1,200 pass the budget of 4 MiB.
constexpr std::uint32_t kCostlyStyle = 0x60;
constexpr std::size_t kCostlyUses = 1200;
constexpr std::uint32_t kFirstStyle = 0x1000;

const std::string& costly_style_name() {
    static const std::string name = letters(4000, 2);
    return name;
}

struct Rendered {
    std::string styles;  // Resources/Styles.xml
    WarningList warnings;
};

Rendered render(const Document& document) {
    RenderedPackage package = render_package_parts(document, "pay.indd", PackageCeiling::unbounded());
    return {package.parts.at("Resources/Styles.xml"), std::move(package.warnings)};
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The warnings whose text holds `what`, those only counted after the last
// one kept included.
std::size_t warnings_with(const WarningList& warnings, std::string_view what) {
    constexpr std::string_view kMore = " more like the last left out";
    std::size_t n = 0;
    bool last = false;
    for (const std::string& line : warnings) {
        if (line.ends_with(kMore)) {
            if (last) n += std::stoull(line);
            continue;
        }
        last = line.find(what) != std::string::npos;
        if (last) ++n;
    }
    return n;
}

// A style's uses left out by the budget, or a resource's.
std::size_t budget_warnings(const WarningList& warnings) {
    return warnings_with(warnings, " more than 4194304 bytes");
}

std::size_t taken_warnings(const WarningList& warnings) { return warnings_with(warnings, " has the same name as "); }

TextStyle& add_text_style(Document& document, std::uint32_t uid, std::string name, bool paragraph,
                          std::vector<AttributeEntry> attributes = {}) {
    TextStyle& style = document.text_styles[uid];
    style.uid = uid;
    style.name = std::move(name);
    style.is_paragraph = paragraph;
    style.attributes = AttributeList(std::move(attributes), AttributeListKind::Text);
    return style;
}

// The resources that styles name in their attributes.
enum class Named { font_family, language };

// 80 styles whose names differ only in controls that a Self does not
// carry, each naming a resource of 60,000 letters: 80 uses would pass the
// budget, and one style is written.
Document styles_named_alike(bool paragraph, Named named) {
    Document document = fixture::document_of_version(16);
    const std::string name = letters(60000, 0);
    std::uint32_t attribute = kAppliedFont;
    if (named == Named::font_family) {
        FontFamily family;
        family.uid = kResource;
        family.name = name;
        document.font_families.emplace(kResource, std::move(family));
    } else {
        attribute = kAppliedLanguage;
        document.language_names[kResource] = name;
    }
    for (std::uint32_t k = 0; k < 80; ++k) {
        std::string alike = "Body";
        alike.append(k + 1, '\x01');
        add_text_style(document, kFirstStyle + k, std::move(alike), paragraph, {{attribute, ref_value(kResource)}});
    }
    return document;
}

TEST(TextStylePayTest, AStyleWhoseSelfIsTakenPaysNothing) {
    struct Case {
        const char* label;
        bool paragraph;
        Named named;
    };
    const Case cases[] = {
        {"paragraph styles naming a font family", true, Named::font_family},
        {"character styles naming a font family", false, Named::font_family},
        {"paragraph styles naming a language", true, Named::language},
    };
    const std::string name = letters(60000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Rendered rendered = render(styles_named_alike(c.paragraph, c.named));
        // The one style written names the resource; the others are left
        // out, each with its warning.
        EXPECT_EQ(occurrences(rendered.styles, name), 1u);
        EXPECT_EQ(budget_warnings(rendered.warnings), 0u);
        EXPECT_EQ(taken_warnings(rendered.warnings), 79u);
    }
}

// How the references to the costly character style are made.
enum class Lists {
    root_nested,          // the root paragraph style's nested styles, 1,200 records
    paragraphs_nested,    // 1,200 paragraphs' nested styles, one record each
    paragraphs_line,      // 1,200 paragraphs' line styles, one record each
};

// The costly character style, named `kCostlyUses` times as `lists` says;
// the paragraphs' records repeat or count `count` times.
Document costly_style_in_lists(Lists lists, std::uint32_t count) {
    Document document = fixture::document_of_version(16);
    add_text_style(document, kCostlyStyle, costly_style_name(), false);
    if (lists == Lists::root_nested) {
        const std::vector<NestedStyle> records(kCostlyUses, NestedStyle{NestedStyleCode::AnyWord, kCostlyStyle, 1, false});
        TextStyle& root = add_text_style(
            document, kFirstStyle, "[No paragraph style]", true,
            {{kAllNestedStyles, {AttributeValue::StyleList{static_cast<std::uint32_t>(kCostlyUses), records}}}});
        root.builtin = true;
        return document;
    }
    AttributeValue::StyleList list{1, std::vector<NestedStyle>{{NestedStyleCode::AnyWord, kCostlyStyle, count, false}}};
    std::uint32_t id = kAllNestedStyles;
    if (lists == Lists::paragraphs_line) {
        list.items = std::vector<LineStyle>{{kCostlyStyle, count}};
        id = kAllLineStyles;
    }
    // One list that every paragraph shares.
    const SharedAttributeList shared(AttributeList({{id, {std::move(list)}}}, AttributeListKind::Text));
    Story& story = document.stories.emplace_back();
    story.uid = 0x200;
    for (std::size_t i = 0; i < kCostlyUses; ++i) {
        TextRange& range = story.text_ranges.emplace_back();
        range.text = "a\r";
        range.start = 2 * i;
        range.paragraph_index = i;
        range.paragraph_attributes = shared;
    }
    return document;
}

// References the package never writes pay nothing: the costly style is
// written, and not left out for them. A record the format holds is written
// and paid: past the budget, the style's uses are left out.
TEST(TextStylePayTest, ReferencesNeverWrittenPayNothing) {
    constexpr std::uint32_t kLongest = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint32_t kPast = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        const char* label;
        Lists lists;
        std::uint32_t count;
        bool written;              // the costly style, with no warning of the budget's
        std::size_t out_of_range;  // records of no form, each warned
        std::string_view warning;  // the first of them
    };
    const Case cases[] = {
        {"a root style's nested styles", Lists::root_nested, 1, true, 0, ""},
        {"nested styles repeating past a long", Lists::paragraphs_nested, kPast, true, kCostlyUses,
         "Repetition \"4294967295\" is outside -2147483648 to 2147483647; AllNestedStyles left out"},
        {"line styles counting past a long", Lists::paragraphs_line, kPast, true, kCostlyUses,
         "LineCount \"4294967295\" is outside -2147483648 to 2147483647; AllLineStyles left out"},
        {"nested styles repeating the longest long", Lists::paragraphs_nested, kLongest, false, 0, ""},
        {"line styles counting the longest long", Lists::paragraphs_line, kLongest, false, 0, ""},
    };
    const std::string self = "Self=\"CharacterStyle/" + costly_style_name() + "\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Rendered rendered = render(costly_style_in_lists(c.lists, c.count));
        EXPECT_EQ(occurrences(rendered.styles, self), c.written ? 1u : 0u);
        // A root style writes no nested styles; no other style here has any.
        EXPECT_EQ(occurrences(rendered.styles, "<AllNestedStyles"), 0u);
        EXPECT_EQ(budget_warnings(rendered.warnings), c.written ? 0u : 1u);
        EXPECT_EQ(warnings_with(rendered.warnings, " is outside "), c.out_of_range);
        if (!c.warning.empty()) {
            EXPECT_EQ(warnings_with(rendered.warnings, c.warning), c.out_of_range);
        }
    }
}

// The families whose styles groups hold.
enum class Family { paragraph, cell, table };

// 800 styles in a group named by 3,000 letters, which nothing applies.
Document grouped_styles(Family family) {
    constexpr std::uint32_t kRootGroup = 0x20;
    constexpr std::uint32_t kGroup = 0x21;
    Document document = fixture::document_of_version(16);
    StyleGroup& group = document.style_groups[kGroup];
    group.uid = kGroup;
    group.name = letters(3000, 1);
    for (std::uint32_t k = 0; k < 800; ++k) {
        const std::uint32_t uid = kFirstStyle + k;
        const std::string name = short_name(k);
        switch (family) {
            case Family::paragraph: add_text_style(document, uid, name, true); break;
            case Family::cell: document.cell_styles[uid] = {.uid = uid, .name = name}; break;
            case Family::table: document.table_styles[uid] = {.uid = uid, .name = name}; break;
        }
        group.members.push_back(uid);
    }
    const std::uint32_t roots[] = {kParagraphStyleRoot, kCellStyleRoot, kTableStyleRoot};
    StyleGroup& root = document.style_groups[kRootGroup];
    root.uid = kRootGroup;
    root.kind = 1;
    root.root_family = roots[static_cast<int>(family)];
    root.members = {kGroup};
    return document;
}

// Grouped styles are told apart by their own Selfs, which pay nothing:
// every one is written.
TEST(TextStylePayTest, GroupedStylesAreKeyedByTheirOwnSelfs) {
    struct Case {
        const char* label;
        Family family;
        std::string_view element;
    };
    const Case cases[] = {
        {"paragraph styles", Family::paragraph, "ParagraphStyle"},
        {"cell styles", Family::cell, "CellStyle"},
        {"table styles", Family::table, "TableStyle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Rendered rendered = render(grouped_styles(c.family));
        const std::string grouped = "<" + std::string(c.element) + " Self=\"" + std::string(c.element) + "/" +
                                    letters(3000, 1) + "%3a";
        EXPECT_EQ(occurrences(rendered.styles, grouped), 800u);
        EXPECT_EQ(budget_warnings(rendered.warnings), 0u);
        EXPECT_EQ(taken_warnings(rendered.warnings), 0u);
    }
}

}  // namespace
}  // namespace quib::text_style_pay_tests
