// The document preference blocks of designmap.xml: the default values of
// the version, the document's own entries and a few derived defaults.
#include <algorithm>
#include <utility>

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/style_refs.hpp"
#include "idml/ui/ui_language.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/values/values.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Builds one preference block at a time as an Element in memory and writes it in one go. The
// designmap's default values, or a per-block rule where there are none, decide whether the block
// appears at all. The document's own entries go in first, then derived defaults that fill only
// missing names, and the base values are merged in last. Endnote options go in ahead of the
// entries and are trimmed once more after the merge. The order of steps in
// write_document_preferences is therefore part of the result.
constexpr std::uint16_t kFeatureSetJapanese = 257;
// The one numbering code that is translated, to "Arabic"; with any other code in an endnote record
// the property is left out.
constexpr std::uint32_t kArabicEndnotes = 0xCA07;

bool has_attribute(const Element& element, std::string_view name) {
    return element.attribute(name) != nullptr;
}

// Lets a value already in the element win, so derived defaults must be added after the document's
// entries.
void add_if_missing(Element& element, std::string_view name, std::string_view value) {
    if (!has_attribute(element, name)) element.attributes.emplace_back(name, value);
}

// The version the record names, else the header's.
DomVersion working_version(const Document& document) {
    // Major and minor come from the same source; a record's major is not combined with the
    // header's minor.
    if (document.record_version) {
        return {document.record_version->first, document.record_version->second};
    }
    return {document.version_major, document.version_minor};
}

std::optional<std::string_view> endnote_title(UiLanguage language, std::uint32_t dom_major) {
    switch (language) {
        case UiLanguage::English: return "Endnotes";
        case UiLanguage::French: return "Notes de fin";
        case UiLanguage::German: return "Endnoten";
        case UiLanguage::Dutch: return "Eindnoten";
        case UiLanguage::Italian: return "Note di chiusura";
        case UiLanguage::Korean: return "미주";
        case UiLanguage::Japanese:
            // The Japanese title depends on the DOM version: 13 takes the first text and 19 the
            // second, while 14 to 18 give none, which leaves EndnoteTitle to the entries and the
            // base values.
            if (dom_major < 14) return "文末脚注";
            if (dom_major > 18) return "後注";
            return std::nullopt;
        default: return std::nullopt;
    }
}

void add_endnote_options(const WriterContext& context, Element& element) {
    const Document& document = context.document;
    Element properties{"Properties", {}, {}, std::nullopt};
    // A stored endnote record is used alone: this branch returns, so none of the guesses from
    // language or feature set further down are mixed into it.
    if (const auto& options = document.preferences.endnote_options) {
        auto& a = element.attributes;
        a.emplace_back("EndnoteTitle", options->title);
        a.emplace_back("EndnoteTitleStyle",
                       format_style_reference(context, true, options->title_style, true));
        a.emplace_back("StartEndnoteNumberAt", std::to_string(options->start_at));
        a.emplace_back("EndnoteMarkerStyle",
                       format_style_reference(context, true, options->marker_style, false));
        a.emplace_back("EndnoteTextStyle",
                       format_style_reference(context, true, options->text_style, true));
        a.emplace_back("EndnoteSeparatorText", options->separator_text);
        if (options->numbering_style == kArabicEndnotes) {
            properties.children.push_back(enumeration_property_element("EndnoteNumberingStyle", "Arabic"));
        }
        if (options->restart_numbering == 0) {
            properties.children.push_back(
                enumeration_property_element("RestartEndnoteNumbering", "Continuous"));
        }
        // Only 1 and 3 have a text here, so the inner choice needs no third case. Other codes add
        // nothing now and are dealt with after the merge.
        if (options->marker_positioning == 1 || options->marker_positioning == 3) {
            properties.children.push_back(enumeration_property_element(
                "EndnoteMarkerPositioning",
                options->marker_positioning == 1 ? "SuperscriptMarker" : "RubyMarker"));
        }
        element.children.push_back(std::move(properties));
        return;
    }
    const UiLanguage language = guess_language_from_black_swatch(document.xmp_black_swatch_name);
    const std::uint32_t dom_major = parse_dom_version(context.dom_version).major;
    if (const auto title = endnote_title(language, dom_major)) {
        element.attributes.emplace_back("EndnoteTitle", *title);
    }
    element.attributes.emplace_back("EndnoteMarkerStyle", fixed_reference("CharacterStyle/$ID/[No character style]"));
    element.attributes.emplace_back("EndnoteTextStyle", fixed_reference("ParagraphStyle/$ID/NormalParagraphStyle"));
    const auto feature_set = document.version_record_second_code;
    // Without a feature set code the separator and the marker position are not guessed, and no
    // Properties child is added.
    if (!feature_set) return;
    const bool japanese_set = *feature_set == kFeatureSetJapanese;
    element.attributes.emplace_back("EndnoteSeparatorText", japanese_set ? "\u3000" : "\t");
    // The feature set gives the first answer and a known language overrides it, while the
    // separator above follows the feature set alone. Code 257 with English gives the U+3000
    // separator but SuperscriptMarker; another code with Japanese gives a tab and RubyMarker.
    // Unknown and Absent leave the feature set's answer standing.
    bool ruby = japanese_set;
    if (language == UiLanguage::Japanese) {
        ruby = true;
    } else if (language != UiLanguage::Unknown && language != UiLanguage::Absent) {
        ruby = false;
    }
    properties.children.push_back(enumeration_property_element(
        "EndnoteMarkerPositioning", ruby ? "RubyMarker" : "SuperscriptMarker"));
    element.children.push_back(std::move(properties));
}

