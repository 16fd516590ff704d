/*
 * Builds whole documents in memory in which a few named resources are referred to many times, so
 * that the cost of a name can be set apart from the number of its uses. A builder gives its
 * resources UIDs from resource_uid and names from resource_name, adds the text or frames that
 * refer to them in turn, and hands the objects on to be encoded. Text shapes go through long_story
 * or simple stories to document_of, which adds the basics, the style groups and the root. Frame
 * shapes gather in an ItemDocument and end in with_frames_on_spread. named_uses picks the text
 * builder by kind, and the functions after it mostly fix a kind, a count and a name.
 */
#include "hostile_output_fixtures.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_chain_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/styles/style.hpp"
#include "object_style_fixtures.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_output {

using hostile_names::letters;
using hostile_names::short_name;

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kRootClass = 0xE01;
constexpr std::uint32_t kStory = 0x100;
// UIDs are handed out by adding an index to these bases, with nothing checking for overlap, so a
// larger count must still end below the next base that the same document uses. Resources share
// item documents with frames from 0x10000 on, which leaves room for 0xF000, or 61,440, of them
// there.
constexpr std::uint32_t kFirstResource = 0x1000;
constexpr std::uint32_t kFirstStory = 0x100000;
constexpr std::uint32_t kFirstMarker = 0x400000;
// One holder is made for each TOC style, from here up to the resources at 0x1000, so
// toc_style_uses has room for 0xD00, or 3,328, styles.
constexpr std::uint32_t kTocHolder = 0x300;
constexpr std::uint32_t kNamedNextStyle = 0x400;
constexpr std::uint32_t kFirstNamingStyle = 0x200000;
constexpr std::uint32_t kParagraphRootGroup = 0x20;
constexpr std::uint32_t kCharacterRootGroup = 0x21;

constexpr std::uint32_t kFillColor = 0x1B01;
constexpr std::uint32_t kAppliedLanguage = 0x1B1D;
constexpr std::uint32_t kAppliedFont = 0x1B2B;
constexpr std::uint32_t kAppliedNumberingList = 0x1A417;

constexpr std::uint32_t kLanguageClass = 0x2D07;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kNumberingListClass = 0x1A483;
constexpr std::uint32_t kTocHolderClass = 0x11612;
constexpr std::uint32_t kTextVariableClass = 0xCAB4;
constexpr std::uint32_t kTextVariableMarkerClass = 0xCA64;
constexpr std::uint32_t kMarkerRunKind = 0x209;
constexpr std::uint32_t kChapterNumberVariable = 0xCAA9;

