/*
 * Turns a story's TOC style and named grid into attribute values, and passes its grid data and
 * style mappings on to the writers of other parts. Both references go through one helper, which
 * builds the string only if the name-use budget does not refuse the UID, then pays for the name
 * before giving the reference back. An empty result and "n" differ for the caller: the first
 * leaves the attribute out, the second writes it as none.
 */
#include "idml/stories/story_services.hpp"

#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/designmap/style_mappings.hpp"
#include "idml/document_maps.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/style_refs.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The reference `make` gives when the budget of name uses pays for it:
// what follows the kind's "/" is the name it repeats.
template <class Make>
std::optional<AttributeText> paid_reference(const WriterContext& context, std::uint32_t uid,
                                          std::string_view kind, Make&& make) {
    // Asked first so that a refused UID costs no string; pay then decides with the name itself and
    // can still say no.
    if (context.name_uses.refuses(uid)) return std::nullopt;
    std::string reference = make();
    if (!context.name_uses.pay(uid, name_after_kind(reference), kind)) return std::nullopt;
    return AttributeText::checked_reference(std::move(reference));
}

}  // namespace

std::optional<AttributeText> applied_toc_style(const WriterContext& context,
                                               std::optional<std::uint32_t> uid) {
    // A UID in styles_named_alike gets "n" without a lookup and without drawing on the budget.
    if (!uid || context.styles_named_alike.contains(*uid)) return "n";
    const TocStyle* style = find_toc_style(context, *uid);
    if (!style) return "n";
    return paid_reference(context, *uid, name_use_kind::kTocStyle,
                          [&] { return toc_style_self_id(*style); });
}

std::optional<AttributeText> applied_named_grid(const WriterContext& context,
                                                const KindAndValue& named_grid) {
    if (named_grid.state == KindAndValue::State::None) return "n";
    // None is handled above, so another state without a value leaves the attribute unset instead
    // of claiming "n".
    if (named_grid.state != KindAndValue::State::Value) return std::nullopt;
    const NamedGrid* grid = find_named_grid(context, named_grid.value);
    if (!grid) return std::nullopt;
    return paid_reference(context, grid->uid, name_use_kind::kNamedGrid,
                          [&] { return named_grid_self_id(*grid); });
}

void write_story_grid_data(const WriterContext& context, XmlWriter& writer, const GridData& grid) {
    write_grid_data_information(context, writer, grid);
}

void write_story_style_mappings(const WriterContext& context, XmlWriter& writer,
                                std::string_view owner, const StyleMappings& mappings) {
    write_style_mappings(context, writer, owner, mappings);
}

// open_story_xml_element is written with the rest of the XML markup, in
// idml/xml.

}  // namespace quib
