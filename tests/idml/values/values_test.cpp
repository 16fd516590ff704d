/*
 * Checks the path from the text of a values document to the attributes that get written: the text
 * is parsed into a tree of elements, lookups pick the blocks whose version bounds fit and merge
 * them, and the edit helpers fit the result into a target element. The reader, the version filter
 * and the edits are tried on small inputs written out here, while the lookups run on the embedded
 * documents. Many expectations therefore pin the embedded data as well as the code, and a changed
 * value, count or starting version there has to be changed here too.
 */
#include "idml/values/values.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/values/values_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using fixture::attribute_names;

// Builds a list in the order given. The same name may appear twice, which the tests on duplicates
// need.
ElementAttributes attrs(std::initializer_list<ElementAttribute> pairs) {
    return ElementAttributes(pairs);
}

// Comparing the returned list checks the number, the names and the order of the children at once.
std::vector<std::string> child_names(const Element& element) {
    std::vector<std::string> out;
    for (const auto& c : element.children) out.push_back(c.name);
    return out;
}

// Absence becomes a visible text, so a missing attribute fails with a readable message and a test
// can also expect it. The value is returned as a copy, so it outlives an element that is a
// temporary, as in value_of(*lookup_values(...), ...).
std::string value_of(const Element& element, std::string_view name) {
    const std::string* v = element.attribute(name);
    return v ? *v : "<absent>";
}

// --- Reader -----------------------------------------------------------------------------------

TEST(ParseValuesXml, ReadsElementsAttributesAndTextAsWritten) {
    // The sample puts a declaration and a comment before the root, white space around "=", a
    // double quote inside a single-quoted value, and entities in both a value and a text.
    const Element root = parse_values_xml(
        "<?xml version=\"1.0\"?>\n<!-- what it holds -->\n<Root A=\"1\">\n"
        "\t<Empty B=\"x\" C = 'it\"s' />\n"
        "\t<Text> 50 </Text>\n"
        "\t<Nested><Inner D=\"a &lt; b\">&amp;</Inner>  \n  </Nested>\n</Root>");
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.attributes, attrs({{"A", "1"}}));
    EXPECT_FALSE(root.text.has_value());  // white space between tags sets no text
    ASSERT_EQ(child_names(root), (std::vector<std::string>{"Empty", "Text", "Nested"}));
    const Element& empty = root.children[0];
    EXPECT_EQ(empty.attributes, attrs({{"B", "x"}, {"C", "it\"s"}}));
    EXPECT_TRUE(empty.children.empty());
    EXPECT_FALSE(empty.text.has_value());
    // Text that holds more than white space is kept whole, with its outer spaces.
    EXPECT_EQ(root.children[1].text, " 50 ");
    const Element& inner = root.children[2].children.at(0);
    EXPECT_EQ(value_of(inner, "D"), "a < b");
    EXPECT_EQ(inner.text, "&");
    EXPECT_FALSE(root.children[2].text.has_value());
}

// Both entries stay in the list, but a lookup by name stops at the first, so N reads "1". The
// version bounds further down follow the same rule.
TEST(ParseValuesXml, KeepsDuplicateAttributesAndLooksUpTheFirst) {
    const Element root = parse_values_xml("<R N=\"1\" N=\"2\"/>");
    EXPECT_EQ(root.attributes, attrs({{"N", "1"}, {"N", "2"}}));
    EXPECT_EQ(value_of(root, "N"), "1");
}

// </Wrong> closes B and </Other> closes A, which leaves the root complete. The reader counts open
// elements and does not compare names, so a misspelt closing tag in a document is not reported.
TEST(ParseValuesXml, ClosingTagClosesTheInnermostElementWhateverItsName) {
    const Element root = parse_values_xml("<A><B></Wrong></Other>");
    EXPECT_EQ(root.name, "A");
    EXPECT_EQ(child_names(root), std::vector<std::string>{"B"});
}

