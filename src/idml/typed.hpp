// Typed IDML values: a value that can stand as an attribute (its text) or as a child of a
// Properties element (its type attribute and text), and the writer of Properties elements.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "idml/values/values.hpp"

namespace quib {

class NameText;
class SwatchSelfId;

class XmlWriter;
struct Document;
struct FontFamily;
struct WriterContext;

// One field of a record: <name type="type">value</name>. A field of type
// "object" is a reference: its value as a reference helper made it.
struct TypedField {
    std::string name;
    std::string type;
    AttributeText value;
    bool operator==(const TypedField&) const = default;
};
using TypedRecord = std::vector<TypedField>;

// One item of a list: <ListItem type="type">value</ListItem>.
struct TypedItem {
    std::string type;
    std::string value;
    bool operator==(const TypedItem&) const = default;
};
using TypedList = std::vector<TypedItem>;

struct TypedValue {
    // "unit", "long", "enumeration", "string", "boolean", "object", "list", "record" or
    // "double"; empty: no type attribute.
    std::string type;
    // One value text, a list of records, a list of lists, or attributes of the element itself.
    // The text of a value of type "object" is a reference: as a reference helper made it.
    std::variant<AttributeText, std::vector<TypedRecord>, std::vector<TypedList>, ElementAttributes>
        content;

    // The value text of a plain value; empty for the other kinds.
    std::string_view text() const;
    bool operator==(const TypedValue&) const = default;
};

// One child of a Properties element.
struct PropertyEntry {
    std::string name;
    TypedValue value;
    bool operator==(const PropertyEntry&) const = default;
};

// Builders of plain values. None fails.
TypedValue make_unit_value(double x);  // thousandths, rounded half away from zero
TypedValue make_long_value(std::uint32_t n);
TypedValue make_nothing_value(std::string_view dropped = {});
TypedValue make_language_value(std::string_view language);
TypedValue make_enumeration_value(std::string_view text);
TypedValue make_number_or_enumeration_value(double x, double special, std::string_view enumeration,
                                            std::string_view type);
TypedValue make_unit_or_auto_value(double x);
TypedValue make_string_value(std::string_view text);
TypedValue make_stroke_style_value(std::string_view name);
TypedValue make_numbering_list_value(std::string_view name);

// A resource named by its name (idml/name_text.hpp), type "string".
TypedValue make_name_value(NameText name);

// "Nothing" for no style, else the font style's name (not built in), type "string".
TypedValue make_font_style_name_or_nothing_value(std::string_view style);

// The font family's Name (with "$ID/" for a built-in family), type "string".
TypedValue make_font_name_value(const Document& document, const FontFamily& family);

// The AppliedFont value: "CompositeFont/" and the escaped name ("$ID/" before a built-in one)
// of the first composite font named as the family (unescaped), type "object"; otherwise the
// family's reference name, type "string".
TypedValue make_font_value(const WriterContext& context, const FontFamily& family);

// The swatch Self id that the document holds for the UID, or none.
const SwatchSelfId* swatch_self_id_by_uid(const Document& document, std::uint32_t uid);

// "true" when the value is the code that means true.
template <class Code>
TypedValue make_boolean_value(Code true_code, Code value) {
    return TypedValue{"boolean", std::string(value == true_code ? "true" : "false")};
}

// One Properties element with the entries, then the extra trees; nothing when both are empty.
void write_properties(XmlWriter& writer, const std::vector<PropertyEntry>& entries,
                      const std::vector<Element>& extra);
// The same with the extra trees held elsewhere (defaults shared for the run).
void write_shared_properties(XmlWriter& writer, const std::vector<PropertyEntry>& entries,
                             std::span<const Element* const> extra);

}  // namespace quib
