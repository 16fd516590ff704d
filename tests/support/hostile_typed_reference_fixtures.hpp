// Hostile documents whose objects are named with characters that an
// attribute value drops or escapes (a control character, CR LF), each named
// by another object in a typed value of type "object": the package must
// write that value in the form the named object's Self is written.
#pragma once

#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_typed_refs {

// What is named, and what names it in a typed value.
enum class TypedKind {
    paragraph_style,  // BasedOn of the paragraph style "Sub"
    character_style,  // BasedOn of the character style "Sub"
    object_style,     // BasedOn of the object style "Sub"
    table_style,      // BasedOn of the table style "Sub"
    cell_style,       // BasedOn of the cell style "Sub"
    numbering_list,   // AppliedNumberingList of two paragraphs
    style_group,      // BasedOn of the cell style "Sub", naming "Kid" in the named group
    toc_entry,        // FormatStyle and PageNumberStyle of a TOC style's entry
};

// The kind as a test names it ("cell style").
std::string_view typed_kind_name(TypedKind kind);

// A document with the object of the kind named `name` (UID 0x1000; for a
// style group, the group, which holds the cell style "Kid" 0x1002; for a
// TOC entry, a paragraph style and a character style of that name, 0x1000
// and 0x1001) and what names it, with what every document holds.
ByteVec named_in_typed_value(TypedKind kind, std::string_view name);

}  // namespace quib::fixture::hostile_typed_refs
