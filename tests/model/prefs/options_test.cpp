// The footnote, endnote, index and index header chunks in both byte orders,
// and the steps that turn their failures into warnings.
#include <gtest/gtest.h>

#include "model/prefs/options.hpp"
#include "prefs_cases.hpp"
#include "prefs_option_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::data_ends;
using fixture::kByteOrders;
using fixture::order_name;

// Passed to each reader next to the byte order. The index options tests show where it counts: with
// an empty title the count takes bytes 0 to 3, the flag is byte 4, and byte 5 must equal this
// value.
constexpr std::uint8_t kTag = 2;

// Only the width and the stroke type are parameters, so the two rules of one block differ in
// those, and a reader that takes one rule for the other fails the comparison. The negative offset
// shows that a sign survives. The fractions 0.5 and -2.25 are exact in binary, so plain equality
// works.
FootnoteRule rule(double width, std::uint32_t stroke_type) {
    FootnoteRule r;
    r.on = true;
    r.stroke_type = stroke_type;
    r.colour = 40;
    r.line_weight = 0.5;
    r.tint = 80;
    r.gap_colour = 41;
    r.gap_tint = 20;
    r.left_indent = 3;
    r.width = width;
    r.offset = -2.25;
    return r;
}

// Leaves rule_settings unset; a test that wants them assigns them after the call. The two styles
// are 21 and 22 and the prefix and suffix are different brackets, so a swapped pair of neighbours
// shows when whole records are compared.
FootnoteOptions footnote_options() {
    FootnoteOptions f;
    f.marker_style = 21;
    f.text_style = 22;
    f.numbering_style = 0xCA0A;
    f.start_at = 5;
    f.restart_numbering = 1;
    f.superscript_marker = 0;
    f.ruby_marker = 1;
    f.space_between = 4.5;
    f.spacer = 7;
    f.eos_placement = 1;
    f.show_prefix_suffix = 3;
    f.prefix = "[";
    f.suffix = "]";
    f.separator_text = "\t";
    return f;
}

// The members are filled by position, so the order here must follow the declaration, with the rule
// before the continuing rule. An empty straddling means that the block has no such field, which is
// not the same as a stored false.
FootnoteRuleSettings rule_settings(std::optional<bool> straddling) {
    return {true, 9.5, straddling, rule(72, 23082), rule(288, 45082)};
}

TEST(FootnoteOptionsTest, RuleBlockByLengthInBothByteOrders) {
    struct Case {
        const char* name;
        std::size_t block;
        std::optional<FootnoteRuleSettings> expected;
    };
    // The cases differ in block length, which decides the layout. Both known layouts end in two
    // rules of 78 bytes: 16 + 78 = 94 and 94 + 78 = 172, or 18 + 78 = 96 and 96 + 78 = 174. The
    // two extra bytes before the rules belong to the straddling field. With 0 or 173 bytes the
    // reader still succeeds and leaves the rule settings empty.
    const Case cases[] = {
        {"no block", 0, std::nullopt},
        {"an unknown block of 173 bytes", 173, std::nullopt},
        {"a 172-byte block: rules at 16 and 94, no straddling", 172, rule_settings(std::nullopt)},
        {"a 174-byte block: rules at 18 and 96, straddling", 174, rule_settings(false)},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            FootnoteOptions stored = footnote_options();
            stored.rule_settings = c.expected;
            auto read = read_footnote_options(order, kTag, footnote_chunk(order, stored, c.block));
            ASSERT_TRUE(read) << c.name << " " << order_name(order) << ": " << fixture::error_text(read);
            EXPECT_EQ(*read, stored) << c.name << " " << order_name(order);
        }
    }
}

