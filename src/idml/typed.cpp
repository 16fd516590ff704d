/*
 * Builds typed IDML values and writes them out as the children of a Properties element. The make_*
 * builders return a type name paired with its content; enumerations, numbers and strings go
 * through plain(), while names and references keep the text their helpers made. A PropertyEntry
 * gives such a value its element name, and write_properties or write_shared_properties then
 * streams the entries into the XmlWriter, followed by ready-made element trees. The shape of each
 * child is decided by which alternative the value's variant holds, not by its type string.
 */
#include "idml/typed.hpp"

#include <cmath>

#include "idml/attrs/lookups.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/name_text.hpp"
#include "idml/object_refs.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

// An empty result is ambiguous: it comes from a plain value with empty text as well as from
// records, lists and attributes. Check the variant where the difference matters.
std::string_view TypedValue::text() const {
    if (const auto* plain = std::get_if<AttributeText>(&content)) return plain->str();
    return {};
}

namespace {

TypedValue plain(std::string_view type, std::string text) {
    return TypedValue{std::string(type), std::move(text)};
}

}  // namespace

// Scales by 1000 and rounds to a whole number, so 12.3456 gives 12345.6 and then "12346".
TypedValue make_unit_value(double x) {
    // Kept as the fixed text the format has always had for this one value.
    if (x == 100000000.0) return plain("unit", "1e+11");
    // Adding 0.0 turns a negative zero into zero.
    return plain("unit", format_number(std::round(x * 1000) + 0.0));
}

TypedValue make_long_value(std::uint32_t n) {
    return plain("long", std::to_string(n));
}

// The argument is ignored; whatever text is passed, the result is the same.
TypedValue make_nothing_value(std::string_view) {
    return plain("enumeration", "Nothing");
}

TypedValue make_language_value(std::string_view language) {
    return make_name_value(language_name_text(language));
}

TypedValue make_enumeration_value(std::string_view text) {
    return plain("enumeration", std::string(text));
}

// The comparison is exact, with no tolerance, so `special` has to be the very double that is
// stored. The given type applies to the number only; the special value always gets type
// "enumeration".
TypedValue make_number_or_enumeration_value(double x, double special, std::string_view enumeration,
                                            std::string_view type) {
    if (x == special) return plain("enumeration", std::string(enumeration));
    return plain(type, format_number(x));
}

// Any negative number means automatic, not just -1; zero is a real measure and is written as a
// number. Unlike make_unit_value, this neither scales nor rounds x itself.
TypedValue make_unit_or_auto_value(double x) {
    if (x < 0) return plain("enumeration", "Auto");
    return plain("unit", format_number(x));
}

TypedValue make_string_value(std::string_view text) {
    return plain("string", std::string(text));
}

TypedValue make_stroke_style_value(std::string_view name) {
    // A name that is not built in names nothing written: plain, which the writer refuses.
    if (auto reference = builtin_stroke_style_reference(name)) return TypedValue{"object", std::move(*reference)};
    return plain("object", "StrokeStyle/$ID/" + std::string(name));
}

TypedValue make_numbering_list_value(std::string_view name) {
    return TypedValue{"object", numbering_list_reference(name)};
}

TypedValue make_name_value(NameText name) {
    return TypedValue{"string", AttributeText(std::move(name))};
}

TypedValue make_font_style_name_or_nothing_value(std::string_view style) {
    if (style.empty()) return plain("enumeration", "Nothing");
    return make_name_value(font_style_name_text(false, style));
}

TypedValue make_font_name_value(const Document& document, const FontFamily& family) {
    return make_name_value(font_family_name_text(document, family));
}

// Composite fonts take precedence over an ordinary family of the same name. The family name is
// unescaped before the search because the index is keyed by unescaped names.
TypedValue make_font_value(const WriterContext& context, const FontFamily& family) {
    const Document& document = context.document;
    if (!document.composite_fonts.empty()) {
        const auto& by_name = attribute_lookups(context).composite_fonts_by_name;
        const auto found = by_name.find(unescape_font_name(family.name));
        if (found != by_name.end()) {
            // The index stores a position in document.composite_fonts, so it must belong to this
            // same document and the vector must not be reordered while it is in use.
            return TypedValue{"object", composite_font_reference(document.composite_fonts[found->second])};
        }
    }
    return make_font_name_value(document, family);
}

// The pointer refers to the entry inside document.self_ids: the document keeps ownership, and the
// pointer must not outlive that entry.
const SwatchSelfId* swatch_self_id_by_uid(const Document& document, std::uint32_t uid) {
    const auto found = document.self_ids.find(uid);
    if (found == document.self_ids.end()) return nullptr;
    return &found->second;
}

namespace {

// A typed child: start tag with its type, the text (written even when empty), end tag.
template <class Text>
void write_typed_text(XmlWriter& writer, std::string_view name, std::string_view type, const Text& text) {
    writer.start_element(name);
    writer.set_attribute("type", type);
    writer.write_text(text);
    writer.end_element();
}

// The visitor that write_entries applies to a value's content, with one overload per alternative
// of the variant. It runs while the entry's element is open and leaves that element open; only the
// ListItem elements it starts itself are ended here.
struct EntryContent {
    XmlWriter& writer;

    void operator()(const AttributeText& text) const { writer.write_text(text); }

    void operator()(const std::vector<TypedRecord>& records) const {
        for (const TypedRecord& record : records) {
            writer.start_element("ListItem");
            writer.set_attribute("type", "record");
            for (const TypedField& field : record) {
                write_typed_text(writer, field.name, field.type, field.value);
            }
            writer.end_element();
        }
    }

    void operator()(const std::vector<TypedList>& lists) const {
        for (const TypedList& list : lists) {
            writer.start_element("ListItem");
            writer.set_attribute("type", "list");
            for (const TypedItem& item : list) {
                write_typed_text(writer, "ListItem", item.type, item.value);
            }
            writer.end_element();
        }
    }

    // These go on the entry's own start tag, so nothing may be written into the element before
    // this overload runs.
    void operator()(const ElementAttributes& attributes) const {
        for (const auto& [name, value] : attributes) writer.set_attribute(name, value);
    }
};


void write_entries(XmlWriter& writer, const std::vector<PropertyEntry>& entries) {
    for (const PropertyEntry& entry : entries) {
        writer.start_element(entry.name);
        // The type has to be set before the visit, since the content may be text or children, and
        // attributes belong in the start tag that precedes them.
        if (!entry.value.type.empty()) writer.set_attribute("type", entry.value.type);
        std::visit(EntryContent{writer}, entry.value.content);
        writer.end_element();
    }
}

}  // namespace

void write_properties(XmlWriter& writer, const std::vector<PropertyEntry>& entries,
                      const std::vector<Element>& extra) {
    // Returning before start_element keeps an empty Properties element out of the output.
    if (entries.empty() && extra.empty()) return;
    writer.start_element("Properties");
    write_entries(writer, entries);
    for (const Element& element : extra) write_element_tree(writer, element);
    writer.end_element();
}

// The pointers in `extra` are dereferenced unchecked, so none may be null, and the trees must stay
// alive during the call.
void write_shared_properties(XmlWriter& writer, const std::vector<PropertyEntry>& entries,
                             std::span<const Element* const> extra) {
    if (entries.empty() && extra.empty()) return;
    writer.start_element("Properties");
    write_entries(writer, entries);
    for (const Element* element : extra) write_element_tree(writer, *element);
    writer.end_element();
}

}  // namespace quib
