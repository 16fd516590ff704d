/*
 * Builds documents in which two objects of one kind have names that differ by a suffix, and
 * documents stripped of their basic styles. named_apart_by works in two passes: it makes the two
 * named objects, then whatever uses them, such as a story, a marker or an XML structure. Both
 * document builders end in the local document(), which adds the basics, the objects and the
 * optional story to the ItemDocument it is given. Definitions and uses meet through the fixed
 * UIDs, or through the name for text variables.
 */
#include "hostile_written_self_fixtures.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_written_selves {

namespace {

using hostile_names::kBasicCharacterRoot;
using items::ItemDocument;
using hostile_names::kBasicLayer;
using hostile_names::kBasicParagraphStyle;

constexpr ByteOrder kOrder = ByteOrder::Little;
// The two named objects are kFirst and kFirst + 1; kMarked is the extra style that the colour case
// needs, clear of both.
constexpr std::uint32_t kFirst = 0x1000;
constexpr std::uint32_t kStory = 0x100;
constexpr std::uint32_t kXmlStory = 0x50;
constexpr std::uint32_t kMarked = 0x1010;
constexpr std::uint32_t kMarker = 0x400000;

constexpr std::uint32_t kXmlTagClass = 0xBF19;
constexpr std::uint32_t kTextVariableClass = 0xCAB4;
constexpr std::uint32_t kTextVariableMarkerClass = 0xCA64;
constexpr std::uint32_t kChapterNumberVariable = 0xCAA9;
constexpr std::uint32_t kMarkerRunKind = 0x209;
constexpr std::uint32_t kFillColour = 0x1B01;

// The document `doc` holds, of the version, with the basics (but those
// `left_out` names), the objects, and the story 0x100 when one is given.
ByteVec document(std::uint32_t major, std::uint32_t minor, const std::vector<std::uint32_t>& left_out,
                 std::vector<ObjectSpec> objects, const std::optional<stories::StorySpec>& story, ItemDocument doc) {
    doc.version_major = major;
    doc.version_minor = minor;
    for (hostile_names::ChunkObject& basic : hostile_names::document_basics()) {
        if (std::ranges::find(left_out, basic.uid) != left_out.end()) continue;
        doc.object(basic.uid, basic.class_id, std::move(basic.chunks));
    }
    doc.chunk(1, 0x301, counted(kOrder, hostile_names::basic_layer_list()));
    for (ObjectSpec& object : objects) doc.add(std::move(object));
    // A story needs both steps: its objects join the document, and its UID goes into the list of
    // stories. Without one, neither is written here.
    if (story) {
        for (ObjectSpec& object : stories::story_objects(kOrder, *story)) doc.add(std::move(object));
        doc.list_stories({story->uid});
    }
    return doc.bytes();
}

// The story 0x100: "ab" in the character style, then a paragraph end.
stories::StorySpec styled_story(std::uint32_t character_style) {
    // The run lengths must add up to the text: three characters in the paragraph run, and two plus
    // one in the character runs, so the paragraph end keeps the basic character root.
    return stories::simple_story(kOrder, kStory, "ab\r", {stories::attribute_run(kOrder, 3, kBasicParagraphStyle)},
                                 {stories::attribute_run(kOrder, 2, character_style),
                                  stories::attribute_run(kOrder, 1, kBasicCharacterRoot)});
}

}  // namespace

std::pair<stories::StorySpec, ObjectSpec> instance_story(std::string_view name) {
    const std::string text = "\x18\r";
    stories::StorySpec story{kStory, stories::kStoryClass, {}, {}};
    // Two strands describe the same two characters. The first holds the text and its paragraph
    // run; the second holds a run of one with the marker, for U+0018, and an empty run of one, for
    // the paragraph end, so 1 + 1 matches the text's length of 2.
    stories::StrandSpec strand{kStory + 1, stories::kTextStrandClass, {}, true};
    strand.blocks.push_back({kStory + 2, 0x202, {stories::text_run(kOrder, text)}, stories::characters_of(text)});
    strand.blocks.push_back({kStory + 3, 0x204, {stories::attribute_run(kOrder, 2, kBasicParagraphStyle)}, 0});
    story.strands.push_back(std::move(strand));
    stories::StrandSpec markers{kStory + 4, stories::kTextStrandClass, {}, true};
    markers.blocks.push_back({kStory + 5, kMarkerRunKind,
                              {stories::marker_run(kOrder, 1, {{kTextVariableMarkerClass, kMarker}}),
                               stories::marker_run(kOrder, 1, {})},
                              std::nullopt});
    story.strands.push_back(std::move(markers));
    // The marker object comes back beside the story because the strand names it just by UID, so
    // the caller must add both to the document.
    return {std::move(story), object_of(kOrder, kMarker, kTextVariableMarkerClass,
                                        {{0x100B, stories::text_variable_chunk(kOrder, name)}})};
}

std::string_view kind_name(NamedKind kind) {
    switch (kind) {
        case NamedKind::xml_tag: return "XML tag";
        case NamedKind::stroke_style: return "stroke style";
        case NamedKind::colour: return "colour";
        case NamedKind::character_style: return "style";
        case NamedKind::text_variable: return "text variable";
    }
    return "";
}

