#include "idml/styles.hpp"

#include "idml/context.hpp"
#include "idml/xml.hpp"

namespace quib {

// Writes the root only until the style writers are complete.
std::string write_styles_xml(const WriterContext& context) {
    return write_empty_package_part("Styles", context.dom_version);
}

}  // namespace quib
