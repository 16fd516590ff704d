#include "idml/resources.hpp"

#include "idml/context.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/xml.hpp"

namespace quib {

std::string write_fonts_xml(const WriterContext& context) {
    return write_font_families_part(context);
}

// Writes the root only until the colour records are written.
std::string write_graphic_xml(const WriterContext& context, const std::unordered_set<std::string>&) {
    return write_empty_package_part("Graphic", context.dom_version);
}

}  // namespace quib
