// Resources/Styles.xml: paragraph, character, object, table, cell and TOC
// styles. Their Self ids and the references to them are in idml/style_refs.hpp.
#pragma once

#include <string>

namespace quib {

struct WriterContext;

// Never fails; what it leaves out goes to the context's warnings.
std::string write_styles_xml(const WriterContext& context);

}  // namespace quib
