/*
 * Forwards the fonts and graphic parts to the writers that build them, passing the context and the
 * set of used swatches on unchanged.
 */
#include "idml/resources.hpp"

#include "idml/context.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/xml_writer.hpp"

namespace quib {

std::string write_fonts_xml(const WriterContext& context) {
    return write_font_families_part(context);
}

std::string write_graphic_xml(const WriterContext& context,
                              const HashSet<std::string>& used_swatches) {
    return write_graphic_part(context, used_swatches);
}

}  // namespace quib
