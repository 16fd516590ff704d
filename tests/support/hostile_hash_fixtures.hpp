// Hostile documents whose names or UIDs choose where they land in the
// program's hash tables (hostile_aim_fixtures.hpp): every name or UID of a
// shape falls into one bucket or one probe cluster, so that each insert or
// lookup walks all those before it. Each shape has a control of the same
// size that differs only in the names or UIDs, which spread as ordinary
// ones do. Tests build them small; make_hostile writes them at about 3 to
// 4 MB. Sizes below are those of the little-endian files the builders
// write, with the document basics of hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostile_aim_fixtures.hpp"
#include "indd_builder.hpp"

namespace quib::fixture::hostile_hashes {

using hostile_aims::Aim;

// The first named object of a shape of names, the object holding the XML
// structure's elements, and the one spread, for `object` and `dump`.
inline constexpr std::uint32_t kFirstNamed = 0x1000;
inline constexpr std::uint32_t kXmlNodeObject = 0x54;
inline constexpr std::uint32_t kSpread = 3;

// What a shape names, each kind written with a Self of its name.
enum class NamedKind {
    xml_tag,          // tags of the XML structure, one of which its root element takes
    character_style,  // character styles in the root group, one of which a story applies
    colour,           // colours, one of which fills a story's text
    text_variable,    // chapter-number variables, one of which a story's instance names
    xml_attribute,    // attributes of one XML element, empty values
    document_user,    // the document's users, beside a text variable whose instance a story holds
    font_style,       // the fonts of one family, applied with an empty style by one range
    tinted_colour,    // colours, each the base of a tint
    composite_font,   // composite fonts of an entry each, beside a paragraph of a numbering list
};

// The kind as a shape's label says it ("XML tag").
const char* kind_name(NamedKind kind);

// `count` objects of the kind whose names, all `name_length` bytes, are
// aimed (or not) at the Self registry's hash of their Selfs. The name
// length makes the Self a whole number of words: 65 for XML tags (about
// 73 bytes a tag: 54,000 tags 3.96 MB), 49 for character styles (about 97
// bytes a style), 58 for colours (about 155 bytes a colour).
ByteVec registry_named(NamedKind kind, std::size_t count, Aim aim);
std::size_t registry_name_length(NamedKind kind);

// `count` objects of the kind whose names are aimed (or not) at the
// standard library's hash of a string: the XML tags of one element's
// lookup of written tags, the text variables and the users of the
// instances' lookups, the attributes of one XML element, whose repeats the
// reader looks for, the styles of a family's lookup of its fonts, the
// colours that the reader's tints share, the composite fonts of the
// lookup that the writer's attributes build. About 80 bytes a tag (48,000:
// 3.8 MB), 119 a text variable (34,000: 4.0 MB), 35 an attribute (110,000:
// 3.9 MB), 34 a user (110,000: 3.8 MB), 91 a font (42,000: 3.8 MB), 224 a
// tinted colour (17,500: 3.9 MB) and 230 a composite font (17,000: 3.9 MB).
ByteVec library_named(NamedKind kind, std::size_t count, Aim aim);
std::size_t library_name_length(NamedKind kind);

// `count` XML tags named by short letters whose UIDs are multiples of the
// bucket count that a table of `count` integers reaches (or of one more):
// the reader's object cache, class table and tag maps hold them all in one
// bucket. About 72 bytes a tag (41,000 tags: 2.96 MB).
ByteVec xml_tags_of_bucket_uids(std::size_t count, Aim aim);

// One spread listing `frames` minimal frames whose UIDs are multiples of
// the bucket count that `frames` integers reach (or of one more), then
// `repeats` further times, frames in turn: every repeat looks in the table
// of what was listed. About 80 bytes a frame and 4 a repeat (20,700 frames
// listed 550,000 more times: 3.9 MB).
ByteVec frames_listed_again(std::size_t frames, std::size_t repeats, Aim aim);

// One spread of `pages` pages whose UIDs are aimed as above, its tab
// orders naming them `repeats` times in turn, each with an empty order.
// About 90 bytes a page and 8 a tab order.
ByteVec pages_named_by_tab_orders(std::size_t pages, std::size_t repeats, Aim aim);

}  // namespace quib::fixture::hostile_hashes
