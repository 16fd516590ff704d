/*
 * Pairs each page item with its applied object style and hands both to the writers that compare
 * one with the other. The object-style reference is made here too.
 */
#include "idml/spreads/later.hpp"

#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/overprint.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/name_clashes.hpp"
#include "idml/styles/resolved_object_style.hpp"

namespace quib {

std::optional<AttributeText> format_object_style_reference(const WriterContext& context,
                                                           std::optional<std::uint32_t> style) {
    if (!style) return std::nullopt;
    // The reference is made from what object_style_owning_self returns, not straight from the UID
    // passed in.
    return format_object_style_reference(context, object_style_owning_self(context, *style));
}

void write_graphic_and_overprint_attributes(const WriterContext& context, XmlWriter& writer,
                                            const PageItem& item, std::string_view element) {
    write_graphic_attributes(context, writer, item, element);
    // Held in a local because the call below gets only a raw pointer to the style.
    const ComparisonStyle comparison = comparison_style(context, item);
    write_overprint_attributes(context, writer, item, element, comparison.style.get(),
                               comparison.category_codes);
}

std::vector<RangeNote> write_transparency_elements(const WriterContext& context,
                                                   XmlWriter& writer, const PageItem& item,
                                                   std::string_view self) {
    // Stays null for an item without an applied style; the writer below then gets a null pointer
    // and works from the item's own list.
    std::shared_ptr<const ResolvedObjectStyle> style;
    if (item.applied_object_style) {
        style = resolve_applied_object_style(context, *item.applied_object_style);
    }
    // With no list and no style there is nothing to write or compare.
    if (item.attributes.entries().empty() && !style) return {};
    return write_transparency_elements(context, writer, item.attributes, style.get(), self);
}

}  // namespace quib
