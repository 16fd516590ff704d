#include "model/prefs/prefs.hpp"

#include "model/document.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"
#include "model/reader.hpp"
#include "model/records/settings.hpp"

namespace quib {

namespace {

constexpr std::uint16_t kFeatureSet257 = 0x101;

VersionHint version_hint(Reader& reader) {
    const std::optional<VersionRecord> record = read_last_version_record(reader);
    if (!record) return VersionHint::NoRecord;
    return record->second_code == kFeatureSet257 ? VersionHint::Is257 : VersionHint::Other;
}

using Step = StepResult (*)(PrefsStep&);

// The fixed order of the read; entries keep the order the steps push them.
constexpr Step kSteps[] = {
    read_colour_policies,            // 0x7C44
    read_assigned_profiles,          // 0x7C04, 0x13C of the profiles
    read_rendering_intent,           // 0x7C08
    read_units_and_increments,       // 0x1202
    read_single_flags,               // sixteen flag chunks
    read_mojikumi_ui,                // 0x42DB
    read_structure_order,            // 0x11C69
    read_xml_import_link,            // 0x1BC0B
    read_story_preferences,          // 0x2EE [0x1202]
    read_text_wrap,                  // 0x3720
    read_story_orientation,          // 0x280
    read_slug,                       // 0x533
    read_text_preferences,           // 0x280 [0x2834]
    read_smart_text_reflow,          // 0x28BE
    read_margins_and_columns,        // 0x550, 0x555, 0x555 [0x280]
    fetch_anchored_object_chunk,     // 0x2800
    read_pasteboard_and_wrap_switches,  // 0x5D2, 0x5D2, 0x3768
    read_xml_tag_preferences,        // 0xBF4F
    read_page_item_defaults,         // 0x6E07, 0x6E03, 0x6E06
    read_print_preferences,          // 0xA4C, 0xAF2
    read_print_booklet_margins,      // 0xAF0
    read_default_styles,             // 0x28D4, 0x28D5, 0x1B959
    read_grid_data_preferences,      // 0xCD2F, 0xCD2E
    read_document_switches,          // 0x59C, 0x1081F, 0x5A6
    read_guides_and_grids,           // 0x568, 0x55A, 0x53F, 0x55F, 0x545, 0x550, 0x555
    read_pasteboard_colours_and_layout,  // 0x5D2, 0x54A, 0x7006
    read_text_threads,               // [0xCA0B]
    read_index_header_setting,       // 0x1300E
    read_chapter_numbering,          // 0x1A4C4
    read_dictionary_composition,     // 0x2806
    read_epub_export,                // 0x21A1A
    read_html_export,                // 0x21A19
    read_fixed_layout_epub_export,   // 0x21A25
    read_adjust_layout,              // 0x7020
    read_publish_export,             // 0x21A20
    read_baseline_and_document_grids,  // 0x55F, 0x545, 0x16344
    read_text_defaults,              // 0x23F
    read_column_rule_and_footnote_columns,  // 0x22646, 0x22608
    read_ruler_origin,               // 0x808
    read_footnote_options_step,      // 0x2820
    read_default_contour_option,     // 0x373F
    read_index_options_step,         // 0x13010
    read_endnote_options_step,       // 0x2261E
};
static_assert(std::size(kSteps) == 43);

// The anchored-object chunk fetched earlier is decoded after this step.
constexpr std::size_t kRulerOriginStep = 38;
static_assert(kSteps[kRulerOriginStep] == read_ruler_origin);

}  // namespace

const std::string* Preferences::find_entry(std::string_view element,
                                           std::string_view attribute) const {
    for (const PreferenceEntry& entry : entries) {
        if (entry.element == element && entry.attribute == attribute) return &entry.value;
    }
    return nullptr;
}

void PrefsStep::push(std::string_view element, std::string_view attribute, std::string value) {
    push_preference_entry(prefs.entries, element, attribute, std::move(value));
}

void PrefsStep::push_colour(std::string_view element, std::string_view attribute,
                            UiColour colour) {
    prefs.colour_entries.push_back({std::string(element), std::string(attribute), colour});
}

Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor) {
    if (version_major < 7 || reader.byte_order() == ByteOrder::Big) return Preferences{};
    // The first object of the class in the UID-to-class table's stored order.
    const std::optional<std::uint32_t> uid = find_preference_object(reader);
    if (!uid) return Preferences{};

    Preferences prefs;
    PrefsStep step{reader, *uid, version_major, version_minor, version_hint(reader), prefs, {}};
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        if (auto done = kSteps[i](step); !done) return std::unexpected(done.error());
        if (i == kRulerOriginStep) {
            prefs.anchored_object_settings =
                step.anchored_object_chunk
                    ? decode_anchored_object_settings(reader.byte_order(), *step.anchored_object_chunk)
                    : default_anchored_object_settings();
        }
    }
    return prefs;
}

}  // namespace quib
