#include "idml/resources.hpp"

#include "idml/context.hpp"
#include "idml/xml.hpp"

namespace quib {

// Writes the root only until font families are written.
std::string write_fonts_xml(const WriterContext& context) {
    return write_empty_package_part("Fonts", context.dom_version);
}

// Writes the root only until the colour records are written.
std::string write_graphic_xml(const WriterContext& context, const std::unordered_set<std::string>&) {
    return write_empty_package_part("Graphic", context.dom_version);
}

}  // namespace quib