TEST(FootnoteOptionsTest, FlagsAreTrueForAnyNonZeroValue) {
    FootnoteOptions stored = footnote_options();
    stored.rule_settings = rule_settings(true);
    ByteVec chunk = footnote_chunk(ByteOrder::Little, stored, 174);
    // The rule block is the last part of the chunk, so its start is found by counting back from
    // the end, whatever the lengths of the texts before it.
    const std::size_t block = chunk.size() - 174;
    chunk[block] = 0x00;
    // With the low byte first this value has a zero low byte, so a reader that looked at one byte
    // only, or compared with 1, would give false.
    chunk[block + 1] = 0x02;      // no_splitting 0x0200
    chunk[block + 12] = 7;        // straddling 7
    chunk[block + 18] = 3;        // the rule's on flag 3
    // The stored flags all start out true, so this is the one that has to change. It also shows
    // that each rule has its own flag: the first stays on while the second goes off.
    chunk[block + 96] = 0;        // the continuing rule is off
    auto read = read_footnote_options(ByteOrder::Little, kTag, chunk);
    ASSERT_TRUE(read) << fixture::error_text(read);
    ASSERT_TRUE(read->rule_settings);
    EXPECT_TRUE(read->rule_settings->no_splitting);
    EXPECT_EQ(read->rule_settings->enable_straddling, std::optional<bool>(true));
    EXPECT_TRUE(read->rule_settings->rule.on);
    EXPECT_FALSE(read->rule_settings->continuing_rule.on);
}

