#include "idml/resources.hpp"

#include "idml/context.hpp"
#include "idml/graphic/graphic_writer.hpp"
#include "idml/xml.hpp"

namespace quib {

// Writes the root only until font families are written.
std::string write_fonts_xml(const WriterContext& context) {
    return write_empty_package_part("Fonts", context.dom_version);
}

std::string write_graphic_xml(const WriterContext& context,
                              const std::unordered_set<std::string>& used_swatches) {
    return write_graphic_part(context, used_swatches);
}

}  // namespace quib
