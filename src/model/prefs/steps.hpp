// The steps of the preference read, in the order build_preferences runs them.
// Each step reads its chunks of the preference object and appends to the
// record; an error ends the whole read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "model/prefs/prefs.hpp"
#include "model/reader.hpp"

namespace quib {

// What every step receives: the reader, the preference object, the document
// version, the version hint and the record under construction.
struct PrefsStep {
    Reader& reader;
    std::uint32_t uid = 0;
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    VersionHint hint = VersionHint::NoRecord;
    Preferences& prefs;
    // The anchored-object chunk, fetched in its place and decoded at the end.
    std::optional<Bytes> anchored_object_chunk;

    ByteOrder order() const { return reader.byte_order(); }
    Expected<std::optional<Bytes>> chunk(std::uint32_t tag) {
        return reader.get_chunk(uid, tag);
    }
    void push(std::string_view element, std::string_view attribute, std::string value);
    void push_colour(std::string_view element, std::string_view attribute, UiColour colour);
};

using StepResult = Expected<void>;

// The XML import link switch of chunk 0x1BC0B; none when the list does not read.
std::optional<bool> read_media_ui_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk);

// Colour management.
StepResult read_colour_policies(PrefsStep& step);
StepResult read_assigned_profiles(PrefsStep& step);
StepResult read_rendering_intent(PrefsStep& step);
// Units, single flags and the mojikumi UI setting.
StepResult read_units_and_increments(PrefsStep& step);
StepResult read_single_flags(PrefsStep& step);
StepResult read_mojikumi_ui(PrefsStep& step);
// Story and XML preferences, text wrap and slug.
StepResult read_structure_order(PrefsStep& step);
StepResult read_xml_import_link(PrefsStep& step);
StepResult read_story_preferences(PrefsStep& step);
StepResult read_text_wrap(PrefsStep& step);
StepResult read_story_orientation(PrefsStep& step);
StepResult read_slug(PrefsStep& step);
// Text preferences.
StepResult read_text_preferences(PrefsStep& step);
StepResult read_smart_text_reflow(PrefsStep& step);
// Margins, columns, guides, grids and the pasteboard.
StepResult read_margins_and_columns(PrefsStep& step);
StepResult fetch_anchored_object_chunk(PrefsStep& step);
StepResult read_pasteboard_and_wrap_switches(PrefsStep& step);
StepResult read_xml_tag_preferences(PrefsStep& step);
StepResult read_page_item_defaults(PrefsStep& step);
StepResult read_print_preferences(PrefsStep& step);
StepResult read_print_booklet_margins(PrefsStep& step);
StepResult read_default_styles(PrefsStep& step);
StepResult read_grid_data_preferences(PrefsStep& step);
StepResult read_document_switches(PrefsStep& step);
StepResult read_guides_and_grids(PrefsStep& step);
StepResult read_pasteboard_colours_and_layout(PrefsStep& step);
StepResult read_text_threads(PrefsStep& step);
StepResult read_index_header_setting(PrefsStep& step);
StepResult read_chapter_numbering(PrefsStep& step);
StepResult read_dictionary_composition(PrefsStep& step);
StepResult read_epub_export(PrefsStep& step);
StepResult read_html_export(PrefsStep& step);
StepResult read_fixed_layout_epub_export(PrefsStep& step);
StepResult read_adjust_layout(PrefsStep& step);
StepResult read_publish_export(PrefsStep& step);
StepResult read_baseline_and_document_grids(PrefsStep& step);
StepResult read_text_defaults(PrefsStep& step);
StepResult read_column_rule_and_footnote_columns(PrefsStep& step);
StepResult read_ruler_origin(PrefsStep& step);
StepResult read_footnote_options_step(PrefsStep& step);
StepResult read_default_contour_option(PrefsStep& step);
StepResult read_index_options_step(PrefsStep& step);
StepResult read_endnote_options_step(PrefsStep& step);

}  // namespace quib
