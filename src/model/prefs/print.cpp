// Print and booklet print preferences and the booklet margins.
#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/print_preference.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPrintChunk = 0xA4C;
constexpr std::uint32_t kBookletPrintChunk = 0xAF2;
constexpr std::uint32_t kBookletMarginsChunk = 0xAF0;
// In points: half an inch on each side.
constexpr double kDefaultBookletMargin = 36;

}  // namespace

// The document's settings are pushed before the booklet's. The two chunks are independent: if the
// first is missing or does not decode, the loop still goes on to the second.
StepResult read_print_preferences(PrefsStep& step) {
    constexpr std::pair<std::uint32_t, std::string_view> kChunks[] = {
        {kPrintChunk, "PrintPreference"},
        {kBookletPrintChunk, "PrintBookletPrintPreference"},
    };
    for (const auto& [tag, element] : kChunks) {
        auto chunk = step.chunk(tag);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) continue;
        // A chunk whose layout does not read gives nothing of its element.
        auto reading = read_print_preference(step.order(), step.reader.string_tag(), **chunk, element);
        if (!reading) continue;
        for (PreferenceEntry& entry : reading->entries) {
            push_preference_entry(step.prefs.entries, entry.element, entry.attribute, std::move(entry.value));
        }
        for (PreferencePropertyEntry& property : reading->properties) {
            // Null for properties that hold attribute pairs, such as the paper rectangles, so it
            // is tested before the text is read.
            auto* typed = std::get_if<PreferenceTypedText>(&property.value);
            // When the last version record exists and its second code is not 0x101,
            // JMarkWithCircle is replaced by Default. The type "enumeration" is kept. With no
            // record, or with 0x101, the decoded value stands.
            if (step.hint == VersionHint::Other && property.name == "MarkType" && typed &&
                typed->text == "JMarkWithCircle") {
                typed->text = "Default";
            }
            step.prefs.property_entries.push_back(std::move(property));
        }
        for (PreferenceData& data : reading->data) step.prefs.data_entries.push_back(std::move(data));
    }
    return {};
}

// A missing chunk gives four margins of 36, a readable one gives the stored values, and one that
// does not decode gives no margin entries, not the defaults.
StepResult read_print_booklet_margins(PrefsStep& step) {
    auto chunk = step.chunk(kBookletMarginsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    BookletMargins margins{kDefaultBookletMargin, kDefaultBookletMargin, kDefaultBookletMargin,
                           kDefaultBookletMargin};
    if (*chunk) {
        Cursor cursor = step.reader.cursor(**chunk);
        auto read = read_booklet_margins(cursor);
        if (!read) return {};
        margins = *read;
    }
    step.push("PrintBookletOption", "TopMargin", format_number(margins.top));
    step.push("PrintBookletOption", "BottomMargin", format_number(margins.bottom));
    step.push("PrintBookletOption", "LeftMargin", format_number(margins.left));
    step.push("PrintBookletOption", "RightMargin", format_number(margins.right));
    return {};
}

}  // namespace quib
