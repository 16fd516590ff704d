#include "idml/styles.hpp"

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"

namespace quib {

// Writes the root only until the style records are complete.
std::string write_styles_xml(const WriterContext& context) {
    return write_empty_package_part("Styles", context.dom_version);
}

std::optional<std::string> format_object_style_reference(const WriterContext& context,
                                                         std::uint32_t uid) {
    const auto found = context.document.object_styles.find(uid);
    if (found == context.document.object_styles.end()) return std::nullopt;
    return "ObjectStyle/" + escape_name(found->second.name);
}

}  // namespace quib
