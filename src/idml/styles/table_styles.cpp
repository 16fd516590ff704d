// TableStyle and CellStyle elements, and the default element of each family.
#include "idml/attrs/convert.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/name_text.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/values/values.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

using namespace rows;

constexpr std::uint32_t kCaptionPositionId = 0x1047D;
constexpr std::uint32_t kCellParagraphStyleId = 0x10463;
// Compared with the package's DOM version, not the document's own: at 21.4 no CaptionPosition is
// written, at 21.5 it is.
constexpr DomVersion kCaptionPositionVersion{21, 5};
// Compared with the document's major version, unlike the caption limit above: a version 10
// document gets none of the extra rows below, a version 11 one can get all ten.
constexpr std::uint32_t kExtraAttributesMajor = 11;

constexpr std::array<EnumerationEntry, 2> kFalseOrTrue = {{{0, "false"}, {1, "true"}}};

// What the default table style adds from the document's own record. The
// insets are plain numbers of points, like the TopInset rows of the table
// mapping; the unit-value kind would scale them by a thousand.
constexpr std::array<AttributeDescriptor, 10> kDefaultTableStyleExtraRows = {{
    row("TextTopInset", 0xB62C, kNumber),
    row("TextLeftInset", 0xB62B, kNumber),
    row("TextBottomInset", 0xB62E, kNumber),
    row("TextRightInset", 0xB62D, kNumber),
    row("ClipContentToTextCell", 0xB6DE, enumeration(kFalseOrTrue)),
    row("GraphicLeftInset", 0x10470, kNumber),
    row("GraphicTopInset", 0x10471, kNumber),
    row("GraphicRightInset", 0x10472, kNumber),
    row("GraphicBottomInset", 0x10473, kNumber),
    row("ClipContentToGraphicCell", 0x10478, enumeration(kFalseOrTrue)),
}};

// Null both when the conversion gave nothing and when it gave a typed value other than text. The
// pointer leads into the optional passed in, so the caller must keep that in a variable for as
// long as it uses the text.
const AttributeText* plain_text(const std::optional<TypedValue>& value) {
    return value ? std::get_if<AttributeText>(&value->content) : nullptr;
}

// AfterTable without the attribute, BeforeTable for a 16-bit 1, else none.
std::optional<std::string_view> caption_position(const AttributeList& list) {
    const AttributeValue* value = list.find(kCaptionPositionId);
    // A missing attribute and a stored 0 differ: the first writes AfterTable, the second writes
    // nothing here, which leaves the name open for the element defaults in write_table_style.
    if (!value) return "AfterTable";
    const auto* code = value->get<AttributeValue::Short>();
    if (code && code->value == 1) return "BeforeTable";
    return std::nullopt;
}

void write_caption_position(const WriterContext& context, XmlWriter& writer,
                            const AttributeList& list) {
    // The version check comes first, so an older package gets no attribute even where the list
    // states a position. The element's start tag must still be open when this is called.
    if (parse_dom_version(context.dom_version) < kCaptionPositionVersion) return;
    if (const auto position = caption_position(list)) {
        writer.set_attribute("CaptionPosition", *position);
    }
}

// The nine edge-stroke rows of a cell style; the tints convert as plain
// numbers here.
std::vector<AttributePair> cell_edge_stroke_pairs(const WriterContext& context,
                                                  const NamedStyle& style) {
    // Per edge (left, right, top, bottom), the row id that a list with its
    // ids top first keeps there.
    constexpr std::array<std::size_t, 4> kTopFirst = {3, 2, 0, 1};
    const AttributeList& list = style.attributes;
    std::vector<EdgeStrokeRecord> records;
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) {
        // A copy, so that the kind can be changed for the conversion while the note on a failed
        // value still reports the row's own kind.
        ValueSpec spec = row.spec;
        if (spec.kind == ValueKind::MinusOneAsHundred) spec.kind = ValueKind::Number;
        EdgeStrokeRecord record;
        for (std::size_t side = 0; side < row.ids.size(); ++side) {
            // The record's sides stay left, right, top, bottom whichever way the ids are stored.
            // For a top-first style, side 0 (left) reads ids[3], side 1 (right) ids[2], side 2
            // (top) ids[0] and side 3 (bottom) ids[1]. The table has four entries, so a row may
            // not have more than four ids.
            const std::uint32_t id = row.ids[style.edge_ids_top_first ? kTopFirst[side] : side];
            const AttributeValue* value = list.find(id);
            if (!value) continue;
            const auto converted = convert_attribute_value(context, spec, *value);
            if (const AttributeText* text = plain_text(converted)) {
                record.values[side] = *text;
            } else {
                // A value that is there but gives no plain text is noted and its side left unset;
                // a side without a value is passed over silently above.
                note_unconverted_value(list, id, row.spec.kind, *value);
            }
        }
        // Added even when no side was found, so that the records match the rows in number and
        // order.
        records.push_back(std::move(record));
    }
    return map_cell_edge_strokes(std::move(records));
}

// The paragraph style a cell style applies: the default without a UID,
// nothing for a UID the document does not hold.
std::optional<AttributeText> cell_paragraph_style(const WriterContext& context,
                                                  const AttributeList& list) {
    constexpr std::string_view kDefault = "ParagraphStyle/$ID/[No paragraph style]";
    const AttributeValue* value = list.find(kCellParagraphStyleId);
    if (!value) return fixed_reference(kDefault);
    // The UID may be stored as any of three integer types. A signed one keeps its bits, so -1
    // becomes 4294967295, which is then looked up like any other UID.
    std::optional<std::uint32_t> uid;
    if (const auto* v = value->get<AttributeValue::Unsigned>()) uid = v->value;
    if (const auto* v = value->get<AttributeValue::Integer>())
        uid = static_cast<std::uint32_t>(v->value);
    if (const auto* v = value->get<AttributeValue::Short>()) uid = v->value;
    // A value of some other type counts as no UID and gets the default, just as a missing one
    // does.
    if (!uid) return fixed_reference(kDefault);
    // Nothing is returned rather than the default, so the caller sets no AppliedParagraphStyle and
    // one from the element defaults stands.
    if (!context.document.text_styles.contains(*uid)) return std::nullopt;
    return format_style_reference(context, true, *uid, true);
}

}  // namespace

