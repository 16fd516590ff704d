#include "idml/styles/styles_part.hpp"

#include "idml/context.hpp"
#include "idml/style_refs.hpp"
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
    if (const AttributeText* self = claim_root_group_self(context, family.root_kind, family.root_element)) {
        writer.set_attribute("Self", *self);
    }
}

// The text styles that fixed texts name: the root styles, which style
// values name where no style applies, and the paragraph default, which
// references to no style and the text, footnote and endnote defaults name.
struct FixedTextStyle {
    ProgramText name;
    bool paragraph;
};
constexpr FixedTextStyle kFixedTextStyles[] = {
    {"[No character style]", false},
    {"[No paragraph style]", true},
    {"NormalParagraphStyle", true},
};

// Each fixed style of the family that no written style of the document
// gives, written from the default values first in its root group, with a
// warning.
void write_missing_fixed_styles(const WriterContext& context, XmlWriter& writer,
                                const StyleFamily& family) {
    std::set<std::string> written;
    for (const auto& [uid, style] : context.document.text_styles) {
        if (find_written_text_style(context, uid, family.paragraph)) {
            written.insert(own_text_style_reference(context, style));
        }
    }
    // UIDs no text style has (0 names none), so that no group path or
    // record of the document is taken for the defaults' own.
    std::uint32_t uid = 1;
    for (const FixedTextStyle& fixed : kFixedTextStyles) {
        if (fixed.paragraph != family.paragraph) continue;
        TextStyle style;
        style.name = fixed.name.view();
        style.builtin = true;
        style.is_paragraph = fixed.paragraph;
        const std::string qualified = "$ID/" + style.name;
        if (written.contains(text_style_reference(fixed.paragraph, qualified))) continue;
        while (context.document.text_styles.contains(uid) || context.style_group_paths.contains(uid) ||
               context.long_named_styles.contains(uid)) {
            ++uid;
        }
        style.uid = uid++;
        push_writer_warning(context, (fixed.paragraph ? ProgramText("paragraph") : ProgramText("character")) +
                                         " style $ID/" + fixed.name +
                                         " is not in the document; written from the defaults");
        write_text_style(context, writer, style, family.style_element);
    }
}

// The grouped styles first, then every other style of the family in UID
// order; of several with one reference text the first is written. Styles
// left out for their long names are not written.
void write_text_family(const WriterContext& context, XmlWriter& writer, const StyleFamily& family) {
    start_root_group(context, writer, family);
    write_missing_fixed_styles(context, writer, family);
    TextFamilySets written;
    if (const StyleGroup* root = find_root_group(context.document, family.root_kind)) {
        write_text_style_group(context, writer, *root, family, written);
    }
    for (const auto& [uid, style] : context.document.text_styles) {
        if (style.is_paragraph != family.paragraph || written.uids.contains(uid) ||
            context.long_named_styles.contains(uid)) {
            continue;
        }
        if (!written.references.insert(own_text_style_reference(context, style)).second) {
            continue;
        }
        write_text_style(context, writer, style, family.style_element);
    }
    writer.end_element();
}

// The trap presets come from the default values alone, as the version has them.
constexpr SelfOwner kTrapPresetOwner{kSelfTaken, "trap preset", std::nullopt};

void write_table_family(const WriterContext& context, XmlWriter& writer, const StyleFamily& family,
                        const std::map<std::uint32_t, NamedStyle>& styles) {
    const std::string_view default_name =
        family.root_kind == kCellStyleRoot ? "[None]" : "[No table style]";
    start_root_group(context, writer, family);
    write_default_table_style(context, writer, family.style_element);
    std::set<std::string> written;
    if (const NamedStyle* own = find_default_table_style(styles, default_name)) {
        written.insert(style_self_id(context, family.style_element, *own));
    }
    if (const StyleGroup* root = find_root_group(context.document, family.root_kind)) {
        write_table_style_group(context, writer, *root, family.style_element, styles, written);
    }
    for (const auto& [uid, style] : styles) {
        if (context.long_named_styles.contains(uid)) continue;
        if (!written.insert(style_self_id(context, family.style_element, style)).second) {
            continue;
        }
        write_table_style(context, writer, family.style_element, style, styles);
    }
    writer.end_element();
}

}  // namespace

std::string write_styles_xml(const WriterContext& context) {
    const Document& document = context.document;
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Styles", context.dom_version);
    write_text_family(context, writer, kCharacterFamily);
    write_text_family(context, writer, kParagraphFamily);
    write_toc_styles(context, writer);
    write_table_family(context, writer, kCellFamily, document.cell_styles);
    write_table_family(context, writer, kTableFamily, document.table_styles);
    write_object_style_group(context, writer);
    for (const Element& preset : list_values("TrapPreset", document.version_major)) {
        const std::string* self = preset.attribute("Self");
        const AttributeText* claimed = self ? context.selves.claim(*self, kTrapPresetOwner) : nullptr;
        if (claimed) write_element_tree(writer, preset, claimed);
    }
    return writer.finish_xml();
}

void reserve_trap_presets(const WriterContext& context) {
    for (const Element& preset : list_values("TrapPreset", context.document.version_major)) {
        if (const std::string* self = preset.attribute("Self")) context.selves.reserve(*self, kTrapPresetOwner);
    }
}

}  // namespace quib