// A document of the objects with the basics (the preference object's list
// of numbering lists extended by `lists`, and the chunks `preferences`
// added), the root listing `stories`, and root groups of the basic styles
// and `paragraph` and `character` styles.
ByteVec document_of(std::vector<ObjectSpec> objects, const std::vector<std::uint32_t>& stories,
                    const std::vector<std::uint32_t>& lists = {},
                    const std::vector<std::uint32_t>& character = {},
                    const std::vector<std::uint32_t>& paragraph = {},
                    const std::vector<Chunk>& preferences = {}) {
    // The basic styles stand first in each root group and the caller's follow. A style object
    // whose UID is not passed in `character` or `paragraph` would be in the document but in
    // neither group.
    styles::StyleObjects groups(kOrder);
    std::vector<std::uint32_t> paragraphs{hostile_names::kBasicParagraphRoot, hostile_names::kBasicParagraphStyle};
    paragraphs.insert(paragraphs.end(), paragraph.begin(), paragraph.end());
    groups.root_group(kParagraphRootGroup, kParagraphStyleRoot, paragraphs);
    std::vector<std::uint32_t> characters{hostile_names::kBasicCharacterRoot};
    characters.insert(characters.end(), character.begin(), character.end());
    groups.root_group(kCharacterRootGroup, kCharacterStyleRoot, characters);
    for (ObjectSpec& object : groups.take()) objects.push_back(std::move(object));
    for (hostile_names::ChunkObject& basic : hostile_names::document_basics()) {
        // With no lists the basic preference object keeps its own chunks. Otherwise the assignment
        // below replaces them all, so it has to come before `preferences` are appended, or those
        // would be lost.
        if (basic.uid == hostile_names::kBasicPreferences && !lists.empty()) {
            ByteWriter list(kOrder);
            // The count is written in 16 bits, so at most 65,535 lists can be passed; one more
            // would wrap it to 0 while the UIDs still followed.
            list.u32(hostile_names::kBasicPreferences + 1).u16(static_cast<std::uint16_t>(lists.size()));
            for (std::uint32_t uid : lists) list.u32(uid);
            basic.chunks = {{0x1A49B, list.take()}};
        }
        if (basic.uid == hostile_names::kBasicPreferences) {
            basic.chunks.insert(basic.chunks.end(), preferences.begin(), preferences.end());
        }
        objects.push_back({basic.uid, basic.class_id, chunk_run(kOrder, basic.chunks), {}});
    }
    // Only the stories passed in are listed by the root; a caller that adds a story's objects must
    // also pass its UID here.
    objects.push_back({1, kRootClass,
                       chunk_run(kOrder, {{0x301, counted(kOrder, hostile_names::basic_layer_list())},
                                          {0x222, counted(kOrder, stories)}}),
                       {}});
    // Callers push objects in whatever order suits them, and styles, basics and root are appended
    // after those. Sorting here puts the whole table in UID order, so no builder has to care.
    // Equal UIDs would end up in no defined order, so each must be used once.
    std::sort(objects.begin(), objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    InddSpec spec;
    spec.set_document(kOrder);
    spec.objects = std::move(objects);
    return build_indd(spec).bytes;
}

// The runs as blocks of the strand, each of at most 65,535 runs (a block
// counts them in 16 bits), UIDs from `next` on.
void add_blocks(stories::StrandSpec& strand, std::uint32_t kind, std::vector<stories::RunSpec> runs,
                std::uint32_t& next, std::optional<std::uint32_t> length) {
    // A run past this limit opens another block: 70,000 runs become one block of 65,535 and one of
    // 4,465. No runs at all make no block.
    constexpr std::size_t kMaxRuns = 0xFFFF;
    for (std::size_t at = 0; at < runs.size(); at += kMaxRuns) {
        const std::size_t end = std::min(runs.size(), at + kMaxRuns);
        // The runs are moved out of the vector, which is a parameter by value, so the caller's own
        // copy is untouched unless it was moved in.
        std::vector<stories::RunSpec> part(std::make_move_iterator(runs.begin() + static_cast<std::ptrdiff_t>(at)),
                                           std::make_move_iterator(runs.begin() + static_cast<std::ptrdiff_t>(end)));
        // `next` is a reference, so that calls made one after the other for the same story go on
        // numbering where the last one stopped.
        strand.blocks.push_back({next++, kind, std::move(part), length});
    }
}

// The story 0x100 of the text: its paragraph and character runs in blocks
// of the text's strand, its marker runs (each at the position the runs
// before it reach) in a strand of their own.
stories::StorySpec long_story(std::string_view text, std::vector<stories::RunSpec> paragraph_runs,
                              std::vector<stories::RunSpec> character_runs = {},
                              std::vector<stories::RunSpec> marker_runs = {}) {
    // UIDs 0x100 to 0x103 are given by hand to the story, the text strand, the text block and the
    // marker strand. Blocks of runs start at 0x110 and share one counter across all three kinds,
    // so their number can vary without a clash.
    std::uint32_t next = kStory + 0x10;
    stories::StorySpec story{kStory, stories::kStoryClass, {}, {}};
    stories::StrandSpec strand{kStory + 1, stories::kTextStrandClass, {}, true};
    // The whole text is one run of one block, and its length is counted in characters, not in
    // bytes of the UTF-8 string.
    strand.blocks.push_back({kStory + 2, 0x202, {stories::text_run(kOrder, text)}, stories::characters_of(text)});
    // Attribute runs follow each other whatever their blocks' lengths.
    add_blocks(strand, 0x204, std::move(paragraph_runs), next, 0);
    add_blocks(strand, 0x203, std::move(character_runs), next, 0);
    story.strands.push_back(std::move(strand));
    // A story without markers gets no second strand at all, rather than an empty one.
    if (!marker_runs.empty()) {
        stories::StrandSpec markers{kStory + 3, stories::kTextStrandClass, {}, true};
        add_blocks(markers, kMarkerRunKind, std::move(marker_runs), next, std::nullopt);
        story.strands.push_back(std::move(markers));
    }
    return story;
}

// The story 0x100: `uses` characters, each in a range of its own that
// `use` makes for the resource it names, the ranges between and after
// applying nothing.
stories::StorySpec ranges_story(std::size_t uses, std::size_t resources,
                                const auto& use) {
    // Three uses give the text "ababab" and a return: seven characters and seven character runs of
    // one character each. The plain run after each use keeps two uses from touching, so even a
    // single resource is applied in separate ranges.
    std::string text;
    text.reserve(2 * uses + 1);
    std::vector<stories::RunSpec> character_runs;
    for (std::size_t k = 0; k < uses; ++k) {
        text += "ab";
        // Resources are taken in turn: five uses of two resources name 0, 1, 0, 1, 0. `resources`
        // must not be 0 when there are uses, as it is the divisor.
        character_runs.push_back(use(resource_uid(k % resources)));
        character_runs.push_back(stories::attribute_run(kOrder, 1, hostile_names::kBasicCharacterRoot));
    }
    text += "\r";
    character_runs.push_back(stories::attribute_run(kOrder, 1, hostile_names::kBasicCharacterRoot));
    // One paragraph run covers everything. The byte size serves as the character count because the
    // text is plain ASCII.
    std::vector<stories::RunSpec> paragraph_runs{stories::attribute_run(
        kOrder, static_cast<std::uint32_t>(text.size()), hostile_names::kBasicParagraphStyle)};
    return long_story(text, std::move(paragraph_runs), std::move(character_runs));
}

// Adds the story's objects only; the caller still has to pass the story's UID to document_of for
// the root to list it.
void add_story(std::vector<ObjectSpec>& objects, const stories::StorySpec& story) {
    for (ObjectSpec& object : stories::story_objects(kOrder, story)) objects.push_back(std::move(object));
}

// A range of one character applying the attribute `id` with the UID.
stories::RunSpec entry_run(std::uint32_t id, std::uint32_t uid) {
    // The run stays on the basic character root, so that the one attribute entry is all that sets
    // it apart from the plain runs around it.
    return stories::attribute_run(kOrder, 1, hostile_names::kBasicCharacterRoot,
                                  {tables::u32_entry(kOrder, id, uid)});
}

// Makes `resources` objects of the kind, then a story of `uses` ranges that refer to them. A
// character style is applied as the style of the range itself; the other kinds are named by an
// attribute entry on it. `next_styles` adds a second set of references beside these, from
// paragraph styles that no text applies.
ByteVec range_uses(NamedKind kind, std::size_t uses, std::size_t resources, const std::string& name,
                   std::size_t next_styles = 0) {
    std::vector<ObjectSpec> objects;
    std::vector<std::uint32_t> styles;
    std::vector<std::uint32_t> paragraph_styles;
    if (next_styles != 0) {
        // A paragraph style named by 1,000 quotation marks, the next style of
        // `next_styles` others.
        styles::StyleObjects named(kOrder);
        // The long name is stored once, and each of the naming styles adds only a UID and a short
        // name. With 1,000 of them, 1,000 references lead to the same 1,000 quotation marks.
        named.text_style(kNamedNextStyle, {.based_on = hostile_names::kBasicParagraphStyle,
                                           .name = std::string(1000, '"')});
        paragraph_styles.push_back(kNamedNextStyle);
        for (std::size_t i = 0; i < next_styles; ++i) {
            const auto uid = static_cast<std::uint32_t>(kFirstNamingStyle + i);
            named.text_style(uid, {.next_style = kNamedNextStyle, .based_on = hostile_names::kBasicParagraphStyle,
                                   .name = short_name(i)});
            paragraph_styles.push_back(uid);
        }
        for (ObjectSpec& object : named.take()) objects.push_back(std::move(object));
    }
    for (std::size_t i = 0; i < resources; ++i) {
        const std::uint32_t uid = resource_uid(i);
        const std::string own = resource_name(name, i, resources);
        switch (kind) {
            case NamedKind::character_style: {
                styles::StyleObjects style(kOrder);
                style.text_style(uid, {.based_on = hostile_names::kBasicCharacterRoot, .paragraph = false,
                                       .name = own});
                for (ObjectSpec& object : style.take()) objects.push_back(std::move(object));
                // Styles have to be listed in their root group, so their UIDs are collected for
                // document_of. The other kinds are just objects in the document.
                styles.push_back(uid);
                break;
            }
            case NamedKind::colour:
                objects.push_back(colour::colour_object(kOrder, uid, {.name = own}));
                break;
            case NamedKind::font_family: {
                fonts::FamilySpec family;
                family.name = own;
                family.native_name.clear();
                objects.push_back(object_of(kOrder, uid, kFontFamilyClass,
                                            {{0x3E05, fonts::font_family_record(kOrder, family, 1)}}));
                break;
            }
            case NamedKind::language:
                objects.push_back(object_of(kOrder, uid, kLanguageClass,
                                            {{0x2D0F, fonts::language_record(kOrder, {.name = own})}}));
                break;
            // Numbering lists, TOC styles and text variables have builders of their own, to which
            // named_uses sends them. This function must not be called with them: no resource would
            // be made here, yet `use` below would name the UIDs as languages.
            default: break;
        }
    }
    // The last case doubles as the default, so that each path returns a run; it stands for the
    // language kind.
    const auto use = [&](std::uint32_t uid) {
        switch (kind) {
            case NamedKind::character_style: return stories::attribute_run(kOrder, 1, uid);
            case NamedKind::colour: return entry_run(kFillColor, uid);
            case NamedKind::font_family: return entry_run(kAppliedFont, uid);
            default: return entry_run(kAppliedLanguage, uid);
        }
    };
    add_story(objects, ranges_story(uses, resources, use));
    return document_of(std::move(objects), {kStory}, {}, styles, paragraph_styles);
}

// List names are long and few, while uses are paragraphs. With `alike` every list gets `name`
// unchanged, so that lists differ by UID alone; otherwise resource_name tells them apart. The
// number of lists is bounded by the 16-bit count that document_of writes.
ByteVec numbering_list_uses(std::size_t uses, std::size_t resources, const std::string& name,
                            bool alike = false) {
    std::vector<ObjectSpec> objects;
    std::vector<std::uint32_t> lists;
    for (std::size_t i = 0; i < resources; ++i) {
        const std::uint32_t uid = resource_uid(i);
        objects.push_back(object_of(kOrder, uid, kNumberingListClass,
                                    {{0x1A49A, join({flagged(kOrder, alike ? name : resource_name(name, i, resources)),
                                                     ByteVec{0, 0, 0}})}}));
        lists.push_back(uid);
    }
    // Every other paragraph applies a list.
    std::string text;
    std::vector<stories::RunSpec> paragraph_runs;
    for (std::size_t k = 0; k < uses; ++k) {
        text += "a\rb\r";
        // Each run is two characters, a letter and its return, so it covers exactly one paragraph.
        // Three uses of two lists make six paragraphs, of which the first, third and fifth apply
        // lists 0, 1 and 0.
        paragraph_runs.push_back(stories::attribute_run(
            kOrder, 2, hostile_names::kBasicParagraphStyle,
            {tables::u32_entry(kOrder, kAppliedNumberingList, resource_uid(k % resources))}));
        paragraph_runs.push_back(stories::attribute_run(kOrder, 2, hostile_names::kBasicParagraphStyle));
    }
    add_story(objects, long_story(text, std::move(paragraph_runs)));
    return document_of(std::move(objects), {kStory}, lists);
}

// A use here is a whole story, not a range. The story names a holder object and the holder names
// the style, so a reader takes two steps to reach the name. Several stories share a holder when
// `uses` exceeds `resources`.
ByteVec toc_style_uses(std::size_t uses, std::size_t resources, const std::string& name) {
    std::vector<ObjectSpec> objects;
    styles::StyleObjects toc(kOrder);
    for (std::size_t i = 0; i < resources; ++i) {
        toc.toc_style(resource_uid(i), {.name = resource_name(name, i, resources), .options = {0, 0, 0, 0},
                                        .entries = std::vector<styles::TocEntrySpec>{}});
        // The object a story names, which names the style.
        objects.push_back(object_of(kOrder, static_cast<std::uint32_t>(kTocHolder + i), kTocHolderClass,
                                    {{0x11613, u32s(kOrder, {resource_uid(i)})}}));
    }
    for (ObjectSpec& object : toc.take()) objects.push_back(std::move(object));
    std::vector<std::uint32_t> stories;
    for (std::size_t k = 0; k < uses; ++k) {
        // Stories are spaced eight UIDs apart to leave room for the objects that belong to each
        // one, which are numbered from the story's UID.
        const auto uid = static_cast<std::uint32_t>(kFirstStory + 8 * k);
        stories::StorySpec story = stories::simple_story(kOrder, uid, "a\r");
        story.extra_chunks.push_back({0x8C40, u32s(kOrder, {static_cast<std::uint32_t>(kTocHolder + k % resources)})});
        add_story(objects, story);
        stories.push_back(uid);
    }
    return document_of(std::move(objects), stories);
}

// How text_variable_uses names its variables, and what its instances name.
enum class VariableNames {
    own,      // each variable its own name, each instance one of them
    alike,    // every variable and instance "V"
    missing,  // each variable its own name, each instance "Gone"
};

// The document of the objects and the story 0x100 of the markers' instances,
// one character each in the order given, each then a space.
ByteVec with_instances(std::vector<ObjectSpec> objects, const std::vector<std::uint32_t>& markers) {
    // Marker runs have to cover the text character by character: a run naming the marker for
    // U+0018, an empty one for the space, and one for the final return. Two markers give five
    // characters and five runs. A UID may occur in `markers` more than once, which places the same
    // marker object at several positions.
    std::string text;
    std::vector<stories::RunSpec> marker_runs;
    for (const std::uint32_t marker : markers) {
        // The space also ends the hexadecimal escape; a letter from a to f in its place would be
        // read as part of it.
        text += "\x18 ";
        marker_runs.push_back(stories::marker_run(kOrder, 1, {{kTextVariableMarkerClass, marker}}));
        marker_runs.push_back(stories::marker_run(kOrder, 1, {}));
    }
    text += "\r";
    marker_runs.push_back(stories::marker_run(kOrder, 1, {}));
    const std::string_view all = text;
    const std::vector<stories::RunSpec> paragraph_runs{stories::attribute_run(
        kOrder, stories::characters_of(all), hostile_names::kBasicParagraphStyle)};
    add_story(objects, long_story(text, paragraph_runs, {}, std::move(marker_runs)));
    return document_of(std::move(objects), {kStory});
}

// Here `name` is not the variable's name but the text in its settings, which is where the length
// goes. Variables are called "V" and a short mark, and instances find them by that name, not by
// UID.
ByteVec text_variable_uses(std::size_t uses, std::size_t resources, const std::string& name,
                           VariableNames names = VariableNames::own) {
    std::vector<ObjectSpec> objects;
    const auto variable_name = [&](std::size_t i) {
        return names == VariableNames::alike ? std::string("V") : "V" + short_name(i);
    };
    // "Gone" does not begin with V, so it cannot match any variable made here.
    const auto named = [&](std::size_t i) { return names == VariableNames::missing ? "Gone" : variable_name(i); };
    for (std::size_t i = 0; i < resources; ++i) {
        const ByteVec settings =
            records::text_variable_settings(kOrder, 0, 0, 0, resource_name(name, i, resources), "");
        objects.push_back(object_of(
            kOrder, resource_uid(i), kTextVariableClass,
            {{0x28BD, records::text_variable(kOrder, variable_name(i), "", kChapterNumberVariable, settings)}}));
    }
    std::vector<std::uint32_t> markers;
    // Each use gets a marker object of its own, whose chunk stores the variable's name again. This
    // differs from instances_naming, where one marker can stand at many places.
    for (std::size_t k = 0; k < uses; ++k) {
        markers.push_back(static_cast<std::uint32_t>(kFirstMarker + k));
        objects.push_back(object_of(kOrder, markers.back(), kTextVariableMarkerClass,
                                    {{0x100B, stories::text_variable_chunk(kOrder, named(k % resources))}}));
    }
    return with_instances(std::move(objects), markers);
}

// Frames count up from here and groups from 0x80000, so a document holds at most 0x70000, or
// 458,752, frames before the two ranges meet. Images take the group range, which works because no
// shape has both.
constexpr std::uint32_t kFirstItemFrame = 0x10000;
constexpr std::uint32_t kFirstItemGroup = 0x80000;
constexpr std::uint32_t kObjectStyleClass = 0x1B901;
constexpr std::uint32_t kPageItemBaseClass = 0x6E02;
constexpr std::uint32_t kItemListChunk = 0x6E03;
constexpr std::uint32_t kAppliedObjectStyleChunk = 0x1B916;
constexpr std::uint32_t kItemFillColor = 0x6E68;
constexpr std::uint32_t kItemStrokeColor = 0x6E64;
constexpr std::uint32_t kItemGapColor = 0x6E89;
constexpr std::uint32_t kDropShadowColour = 0x10837;
constexpr std::uint32_t kImageClass = 0x1702;

// A page item's or the page-item base's list: a 32-bit count, then the entries.
ByteVec item_list(const std::vector<AttributeSpec>& entries) {
    return join({u32s(kOrder, {static_cast<std::uint32_t>(entries.size())}), encode_attribute_list(kOrder, entries)});
}

// An object style based on [None] with the attributes and transparency entries.
void add_object_style(items::ItemDocument& doc, std::uint32_t uid, const std::vector<AttributeSpec>& attributes,
                      const std::vector<AttributeSpec>& transparency = {}) {
    std::vector<Chunk> chunks{
        {0x1B907, styles::object_style_name_record(kOrder, hostile_names::kBasicObjectStyle, "Styled")}};
    // An empty list leaves its chunk out altogether instead of writing one with a count of zero.
    if (!attributes.empty()) chunks.push_back({0x1B92B, styles::counted_attribute_chunk(kOrder, attributes)});
    if (!transparency.empty()) chunks.push_back({0x1B92C, styles::counted_attribute_chunk(kOrder, transparency)});
    doc.object(uid, kObjectStyleClass, std::move(chunks));
}

// An empty frame applying the style, when given, with its own list, when not empty.
void add_frame(items::ItemDocument& doc, std::uint32_t uid, std::optional<std::uint32_t> style,
               const std::vector<AttributeSpec>& own = {}) {
    doc.item(uid, items::kFrameClass, {});
    if (style) doc.chunk(uid, kAppliedObjectStyleChunk, u32s(kOrder, {*style}));
    if (!own.empty()) doc.chunk(uid, kItemListChunk, item_list(own));
}

}  // namespace

