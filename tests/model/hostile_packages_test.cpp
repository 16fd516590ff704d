// The package of every hostile document of hostile_fixtures.hpp, at a small
// size, holds every reference it makes: what a repeated or damaged list left
// out is not named by the rest of the package.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_fixtures.hpp"
#include "hostile_number_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "hostile_reference_fixtures.hpp"
#include "hostile_self_fixtures.hpp"
#include "link_fixtures.hpp"
#include "nested_link_fixtures.hpp"
#include "package_references.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using namespace fixture::hostile;

// Converts the document and checks the references of the finished package. It returns void because
// the ASSERT macros need that, and a failed ASSERT leaves only this function, so a caller's loop
// goes on to its next case.
void expect_references_resolve(const fixture::ByteVec& bytes) {
    auto converted = fixture::convert_fixture(bytes);
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    const fixture::PackageReferences references = fixture::check_package_references(converted->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

TEST(HostilePackages, EveryReferenceResolves) {
    struct Case {
        const char* name;
        // A function rather than finished bytes, so each document is built only when its row runs
        // and the next replaces it.
        std::function<fixture::ByteVec()> build;
    };
    const std::vector<Case> cases = {
        {"layer listed again", [] { return repeated_layer(30, 1000); }},
        {"layer listed again after the first", [] { return layer_repeated_after_first(30, 100); }},
        {"many spreads", [] { return many_spreads(30); }},
        {"story listed again", [] { return repeated_story(30, 100); }},
        {"section listed again", [] { return repeated_section(30, 100); }},
        {"frame content listed again", [] { return repeated_frame_content(1, 30, 30); }},
        {"frame content shared", [] { return repeated_frame_content(10, 1, 30); }},
        {"path content listed again", [] { return repeated_path_content(1, 30, 30); }},
        {"path content shared", [] { return repeated_path_content(10, 1, 30); }},
        {"a thread listed over and over", [] { return threaded_frames(10, 5); }},
        {"grid and index listed twice", [] { return repeated_grid_and_index(); }},
        {"list members repeated", [] { return repeated_list_members(30, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_references_resolve(c.build());
    }
}

// References to what the package does not write, one row per kind of
// reference: each is moved to what is written or left out, with its
// warning, and the package still holds every reference it makes.
TEST(HostilePackages, ReferencesToWhatIsNotWrittenResolve) {
    using fixture::hostile_refs::Dangling;
    using fixture::hostile_refs::dangling_name;
    using fixture::hostile_refs::document_naming;
    using fixture::nested_links::NotWritten;
    using fixture::nested_links::not_written_document;
    // One row per dangling reference. The reference check alone would also pass if the whole
    // element had vanished, so each row also names what must remain and what must be gone.
    struct Case {
        // A string of its own, since some names come from dangling_name and are converted.
        std::string name;
        std::function<fixture::ByteVec()> build;
        std::vector<std::string> warnings;  // among the run's warnings
        std::string part;
        std::vector<std::string> written;  // each once in the part
        std::string absent;                // nowhere in the part
        bool validate = false;             // the part against its schema
    };
    // Warnings give UIDs in decimal and the XML gives them in hexadecimal after a "u". Item 30583
    // is therefore looked for as u7777, master spread 64 as u40 and behaviour 102 as u66. Where
    // two items are missing, one shared beginning can cover both: 28673 and 28674 are u7001 and
    // u7002, and "u700" finds either. A row that changes an object's number has to change the
    // warning, the part name and the texts together.
    const std::vector<Case> cases = {
        {"an instance of a variable not written", fixture::hostile_output::instance_of_a_missing_variable,
         {"text variable instance 4194304: text variable dTextVariablenGone is not written; left out"},
         "Stories/Story_u100.xml", {"<TextVariableInstance Self=\"u400000\" Name=\"Gone\""}, "AssociatedTextVariable",
         true},
        {"an image stood on a layer not written", image_on_a_layer_not_written,
         {"layer 4 is named but not written; references to it and to any other layer not written name layer 5"},
         "Spreads/Spread_u2.xml", {"BeforeGroupingLayerReference=\"u5\""}, "\"u4\""},
        {"a cross-reference source whose format is left out",
         [] { return not_written_document(NotWritten::CrossReferenceFormat); },
         {"cross-reference source 769: format 816 is not written; written as a plain hyperlink source"},
         "Stories/Story_u100.xml", {"<HyperlinkTextSource Self=\"u301\" Name=\"Xref\""}, "CrossReferenceSource"},
        {"an endnote range naming no endnote", [] { return not_written_document(NotWritten::SourceEndnote); },
         {"story 384: endnote range 417 names endnote 421, which is not written; left out",
          "story 384: endnote 416 names endnote range 417, which is not written; left out"},
         "Stories/Story_u180.xml", {"<Content>Again"}, "<Endnote"},
        {"an endnote naming no endnote range", [] { return not_written_document(NotWritten::EndnoteTextRange); },
         {"story 384: endnote 416 names endnote range 421, which is not written; left out",
          "story 384: endnote range 417 names endnote 416, which is not written; left out"},
         "Stories/Story_u180.xml", {"<Content>Again"}, "<Endnote"},
        {"behaviours naming items not written", behaviours_naming_items_not_written,
         {"behaviour 102: field 28673 is not written; left out",
          "behaviour 103: multi-state object 28674 is not written; left out"},
         "Spreads/Spread_u2.xml",
         {"<ShowHideFieldsBehavior Self=\"u66\" FieldsToHide=\"u64\" FieldsToShow=\"\"",
          "<GotoStateBehavior Self=\"u67\" GoBackOnRollOff=\"false\""},
         "u700"},
        {"a frame whose previous frame is not written", [] { return fixture::links::frame_listed_again().bytes(); },
         {"item 103: frame 100 is not written; left out"},
         "Spreads/Spread_u2.xml", {"<TextFrame Self=\"u67\" ParentStory=\"u50\" PreviousTextFrame=\"n\""},
         "PreviousTextFrame=\"u64\""},
        {std::string(dangling_name(Dangling::DestinationPage)), [] { return document_naming(Dangling::DestinationPage); },
         {"hyperlink destination 1024: page 39321 is not written; left out"},
         "designmap.xml", {"HyperlinkPageDestination/Kept", "DestinationPage=\"uc\""},
         "HyperlinkPageDestination/Lost"},
        {std::string(dangling_name(Dangling::AnimationPreset)), [] { return document_naming(Dangling::AnimationPreset); },
         {"item 100: motion preset 30583 is not written; left out"},
         "Spreads/Spread_u2.xml", {"<AnimationSetting "}, "<Preset"},
        {std::string(dangling_name(Dangling::TabOrder)), [] { return document_naming(Dangling::TabOrder); },
         {"page 12: tab order item 30583 is not written; left out"},
         "Spreads/Spread_u2.xml", {"TabOrder=\"u64\""}, "u7777"},
        {std::string(dangling_name(Dangling::OverrideList)), [] { return document_naming(Dangling::OverrideList); },
         {"page 12: override item 34952 is not written; left out"},
         "Spreads/Spread_u2.xml", {"OverrideList=\"u64 n\""}, "u9999"},
        {std::string(dangling_name(Dangling::AppliedMaster)), [] { return document_naming(Dangling::AppliedMaster); },
         {"page 12: master spread 64 is not written; left out"},
         "Spreads/Spread_u2.xml", {"AppliedMaster=\"n\""}, "AppliedMaster=\"u40\""},
        {std::string(dangling_name(Dangling::TimingTarget)), [] { return document_naming(Dangling::TimingTarget); },
         {"u2: timing target 30583 is not written; left out"},
         "Spreads/Spread_u2.xml", {"DynamicTarget=\"u64\""}, "u7777"},
        {std::string(dangling_name(Dangling::ArticleMember)), [] { return document_naming(Dangling::ArticleMember); },
         {"article 144: member 30583 is not written; left out"},
         "designmap.xml", {"ItemRef=\"u64\""}, "u7777"},
        {std::string(dangling_name(Dangling::PageItemSource)), [] { return document_naming(Dangling::PageItemSource); },
         {"hyperlink page item source 1040: page item 30583 is not written; left out"},
         "designmap.xml", {"<Document "}, "HyperlinkPageItemSource"},
        {std::string(dangling_name(Dangling::HyperlinkSource)), [] { return document_naming(Dangling::HyperlinkSource); },
         {"hyperlink 1056: source 30583 is not written; left out"},
         "designmap.xml", {"<HyperlinkURLDestination Self=\"HyperlinkURLDestination/Site\""}, "<Hyperlink "},
        {std::string(dangling_name(Dangling::SwatchValue)), [] { return document_naming(Dangling::SwatchValue); },
         {"swatch 1296 is not written; left out"},  // once for its two uses
         "Resources/Styles.xml", {"<CharacterStyle Self=\"CharacterStyle/Marked\""}, "MixedInk/Lost"},
        {std::string(dangling_name(Dangling::ColourGroupSwatch)),
         [] { return document_naming(Dangling::ColourGroupSwatch); },
         {"colour group 1328: swatch 1296 is not written; left out"},
         "designmap.xml", {"SwatchItemRef=\"MixedInk/Kept\""}, "MixedInk/Lost"},
        {std::string(dangling_name(Dangling::GradientStop)), [] { return document_naming(Dangling::GradientStop); },
         {"gradient 1360: stop colour 1296 is not written; Color/Black named instead"},
         "Resources/Graphic.xml", {"StopColor=\"Color/Black\"", "StopColor=\"MixedInk/Kept\""}, "MixedInk/Lost"},
        {std::string(dangling_name(Dangling::SpotColour)), [] { return document_naming(Dangling::SpotColour); },
         {"spot colour 1377 has no name a list can hold; left out of the mixed inks' lists"},
         "Resources/Graphic.xml",
         {"<Color Self=\"Color/u561\"", "MixedInkSpotColorNameList=\"\" MixedInkSpotColorList=\"\" Name=\"Spot\""},
         "MixedInkSpotColorList=\"Color/u561\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto converted = fixture::convert_fixture(c.build());
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        for (const std::string& warning : c.warnings) {
            // Exactly one occurrence: a missing warning and a repeated one both fail. Other
            // warnings may stand beside it, for a row lists only those that matter to it.
            EXPECT_EQ(std::ranges::count(converted->warnings, warning), 1) << warning;
        }
        // at throws when the package has no such part, which fails the test instead of comparing
        // against an empty text.
        const std::string& part = converted->parts.at(c.part);
        for (const std::string& text : c.written) {
            EXPECT_EQ(fixture::links::occurrences(part, text), 1u) << text << "\n" << part;
        }
        // The whole part is searched, so the dropped name must not turn up under another element
        // either.
        EXPECT_EQ(part.find(c.absent), std::string::npos) << part;
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
        // Only rows that ask for it are held against the schema here; the others check references
        // and text.
        if (c.validate) fixture::expect_part_valid(c.part, converted->parts.at(c.part));
    }
}

// Swatches named alike, which the application never saves, would give the
// package a Self twice. The first of each Self is written and each later one
// is left out with a warning: what names it names the first. A colour group
// named again keeps its entries under its UID, for nothing names a group.
TEST(HostilePackages, SwatchesNamedAlikeAreWrittenOnce) {
    auto converted = fixture::convert_fixture(fixture::hostile_refs::swatches_named_alike());
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    // The elements are plain character arrays. Making each a std::string lets the count below
    // compare text with the stored warnings.
    for (const std::string warning : {"ink 1281 has the same name as ink 1280; left out",
                                      "colour 1393 has the same name as colour 1392; left out",
                                      "tint 1395 has the same name as tint 1394; left out",
                                      "mixed ink 1298 has the same name as mixed ink 1297; left out",
                                      "gradient 1409 has the same name as gradient 1408; left out",
                                      "colour group 1329 has the same name as colour group 1328; written as u531"}) {
        // Each warning names the later object first and the one it repeats second, so this also
        // fixes which of the two is written.
        EXPECT_EQ(std::ranges::count(converted->warnings, warning), 1) << warning;
    }
    const std::string& graphic = converted->parts.at("Resources/Graphic.xml");
    const std::string& designmap = converted->parts.at("designmap.xml");
    // One table for texts that must be there and texts that must not: times is 0 for the latter.
    struct Written {
        // Points at the strings above instead of copying a whole part into each row; they live
        // until the end of the test.
        const std::string* part;
        std::string text;
        std::size_t times;
    };
    // The Self alone cannot tell which twin was written, so the colour values do: the first has 0
    // 100 0 0, and the later one's 100 0 0 0 must be nowhere. The percent sign of a tint's name is
    // written as %25, and tints of 50 and 30 percent have different Selfs, so both stay. Gradient
    // 1409 is u581, and none of its stops may remain once it is left out. Colour group 1329 is
    // kept as u531, its own UID.
    const std::vector<Written> written = {
        {&graphic, "<Ink Self=\"Ink/$ID/Process Cyan\"", 1},
        {&graphic, "<Color Self=\"Color/Twin\"", 1},
        {&graphic, "ColorValue=\"0 100 0 0\"", 1},  // the first Twin's
        {&graphic, "ColorValue=\"100 0 0 0\"", 0},
        {&graphic, "<Tint Self=\"Tint/Twin 50%25\"", 1},
        {&graphic, "<Tint Self=\"Tint/Twin 30%25\"", 1},
        {&graphic, "<MixedInk Self=\"MixedInk/Kept\"", 1},
        {&graphic, "<Gradient Self=\"Gradient/Ramp\"", 1},
        {&graphic, "u581GradientStop", 0},
        {&designmap, "<ColorGroup Self=\"ColorGroup/Brand\"", 1},
        {&designmap, "<ColorGroup Self=\"u531\"", 1},
    };
    for (const Written& w : written) {
        EXPECT_EQ(fixture::links::occurrences(*w.part, w.text), w.times) << w.text;
    }
    // Whatever used a left-out swatch must now name the first one, or this check finds a reference
    // to nothing.
    const fixture::PackageReferences references = fixture::check_package_references(converted->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

// Other objects named or keyed alike give the package a Self twice as well:
// the first is written once, each later one is left out with a warning, and
// what names the name (an instance's variable) names the one written.
TEST(HostilePackages, ObjectsNamedAlikeAreWrittenOnce) {
    using namespace fixture::hostile_selves;
    // A row names one warning and one element. Finding the element exactly once shows both that
    // the first object is written and that the later one is not.
    struct Case {
        const char* name;
        std::function<fixture::ByteVec()> build;
        std::string warning;
        std::string part;
        std::string written;  // once in the part
    };
    // Most rows pair objects 4096 and 4097, and the warning must name 4097 as the one left out.
    // The last two digits of a Self are not always the object's own: in u100i201i1 the middle is
    // table 513 in hexadecimal and the end is cell 1, so a cell key listed twice would repeat the
    // Self.
    const std::vector<Case> cases = {
        {"numbering lists", fixture::hostile_output::numbering_lists_named_alike,
         "numbering list 4097 has the same name as numbering list 4096; left out", "designmap.xml",
         "<NumberingList Self=\"NumberingList/Nama\""},
        {"text variables", fixture::hostile_output::text_variables_named_alike,
         "text variable 4097 has the same name as text variable 4096; left out", "designmap.xml",
         "<TextVariable Self=\"dTextVariablenV\""},
        {"XML tags", xml_tags_named_alike, "XML tag 4097 has the same name as XML tag 4096; left out",
         "XML/Tags.xml", "<XMLTag Self=\"XMLTag/headline\""},
        {"named grids", named_grids_named_alike, "named grid 4097 has the same name as named grid 4096; left out",
         "designmap.xml", "<NamedGrid Self=\"NamedGrid/Grid\""},
        {"composite fonts", composite_fonts_named_alike,
         "composite font 4097 has the same name as composite font 4096; left out", "Resources/Fonts.xml",
         "<CompositeFont Self=\"CompositeFont/Twin\""},
        {"fonts of one family with one style name", fonts_of_one_style_name,
         "font family 4096: font 1 has the same name as font 0; left out", "Resources/Fonts.xml",
         "<Font Self=\"di1000FontnFam Bold\""},
        {"stroke styles", stroke_styles_named_alike,
         "stroke style 4097 has the same name as stroke style 4096; left out", "Resources/Graphic.xml",
         "<DashedStrokeStyle Self=\"DashedStrokeStyle/Twin\""},
        {"a cell key listed twice in a row list", row_list_repeating_a_cell_key,
         "table 513: cell 1 is listed more than once; left out", "Stories/Story_u100.xml", "<Cell Self=\"u100i201i1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto converted = fixture::convert_fixture(c.build());
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        // Prints the complete list of warnings on failure, which shows at once whether the text
        // changed or the warning is missing.
        EXPECT_EQ(std::ranges::count(converted->warnings, c.warning), 1)
            << c.warning << "\n" << ::testing::PrintToString(converted->warnings);
        // Looked up with find, so that a missing part is reported by its path. The ASSERT stops
        // the test there, and the at call at the end of the loop can rely on the part being
        // present.
        const auto part = converted->parts.find(c.part);
        ASSERT_NE(part, converted->parts.end()) << c.part;
        EXPECT_EQ(fixture::links::occurrences(part->second, c.written), 1u) << c.written << "\n" << part->second;
        // Leaving an object out can strand what refers to it, so the references are checked as
        // well as the element itself.
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
        fixture::expect_part_valid(c.part, converted->parts.at(c.part));
    }
}

// A link object that several graphics, movies or a story name is written
// once, with the first of them in the package; each later one leaves its
// Link out with a warning naming the one that wrote it. A link object that
// is itself a graphic or story of the package is not written at all.
TEST(HostilePackages, LinkNamedByManyOwnersIsWrittenOnce) {
    // Class numbers of the placed contents, given to the fixture in the order in which the
    // contents stand in the document.
    constexpr std::uint32_t kImage = 0x1702, kPdf = 0x2501, kEps = 0x6601, kMovie = 0x14801;
    struct Case {
        std::string name;
        // The order matters, because the first owner in the package writes the link. The contents
        // get UIDs 101, 103 and 105, as the warnings show.
        std::vector<std::uint32_t> contents;
        bool with_story;
        // UID of the object that each owner names as its link. It may be the UID of an owner
        // itself, as in the last two rows.
        std::uint32_t link;
        std::string holder;  // the element that writes the Link; empty: none is written
        std::vector<std::string> warnings;
    };
    // In the first four rows content 101 writes link 512, and each further owner gets one warning
    // naming it; a story comes after the graphics. In the last two rows the link's UID is 101 or
    // 80, which is also a graphic or story of the package. Writing it would give that Self twice,
    // so no owner writes it and each gets a warning, the first included.
    const std::vector<Case> cases = {
        {"two images", {kImage, kImage}, false, kSharedLink, "Image",
         {"graphic 103: link 512 is written with graphic 101; left out"}},
        {"an image, a PDF and an EPS", {kImage, kPdf, kEps}, false, kSharedLink, "Image",
         {"graphic 103: link 512 is written with graphic 101; left out",
          "graphic 105: link 512 is written with graphic 101; left out"}},
        {"a movie, then an image", {kMovie, kImage}, false, kSharedLink, "Movie",
         {"graphic 103: link 512 is written with media 101; left out"}},
        {"an image and a story", {kImage}, true, kSharedLink, "Image",
         {"story 80: link 512 is written with graphic 101; left out"}},
        {"an image that is its own link", {kImage, kImage}, false, 101, "",
         {"graphic 101: link 101 is also a page item or story; left out",
          "graphic 103: link 101 is also a page item or story; left out"}},
        {"a story that is the link", {kImage}, true, kSharedLinkStory, "",
         {"graphic 101: link 80 is also a page item or story; left out",
          "story 80: link 80 is also a page item or story; left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto converted = fixture::convert_fixture(contents_sharing_a_link(c.contents, c.with_story, c.link));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        for (const std::string& warning : c.warnings) {
            EXPECT_EQ(std::ranges::count(converted->warnings, warning), 1) << warning;
        }
        std::size_t links = 0;
        // Counts over all parts, since a second Link could just as well stand in a story's part.
        // The blank after the name keeps longer element names that begin with Link out of the
        // count.
        for (const auto& [path, part] : converted->parts) links += fixture::links::occurrences(part, "<Link ");
        EXPECT_EQ(links, c.holder.empty() ? 0u : 1u);
        if (!c.holder.empty()) {
            // Inside the first owner's element, frame 100's content 101.
            const std::string& spread = converted->parts.at("Spreads/Spread_u2.xml");
            // u65 is content 101 and u200 is link 512, both in hexadecimal.
            const std::size_t holder = spread.find("<" + c.holder + " Self=\"u65\"");
            const std::size_t link = spread.find("<Link Self=\"u200\"");
            // Only the holder needs this check. If the link were missing, its position would be
            // npos, the largest value, and the comparison with the closing tag below would fail.
            ASSERT_NE(holder, std::string::npos) << spread;
            EXPECT_LT(holder, link);
            // The search for the closing tag starts at the holder, so an earlier element of the
            // same name cannot supply it.
            EXPECT_LT(link, spread.find("</" + c.holder + ">", holder));
        }
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

// A number outside the range the format allows is left out with a warning,
// the rest of its element kept; the part stays valid against the schema.
TEST(HostilePackages, NumbersOutsideTheirRangeAreLeftOut) {
    using fixture::hostile_numbers::OutOfRange;
    // Each row pairs a text that must stay with one that must go, which tells a dropped attribute
    // from a dropped element.
    struct Case {
        OutOfRange what;
        std::string warning;
        std::string part;
        std::string schema;  // below the schema folder
        std::string kept;    // in the part
        std::string absent;  // nowhere in the part
    };
    // The warnings show a very long number shortened, with dots at its end. A bad item of a list
    // takes the whole list with it: one guide colour component outside 0 to 255 drops
    // RulerGuidesColor altogether. The last row looks for the digits of the number and not for the
    // property's name, so an InsetSpacing elsewhere in the part does not disturb it.
    const std::vector<Case> cases = {
        {OutOfRange::BaselineDivision,
         "GridPreference BaselineDivision \"5.3e-279\" is outside 1 to 8640; left out",
         "Resources/Preferences.xml", "Resources/Preferences.rnc", "BaselineStart=\"36\"", "BaselineDivision"},
        {OutOfRange::RulerGuideColour,
         "RulerGuidesColor ListItem \"-234600000000000000000000000000000000000...\" is outside 0 to 255; "
         "RulerGuidesColor left out",
         "Resources/Preferences.xml", "Resources/Preferences.rnc", "GuidesInBack=\"true\"", "RulerGuidesColor"},
        {OutOfRange::InsetSpacing,
         "InsetSpacing ListItem \"3100000000000000000000000000000000000000...\" is outside 0 to 8640; "
         "InsetSpacing left out",
         "Resources/Styles.xml", "Resources/Styles.rnc", "<ObjectStyle Self=\"ObjectStyle/Inset\"", "31000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(fixture::hostile_numbers::out_of_range_name(c.what)));
        auto converted = fixture::convert_fixture(fixture::hostile_numbers::document_with(c.what));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        EXPECT_EQ(std::ranges::count(converted->warnings, c.warning), 1) << ::testing::PrintToString(converted->warnings);
        const std::string& part = converted->parts.at(c.part);
        EXPECT_NE(part.find(c.kept), std::string::npos) << part;
        EXPECT_EQ(part.find(c.absent), std::string::npos) << part;
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
        // Makes sure the validation below uses the schema meant for this part; validity against
        // another one would prove nothing about the ranges.
        EXPECT_EQ(fixture::schema_of_part(c.part), fixture::schema_folder() + "/" + c.schema);
        // The point of leaving the number out: the same part with the number still in it would
        // break the range its schema allows.
        fixture::expect_part_valid(c.part, converted->parts.at(c.part));
    }
}

// The two documents of the database's own faults hold nothing but the
// repeated objects: no colour, no style. Their packages name the Black and
// Paper colours, the basic paragraph style and the [None] object style from
// the fixed defaults; the package writes each from the defaults.
TEST(HostilePackages, DocumentsWithoutColoursOrStylesResolveEveryReference) {
    // The helper's ASSERT ends only the helper, so the second document is checked even when the
    // first one fails to convert.
    expect_references_resolve(repeated_class_entries(30, 1000));
    expect_references_resolve(interleaved_record_locations(30));
}

}  // namespace
}  // namespace quib
