#include "idml/lookup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using Path = std::vector<std::string>;

PageItem item(std::uint32_t uid, std::vector<PageItem> children = {}) {
    PageItem result;
    result.uid = uid;
    result.children = std::move(children);
    return result;
}

TextStyle text_style(std::uint32_t uid, bool paragraph) {
    TextStyle style;
    style.uid = uid;
    style.is_paragraph = paragraph;
    return style;
}

TEST(StyleGroupPathsTest, MembersDepthFirstAndTheFirstPathStays) {
    Document document;
    document.style_groups[1] = {"Root", {10, 2, 11, 20}, kParagraphStyleRoot};
    document.style_groups[2] = {"G:x", {12, 3}, std::nullopt};
    document.style_groups[3] = {"H", {13, 2, 12}, std::nullopt};  // its parent, a style again
    document.style_groups[4] = {"Root2", {14, 12}, kCharacterStyleRoot};
    document.style_groups[5] = {"Loose", {15}, std::nullopt};  // no root above it
    for (std::uint32_t uid : {10, 11, 12, 13, 15}) document.text_styles[uid] = text_style(uid, true);
    for (std::uint32_t uid : {14, 20}) document.text_styles[uid] = text_style(uid, false);
    const StyleGroupPaths paths = build_style_group_paths(document);
    // 12 keeps the first group that lists it; 20 sits in a group of the other
    // family and 12 under the character root, so neither takes those paths.
    const StyleGroupPaths expected = {
        {10, {}},           {2, {"G:x"}}, {12, {"G:x"}}, {3, {"G:x", "H"}},
        {13, {"G:x", "H"}}, {11, {}},     {14, {}},
    };
    EXPECT_EQ(paths, expected);
}

TEST(StyleGroupPathsTest, WalksGroupsDownToTheDepthLimit) {
    Document document;
    constexpr std::uint32_t kGroups = 101;
    document.style_groups[1] = {"Root", {2}, kCellStyleRoot};
    for (std::uint32_t depth = 1; depth <= kGroups; ++depth) {
        const std::uint32_t uid = depth + 1;
        std::vector<std::uint32_t> members;
        if (depth < kGroups) members.push_back(uid + 1);
        members.push_back(1000 + depth);  // a cell style in every group
        document.style_groups[uid] = {std::string("g").append(std::to_string(depth)), members, std::nullopt};
        document.cell_styles[1000 + depth].uid = 1000 + depth;
    }
    const StyleGroupPaths paths = build_style_group_paths(document);
    ASSERT_TRUE(paths.contains(1000 + kMaxStyleGroupDepth));
    EXPECT_EQ(paths.at(1000 + kMaxStyleGroupDepth).size(), kMaxStyleGroupDepth);
    EXPECT_EQ(paths.at(kGroups + 1).size(), kGroups);  // named, but not entered
    EXPECT_FALSE(paths.contains(1000 + kGroups));
}

// One group below the paragraph root holding one style: a group's Self is
// "ParagraphStyleGroup/$ID/" and its escaped path, a style's
// "ParagraphStyle/", "$ID/" when built in, the path, "%3a" and its name.
TEST(StyleGroupPathsTest, SelfIdsPastTheLimitAreLeftOutWithAllBelow) {
    struct Case {
        const char* name;
        std::string group;
        std::string style;
        bool builtin;
        bool group_kept;
        bool style_kept;
    };
    const std::string a = "a";
    const std::vector<Case> cases = {
        {"a group Self of 4,096 bytes", std::string(4072, 'a'), "x", false, true, true},
        {"one more: the group and its short style", std::string(4073, 'a'), "ab", false, false, false},
        {"a style Self of 4,096 bytes", "g", std::string(4077, 'b'), false, true, true},
        {"one more: the style alone", "g", std::string(4078, 'b'), false, true, false},
        {"a built-in style counts $ID/", "g", std::string(4074, 'b'), true, true, false},
        {"a colon takes four bytes", std::string(1018, ':'), "x", false, true, true},
        {"one colon more", std::string(1019, ':'), "x", false, false, false},
        {"a percent sign takes three", std::string(1357, '%'), "", false, true, true},
        {"one percent sign more", std::string(1358, '%'), "", false, false, false},
    };
    for (const Case& c : cases) {
        Document document;
        document.style_groups[1] = {"", {2}, kParagraphStyleRoot};
        document.style_groups[2] = {c.group, {10}, std::nullopt};
        document.text_styles[10] = text_style(10, true);
        document.text_styles[10].name = c.style;
        document.text_styles[10].builtin = c.builtin;
        PathsLeftOut too_long;
        const StyleGroupPaths paths = build_style_group_paths(document, &too_long);
        EXPECT_EQ(paths.contains(2), c.group_kept) << c.name;
        EXPECT_EQ(too_long.contains(2), !c.group_kept) << c.name;
        EXPECT_EQ(paths.contains(10), c.style_kept) << c.name;
        EXPECT_EQ(too_long.contains(10), !c.style_kept) << c.name;
        if (c.style_kept) {
            EXPECT_EQ(paths.at(10), Path{c.group}) << c.name;
        }
    }
}