// One colour carries `name`, and `count` frames reach it by the path that `use` selects: the
// page-item base, the applied style, the style again with an equal entry of the frame's own, or an
// image inside the frame.
ByteVec item_uses(ItemUse use, std::size_t count, const std::string& name) {
    items::ItemDocument doc(kOrder);
    const std::uint32_t colour = resource_uid(0);
    doc.add(colour::colour_object(kOrder, colour, {.name = name}));
    const std::vector<AttributeSpec> fill{tables::u32_entry(kOrder, kItemFillColor, colour)};
    const std::vector<AttributeSpec> shadow{tables::u32_entry(kOrder, kDropShadowColour, colour)};
    const std::vector<AttributeSpec> stroke{tables::u32_entry(kOrder, kItemStrokeColor, colour)};
    const bool shadows = use == ItemUse::equal_shadow;
    // The base object is written only for this shape, and then no style is made, so the frames
    // have nothing else to take the colour from.
    if (use == ItemUse::defaults) {
        doc.object(0x80, kPageItemBaseClass, {{kItemListChunk, item_list(fill)}});
    } else {
        // For a shadow the colour goes into the style's transparency entries and its attributes
        // stay empty, so that fill and shadow are not both present.
        add_object_style(doc, kItemStyle, shadows ? std::vector<AttributeSpec>{} : fill,
                         shadows ? shadow : std::vector<AttributeSpec>{});
    }
    std::vector<std::uint32_t> uids;
    for (std::size_t i = 0; i < count; ++i) {
        const auto frame = static_cast<std::uint32_t>(kFirstItemFrame + i);
        switch (use) {
            case ItemUse::defaults: add_frame(doc, frame, std::nullopt); break;
            case ItemUse::group_member: {
                add_frame(doc, frame, kItemStyle);
                const auto group = static_cast<std::uint32_t>(kFirstItemGroup + i);
                doc.item(group, items::kGroupClass, {frame});
                uids.push_back(group);
                // The group goes on the spread in place of its frame. Skipping the push at the end
                // of the loop keeps the frame from being listed a second time beside its group.
                continue;
            }
            case ItemUse::equal_fill: add_frame(doc, frame, kItemStyle, fill); break;
            case ItemUse::equal_shadow: add_frame(doc, frame, kItemStyle, shadow); break;
            case ItemUse::image_stroke: {
                const auto image = static_cast<std::uint32_t>(kFirstItemGroup + i);
                doc.item(frame, items::kFrameClass, {image});
                doc.object(image, kImageClass, {{kItemListChunk, item_list(stroke)}});
                break;
            }
        }
        uids.push_back(frame);
    }
    // These shapes end with one more frame that applies no style and names the colour in its own
    // list. It takes the UID just after the loop's frames: with a count of 10 they are 0x10000 to
    // 0x10009 and this one is 0x1000A.
    if (use != ItemUse::defaults && use != ItemUse::group_member) {
        uids.push_back(static_cast<std::uint32_t>(kFirstItemFrame + count));
        add_frame(doc, uids.back(), std::nullopt, shadows ? shadow : fill);
    }
    return hostile_chains::with_frames_on_spread(doc, uids);
}

