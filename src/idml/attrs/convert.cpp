/*
 * Turns attribute values of the document model into the typed values and attribute pairs of IDML.
 * append_attributes_by_table walks a table's rows, finds each row's value in the attribute list
 * and hands it to convert_attribute_value, which picks the conversion by the row's kind. An empty
 * result means that the value does not fit the kind or names something that is not written; the
 * attribute is then left out, and for some kinds the list's tracker notes the code. Many names of
 * fonts, swatches and other resources are charged to context.name_uses, and a refused charge also
 * gives an empty result.
 */
#include "idml/attrs/convert.hpp"

#include <array>
#include <cmath>
#include <string>

#include "idml/attrs/lists.hpp"
#include "idml/attrs/lookups.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/style_refs.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using V = AttributeValue;

using rows::kStandardStrokeTypes;

// The only second value under which a stroke type names a custom stroke style.
constexpr std::uint32_t kCustomStrokeStyleMarker = 0x5A42;
// The stroke style code that stands for no stroke style.
constexpr std::uint32_t kNoStrokeStyle = 0x1040C;

TypedValue plain(std::string_view type, std::string text) {
    return TypedValue{std::string(type), std::move(text)};
}

// A reference a helper made, of type "object".
TypedValue object(AttributeText reference) { return TypedValue{"object", std::move(reference)}; }

// A Double, Integer or Short as a double.
std::optional<double> number_of(const V& value) {
    if (const auto* v = value.get<V::Double>()) return v->value;
    if (const auto* v = value.get<V::Integer>()) return static_cast<double>(v->value);
    if (const auto* v = value.get<V::Short>()) return static_cast<double>(v->value);
    return std::nullopt;
}

// A number, or an Unsigned taken as unsigned.
std::optional<double> wide_number_of(const V& value) {
    if (const auto* v = value.get<V::Unsigned>()) return static_cast<double>(v->value);
    return number_of(value);
}

// Borrows the text from the value, so the pointer must not outlive it. An empty text still gives a
// pointer; null means that the value is of another type.
const std::string* text_of(const V& value) {
    if (const auto* v = value.get<V::Text>()) return &v->text;
    return nullptr;
}

// Searches in table order, so the first entry wins if a code appears twice. An unknown code gives
// nothing, and callers pass that on as a failed conversion.
std::optional<std::string_view> enumeration_name(EnumerationTable table, std::uint32_t code) {
    for (const EnumerationEntry& entry : table) {
        if (entry.code == code) return entry.name;
    }
    return std::nullopt;
}

// Each call pays for one use of the swatch, so call it once for each value to be written.
std::optional<TypedValue> self_id_value(const WriterContext& context, std::uint32_t uid) {
    auto self_id = paid_swatch_self_id(context, uid);
    if (!self_id) return std::nullopt;
    return object(std::move(*self_id));
}

// The value `make` gives, when the budget of name uses pays for this use
// of the resource: an object reference repeats what follows its kind's
// "/", any other value its whole text. A resource refused before is not
// made again.
template <class Make>
std::optional<TypedValue> paid_use(const WriterContext& context, std::uint32_t uid,
                                   std::string_view kind, Make&& make) {
    if (context.name_uses.refuses(uid)) return std::nullopt;
    std::optional<TypedValue> value(std::in_place, make());
    // The name is a view into value, so it has to be used before value is reset. An object
    // reference such as "StrokeStyle/Wavy" is charged as "Wavy".
    std::string_view name = value->text();
    if (value->type == "object") name = name_after_kind(name);
    if (!context.name_uses.pay(uid, name, kind)) value.reset();
    return value;
}

// Null when the document has no family under uid. The pointer is borrowed from the document.
const FontFamily* font_family(const Document& document, std::uint32_t uid) {
    const auto found = document.font_families.find(uid);
    return found == document.font_families.end() ? nullptr : &*found->second;
}

