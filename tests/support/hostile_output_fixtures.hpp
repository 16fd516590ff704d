// Hostile documents whose stored names a package would repeat on every use:
// names of quotation marks that grow sixfold once escaped, and names of
// thousands of letters that a text range, a paragraph, a story or a text
// variable instance names again for a few bytes of input. Tests build them
// small; make_hostile writes them at about 4 MB for measurements. Input
// sizes below are those of the little-endian files the builders write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hostile_aim_fixtures.hpp"
#include "indd_builder.hpp"

namespace quib::fixture::hostile_output {

// What names the resources of named_uses, and how a use names one.
enum class NamedKind {
    character_style,  // the character style of a range
    colour,           // FillColor of a range
    font_family,      // AppliedFont of a range
    language,         // AppliedLanguage of a range
    numbering_list,   // AppliedNumberingList of a paragraph
    toc_style,        // AppliedTOCStyle of a story
    text_variable,    // a chapter-number variable whose text before the number is the name
};

// The name of the kind in tests ("colour", "TOC style"), as the warnings say it.
std::string_view kind_name(NamedKind kind);

// A document of `resources` resources of the kind, the i-th named by `name`
// with its end replaced by short_name(i) when there is more than one, and
// `uses` uses of them in turn: for the kinds of a range, one character of
// the story 0x100 in a range of its own between ranges that name nothing;
// for numbering lists, every other paragraph of that story; for TOC styles,
// a story each (UIDs 0x100000 + 8 k); for text variables, an instance each
// in the text of the story 0x100 (markers 0x400000 + k). The resources take
// the UIDs 0x1000 + i (a text variable's is named "V" and short_name(i)).
ByteVec named_uses(NamedKind kind, std::size_t uses, std::size_t resources, const std::string& name);

// A document of the objects with what every document holds, the preference
// object given the chunks `preferences` besides its own.
ByteVec document_with_basics(std::vector<ObjectSpec> objects, const std::vector<Chunk>& preferences = {});

// The UID named_uses gives its i-th resource, and that resource's name.
std::uint32_t resource_uid(std::size_t i);
std::string resource_name(const std::string& name, std::size_t i, std::size_t resources);

// The shapes, with their input sizes (make_hostile writes each at about 4 MB):

// 16 character styles named by 250 quotation marks, applied by n ranges:
// about 32 n bytes (n = 121,000: 3.9 MB).
ByteVec quoted_character_styles(std::size_t n);

// An n x n table whose cells' paragraphs apply a paragraph style three
// groups deep, the groups named by 1,300 quotation marks: about
// 62 n^2 + 40 KB bytes (n = 33: 104 KB; n = 250: 3.9 MB).
ByteVec quoted_group_table(std::size_t n);

// 16 colours named by 999 quotation marks, the fill colour of n ranges:
// about 52 n bytes (n = 78,000: 4.0 MB).
ByteVec quoted_colour_names(std::size_t n);

// One colour named by 60,000 quotation marks, the fill colour of n ranges:
// about 51 n + 100 KB bytes (n = 2,000: 0.2 MB; n = 77,000: 4.0 MB).
ByteVec long_colour_name(std::size_t n);

// The same, with 1,000 paragraph styles whose next style is a style named
// by 1,000 quotation marks: references the estimate of styles does not see,
// which pass their budget while the package is written.
ByteVec long_colour_name_and_next_styles(std::size_t n);

// One font family named by 60,000 letters, applied by n ranges: about
// 51 n + 100 KB bytes (n = 8,800: 0.55 MB; n = 77,000: 4.0 MB).
ByteVec long_font_family_name(std::size_t n);

// 16 font families named by 4,000 letters, applied by n ranges: about
// 53 n bytes (n = 76,000: 4.0 MB).
ByteVec long_font_family_names(std::size_t n);

// 16 languages named by 4,000 letters, applied by n ranges: about 53 n
// bytes (n = 76,000: 4.0 MB).
ByteVec long_language_names(std::size_t n);

// 16 numbering lists named by 8,000 letters, applied by n paragraphs (and
// n paragraphs between them that apply none): about 53 n + 150 KB bytes
// (n = 54,000: 3.0 MB; n = 73,000: 4.0 MB).
ByteVec long_numbering_list_names(std::size_t n);

// A TOC style named by 20,000 letters, applied by n stories: about
// 235 n + 66 KB bytes (n = 10,000: 2.4 MB; n = 16,600: 4.0 MB).
ByteVec long_toc_style_name(std::size_t n);

// A chapter-number text variable whose text is 4,000 letters, with n
// instances: about 100 n bytes (n = 40,000: 4.0 MB).
ByteVec long_text_variable_text(std::size_t n);

// Text variable instances naming `name`: `markers` markers (UIDs from
// 0x400000 on), each standing at `places` characters of the story 0x100,
// and one chapter-number variable (UID resource_uid(0)) of that name, or
// named "V" when it is not to exist. About 70 bytes a marker and 4 a place.
struct InstancesNaming {
    std::string name;
    bool variable_exists = false;
    std::size_t markers = 1;
    std::size_t places = 1;
};
ByteVec instances_naming(const InstancesNaming& shape);

// How the page items of item_uses use their colour.
enum class ItemUse {
    defaults,      // frames without a style take it from the page-item defaults
    group_member,  // groups without a style, each around a frame whose style fills with it
    equal_fill,    // frames whose own fill equals their style's
    equal_shadow,  // frames whose own drop-shadow colour equals their style's
    image_stroke,  // frames around an image whose stroke colour it is, which an image never writes
};

// A colour named `name` (UID resource_uid(0)) that `count` page items use
// as `use` says, on one spread; the object style of the uses (kItemStyle)
// fills with it or casts a drop shadow of it, and but for the defaults and
// the groups one frame without a style fills with it or casts a shadow of
// it too (the last frame). About 90 bytes an item, and two a letter of the
// name.
inline constexpr std::uint32_t kItemStyle = 0x2000;
ByteVec item_uses(ItemUse use, std::size_t count, const std::string& name);

// `frames` empty frames on one spread, each applying one object style whose
// fill, stroke and gap colours are three colours named by the longest names
// a document stores (65,535 units of three bytes, the last a letter:
// 196,603 bytes each), and `more` colours besides, of short names. The
// control is of the same size: its style names one of the short colours
// three times, and the long ones are there all the same. About 90 bytes a
// frame over 0.4 MB (40,000 frames: 3.9 MB).
//
// Beside them, as every real document has, page-item defaults may fill,
// stroke and gap with three more short colours (`more` at least 4), which
// each frame compares with its style's; and each frame may stand in a group
// of its own (UIDs from 0x80000 on), whose members' values it compares too.
struct StyleSwatchesBeside {
    bool defaults = false;
    bool grouped = false;
};
ByteVec style_swatches(std::size_t frames, std::size_t more, hostile_aims::Aim aim,
                       StyleSwatchesBeside beside = {});

// Objects named alike, which the application never saves (resources at
// 0x1000 + i, as named_uses gives them):
// two numbering lists named "Nama", each applied by a paragraph;
ByteVec numbering_lists_named_alike();
// two chapter-number variables named "V", with an instance each naming "V";
ByteVec text_variables_named_alike();
// and a chapter-number variable with an instance naming "Gone", which no
// variable is named.
ByteVec instance_of_a_missing_variable();

}  // namespace quib::fixture::hostile_output
