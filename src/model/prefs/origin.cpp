// The text-threads switch, chapter numbering and the ruler origin.
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTextThreadsChunk = 0xCA0B;
constexpr std::uint32_t kChapterNumberChunk = 0x1A4C4;
constexpr std::uint32_t kRulerOriginChunk = 0x808;

// An unknown code gives null, and read_chapter_numbering then leaves the format out instead of
// writing a default.
const char* chapter_format_text(std::uint32_t code) {
    switch (code) {
        case 0x1A473: return "001,002,003...";
        case 0x1A477: return "1, 2, 3, 4...";
        case 0x1A479: return "i, ii, iii, iv...";
        case 0x1A47A: return "A, B, C, D...";
        default: return nullptr;
    }
}

const char* chapter_source_text(std::uint32_t code) {
    switch (code) {
        case 1: return "UserDefined";
        case 3: return "ContinueFromPreviousDocument";
        default: return nullptr;
    }
}

// The format is a typed child of the element's Properties, so it goes to property_entries and not
// through step.push like the source and the number.
void push_chapter_format(PrefsStep& step, const char* text) {
    step.prefs.property_entries.push_back(
        {"ChapterNumberPreference", "ChapterNumberFormat", PreferenceTypedText{text, "string"}});
}

}  // namespace

StepResult read_text_threads(PrefsStep& step) {
    // Read only for documents newer than 21.0.
    if (step.version_major < 21 || (step.version_major == 21 && step.version_minor == 0)) return {};
    auto chunk = step.chunk(kTextThreadsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // A missing chunk counts as off, so past the version test the entry is written either way.
    const bool shown = *chunk && read_chunk_u16_is_one(step.order(), **chunk);
    step.push("ViewPreference", "ShowTextThreads", shown ? "true" : "false");
    return {};
}

StepResult read_chapter_numbering(PrefsStep& step) {
    auto chunk = step.chunk(kChapterNumberChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // Defaults stand in for a missing chunk only. One that is present but shorter than its three
    // 32-bit values (12 bytes) gives no entries at all.
    if (!*chunk) {
        push_chapter_format(step, "1, 2, 3, 4...");
        step.push("ChapterNumberPreference", "ChapterNumberSource", "ContinueFromPreviousDocument");
        step.push("ChapterNumberPreference", "ChapterNumber", "1");
        return {};
    }
    if ((*chunk)->size() < 12) return {};
    const Bytes data = **chunk;
    if (const char* text = chapter_format_text(load_u32(data, 0, step.order()))) {
        push_chapter_format(step, text);
    }
    if (const char* text = chapter_source_text(load_u32(data, 4, step.order()))) {
        step.push("ChapterNumberPreference", "ChapterNumberSource", text);
    }
    // Written even when the format or source code above has no name.
    step.push("ChapterNumberPreference", "ChapterNumber",
              std::to_string(load_u32(data, 8, step.order())));
    return {};
}

StepResult read_ruler_origin(PrefsStep& step) {
    auto chunk = step.chunk(kRulerOriginChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // Set before the chunk is examined, so a missing chunk, a size other than 2 or an unknown code
    // all end as 0.
    step.prefs.ruler_origin = 0;
    if (*chunk && (*chunk)->size() == 2) {
        const std::uint16_t code = load_u16(**chunk, 0, step.order());
        // Only 1 and 2 reach the cast, so narrowing to 8 bits loses nothing. A stored 258 is
        // rejected here and does not turn into 2.
        if (code == 1 || code == 2) step.prefs.ruler_origin = static_cast<std::uint8_t>(code);
    }
    return {};
}

}  // namespace quib