// The pair's first number decides how the second is read. With 0 the second is a code in the row's
// own table; otherwise the first is the uid of a custom stroke style, and the second must be
// kCustomStrokeStyleMarker. So (0, code) gives a built-in type, and (57, 0x5A42) looks up custom
// style 57.
std::optional<TypedValue> stroke_type_reference(const WriterContext& context,
                                                const ValueSpec& spec, const V& value) {
    const auto* pair = value.get<V::UnsignedPair>();
    if (!pair) return std::nullopt;
    if (pair->first == 0) {
        const auto name = enumeration_name(spec.enumeration, pair->second);
        if (!name) return std::nullopt;
        // A built-in stroke style, which the package writes: the rows' prefix names it.
        if (spec.prefix == rows::kStrokeStylePrefix) {
            if (auto reference = builtin_stroke_style_reference(*name)) return object(std::move(*reference));
        }
        // Taken for rows with another prefix, and for a name that the helper has no reference for.
        return plain("object", std::string(spec.prefix) + std::string(*name));
    }
    // A custom stroke style only stands where the row's table is the standard one.
    if (spec.enumeration.size() != kStandardStrokeTypes.size() ||
        !enumeration_tables_eq(spec.enumeration, kStandardStrokeTypes,
                               kStandardStrokeTypes.size()) ||
        pair->second != kCustomStrokeStyleMarker) {
        return std::nullopt;
    }
    const auto& styles = attribute_lookups(context).stroke_styles;
    const auto found = styles.find(pair->first);
    if (found == styles.end()) return std::nullopt;
    // The lookup maps a uid to a position in document.stroke_styles, so the two must belong to the
    // same document.
    const StrokeStyle& style = context.document.stroke_styles[found->second];
    return paid_use(context, pair->first, name_use_kind::kStrokeStyle,
                    [&] { return object(custom_stroke_style_reference(style)); });
}

// Here the code is the pair's first number and the second must be 0, the other way round from
// stroke_type_reference. kNoStrokeStyle is tested before the table and gives "n"; a code that the
// table does not hold gives nothing.
std::optional<TypedValue> stroke_style_reference(const V& value) {
    const auto* pair = value.get<V::TableUnsignedPair>();
    if (!pair || pair->second != 0) return std::nullopt;
    if (pair->first == kNoStrokeStyle) return plain("object", "n");
    const auto name = enumeration_name(kStandardStrokeTypes, pair->first);
    if (!name) return std::nullopt;
    return make_stroke_style_value(*name);
}

// Zero means that no table is set and is written as "Nothing", while a uid that the document does
// not know gives no value at all.
std::optional<TypedValue> cjk_table_reference(const WriterContext& context, std::uint32_t uid) {
    if (uid == 0) return plain("enumeration", "Nothing");
    const auto& tables = attribute_lookups(context).cjk_tables;
    const auto found = tables.find(uid);
    if (found == tables.end()) return std::nullopt;
    const CjkTable& table = context.document.cjk_tables[found->second];
    // A built-in table is written as an enumeration name and charges nothing to the name budget;
    // one without an IDML name gives no value.
    if (table.builtin) {
        const auto name = kinsoku_mojikumi_idml_name(table.name);
        if (!name) return std::nullopt;
        return plain("enumeration", std::string(*name));
    }
    // Making the reference can fail, and the function handed to paid_use must return a value, so
    // it is made first. Moving it out of the lambda works because paid_use calls its maker at most
    // once.
    std::optional<AttributeText> reference = composition_table_reference(table);
    if (!reference) return std::nullopt;
    const std::string_view kind = table.is_mojikumi ? name_use_kind::kMojikumiTable : name_use_kind::kKinsokuTable;
    return paid_use(context, uid, kind, [&] { return object(std::move(*reference)); });
}

