/*
 * Indexes four of the document's lists so that a reference by UID or name is found by hash, and
 * keeps the result on the context. Callers go through attribute_lookups, which runs the build when
 * the context holds no maps yet and otherwise returns the ones it has.
 */
#include "idml/attrs/lookups.hpp"

#include <memory>

#include "idml/context.hpp"
#include "model/document.hpp"

namespace quib {

AttributeLookups build_attribute_lookups(const Document& document) {
    AttributeLookups maps;
    for (std::size_t i = 0; i < document.numbering_lists.size(); ++i) {
        maps.numbering_lists.emplace(document.numbering_lists[i].uid, i);
    }
    for (std::size_t i = 0; i < document.stroke_styles.size(); ++i) {
        maps.stroke_styles.emplace(document.stroke_styles[i].uid, i);
    }
    for (std::size_t i = 0; i < document.cjk_tables.size(); ++i) {
        maps.cjk_tables.emplace(document.cjk_tables[i].uid, i);
    }
    for (std::size_t i = 0; i < document.composite_fonts.size(); ++i) {
        maps.composite_fonts_by_name.emplace(document.composite_fonts[i].name, i);
    }
    return maps;
}

const AttributeLookups& attribute_lookups(const WriterContext& context) {
    if (!context.attribute_lookups) {
        // The maps hold positions, not records, so the lists must keep their order once this has
        // run.
        context.attribute_lookups =
            std::make_shared<const AttributeLookups>(build_attribute_lookups(context.document));
    }
    return *context.attribute_lookups;
}

}  // namespace quib
