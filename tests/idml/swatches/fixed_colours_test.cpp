// The colours the default values name (Black, and Paper for gap colours):
// the part holds each whatever the document lacks.
#include <gtest/gtest.h>

#include "colour_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/resources.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using fixture::colour::children_named;
using fixture::colour::find_by_self;
using fixture::colour::parse_part;
using FixedColourAttributes = ElementAttributes;

// A colour written from the defaults, as a new document holds it; only the
// version's own attributes.
FixedColourAttributes default_colour(std::string_view name, std::uint32_t major) {
    // Any name other than Black gets the values of Paper, so the helper is meant for these two
    // names only.
    const bool black = name == "Black";
    FixedColourAttributes attributes = {
        {"Self", "Color/" + std::string(name)},
        {"Model", "Process"},
        {"Space", "CMYK"},
        {"ColorValue", black ? "0 0 0 100" : "0 0 0 0"},
        {"ColorOverride", black ? "Specialblack" : "Specialpaper"},
        {"Name", std::string(name)},
        {"ColorEditable", black ? "false" : "true"},
        {"ColorRemovable", "false"},
        {"Visible", "true"},
        {"AlternateSpace", "NoAlternateColor"},
        {"AlternateColorValue", ""},
        {"SwatchCreatorID", "7937"},
    };
    // The order of these two lines matters, because the whole list is compared in order. Version
    // 16 has both attributes, 12 only the group reference and 11 neither.
    if (major >= 16) attributes.emplace_back("ConvertToHsb", "false");
    if (major >= 12) attributes.emplace_back("SwatchColorGroupReference", "n");
    return attributes;
}

// Builds the full text of the warning, which the test compares word for word.
std::string from_defaults(std::string_view name) {
    return "colour " + std::string(name) + " is not in the document; written from the defaults";
}

TEST(FixedColoursTest, BlackAndPaperAreHeldWhateverTheDocumentLacks) {
    const Colour black{.name = "Black", .values = {0, 0, 0, 1}, .space = kSpaceCmyk, .uid = 0x10,
                       .kind = 2, .visible = true};
    // A Paper of the document's own making: a spot colour, kept as it is.
    const Colour spot_paper{.name = "Paper", .values = {0, 1, 0, 0}, .space = kSpaceCmyk,
                            .uid = 0x11, .model = 1, .editable = true, .visible = true};
    // Has a uid but no name, so it is written as Color/u20, from 0x20 in hexadecimal.
    const Colour unnamed{.values = {0, 0, 0, 0.5}, .space = kSpaceCmyk, .uid = 0x20};
    struct Case {
        const char* name;
        std::vector<Colour> colours;
        std::uint32_t major;
        std::vector<std::string> written;  // the Color elements, in order
        std::vector<std::string> warnings;
        std::vector<std::string> from_defaults;
    };
    // Colours made from the defaults come before the document's own, Black before Paper. That is
    // why the row without Paper expects Paper first, ahead of the stored Black. The versions 16,
    // 12 and 11 also take default_colour through each of its combinations of version attributes.
    const Case cases[] = {
        {"both in the document", {black, spot_paper}, 16, {"Color/Black", "Color/Paper"}, {}, {}},
        {"no colour at all", {}, 16, {"Color/Black", "Color/Paper"},
         {from_defaults("Black"), from_defaults("Paper")}, {"Black", "Paper"}},
        {"no Paper", {black}, 12, {"Color/Paper", "Color/Black"}, {from_defaults("Paper")}, {"Paper"}},
        {"no Black", {spot_paper}, 11, {"Color/Black", "Color/Paper"}, {from_defaults("Black")}, {"Black"}},
        // An unnamed colour gives no name: both are still missing.
        {"only an unnamed colour", {unnamed}, 16, {"Color/Black", "Color/Paper", "Color/u20"},
         {from_defaults("Black"), from_defaults("Paper")}, {"Black", "Paper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = c.major;
        document.colours = c.colours;
        // Warnings collect in the context, so each case needs a new one, and they can be checked
        // only after the part has been written.
        const WriterContext context(document, "doc.indd");
        // Color/u20 is passed in every case, though only the last document holds it; the others
        // must give neither an element nor a warning for it.
        const Element root = parse_part(write_graphic_xml(context, {"Color/u20"}));
        std::vector<std::string> written;
        for (const Element* colour : children_named(root, "Color")) {
            written.push_back(*colour->attribute("Self"));
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(context.warnings.lines(), c.warnings);
        for (const std::string& name : c.from_defaults) {
            const Element* colour = find_by_self(root, "Color", "Color/" + name);
            ASSERT_NE(colour, nullptr) << name;
            // Compares the complete attribute list, so an extra attribute fails as surely as a
            // wrong value.
            EXPECT_EQ(colour->attributes, default_colour(name, c.major)) << name;
        }
        // Looks at the first colour only, which picks the row without Black, where the spot Paper
        // leads. That Paper must keep its own model instead of being replaced by the default
        // Process one.
        if (!c.colours.empty() && c.colours[0].model == 1) {
            EXPECT_EQ(*find_by_self(root, "Color", "Color/Paper")->attribute("Model"), "Spot");
        }
    }
}

}  // namespace
}  // namespace quib