// Refusal gives an element equal to Element{}, with no name, attributes, children or text. Nothing
// read before the error is handed back: "<A><B/>" does not return A with its child.
TEST(ParseValuesXml, RefusedInputGivesAnEmptyElement) {
    // In "<A B=/>x" the character after "=" is taken as the quote, whatever it is, so the value
    // would run to the next "/", which does not come.
    const std::vector<std::string> cases = {
        "",                              // no element
        "   \n",                         // white space only
        "<A><B/>",                       // unclosed
        "<A></A></B>",                   // closing tag with nothing open
        "<A",                            // tag without ">"
        "<?xml version=\"1.0\"",         // instruction without "?>"
        "<!-- open comment <A/>",        // comment without "-->"
        "<A B/>",                        // attribute without "="
        "<A B=\"1/>",                    // unterminated value
        "<A B=/>x",                      // the quote character never repeats
        "<!DOCTYPE x><A/>",              // read as a start tag, never closed
        "<A><![CDATA[x]]></A>",          // likewise
    };
    for (const auto& text : cases) {
        EXPECT_EQ(parse_values_xml(text), Element{}) << text;
    }
}

// Some literals are split after an escape because \x takes all the hex digits that follow: without
// the break, the A after \xA0 or the C after \x80 would become part of the number.
TEST(ParseValuesXml, UnicodeWhiteSpaceSeparatesAndTrims) {
    // U+3000 after the name, U+00A0 around the attribute name.
    const Element root = parse_values_xml("<R\xE3\x80\x80\xC2\xA0" "A\xC2\xA0=\"v\"/>");
    EXPECT_EQ(root.name, "R");
    EXPECT_EQ(root.attributes, attrs({{"A", "v"}}));
    // A tab after U+00A0 trails a name as well; U+3000 inside a name stays.
    EXPECT_EQ(parse_values_xml("<R A\xC2\xA0\t=\"v\" B\xE3\x80\x80" "C=\"w\"/>").attributes,
              attrs({{"A", "v"}, {"B\xE3\x80\x80" "C", "w"}}));
    // Text of only Unicode spaces is ignored.
    EXPECT_FALSE(parse_values_xml("<R>\xE2\x80\x83</R>").text.has_value());
}

// The limit itself is still accepted and one level more is refused. The depth of 200000 must end
// in the same empty element and not in an exhausted stack.
TEST(ParseValuesXml, NestingBeyondTheLimitIsRefused) {
    auto nested = [](std::size_t depth) {
        // The two halves grow together and are joined at the end: depth 2 gives "<E><E></E></E>".
        std::string open, close;
        for (std::size_t i = 0; i < depth; ++i) {
            open += "<E>";
            close += "</E>";
        }
        return open + close;
    };
    EXPECT_EQ(parse_values_xml(nested(kMaxValuesDepth)).name, "E");
    EXPECT_EQ(parse_values_xml(nested(kMaxValuesDepth + 1)), Element{});
    EXPECT_EQ(parse_values_xml(nested(200000)), Element{});
}

// A reference that cannot be resolved is left in the text as written; it does not make the
// decoding fail. Numbers may carry a plus sign, so "&#+65;" gives "A", but "&#-1;" stays. In
// "&&amp;" the first "&" starts no valid reference and is copied, and reading goes on at the next
// character, where "&amp;" gives the second "&".
TEST(DecodeXmlEntities, ResolvesReferencesAndKeepsEverythingElse) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a &lt; b &amp;&amp; c", "a < b && c"},
        {"&quot;&apos;&gt;", "\"'>"},
        {"&#65;&#x42;&#X63;", "ABc"},
        {"&#+65;&#x+42;", "AB"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#xD800;", "&#xD800;"},          // surrogate
        {"&#x110000;", "&#x110000;"},      // beyond Unicode
        {"&#4294967296;", "&#4294967296;"},  // beyond 32 bits
        {"&#-1;", "&#-1;"},
        {"&#x;&#;", "&#x;&#;"},
        {"&nbsp;", "&nbsp;"},
        {"&AMP;", "&AMP;"},                // names are case-sensitive
        {"&;", "&;"},
        {"a & b", "a & b"},                // no ";" after it
        {"&&amp;", "&&"},                  // a bad reference resumes right after its "&"
        {"&x &lt;", "&x <"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(decode_xml_entities(in), out) << in;
    }
}

// --- The embedded documents ---------------------------------------------------------------------