// Three colours with names of the greatest length are defined in both variants; the aim decides
// only whether the shared style names them or a short-named colour. The file's size therefore
// stays the same while the text reached through each frame changes.
ByteVec style_swatches(std::size_t frames, std::size_t more, hostile_aims::Aim aim, StyleSwatchesBeside beside) {
    // U+4E00, three bytes in UTF-8 and one unit as stored; no escape grows it.
    constexpr std::string_view kWide = "\xE4\xB8\x80";
    constexpr std::size_t kLongestName = 0xFFFF;
    items::ItemDocument doc(kOrder);
    std::string wide;
    wide.reserve(kWide.size() * kLongestName);
    // The loop stops one short, at 65,534 characters, so that the letter added below brings each
    // long name to exactly 65,535 units. The three names differ in that last letter alone, so
    // comparing two of them runs through the whole common part first.
    for (std::size_t i = 0; i + 1 < kLongestName; ++i) wide += kWide;
    for (std::size_t i = 0; i < 3 + more; ++i) {
        const std::string name = i < 3 ? wide + static_cast<char>('a' + i) : short_name(i);
        doc.add(colour::colour_object(kOrder, resource_uid(i), {.name = name}));
    }
    const bool aimed = aim == hostile_aims::Aim::aimed;
    // In the control all three entries name colour 3, the first short one, so `more` must be at
    // least 1 for it to exist.
    const auto named = [&](std::size_t i) { return resource_uid(aimed ? i : 3); };
    add_object_style(doc, kItemStyle,
                     {tables::u32_entry(kOrder, kItemFillColor, named(0)),
                      tables::u32_entry(kOrder, kItemStrokeColor, named(1)),
                      tables::u32_entry(kOrder, kItemGapColor, named(2))});
    // The base names colours 4, 5 and 6, which exist only when `more` is at least 4.
    if (beside.defaults) {
        doc.object(0x80, kPageItemBaseClass,
                   {{kItemListChunk, item_list({tables::u32_entry(kOrder, kItemFillColor, resource_uid(4)),
                                                tables::u32_entry(kOrder, kItemStrokeColor, resource_uid(5)),
                                                tables::u32_entry(kOrder, kItemGapColor, resource_uid(6))})}});
    }
    std::vector<std::uint32_t> uids;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto frame = static_cast<std::uint32_t>(kFirstItemFrame + i);
        add_frame(doc, frame, kItemStyle);
        if (!beside.grouped) {
            uids.push_back(frame);
            continue;
        }
        uids.push_back(static_cast<std::uint32_t>(kFirstItemGroup + i));
        doc.item(uids.back(), items::kGroupClass, {frame});
    }
    return hostile_chains::with_frames_on_spread(doc, uids);
}