const NamedStyle* find_default_table_style(const std::map<std::uint32_t, NamedStyle>& styles,
                                           std::string_view default_name) {
    // The map runs in UID order, so of several matches the lowest UID wins. The pointer leads into
    // the caller's map and lasts only as long as the entry does.
    for (const auto& [uid, style] : styles) {
        if (style.builtin && !style.based_on && style.name == default_name) return &style;
    }
    return nullptr;
}

void write_table_style(const WriterContext& context, XmlWriter& writer,
                       std::string_view element_name, const NamedStyle& style,
                       const std::map<std::uint32_t, NamedStyle>& styles) {
    const bool cell = element_name == "CellStyle";
    // Claimed before the element starts, so that a Self already taken leaves nothing half written.
    const AttributeText* self =
        context.selves.claim(style_self_id(context, element_name, style), {"style name taken", "style", style.uid});
    if (!self) return;
    writer.start_element(element_name);
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", style_name_text(context, style.uid, style.name, style.builtin));
    std::vector<AttributePair> pairs;
    if (cell) {
        pairs = map_cell_attributes(context, style.attributes);
        // The cell mapping can give a WritingDirection, which a cell style does not write.
        std::erase_if(pairs, [](const AttributePair& p) { return p.first == "WritingDirection"; });
        for (AttributePair& pair : cell_edge_stroke_pairs(context, style)) {
            pairs.push_back(std::move(pair));
        }
    } else {
        pairs = map_table_attributes(context, style.attributes, true);
    }
    for (const auto& [name, value] : pairs) writer.set_attribute(name, value);
    if (element_name == "TableStyle") write_caption_position(context, writer, style.attributes);
    // The defaults come after the style's own pairs and the caption position because they fill
    // only names still absent; run earlier, they would find nothing to give way to.
    if (auto values = lookup_values("Values", element_name, context.document.version_major)) {
        for (const auto& [name, value] : values->attributes)
            set_attribute_if_absent(writer, name, value);
    }
    if (cell) {
        if (auto applied = cell_paragraph_style(context, style.attributes)) {
            writer.set_attribute("AppliedParagraphStyle", *applied);
        }
    }
    // Properties is a child element, so every attribute has to be set before this point. A base
    // UID that the family's map does not hold gives no BasedOn at all.
    if (style.based_on) {
        const auto base = styles.find(*style.based_on);
        if (base != styles.end()) {
            // A built-in root base by its Name; any other, and one left out
            // for its long name, by its reference (the default's for that one).
            const NamedStyle& b = base->second;
            TypedValue value =
                b.builtin && !b.based_on && !context.long_named_styles.contains(b.uid)
                    ? make_name_value(style_name_text(context, b.uid, b.name, b.builtin))
                    : TypedValue{"object", format_style_self_id(context, element_name, b)};
            write_properties(writer, {PropertyEntry{"BasedOn", std::move(value)}}, {});
        }
    }
    writer.end_element();
}

// Works in the opposite order to write_table_style: the defaults are set first and the document's
// own values after them, so for a name that both have, the own value is set last. The cell default
// comes from the defaults alone, even if the document has a "[None]" record.
void write_default_table_style(const WriterContext& context, XmlWriter& writer,
                               std::string_view element_name) {
    const bool table = element_name == "TableStyle";
    const std::string_view default_name = table ? "[No table style]" : "[None]";
    const std::uint32_t major = context.document.version_major;
    RootStyleDefaults defaults = merge_root_style_defaults(major, element_name, {}, {});
    // For tables this claims "TableStyle/$ID/[No table style]", for cells "CellStyle/$ID/[None]".
    // write_table_family calls this before the group's other styles, so the default has the first
    // claim among them.
    const AttributeText* self = context.selves.claim(std::string(element_name) + "/$ID/" + std::string(default_name),
                                                     {"style name taken", "style", std::nullopt});
    if (!self) return;
    writer.start_element(element_name);
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", "$ID/" + std::string(default_name));
    for (const auto& [name, value] : defaults.attributes) writer.set_attribute(name, value);
    if (table) {
        if (const NamedStyle* own =
                find_default_table_style(context.document.table_styles, default_name)) {
            for (const auto& [name, value] : map_table_attributes(context, own->attributes, true)) {
                writer.set_attribute(name, value);
            }
            write_caption_position(context, writer, own->attributes);
            if (major >= kExtraAttributesMajor) {
                for (const AttributeDescriptor& row : kDefaultTableStyleExtraRows) {
                    const AttributeValue* value = own->attributes.find(row.id);
                    // A row the record does not state is skipped, which leaves any default of that
                    // name as it was.
                    if (!value) continue;
                    const auto converted = convert_attribute_value(context, row.spec, *value);
                    if (const AttributeText* text = plain_text(converted)) {
                        writer.set_attribute(row.name(), *text);
                    }
                }
            }
        }
    }
    // Children start here, so no attribute may be set below. The Properties element is left out
    // when it would be empty.
    if (!defaults.properties.empty()) {
        writer.start_element("Properties");
        for (const Element& property : defaults.properties) write_element_tree(writer, property);
        writer.end_element();
    }
    for (const Element& other : defaults.others) write_element_tree(writer, other);
    writer.end_element();
}

}  // namespace quib
