// Hostile documents whose damage the package must not pass on: lists whose
// every entry is a warning, records left out while other parts still name
// them, and names built from paths that grow with their depth. Tests build
// them small; make_hostile writes them at the sizes that cost seconds or
// dangling references before the repairs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "indd_builder.hpp"
#include "table_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_names {

// An object as its chunks, for either fixture builder.
struct ChunkObject {
    std::uint32_t uid = 0;
    std::uint32_t class_id = 0;
    std::vector<Chunk> chunks;
};

// What every real document holds and what the default values of a package
// name, so that a fixture's package can be held to resolve every reference:
// two layers (root chunk 0x301 must list basic_layer_list(); the first layer
// of that list holds no item and is not written), the Black and Paper
// colours, the root paragraph and character styles, the basic paragraph
// style, the [None] object style, and a preference object listing the
// [Default] numbering list. Little-endian, UIDs from 0xF00000.
inline constexpr std::uint32_t kBasicLayer = 0xF00001;
inline constexpr std::uint32_t kBasicParagraphRoot = 0xF00004;
inline constexpr std::uint32_t kBasicParagraphStyle = 0xF00005;
inline constexpr std::uint32_t kBasicCharacterRoot = 0xF00006;
inline constexpr std::uint32_t kBasicObjectStyle = 0xF00007;
inline constexpr std::uint32_t kBasicPreferences = 0xF00008;
std::vector<std::uint32_t> basic_layer_list();
std::vector<ChunkObject> document_basics();
// The same as objects of a container, in UID order.
std::vector<ObjectSpec> document_basic_objects();

// `n` lower-case letters from the `seed`th of the alphabet on, round again
// after z: names of any length that differ with the seed.
std::string letters(std::size_t n, std::size_t seed);
// A different short name for every number: its base-26 digits as letters.
std::string short_name(std::size_t i);

// An XML story (strands uid + 1 and uid + 2, text block uid + 3, node object
// uid + 4) whose text holds one character for every node but the root, each
// node placed at its own character by a marker of the XML strand.
std::vector<ChunkObject> marked_xml_story(std::uint32_t uid, std::vector<xml::XmlNodeSpec> nodes);

// The spread list names `count` UIDs that have no object; the master-spread
// list names master spread 2 (with nothing on it) `count` times.
ByteVec absent_and_repeated_entries(std::size_t count);

// One spread (UID 3) whose page applies master spread 2, which cannot be
// read; on it `count` text frames, each showing a story of its own (the
// stories are listed by the root but cannot be read), and one item carrying
// text on its path along the story of the first frame. The XML structure
// has `count` elements whose content is one of those stories and `count`
// whose content holder names an item that is nowhere in the document.
// Stories of the frames are the UIDs 0x100000 + 16 i.
ByteVec damaged_story_frames(std::size_t count);

// An XML story whose root holds a chain of 98 elements; below the last,
// `count` elements, each with `attributes` attributes (short names, empty
// values) and one child without any. Every element is a point element at
// its own character; keys of eight hex digits make the Self ids of the
// last two levels 892 and 901 bytes long, repeated by every XMLAttribute.
ByteVec deep_xml_elements(std::size_t count, std::size_t attributes);

// An index of one section holding `chains` chains of topics, each `depth`
// levels deep, every topic named by `name_length` letters.
ByteVec deep_topic_chains(std::size_t chains, std::size_t depth, std::size_t name_length);

// A chain of `depth` index topics, each named by `name_length` letters,
// the deepest holding `count` page references whose markers stand one per
// character in the text of one story: every PageReference the story part
// writes names the deepest topic's whole Self id.
ByteVec referenced_deep_topic(std::size_t count, std::size_t depth, std::size_t name_length);

// Index 2 of top-level topics "a", "a" followed by `apart` (one Self with
// the first, for an empty `apart` or a character the part drops) holding a
// sub-topic "b", and "c"; each topic has one page reference (0x1000 to
// 0x1003, in that order), whose marker stands in the text of story 0x100.
ByteVec topics_named_alike(std::string_view apart);

// Paragraph style groups nested `depth` deep below the paragraph root group,
// each named by `name_length` letters and holding one paragraph style whose
// next style is the style one group deeper.
ByteVec deep_style_groups(std::size_t depth, std::size_t name_length);

// What the cap on path-built names leaves: names just under it, repeated by
// many siblings. One group named by 4,000 letters holding `count` paragraph
// styles of short names; one topic named by 4,000 letters with `count`
// subtopics of short names.
ByteVec wide_style_group(std::size_t count);
ByteVec wide_topic_fan(std::size_t count);

// A table of `rows` x `columns` text cells, each one paragraph set in a
// paragraph style that sits three groups deep, the groups named by
// `name_length` letters and the style by 100: every cell's paragraph names
// the whole path again.
ByteVec deep_styled_table(std::size_t rows, std::size_t columns, std::size_t name_length);
// The same with the three groups, outermost first, named as given.
ByteVec grouped_style_table(std::size_t rows, std::size_t columns,
                            const std::array<std::string, 3>& group_names);
// The document basics, `more`, and one story (UID 0x100) holding the table
// alone (anchor 0x200, table 0x201, cell data 0x202, block 0x203, whatever
// `table` gives): the anchor's paragraph, then one paragraph "x" per cell,
// set in the paragraph style, for cell keys 1 on. `more` takes other UIDs.
ByteVec lone_table_document(tables::TableSpec table, std::uint32_t paragraph_style,
                            std::vector<ObjectSpec> more);

// `count` paragraph styles whose next style is one style three groups
// deep, the groups named by 1,300 letters: every next style names the
// whole path again, where no text applies the style.
ByteVec styles_naming_a_deep_style(std::size_t count);

// `count` paragraph and `count` character styles without their name record,
// applied by the runs of a story, by the next style and based-on of named
// styles, listed by the root groups, and applied by the footnote options.
ByteVec styles_without_names(std::size_t count);

}  // namespace quib::fixture::hostile_names
