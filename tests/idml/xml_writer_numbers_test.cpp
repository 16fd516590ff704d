// The XML writer holds every number it writes to the range the format allows: what lies outside
// is left out with a warning, and the part reads as if it had never been written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/xml_writer.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// Runs small pieces of XML through an XmlWriter and looks at the finished text, the warnings and
// the count of numbers left out, gathered together in one result. Most checks render twice: once
// with the value under test and once with only what should survive, so the two texts must match
// down to the line breaks and tabs. The cases climb in what a refused value takes with it: its
// attribute, then the whole element that needs it, then the Properties child around a typed value.
// Every run has its own meter, writer and warning list, so counts never carry over.
struct Written {
    std::string xml;
    WarningList warnings;
    std::uint64_t left_out = 0;
};

// The body is handed a writer with Root already open and should close whatever it opens itself;
// Root is left for finish_xml. The writer reports straight into the result's warning list, so the
// list is complete once the body and finish_xml have run.
Written write(const std::function<void(XmlWriter&)>& body) {
    PackageMeter meter;
    Written written;
    XmlWriter writer(meter, written.warnings);
    writer.start_element("Root");
    body(writer);
    written.left_out = writer.numbers_left_out();
    written.xml = writer.finish_xml();
    return written;
}

// Name is set first so that the start tag still has an attribute when the tested one goes. An
// element closed with nothing inside reads the same as one from write_empty_element, which the
// test below relies on.
void empty_element(XmlWriter& w, std::string_view name, std::string_view attribute, std::string_view value) {
    w.start_element(name);
    w.set_attribute("Name", "x");
    w.set_attribute(attribute, value);
    w.end_element();
}

TEST(XmlWriterNumbers, AnAttributeOutsideItsRangeIsLeftOut) {
    struct Case {
        const char* element;
        const char* attribute;
        const char* value;
        bool kept;
    };
    // The refused values fail in different ways. 5.3e-279 is positive but below the minimum of 1,
    // 2147483648 is one more than a signed 32-bit integer holds, 1.5 is a fraction where a count
    // is wanted, and in "0 70000" one bad item condemns the whole list. The empty
    // OverriddenPageItemProps is kept, unlike the empty typed number in the last test.
    const Case cases[] = {
        {"GridPreference", "BaselineDivision", "5.3e-279", false},
        {"GridPreference", "BaselineDivision", "12", true},
        // One name, bounded apart on each element.
        {"CharacterStyle", "MiterLimit", "0.5", true},
        {"Button", "MiterLimit", "0.5", false},
        {"MasterSpread", "PageCount", "2147483648", false},
        {"MasterSpread", "OverriddenPageItemProps", "", true},
        {"ParagraphStyle", "KeyboardShortcut", "0 0", true},
        {"ParagraphStyle", "KeyboardShortcut", "0 70000", false},
        {"TextFramePreference", "TextColumnCount", "1.5", false},
        // Unbounded by the schema: written as it comes.
        {"CharacterStyle", "PointSize", "-1e300", true},
        {"GridPreference", "NoSuchAttribute", "-1e300", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.attribute + "=" + c.value);
        const Written written = write([&](XmlWriter& w) { empty_element(w, c.element, c.attribute, c.value); });
        // For a refused value this run never mentions the attribute. For a kept one both runs are
        // the same, so there the zero counts below are what show that nothing was dropped.
        const Written expected = write([&](XmlWriter& w) {
            if (c.kept) {
                empty_element(w, c.element, c.attribute, c.value);
            } else {
                w.write_empty_element(c.element, {{"Name", "x"}});
            }
        });
        EXPECT_EQ(written.xml, expected.xml);
        EXPECT_EQ(written.left_out, c.kept ? 0u : 1u);
        EXPECT_EQ(written.warnings.count(), c.kept ? 0u : 1u);
    }
    const Written grid = write([](XmlWriter& w) { empty_element(w, "GridPreference", "BaselineDivision", "5.3e-279"); });
    EXPECT_EQ(grid.warnings, std::vector<std::string>{
                                 "GridPreference BaselineDivision \"5.3e-279\" is outside 1 to 8640; left out"});
}

