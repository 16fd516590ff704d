/*
 * Builds one small document for each OutOfRange value. All share a base of the basics, a page and
 * a rectangle on one spread; the switch in document_with then adds the records that carry the one
 * extreme double. out_of_range_name gives the matching text for messages.
 */
#include "hostile_number_fixtures.hpp"

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "prefs_fixtures.hpp"

namespace quib::fixture::hostile_numbers {

namespace {

constexpr std::uint32_t kRectangle = 100, kPage = 12, kSpread = 2, kUiColour = 0x30, kObjectStyle = 0x40;
constexpr std::uint32_t kBaselineGridChunk = 0x55F, kGuidesChunk = 0x53F;
constexpr std::uint32_t kObjectStyleClass = 0x1B901, kObjectStyleNameChunk = 0x1B907;
constexpr std::uint32_t kTextFrameSettingsChunk = 0x1B924, kAppliedObjectStyleChunk = 0x1B916;
constexpr std::uint32_t kUiColourClass = 0x1F11;

// Overwrites the eight bytes from `at` and keeps the length, so `bytes` must already reach at + 8.
// Taking the array by value and returning it lets calls be chained, each setting one more field.
ByteVec with_f64(ByteOrder order, ByteVec bytes, std::size_t at, double value) {
    const ByteVec encoded = ByteWriter(order).f64(value).take();
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

}  // namespace

std::string_view out_of_range_name(OutOfRange what) {
    switch (what) {
        case OutOfRange::BaselineDivision: return "a baseline division of 5.3e-279";
        case OutOfRange::RulerGuideColour: return "a ruler guide colour with a red of -9.2e219";
        case OutOfRange::InsetSpacing: return "an object style's inset of 3.1e236";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

ByteVec document_with(OutOfRange what) {
    items::ItemDocument doc(ByteOrder::Little);
    const ByteOrder o = doc.order;
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(o, hostile_names::basic_layer_list()));
    doc.page(kPage);
    doc.item(kRectangle, items::kFrameClass, {});
    doc.spread(kSpread, 3, hostile_names::kBasicLayer, {kPage, kRectangle});
    doc.list_spreads({kSpread});
    switch (what) {
        case OutOfRange::BaselineDivision: {
            // Division, start and view threshold (as a fraction) from byte 2.
            ByteVec grid = with_f64(o, ByteVec(35, 0), 2, 5.3e-279);
            grid = with_f64(o, std::move(grid), 10, 36);
            doc.chunk(hostile_names::kBasicPreferences, kBaselineGridChunk, with_f64(o, std::move(grid), 18, 0.75));
            break;
        }
        case OutOfRange::RulerGuideColour: {
            // Guides in back (16 bits at 0) and the ruler guides' colour (at 18).
            ByteWriter guides(o);
            // Two bytes and 16 zeros put the colour's UID at 18. The extreme number itself sits in
            // the object that this UID names.
            guides.u16(1).zeros(16).u32(kUiColour);
            doc.chunk(hostile_names::kBasicPreferences, kGuidesChunk, guides.take());
            doc.object(kUiColour, kUiColourClass, {{0x1F01, prefs::ui_colour_body(o, -9.2e219, 0, 1)}});
            break;
        }
        case OutOfRange::InsetSpacing: {
            // The left inset is the first of the four at byte 34.
            doc.object(kObjectStyle, kObjectStyleClass,
                       {{kObjectStyleNameChunk,
                         styles::object_style_name_record(o, hostile_names::kBasicObjectStyle, "Inset")},
                        {kTextFrameSettingsChunk,
                         with_f64(o, styles::text_frame_settings_chunk(o, 106), 34, 3.1e236)}});
            // No list is written for the style here, so the rectangle applying it is what ties it
            // to the page.
            doc.chunk(kRectangle, kAppliedObjectStyleChunk, u32s(o, {kObjectStyle}));
            break;
        }
    }
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_numbers