ByteVec named_apart_by(NamedKind kind, std::string_view name, std::string_view apart) {
    // For the name "A" and U+0001 as the suffix, object 0x1000 is named "A" plus U+0001 and object
    // 0x1001 plain "A".
    const std::string names[] = {std::string(name) + std::string(apart), std::string(name)};
    std::vector<ObjectSpec> objects;
    std::optional<stories::StorySpec> story;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t uid = kFirst + i;
        switch (kind) {
            case NamedKind::xml_tag:
                objects.push_back(object_of(kOrder, uid, kXmlTagClass, {{0xBF2F, encode_counted_text(kOrder, names[i])}}));
                break;
            case NamedKind::stroke_style:
                objects.push_back(
                    colour::stroke_style_object(kOrder, uid, true, names[i], colour::dashed_data(kOrder, {4, 2}, 0, 0)));
                break;
            case NamedKind::colour:
                objects.push_back(colour::colour_object(kOrder, uid, {.name = names[i]}));
                break;
            case NamedKind::character_style: {
                styles::StyleObjects style(kOrder);
                style.text_style(uid, {.based_on = kBasicCharacterRoot, .paragraph = false, .name = names[i]});
                for (ObjectSpec& object : style.take()) objects.push_back(std::move(object));
                break;
            }
            case NamedKind::text_variable: {
                const ByteVec settings = records::text_variable_settings(kOrder, 0, 0, 0, "Chapter ", "");
                objects.push_back(object_of(
                    kOrder, uid, kTextVariableClass,
                    {{0x28BD, records::text_variable(kOrder, names[i], "", kChapterNumberVariable, settings)}}));
                break;
            }
        }
    }
    ItemDocument doc(kOrder);
    // The second pass adds what uses the names. Further objects join the same vector, behind the
    // two named ones, and a story left unset means that document() writes none.
    switch (kind) {
        case NamedKind::xml_tag: {
            using xml::XmlNodeSpec;
            const XmlElementKey child{1, 2};
            // The root element carries tag 0x1001 and its child tag 0x1000. Parent and child name
            // each other by key, so a change to one key has to be made on both sides.
            std::vector<XmlNodeSpec> nodes{{.key = {1, 1}, .tag = kFirst + 1, .children = {child}, .root = true},
                                           {.key = child, .parent = {1, 1}, .tag = kFirst}};
            for (hostile_names::ChunkObject& object : hostile_names::marked_xml_story(kXmlStory, std::move(nodes))) {
                doc.object(object.uid, object.class_id, std::move(object.chunks));
            }
            doc.chunk(1, 0xBF14, u32s(kOrder, {kXmlStory}));
            break;
        }
        case NamedKind::colour: {
            styles::StyleObjects marked(kOrder);
            // styled_story takes a character style, not a colour, so the fill goes through a style
            // of its own: the text applies 0x1010, and 0x1010 names colour 0x1000.
            marked.text_style(kMarked, {.based_on = kBasicCharacterRoot, .paragraph = false, .name = "Marked"},
                              {tables::u32_entry(kOrder, kFillColour, kFirst)});
            for (ObjectSpec& object : marked.take()) objects.push_back(std::move(object));
            story = styled_story(kMarked);
            break;
        }
        case NamedKind::character_style: story = styled_story(kFirst); break;
        case NamedKind::text_variable: {
            // The instance is tied to its variable by name and not by UID, so it needs names[0],
            // suffix included.
            auto [instances, marker] = instance_story(names[0]);
            objects.push_back(std::move(marker));
            story = std::move(instances);
            break;
        }
        // Stroke styles get no use; the two definitions are enough.
        case NamedKind::stroke_style: break;
    }
    return document(16, 0, {}, std::move(objects), story, std::move(doc));
}

ByteVec without_styles(std::uint32_t major, std::uint32_t minor) {
    using namespace hostile_names;
    using items::kFrameClass;
    ItemDocument doc(kOrder);
    constexpr std::uint32_t kSpread = 3, kSpreadLayer = 4, kPage = 5, kRectangle = 6;
    constexpr std::uint32_t kTextFrame = 7, kContent = 8, kFrameObject = 9, kThread = 10;
    doc.page(kPage);
    doc.item(kRectangle, kFrameClass, {});
    doc.text_frame(kTextFrame, kContent, kFrameObject, kThread);
    // The thread ties story 0x100 to frame object 9 of the text frame above, so the story handed
    // to document() below must have the same UID.
    doc.thread(kThread, kStory, {kFrameObject});
    doc.spread(kSpread, kSpreadLayer, kBasicLayer, {kPage, kRectangle, kTextFrame});
    doc.list_spreads({kSpread});
    // The styles among the basics are dropped, but kBasicLayer stays because the spread puts its
    // items on it.
    const std::vector<std::uint32_t> left_out = {kBasicLayer + 1,      kBasicLayer + 2,     kBasicParagraphRoot,
                                                 kBasicParagraphStyle, kBasicCharacterRoot, kBasicObjectStyle};
    // simple_story gets no attribute runs here, which is how the text comes to apply no style.
    return document(major, minor, left_out, {}, stories::simple_story(kOrder, kStory, "ab\r"), std::move(doc));
}

}  // namespace quib::fixture::hostile_written_selves
