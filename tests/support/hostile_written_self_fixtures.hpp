// Hostile documents whose Selfs differ only in what a part cannot carry:
// names apart by a control character or a noncharacter, which an attribute
// value drops, would give the package one Self twice. And documents that
// lack what the fixed Selfs of the defaults name: no style at all, or the
// oldest version, which has no trap preset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "indd_builder.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::hostile_written_selves {

// The kinds whose Self is made from a name.
enum class NamedKind {
    xml_tag,
    stroke_style,
    colour,
    character_style,
    text_variable,
};

// The kind as the warnings name it ("XML tag", "stroke style").
std::string_view kind_name(NamedKind kind);

// Two objects of the kind (UIDs 0x1000 and 0x1001), the first named `name`
// followed by `apart`, the second `name`, with what every document holds.
// XML tags: the XML structure's root element is tagged with the second, its
// one child (the element the backing story writes) with the first. Text variables: chapter-number variables, an
// instance of the first in story 0x100. Character styles: the story applies
// the first. Colours: the story's text is filled with the first.
ByteVec named_apart_by(NamedKind kind, std::string_view name, std::string_view apart);

// The story 0x100: an instance of the text variable `name`, then a
// paragraph end; the instance's marker, object 0x400000, in a strand of
// its own.
std::pair<stories::StorySpec, ObjectSpec> instance_story(std::string_view name);

// A document of the version with what the defaults name fixed Selfs for
// (a spread's page, a rectangle, a text frame of story 0x100, whose text
// applies no style) but neither a style nor a colour of its own: the
// package writes each fixed Self it names from the defaults.
ByteVec without_styles(std::uint32_t major, std::uint32_t minor);

}  // namespace quib::fixture::hostile_written_selves
