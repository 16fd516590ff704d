// Dictionary composition, EPUB, HTML, fixed-layout EPUB, adjust-layout and
// publish export preferences, with the defaults of a document without their
// chunks. Which sections run depends on the document version.
#include "model/prefs/chunks.hpp"
#include "model/prefs/export_readers.hpp"
#include "model/prefs/steps.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kCompositionChunk = 0x2806;
constexpr std::uint32_t kEpubChunk = 0x21A1A;
constexpr std::uint32_t kHtmlChunk = 0x21A19;
constexpr std::uint32_t kFixedLayoutChunk = 0x21A25;
constexpr std::uint32_t kAdjustLayoutChunk = 0x7020;
constexpr std::uint32_t kPublishChunk = 0x21A20;
// The last switch is a 16-bit value at byte 24, which ends at 26.
constexpr std::uint64_t kAdjustLayoutSize = 26;

constexpr std::string_view kEpub = "EPubExportPreference";
constexpr std::string_view kFixedLayout = "EPubFixedLayoutExportPreference";
constexpr std::string_view kHtml = "HTMLExportPreference";
constexpr std::string_view kPublish = "PublishExportPreference";
constexpr const char* kDefaultEpubId = "urn:uuid:29d919dd-24f5-4384-be78-b447c9dc299b";

// Written in this order when the fixed-layout chunk is absent; the metadata names follow as empty
// values.
constexpr std::pair<const char*, const char*> kFixedLayoutDefaults[] = {
    {"EpubCover", "FirstPage"}, {"CoverImageFile", ""}, {"TocStyleName", "$ID/"},
    {"EpubPublisher", ""},      {"Id", kDefaultEpubId}, {"EpubNavigationStyles", "NoNavigation"},
};

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
};

// Version major.minor or later.
bool at_least(const PrefsStep& step, Version version) {
    // The minor number counts only when the majors are equal. Against {9, 2}, version 9.1 fails,
    // 9.2 passes, and 10.0 passes although its minor is lower.
    return step.version_major > version.major ||
           (step.version_major == version.major && step.version_minor >= version.minor);
}

bool epub_name_allowed(const PrefsStep& step, std::string_view name) {
    return epub_export_attribute_allowed(step.version_major, step.version_minor, name);
}

// The pairs are taken by value so that each text can be moved out. No version filter is applied
// here, unlike the loop in read_epub_export.
void push_pairs(PrefsStep& step, std::string_view element, PreferencePairs pairs) {
    for (auto& [name, value] : pairs) step.push(element, name, std::move(value));
}

void push_epub_defaults(PrefsStep& step) {
    // Version 18.0 still gets Epub2 and 18.1 the first Epub3. The image size option below switches
    // in the same manner between 21.0 and 21.1.
    step.push(kEpub, "Version", at_least(step, {18, 1}) ? "Epub3" : "Epub2");
    step.push(kEpub, "Id", kDefaultEpubId);
    step.push(kEpub, "TocStyleName", "$ID/");
    step.push(kEpub, "UseTocStyle", "false");
    step.push(kEpub, "ExportOrder", "LayoutOrder");
    step.push(kEpub, "EpubCover", "FirstPage");
    step.push(kEpub, "CoverImageFile", "");
    step.push(kEpub, "BreakDocument", "false");
    step.push(kEpub, "ParagraphStyleName", "$ID/NormalParagraphStyle");
    step.push(kEpub, "EpubPublisher", "");
    step.push(kEpub, "PreserveLayoutAppearence", "true");
    step.push(kEpub, "ImageExportResolution", "Ppi150");
    step.push(kEpub, "CustomImageSizeOption",
              at_least(step, {21, 1}) ? "SizeRelativeToTextFlow" : "SizeFixed");
    step.push(kEpub, "EmbedFont", "true");
    // These defaults bypass epub_export_attribute_allowed, so the version limits here and at the
    // next test repeat the ones in that function; a change to one must be made in the other. A
    // 10.0 document passes both tests and gets both groups.
    if (at_least(step, {9, 2})) {
        step.push(kEpub, "FootnotePlacement", "FootnoteAfterStory");
        step.push(kEpub, "UseOriginalImageOnExport", "false");
    }
    if (at_least(step, {10, 0})) {
        for (const char* name : kEpubMetadataNames) step.push(kEpub, name, "");
        step.push(kEpub, "UseExistingImageOnExport", "false");
    }
}