// Separates the number of marker objects from the number of instances: 3 markers at 2 places are 6
// instances in the order 0, 1, 2, 0, 1, 2. The long name is stored once in each marker, and once
// more in the variable if that exists.
ByteVec instances_naming(const InstancesNaming& shape) {
    std::vector<ObjectSpec> objects;
    // When the variable is not to exist, one called "V" stands in the document instead, so
    // `shape.name` must be something other than "V" to stay unmatched.
    const std::string variable = shape.variable_exists ? shape.name : std::string("V");
    const ByteVec settings = records::text_variable_settings(kOrder, 0, 0, 0, "", "");
    objects.push_back(object_of(kOrder, resource_uid(0), kTextVariableClass,
                                {{0x28BD, records::text_variable(kOrder, variable, "", kChapterNumberVariable, settings)}}));
    for (std::size_t k = 0; k < shape.markers; ++k) {
        objects.push_back(object_of(kOrder, static_cast<std::uint32_t>(kFirstMarker + k), kTextVariableMarkerClass,
                                    {{0x100B, stories::text_variable_chunk(kOrder, shape.name)}}));
    }
    // Each marker at `places` characters, all markers in turn.
    std::vector<std::uint32_t> order;
    for (std::size_t place = 0; place < shape.places; ++place) {
        for (std::size_t k = 0; k < shape.markers; ++k) order.push_back(static_cast<std::uint32_t>(kFirstMarker + k));
    }
    return with_instances(std::move(objects), order);
}

