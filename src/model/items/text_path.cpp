#include "model/items/text_path.hpp"

#include <algorithm>

#include "database.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTextPathChunk = 0xB30A;
constexpr std::uint32_t kTextPathClass = 0xB320;
constexpr std::uint32_t kTextPathContentChunk = 0xB334;
constexpr std::uint32_t kFrameContentClass = 0x263;
constexpr std::uint32_t kPathFrameClass = 0xB318;
constexpr std::uint32_t kContentListChunk = 0x15B;
constexpr std::uint32_t kThreadChunk = 0x220;
constexpr std::uint32_t kStoryThreadChunk = 0x205;
constexpr std::uint32_t kContentTransformChunk = 0x2DE;

// The owner UID at bytes 4..8 of an object's chunk 0x15B; none without it.
Expected<std::optional<std::uint32_t>> owner_of(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kContentListChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::optional<std::uint32_t>{};
    if ((*chunk)->size() < 8) return chunk_data_ends(0);
    return std::optional<std::uint32_t>{load_u32(**chunk, 4, reader.byte_order())};
}

}  // namespace

Expected<std::optional<std::uint32_t>> frame_owner(Reader& reader, std::uint32_t uid) {
    auto content = owner_of(reader, uid);
    if (!content || !*content) return content;
    auto item = owner_of(reader, **content);
    if (!item || !*item) return item;
    if (**item == 0) return std::optional<std::uint32_t>{};
    return item;
}

Expected<StoryLink> read_story_link(Reader& reader, std::uint32_t frame_object_uid) {
    const ByteOrder order = reader.byte_order();
    StoryLink link;
    auto thread_ref = reader.get_chunk(frame_object_uid, kThreadChunk);
    if (!thread_ref) return failed(thread_ref.error());
    if (!*thread_ref) return link;
    if ((*thread_ref)->size() < 4) return chunk_data_ends(0);
    const std::uint32_t thread = load_u32(**thread_ref, 0, order);

    auto story_chunk = reader.get_chunk(thread, kStoryThreadChunk);
    if (!story_chunk) return failed(story_chunk.error());
    if (!*story_chunk) return link;
    if ((*story_chunk)->size() < 4) return chunk_data_ends(0);
    Cursor c = reader.cursor(**story_chunk);
    const std::uint32_t story = *c.read_u32();
    if (story != 0) link.story = story;
    auto frames = c.read_u32_list();
    if (!frames) return failed(frames.error());

    std::vector<std::uint32_t> owners;
    for (std::uint32_t frame : *frames) {
        auto owner = frame_owner(reader, frame);
        if (!owner) return failed(owner.error());
        if (!*owner || (!owners.empty() && owners.back() == **owner)) continue;
        owners.push_back(**owner);
    }
    auto own = frame_owner(reader, frame_object_uid);
    if (!own) return failed(own.error());
    if (*own) {
        const auto at = std::find(owners.begin(), owners.end(), **own);
        if (at != owners.end()) {
            if (at != owners.begin()) link.previous_frame = *(at - 1);
            if (at + 1 != owners.end()) link.next_frame = *(at + 1);
        }
    }
    return link;
}

Expected<std::optional<std::uint8_t>> read_frame_orientation(Reader& reader,
                                                             std::uint32_t content_uid) {
    auto chunk = reader.get_chunk(content_uid, kContentTransformChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::optional<std::uint8_t>{};
    Cursor c = reader.cursor(**chunk);
    auto m = c.read_matrix();
    if (!m) return std::optional<std::uint8_t>{kFrameOtherTransform};
    if (m->a == 1 && m->b == 0 && m->c == 0 && m->d == 1) {
        return std::optional<std::uint8_t>{kFrameUnrotated};
    }
    if (m->a == 0 && m->b == 1 && m->c == -1 && m->d == 0) {
        return std::optional<std::uint8_t>{kFrameQuarterTurn};
    }
    return std::optional<std::uint8_t>{kFrameOtherTransform};
}

Expected<std::vector<std::vector<std::uint32_t>>> text_frame_content_lists(
    Reader& reader, const std::vector<std::uint32_t>& uids) {
    std::vector<std::vector<std::uint32_t>> lists;
    for (std::uint32_t uid : uids) {
        if (find_class_of_uid(reader.database(), uid) != kFrameContentClass) continue;
        auto list = reader.get_uid_list_after_header(uid, kContentListChunk);
        if (!list) return failed(list.error());
        lists.push_back(std::move(*list));
    }
    return lists;
}

std::optional<std::uint32_t> first_path_frame_object(
    const Reader& reader, const std::vector<std::vector<std::uint32_t>>& lists) {
    for (const auto& list : lists) {
        for (std::uint32_t uid : list) {
            if (find_class_of_uid(reader.database(), uid) == kPathFrameClass) return uid;
        }
    }
    return std::nullopt;
}

Expected<std::optional<TextPath>> read_text_path(Reader& reader, std::uint32_t item_uid) {
    auto chunk = reader.get_chunk(item_uid, kTextPathChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::optional<TextPath>{};
    Cursor c = reader.cursor(**chunk);
    auto path_uid = c.read_u32();
    if (!path_uid) return failed(path_uid.error());
    if (*path_uid == 0 || find_class_of_uid(reader.database(), *path_uid) != kTextPathClass) {
        return std::optional<TextPath>{};
    }
    TextPath path;
    path.uid = *path_uid;
    auto effects = c.read_bytes(8);
    if (!effects) return failed(effects.error());
    const ByteOrder order = reader.byte_order();
    path.standard_effects = load_u16(*effects, 0, order) == 1 &&
                            load_u16(*effects, 2, order) == 4 && load_u32(*effects, 4, order) == 3;
    auto flip = c.read_u8();
    if (!flip) return failed(flip.error());
    path.flipped = *flip == 1;
    if (auto unused = c.read_u8(); !unused) return failed(unused.error());
    auto start = c.read_f64();
    if (!start) return failed(start.error());
    auto end = c.read_f64();
    if (!end) return failed(end.error());
    path.start_bracket = *start;
    path.end_bracket = *end;

    auto contents = reader.get_uid_list_after_header(*path_uid, kTextPathContentChunk);
    if (!contents) return failed(contents.error());
    auto lists = text_frame_content_lists(reader, *contents);
    if (!lists) return failed(lists.error());
    if (auto frame = first_path_frame_object(reader, *lists)) {
        auto link = read_story_link(reader, *frame);
        if (!link) return failed(link.error());
        path.link = *link;
    }
    return std::optional<TextPath>{std::move(path)};
}

}  // namespace quib