// A chunk no layout reads still gives its version code and an identifier
// found in its bytes; one too short for the code ends the read.
StepResult push_epub_fallback(PrefsStep& step, Bytes chunk) {
    auto code = read_u32_at(step.order(), chunk, 0);
    if (!code) return std::unexpected(code.error());
    // Code 0 is Epub2 and code 1 is Epub3. A higher code writes no version, but the search for an
    // identifier still runs, and finding none is no error.
    if (*code <= 1) step.push(kEpub, "Version", *code == 0 ? "Epub2" : "Epub3");
    if (auto id = find_embedded_uuid_string(step.order(), step.reader.string_tag(), chunk, 4)) {
        step.push(kEpub, "Id", std::move(id->text));
    }
    return {};
}

// The nine names are written to both EPUB elements, always empty, from 19.3 on. The page
// navigation switch needs 19.4 and goes to the reflowable element only, so a 19.3 document gets 18
// entries and a 19.4 document 19.
void push_accessibility_defaults(PrefsStep& step) {
    if (at_least(step, {19, 3})) {
        for (const char* name :
             {"EpubAccessibilityFeature", "EpubAccessibilityHazard", "EpubAccessibilityMode",
              "EpubAccessibilityModeSufficient", "EpubAccessibilitySummary",
              "EpubAccessibilityConformsTo", "EpubAccessibilityCertifiedBy",
              "EpubAccessibilityCredentials", "EpubAccessibilityReportLink"}) {
            step.push(kEpub, name, "");
            step.push(kFixedLayout, name, "");
        }
    }
    if (at_least(step, {19, 4})) step.push(kEpub, "EpubCreatePageNavigation", "true");
}

}  // namespace

bool epub_export_attribute_allowed(std::uint32_t major, std::uint32_t minor,
                                   std::string_view name) {
    // The same rule as at_least, but on bare numbers, because this function is not given a
    // PrefsStep.
    const auto reached = [&](std::uint32_t x, std::uint32_t y) {
        return major > x || (major == x && minor >= y);
    };
    for (std::string_view late : kEpubMetadataNames) {
        if (name == late) return reached(10, 0);
    }
    if (name == "UseExistingImageOnExport") return reached(10, 0);
    if (name == "FootnotePlacement" || name == "UseOriginalImageOnExport") return reached(9, 2);
    // Names without a limit of their own need 8.0. read_epub_export has already returned for
    // anything below major 8, so for its calls this holds.
    return reached(8, 0);
}

