// Behaviour elements of buttons.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/media/media.hpp"
#include "warnings.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// "Button", "CheckBox", ... for the form-field codes 0 to 6; "form field"
// for the others.
ProgramText form_field_kind_name(std::uint32_t code);

// One element per behaviour of a button; a form field of another kind
// writes nothing and warns once.
void write_behaviour_elements(const WriterContext& context, XmlWriter& writer, std::uint32_t item_uid,
                              std::uint32_t form_code, std::span<const Behaviour> behaviours);

}  // namespace quib
