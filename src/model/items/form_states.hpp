// The appearance states of buttons, check boxes, radio buttons and
// multi-state objects: which items make up each state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// The states in table order with their items; none without a state table.
// A count that the chunk cannot hold fails before anything is read.
Expected<std::vector<FormState>> read_form_field(Reader& reader, std::uint32_t uid,
                                                 std::uint8_t form_kind, bool has_layer,
                                                 std::uint32_t layer);

// The built-in name an unnamed state group takes; none for multi-state
// objects (kind 6), type 5 and types above 8.
std::optional<std::string_view> button_state_name(std::uint8_t form_kind, std::uint32_t state_type);

}  // namespace quib