// An endnote record that names a numbering style, restart or marker position
// IDML has no value for leaves that property out rather than take the default's.
void drop_undecided_endnote_properties(const Document& document, Element& element) {
    const auto& options = document.preferences.endnote_options;
    Element* properties = element.child("Properties");
    // Nothing is removed when the document has no endnote record, so guessed and default
    // properties stay in that case.
    if (!options || !properties) return;
    // Collects the names to remove by the same tests that add_endnote_options uses to add them, so
    // the two must change together. A record with Arabic numbering, restart 2 and marker position
    // 0 loses RestartEndnoteNumbering and EndnoteMarkerPositioning and keeps
    // EndnoteNumberingStyle.
    std::vector<std::string_view> undecided;
    if (options->numbering_style != kArabicEndnotes) undecided.push_back("EndnoteNumberingStyle");
    if (options->restart_numbering != 0) undecided.push_back("RestartEndnoteNumbering");
    if (options->marker_positioning != 1 && options->marker_positioning != 3) {
        undecided.push_back("EndnoteMarkerPositioning");
    }
    std::erase_if(properties->children, [&](const Element& child) {
        return std::find(undecided.begin(), undecided.end(), child.name) != undecided.end();
    });
}

void add_watermark_defaults(const Document& document, Element& element) {
    const std::optional<std::string>& label = document.first_assignment_name;
    std::string_view family;
    std::string_view style;
    // This exact label is tested before the language guess, because no case of the switch leads to
    // this font. A label that matches neither way adds no font at all.
    if (label && *label == "未指定的 InCopy 內容") {
        family = "Adobe Ming Std";
        style = "L";
    } else {
        switch (guess_language_from_incopy_label(label)) {
            case UiLanguage::English: family = "Minion Pro"; style = "Regular"; break;
            case UiLanguage::Korean: family = "Adobe Myungjo Std"; style = "M"; break;
            case UiLanguage::Japanese: family = "Kozuka Mincho Pro"; style = "R"; break;
            default: return;
        }
    }
    // Family and style are filled in separately, so a document entry for one of them still gets
    // the derived value for the other.
    add_if_missing(element, "WatermarkFontFamily", family);
    add_if_missing(element, "WatermarkFontStyle", style);
}

void add_adjust_layout_defaults(const Document& document, Element& element) {
    // True only for version 14.0 exactly, with a stored layout_adjustment below 2: 14.0 with 1
    // enables it, while 14.0 with 2, 15.0 with 1 or no stored value do not.
    const bool enable = working_version(document) == DomVersion{14, 0} &&
                        document.preferences.layout_adjustment &&
                        *document.preferences.layout_adjustment < 2;
    add_if_missing(element, "EnableAdjustLayout", boolean_text(enable));
    add_if_missing(element, "AllowFontSizeAndLeadingAdjustment", "false");
    add_if_missing(element, "EnableAutoAdjustMargins", "false");
}

