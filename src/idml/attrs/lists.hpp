// List-valued paragraph attributes (tab stops, nested, GREP and line styles, the bullet
// character, the numbering restart policy) as the records and attribute sets of Properties.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "idml/typed.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;

// One record per stop: Alignment, AlignmentCharacter ("." when absent), Leader, Position.
// None when a stop's alignment code is above 3: the whole list is left out.
std::optional<std::vector<TypedRecord>> tab_list_records(std::span<const TabStop> stops);

// AppliedCharacterStyle, Delimiter, Repetition, Inclusive per nested style.
// None, with a warning, when a repetition passes a "long": the whole list is
// left out, and no record names its character style.
std::optional<std::vector<TypedRecord>> nested_style_records(const WriterContext& context,
                                                             std::span<const NestedStyle> styles);

// The Delimiter field: a special code as an enumeration, a custom text as a string.
TypedField nested_style_delimiter(const NestedStyleDelimiter& delimiter);

// AppliedCharacterStyle, GrepExpression per GREP style.
std::vector<TypedRecord> nested_grep_style_records(const WriterContext& context,
                                                   std::span<const GrepStyle> styles);

// AppliedCharacterStyle, LineCount, RepeatLast ("-1", whatever the model holds).
// None, with a warning, when a line count passes a "long", as above.
std::optional<std::vector<TypedRecord>> nested_line_style_records(const WriterContext& context,
                                                                  std::span<const LineStyle> styles);

// BulletCharacterType and BulletCharacterValue; none for an unknown type code.
std::optional<ElementAttributes> bullet_character_attributes(
    const AttributeValue::BulletPair& bullet);

// RestartPolicy, LowerLevel, UpperLevel for the two combinations IDML names; none otherwise.
std::optional<ElementAttributes> restart_policy_attributes(
    const AttributeValue::UnsignedTriple& policy);

}  // namespace quib