// Groups of 3,000-byte names 100 deep, each listed a thousand times by the
// one above and holding a thousand styles: the walk stops building paths
// below the second group, and each group is walked once.
TEST(StyleGroupPathsTest, AChainOfLongNamesBuildsNoLongPath) {
    Document document;
    std::vector<std::uint32_t> styles;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        styles.push_back(10000 + i);
        document.text_styles[10000 + i] = text_style(10000 + i, true);
    }
    document.style_groups[1] = {"", std::vector<std::uint32_t>(1000, 2), kParagraphStyleRoot};
    for (std::uint32_t depth = 1; depth <= 100; ++depth) {
        std::vector<std::uint32_t> members = styles;
        if (depth < 100) members.insert(members.end(), 1000, depth + 2);
        document.style_groups[depth + 1] = {std::string(3000, 'g'), members, std::nullopt};
    }
    PathsLeftOut too_long;
    const StyleGroupPaths paths = build_style_group_paths(document, &too_long);
    // The styles stay in the first group, where they were met first.
    EXPECT_EQ(paths.size(), 1001u);
    EXPECT_EQ(paths.at(2), Path{std::string(3000, 'g')});
    EXPECT_EQ(too_long.size(), 99u);  // groups 3 to 101
    EXPECT_TRUE(too_long.contains(101));
}

// Below the cap, every sibling repeats the path above it: 5,000 styles in
// a group of 4,000 letters would repeat 20 MB. Those past the budget are
// left out with that reason; the first ones keep their paths. (Each has a
// name of its own: of styles named alike, the group writes the first.)
TEST(StyleGroupPathsTest, RepeatedPathBytesPastTheBudgetAreLeftOut) {
    Document document;
    std::vector<std::uint32_t> members;
    for (std::uint32_t uid = 100; uid < 5100; ++uid) {
        members.push_back(uid);
        document.text_styles[uid] = text_style(uid, true);
        document.text_styles[uid].name = std::to_string(uid);
    }
    document.style_groups[1] = {"", {2}, kParagraphStyleRoot};
    document.style_groups[2] = {std::string(4000, 'g'), members, std::nullopt};
    PathsLeftOut left_out;
    const StyleGroupPaths paths = build_style_group_paths(document, &left_out);
    // Each style repeats the group's name and "%3a".
    const std::size_t kept = kMaxRepeatedPathBytes / 4003;
    EXPECT_EQ(paths.size(), 1 + kept);
    EXPECT_TRUE(paths.contains(100 + kept - 1));
    EXPECT_EQ(left_out.size(), 5000 - kept);
    EXPECT_EQ(left_out.at(100 + kept), PathLeftOut::over_budget);
    EXPECT_EQ(left_out.at(5099), PathLeftOut::over_budget);
}

// The ids as a package's context makes them, in a Self registry of their own.
TopicSelfIds topic_ids(const Document& document, WarningList* warnings = nullptr,
                       const TopicSet* left_out = nullptr) {
    WarningList taken;
    SelfRegistry selves(taken);
    return build_topic_self_ids(document, selves, warnings, left_out);
}

TEST(TopicSelfIdsTest, IdsJoinTopicNamesUnescaped) {
    Document document;
    EXPECT_TRUE(topic_ids(document).empty());
    document.index.emplace();
    document.index->uid = 0x1F4;
    IndexTopic red{"Red", "", {101, 100}, {}};
    IndexTopic apple{"Apple", "", {100, 102}, {red}};
    IndexTopic odd{"a:b%", "", {103}, {}};
    document.index->topics = {apple, odd};
    const std::map<std::uint32_t, std::string> expected = {
        {100, "u1f4TopicnAppleTopicnRed"},
        {101, "u1f4TopicnAppleTopicnRed"},
        {102, "u1f4TopicnApple"},
        {103, "u1f4Topicna:b%"},
    };
    const TopicSelfIds ids = topic_ids(document);
    std::map<std::uint32_t, std::string> resolved;
    for (const auto& [reference, topic] : ids.topic_of_reference) resolved[reference] = *ids.find(reference);
    EXPECT_EQ(resolved, expected);
    // Each topic's id is kept once, however many references point at it.
    EXPECT_EQ(ids.ids.size(), 3u);
    EXPECT_EQ(ids.find(104), nullptr);
}