void add_publish_defaults(const Document& document, Element& element) {
    const DomVersion version = working_version(document);
    // Before 11.0 nothing is added. 11.0 gets Ppi72, 11.1 gets Ppi96, and 11.2 and later get Ppi96
    // together with PublishPdf false.
    if (version == DomVersion{11, 0}) {
        add_if_missing(element, "ImageExportResolution", "Ppi72");
    } else if (version > DomVersion{11, 0}) {
        add_if_missing(element, "ImageExportResolution", "Ppi96");
        if (version >= DomVersion{11, 2}) add_if_missing(element, "PublishPdf", "false");
    }
}

// The base of a block the designmap of this version does not carry: only
// three blocks have a rule of their own.
std::optional<Element> ruled_base(const WriterContext& context, std::string_view name,
                                  std::string_view key) {
    const Document& document = context.document;
    const DomVersion dom = parse_dom_version(context.dom_version);
    bool ruled = false;
    // This rule and the next go by the DOM version being written and leave out the bound itself,
    // so 10.0 and 21.0 do not qualify. The TaggedPDFPreference rule goes by the document header's
    // version and includes 7.5.
    if (name == "HTMLFXLExportPreference") ruled = dom > DomVersion{10, 0};
    if (name == "Html5ExportPreference") ruled = dom > DomVersion{21, 0};
    if (name == "TaggedPDFPreference") {
        ruled = DomVersion{document.version_major, document.version_minor} >= DomVersion{7, 5};
    }
    if (!ruled) return std::nullopt;
    if (auto values = lookup_values("Values", key, document.version_major)) return values;
    // With no stored values either, the block starts from a bare element; only
    // Html5ExportPreference brings attributes of its own.
    Element base{std::string(name), {}, {}, std::nullopt};
    if (name == "Html5ExportPreference") {
        base.attributes = {{"TextExportFormat", "HtmlTag"}, {"CopyFonts", "false"}};
    }
    return base;
}

}  // namespace

Element enumeration_property_element(std::string_view name, std::string_view text) {
    return Element{std::string(name), {{"type", "enumeration"}}, {}, std::string(text)};
}

void write_document_preferences(const WriterContext& context, XmlWriter& writer,
                                std::string_view element_name) {
    const Document& document = context.document;
    const std::string key = "Document/" + std::string(element_name);
    // The designmap values come first and a rule is asked only when they are missing. With
    // neither, the block is not written, even if the document has entries for it.
    std::optional<Element> base = designmap_element_values(key, document.version_major);
    if (!base) base = ruled_base(context, element_name, key);
    if (!base) return;

    // Takes only the name from the base. Its values stay out until the merge, because
    // add_if_missing would otherwise find them and skip the derived defaults.
    Element element{base->name, {}, {}, std::nullopt};
    if (element_name == "EndnoteOption") add_endnote_options(context, element);
    for (const PreferenceEntry& entry : document.preferences.entries) {
        if (entry.element == element_name) element.attributes.emplace_back(entry.attribute, entry.value);
    }
    if (element_name == "WatermarkPreference") add_watermark_defaults(document, element);
    if (element_name == "AdjustLayoutPreference") add_adjust_layout_defaults(document, element);
    if (element_name == "PublishExportPreference") add_publish_defaults(document, element);

    Element colours{"Properties", {}, {}, std::nullopt};
    for (const PreferenceColourEntry& entry : document.preferences.colour_entries) {
        // Colours are matched by element name like the entries, but end up as children of
        // Properties, which is added only if at least one colour converts.
        if (entry.element != element_name) continue;
        if (auto colour = ui_color_property(entry.attribute, entry.colour)) {
            colours.children.push_back(std::move(*colour));
        }
    }
    if (!colours.children.empty()) element.children.push_back(std::move(colours));

    merge_element_defaults(element, *base);
    // Must follow the merge: removed earlier, these properties could come back from the base
    // values.
    if (element_name == "EndnoteOption") drop_undecided_endnote_properties(document, element);
    write_element_tree(writer, element);
}

}  // namespace quib