TEST(EmbeddedValues, EachDocumentReadsWithItsNameAndBlocksOnly) {
    const std::vector<std::pair<std::string_view, std::string_view>> documents = {
        {"ObjectStyleValues", kObjectStyleValuesText},
        {"ElementValues", kElementValuesText},
        {"RootStyleValues", kRootStyleValuesText},
        {"PreferenceValues", kPreferenceValuesText},
    };
    for (const auto& [name, text] : documents) {
        // The text has to begin with the declaration itself, so a line break slipped in at the
        // start of an embedded literal is noticed.
        EXPECT_TRUE(text.starts_with("<?xml ")) << name;
        const Element root = parse_values_xml(text);
        EXPECT_EQ(root.name, name);
        ASSERT_FALSE(root.children.empty()) << name;
        for (const Element& block : root.children) {
            // The lookups choose blocks by these names, so a block with a misspelt name would
            // otherwise be passed over without a sign.
            EXPECT_TRUE(block.name == "Values" || block.name == "WhenWritten" ||
                        block.name == "List" || block.name == "Keyed")
                << name << ": " << block.name;
        }
    }
    EXPECT_EQ(object_style_values().name, "ObjectStyleValues");
    // Equal addresses show that both calls return the same stored tree and not a new one.
    EXPECT_EQ(&element_values(), &element_values());  // parsed once and kept
}

TEST(EmbeddedValues, TellingRowsHold) {
    // Held in a named variable because contour below points into its children. root_object is kept
    // for the same reason, with inset pointing into it.
    const Element object_style = lookup_object_style_values(7);
    EXPECT_EQ(value_of(object_style, "GapTint"), "-1");
    EXPECT_EQ(value_of(object_style, "Nonprinting"), "false");
    const Element* contour = object_style.child("TextWrapPreference")->child("ContourOption");
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(value_of(*contour, "ContourPathName"), "$ID/");

    EXPECT_EQ(value_of(root_style_values("ParagraphStyle", 7), "Imported"), "false");
    EXPECT_EQ(value_of(root_style_values("CharacterStyle", 7), "Imported"), "false");
    const Element root_object = root_style_values("ObjectStyle", 7);
    EXPECT_EQ(value_of(root_object, "FillColor"), "Swatch/None");
    EXPECT_EQ(value_of(root_object, "StrokeType"), "StrokeStyle/$ID/Solid");
    const Element* inset =
        root_object.child("TextFramePreference")->child("Properties")->child("InsetSpacing");
    ASSERT_NE(inset, nullptr);
    EXPECT_EQ(value_of(*inset, "type"), "list");
    // Fatal, so that the loop below runs over a list known to hold the four items.
    ASSERT_EQ(inset->children.size(), 4u);
    for (const Element& item : inset->children) {
        EXPECT_EQ(item.name, "ListItem");
        EXPECT_EQ(value_of(item, "type"), "unit");
        EXPECT_EQ(item.text, "0");
    }
    EXPECT_EQ(value_of(root_style_values("CellStyle", 7), "AppliedParagraphStyle"),
              "ParagraphStyle/$ID/[No paragraph style]");

    const Element spread = *lookup_values("Values", "Spread", 7);
    EXPECT_EQ(value_of(spread, "PageTransitionDuration"), "Medium");
    EXPECT_EQ(value_of(spread, "ShowMasterItems"), "true");
    EXPECT_EQ(value_of(spread, "FlattenerOverride"), "Default");
    EXPECT_EQ(value_of(*lookup_values("Values", "MasterSpread", 7), "ItemTransform"),
              "1 0 0 1 0 0");
    // A slash in the path names an element below its parent. The lookup keeps the marker Present
    // among the attributes, whereas the helpers that return values for writing drop it, as a later
    // test shows.
    const auto conditional = lookup_values("Values", "Document/ConditionalTextPreference", 7);
    ASSERT_TRUE(conditional);
    EXPECT_EQ(value_of(*conditional, "Present"), "true");
    EXPECT_EQ(value_of(*conditional, "ShowConditionIndicators"), "ShowIndicators");
    EXPECT_EQ(value_of(*conditional, "ActiveConditionSet"), "n");
    // when_written_values gives the attributes alone. The next line reaches the same kind of block
    // through lookup_values, which gives the whole element.
    EXPECT_EQ(when_written_values("Story", 11), attrs({{"UserText", "true"}}));
    EXPECT_EQ(value_of(*lookup_values("WhenWritten", "XmlStory", 11), "UserText"), "true");

    const std::vector<Element> preferences = preference_values(7);
    // Searched by name and not by position, so a preference added before it in the document does
    // not disturb the test.
    const auto print = std::find_if(preferences.begin(), preferences.end(),
                                    [](const Element& e) { return e.name == "PrintPreference"; });
    ASSERT_NE(print, preferences.end());
    for (const char* name : {"PaperHeight", "PaperWidth"}) {
        const Element* paper = print->child("Properties")->child(name);
        ASSERT_NE(paper, nullptr) << name;
        EXPECT_EQ(value_of(*paper, "type"), "enumeration");
        EXPECT_EQ(paper->text, "Auto");
    }
}

