// Object and TOC styles whose names give the Self of an earlier style of
// their kind. Text, table and cell styles keep one style per Self as they
// are written; these two kinds would be written twice under one Self.
#pragma once

#include "idml/context.hpp"

namespace quib {

// The object styles (a lower UID of the same Self written) and TOC styles
// (one listed earlier) to leave out, each with a warning "style A has the same
// name as style B; left out". Styles left out for their long names take part
// in nothing.
UidSet find_styles_named_alike(const WriterContext& context);

}  // namespace quib
