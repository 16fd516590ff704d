// Resources/Styles.xml: paragraph, character, object, table, cell and TOC
// styles. Their Self ids and the references to them are in idml/style_refs.hpp.
#pragma once

#include <string>

namespace quib {

struct WriterContext;

// Never fails; what it leaves out goes to the context's warnings.
std::string write_styles_xml(const WriterContext& context);

// Holds the Selfs of the trap presets that write_styles_xml writes before
// any part is written: the pages' defaults name one.
void reserve_trap_presets(const WriterContext& context);

}  // namespace quib
