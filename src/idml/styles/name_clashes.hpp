// Object and TOC styles whose names give the Self of an earlier style of
// their kind. Text, table and cell styles keep one style per Self as they
// are written; these two kinds would be written twice under one Self.
#pragma once

#include <cstdint>

#include "idml/context.hpp"
#include "keyed_hash.hpp"

namespace quib {

struct StylesNamedAlike {
    UidSet left_out;
    // Of the object styles left out, the style that keeps their Self.
    HashMap<std::uint32_t, std::uint32_t> object_style_owners;
};

// The object styles (a lower UID of the same Self written) and TOC styles
// (one listed earlier) to leave out, each with a warning "style A has the same
// name as style B; left out". Styles left out for their long names take part
// in nothing.
StylesNamedAlike find_styles_named_alike(const WriterContext& context);

// The object style whose Self an item applying the style names: the style
// itself, or the one kept with the Self that its name gives.
std::uint32_t object_style_owning_self(const WriterContext& context, std::uint32_t uid);

}  // namespace quib
