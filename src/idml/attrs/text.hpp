// The text attribute table: paragraph and character formatting of style ranges, styles and
// text defaults, as attributes and Properties children.
#pragma once

#include <span>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/typed.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;

// 307 rows in output order; rows marked `properties` go into Properties.
AttributeTable text_attribute_table();
// The 49 enumeration tables the text rows use, E1 first.
std::span<const EnumerationTable> text_enumeration_tables();
// Paragraph border and shading corners (4 rows), written after the main rows.
std::span<const GroupedDescriptor> text_corner_rows();
// Shading and border origins (2 rows), written after the corner rows.
std::span<const PairedOriginRow> text_origin_rows();

struct TextAttributes {
    std::vector<AttributePair> pairs;
    std::vector<PropertyEntry> properties;
};

// Main rows, corner rows, origin rows, then an empty FontStyle filled from the applied font.
// `family_only` writes AppliedFont as the family name, never as a composite font.
TextAttributes map_text_attributes(const WriterContext& context, const AttributeList& list,
                                   bool family_only);

}  // namespace quib