TEST(FootnoteOptionsTest, StepWarnsAndKeepsWhatItCan) {
    FootnoteOptions empty_texts = footnote_options();
    empty_texts.prefix = empty_texts.suffix = empty_texts.separator_text = "";
    FootnoteOptions with_rules = footnote_options();
    with_rules.rule_settings = rule_settings(std::nullopt);
    // Built without a rule block, so the separator text comes last and dropping one byte cuts into
    // it.
    const ByteVec whole = footnote_chunk(ByteOrder::Little, footnote_options(), 0);
    struct Case {
        const char* name;
        ByteVec chunk;
        std::optional<FootnoteOptions> expected;
        std::vector<std::string> warnings;
    };
    // data_ends takes the offset at which the failed read began. Three bytes cannot hold the first
    // value, so that is 0; the one-byte separator text begins at whole.size() - 1. Those two
    // failures drop the record, while a missing rule block costs only the rule settings and a
    // warning. The 56 in that warning is written out, not worked out from the chunk.
    const Case cases[] = {
        {"3 bytes", ByteVec(3, 0), std::nullopt, {"footnote options left out: " + data_ends(0)}},
        {"rest 0 after three empty texts",
         footnote_chunk(ByteOrder::Little, empty_texts, 0), empty_texts,
         {"footnote options of 56 bytes are not known; rule settings left out"}},
        {"a 172-byte block", footnote_chunk(ByteOrder::Little, with_rules, 172), with_rules, {}},
        {"the separator text cut short", ByteVec(whole.begin(), whole.end() - 1), std::nullopt,
         {"footnote options left out: " + data_ends(whole.size() - 1)}},
    };
    for (const Case& c : cases) {
        // A new document for each case keeps one chunk from reaching the next. The warnings are
        // compared as a whole list, so a warning from another step would fail the case too.
        PrefsDocument doc;
        doc.chunk(0x2820, c.chunk);
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        EXPECT_EQ(prefs.footnote_options, c.expected) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

// The extra codes 4, 5 and 6 and the two extra texts all differ, so a reader that mixes up their
// order fails. The test below counts back over the last code and the last text, so changing "two"
// changes its offsets.
EndnoteOptions endnote_options() {
    EndnoteOptions e;
    e.title = "Notes";
    e.title_style = 30;
    e.numbering_style = 0xCA07;
    e.start_at = 3;
    e.restart_numbering = 0;
    e.marker_positioning = 3;
    e.marker_style = 31;
    e.text_style = 32;
    e.separator_text = "\t";
    e.extra_code_1 = 4;
    e.extra_code_2 = 5;
    e.extra_text_1 = "one";
    e.extra_text_2 = "two";
    e.extra_code_3 = 6;
    return e;
}

TEST(EndnoteOptionsTest, ReadWholeOrNotAtAll) {
    const EndnoteOptions stored = endnote_options();
    EndnoteOptions untitled = stored;
    untitled.title = "";
    for (ByteOrder order : kByteOrders) {
        const ByteVec chunk = endnote_chunk(order, stored);
        // Bytes after the last code are ignored here, unlike in the index header setting, where
        // one byte too many is an error.
        ByteVec trailing = chunk;
        trailing.insert(trailing.end(), {1, 2, 3});
        // "two" is a 4-byte count, a 2-byte header and 3 bytes, before the last 4-byte code.
        const ByteVec cut(chunk.begin(), chunk.end() - 4 - 2);
        struct Case {
            const char* name;
            ByteVec chunk;
            std::optional<EndnoteOptions> expected;
            std::string error;
        };
        const ByteVec untitled_chunk = endnote_chunk(order, untitled);
        // The cut leaves one letter of "two" and the failed read begins at that letter, hence
        // cut.size() - 1. The error text is compared only in cases that expect no record.
        const Case cases[] = {
            {"empty", {}, std::nullopt, data_ends(0)},
            {"cut inside the second extra text", cut, std::nullopt,
             data_ends(cut.size() - 1)},
            {"trailing bytes", trailing, stored, ""},
            {"an empty title: the title style at byte 4", untitled_chunk, untitled, ""},
        };
        for (const Case& c : cases) {
            auto read = read_endnote_options(order, kTag, c.chunk);
            if (c.expected) {
                ASSERT_TRUE(read) << c.name << ": " << fixture::error_text(read);
                EXPECT_EQ(*read, *c.expected) << c.name << " " << order_name(order);
            } else {
                EXPECT_EQ(fixture::error_text(read), c.error) << c.name << " " << order_name(order);
            }
        }
        // An empty text is just its 4-byte count, without the 2-byte header. The title style
        // therefore starts at byte 4, where after "Notes" it would start at 4 + 2 + 5 = 11.
        // Looking at the bytes makes sure the untitled case really has this layout.
        EXPECT_EQ(load_u32(untitled_chunk, 4, order), 30u);
    }
}

TEST(EndnoteOptionsTest, StepWarnsAndLeavesTheRecordOut) {
    PrefsDocument doc;
    // Two bytes are fewer than the 4-byte count of the title, so the read fails at offset 0.
    doc.chunk(0x2261E, ByteVec{1, 0});
    std::vector<std::string> warnings;
    const Preferences prefs = read_ok(doc, &warnings);
    EXPECT_FALSE(prefs.endnote_options);
    EXPECT_EQ(warnings, std::vector<std::string>{"endnote options left out: " + data_ends(0)});
    // Another part of the preferences must be filled all the same: one unreadable record does not
    // cost the rest.
    EXPECT_TRUE(prefs.anchored_object_settings);

    PrefsDocument stored;
    stored.chunk(0x2261E, endnote_chunk(ByteOrder::Little, endnote_options()));
    EXPECT_EQ(read_ok(stored).endnote_options, std::optional<EndnoteOptions>(endnote_options()));
}

// The fifth separator is outside ASCII and takes three bytes in UTF-8, so its byte and character
// counts differ, and the sixth is empty. "Topic" is the last style, the text that the cut chunk
// test shortens.
IndexOptions index_options() {
    IndexOptions o;
    o.title = "Index";
    o.title_style = "Index Title";
    o.separators = {"  ", ", ", "; ", ". ", "\u2013", ""};
    o.styles = {"L1", "L2", "L3", "L4", "Head", "Page", "Cross", "Topic"};
    o.replace_existing_index = true;
    o.include_book_documents = false;
    o.include_section_headings = true;
    return o;
}

TEST(IndexOptionsTest, ReadInBothByteOrders) {
    IndexOptions untitled = index_options();
    untitled.title = "";
    for (ByteOrder order : kByteOrders) {
        for (const IndexOptions& stored : {index_options(), untitled}) {
            auto read = read_index_options(order, kTag, index_options_chunk(order, stored));
            ASSERT_TRUE(read) << order_name(order) << ": " << fixture::error_text(read);
            EXPECT_EQ(*read, stored) << order_name(order);
        }
    }
    // An empty title: the flag byte follows the count at byte 4, the tag at 5.
    const ByteVec chunk = index_options_chunk(ByteOrder::Little, untitled);
    EXPECT_EQ(chunk[4], 0);
    EXPECT_EQ(chunk[5], kTag);
}

TEST(IndexOptionsTest, SwitchesAreTrueOnlyForOne) {
    ByteVec chunk = index_options_chunk(ByteOrder::Little, index_options());
    // Title "Index": count 4 + header 2 + 5 bytes; title style: flag, tag, byte, count, header, 11.
    const std::size_t switches = 11 + 1 + 4 + 2 + 11;
    // The sum above is 29. This checks that the byte there holds the stored true before it is
    // changed; if the title or the title style gets another length, the sum has to follow.
    ASSERT_EQ(chunk[switches], 1);
    chunk[switches] = 2;
    auto read = read_index_options(ByteOrder::Little, kTag, chunk);
    ASSERT_TRUE(read) << fixture::error_text(read);
    // A stored 2 is false here, while the footnote flags take it as true. The switch checked next
    // was not touched and keeps its value.
    EXPECT_FALSE(read->replace_existing_index);
    EXPECT_TRUE(read->include_section_headings);
}

TEST(IndexOptionsTest, StepWarnsForACutChunkAndIgnoresTrailingBytes) {
    const ByteVec whole = index_options_chunk(ByteOrder::Little, index_options());
    ByteVec trailing = whole;
    trailing.push_back(0x55);
    const ByteVec cut(whole.begin(), whole.end() - 1);  // inside the eighth style
    struct Case {
        const char* name;
        ByteVec chunk;
        bool kept;
        std::vector<std::string> warnings;
    };
    // Four of the five bytes of "Topic" are left in the cut chunk and the failed read begins at
    // the first of them, hence cut.size() - 4.
    const Case cases[] = {
        {"cut inside the eighth style", cut, false,
         {"index options left out: " + data_ends(cut.size() - 4)}},
        {"trailing bytes", trailing, true, {}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        doc.chunk(0x13010, c.chunk);
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        EXPECT_EQ(prefs.index_options.has_value(), c.kept) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

// Puts a node tree into one line per node, parent first, so that a nested result can be compared
// as a flat list. Each level of recursion adds two spaces before the lines of a whole subtree: a
// group has none, its SectionHeaderArray two and a SectionHeaderType four. Attributes keep their
// stored order, so that is compared too.
std::vector<std::string> node_texts(const PreferenceNode& node) {
    std::vector<std::string> out;
    std::string line = node.name;
    for (const auto& [name, value] : node.attributes) line += " " + name + "=" + value;
    out.push_back(line);
    for (const PreferenceNode& child : node.children) {
        for (const std::string& text : node_texts(child)) out.push_back("  " + text);
    }
    return out;
}

TEST(IndexHeaderSettingTest, GroupsSectionsAndBuiltInNames) {
    // The flag after a name says whether it is built in, and a built-in name comes out with "$ID/"
    // in front: Symbols with true gives $ID/Symbols, Symbole with false stays as it is. The
    // document string has no flag and gets the prefix in both groups, as do the sorting and
    // document strings of a section. The number after "Sym" gives the visibility: 2 is false, 1 is
    // true.
    const std::vector<IndexHeaderGroup> groups = {
        {"Symbols", true, "Symbole", false, "Sym", 2,
         {{"a", "A", "Alpha", true, 1033}, {"b", "B", "Beta", false, 7}}},
        {"Numbers", false, "Zahlen", true, "Num", 1, {}},
    };
    for (ByteOrder order : kByteOrders) {
        auto read = read_index_header_settings(order, kTag,
                                               index_header_chunk(order, "Set", true, groups));
        ASSERT_TRUE(read) << order_name(order) << ": " << fixture::error_text(read);
        std::vector<std::string> entries;
        for (const PreferenceEntry& e : read->entries) entries.push_back(e.attribute + "=" + e.value);
        EXPECT_EQ(entries, (std::vector<std::string>{"HeaderSetName=$ID/Set", "HeaderSetLanguage=1033",
                                                     "IndexHeaderSetHandler=7",
                                                     "IndexHeaderSetGroupValue=8",
                                                     "IndexHeaderSetGroupOptionValue=9"}));
        std::vector<std::string> nodes;
        for (const PreferenceNode& group : read->groups) {
            for (const std::string& text : node_texts(group)) nodes.push_back(text);
        }
        // The second group has no sections and still gets a SectionHeaderArray, with nothing below
        // it.
        EXPECT_EQ(nodes,
                  (std::vector<std::string>{
                      "IndexHeaderGroupType InternalName=$ID/Symbols UIString=Symbole "
                      "DocumentString=$ID/Sym Visibility=false",
                      "  SectionHeaderArray",
                      "    SectionHeaderType SortingHeaderString=$ID/a DocumentHeaderString=$ID/A "
                      "UIHeaderString=$ID/Alpha Language=1033",
                      "    SectionHeaderType SortingHeaderString=$ID/b DocumentHeaderString=$ID/B "
                      "UIHeaderString=Beta Language=7",
                      "IndexHeaderGroupType InternalName=Numbers UIString=$ID/Zahlen "
                      "DocumentString=$ID/Num Visibility=true",
                      "  SectionHeaderArray",
                  }))
            << order_name(order);
    }
}

TEST(IndexHeaderSettingTest, StepByChunk) {
    const ByteVec no_groups = index_header_chunk(ByteOrder::Little, "Set", false, {});
    ByteVec extra = no_groups;
    extra.push_back(0);
    struct Case {
        const char* name;
        ByteVec chunk;
        std::vector<std::string> settings;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"no groups", no_groups,
         {"IndexHeaderSetting/HeaderSetName=Set", "IndexHeaderSetting/HeaderSetLanguage=1033",
          "IndexHeaderSetting/IndexHeaderSetHandler=7", "IndexHeaderSetting/IndexHeaderSetGroupValue=8",
          "IndexHeaderSetting/IndexHeaderSetGroupOptionValue=9",
          "IndexHeaderSetting/ListOfIndexHeaderGroup="},
         {}},
        {"one extra byte", extra, {},
         {"index header setting left out: corrupt database: index header setting: 1 bytes left"}},
        {"a group count beyond the data",
         [&] {
             // The chunk ends with the 4-byte group count, low byte first, so this turns a count
             // of 0 into 3 with no group behind it. The first group would start at the end of the
             // data, which is the offset in the warning.
             ByteVec b = no_groups;
             b[b.size() - 4] = 3;
             return b;
         }(),
         {}, {"index header setting left out: " + data_ends(no_groups.size())}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        doc.chunk(0x1300E, c.chunk);
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        std::vector<std::string> settings;
        for (const std::string& setting : settings_of(prefs)) {
            if (setting.starts_with("IndexHeaderSetting/")) settings.push_back(setting);
        }
        EXPECT_EQ(settings, c.settings) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        // settings_of shows a node list as an empty text, so its line alone cannot tell an empty
        // list from another kind of value. This looks at the value itself. In the two failing
        // cases the element has no entries and nothing is left to check.
        for (const PreferencePropertyEntry& entry : prefs.property_entries) {
            if (entry.element != "IndexHeaderSetting") continue;
            const auto* nodes = std::get_if<std::vector<PreferenceNode>>(&entry.value);
            ASSERT_NE(nodes, nullptr);
            EXPECT_TRUE(nodes->empty());
        }
    }
}

}  // namespace
}  // namespace quib
