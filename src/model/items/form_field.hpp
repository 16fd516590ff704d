// The form-field record of buttons, check boxes, radio buttons, text boxes,
// combo boxes, signature fields and multi-state objects.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items/page_item.hpp"

namespace quib {

// The kind, the bounds of the field's items and the options of its
// attribute list; timing and behaviours start empty. Never fails.
FormField build_form_field(std::uint8_t form_kind, std::vector<FormState> states,
                           const AttributeList& attributes, const std::vector<PageItem>& children);

}  // namespace quib
