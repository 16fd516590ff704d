// Hostile documents whose stored names the package once repeated on every
// use with nothing counted: a resource named by thousands of letters, or by
// quotation marks that grow sixfold once escaped, named again by every text
// range, paragraph, story or text variable instance. Past the free length
// each use is paid from a budget; a resource the budget cannot pay has all
// its uses left out, with one warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "convert.hpp"
#include "converted_fixture.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "model/document.hpp"
#include "package_references.hpp"

namespace quib::hostile_output_tests {
namespace {

using fixture::hostile_output::NamedKind;

struct Converted {
    std::size_t input_bytes = 0;
    fixture::ConvertedFixture fixture;
};

Converted convert_bytes(const fixture::ByteVec& bytes) {
    auto converted = fixture::convert_fixture(bytes);
    if (!converted) throw std::runtime_error(display_error(converted.error()));
    return {bytes.size(), std::move(*converted)};
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// In the parts whose paths start with `prefix`.
std::size_t occurrences_in(const PackageParts& parts, std::string_view prefix, std::string_view what) {
    std::size_t n = 0;
    for (const auto& [path, part] : parts) {
        if (path.starts_with(prefix)) n += occurrences(part, what);
    }
    return n;
}

std::size_t occurrences_in_stories(const PackageParts& parts, std::string_view what) {
    return occurrences_in(parts, "Stories/", what);
}

// The text as an attribute value holds it.
std::string in_attribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// What a story part writes for one use of the resource named `name`.
std::string written_use(NamedKind kind, const std::string& name) {
    // The names of these tests hold no "%", ":" or carriage return, which
    // Self ids escape.
    switch (kind) {
        case NamedKind::character_style:
            return "AppliedCharacterStyle=\"CharacterStyle/" + in_attribute(name) + "\"";
        case NamedKind::colour: return "FillColor=\"Color/" + in_attribute(name) + "\"";
        case NamedKind::font_family: return "<AppliedFont type=\"string\">" + name + "</AppliedFont>";
        case NamedKind::language: return "AppliedLanguage=\"$ID/" + in_attribute(name) + "\"";
        case NamedKind::numbering_list:
            return "<AppliedNumberingList type=\"object\">NumberingList/" + name + "</AppliedNumberingList>";
        case NamedKind::toc_style: return "AppliedTOCStyle=\"TOCStyle/" + in_attribute(name) + "\"";
        case NamedKind::text_variable:
            // A chapter-number variable: its text, then the chapter number.
            return "ResultText=\"" + in_attribute(name) + "1\"";
    }
    return "";
}

// The warning of a resource left out for its uses.
std::string left_out_warning(NamedKind kind, std::uint32_t uid) {
    const std::string id = std::to_string(uid);
    switch (kind) {
        case NamedKind::character_style:
            return "style " + id + ": names built from paths repeat more than 4194304 bytes; left out";
        case NamedKind::text_variable:
            return "text variable " + id + ": its name and text repeat more than 4194304 bytes; its "
                   "instances are left out";
        default:
            return std::string(fixture::hostile_output::kind_name(kind)) + " " + id +
                   ": its name repeats more than 4194304 bytes; its uses are left out";
    }
}

struct NamedUsesCase {
    const char* label;
    NamedKind kind;
    std::size_t uses;
    std::size_t resources;
    std::string name;
    std::size_t left_out;  // resources whose uses are left out
};

// Each kind of name, used more often than the budget of repeated names
// pays, and at the free length, where every use is written. A resource has
// every use written, or none and one warning; references resolve; warnings
// stay few and the package small.
TEST(HostileOutputTest, OversizedNamesLeaveTheirUsesOutAndFreeOnesAreWritten) {
    const std::string quotes(250, '"');
    const std::string letters_256(256, 'x');
    const std::vector<NamedUsesCase> cases = {
        // 1,495 bytes a reference as written, 1,239 past the free length:
        // 400 uses each, eight styles fit.
        {"character styles named by quotation marks", NamedKind::character_style, 6400, 16, quotes, 8},
        // 5,994 bytes a use; 125 uses each: five colours fit.
        {"colours named by 999 quotation marks", NamedKind::colour, 2000, 16, std::string(999, '"'), 11},
        {"a colour named by 60,000 quotation marks", NamedKind::colour, 20, 1, std::string(60000, '"'), 1},
        {"a font family of 60,000 letters", NamedKind::font_family, 100, 1, std::string(60000, 'f'), 1},
        // "$ID/" and 4,000 letters; 250 uses each: four languages fit.
        {"languages of 4,000 letters", NamedKind::language, 4000, 16, std::string(4000, 'l'), 12},
        // 62 or 63 uses each: eight lists fit.
        {"numbering lists of 8,000 letters", NamedKind::numbering_list, 1000, 16, std::string(8000, 'n'), 8},
        {"a TOC style of 20,000 letters", NamedKind::toc_style, 300, 1, std::string(20000, 't'), 1},
        {"a text variable's text of 4,000 letters", NamedKind::text_variable, 1500, 1, std::string(4000, 'v'), 1},
        // At the free length as written nothing is paid: every use is written.
        {"character styles at the free length", NamedKind::character_style, 1600, 16, letters_256, 0},
        {"quotation marks at the free length", NamedKind::character_style, 1600, 16, std::string(42, '"'), 0},
        {"colours at the free length", NamedKind::colour, 500, 16, letters_256, 0},
        {"font families at the free length", NamedKind::font_family, 500, 16, letters_256, 0},
        // "$ID/" and 252 letters.
        {"languages at the free length", NamedKind::language, 1000, 16, std::string(252, 'l'), 0},
        {"numbering lists at the free length", NamedKind::numbering_list, 250, 16, letters_256, 0},
        {"a TOC style at the free length", NamedKind::toc_style, 100, 1, letters_256, 0},
        // 255 letters and the chapter number.
        {"a text variable at the free length", NamedKind::text_variable, 400, 1, std::string(255, 'v'), 0},
    };
    for (const NamedUsesCase& c : cases) {
        SCOPED_TRACE(c.label);
        const fixture::ByteVec bytes = fixture::hostile_output::named_uses(c.kind, c.uses, c.resources, c.name);
        const Converted converted = convert_bytes(bytes);
        // The estimate made before anything is written already leaves out
        // what the package leaves out: it is written once.
        Expected<Document> document = read_input_document(Bytes(bytes));
        ASSERT_TRUE(document.has_value());
        const WriterContext context(*document, "hostile.indd");
        std::size_t left_out = 0;
        for (std::size_t i = 0; i < c.resources; ++i) {
            const std::uint32_t uid = fixture::hostile_output::resource_uid(i);
            const std::string name = fixture::hostile_output::resource_name(c.name, i, c.resources);
            const std::size_t written = occurrences_in_stories(converted.fixture.parts, written_use(c.kind, name));
            const std::size_t uses = c.uses / c.resources + (i < c.uses % c.resources ? 1 : 0);
            const std::size_t warned =
                std::count(converted.fixture.warnings.begin(), converted.fixture.warnings.end(), left_out_warning(c.kind, uid));
            const bool chosen = c.kind == NamedKind::character_style ? context.long_named_styles.contains(uid)
                                                                     : context.name_uses.refuses(uid);
            EXPECT_EQ(chosen, written == 0) << uid;
            if (written == 0) {
                ++left_out;
                EXPECT_EQ(warned, 1u) << uid;
            } else {
                EXPECT_EQ(written, uses) << uid;
                EXPECT_EQ(warned, 0u) << uid;
            }
        }
        EXPECT_EQ(left_out, c.left_out);
        // The warnings of the left-out resources and nothing else.
        EXPECT_EQ(converted.fixture.warnings.size(), c.left_out);
        EXPECT_LE(converted.fixture.package.size(), 20 * converted.input_bytes + 16 * 1024 * 1024);
        const fixture::PackageReferences references = fixture::check_package_references(converted.fixture.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

struct ItemUsesCase {
    const char* label;
    fixture::hostile_output::ItemUse use;
    std::size_t items;
    std::string name;
    bool left_out;           // every use of the colour, with one warning
    std::size_t in_spreads;  // the uses the spreads write
    std::size_t in_styles;   // and the styles part
};

// Page items that write a long colour's name from the page-item defaults or
// from their members' style pay for each writing: past the budget the
// colour's uses are left out with one warning, and the package is written.
// Items that compare their value with their style's, or do not write it,
// pay nothing: the style and the one frame without a style keep the colour.
TEST(HostileOutputTest, PageItemsPayWhereTheyWriteAName) {
    using fixture::hostile_output::ItemUse;
    const std::string long_name = fixture::hostile_names::letters(65000, 0);
    const std::vector<ItemUsesCase> cases = {
        // Unpaid, 600 uses passed the ceiling.
        {"600 frames taking a 65,000-letter colour from the defaults", ItemUse::defaults, 600, long_name,
         true, 0, 0},
        // 40 uses of 64,744 bytes fit.
        {"40 frames taking it from the defaults", ItemUse::defaults, 40, long_name, false, 40, 0},
        {"600 groups writing it from their members' style", ItemUse::group_member, 600, long_name, true, 0,
         0},
        {"40 groups writing it from their members' style", ItemUse::group_member, 40, long_name, false, 40, 1},
        {"2,000 frames whose fill equals their style's", ItemUse::equal_fill, 2000, long_name, false, 1, 1},
        {"8,000 frames whose fill of 600 letters equals their style's", ItemUse::equal_fill, 8000,
         std::string(600, 'x'), false, 1, 1},
        // A style writes only the transparency settings that the root style holds.
        {"2,000 frames whose drop shadow equals their style's", ItemUse::equal_shadow, 2000, long_name,
         false, 1, 0},
        {"2,000 images whose stroke, never written, is the colour", ItemUse::image_stroke, 2000, long_name,
         false, 1, 1},
    };
    for (const ItemUsesCase& c : cases) {
        SCOPED_TRACE(c.label);
        const fixture::ByteVec bytes = fixture::hostile_output::item_uses(c.use, c.items, c.name);
        auto written = fixture::convert_fixture(bytes);
        if (!written) {
            ADD_FAILURE() << display_error(written.error());
            continue;
        }
        const Converted converted{bytes.size(), std::move(*written)};
        const PackageParts& parts = converted.fixture.parts;
        const std::string use = "=\"Color/" + c.name + "\"";
        EXPECT_EQ(occurrences_in(parts, "Spreads/", use), c.in_spreads);
        EXPECT_EQ(occurrences_in(parts, "Resources/Styles.xml", use), c.in_styles);
        std::vector<std::string> warned;
        if (c.left_out) warned.push_back(left_out_warning(NamedKind::colour, fixture::hostile_output::resource_uid(0)));
        EXPECT_EQ(converted.fixture.warnings, warned);
        EXPECT_LE(converted.fixture.package.size(), 20 * converted.input_bytes + 16 * 1024 * 1024);
        const fixture::PackageReferences references = fixture::check_package_references(converted.fixture.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

// A style three groups deep, each named by 1,300 quotation marks, applied
// by every cell of a table: 3,912 bytes of names before escaping, so the
// estimate once let it pass, and 23 KB as written in every cell.
TEST(HostileOutputTest, StyleNamesAreCountedAsWritten) {
    const Converted converted = convert_bytes(fixture::hostile_output::quoted_group_table(16));
    EXPECT_EQ(converted.fixture.warnings,
              std::vector<std::string>{"style 64: names built from paths repeat more than 4194304 bytes; left out"});
    EXPECT_EQ(occurrences_in_stories(converted.fixture.parts, "ParagraphStyle/&quot;"), 0u);
    EXPECT_EQ(occurrences_in_stories(converted.fixture.parts,
                                     "AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""),
              16u * 16 + 1);
    EXPECT_LE(converted.fixture.package.size(), 20 * converted.input_bytes + 16 * 1024 * 1024);
    const fixture::PackageReferences references = fixture::check_package_references(converted.fixture.package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

// A package written again for its styles leaves out the resources that
// the first writing left out from the start.
TEST(HostileOutputTest, ResourcesStayLeftOutWhenStylesHaveThePackageWrittenAgain) {
    const Converted converted = convert_bytes(fixture::hostile_output::long_colour_name_and_next_styles(20));
    EXPECT_EQ(converted.fixture.warnings,
              (std::vector<std::string>{
                  "style 1024: names built from paths repeat more than 4194304 bytes; left out",
                  "colour 4096: its name repeats more than 4194304 bytes; its uses are left out"}));
    EXPECT_EQ(occurrences_in_stories(converted.fixture.parts, "FillColor=\"Color/&quot;"), 0u);
    const std::string& styles = converted.fixture.parts.at("Resources/Styles.xml");
    EXPECT_EQ(occurrences(styles, "ParagraphStyle/&quot;"), 0u);
    EXPECT_EQ(occurrences(styles, "NextStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""), 1001u);
    const fixture::PackageReferences references = fixture::check_package_references(converted.fixture.package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

// Frames applying one style whose swatches have the longest names a
// document stores, beside page-item defaults naming three short colours,
// compare the style's values with the defaults' (a grouped frame, with its
// members' too): a long value is told to be no number at its first byte,
// in place, never copied per frame. The bytes read as numbers are no more
// than those of the control, whose style names a short colour.
TEST(HostileOutputTest, ItemsCompareTheirStylesLongValuesInPlace) {
    using fixture::hostile_aims::Aim;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "frames");
        const auto bytes_read = [&](Aim aim) {
            const fixture::ByteVec bytes = fixture::hostile_output::style_swatches(200, 7, aim, {true, grouped});
            const std::uint64_t before = number_text_bytes_read();
            const Converted converted = convert_bytes(bytes);
            EXPECT_TRUE(converted.fixture.warnings.empty());
            return number_text_bytes_read() - before;
        };
        const std::uint64_t control = bytes_read(Aim::control);
        EXPECT_GT(control, 0u);
        EXPECT_LE(bytes_read(Aim::aimed), control);
    }
}

struct InstancesCase {
    const char* label;
    fixture::hostile_output::InstancesNaming shape;
    std::size_t written;         // TextVariableInstance elements
    std::size_t budget_refused;  // lines of the budget's warning
};

// A text variable instance pays for what it writes, once, and only once
// its Self is its own: its Name, its variable's Self where the variable is
// written, and its text. 6,000 letters cost 5,744 bytes past the free
// length; a variable's Self, 5,758.
TEST(HostileOutputTest, TextVariableInstancesPayOnceWhatTheyWrite) {
    using fixture::hostile_output::InstancesNaming;
    const std::string name = fixture::hostile_names::letters(6000, 0);
    const std::vector<InstancesCase> cases = {
        // 500 x 5,744 bytes: 2.9 MB of the 4 MiB.
        {"500 instances of a variable no variable is", {name, false, 500, 1}, 500, 0},
        // The second place of a marker finds its Self taken, and pays nothing.
        {"each marker at two places", {name, false, 500, 2}, 500, 0},
        // 4,194,304 / 5,744: the rest are left out, each marker its own.
        {"1,000 instances of a variable no variable is", {name, false, 1000, 1}, 730, 100},
        // 300 x 11,502 bytes fit; 400 do not, and the variable's instances are left out.
        {"300 instances of a written variable", {name, true, 300, 1}, 300, 0},
        {"400 instances of a written variable", {name, true, 400, 1}, 0, 1},
    };
    for (const InstancesCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Converted converted = convert_bytes(fixture::hostile_output::instances_naming(c.shape));
        EXPECT_EQ(occurrences_in_stories(converted.fixture.parts, "<TextVariableInstance "), c.written);
        const auto refused = std::count_if(converted.fixture.warnings.begin(), converted.fixture.warnings.end(),
                                           [](const std::string& line) {
                                               return line.find("its name and text repeat more than") !=
                                                      std::string::npos;
                                           });
        EXPECT_EQ(static_cast<std::size_t>(refused), c.budget_refused);
        EXPECT_LE(converted.fixture.package.size(), 20 * converted.input_bytes + 16 * 1024 * 1024);
        const fixture::PackageReferences references = fixture::check_package_references(converted.fixture.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

}  // namespace
}  // namespace quib::hostile_output_tests