// Topics whose ids a part carries alike (the same name, or apart by a
// character the part drops) are decided as the ids are made: the first
// keeps the id, the later is left out with all below it, warned once by
// its name, escaped, and the index's UID, and no page reference is given
// the id of a topic not written. Each id made is held for its topic, the
// index's Self with the first, and the Index writer writes what is held.
TEST(TopicSelfIdsTest, TopicsNamedAlikeAreDecidedWhereTheIdsAreMade) {
    struct Case {
        std::string apart;
        bool alike;
        std::string shown = {};  // the later topic's name as the warning shows it
    };
    for (const Case& c : {Case{"", true, "a"}, Case{"\x01", true, "a\\x01"}, Case{"\xEF\xBF\xBE", true, "a\xEF\xBF\xBE"},
                         Case{"x", false}}) {
        SCOPED_TRACE(::testing::PrintToString(c.apart));
        Document document;
        document.index.emplace();
        document.index->uid = 2;
        const IndexTopic b{"b", "", {0x1002}, {}};
        document.index->topics = {{"a", "", {0x1000}, {}}, {"a" + c.apart, "", {0x1001}, {b}}, {"c", "", {0x1003}, {}}};
        WarningList warnings;
        WarningList taken;
        SelfRegistry selves(taken);
        const TopicSelfIds ids = build_topic_self_ids(document, selves, &warnings);
        const auto id_of = [&](std::uint32_t reference) {
            const std::string* id = ids.find(reference);
            return id ? *id : std::string("(none)");
        };
        EXPECT_EQ(id_of(0x1000), "u2Topicna");
        EXPECT_EQ(id_of(0x1003), "u2Topicnc");
        if (c.alike) {
            EXPECT_EQ(ids.ids.size(), 2u);
            EXPECT_EQ(id_of(0x1001), "(none)");
            EXPECT_EQ(id_of(0x1002), "(none)");
            EXPECT_EQ(warnings.lines(),
                      std::vector<std::string>{"topic " + c.shown + " of index 2 has the Self of an earlier topic; left out"});
        } else {
            EXPECT_EQ(ids.ids.size(), 4u);
            EXPECT_EQ(id_of(0x1002), "u2TopicnaxTopicnb");
            EXPECT_TRUE(warnings.empty());
        }
        for (std::size_t i = 0; i < ids.ids.size(); ++i) {
            const SelfOwner* holder = selves.holder(ids.ids[i]);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(*holder, topic_self_owner(2, i));
        }
        ASSERT_NE(selves.holder("u2"), nullptr);
        EXPECT_EQ(*selves.holder("u2"), index_self_owner(2));
        EXPECT_TRUE(taken.empty());

        const WriterContext context(document, "doc");
        XmlWriter writer(context.meter, context.warnings, context.selves);
        write_index(context, writer, *document.index);
        const std::string xml = writer.finish_xml();
        std::size_t topics = 0;
        for (std::size_t at = xml.find("<Topic "); at != std::string::npos; at = xml.find("<Topic ", at + 1)) ++topics;
        EXPECT_EQ(topics, ids.ids.size()) << xml;
        EXPECT_EQ(context.warnings.lines(), warnings.lines());
        EXPECT_EQ(context.selves.unwritten().count, 0u);
    }
}

// "u2", then "Topicn" and the name per level: an id of 4,096 bytes is kept,
// one byte more leaves the topic out with all below it, once warned.
TEST(TopicSelfIdsTest, IdsPastTheLimitAreLeftOutWithAllBelow) {
    Document document;
    document.index.emplace();
    document.index->uid = 2;
    IndexTopic deepest{"z", "", {104}, {}};
    IndexTopic over{std::string(4082, 'o'), "", {103}, {deepest}};
    IndexTopic fits{std::string(4081, 'f'), "", {102}, {}};
    IndexTopic top{"t", "", {101}, {fits, over}};
    document.index->topics = {top};
    WarningList warnings;
    const TopicSelfIds ids = topic_ids(document, &warnings);
    ASSERT_NE(ids.find(102), nullptr);
    EXPECT_EQ(ids.find(102)->size(), kMaxPathNameBytes);
    EXPECT_EQ(ids.find(103), nullptr);
    EXPECT_EQ(ids.find(104), nullptr);
    EXPECT_EQ(ids.ids.size(), 2u);
    EXPECT_EQ(warnings.lines(), std::vector<std::string>{
                                    "topic of index 2: name longer than 4096 bytes; left out"});
}

