// TOCStyle elements with their entries.
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/name_text.hpp"
#include "idml/names.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "text.hpp"

namespace quib {

namespace {

// For a code without a text write_options sets no attribute, so write_toc_styles can still fill in
// a default.
std::optional<std::string_view> story_direction(std::uint16_t code) {
    if (code == 0) return "Horizontal";
    if (code == 1) return "Vertical";
    return std::nullopt;
}

// Only 0 and 2 have a text here; code 1 gives nothing, like the unknown codes.
std::optional<std::string_view> numbered_paragraphs(std::uint16_t code) {
    if (code == 0) return "IncludeFullParagraph";
    if (code == 2) return "ExcludeNumbers";
    return std::nullopt;
}

// "None" is a real value that gets written for code 2, whereas an unknown code leaves the
// attribute to the defaults.
std::optional<std::string_view> page_number_position(std::uint16_t code) {
    switch (code) {
        case 0: return "AfterEntry";
        case 1: return "BeforeEntry";
        case 2: return "None";
        default: return std::nullopt;
    }
}

// The options are known by position, and each is read only after the list is seen to be long
// enough. With three options, a version 9 document can get the first three attributes, and a
// version 8 document only the first two.
void write_options(const WriterContext& context, XmlWriter& writer, const TocStyle& style) {
    const std::vector<std::uint16_t>& options = style.options;
    const std::uint32_t major = context.document.version_major;
    if (!options.empty()) {
        if (const auto text = story_direction(options[0])) {
            writer.set_attribute("SetStoryDirection", *text);
        }
    }
    if (options.size() >= 2) {
        if (const auto text = numbered_paragraphs(options[1])) {
            writer.set_attribute("NumberedParagraphs", *text);
        }
    }
    if (major >= 9 && options.size() >= 3) {
        writer.set_attribute("MakeAnchor", options[2] == 0 ? "false" : "true");
    }
    if (major >= 13 && options.size() >= 4) {
        writer.set_attribute("RemoveForcedLineBreak", options[3] == 0 ? "false" : "true");
    }
}

// Writes one entry as a child of the open TOCStyle element. The index is the entry's place in the
// style, which makes its Self differ from those of its neighbours; if an entry is skipped, the
// later ones keep their numbers.
void write_entry(const WriterContext& context, XmlWriter& writer, const TocStyle& style,
                 const TocStyleEntry& entry, std::size_t index) {
    // Appended rather than "u" + ...: GCC 12 warns falsely (-Wrestrict) on the latter.
    std::string entry_self = "u";
    entry_self.append(hex(style.uid)).append("TOCStyleEntry").append(hex(index));
    const AttributeText* self = context.selves.claim(
        std::move(entry_self), {kSelfTaken, "entry", static_cast<std::uint32_t>(index), "TOC style", style.uid});
    if (!self) return;
    writer.start_element("TOCStyleEntry");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", toc_entry_name_text(entry.builtin, entry.name));
    writer.set_attribute("Level", std::to_string(entry.level));
    if (const auto position = page_number_position(entry.page_number_position)) {
        writer.set_attribute("PageNumberPosition", *position);
    }
    writer.set_attribute("Separator", caret_encode_with_id_prefix(entry.separator));
    // Runs after the entry's own attributes, so a default cannot replace them. An unknown page
    // number position is left open for it above.
    for (const auto& [name, value] :
         *cached_element_defaults(context.element_defaults, "TOCStyleEntry")) {
        set_attribute_if_absent(writer, name, value);
    }
    // Describes one style reference of the entry: the property it becomes, the style and its kind,
    // and the text handed on to make_based_on_value.
    struct StyleProperty {
        std::string_view name;
        std::uint32_t uid;
        bool paragraph;
        std::string_view default_text;
    };
    // The paragraph style has a different default text from the two character styles.
    const StyleProperty styles[] = {
        {"FormatStyle", entry.format_style, true, "$ID/kSameStyleWithBracket"},
        {"PageNumberStyle", entry.page_number_style, false, "$ID/[Same Style]"},
        {"SeparatorStyle", entry.separator_style, false, "$ID/[Same Style]"},
    };
    std::vector<PropertyEntry> properties;
    for (const StyleProperty& p : styles) {
        // A reference that gives no value adds no property.
        if (auto value = make_based_on_value(context, p.uid, p.paragraph, p.default_text)) {
            properties.push_back({std::string(p.name), std::move(*value)});
        }
    }
    write_properties(writer, properties, {});
    writer.end_element();
}

}  // namespace

// Each style writes its own attributes first, then the defaults and last its entries, since
// children may only follow once the start tag has all its attributes.
void write_toc_styles(const WriterContext& context, XmlWriter& writer) {
    const std::uint32_t major = context.document.version_major;
    for (const TocStyle& style : context.document.toc_styles) {
        // Skipped before the claim, so such a style does not take up a Self.
        if (context.styles_named_alike.contains(style.uid)) continue;
        const AttributeText* self =
            context.selves.claim(toc_style_self_id(style), {"style name taken", "style", style.uid});
        if (!self) continue;
        writer.start_element("TOCStyle");
        writer.set_attribute("Self", *self);
        // A title style of 0 means that there is none, which the flag tells the formatter.
        writer.set_attribute("TitleStyle", format_style_reference(context, style.title_style != 0,
                                                                  style.title_style, true));
        writer.set_attribute("Title", style.title);
        // A built-in name is marked by the prefix, so "Default" would be written as "$ID/Default".
        writer.set_attribute("Name", style.builtin ? "$ID/" + style.name : style.name);
        writer.set_attribute("IncludeBookDocuments",
                             style.include_book_documents ? "true" : "false");
        writer.set_attribute("CreateBookmarks", style.create_bookmarks ? "true" : "false");
        write_options(context, writer, style);
        for (const auto& [name, value] :
             *cached_element_defaults(context.element_defaults, "TOCStyle")) {
            set_attribute_if_absent(writer, name, value);
        }
        // These come last and so fill only what neither the style nor the element defaults have
        // set.
        for (const auto& [name, value] : when_written_values("TOCStyle", major)) {
            set_attribute_if_absent(writer, name, value);
        }
        for (std::size_t i = 0; i < style.entries.size(); ++i) {
            write_entry(context, writer, style, style.entries[i], i);
        }
        writer.end_element();
    }
}

}  // namespace quib