// Values that the writers of other parts rely on.
TEST(EmbeddedValues, RowsTheWritersRelyOn) {
    // The three versions show a list that grows: one attribute at 7, two at 12 and eleven at 15,
    // with the earlier ones kept in front. The writers get later additions behind the values they
    // already had.
    EXPECT_EQ(when_written_values("TextFrame/TextFramePreference", 7),
              attrs({{"VerticalThreshold", "0"}}));
    EXPECT_EQ(when_written_values("TextFrame/TextFramePreference", 12),
              attrs({{"VerticalThreshold", "0"}, {"UseFlexibleColumnWidth", "false"}}));
    EXPECT_EQ(attribute_names(when_written_values("TextFrame/TextFramePreference", 15)),
              (std::vector<std::string>{
                  "VerticalThreshold", "UseFlexibleColumnWidth", "FootnotesEnableOverrides",
                  "FootnotesSpanAcrossColumns", "ColumnRuleOffset", "ColumnRuleTopInset",
                  "ColumnRuleInsetChainOverride", "ColumnRuleBottomInset", "ColumnRuleStrokeType",
                  "ColumnRuleStrokeTint", "ColumnRuleOverprintOverride"}));

    // 18 is the last version before the block that adds SpreadHidden, so three names are expected
    // and not four.
    EXPECT_EQ(attribute_names(element_default_attributes("Spread", 18)),
              (std::vector<std::string>{"FlattenerOverride", "ShowMasterItems",
                                        "PageTransitionDuration"}));
    EXPECT_EQ(attribute_names(lookup_values("Values", "Spread/FlattenerPreference", 7)->attributes),
              (std::vector<std::string>{"ClipComplexRegions", "ConvertAllStrokesToOutlines",
                                        "ConvertAllTextToOutlines"}));
    EXPECT_EQ(element_default_attributes("Ink", 21),
              attrs({{"PrintInk", "true"}, {"InkType", "Normal"}}));
    EXPECT_EQ(attribute_names(element_default_attributes("Tint", 17)),
              (std::vector<std::string>{"ColorEditable", "ColorRemovable", "Visible",
                                        "SwatchCreatorID", "ConvertToHsb"}));
    // One fewer than at 17, so one of the five names above starts with that version.
    EXPECT_EQ(attribute_names(element_default_attributes("Tint", 16)).size(), 4u);
    for (const auto& name : attribute_names(element_default_attributes("TOCStyle", 21))) {
        EXPECT_NE(name, "SetStoryDirection");
        EXPECT_NE(name, "NumberedParagraphs");
    }

    // Object styles: the footnote options from 12, the transform options from 13, flexible
    // layout from 21, the grid and wrap options always.
    for (std::uint32_t version : {7u, 11u, 12u, 13u, 20u, 21u}) {
        const Element style = lookup_object_style_values(version);
        // Comparing the presence with the version test checks both sides: the child must be there
        // from 12 on and must be missing at 11 and below. The versions in the loop lie on either
        // side of each step.
        EXPECT_EQ(style.child("TextFrameFootnoteOptionsObject") != nullptr, version >= 12);
        EXPECT_EQ(style.child("TransformAttributeOption") != nullptr, version >= 13);
        EXPECT_EQ(style.child("FlexLayoutAttributeOption") != nullptr, version >= 21);
        EXPECT_NE(style.child("BaselineFrameGridOption"), nullptr);
        EXPECT_NE(style.child("TextWrapPreference"), nullptr);
    }

    const std::vector<Element> preferences = preference_values(21);
    // Searches the list again on each call and returns an iterator into preferences, which must
    // therefore stay unchanged while the iterators are used.
    const auto named = [&](std::string_view name) {
        return std::find_if(preferences.begin(), preferences.end(),
                            [&](const Element& e) { return e.name == name; });
    };
    ASSERT_NE(named("IndexOptions"), preferences.end());
    EXPECT_EQ(named("IndexOptions")->attributes.size(), 20u);
    // Null means that the attribute is not there at all, which is different from an attribute with
    // an empty value.
    EXPECT_EQ(named("IndexOptions")->attribute("Title"), nullptr);
    EXPECT_EQ(named("TextFramePreference")->attribute("ColumnRuleStrokeColor"), nullptr);
    EXPECT_EQ(named("DocumentPreference")->attribute("Intent"), nullptr);
    // The number of preferences steps up with the version: two more at 8 and another by 10. A
    // preference added to or removed from the document changes these counts.
    EXPECT_EQ(preference_values(7).size(), 33u);
    EXPECT_EQ(preference_values(8).size(), 35u);
    EXPECT_EQ(preference_values(10).size(), 36u);
}