std::string_view kind_name(NamedKind kind) {
    switch (kind) {
        case NamedKind::character_style: return "character style";
        case NamedKind::colour: return "colour";
        case NamedKind::font_family: return "font family";
        case NamedKind::language: return "language";
        case NamedKind::numbering_list: return "numbering list";
        case NamedKind::toc_style: return "TOC style";
        case NamedKind::text_variable: return "text variable";
    }
    // Reached only by a value outside the enumerators. Without a default in the switch, compilers
    // can warn when a kind is added but not named here.
    return "";
}

// The root lists no stories; whatever the objects and the preference chunks hold is all that is
// added to the basics.
ByteVec document_with_basics(std::vector<ObjectSpec> objects, const std::vector<Chunk>& preferences) {
    return document_of(std::move(objects), {}, {}, {}, {}, preferences);
}

std::uint32_t resource_uid(std::size_t i) { return static_cast<std::uint32_t>(kFirstResource + i); }

// Overwrites the end of the name instead of appending, so the names differ but keep their length:
// "abcdef" with a mark "xyz" becomes "abcxyz". A name shorter than the mark is replaced by it
// entirely, and a sole resource keeps the name as given. It works on bytes, so the name should be
// ASCII.
std::string resource_name(const std::string& name, std::size_t i, std::size_t resources) {
    if (resources <= 1) return name;
    const std::string mark = short_name(i);
    std::string out = name;
    out.replace(out.size() - std::min(mark.size(), out.size()), mark.size(), mark);
    return out;
}

