// Hostile documents whose damage is nearly all warnings: lists that name
// one member over and over, objects that each fail alone, and many kinds of
// both at once. Tests build them small; make_hostile writes them at the
// sizes that flooded standard error before the warnings were bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_warnings {

// The objects these documents name (little-endian; the basics of
// hostile_name_fixtures.hpp hold the rest).
inline constexpr std::uint32_t kParagraphRootGroup = 0x20;
inline constexpr std::uint32_t kListedStyle = 0x30;     // a paragraph style
inline constexpr std::uint32_t kCharacterStyle = 0x31;  // a character style
inline constexpr std::uint32_t kListedGroup = 0x40;     // a named paragraph group
inline constexpr std::uint32_t kFirstChainGroup = 0x1000;
inline constexpr std::uint32_t kFirstDeepGroup = 0x100000;
inline constexpr std::uint32_t kFirstVariable = 0x200000;

// The paragraph root group lists style kListedStyle, group kListedGroup and
// the first group of a chain 100 deep once, then kListedStyle `repeats`
// times, the character style kCharacterStyle `repeats` times and
// kListedGroup `repeats` times. The deepest group of the chain lists
// `too_deep` empty groups from kFirstDeepGroup on.
ByteVec repeated_group_members(std::size_t repeats, std::size_t too_deep);

// `count` text variables from kFirstVariable on, each record cut short.
ByteVec cut_short_text_variables(std::size_t count);

// Seven kinds of warning, `each` of every kind: those of
// repeated_group_members (four kinds), cut-short text variables, a layer
// listed again and paragraph styles without their name record.
ByteVec many_warning_kinds(std::size_t each);

// `lists` named paragraph groups below the root, each holding a style of
// its own that it lists 1 + `repeats` times.
ByteVec repeats_in_many_lists(std::size_t lists, std::size_t repeats);

// An XML story whose root holds `elements` elements (keys (2, 0x20000000)
// on), each with two attributes named by `line_feeds` line feeds, the first
// followed by U+0001. A part drops that character, so the two are one Self:
// the second of each element is left out with a warning that names it.
ByteVec xml_attributes_of_line_feeds(std::size_t elements, std::size_t line_feeds);

// Documents that put `name` into one warning each, for the name as a
// warning shows it:
// - an XML element (key (2, 0x20000000)) with two attributes named `name`:
//   the reader leaves out the second;
ByteVec xml_attribute_named_twice(const std::string& name);
// - two attributes named `name` followed by U+0001 and `name`, which are one
//   Self in the part: the writer leaves out the second, named by its Self;
ByteVec xml_attributes_one_self(const std::string& name);
// - a story whose one character is an instance (marker kFirstMarker) of the
//   text variable `name`, which no variable is named;
inline constexpr std::uint32_t kFirstMarker = 0x400000;
ByteVec instance_of_a_variable_not_written(const std::string& name);
// - a text variable (kFirstVariable) named `name` of kind 0x1234, which the
//   format does not know: its settings are left out.
ByteVec variable_of_an_unknown_kind(const std::string& name);

}  // namespace quib::fixture::hostile_warnings
