// Resources/Styles.xml: paragraph, character, object, table, cell and TOC
// styles, and the Self ids and references of styles (idml/styles/).
#pragma once

#include <string>

#include "idml/styles/references.hpp"

namespace quib {

struct WriterContext;

// Never fails; what it leaves out goes to the context's warnings.
std::string write_styles_xml(const WriterContext& context);

}  // namespace quib
