// Resources/Styles.xml: paragraph, character, object, table, cell and TOC styles.
#pragma once

#include <string>

namespace quib {

struct WriterContext;

// Never fails.
std::string write_styles_xml(const WriterContext& context);

}  // namespace quib
