// Resources/Fonts.xml, Resources/Preferences.xml and Resources/Graphic.xml.
#pragma once

#include <string>

#include "keyed_hash.hpp"

namespace quib {

struct WriterContext;

// Never fails.
std::string write_fonts_xml(const WriterContext& context);
// Written by src/idml/preferences/.
std::string write_preferences(const WriterContext& context);

// `used_swatches` holds the swatch references ("Color/u1f") the other parts
// use; only membership is asked.
std::string write_graphic_xml(const WriterContext& context,
                              const HashSet<std::string>& used_swatches);

}  // namespace quib