// Takes a list of exactly one feature; none or several give no value. A tag "smcp" with value 1
// becomes an outer list holding one inner list: the string "$ID/smcp", then the long "1".
std::optional<TypedValue> feature_list(const V& value) {
    const auto* list = value.get<V::FeatureList>();
    if (!list || list->features.size() != 1) return std::nullopt;
    const Feature& feature = list->features.front();
    TypedList inner = {{"string", "$ID/" + feature.tag}, {"long", std::to_string(feature.value)}};
    return TypedValue{"list", std::vector<TypedList>{std::move(inner)}};
}

// The kind says which sort of style the list must hold: a list of another sort gives no value, and
// neither does an empty one. The last branch stands for LineStyles, so the caller must pass one of
// the three list kinds.
std::optional<TypedValue> style_list(const WriterContext& context, ValueKind kind, const V& value) {
    const auto* list = value.get<V::StyleList>();
    if (!list) return std::nullopt;
    std::optional<std::vector<TypedRecord>> records;
    if (kind == ValueKind::NestedStyles) {
        const auto* styles = std::get_if<std::vector<NestedStyle>>(&list->items);
        if (!styles || styles->empty()) return std::nullopt;
        records = nested_style_records(context, *styles);
    } else if (kind == ValueKind::GrepStyles) {
        const auto* styles = std::get_if<std::vector<GrepStyle>>(&list->items);
        if (!styles || styles->empty()) return std::nullopt;
        records = nested_grep_style_records(context, *styles);
    } else {
        const auto* styles = std::get_if<std::vector<LineStyle>>(&list->items);
        if (!styles || styles->empty()) return std::nullopt;
        records = nested_line_style_records(context, *styles);
    }
    // When the records cannot be made the whole list is dropped, not a part of it.
    if (!records) return std::nullopt;
    return TypedValue{"list", std::move(*records)};
}

// The kinds that read a number (Double, Integer, Short; the wide kinds also an Unsigned).
std::optional<TypedValue> convert_number(const ValueSpec& spec, const V& value) {
    // The kinds that accept an Unsigned are settled first, because number_of below refuses one.
    switch (spec.kind) {
        case ValueKind::Number: {
            const auto x = wide_number_of(value);
            if (!x) return std::nullopt;
            return plain("unit", format_number(*x));
        }
        // Only exactly -1 is replaced: -1 is written as 100, and 40 stays 40. An Unsigned is read
        // without a sign, so it never counts as -1.
        case ValueKind::MinusOneAsHundred: {
            const auto x = wide_number_of(value);
            if (!x) return std::nullopt;
            return plain("unit", format_number(*x == -1 ? 100 : *x));
        }
        // The reverse of the kind above: 100 is written as -1, and other numbers stay as they are.
        case ValueKind::HundredAsMinusOne: {
            const auto x = wide_number_of(value);
            if (!x) return std::nullopt;
            return plain("unit", format_number(*x == 100 ? -1 : *x));
        }
        default: break;
    }
    const auto x = number_of(value);
    if (!x) return std::nullopt;
    switch (spec.kind) {
        case ValueKind::NumberInRange:
            // NaN fails both comparisons.
            if (!(*x >= spec.min && *x <= spec.max)) return std::nullopt;
            return plain("unit", format_number(*x));
        // The value is a fraction: 0.25 is written as 25.
        case ValueKind::Percent:
            return plain("unit", format_number(*x * 100));
        case ValueKind::Scaled:
            // Rounding to nine decimals keeps binary noise out of the text: 0.1 times 3 is
            // 0.30000000000000004 as a double and comes out as 0.3.
            return plain("unit", format_number(std::round(spec.number * *x * 1e9) / 1e9));
        case ValueKind::UnitValue:
            return make_unit_value(*x);
        case ValueKind::NumberOrEnumeration:
            return make_number_or_enumeration_value(*x, spec.number, spec.enumeration_name,
                                                    spec.type_name);
        case ValueKind::NumberOrAuto:
            return make_unit_or_auto_value(*x);
        default:
            return std::nullopt;
    }
}

