/*
 * Encodes stories from plain specs, layer by layer: the run functions make the bytes of one run,
 * block_chunk wraps runs into a block, and the two list chunks tie blocks to a strand and strands
 * to a story. story_objects walks a StorySpec and emits the objects, which refer to one another by
 * UID. simple_story fills in such a spec for the common case. The caller picks the UIDs and passes
 * one byte order throughout.
 */
#include "story_fixtures.hpp"

namespace quib::fixture::stories {

std::uint32_t characters_of(std::string_view utf8) {
    std::uint32_t n = 0;
    for (const char c : utf8) {
        // Skips UTF-8 continuation bytes (10xxxxxx), so each character counts once by its first
        // byte. U+1F600 takes four bytes and counts as 1, though it is two UTF-16 units. The text
        // must be valid UTF-8.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

RunSpec text_run(ByteOrder order, std::string_view utf8) {
    const std::u16string units = utf16_units(utf8);
    // The length is in UTF-16 units, so it can exceed characters_of for the same text.
    return {static_cast<std::uint32_t>(units.size()), encode_text_segments(order, units)};
}

RunSpec attribute_run(ByteOrder order, std::uint32_t length, std::uint32_t style,
                      const std::vector<AttributeSpec>& entries,
                      std::optional<std::uint16_t> count) {
    ByteWriter w(order);
    // An overriding count changes just this number; the entries are still written in full, so a
    // test can make the two disagree.
    w.u32(style).u16(count.value_or(static_cast<std::uint16_t>(entries.size())));
    w.bytes(encode_attribute_list(order, entries));
    return {length, w.take()};
}

RunSpec marker_run(ByteOrder order, std::uint32_t length,
                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& markers) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(markers.size()));
    for (const auto& [marker_class, uid] : markers) w.u32(marker_class).u32(uid);
    return {length, w.take()};
}

RunSpec owner_run(ByteOrder order, std::uint32_t length, std::uint32_t owner,
                  std::uint32_t cell_key) {
    ByteWriter w(order);
    w.u32(owner).u32(cell_key);
    return {length, w.take()};
}

RunSpec change_run(ByteOrder order, std::uint32_t length, const std::vector<ChangeSpec>& changes) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(changes.size()));
    for (const ChangeSpec& change : changes) {
        w.bytes(encode_string(order, change.user, false));
        w.u16(change.type)
            .u32(static_cast<std::uint32_t>(change.date >> 32))
            .u32(static_cast<std::uint32_t>(change.date))
            .zeros(2);
    }
    return {length, w.take()};
}

RunSpec plain_run(std::uint32_t length) { return {length, {}}; }

ByteVec strand_list_chunk(ByteOrder order, const std::vector<std::uint32_t>& strands) {
    ByteWriter w(order);
    w.zeros(6);
    w.u32(strands.empty() ? 0 : strands.front());
    // Counts the strands after the first: {5, 6, 7} gives 5, 2, 6, 7 behind the six zero bytes,
    // and an empty list gives two zeros.
    w.u32(strands.empty() ? 0 : static_cast<std::uint32_t>(strands.size() - 1));
    for (std::size_t i = 1; i < strands.size(); ++i) w.u32(strands[i]);
    return w.take();
}

namespace {

std::uint32_t block_length(const BlockSpec& block) {
    // Whether a length is present decides, not its value, so a given 0 is stored as 0 and not
    // replaced by the sum.
    if (block.length) return *block.length;
    std::uint32_t sum = 0;
    for (const RunSpec& run : block.runs) sum += run.length;
    return sum;
}

}  // namespace

ByteVec block_list_chunk(ByteOrder order, const std::vector<BlockSpec>& blocks) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(blocks.size()));
    // The block's length is stored here and not in block_chunk, so it can differ from what the
    // runs add up to.
    for (const BlockSpec& block : blocks) w.u32(block_length(block)).u32(block.uid);
    return w.take();
}

ByteVec block_chunk(ByteOrder order, const BlockSpec& block) {
    ByteWriter w(order);
    w.u32(block.kind).zeros(4).u16(static_cast<std::uint16_t>(block.runs.size()));
    for (const RunSpec& run : block.runs) {
        // Each record is built apart because its size in bytes goes in front of it. The size takes
        // in the run's length field: a plain_run has 4, an owner_run 12.
        ByteWriter record(order);
        record.u32(run.length).bytes(run.data);
        w.u32(static_cast<std::uint32_t>(record.size())).bytes(record.data());
    }
    return w.take();
}

std::vector<ObjectSpec> story_objects(ByteOrder order, const StorySpec& story) {
    std::vector<std::uint32_t> strand_uids;
    for (const StrandSpec& strand : story.strands) strand_uids.push_back(strand.uid);
    std::vector<Chunk> chunks{{0x223, strand_list_chunk(order, strand_uids)}};
    chunks.insert(chunks.end(), story.extra_chunks.begin(), story.extra_chunks.end());
    std::vector<ObjectSpec> objects{{story.uid, story.class_id, chunk_run(order, chunks), {}}};
    for (const StrandSpec& strand : story.strands) {
        std::vector<Chunk> strand_chunks;
        // Without the list the blocks below still become objects, but no chunk of the strand names
        // them.
        if (strand.has_block_list) {
            strand_chunks.push_back({0x261, block_list_chunk(order, strand.blocks)});
        }
        objects.push_back({strand.uid, strand.class_id, chunk_run(order, strand_chunks), {}});
        for (const BlockSpec& block : strand.blocks) {
            objects.push_back(
                {block.uid, kBlockClass, chunk_run(order, {{0x262, block_chunk(order, block)}}), {}});
        }
    }
    return objects;
}

StorySpec simple_story(ByteOrder order, std::uint32_t uid, std::string_view text,
                       std::vector<RunSpec> paragraph_runs, std::vector<RunSpec> character_runs) {
    // Counted in characters and given to the text block explicitly, since the sum of its runs
    // would count UTF-16 units.
    const std::uint32_t characters = characters_of(text);
    // The strand and blocks take the UIDs after the story's, so uid to uid + 4 must be free: a
    // story at 0x100 uses up to 0x104. An empty run list leaves out its block and its UID unused.
    StrandSpec strand{uid + 1, kTextStrandClass, {}, true};
    strand.blocks.push_back({uid + 2, 0x202, {text_run(order, text)}, characters});
    if (!paragraph_runs.empty()) {
        strand.blocks.push_back({uid + 3, 0x204, std::move(paragraph_runs), 0});
    }
    if (!character_runs.empty()) {
        strand.blocks.push_back({uid + 4, 0x203, std::move(character_runs), 0});
    }
    return StorySpec{uid, kStoryClass, {std::move(strand)}, {}};
}

}  // namespace quib::fixture::stories