// The element's last word on a value is the one that counts: a value outside the range takes
// an earlier one with it, and a list built item by item is held as a whole.
TEST(XmlWriterNumbers, TheLastValueSetIsTheOneHeld) {
    // 12 lies within 1 to 8640 and 0 does not. The refused 0 must not bring the earlier 12 back,
    // and the two calls count as one number left out.
    const Written replaced = write([](XmlWriter& w) {
        w.start_element("GridPreference");
        w.set_attribute("BaselineDivision", "12");
        w.set_attribute("BaselineDivision", "0");
        w.end_element();
    });
    EXPECT_EQ(replaced.xml.find("BaselineDivision"), std::string::npos) << replaced.xml;
    EXPECT_EQ(replaced.left_out, 1u);

    // Each call renders a new part whose list is 0 followed by the given number. The callback
    // fills in the text of item i, so 5 gives "0 5"; 40000 spoils the list, which counts once and
    // not per item.
    const auto list = [](std::uint32_t second) {
        return write([=](XmlWriter& w) {
            w.start_element("ParagraphStyle");
            w.set_list_attribute("KeyboardShortcut", 2, [=](std::size_t i, std::string& text) {
                text = std::to_string(i == 0 ? 0 : second);
            });
            w.end_element();
        });
    };
    EXPECT_NE(list(5).xml.find("KeyboardShortcut=\"0 5\""), std::string::npos);
    EXPECT_EQ(list(40000).xml.find("KeyboardShortcut"), std::string::npos) << list(40000).xml;
    EXPECT_EQ(list(40000).left_out, 1u);
}

// Only the target varies; the other two attributes stay fixed, so a refusal can come from the
// target alone.
void aki(XmlWriter& w, std::string_view target) {
    w.write_empty_element("OverrideMojikumiAkiType",
                          {{"TargetMojikumiClass", target}, {"SideMojikumiClass", "2"}, {"Minimum", "0"}});
}

// The element cannot stand without the attribute: it is left out whole, with what came before
// and after it as they would be without it.
TEST(XmlWriterNumbers, AnElementThatNeedsTheValueIsLeftOutWhole) {
    // The refused element stands between two good ones, and After follows the closed list, so a
    // leftover separator or a wrong depth would show up in the comparison. Both rounds matter
    // because the list opens once with text and once with an element.
    for (const bool text_first : {false, true}) {
        SCOPED_TRACE(text_first ? "after text" : "after an element");
        const auto list = [&](bool with_bad) {
            return write([&](XmlWriter& w) {
                w.start_element("OverrideMojikumiAkiList");
                if (text_first) w.write_text("t");
                aki(w, "1");
                if (with_bad) aki(w, "40000");
                aki(w, "3");
                w.end_element();
                w.write_empty_element("After", {});
            });
        };
        const Written written = list(true);
        EXPECT_EQ(written.xml, list(false).xml);
        EXPECT_EQ(written.warnings,
                  std::vector<std::string>{"OverrideMojikumiAkiType TargetMojikumiClass \"40000\" is outside "
                                           "-32768 to 32767; OverrideMojikumiAkiType left out"});
    }
}

// The type has to be set before the text, while the start tag is open. It helps decide the range:
// in a Descriptor a "0" typed string passes, but a "0" typed long is refused.
void typed(XmlWriter& w, std::string_view name, std::string_view type, std::string_view text) {
    w.start_element(name);
    w.set_attribute("type", type);
    w.write_text(text);
    w.end_element();
}

// Gives every ListItem the same type; a list of mixed types is built by hand with typed, as the
// Descriptor case does.
void items(XmlWriter& w, std::string_view name, std::string_view type, const std::vector<std::string>& texts) {
    w.start_element(name);
    w.set_attribute("type", "list");
    for (const std::string& text : texts) typed(w, "ListItem", type, text);
    w.end_element();
}