// The kinds that read an integer (Integer, Short, Unsigned).
std::optional<TypedValue> convert_integer(const WriterContext& context, const ValueSpec& spec,
                                          std::uint32_t n) {
    const Document& document = context.document;
    // Zero has its own meaning in several kinds below, and those test for it before any lookup by
    // uid.
    switch (spec.kind) {
        case ValueKind::Long:
            return make_long_value(n);
        case ValueKind::NonZeroLong:
            if (n == 0) return std::nullopt;
            return make_long_value(n);
        case ValueKind::BooleanEquals:
            return make_boolean_value(spec.code, n);
        case ValueKind::Boolean:
            // Only 0 and 1 are booleans. Another number gives no value, which
            // append_attributes_by_table then notes as an unknown code.
            if (n > 1) return std::nullopt;
            return plain("boolean", n == 1 ? "true" : "false");
        case ValueKind::Enumeration:
        case ValueKind::StringEnumeration: {
            // Both kinds use the same lookup; they differ only in the type written beside the
            // name.
            const auto name = enumeration_name(spec.enumeration, n);
            if (!name) return std::nullopt;
            return plain(spec.kind == ValueKind::Enumeration ? "enumeration" : "string",
                         std::string(*name));
        }
        case ValueKind::SelfIdReference:
            return self_id_value(context, n);
        case ValueKind::SwatchOrTextColor:
            // Zero stands for the text's own colour and is written as a string; any other number
            // must be a swatch that can be written and paid for.
            if (n == 0) return plain("string", "Text Color");
            return self_id_value(context, n);
        case ValueKind::SwatchOrNone:
            // Zero is written as a reference to the None swatch and does not go through
            // paid_swatch_self_id.
            if (n == 0) return object(fixed_resource_reference("Swatch/None"));
            return self_id_value(context, n);
        case ValueKind::FontReference: {
            // Looked up before paying, so a uid without a family costs nothing.
            const FontFamily* family = font_family(document, n);
            if (!family) return std::nullopt;
            return paid_use(context, n, name_use_kind::kFontFamily,
                            [&] { return make_font_value(context, *family); });
        }
        case ValueKind::FontFamilyNameOrEmpty:
            // Zero gives the empty name "$ID/" and any other uid goes on as a family name. Under
            // plain FontFamilyName zero is looked up like any other uid.
            if (n == 0) return plain("string", "$ID/");
            [[fallthrough]];
        case ValueKind::FontFamilyName: {
            const FontFamily* family = font_family(document, n);
            if (!family) return std::nullopt;
            return paid_use(context, n, name_use_kind::kFontFamily,
                            [&] { return make_font_name_value(document, *family); });
        }
        case ValueKind::NumberingListReference: {
            // The map gives a position in document.numbering_lists, not the list itself.
            const auto& lists = attribute_lookups(context).numbering_lists;
            const auto found = lists.find(n);
            if (found == lists.end()) return std::nullopt;
            return paid_use(context, n, name_use_kind::kNumberingList, [&] {
                return make_numbering_list_value(document.numbering_lists[found->second].name);
            });
        }
        case ValueKind::LanguageReference: {
            const auto found = document.language_names.find(n);
            if (found == document.language_names.end()) return std::nullopt;
            return paid_use(context, n, name_use_kind::kLanguage,
                            [&] { return make_language_value(found->second); });
        }
        case ValueKind::CharacterStyleReference:
            return object(format_style_reference(context, n != 0, n, false));
        case ValueKind::CellStyleReference: {
            // Zero means no cell style and is written as "n"; a uid missing from the document
            // gives no value, so the attribute is left out.
            if (n == 0) return plain("object", "n");
            const auto found = document.cell_styles.find(n);
            if (found == document.cell_styles.end()) return std::nullopt;
            return object(format_style_self_id(context, "CellStyle", found->second));
        }
        case ValueKind::CjkTableReference:
            return cjk_table_reference(context, n);
        default:
            return std::nullopt;
    }
}

}  // namespace

