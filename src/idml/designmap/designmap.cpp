/*
 * Writes the designmap, the root part of the package, which ties the other parts together. The
 * Document element gets its attributes first, then its children in a fixed order: some are
 * references that only name another part by its path, others are elements that the family writers
 * put straight into this part. All of them append to one XmlWriter, so the order of the calls is
 * the order of the output. The DOM version held by the context decides which of the newer
 * attributes and properties appear.
 */
#include "idml/designmap/designmap.hpp"

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/designmap/style_mappings.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/object_refs.hpp"
#include "idml/part_paths.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// The story parts, then the XML story, as object references.
std::string story_list(const WriterContext& context) {
    // The XML story is kept apart from document.stories, so it is added by hand, last; the extra
    // place in the reserve is for it.
    const Document& document = context.document;
    std::vector<std::uint32_t> uids;
    uids.reserve(document.stories.size() + 1);
    for (const Story& story : document.stories) uids.push_back(story.uid);
    if (document.xml_story) uids.push_back(document.xml_story->uid);
    return reference_list(context, Target::story, uids,
                          {"story list entry not written", "document", std::nullopt, "story"});
}

// Must run right after the Document start tag, before a child is started, since attributes can
// only go into a tag that is still open.
void set_document_attributes(const WriterContext& context, XmlWriter& writer,
                             std::string_view document_name, DomVersion dom) {
    const Document& document = context.document;
    writer.set_attribute("xmlns:idPkg", kPackagingNamespace);
    writer.set_attribute("DOMVersion", context.dom_version);
    // The same "d" is handed to write_style_mappings later as a literal, so the two must agree. If
    // the claim is refused, Document goes out without a Self.
    if (const AttributeText* self = context.selves.claim("d", {kSelfTaken, "document", 0})) {
        writer.set_attribute("Self", *self);
    }
    writer.set_attribute("StoryList", story_list(context));
    // This tests the document's own major version, while the tests further down use the DOM
    // version.
    if (document.version_major >= 13) writer.set_attribute("Name", document_name);
    writer.set_attribute("ZeroPoint", "0 0");
    if (document.active_layer) {
        // The attribute is left out when no reference can be made for the layer, not only when the
        // document has no active layer.
        if (auto layer = layer_reference(context, *document.active_layer)) {
            writer.set_attribute("ActiveLayer", *layer);
        }
    }
    // Preferences filed under "Document" have no element of their own; they become attributes of
    // the root, in the order of the entries.
    for (const PreferenceEntry& entry : document.preferences.entries) {
        if (entry.element == "Document") writer.set_attribute(entry.attribute, entry.value);
    }
    writer.set_attribute("AccurateLABSpots", "false");
    if (dom.major >= 20) {
        writer.set_attribute("AppliedMathMLFontSize", "10");
        writer.set_attribute("AppliedMathMLRgbColor", "0 0 0");
        writer.set_attribute("TintValue", "100");
    }
    // Compares the minor version too: DOM 20.3 gets the three MathML attributes above but not this
    // one.
    if (dom >= DomVersion{20, 4}) writer.set_attribute("PreferMathMLInEpubExport", "false");
}

// The document's labels and, from DOM 20 on, the MathML swatch.
void write_document_properties(const Document& document, XmlWriter& writer, DomVersion dom) {
    // Avoids an empty Properties element. From DOM 20 on the swatch always fills it, so
    // write_label can then be called with no labels.
    if (dom.major < 20 && document.labels.empty()) return;
    writer.start_element("Properties");
    write_label(writer, document.labels);
    if (dom.major >= 20) {
        writer.start_element("AppliedMathMLSwatch");
        writer.set_attribute("type", "enumeration");
        writer.write_text("Nothing");
        writer.end_element();
    }
    writer.end_element();
}

// Names a part without writing it; the path must be the one under which the part is stored in the
// package.
void write_part_reference(XmlWriter& writer, std::string_view element, std::string_view path) {
    writer.write_empty_element(element, {{"src", path}});
}

void write_languages(const WriterContext& context, XmlWriter& writer) {
    write_language_elements(context, writer);
}

// Preference elements that go straight into the designmap, in this order, after the reference to
// the Preferences part. ConditionalTextPreference is not among them because it is written ahead of
// that reference.
constexpr std::string_view kPreferencesAfterPart[] = {
    "EndnoteOption",          "TextFrameFootnoteOptionsObject", "LinkedStoryOption",
    "LinkedPageItemOption",   "WatermarkPreference",            "TaggedPDFPreference",
    "AdjustLayoutPreference", "HTMLFXLExportPreference",        "PublishExportPreference",
    "Html5ExportPreference",
};

}  // namespace

std::string write_designmap(const WriterContext& context, std::string_view document_name) {
    const Document& document = context.document;
    // Parsed back from the context's text, so the version tests here agree with the DOMVersion
    // that is written.
    const DomVersion dom = parse_dom_version(context.dom_version);

    // Shares the context's meter, warnings and Self registry, so this part counts towards the same
    // package ceiling and the same set of Selves as the others.
    XmlWriter writer(context.meter, context.warnings, context.selves);
    // Goes ahead of the root element and repeats the DOM version as its product.
    writer.write_processing_instruction(
        "aid style=\"50\" type=\"document\" readerVersion=\"6.0\" featureSet=\"257\" product=\"" +
        context.dom_version + "\" ");
    writer.start_element("Document");
    set_document_attributes(context, writer, document_name, dom);

    write_document_properties(document, writer, dom);
    write_languages(context, writer);
    write_part_reference(writer, "idPkg:Graphic", kGraphicPath);
    write_part_reference(writer, "idPkg:Fonts", kFontsPath);
    write_composition_tables(context, writer);
    write_part_reference(writer, "idPkg:Styles", kStylesPath);
    write_numbering_lists(context, writer);
    write_named_grids(context, writer);
    write_motion_presets(context, writer);
    write_document_preferences(context, writer, "ConditionalTextPreference");
    write_part_reference(writer, "idPkg:Preferences", kPreferencesPath);
    for (std::string_view element : kPreferencesAfterPart) {
        write_document_preferences(context, writer, element);
    }
    write_text_variables(context, writer);
    write_part_reference(writer, "idPkg:Tags", kTagsPath);
    write_layers(context, writer);
    // Master spreads are listed before the spreads, each by a path made from its UID.
    for (const Spread& spread : document.master_spreads) {
        write_part_reference(writer, "idPkg:MasterSpread", master_spread_part_path(spread.uid));
    }
    for (const Spread& spread : document.spreads) {
        write_part_reference(writer, "idPkg:Spread", spread_part_path(spread.uid));
    }
    write_sections(context, writer);
    write_document_users(context, writer);
    write_cross_reference_formats(context, writer);
    // The index is optional; without one, nothing is written in its place.
    if (document.index) write_index(context, writer, *document.index);
    write_part_reference(writer, "idPkg:BackingStory", kBackingStoryPath);
    // Covers document.stories only. The XML story, which StoryList also names, gets no Story
    // reference from this loop.
    for (const Story& story : document.stories) {
        write_part_reference(writer, "idPkg:Story", story_part_path(story.uid));
    }
    write_style_mappings(context, writer, "d", document.style_mappings);
    write_hyperlink_family(context, writer);
    write_colour_groups(context, writer);
    write_bullets(context, writer);
    write_sort_options(context, writer);
    write_assignments(context, writer);
    write_articles(context, writer);

    // Closes Document, so further children must be written above this line.
    writer.end_element();
    return writer.finish_xml();
}

}  // namespace quib