TEST(EmbeddedValues, KeyedAndListEntries) {
    const std::vector<std::tuple<std::string, std::string, std::string>> quotes = {
        {"$ID/English: USA", "\u2018\u2019", "\u201c\u201d"},
        {"$ID/French", "\u2018\u2019", "\u00ab\u00bb"},
        {"$ID/German: Reformed", "\u201a\u2018", "\u201e\u201c"},
        {"$ID/Danish", "\u2019\u2019", "\u201d\u201d"},
        {"$ID/Hungarian", "\u201a\u2019", "\u201e\u201d"},
        {"$ID/Slovenian", "''", "\u00bb\u00ab"},
        {"$ID/[No Language]", "''", "\"\""},
    };
    for (const auto& [name, single, dbl] : quotes) {
        const auto language = lookup_keyed_values("Language", name);
        ASSERT_TRUE(language) << name;
        // The whole list is compared, so the entry must repeat its key as Name and hold nothing
        // beyond the two pairs of quotes.
        EXPECT_EQ(language->attributes,
                  attrs({{"Name", name}, {"SingleQuotes", single}, {"DoubleQuotes", dbl}}));
    }
    // An unknown key gives nothing, and so does a known key under the wrong tag: keys belong to
    // their tag.
    EXPECT_FALSE(lookup_keyed_values("Language", "$ID/Klingon"));
    EXPECT_FALSE(lookup_keyed_values("Font", "$ID/English: USA"));

    const auto spot = lookup_keyed_values("Color", "Spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(value_of(*spot, "SpotInkAliasSpotColorReference"), "n");
    const auto axial = lookup_keyed_values("PastedSmoothShade", "AxialShade");
    const auto constant = lookup_keyed_values("PastedSmoothShade", "ConstantShade");
    ASSERT_TRUE(axial && constant);
    EXPECT_EQ(value_of(*axial, "Name"), "$ID/");
    // The two shades differ here: the axial entry has a Name and the constant one has none, so a
    // caller must not expect the attribute from both.
    EXPECT_EQ(value_of(*constant, "Name"), "<absent>");
    EXPECT_EQ(value_of(*constant, "ContentsMatrix"), "1 0 0 1 0 0");
    EXPECT_EQ(value_of(*constant, "SwatchCreatorID"), "7937");

    const std::vector<Element> presets = list_values("TrapPreset", 7);
    // Fatal, since both entries are read by index below.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(value_of(presets[0], "Self"), "TrapPreset/$ID/k[No Trap Preset]");
    EXPECT_EQ(value_of(presets[1], "Name"), "$ID/kDefaultTrapStyleName");
    for (const Element& preset : presets) {
        EXPECT_EQ(preset.attributes.size(), 16u);
        EXPECT_EQ(value_of(preset, "DefaultTrapWidth"), "0.25");
        EXPECT_EQ(value_of(preset, "BlackWidth"), "0.5");
        EXPECT_EQ(value_of(preset, "TrapJoin"), "MiterEndJoin");
        EXPECT_EQ(value_of(preset, "TrapEnd"), "MiterTrapEnds");
    }
    // The block starts at version 7, so one version earlier the result is an empty list and not an
    // error.
    EXPECT_TRUE(list_values("TrapPreset", 6).empty());
}

// --- Version filter and lookups ---------------------------------------------------------------

TEST(ElementAppliesToVersion, BoundsAreInclusiveAndMustParse) {
    struct Case {
        ElementAttributes bounds;
        std::uint32_t version;
        bool applies;
    };
    // With the bounds 8 and 13, version 7 is out, 8 and 13 are in and 14 is out; a missing bound
    // leaves that side open. A bound that is present but does not read as a 32-bit unsigned number
    // excludes the block whatever the version, so "8.0" and 4294967296 fail at 8. Given the
    // minimums 7 and 9, version 8 passes because 7 comes first. Attributes other than the two
    // bounds, such as Tag, play no part.
    const std::vector<Case> cases = {
        {{}, 0, true},
        {{{"MinimumVersion", "8"}, {"MaximumVersion", "13"}}, 7, false},
        {{{"MinimumVersion", "8"}, {"MaximumVersion", "13"}}, 8, true},
        {{{"MinimumVersion", "8"}, {"MaximumVersion", "13"}}, 13, true},
        {{{"MinimumVersion", "8"}, {"MaximumVersion", "13"}}, 14, false},
        {{{"MaximumVersion", "8"}}, 0, true},
        {{{"MaximumVersion", "8"}}, 9, false},
        {{{"MinimumVersion", ""}}, 20, false},
        {{{"MinimumVersion", "+8"}}, 8, true},
        {{{"MinimumVersion", "-1"}}, 8, false},
        {{{"MinimumVersion", "8.0"}}, 8, false},
        {{{"MinimumVersion", "x"}}, 8, false},
        {{{"MaximumVersion", "4294967295"}}, 4294967295u, true},
        {{{"MaximumVersion", "4294967296"}}, 8, false},
        {{{"MinimumVersion", "7"}, {"MinimumVersion", "9"}}, 8, true},  // the first counts
        {{{"Tag", "TrapPreset"}, {"Key", "Name"}}, 3, true},
    };
    for (const auto& c : cases) {
        // Filled in member order: name, attributes, children, text. The filter looks at the
        // attributes, so the block needs no content.
        Element block{"Values", c.bounds, {}, std::nullopt};
        EXPECT_EQ(element_applies_to_version(block, c.version), c.applies)
            << (c.bounds.empty() ? "" : c.bounds[0].first + "=" + c.bounds[0].second) << " @ "
            << c.version;
    }
}

TEST(LookupValues, MergesTheApplicableBlocksInDocumentOrder) {
    // Button lives in the blocks 8 to 13, 8 to 18 and 10 to 18.
    EXPECT_TRUE(lookup_values("Values", "Button", 12));
    EXPECT_TRUE(lookup_values("Values", "Button", 18));
    EXPECT_FALSE(lookup_values("Values", "Button", 19));
    EXPECT_FALSE(lookup_values("Values", "Button", 7));

    const Element at7 = *lookup_values("Values", "Spread", 7);
    const Element at19 = *lookup_values("Values", "Spread", 19);
    EXPECT_EQ(at7.attribute("SpreadHidden"), nullptr);
    // The block from 19 adds its attributes after those of the block from 7.
    ASSERT_EQ(at19.attributes.size(), at7.attributes.size() + 1);
    // This form of std::equal reads as many entries from the second list as the first one has, so
    // the size check above has to be fatal.
    EXPECT_TRUE(std::equal(at7.attributes.begin(), at7.attributes.end(), at19.attributes.begin()));
    EXPECT_EQ(at19.attributes.back(), ElementAttribute("SpreadHidden", "false"));
    // Sub-elements are addressed by their own path.
    EXPECT_EQ(at19.child("FlattenerPreference"), nullptr);
    const auto flattener = lookup_values("Values", "Spread/FlattenerPreference", 19);
    ASSERT_TRUE(flattener);
    const Element* balance = flattener->child("Properties")->child("RasterVectorBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(value_of(*balance, "type"), "double");
    EXPECT_EQ(balance->text, "50");
    // A Properties child stays with its element.
    ASSERT_TRUE(lookup_values("Values", "Page", 8));
    EXPECT_NE(lookup_values("Values", "Page", 8)->child("Properties"), nullptr);

    // An unknown element and an unknown child of a known one both give an empty optional, which a
    // caller can tell from an element without attributes.
    EXPECT_FALSE(lookup_values("Values", "NoSuchElement", 21));
    EXPECT_FALSE(lookup_values("Values", "Spread/NoSuchChild", 21));
}

TEST(LookupValues, AttributeListsAndDesignmapElements) {
    // The attribute helpers return a plain list: the marker Present is taken out, and an unknown
    // path gives an empty list instead of an empty optional.
    const ElementAttributes conditional =
        element_default_attributes("Document/ConditionalTextPreference", 7);
    EXPECT_FALSE(conditional.empty());
    for (const auto& name : attribute_names(conditional)) EXPECT_NE(name, "Present");
    EXPECT_TRUE(element_default_attributes("NoSuchElement", 7).empty());
    // The values for Story start at 11, as used in an earlier test, so at 10 there is nothing to
    // write.
    EXPECT_TRUE(when_written_values("Story", 10).empty());

    EXPECT_FALSE(designmap_element_values("Document/EndnoteOption", 12));
    const auto endnote = designmap_element_values("Document/EndnoteOption", 13);
    ASSERT_TRUE(endnote);
    // The returned element is named after the last part of the path, ready to be put below its
    // parent.
    EXPECT_EQ(endnote->name, "EndnoteOption");
    EXPECT_EQ(endnote->attribute("Present"), nullptr);
    EXPECT_FALSE(endnote->attributes.empty());
    // Written from 7 without the marker, present from 8 on.
    EXPECT_FALSE(designmap_element_values("Document/LinkedStoryOption", 7));
    EXPECT_TRUE(designmap_element_values("Document/LinkedStoryOption", 8));
}

// Values already in the target win, and the defaults fill the gaps at each level: A stays "mine",
// B is added behind it, and Child keeps X but gains Y. Text is taken over because the target has
// none.
TEST(MergeElementDefaults, AddsMissingValuesAndKeepsTheTargets) {
    Element target = parse_values_xml("<T A=\"mine\"><Child X=\"1\"/><Other/></T>");
    const Element defaults = parse_values_xml(
        "<T B=\"2\" A=\"theirs\">text<Child X=\"9\" Y=\"3\"/>"
        "<Properties><Leading type=\"unit\">5</Leading></Properties><Extra/></T>");
    merge_element_defaults(target, defaults);
    EXPECT_EQ(target.attributes, attrs({{"A", "mine"}, {"B", "2"}}));
    EXPECT_EQ(target.text, "text");
    // A new Properties goes in front of the existing children, while the other new element, Extra,
    // goes to the end. That moves Child to index 1 for the check below.
    EXPECT_EQ(child_names(target),
              (std::vector<std::string>{"Properties", "Child", "Other", "Extra"}));
    EXPECT_EQ(target.children[1].attributes, attrs({{"X", "1"}, {"Y", "3"}}));

    // Here both sides have a type and they differ. The target takes the missing R but neither the
    // text nor the child of the defaults, since "Auto" would make no sense under the type "unit".
    Element typed = parse_values_xml("<Leading type=\"unit\" Q=\"1\">5</Leading>");
    merge_element_defaults(
        typed, parse_values_xml("<Leading type=\"enumeration\" R=\"2\">Auto<Sub/></Leading>"));
    EXPECT_EQ(typed.attributes, attrs({{"type", "unit"}, {"Q", "1"}, {"R", "2"}}));
    EXPECT_EQ(typed.text, "5");
    EXPECT_TRUE(typed.children.empty());
}

// Elements missing on the path are created on the way, and attributes that exist are overwritten
// where they stand, so a second call neither doubles an element nor changes the attribute order.
TEST(SetPathAttributes, CreatesThePathAndReplacesInPlace) {
    Element root;
    root.name = "TextFramePreference";
    const std::vector<std::string_view> path = {"Properties", "Leading"};
    Element& leading = set_path_attributes(root, path, attrs({{"type", "unit"}, {"A", "1"}}));
    // The result must refer to the element inside the tree and not to a copy, or changes made
    // through it would be lost.
    EXPECT_EQ(&leading, &root.children.at(0).children.at(0));
    EXPECT_EQ(root.children[0].name, "Properties");
    // The list passed here names A alone: A changes from "1" to "2", and type stays as it was.
    set_path_attributes(root, path, attrs({{"A", "2"}}));
    EXPECT_EQ(root.children[0].children[0].attributes, attrs({{"type", "unit"}, {"A", "2"}}));

    Element with_children = parse_values_xml("<E><C/></E>");
    const std::vector<std::string_view> props = {"Properties"};
    // An empty attribute list still creates the path. Properties is put in front of C, whereas D,
    // created next, goes behind it.
    set_path_attributes(with_children, props, {});
    const std::vector<std::string_view> sub = {"D"};
    set_path_attributes(with_children, sub, {});
    EXPECT_EQ(child_names(with_children), (std::vector<std::string>{"Properties", "C", "D"}));
    // An empty path means the element itself.
    set_path_attributes(with_children, {}, attrs({{"Z", "1"}}));
    EXPECT_EQ(with_children.attributes, attrs({{"Z", "1"}}));
}

// Each name to be removed occurs twice with other entries between, so a helper that stopped at the
// first match, or swapped entries to close the gap, would fail.
TEST(ValueListEdits, RemoveEveryMatchAndKeepOrder) {
    ElementAttributes list =
        attrs({{"Present", "true"}, {"A", "1"}, {"WritingDirection", "x"}, {"Present", "no"},
               {"B", "2"}, {"WritingDirection", "y"}});
    remove_present_attributes(list);
    remove_writing_direction(list);
    EXPECT_EQ(list, attrs({{"A", "1"}, {"B", "2"}}));
    remove_attribute(list, "A");
    EXPECT_EQ(list, attrs({{"B", "2"}}));

    // Both Properties elements stay, including the one without attributes or children: the name
    // alone decides.
    Element element = parse_values_xml("<E><A/><Properties/><B/><Properties N=\"2\"/></E>");
    keep_properties_children(element);
    EXPECT_EQ(child_names(element), (std::vector<std::string>{"Properties", "Properties"}));
}

// The version is given once, when the cache is made, and the path is the rest of the key. The
// caches are const and still grow, so a lookup changes state behind a const reference.
TEST(ElementDefaultsCache, ComputesOncePerPathForItsPackage) {
    const ElementDefaultsCache old_package(7);
    const ElementDefaultsCache new_package(19);
    const auto first = cached_element_defaults(old_package, "Spread");
    const auto again = cached_element_defaults(old_package, "Spread");
    // The same address shows that the second call returned the stored list; a recomputed one would
    // be equal but lie elsewhere.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(old_package.size(), 1u);
    EXPECT_EQ(*first, element_default_attributes("Spread", 7));
    const auto newer = cached_element_defaults(new_package, "Spread");
    EXPECT_NE(newer.get(), first.get());
    EXPECT_EQ(*newer, element_default_attributes("Spread", 19));
    // From 19 on, Spread also has SpreadHidden, so two packages of different versions must not
    // share a list.
    EXPECT_NE(*newer, *first);
    // An unknown path gives a pointer to an empty list and not null, and that answer is kept too:
    // the size goes from 1 to 2.
    EXPECT_TRUE(cached_element_defaults(old_package, "NoSuchElement")->empty());
    EXPECT_EQ(old_package.size(), 2u);

    // A context that moves keeps what its cache holds.
    ElementDefaultsCache source(7);
    const auto held = cached_element_defaults(source, "Page");
    const ElementDefaultsCache moved(std::move(source));
    // The moved cache must hand out the very list it held before. A copy of the entries or a new
    // computation would give another address.
    EXPECT_EQ(cached_element_defaults(moved, "Page").get(), held.get());
    EXPECT_EQ(moved.size(), 1u);
}

}  // namespace
}  // namespace quib