StepResult read_dictionary_composition(PrefsStep& step) {
    auto chunk = step.chunk(kCompositionChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // Only the presence of the chunk matters; its bytes are not read.
    step.push("DictionaryPreference", "Composition", *chunk ? "UseDocument" : "Both");
    return {};
}

StepResult read_epub_export(PrefsStep& step) {
    if (step.version_major < 8) return {};
    // Versions 8 and 9 get this entry before the chunk is looked up, so it is written whether the
    // chunk is present, absent or unreadable.
    if (step.version_major <= 9) step.push(kEpub, "ViewDocumentAfterExport", "true");
    auto chunk = step.chunk(kEpubChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        push_epub_defaults(step);
        return {};
    }
    auto pairs = read_epub_export_preference(step.order(), step.reader.string_tag(), **chunk);
    // The layout reader's own error is dropped in favour of the fallback. The step fails from here
    // only when the chunk is too short for the 4-byte version code.
    if (!pairs) return push_epub_fallback(step, **chunk);
    for (auto& [name, value] : *pairs) {
        // The decoded names are filtered by version: a 9.1 document whose chunk yields
        // FootnotePlacement does not get it written, since that needs 9.2.
        if (epub_name_allowed(step, name)) step.push(kEpub, name, std::move(value));
    }
    return {};
}

StepResult read_html_export(PrefsStep& step) {
    // Major 7 skips the HTML section. It still reaches the accessibility defaults, which write
    // nothing before 19.3, so such a document gets no entry from this step.
    if (step.version_major != 7) {
        auto chunk = step.chunk(kHtmlChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (*chunk) {
            push_pairs(step, kHtml, read_export_order_options(step.order(), step.reader.string_tag(), **chunk));
        } else {
            step.push(kHtml, "ExportOrder", "LayoutOrder");
            step.push(kHtml, "ViewDocumentAfterExport", "true");
            step.push(kHtml, "PreserveLayoutAppearence", "false");
            step.push(kHtml, "PreserveLocalOverride", "true");
        }
    }
    // These belong to the EPUB elements but are written from this step, after the HTML entries and
    // whether or not the HTML chunk exists. A failed chunk lookup returns earlier and leaves them
    // out.
    push_accessibility_defaults(step);
    return {};
}

StepResult read_fixed_layout_epub_export(PrefsStep& step) {
    if (step.version_major <= 9) return {};
    auto chunk = step.chunk(kFixedLayoutChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (*chunk) {
        auto pairs = read_epub_fixed_layout_export_preference(step.order(), step.reader.string_tag(), **chunk);
        // A chunk that is present but does not decode writes nothing; the defaults below are for
        // an absent chunk only.
        if (pairs) push_pairs(step, kFixedLayout, std::move(*pairs));
        return {};
    }
    for (const auto& [name, value] : kFixedLayoutDefaults) step.push(kFixedLayout, name, value);
    // The metadata names need version 10.0, which the test at the top of this function already
    // ensures, so no further check is made.
    for (const char* name : kEpubMetadataNames) step.push(kFixedLayout, name, "");
    return {};
}

StepResult read_adjust_layout(PrefsStep& step) {
    if (step.version_major < 14) return {};
    auto chunk = step.chunk(kAdjustLayoutChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() != kAdjustLayoutSize) return {};
    const Bytes data = **chunk;
    constexpr std::pair<const char*, std::uint64_t> kSwitches[] = {
        {"EnableAdjustLayout", 0}, {"AllowFontSizeAndLeadingAdjustment", 4}, {"EnableAutoAdjustMargins", 24}};
    for (const auto& [name, offset] : kSwitches) {
        // Each switch is judged on its own: a value of 2 at byte 4 leaves out the font size
        // attribute, while the other two are still written.
        switch (load_u16(data, offset, step.order())) {
            case 0: step.push("AdjustLayoutPreference", name, "false"); break;
            case 1: step.push("AdjustLayoutPreference", name, "true"); break;
            default: break;
        }
    }
    return {};
}

StepResult read_publish_export(PrefsStep& step) {
    // Publishing came with major 11; major 10 documents have no section.
    if (step.version_major <= 10) return {};
    auto chunk = step.chunk(kPublishChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (*chunk) {
        auto pairs = read_publish_export_preference(step.order(), step.reader.string_tag(), **chunk);
        // As with the fixed layout, a chunk that does not decode gives no entries and no error,
        // and the four defaults below are not used in its place.
        if (pairs) push_pairs(step, kPublish, std::move(*pairs));
        return {};
    }
    step.push(kPublish, "PublishFileName", "");
    step.push(kPublish, "PublishDescription", "");
    step.push(kPublish, "PublishPageRange", "");
    step.push(kPublish, "CoverPage", "$ID/");
    return {};
}

}  // namespace quib