// The default takes the four kinds that a range of characters can apply; the other three need
// paragraphs, stories or markers and have builders of their own.
ByteVec named_uses(NamedKind kind, std::size_t uses, std::size_t resources, const std::string& name) {
    switch (kind) {
        case NamedKind::numbering_list: return numbering_list_uses(uses, resources, name);
        case NamedKind::toc_style: return toc_style_uses(uses, resources, name);
        case NamedKind::text_variable: return text_variable_uses(uses, resources, name);
        default: return range_uses(kind, uses, resources, name);
    }
}

// Sixteen styles share the uses in turn, so 160 uses apply each one ten times. Quotation marks are
// chosen over letters where escaping counts: written as &quot; in XML, 250 of them take 1,500
// bytes.
ByteVec quoted_character_styles(std::size_t n) {
    return named_uses(NamedKind::character_style, n, 16, std::string(250, '"'));
}

// This shape comes from the name fixtures. The three names differ only in a letter after 1,300
// equal characters.
ByteVec quoted_group_table(std::size_t n) {
    const std::string quotes(1300, '"');
    return hostile_names::grouped_style_table(n, n, {quotes + "a", quotes + "b", quotes + "c"});
}

ByteVec quoted_colour_names(std::size_t n) {
    return named_uses(NamedKind::colour, n, 16, std::string(999, '"'));
}

