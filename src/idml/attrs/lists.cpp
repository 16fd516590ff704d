/*
 * Turns stored paragraph lists (tab stops, nested styles, GREP styles and line styles) into typed
 * records, and bullet and restart values into plain attributes. Each list keeps its stored order,
 * and an empty list gives an empty vector, which differs from no result. Where a function returns
 * an optional, none means the value has no IDML form; one bad entry rejects the whole list, so a
 * partial list is never returned. Character style references and range warnings go through the
 * writer context, the one thing these functions share.
 */
#include "idml/attrs/lists.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/style_refs.hpp"

namespace quib {
namespace {

// The field is produced for uid 0 as well; the flag beside the uid is then false, so 0 isn't
// passed on as the number of a real style.
TypedField character_style_field(const WriterContext& context, std::uint32_t uid) {
    return {"AppliedCharacterStyle", "object", format_style_reference(context, uid != 0, uid, false)};
}

// Whether the count fits the "long" the record writes it in. A list with a
// count past it has no form: it is left out, with the warning the writer
// gives for a number out of range, before any of its records pays for the
// character style it names.
bool fits_long(const WriterContext& context, std::uint32_t count, ProgramText field, ProgramText list) {
    // 2147483647 still passes and 2147483648 doesn't. Callers stop at the first count that fails,
    // so a list asks for one warning at most.
    if (count <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return true;
    push_writer_warning(context, "number out of range", [&] {
        return WarningText(field) + " \"" + decimal(count) + "\" is outside -2147483648 to 2147483647; " + list +
               " left out";
    });
    return false;
}

const char* tab_alignment_name(std::uint16_t code) {
    switch (code) {
        case 0: return "LeftAlign";
        case 1: return "CenterAlign";
        case 2: return "RightAlign";
        case 3: return "CharacterAlign";
        default: return nullptr;
    }
}

}  // namespace

std::optional<std::vector<TypedRecord>> tab_list_records(std::span<const TabStop> stops) {
    std::vector<TypedRecord> records;
    records.reserve(stops.size());
    for (const TabStop& stop : stops) {
        const char* alignment = tab_alignment_name(stop.alignment);
        // Records already built for earlier stops are discarded with the list, because a null
        // alignment name can't be written.
        if (!alignment) return std::nullopt;
        records.push_back({
            {"Alignment", "enumeration", alignment},
            {"AlignmentCharacter", "string", stop.alignment_character.value_or(".")},
            {"Leader", "string", stop.leader},
            {"Position", "unit", format_number(stop.position)},
        });
    }
    return records;
}

// The field name stays the same while its type follows the stored form: a code becomes an
// enumeration name, and text is written as it is. std::get throws for anything but a string, so a
// further form in the variant would need its own branch before it.
TypedField nested_style_delimiter(const NestedStyleDelimiter& delimiter) {
    if (const auto* code = std::get_if<NestedStyleCode>(&delimiter)) {
        return {"Delimiter", "enumeration", nested_style_code_name(*code)};
    }
    return {"Delimiter", "string", std::get<std::string>(delimiter)};
}

std::optional<std::vector<TypedRecord>> nested_style_records(const WriterContext& context,
                                                             std::span<const NestedStyle> styles) {
    // Checking needs its own pass ahead of the building loop. If the second style had a repetition
    // of 3000000000, a single combined loop would already have formatted the first style's
    // reference for a list that is then dropped.
    for (const NestedStyle& style : styles) {
        if (!fits_long(context, style.repetition, "Repetition", "AllNestedStyles")) return std::nullopt;
    }
    std::vector<TypedRecord> records;
    records.reserve(styles.size());
    for (const NestedStyle& style : styles) {
        records.push_back({
            character_style_field(context, style.character_style),
            nested_style_delimiter(style.delimiter),
            {"Repetition", "long", std::to_string(style.repetition)},
            {"Inclusive", "boolean", style.inclusive ? "true" : "false"},
        });
    }
    return records;
}

// No entry can be refused here, since there is neither a count nor a code to check, so the result
// is a plain vector.
std::vector<TypedRecord> nested_grep_style_records(const WriterContext& context,
                                                   std::span<const GrepStyle> styles) {
    std::vector<TypedRecord> records;
    records.reserve(styles.size());
    for (const GrepStyle& style : styles) {
        records.push_back({
            character_style_field(context, style.character_style),
            {"GrepExpression", "string", style.expression},
        });
    }
    return records;
}

std::optional<std::vector<TypedRecord>> nested_line_style_records(const WriterContext& context,
                                                                  std::span<const LineStyle> styles) {
    // Counts are checked up front as for nested styles. Only the upper limit matters: a line count
    // of 0 passes and is written as "0".
    for (const LineStyle& style : styles) {
        if (!fits_long(context, style.line_count, "LineCount", "AllLineStyles")) return std::nullopt;
    }
    std::vector<TypedRecord> records;
    records.reserve(styles.size());
    for (const LineStyle& style : styles) {
        records.push_back({
            character_style_field(context, style.character_style),
            {"LineCount", "long", std::to_string(style.line_count)},
            // IDML repeats the last line style; the stored value has no IDML form.
            {"RepeatLast", "long", "-1"},
        });
    }
    return records;
}

// The type code picks the name and an unlisted code gives none. The value is written in decimal
// for all three types, so {0, 8226} becomes "UnicodeOnly" with "8226".
std::optional<ElementAttributes> bullet_character_attributes(
    const AttributeValue::BulletPair& bullet) {
    const char* type = nullptr;
    switch (bullet.first) {
        case 0: type = "UnicodeOnly"; break;
        case 1: type = "UnicodeWithFont"; break;
        case 2: type = "GlyphWithFont"; break;
        default: return std::nullopt;
    }
    return ElementAttributes{{"BulletCharacterType", type},
                             {"BulletCharacterValue", std::to_string(bullet.second)}};
}

// Only two triples have a form, {0, 0, 0} and {1, 1, 1}. The first two values must agree before
// the level is looked at, so {1, 0, 1} gives none.
std::optional<ElementAttributes> restart_policy_attributes(
    const AttributeValue::UnsignedTriple& policy) {
    const auto [kind, repeated, level] = policy.values;
    if (kind != repeated) return std::nullopt;
    if (kind == 0 && level == 0) {
        return ElementAttributes{
            {"RestartPolicy", "AnyPreviousLevel"}, {"LowerLevel", "0"}, {"UpperLevel", "0"}};
    }
    if (kind == 1 && level == 1) {
        return ElementAttributes{
            {"RestartPolicy", "AfterSpecificLevel"}, {"LowerLevel", "1"}, {"UpperLevel", "1"}};
    }
    // Reached by triples whose first two values agree but whose level doesn't fit, such as {0, 0,
    // 1}, and by other kinds, such as {2, 2, 2}.
    return std::nullopt;
}

}  // namespace quib
