// Conversion of model attribute values into typed IDML values, and the generic walk of an
// attribute table over an attribute list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/typed.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;

// The stroke types the application names itself, in its order (16 entries).
EnumerationTable standard_stroke_type_table();

// What a reference such as "Color/Blue" repeats of its resource: the text
// after its kind's "/" (the whole text when it has none).
std::string_view name_after_kind(std::string_view reference);

// "colour", "tint", "gradient", "mixed ink group" or "mixed ink" by the
// Self id's kind; "swatch" for any other.
std::string_view swatch_kind(std::string_view self_id);

// The Self id of the document's swatch with the UID; none when it has no
// such swatch, or the budget of name uses (NameUseBudget) cannot pay for
// this use of its name.
std::optional<AttributeText> paid_swatch_self_id(const WriterContext& context, std::uint32_t uid);

// The value as IDML writes it for `spec`, or none when IDML cannot express it. Reads the
// context's document for the reference kinds; never fails, warns nobody. A
// reference to a swatch, font family, language, numbering list, stroke style
// or CJK table is none when the budget of name uses cannot pay for it (that
// budget warns once per resource).
std::optional<TypedValue> convert_attribute_value(const WriterContext& context,
                                                  const ValueSpec& spec,
                                                  const AttributeValue& value);

// For every row in order whose attribute the list holds (first entry with the id): one pair
// per name of the row when the value converts to plain text. Found lookups and the codes of
// enumeration-like misses are noted in the list's tracker.
std::vector<AttributePair> map_attributes_by_table(const WriterContext& context,
                                                   const AttributeList& list,
                                                   AttributeTable table);

// map_attributes_by_table appending to `out`; names that begin with `skipped_prefix` (when it
// is not empty) are left out.
void append_attributes_by_table(const WriterContext& context, const AttributeList& list,
                                AttributeTable table, std::vector<AttributePair>& out,
                                std::string_view skipped_prefix = {});

// An Integer, Short or Unsigned as 32 bits (an Integer keeps its bits: -1 is 0xFFFFFFFF);
// none for every other form.
std::optional<std::uint32_t> attribute_value_integer(const AttributeValue& value);

// The code the audit counts for a value: the 32 bits of an Integer or Unsigned, the first
// value of a TableUnsignedPair or UnsignedTriple, the 16 bits of a Short, the second value of
// an UnsignedPair; 0xFFFFFFFF for every other form.
std::uint32_t attribute_value_code(const AttributeValue& value);

// Whether a miss of the kind is counted by the audit: Boolean, Enumeration, the two stroke
// references, StringEnumeration and RestartPolicy.
bool is_noted_kind(ValueKind kind);

// Counts the value's code for the attribute in the list's tracker when the kind is noted and
// the list has a tracker. Every writer that converts without a table uses this too.
void note_unconverted_value(const AttributeList& list, std::uint32_t id, ValueKind kind,
                            const AttributeValue& value);

// Structural equality of two values: same form and equal contents; a NaN equals nothing, 0
// equals -0, Raw values compare sub-id and bytes.
bool attr_value_eq(const AttributeValue& a, const AttributeValue& b);

// Whether the first n entries of both tables are pairwise equal (codes and name bytes).
bool enumeration_tables_eq(EnumerationTable a, EnumerationTable b, std::size_t n);

}  // namespace quib