// The Index writer leaves out the topics the ids leave out: 5,000
// subtopics of a topic of 4,000 letters would repeat 20 MB of it.
TEST(TopicSelfIdsTest, RepeatedPathBytesPastTheBudgetAreLeftOutAsTheIndexWriterDoes) {
    Document document;
    document.index.emplace();
    document.index->uid = 2;
    IndexTopic top{std::string(4000, 't'), "", {}, {}};
    for (std::uint32_t i = 0; i < 5000; ++i) top.topics.push_back({std::string("s").append(std::to_string(i)), "", {1000 + i}, {}});
    document.index->topics = {top};
    WarningList warnings;
    const TopicSelfIds ids = topic_ids(document, &warnings);
    // "u2" for the top topic, then its id of 4,008 bytes for each subtopic.
    const std::size_t kept = (kMaxRepeatedPathBytes - 2) / 4008;
    EXPECT_EQ(ids.ids.size(), 1 + kept);
    EXPECT_NE(ids.find(1000 + kept - 1), nullptr);
    EXPECT_EQ(ids.find(1000 + kept), nullptr);
    ASSERT_EQ(warnings.size(), 101u);
    EXPECT_EQ(warnings.lines()[0],
              "topic of index 2: names built from paths repeat more than 4194304 bytes; left out");
    EXPECT_EQ(warnings.lines()[100], std::to_string(5000 - kept - 100) + " more like the last left out");
    const WriterContext context(document, "doc");
    XmlWriter writer;
    write_index(context, writer, *document.index);
    const std::string xml = writer.finish_xml();
    std::size_t topics = 0;
    for (std::size_t at = xml.find("<Topic "); at != std::string::npos; at = xml.find("<Topic ", at + 1)) ++topics;
    EXPECT_EQ(topics, ids.ids.size());
}

// Each marker of a page reference repeats its topic's id: a topic of 4,000
// letters costs 3,752 bytes past the free 256 per marker. What the markers
// of the stories would repeat is taken before anything is written; what
// the writer then pays runs from what the ids alone left.
TEST(TopicSelfIdsTest, ReferencesPayTheIdsBytesFromTheBudget) {
    const auto document_of = [](std::uint32_t markers) {
        Document document;
        document.index.emplace();
        document.index->uid = 2;
        IndexTopic top{std::string(4000, 't'), "", {}, {}};
        Story story;
        for (std::uint32_t i = 0; i < markers; ++i) {
            top.page_references.push_back(1000 + i);
            story.page_references[i] = PageReferenceMarker{std::nullopt, 1000 + i, false};
        }
        document.index->topics = {top};
        document.stories.push_back(std::move(story));
        return document;
    };
    constexpr std::size_t kCost = 4008 - kFreeReferenceNameBytes;
    const Document paid = document_of(1000);
    const TopicSelfIds ids = topic_ids(paid);
    ASSERT_EQ(ids.ids.size(), 1u);
    // "u2" for the id, then 1,000 references; past that the writer's pays run out.
    const std::size_t more = (kMaxRepeatedPathBytes - 2) / kCost;
    for (std::size_t i = 0; i < more; ++i) ASSERT_EQ(ids.pay(1000 + i % 1000), &ids.ids[0]) << i;
    EXPECT_EQ(ids.pay(1000), nullptr);
    EXPECT_EQ(ids.past_budget(), TopicSet{&paid.index->topics[0]});

    const Document unpaid = document_of(static_cast<std::uint32_t>(more + 1));
    WarningList warnings;
    EXPECT_TRUE(topic_ids(unpaid, &warnings).ids.empty());
    EXPECT_EQ(warnings.lines(), std::vector<std::string>{
                                    "topic of index 2: names built from paths repeat more than 4194304 bytes; left out"});
    // A topic a first writing found past the budget is left out.
    const TopicSet left_out{&paid.index->topics[0]};
    EXPECT_TRUE(topic_ids(paid, nullptr, &left_out).ids.empty());
}

