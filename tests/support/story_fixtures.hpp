// Story objects for tests: the strand list, strands with their blocks and
// runs of every kind, in either byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::stories {

inline constexpr std::uint32_t kStoryClass = 0x201;
inline constexpr std::uint32_t kTextStrandClass = 0x236;
inline constexpr std::uint32_t kBlockClass = 0x27F;

// Characters of a UTF-8 text as the strands count them: a surrogate pair is one.
std::uint32_t characters_of(std::string_view utf8);

// One run record: its length (characters; UTF-16 units for text) and the
// bytes of its kind after the length.
struct RunSpec {
    std::uint32_t length = 0;
    ByteVec data;
};

// A text run holding the text's UTF-16 units.
RunSpec text_run(ByteOrder order, std::string_view utf8);
// A character (0x203) or paragraph (0x204) attribute run. `count`
// overrides the stored entry count.
RunSpec attribute_run(ByteOrder order, std::uint32_t length, std::uint32_t style,
                      const std::vector<AttributeSpec>& entries = {},
                      std::optional<std::uint16_t> count = std::nullopt);
// Marker entries (class, UID) at the run's start.
RunSpec marker_run(ByteOrder order, std::uint32_t length,
                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& markers);
RunSpec owner_run(ByteOrder order, std::uint32_t length, std::uint32_t owner,
                  std::uint32_t cell_key);

struct ChangeSpec {
    std::string_view user;
    std::uint16_t type = 2;
    std::uint64_t date = 0;
};
RunSpec change_run(ByteOrder order, std::uint32_t length, const std::vector<ChangeSpec>& changes);
// A run with nothing after its length, as unread kinds are.
RunSpec plain_run(std::uint32_t length);

struct BlockSpec {
    std::uint32_t uid = 0;
    std::uint32_t kind = 0x202;
    std::vector<RunSpec> runs;
    // Stored block length in characters; the sum of the run lengths when absent.
    std::optional<std::uint32_t> length;
};

struct StrandSpec {
    std::uint32_t uid = 0;
    std::uint32_t class_id = kTextStrandClass;
    std::vector<BlockSpec> blocks;
    bool has_block_list = true;  // chunk 0x261
};

// Chunk 0x223: six unread bytes, the first strand, then the others counted.
ByteVec strand_list_chunk(ByteOrder order, const std::vector<std::uint32_t>& strands);
// Chunk 0x261: the block count, then (length, UID) per block.
ByteVec block_list_chunk(ByteOrder order, const std::vector<BlockSpec>& blocks);
// Chunk 0x262: kind, four unread bytes, the run count and the run records.
ByteVec block_chunk(ByteOrder order, const BlockSpec& block);

struct StorySpec {
    std::uint32_t uid = 0;
    std::uint32_t class_id = kStoryClass;
    std::vector<StrandSpec> strands;
    std::vector<Chunk> extra_chunks;  // after the strand list
};

// The story object, its strands and their blocks.
std::vector<ObjectSpec> story_objects(ByteOrder order, const StorySpec& story);

// A story of one strand with one block per run list: text, then paragraph
// runs, then character runs (each block's length is the text's).
StorySpec simple_story(ByteOrder order, std::uint32_t uid, std::string_view text,
                       std::vector<RunSpec> paragraph_runs = {},
                       std::vector<RunSpec> character_runs = {});

}  // namespace quib::fixture::stories