// A typed value outside its range leaves out the Properties child that holds it, a list with
// every item; the other children stay. Each case gives the child and the warning.
TEST(XmlWriterNumbers, ATypedValueOutsideItsRangeLeavesOutItsPropertiesChild) {
    struct Case {
        const char* name;
        std::function<void(XmlWriter&)> child;
        std::string warning;  // empty: the child is kept
    };
    // Several cases sit right at a limit: 255 and 0 pass for a colour while 256 fails, and 8641 is
    // one past the inset's 8640. In "256", "-1", "0" two items are bad, but only the first is
    // reported, since the child is already lost. A warning names the value's own element first and
    // the child left out last.
    const std::vector<Case> cases = {
        {"a UI colour component",
         [](XmlWriter& w) { items(w, "RulerGuidesColor", "double", {"255", "-23000000000000000000000000", "0"}); },
         "RulerGuidesColor ListItem \"-23000000000000000000000000\" is outside 0 to 255; RulerGuidesColor left out"},
        {"two components, one warning",
         [](XmlWriter& w) { items(w, "GridColor", "double", {"256", "-1", "0"}); },
         "GridColor ListItem \"256\" is outside 0 to 255; GridColor left out"},
        {"a UI colour within its range", [](XmlWriter& w) { items(w, "GridColor", "double", {"255", "0", "7"}); }, ""},
        {"an inset of a list", [](XmlWriter& w) { items(w, "InsetSpacing", "unit", {"0", "0", "0", "3.1e236"}); },
         "InsetSpacing ListItem \"3.1e236\" is outside 0 to 8640; InsetSpacing left out"},
        {"an inset alone", [](XmlWriter& w) { typed(w, "InsetSpacing", "unit", "8641"); },
         "InsetSpacing \"8641\" is outside 0 to 8640; InsetSpacing left out"},
        {"a count named by an enumeration", [](XmlWriter& w) { typed(w, "SpanSplitColumnCount", "enumeration", "All"); },
         ""},
        {"a count below its range", [](XmlWriter& w) { typed(w, "SpanSplitColumnCount", "short", "0"); },
         "SpanSplitColumnCount \"0\" is outside 1 to 40; SpanSplitColumnCount left out"},
        {"a page number of a descriptor",
         [](XmlWriter& w) {
             w.start_element("Descriptor");
             w.set_attribute("type", "list");
             // This string "0" has no range to break; the long "0" after it is the one refused,
             // being below 1.
             typed(w, "ListItem", "string", "0");
             typed(w, "ListItem", "long", "0");
             w.end_element();
         },
         "Descriptor ListItem \"0\" is outside 1 to 999999; Descriptor left out"},
        {"the text 0 of a descriptor", [](XmlWriter& w) { items(w, "Descriptor", "string", {"0"}); }, ""},
        {"a long past 32 bits", [](XmlWriter& w) { typed(w, "PageReferenceLimit", "long", "3000000000"); },
         "PageReferenceLimit \"3000000000\" is outside -2147483648 to 2147483647; PageReferenceLimit left out"},
        {"a short field of a record",
         [](XmlWriter& w) {
             // The bad field is PlatformName, yet the whole record goes, because the record is the
             // direct child of Properties.
             w.start_element("TextImportPreferences");
             w.set_attribute("type", "record");
             typed(w, "PlatformName", "short", "70000");
             w.end_element();
         },
         "PlatformName \"70000\" is outside -32768 to 32767; TextImportPreferences left out"},
        {"a typed number holding an element",
         [](XmlWriter& w) {
             // The value judged is everything between the tags, layout included. Inner sits four
             // levels below Root and the closing tag three, hence the four and three tabs in the
             // warning; changing the nesting in properties below changes that text.
             w.start_element("InsetSpacing");
             w.set_attribute("type", "unit");
             w.write_empty_element("Inner", {});
             w.end_element();
         },
         // The value's line feeds and tabs shown as escapes: the warning is one line.
         "InsetSpacing \"\\n\\t\\t\\t\\t<Inner />\\n\\t\\t\\t\" is outside 0 to 8640; InsetSpacing left out"},
        {"an empty typed number", [](XmlWriter& w) { typed(w, "RasterVectorBalance", "double", ""); },
         "RasterVectorBalance \"\" is outside 0 to 100; RasterVectorBalance left out"},
        {"an unbounded double", [](XmlWriter& w) { typed(w, "Leading", "unit", "-1e300"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before and After surround the tested child, so the comparison also shows that its
        // neighbours and their layout are untouched.
        const auto properties = [&](bool with_child) {
            return write([&](XmlWriter& w) {
                w.start_element("TextFramePreference");
                w.start_element("Properties");
                typed(w, "Before", "unit", "1");
                if (with_child) c.child(w);
                typed(w, "After", "unit", "2");
                w.end_element();
                w.end_element();
            });
        };
        const Written written = properties(true);
        const bool kept = c.warning.empty();
        // A kept child is compared with a run that has it too, a refused one with a run where it
        // was never written.
        EXPECT_EQ(written.xml, properties(kept).xml);
        // The whole list is compared, so a second warning for the same child, or one about Before
        // or After, fails the case.
        EXPECT_EQ(written.warnings, kept ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    }
}

}  // namespace
}  // namespace quib
