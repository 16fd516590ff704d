/*
 * Turns names or UIDs that hostile_aims picks for a hash table into whole documents that make a
 * reader store and look them up. For names, registry_named and library_named ask for a fixed
 * length per kind and pass the list to named_document, which makes one object, record or attribute
 * per name. For UIDs, the last three builders give the picked values to XML tags, frames or pages.
 * All paths end in with_basics, which adds the common objects and the root's lists and builds the
 * file, so it has to come last. The `aim` argument is handed on untouched.
 */
#include "hostile_hash_fixtures.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_written_self_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/styles/style.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_hashes {

namespace {

using hostile_names::kBasicCharacterRoot;
using hostile_names::kBasicLayer;
using hostile_names::kBasicParagraphStyle;
using items::ItemDocument;

// Chunks enter the ItemDocument as bytes already encoded, so each encoder call and the document
// itself must use this one order.
constexpr ByteOrder kHashOrder = ByteOrder::Little;
constexpr std::uint32_t kHashStory = 0x100;                  // as instance_story's, its strands and blocks after it
// Counted back from kXmlNodeObject so that the fourth UID after the story is that very object.
constexpr std::uint32_t kHashXmlStory = kXmlNodeObject - 4;  // and the four UIDs after it
constexpr std::uint32_t kSpreadLayer = 4;
constexpr std::uint32_t kCharacterGroup = 0x21;

constexpr std::uint32_t kXmlTagClass = 0xBF19;
constexpr std::uint32_t kXmlTagNameChunk = 0xBF2F;
constexpr std::uint32_t kTextVariableClass = 0xCAB4;
constexpr std::uint32_t kChapterNumberVariable = 0xCAA9;
constexpr std::uint32_t kFillColour = 0x1B01;
constexpr std::uint32_t kAppliedFont = 0x1B2B;
constexpr std::uint32_t kFontStyle = 0x1B02;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kUserListChunk = 0xA443;
constexpr std::uint32_t kAppliedNumberingList = 0x1A417;
constexpr std::uint32_t kCompositeFontClass = 0xCB02;
constexpr std::uint32_t kCompositeEntryClass = 0xCB03;
// Tints and composite font entries may start at the same UID because a document holds names of one
// kind only, and the two never meet.
constexpr std::uint32_t kFirstTint = 0x100000;   // a tint of each named colour, in turn
constexpr std::uint32_t kFirstEntry = 0x100000;  // an entry of each composite font, in turn
constexpr std::uint32_t kTabOrderChunk = 0x14580;

// A document of the basics and what `doc` holds, listing `stories`.
ByteVec with_basics(ItemDocument& doc, const std::vector<std::uint32_t>& stories = {}) {
    // The basics are added to `doc` itself, so this is called once for a document, after
    // everything else is in place. kBasicLayer and the root styles, which other helpers name
    // earlier, come into being here.
    for (hostile_names::ChunkObject& basic : hostile_names::document_basics()) {
        doc.object(basic.uid, basic.class_id, std::move(basic.chunks));
    }
    doc.chunk(1, 0x301, counted(kHashOrder, hostile_names::basic_layer_list()));
    // Without stories the root gets no story list at all, not an empty one.
    if (!stories.empty()) doc.list_stories(stories);
    // Leaves as full as a page holds them: the shapes are mostly tree entries.
    InddSpec spec = doc.indd_spec();
    spec.leaf_capacity = 255;
    return build_indd(spec).bytes;
}

void add_objects(ItemDocument& doc, std::vector<ObjectSpec> objects) {
    for (ObjectSpec& object : objects) doc.add(std::move(object));
}

// The story kHashStory: "ab" in the character style, the paragraph end in none.
void add_styled_story(ItemDocument& doc, std::uint32_t character_style,
                      const std::vector<AttributeSpec>& entries = {}) {
    // The run lengths must add up to the text: one paragraph run of 3, and character runs of 2 and
    // 1, over the three characters of "ab" and the paragraph end. The attribute entries go on the
    // first character run, so they affect "ab" only.
    add_objects(doc, stories::story_objects(
                         kHashOrder, stories::simple_story(
                                         kHashOrder, kHashStory, "ab\r",
                                         {stories::attribute_run(kHashOrder, 3, kBasicParagraphStyle)},
                                         {stories::attribute_run(kHashOrder, 2, character_style, entries),
                                          stories::attribute_run(kHashOrder, 1, kBasicCharacterRoot)})));
}

// The XML structure: its root element tagged `root_tag`, holding one element
// tagged `child_tag` with the attributes.
void add_xml_structure(ItemDocument& doc, std::uint32_t root_tag, std::uint32_t child_tag,
                       std::vector<std::pair<std::string, std::string>> attributes = {}) {
    using xml::XmlNodeSpec;
    // The link is written on both sides: the root element lists key {1, 2} as its child, and the
    // child names {1, 1} as its parent.
    const XmlElementKey child{1, 2};
    std::vector<XmlNodeSpec> nodes{
        {.key = {1, 1}, .tag = root_tag, .children = {child}, .root = true},
        {.key = child, .parent = {1, 1}, .tag = child_tag, .attributes = std::move(attributes)}};
    for (hostile_names::ChunkObject& object : hostile_names::marked_xml_story(kHashXmlStory, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    // The root object names the XML story through this chunk and not through the story list, so
    // the XML kinds leave `listed` empty.
    doc.chunk(1, 0xBF14, u32s(kHashOrder, {kHashXmlStory}));
}

void add_xml_tag(ItemDocument& doc, std::uint32_t uid, const std::string& name) {
    doc.object(uid, kXmlTagClass, {{kXmlTagNameChunk, encode_counted_text(kHashOrder, name)}});
}

// Chapter-number variables named `names`, and the story kHashStory holding
// an instance of the first.
void add_variable_and_instance(ItemDocument& doc, const std::vector<std::string>& names) {
    // One settings buffer serves all variables, which then differ in UID and name alone.
    const ByteVec settings = records::text_variable_settings(kHashOrder, 0, 0, 0, "Chapter ", "");
    for (std::size_t i = 0; i < names.size(); ++i) {
        doc.object(kFirstNamed + static_cast<std::uint32_t>(i), kTextVariableClass,
                   {{0x28BD, records::text_variable(kHashOrder, names[i], "", kChapterNumberVariable, settings)}});
    }
    // instance_story fixes the story's UID itself, so kHashStory has to stay equal to it or the
    // root would list a story that is not there. The marker comes back separately and must be
    // added too. The caller still has to list the story.
    auto [story, marker] = hostile_written_selves::instance_story(names.front());
    add_objects(doc, stories::story_objects(kHashOrder, story));
    doc.add(std::move(marker));
}

// A document of objects of the kind named `names`, the first of which is
// used as the kind's description says.
ByteVec named_document(NamedKind kind, const std::vector<std::string>& names) {
    // Several cases use the first name or the object made from it, which an empty list would not
    // have.
    if (names.empty()) throw std::invalid_argument("a shape names something");
    ItemDocument doc(kHashOrder);
    const auto uid = [](std::size_t i) { return kFirstNamed + static_cast<std::uint32_t>(i); };
    std::vector<std::uint32_t> listed;
    switch (kind) {
        case NamedKind::xml_tag:
            for (std::size_t i = 0; i < names.size(); ++i) add_xml_tag(doc, uid(i), names[i]);
            // Both elements carry the first tag; the others are defined without being used, so
            // they cost the structure nothing.
            add_xml_structure(doc, uid(0), uid(0));
            break;
        // All names go on one element, as attribute names have to be unique only within their
        // element. Spread over many elements, they would never meet in one set.
        case NamedKind::xml_attribute: {
            add_xml_tag(doc, uid(0), "item");
            std::vector<std::pair<std::string, std::string>> attributes;
            attributes.reserve(names.size());
            for (const std::string& name : names) attributes.emplace_back(name, "");
            add_xml_structure(doc, uid(0), uid(0), std::move(attributes));
            break;
        }
        case NamedKind::character_style: {
            styles::StyleObjects styles(kHashOrder);
            // The group lists the root style ahead of the named ones, and each of those is based
            // on it, so the styles form one flat level and not a chain.
            std::vector<std::uint32_t> members{kBasicCharacterRoot};
            for (std::size_t i = 0; i < names.size(); ++i) {
                styles.text_style(uid(i), {.based_on = kBasicCharacterRoot, .paragraph = false, .name = names[i]});
                members.push_back(uid(i));
            }
            styles.root_group(kCharacterGroup, kCharacterStyleRoot, members);
            add_objects(doc, styles.take());
            add_styled_story(doc, uid(0));
            listed.push_back(kHashStory);
            break;
        }
        case NamedKind::colour:
            for (std::size_t i = 0; i < names.size(); ++i) {
                doc.add(colour::colour_object(kHashOrder, uid(i), {.name = names[i]}));
            }
            add_styled_story(doc, kBasicCharacterRoot, {tables::u32_entry(kHashOrder, kFillColour, uid(0))});
            listed.push_back(kHashStory);
            break;
        // Users are records in a single chunk of the root, not objects, so the names take up no
        // UIDs. The one variable "V" and its instance give the document its story.
        case NamedKind::document_user: {
            std::vector<records::UserSpec> users;
            users.reserve(names.size());
            for (const std::string& name : names) users.push_back({.name = name});
            doc.chunk(1, kUserListChunk,
                      records::user_records(kHashOrder, static_cast<std::uint32_t>(users.size()), users));
            add_variable_and_instance(doc, {"V"});
            listed.push_back(kHashStory);
            break;
        }
        case NamedKind::font_style: {
            fonts::FamilySpec family;
            family.name = "Family";
            family.native_name = "Family";
            // Drops whatever fonts a fresh FamilySpec brings, so that the family holds exactly the
            // names given. They all go into this one family, and the story's text applies it.
            family.fonts.clear();
            for (const std::string& name : names) family.fonts.push_back({name, name, name, "", false, "", 1, ""});
            doc.object(kFirstNamed, kFontFamilyClass, {{0x3E05, fonts::font_family_record(kHashOrder, family, 1)}});
            add_styled_story(doc, kBasicCharacterRoot,
                             {tables::u32_entry(kHashOrder, kAppliedFont, kFirstNamed),
                              attribute(kFontStyle, 0, encode_string(kHashOrder, "", false))});
            listed.push_back(kHashStory);
            break;
        }
        case NamedKind::tinted_colour:
            for (std::size_t i = 0; i < names.size(); ++i) {
                doc.add(colour::colour_object(kHashOrder, uid(i), {.name = names[i]}));
                // Each colour gets its own tint, colour i at kFirstNamed + i and its tint at
                // 0x100000 + i, so there are as many tints as names. No text uses them, and the
                // document lists no story.
                doc.add(colour::tint_object(kHashOrder, kFirstTint + static_cast<std::uint32_t>(i), uid(i), 50));
            }
            break;
        case NamedKind::composite_font:
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::uint32_t entry = kFirstEntry + static_cast<std::uint32_t>(i);
                fonts::CompositeFontSpec font;
                font.name = names[i];
                // Each font has an entry object of its own, so no two share one. The class number
                // also serves as the number of the chunk, for font and entry alike.
                font.entry_uids = {entry};
                doc.object(uid(i), kCompositeFontClass,
                           {{kCompositeFontClass, fonts::composite_font_record(kHashOrder, font)}});
                doc.object(entry, kCompositeEntryClass,
                           {{kCompositeEntryClass, fonts::composite_font_entry_record(kHashOrder, {})}});
            }
            // The story names none of the fonts. It applies the object after kBasicPreferences as
            // its numbering list, on a paragraph run that covers all three characters.
            add_objects(doc, stories::story_objects(
                                 kHashOrder, stories::simple_story(
                                                 kHashOrder, kHashStory, "ab\r",
                                                 {stories::attribute_run(
                                                     kHashOrder, 3, kBasicParagraphStyle,
                                                     {tables::u32_entry(kHashOrder, kAppliedNumberingList,
                                                                        hostile_names::kBasicPreferences + 1)})})));
            listed.push_back(kHashStory);
            break;
        case NamedKind::text_variable:
            add_variable_and_instance(doc, names);
            listed.push_back(kHashStory);
            break;
    }
    return with_basics(doc, listed);
}

// The registry's Self of a name of the kind, before the name.
std::string_view registry_kind(NamedKind kind) {
    // registry_names receives this text along with the length of the name that follows it, so the
    // slash is part of what is aimed. A kind added here needs its length in registry_name_length
    // too, as both throw for the rest.
    switch (kind) {
        case NamedKind::xml_tag: return "XMLTag/";
        case NamedKind::character_style: return "CharacterStyle/";
        case NamedKind::colour: return "Color/";
        default: throw std::invalid_argument("no shape of the kind aims at the registry");
    }
}

// A spread on the written layer listing the children.
ByteVec spread_document(ItemDocument& doc, const std::vector<std::uint32_t>& children) {
    // The spread layer stands on kBasicLayer, which exists only once with_basics has run in the
    // return below.
    doc.spread(kSpread, kSpreadLayer, kBasicLayer, children);
    doc.list_spreads({kSpread});
    return with_basics(doc);
}

}  // namespace

// The switch has no default, so a compiler that checks enumerations can point out a kind that was
// added without a name here.
const char* kind_name(NamedKind kind) {
    switch (kind) {
        case NamedKind::xml_tag: return "XML tag";
        case NamedKind::character_style: return "character style";
        case NamedKind::colour: return "colour";
        case NamedKind::text_variable: return "text variable";
        case NamedKind::xml_attribute: return "XML attribute";
        case NamedKind::document_user: return "document user";
        case NamedKind::font_style: return "font style";
        case NamedKind::tinted_colour: return "tinted colour";
        case NamedKind::composite_font: return "composite font";
    }
    return "";
}

// With the prefix from registry_kind the whole text is 7 + 17 = 24 characters for a tag, 15 + 17 =
// 32 for a character style and 6 + 18 = 24 for a colour, each a multiple of eight. Changing a
// prefix means working out its length again.
std::size_t registry_name_length(NamedKind kind) {
    switch (kind) {
        case NamedKind::xml_tag: return 17;
        case NamedKind::character_style: return 17;
        case NamedKind::colour: return 18;
        default: throw std::invalid_argument("no shape of the kind aims at the registry");
    }
}

// registry_kind is called first, so a kind that the registry shapes do not cover throws before any
// name is made.
ByteVec registry_named(NamedKind kind, std::size_t count, Aim aim) {
    const std::string_view self_kind = registry_kind(kind);
    return named_document(kind, hostile_aims::registry_names(self_kind, count, registry_name_length(kind), aim));
}

// These lengths are for the bare name, as library_names gets no prefix. That is why an XML tag has
// 24 here and 17 in registry_name_length, where the seven characters of its prefix make up the
// difference. Colours and character styles throw.
std::size_t library_name_length(NamedKind kind) {
    switch (kind) {
        case NamedKind::xml_attribute: return 21;
        case NamedKind::xml_tag: return 24;
        case NamedKind::text_variable: return 24;
        case NamedKind::document_user: return 21;
        case NamedKind::font_style: return 17;
        case NamedKind::tinted_colour: return 18;
        case NamedKind::composite_font: return 18;
        default: throw std::invalid_argument("no shape of the kind aims at the library's hash");
    }
}

ByteVec library_named(NamedKind kind, std::size_t count, Aim aim) {
    return named_document(kind, hostile_aims::library_names(count, library_name_length(kind), aim));
}

// Here the UIDs are the aimed values, while the names are ordinary ones numbered by `i`. `count`
// must be at least 1, because the structure uses the first UID as its tag.
ByteVec xml_tags_of_bucket_uids(std::size_t count, Aim aim) {
    const std::vector<std::uint32_t> uids = hostile_aims::bucket_uids(count, count, aim);
    ItemDocument doc(kHashOrder);
    for (std::size_t i = 0; i < count; ++i) {
        add_xml_tag(doc, uids[i], "tag" + hostile_names::letters(8, i) + hostile_names::short_name(i));
    }
    add_xml_structure(doc, uids[0], uids[0]);
    return with_basics(doc);
}

ByteVec frames_listed_again(std::size_t frames, std::size_t repeats, Aim aim) {
    const std::vector<std::uint32_t> uids = hostile_aims::bucket_uids(frames, frames, aim);
    ItemDocument doc(kHashOrder);
    std::vector<std::uint32_t> children = uids;
    children.reserve(frames + repeats);
    for (const std::uint32_t uid : uids) doc.item(uid, items::kFrameClass, {});
    // The repeats come after the full list and go round it in order: three frames and five repeats
    // read a, b, c, a, b, c, a, b. Each repeat looks up a UID already seen. The remainder needs at
    // least one frame once there are repeats.
    for (std::size_t i = 0; i < repeats; ++i) children.push_back(uids[i % frames]);
    return spread_document(doc, children);
}

ByteVec pages_named_by_tab_orders(std::size_t pages, std::size_t repeats, Aim aim) {
    const std::vector<std::uint32_t> uids = hostile_aims::bucket_uids(pages, pages, aim);
    ItemDocument doc(kHashOrder);
    for (const std::uint32_t uid : uids) doc.page(uid);
    ByteWriter orders(kHashOrder);
    orders.u32(static_cast<std::uint32_t>(repeats));
    // Each entry is a page's UID and a zero, eight bytes after the leading count: two pages and
    // three repeats give 3, a, 0, b, 0, a, 0. `repeats` is the total number of entries here, not
    // an addition to a first full round.
    for (std::size_t i = 0; i < repeats; ++i) orders.u32(uids[i % pages]).u32(0);
    // The chunk is given to the spread's UID before spread_document makes the spread. The spread's
    // child list names each page once, so the repetition is confined to this chunk.
    doc.chunk(kSpread, kTabOrderChunk, orders.take());
    return spread_document(doc, uids);
}

}  // namespace quib::fixture::hostile_hashes
