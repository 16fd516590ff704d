/*
 * Assembles the record of one form field from parts already in memory: its kind, states, attribute
 * list and child items. Small lookup helpers turn an attribute into an optional text, flag or
 * number, so an absent attribute stays none instead of failing. The bounds are the union of the
 * boxes of either the children or the items in the states, depending on the kind, and some options
 * are looked up only for the kinds that use them.
 */
#include "model/items/form_field.hpp"

#include "model/items/paths.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kFontAttribute = 0x1455F;
constexpr std::uint32_t kFontStyleAttribute = 0x14542;
constexpr std::uint32_t kNameAttribute = 0x14534;
constexpr std::uint32_t kDescriptionAttribute = 0x14535;
constexpr std::uint32_t kExportValueAttribute = 0x14550;
constexpr std::uint32_t kRequiredAttribute = 0x1453D;
constexpr std::uint32_t kMultilineAttribute = 0x14552;
constexpr std::uint32_t kScrollableAttribute = 0x14553;
constexpr std::uint32_t kFontSizeAttribute = 0x14540;

constexpr std::uint8_t kCheckBox = 1;
constexpr std::uint8_t kRadioButton = 2;
constexpr std::uint8_t kTextBox = 3;
constexpr std::uint8_t kComboBox = 4;
constexpr std::uint8_t kSignatureField = 5;

// A value of another type counts as absent, so callers cannot tell a missing attribute from a
// mistyped one.
std::optional<std::string> text_of(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    if (!value) return std::nullopt;
    if (const auto* text = value->get<AttributeValue::Text>()) return text->text;
    return std::nullopt;
}

// Any nonzero value is true, so 1 and 2 give the same result. None is kept apart from false: an
// attribute that is not set does not read as switched off.
std::optional<bool> flag_of(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    if (!value) return std::nullopt;
    if (const auto* v = value->get<AttributeValue::Integer>()) return v->value != 0;
    if (const auto* v = value->get<AttributeValue::Unsigned>()) return v->value != 0;
    if (const auto* v = value->get<AttributeValue::Short>()) return v->value != 0;
    return std::nullopt;
}

// Whole numbers are widened to double, so a stored 12 gives 12.0.
std::optional<double> number_of(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    if (!value) return std::nullopt;
    if (const auto* v = value->get<AttributeValue::Double>()) return v->value;
    if (const auto* v = value->get<AttributeValue::Integer>()) return v->value;
    if (const auto* v = value->get<AttributeValue::Short>()) return v->value;
    return std::nullopt;
}

}  // namespace

FormField build_form_field(std::uint8_t form_kind, std::vector<FormState> states,
                           const AttributeList& attributes, const std::vector<PageItem>& children) {
    FormField form;
    form.kind = form_kind;
    // Kinds 3 to 5 have their items in the content list; the others keep them in their states.
    const bool holds_children = form_kind >= kTextBox && form_kind <= kSignatureField;
    const auto add_bounds = [&](const PageItem& member) {
        auto box = item_geometry_bounds(member, 0);
        if (!box) return;
        // The first box starts the bounds by itself; joining it with a zero box would stretch them
        // to the origin. Items without a box change nothing.
        form.bounds = form.bounds ? union_boxes(*form.bounds, *box) : *box;
    };
    if (holds_children) {
        for (const PageItem& child : children) add_bounds(child);
    } else {
        for (const FormState& state : states) {
            for (const PageItem& member : state.items) add_bounds(member);
        }
    }
    // Moved only after the loop above has walked the states for their bounds.
    form.states = std::move(states);

    if (form_kind == kTextBox) {
        // The style is looked up only when a font was found; a style attribute alone is dropped.
        if (auto font = text_of(attributes, kFontAttribute)) {
            form.applied_font = std::move(font);
            form.font_style = text_of(attributes, kFontStyleAttribute);
        }
    }
    form.field_name = text_of(attributes, kNameAttribute);
    form.description = text_of(attributes, kDescriptionAttribute);
    if (form_kind == kCheckBox || form_kind == kRadioButton) {
        form.export_value = text_of(attributes, kExportValueAttribute);
    }
    form.required = flag_of(attributes, kRequiredAttribute);
    if (form_kind == kTextBox) {
        form.multiline = flag_of(attributes, kMultilineAttribute);
        form.scrollable = flag_of(attributes, kScrollableAttribute);
    }
    if (form_kind == kTextBox || form_kind == kComboBox) {
        form.font_size = number_of(attributes, kFontSizeAttribute);
    }
    return form;
}

}  // namespace quib