// With one colour the name is stored once, unaltered, and a further use costs the file only its
// two runs and two characters. 60,000 characters also stay below the 65,535 that a 16-bit length
// can hold.
ByteVec long_colour_name(std::size_t n) {
    return named_uses(NamedKind::colour, n, 1, std::string(60000, '"'));
}

// Calls range_uses directly, since named_uses has no way to ask for the next styles.
ByteVec long_colour_name_and_next_styles(std::size_t n) {
    return range_uses(NamedKind::colour, n, 1, std::string(60000, '"'), 1000);
}

ByteVec long_font_family_name(std::size_t n) {
    return named_uses(NamedKind::font_family, n, 1, letters(60000, 0));
}

ByteVec long_font_family_names(std::size_t n) {
    return named_uses(NamedKind::font_family, n, 16, letters(4000, 0));
}

ByteVec long_language_names(std::size_t n) {
    return named_uses(NamedKind::language, n, 16, letters(4000, 0));
}

ByteVec long_numbering_list_names(std::size_t n) {
    return named_uses(NamedKind::numbering_list, n, 16, letters(8000, 0));
}

ByteVec long_toc_style_name(std::size_t n) {
    return named_uses(NamedKind::toc_style, n, 1, letters(20000, 0));
}

ByteVec long_text_variable_text(std::size_t n) {
    return named_uses(NamedKind::text_variable, n, 1, letters(4000, 0));
}

// Two lists with one name, each applied by one paragraph, so that only the UIDs in the paragraphs
// tell them apart.
ByteVec numbering_lists_named_alike() { return numbering_list_uses(2, 2, "Nama", true); }

ByteVec text_variables_named_alike() {
    // Both variables are called "V", while resource_name gives their texts different endings, so
    // it can be seen which one an instance resolved to.
    return text_variable_uses(2, 2, "Chapter ", VariableNames::alike);
}

ByteVec instance_of_a_missing_variable() {
    return text_variable_uses(1, 1, "Chapter ", VariableNames::missing);
}

}  // namespace quib::fixture::hostile_output