// Cuts at the first slash only, so "Color/Red/Blue" gives "Red/Blue"; a text without a slash comes
// back whole. The result is a view into the argument and must not outlive its text.
std::string_view name_after_kind(std::string_view reference) {
    const std::size_t slash = reference.find('/');
    return slash == std::string_view::npos ? reference : reference.substr(slash + 1);
}

// Finds the swatch, charges one use of its name and only then gives the Self id. A swatch without
// a reference, one refused earlier and a charge refused now all give nothing, so callers cannot
// tell them apart.
std::optional<AttributeText> paid_swatch_self_id(const WriterContext& context, std::uint32_t uid) {
    // A value does not know whose it is: a swatch not written is warned of once.
    const SwatchSelfId* self = swatch_reference(context, uid, {"swatch not written", "", {}, "swatch"});
    // A swatch whose uses are refused is refused before its name is copied.
    if (!self || context.name_uses.refuses(uid)) return std::nullopt;
    AttributeText id = swatch_reference_text(*self);
    // The charge is for the name without its kind: "Color/Red" is charged as "Red".
    if (!context.name_uses.pay(uid, name_after_kind(id), [&] { return swatch_kind(id); })) return std::nullopt;
    return id;
}

// The slash in each prefix keeps "MixedInk/" from matching "MixedInkGroup/", so the order of the
// rows does not matter. An id with none of these prefixes, such as "Swatch/None", is called
// "swatch".
std::string_view swatch_kind(std::string_view self_id) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kKinds{{
        {"Color/", "colour"},
        {"Tint/", "tint"},
        {"Gradient/", "gradient"},
        {"MixedInkGroup/", "mixed ink group"},
        {"MixedInk/", "mixed ink"},
    }};
    for (const auto& [prefix, name] : kKinds) {
        if (self_id.starts_with(prefix)) return name;
    }
    return "swatch";
}

EnumerationTable standard_stroke_type_table() {
    return kStandardStrokeTypes;
}

