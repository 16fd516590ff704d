// The attributes of ParagraphStyleRange and CharacterStyleRange elements:
// the applied style and the overrides of the range's attribute list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "idml/attribute_text.hpp"
#include "idml/attrs/text.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;

// The text attributes of a range's list, completed by its kerning pairs.
TextAttributes map_range_formatting(const WriterContext& context, const AttributeList& list);

// AppliedParagraphStyle and AppliedCharacterStyle of a range.
AttributeText applied_paragraph_style(const WriterContext& context,
                                    std::optional<std::uint32_t> style);
AttributeText applied_character_style(const WriterContext& context,
                                    std::optional<std::uint32_t> style);

// Same number of entries, the same ids in the same order, equal values and
// the same list kind.
bool attribute_lists_equal(const AttributeList& a, const AttributeList& b);

}  // namespace quib
