// Pieces of story text with uniform formatting, and what the strands of a
// story hold before their text is cut into such pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/attrs.hpp"
#include "model/shared.hpp"

namespace quib {

// A piece of story text (UTF-8) with one paragraph run and one character run,
// whose lists it shares with every other range of those runs. Positions are
// UTF-16 offsets in the story text.
struct TextRange {
    std::string text;
    SharedAttributeList paragraph_attributes;
    SharedAttributeList character_attributes;
    std::optional<std::uint32_t> paragraph_style;
    std::optional<std::uint32_t> character_style;
    std::uint64_t start = 0;
    std::uint64_t paragraph_index = 0;  // of the paragraph run that covers `start`
};

// UTF-16 units of a UTF-8 text, counted from its bytes: a continuation byte
// counts 0, a four-byte lead 2, every other byte 1.
std::uint64_t utf16_length(std::string_view utf8);

// The end of a range: its start plus the UTF-16 length of its text.
inline std::uint64_t range_end(const TextRange& range) {
    return range.start + utf16_length(range.text);
}

// The end of each range of a list, counted once: a question about a list
// asked per use (per source, per marker) then costs a lookup, not a count.
std::vector<std::uint64_t> range_ends(std::span<const TextRange> ranges);

// The index of the last range starting at or before the position when it
// holds the position; the ranges are sorted by start and `ends` are theirs.
std::optional<std::size_t> range_holding(std::span<const TextRange> ranges,
                                         std::span<const std::uint64_t> ends,
                                         std::uint64_t position);

// A paragraph (strand run kind 0x204) or character (0x203) attribute run.
struct AttributeRun {
    std::uint64_t length = 0;  // characters while read, UTF-16 units once converted
    std::uint32_t style_uid = 0;
    SharedAttributeList attributes;  // held by each text range of the run
};

// One entry of a marker run: the object anchored at the run's start.
struct MarkerEntry {
    std::uint64_t position = 0;
    std::uint32_t marker_class = 0;
    std::uint32_t marker_uid = 0;
};

// Text of a footnote, note, deleted-text change or table cell inside the
// story text.
struct OwnerRange {
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t owner_uid = 0;
    std::uint32_t cell_key = 0;
};

struct TrackedChange {
    std::string user_name;
    std::uint64_t date = 0;  // Windows file time
    std::uint16_t change_type = 0;  // 1 deletion, 2 insertion
};

struct TrackedChangeRange {
    std::vector<TrackedChange> changes;
    std::uint64_t position = 0;
    std::uint64_t length = 0;
};

// A hyperlink source range over the story text.
struct TextSpan {
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t uid = 0;  // the hyperlink source object
    std::uint8_t kind = 0;
};

// The text range that an endnote belongs to.
struct EndnoteRange {
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t uid = 0;  // the range object
    std::uint32_t endnote_uid = 0;
};

}  // namespace quib
