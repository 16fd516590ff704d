#include "idml/styles/styles_part.hpp"

#include "idml/context.hpp"
#include "idml/styles/references.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr StyleFamily kCharacterFamily{kCharacterStyleRoot, "RootCharacterStyleGroup",
                                       "CharacterStyle", "CharacterStyleGroup", false};
constexpr StyleFamily kParagraphFamily{kParagraphStyleRoot, "RootParagraphStyleGroup",
                                       "ParagraphStyle", "ParagraphStyleGroup", true};
constexpr StyleFamily kCellFamily{kCellStyleRoot, "RootCellStyleGroup", "CellStyle",
                                  "CellStyleGroup", false};
constexpr StyleFamily kTableFamily{kTableStyleRoot, "RootTableStyleGroup", "TableStyle",
                                   "TableStyleGroup", false};

void start_root_group(const WriterContext& context, XmlWriter& writer, const StyleFamily& family) {
    writer.start_element(family.root_element);
    writer.set_attribute("Self",
                         root_group_self(context.document, family.root_kind, family.root_element));
}

// Every reference to a text style the package does not hold names the
// family's root style, so the package holds one: when the document's own
// is not written (its record is damaged or missing), one of default values.
void write_root_style_if_missing(const WriterContext& context, XmlWriter& writer,
                                 const StyleFamily& family) {
    const std::string root = root_style_reference(family.paragraph);
    for (const auto& [uid, style] : context.document.text_styles) {
        if (style.is_paragraph == family.paragraph &&
            format_style_reference(context, true, uid, family.paragraph) == root) {
            return;
        }
    }
    TextStyle style;
    // A UID no text style has (0 names none), so that the Self is the root reference.
    style.uid = 1;
    while (context.document.text_styles.contains(style.uid)) ++style.uid;
    style.name = family.paragraph ? "[No paragraph style]" : "[No character style]";
    style.builtin = true;
    style.is_paragraph = family.paragraph;
    write_text_style(context, writer, style, family.style_element);
}

// The grouped styles first, then every other style of the family in UID
// order; of several with one reference text the first is written. Styles
// left out for their long names are not written.
void write_text_family(const WriterContext& context, XmlWriter& writer, const StyleFamily& family) {
    start_root_group(context, writer, family);
    write_root_style_if_missing(context, writer, family);
    TextFamilySets written;
    if (const StyleGroup* root = find_root_group(context.document, family.root_kind)) {
        write_text_style_group(context, writer, *root, family, written);
    }
    for (const auto& [uid, style] : context.document.text_styles) {
        if (style.is_paragraph != family.paragraph || written.uids.contains(uid) ||
            context.long_named_styles.contains(uid)) {
            continue;
        }
        if (!written.references.insert(format_style_reference(context, true, uid, family.paragraph))
                 .second) {
            continue;
        }
        write_text_style(context, writer, style, family.style_element);
    }
    writer.end_element();
}

void write_table_family(const WriterContext& context, XmlWriter& writer, const StyleFamily& family,
                        const std::map<std::uint32_t, NamedStyle>& styles) {
    const std::string_view default_name =
        family.root_kind == kCellStyleRoot ? "[None]" : "[No table style]";
    start_root_group(context, writer, family);
    write_default_table_style(context, writer, family.style_element);
    std::set<std::string> written;
    if (const NamedStyle* own = find_default_table_style(styles, default_name)) {
        written.insert(format_style_self_id(context, family.style_element, *own));
    }
    if (const StyleGroup* root = find_root_group(context.document, family.root_kind)) {
        write_table_style_group(context, writer, *root, family.style_element, styles, written);
    }
    for (const auto& [uid, style] : styles) {
        if (context.long_named_styles.contains(uid)) continue;
        if (!written.insert(format_style_self_id(context, family.style_element, style)).second) {
            continue;
        }
        write_table_style(context, writer, family.style_element, style, styles);
    }
    writer.end_element();
}

}  // namespace

std::string write_styles_xml(const WriterContext& context) {
    const Document& document = context.document;
    XmlWriter writer;
    start_package_root(writer, "Styles", context.dom_version);
    write_text_family(context, writer, kCharacterFamily);
    write_text_family(context, writer, kParagraphFamily);
    write_toc_styles(context, writer);
    write_table_family(context, writer, kCellFamily, document.cell_styles);
    write_table_family(context, writer, kTableFamily, document.table_styles);
    write_object_style_group(context, writer);
    for (const Element& preset : list_values("TrapPreset", document.version_major)) {
        write_element_tree(writer, preset);
    }
    return writer.finish_xml();
}

}  // namespace quib
