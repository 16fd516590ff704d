// The strands of a story: its text, attribute runs, markers, owner ranges
// and tracked changes; the conversion of their positions from characters to
// UTF-16 offsets; and the cutting of the text into text ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "error.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

class Reader;
struct Story;

// Strand run kinds.
inline constexpr std::uint32_t kTextRunKind = 0x202;
inline constexpr std::uint32_t kCharacterRunKind = 0x203;
inline constexpr std::uint32_t kParagraphRunKind = 0x204;
inline constexpr std::uint32_t kMarkerRunKind = 0x209;
inline constexpr std::uint32_t kOwnerRunKind = 0x2A4;
inline constexpr std::uint32_t kSilentRunKind = 0x420D;  // neither read nor counted
inline constexpr std::uint32_t kTrackedChangeRunKind = 0xA466;

// What the strands of one story hold. Positions are characters as read,
// each strand numbering from 0, until convert_positions makes them UTF-16
// offsets in the whole text.
struct StrandContents {
    std::vector<std::uint16_t> text;  // the text runs of all strands, in order
    std::vector<AttributeRun> paragraph_runs;  // one list across strands
    std::vector<AttributeRun> character_runs;
    std::vector<MarkerEntry> markers;
    std::vector<OwnerRange> owner_ranges;
    std::vector<TrackedChangeRange> tracked_changes;
    std::vector<TextSpan> hyperlink_spans;
    std::optional<std::uint32_t> xml_strand;  // the last strand of class 0x2B8
};

// Reads the strand list (chunk 0x223) and every strand's blocks. Strands
// without a record or without chunk 0x261 add nothing.
Expected<StrandContents> read_strands(Reader& reader, std::uint32_t story_uid);

// Character positions of one text to UTF-16 offsets, built once per story.
// A surrogate pair is one character; so is any other unit.
class PositionMap {
public:
    explicit PositionMap(std::span<const std::uint16_t> text);

    // The offset of character x; past the text, positions go on one to one.
    std::uint64_t map_text_index(std::uint64_t x) const;
    std::uint64_t text_length() const { return text_length_; }

private:
    // Per character, then the text length; empty when every character is
    // one unit, so that the map is the identity.
    std::vector<std::uint64_t> offsets_;
    std::uint64_t text_length_ = 0;
};

// Attribute-run lengths, markers, owner ranges, tracked changes and
// hyperlink spans from characters to UTF-16 offsets.
void convert_positions(const PositionMap& positions, StrandContents& contents);

// A text range and the owner range (an index into the owner list) that
// holds its start, if any.
struct OwnedTextRange {
    TextRange range;
    std::optional<std::size_t> owner;
};

// Cuts the converted text at every run end and owner-range start and end.
std::vector<OwnedTextRange> cut_text_ranges(const StrandContents& contents);

// Gives each range to its owner: a footnote, note, deleted-text change,
// the story itself or a table cell; ranges whose owner is not found are
// dropped.
void hand_out_text_ranges(Story& story, std::vector<OwnedTextRange> ranges,
                          const std::vector<OwnerRange>& owners);

}  // namespace quib