// A spread item with a nested group, a master item, an anchored item, a
// group inside a table cell and an item anchored in the XML story, plus a
// button whose written state holds a frame two levels deep (with a movie at
// each level) and whose state of an unnamed type, not written, holds one.
Document document_with_items() {
    Document document;
    document.spreads.resize(1);
    document.spreads[0].items = {item(1, {item(2, {item(3)})}), item(4)};
    document.master_spreads.resize(1);
    document.master_spreads[0].items = {item(5)};
    Story story;
    story.anchored_items[7] = {item(6)};
    Table table;
    table.cells.resize(2);
    table.cells[1].items = {item(8, {item(9)})};
    story.tables[0] = table;
    document.stories.push_back(story);

    const auto media = [](std::uint32_t uid) {
        MediaItem item;
        item.uid = uid;
        return std::vector<MediaItem>{item};
    };
    const auto behaviour = [](std::uint32_t uid) {
        Behaviour b;
        b.uid = uid;
        return b;
    };
    PageItem movie_frame = item(20);
    movie_frame.media = media(500);
    PageItem state_item = item(21, {item(22), item(23)});
    state_item.media = media(501);
    state_item.children[0].media = media(502);
    state_item.children[0].children = {item(24)};
    state_item.children[0].children[0].media = media(503);
    PageItem button = item(30);
    FormField button_form;
    button_form.kind = 0;
    button_form.states.push_back(FormState{0, false, false, {state_item}});
    PageItem unwritten_state_item = item(25);
    unwritten_state_item.media = media(505);
    button_form.states.push_back(FormState{5, false, false, {unwritten_state_item}});
    button_form.behaviours = {behaviour(600), behaviour(601)};
    button.kind = std::move(button_form);
    PageItem check_box = item(31);
    FormField check_form;
    check_form.kind = 1;
    check_form.behaviours = {behaviour(602)};
    check_box.kind = std::move(check_form);
    document.spreads[0].items.push_back(movie_frame);
    document.spreads[0].items.push_back(button);
    document.spreads[0].items.push_back(check_box);
    Story xml_story;
    xml_story.uid = 70;
    PageItem xml_anchored = item(40);
    xml_anchored.media = media(504);
    xml_story.anchored_items[0] = {xml_anchored};
    document.xml_story = std::move(xml_story);
    return document;
}

// One walk decides the written items, and every set of them follows it:
// items in written states at any depth and in the XML story count; a state
// the writer leaves out, and what it holds, do not. Each set is built once.
TEST(WrittenItemsTest, EverySetFollowsTheOneWalk) {
    const Document document = document_with_items();
    UidSet walked;
    for_each_written_item(document, [&](const PageItem& written) { walked.insert(written.uid); });
    const UidSet items{1, 2, 3, 4, 5, 6, 8, 9, 20, 21, 22, 23, 24, 30, 31, 40};
    EXPECT_EQ(walked, items);

    const WriterContext context(document, "doc.indd");
    EXPECT_FALSE(context.media_item_ids);
    const UidSet& media = cached_media_item_ids(context);
    const UidSet written_media{500, 501, 502, 503, 504};
    EXPECT_EQ(media, written_media);
    EXPECT_EQ(&cached_media_item_ids(context), &media);
    EXPECT_EQ(written_objects(context, Target::media_item), written_media);

    UidSet targets = items;
    targets.insert(written_media.begin(), written_media.end());
    targets.insert({600, 601});  // the button's behaviours, not the check box's
    EXPECT_EQ(collect_timing_target_ids(context), targets);
    EXPECT_EQ(&collect_timing_target_ids(context), &collect_timing_target_ids(context));
    EXPECT_EQ(written_objects(context, Target::timing_target), targets);

    UidSet page_items = items;
    page_items.insert(written_media.begin(), written_media.end());
    EXPECT_EQ(written_objects(context, Target::page_item), page_items);
    UidSet content = page_items;
    content.insert(0);  // the story
    EXPECT_EQ(cached_xml_content_ids(context), content);
}

TEST(WriterContextTest, EmptyDocumentGivesACompleteContext) {
    Document document;
    document.version_major = 16;
    document.version_minor = 4;
    const WriterContext context(document, "a/doc.indd");
    EXPECT_EQ(context.dom_version, "16.2");
    EXPECT_EQ(context.document_name, "a/doc.indd");
    EXPECT_EQ(&context.document, &document);
    EXPECT_TRUE(context.style_group_paths.empty());
    EXPECT_TRUE(context.topic_self_ids.empty());
    EXPECT_EQ(context.page_sections.pages(), 0u);
    EXPECT_FALSE(context.page_sections.alternate_layout(0));
    EXPECT_TRUE(context.warnings.empty());
    EXPECT_EQ(context.element_defaults.dom_major(), 16u);
    push_writer_warning(context, "first");
    push_writer_warning(context, "second");
    EXPECT_EQ(context.warnings, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace quib