// Grouped kinds are handed on to convert_number, convert_integer or style_list, which switch or
// branch on the kind again. A new kind of such a group therefore needs a case both here and there,
// or it converts to nothing.
std::optional<TypedValue> convert_attribute_value(const WriterContext& context,
                                                  const ValueSpec& spec, const V& value) {
    switch (spec.kind) {
        case ValueKind::Number:
        case ValueKind::NumberInRange:
        case ValueKind::Percent:
        case ValueKind::Scaled:
        case ValueKind::UnitValue:
        case ValueKind::MinusOneAsHundred:
        case ValueKind::HundredAsMinusOne:
        case ValueKind::NumberOrEnumeration:
        case ValueKind::NumberOrAuto:
            return convert_number(spec, value);
        case ValueKind::Long:
        case ValueKind::NonZeroLong:
        case ValueKind::BooleanEquals:
        case ValueKind::Boolean:
        case ValueKind::Enumeration:
        case ValueKind::StringEnumeration:
        case ValueKind::SelfIdReference:
        case ValueKind::SwatchOrTextColor:
        case ValueKind::SwatchOrNone:
        case ValueKind::FontReference:
        case ValueKind::FontFamilyName:
        case ValueKind::FontFamilyNameOrEmpty:
        case ValueKind::NumberingListReference:
        case ValueKind::LanguageReference:
        case ValueKind::CharacterStyleReference:
        case ValueKind::CellStyleReference:
        case ValueKind::CjkTableReference: {
            // A Double gives nothing here, even when it is a whole number.
            const auto n = attribute_value_integer(value);
            if (!n) return std::nullopt;
            return convert_integer(context, spec, *n);
        }
        case ValueKind::StrokeTypeReference:
            return stroke_type_reference(context, spec, value);
        case ValueKind::StrokeStyleReference:
            return stroke_style_reference(value);
        case ValueKind::Point: {
            const auto* point = value.get<V::DoublePair>();
            if (!point) return std::nullopt;
            return plain("unit", format_number(point->first) + " " + format_number(point->second));
        }
        case ValueKind::String: {
            const std::string* text = text_of(value);
            if (!text) return std::nullopt;
            return make_string_value(*text);
        }
        case ValueKind::BuiltInString: {
            const auto* text = value.get<V::LengthText>();
            // An empty text is refused, as it would leave a bare "$ID/".
            if (!text || text->text.empty()) return std::nullopt;
            return plain("string", "$ID/" + text->text);
        }
        case ValueKind::OpenTypeFeatureList:
            return feature_list(value);
        case ValueKind::NumberList: {
            const auto* list = value.get<V::DoubleListWithCode>();
            if (!list) return std::nullopt;
            return plain("unit", format_number_list(list->values));
        }
        // Only the list's code matters here: 3 gives the fixed name, and the numbers in the list
        // are not read.
        case ValueKind::DashesAndGaps: {
            const auto* list = value.get<V::DoubleListWithCode>();
            if (!list || list->code != 3) return std::nullopt;
            return plain("enumeration", "DashesAndGaps");
        }
        case ValueKind::StringOrNothing: {
            // A bullet's font style, named as the font's FontStyleName is.
            const std::string* text = text_of(value);
            if (!text) return std::nullopt;
            return make_font_style_name_or_nothing_value(*text);
        }
        // Converts the empty text alone; a text with content gives no value under this kind.
        case ValueKind::EmptyStringAsNothing: {
            const std::string* text = text_of(value);
            if (!text || !text->empty()) return std::nullopt;
            return make_nothing_value();
        }
        // Reads a CountedText, where String reads a Text, so the two kinds do not accept each
        // other's values.
        case ValueKind::NonEmptyString: {
            const auto* text = value.get<V::CountedText>();
            if (!text || text->text.empty()) return std::nullopt;
            return make_string_value(text->text);
        }
        case ValueKind::TabList: {
            const auto* list = value.get<V::TabList>();
            if (!list) return std::nullopt;
            auto records = tab_list_records(list->stops);
            if (!records) return std::nullopt;
            return TypedValue{"list", std::move(*records)};
        }
        case ValueKind::NestedStyles:
        case ValueKind::GrepStyles:
        case ValueKind::LineStyles:
            return style_list(context, spec.kind, value);
        case ValueKind::BulletCharacter: {
            const auto* bullet = value.get<V::BulletPair>();
            if (!bullet) return std::nullopt;
            auto pairs = bullet_character_attributes(*bullet);
            if (!pairs) return std::nullopt;
            // The result is a set of finished attributes instead of one text, so its type is left
            // empty and append_attributes_by_table passes over it. A caller that wants the pairs
            // must call this function itself.
            return TypedValue{"", std::move(*pairs)};
        }
        case ValueKind::RestartPolicy: {
            const auto* policy = value.get<V::UnsignedTriple>();
            if (!policy) return std::nullopt;
            auto pairs = restart_policy_attributes(*policy);
            if (!pairs) return std::nullopt;
            return TypedValue{"", std::move(*pairs)};
        }
    }
    // Reached only by a kind that has no case above.
    return std::nullopt;
}

// An Integer keeps its bits, so -1 comes out as 0xFFFFFFFF and is looked up or written from that
// unsigned number. Nothing is returned for a value that is not one of these three types.
std::optional<std::uint32_t> attribute_value_integer(const V& value) {
    if (const auto* v = value.get<V::Integer>()) return static_cast<std::uint32_t>(v->value);
    if (const auto* v = value.get<V::Short>()) return v->value;
    if (const auto* v = value.get<V::Unsigned>()) return v->value;
    return std::nullopt;
}

