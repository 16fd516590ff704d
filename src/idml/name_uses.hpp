// The resources whose names a package cannot afford to repeat on every use,
// chosen before it is written (see NameUseBudget in idml/names.hpp).
#pragma once

#include "idml/names.hpp"

namespace quib {

struct WriterContext;

// The resources whose uses would pass the budget of name uses by an
// estimate made before anything is written: each text range's attributes
// that name a swatch, font family, language, numbering list, stroke style
// or CJK table (a paragraph's once), each story's TOC style and named grid,
// and each text variable instance, which the parts write at least as often.
// Resources are taken in UID order, each while the budget lasts. A document
// whose names are all short costs one look at each resource's name.
NameUsesLeftOut names_past_use_budget(const WriterContext& context);

}  // namespace quib
