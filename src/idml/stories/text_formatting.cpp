/*
 * Supplies the attribute values of text ranges through the shared style and attribute mappers, and
 * compares two attribute lists entry by entry.
 */
#include "idml/stories/text_formatting.hpp"

#include "idml/attrs/convert.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/style_refs.hpp"

namespace quib {

TextAttributes map_range_formatting(const WriterContext& context, const AttributeList& list) {
    TextAttributes mapped = map_text_attributes(context, list, false);
    // Works on the pairs just mapped, so it has to follow the text mapping.
    map_kerning_attributes(list, mapped.pairs);
    return mapped;
}

AttributeText applied_paragraph_style(const WriterContext& context,
                                    std::optional<std::uint32_t> style) {
    // The 0 is only a filler: without a style the lookup flag is false and the default reference
    // comes back.
    return format_style_reference(context, style.has_value(), style.value_or(0), true);
}

AttributeText applied_character_style(const WriterContext& context,
                                    std::optional<std::uint32_t> style) {
    return format_style_reference(context, style.has_value(), style.value_or(0), false);
}

bool attribute_lists_equal(const AttributeList& a, const AttributeList& b) {
    // Equal sizes keep the index below within both lists.
    if (a.kind() != b.kind() || a.entries().size() != b.entries().size()) return false;
    for (std::size_t i = 0; i < a.entries().size(); ++i) {
        if (a.entries()[i].id != b.entries()[i].id) return false;
        if (!attr_value_eq(a.entries()[i].value, b.entries()[i].value)) return false;
    }
    return true;
}

}  // namespace quib