// Picks the number that the tracker records for a value. For pairs it takes the half that holds
// the code: the first of a TableUnsignedPair, as in stroke_style_reference, and the second of an
// UnsignedPair, as in stroke_type_reference. Other types give 0xFFFFFFFF, which an Integer of -1
// gives too, so the result does not prove which it was.
std::uint32_t attribute_value_code(const V& value) {
    if (const auto* v = value.get<V::Integer>()) return static_cast<std::uint32_t>(v->value);
    if (const auto* v = value.get<V::Unsigned>()) return v->value;
    if (const auto* v = value.get<V::Short>()) return v->value;
    if (const auto* v = value.get<V::TableUnsignedPair>()) return v->first;
    if (const auto* v = value.get<V::UnsignedTriple>()) return v->values[0];
    if (const auto* v = value.get<V::UnsignedPair>()) return v->second;
    return 0xFFFFFFFF;
}

// Failed conversions of these kinds are recorded as unknown codes. The others, such as numbers,
// texts and font or swatch references, are left out without a note.
bool is_noted_kind(ValueKind kind) {
    switch (kind) {
        case ValueKind::Boolean:
        case ValueKind::Enumeration:
        case ValueKind::StrokeTypeReference:
        case ValueKind::StrokeStyleReference:
        case ValueKind::StringEnumeration:
        case ValueKind::RestartPolicy:
            return true;
        default:
            return false;
    }
}

// Call this only after a conversion gave nothing, since the value is not checked again here. A
// list without a tracker records nothing.
void note_unconverted_value(const AttributeList& list, std::uint32_t id, ValueKind kind,
                            const V& value) {
    if (list.tracker() && is_noted_kind(kind)) {
        list.tracker()->note_unknown_code(list.kind(), id, attribute_value_code(value));
    }
}

// Pairs come out in the order of the table's rows, whatever the order of the list, and are added
// after what out already holds. Names already in out are not looked for, so a caller that combines
// tables must see to it that they do not repeat one.
void append_attributes_by_table(const WriterContext& context, const AttributeList& list,
                                AttributeTable table, std::vector<AttributePair>& out,
                                std::string_view skipped_prefix) {
    if (list.entries().empty()) return;
    for (const AttributeDescriptor& row : table) {
        const V* value = list.find(row.id);
        // An attribute that the list does not have is simply left out and is not noted.
        if (!value) continue;
        const auto converted = convert_attribute_value(context, row.spec, *value);
        // The pointer reaches into converted, which therefore has to stay alive until the names
        // are written.
        const auto* text = converted ? std::get_if<AttributeText>(&converted->content) : nullptr;
        if (!text) {
            // A list or attribute-set result has no attribute form; it is not a miss.
            if (!converted) note_unconverted_value(list, row.id, row.spec.kind, *value);
            continue;
        }
        // One row may give the same text to several attributes, though its value is converted, and
        // paid for, once.
        for (const std::string_view name : row.all_names()) {
            // The empty prefix has to be tested for, because every name starts with it and all
            // would be skipped.
            if (!skipped_prefix.empty() && name.starts_with(skipped_prefix)) continue;
            out.emplace_back(name, *text);
        }
    }
}

// The same conversion into a new vector, with no prefix skipped; an empty list gives an empty
// vector.
std::vector<AttributePair> map_attributes_by_table(const WriterContext& context,
                                                   const AttributeList& list,
                                                   AttributeTable table) {
    std::vector<AttributePair> pairs;
    append_attributes_by_table(context, list, table, pairs);
    return pairs;
}

bool attr_value_eq(const V& a, const V& b) {
    // The value's own equality is already structural: doubles compare as numbers, and every
    // list, text and Raw value compares element by element.
    return a == b;
}

// Compares the first n entries by code and name. A table shorter than n counts as different, so
// nothing is read past its end, and n = 0 is always equal. For whole tables the caller has to
// compare the sizes as well.
bool enumeration_tables_eq(EnumerationTable a, EnumerationTable b, std::size_t n) {
    if (a.size() < n || b.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].code != b[i].code || a[i].name != b[i].name) return false;
    }
    return true;
}

}  // namespace quib
