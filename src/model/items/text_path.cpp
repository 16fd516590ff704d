/*
 * Reads the text path attached to a page item and works out where a frame stands in its story's
 * thread. An item's chunk leads to a text path object, whose content objects are scanned for a
 * path frame object; that frame's thread then gives the story and the neighbouring page items.
 * Neighbours are page items, not frame objects, so frames are first turned into owners by climbing
 * two owner links. Owner, thread, scan and path frame results are kept in the reader's item cache
 * by UID, which avoids repeated reads when many frames share a thread.
 */
#include "model/items/text_path.hpp"

#include "database.hpp"
#include "model/items/item_reader.hpp"
#include "model/items/read_cache.hpp"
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
// Every frame of a thread asks for the owners of the same objects: each is
// read once.
Expected<std::optional<std::uint32_t>> owner_of(Reader& reader, std::uint32_t uid) {
    return read_once(item_read_cache(reader).owners, uid,
                     [&]() -> Expected<std::optional<std::uint32_t>> {
                         auto chunk = reader.get_chunk(uid, kContentListChunk);
                         if (!chunk) return failed(chunk.error());
                         if (!*chunk) return std::optional<std::uint32_t>{};
                         // The owner ends at byte 8, so a shorter chunk is an error and not a
                         // missing owner. The value returned may still be 0; frame_owner turns a
                         // final 0 into none.
                         if ((*chunk)->size() < 8) return chunk_data_ends(0);
                         return std::optional<std::uint32_t>{
                             load_u32(**chunk, 4, reader.byte_order())};
                     });
}

// The thread's story and the owners of its frames, built once per thread:
// every frame of the thread finds its neighbours in it.
const Expected<std::optional<ThreadFrames>>& thread_frames(Reader& reader, std::uint32_t thread) {
    // Returns a reference to the cached result, errors included, so callers must not keep it
    // beyond the life of the reader's cache.
    return read_once(
        item_read_cache(reader).threads, thread, [&]() -> Expected<std::optional<ThreadFrames>> {
            auto chunk = reader.get_chunk(thread, kStoryThreadChunk);
            if (!chunk) return failed(chunk.error());
            if (!*chunk) return std::optional<ThreadFrames>{};
            if ((*chunk)->size() < 4) return chunk_data_ends(0);
            Cursor c = reader.cursor(**chunk);
            ThreadFrames frames;
            // The size check above guarantees these four bytes, which is why the read is
            // dereferenced without a test. A story of 0 leaves the story unset.
            if (const std::uint32_t story = *c.read_u32(); story != 0) frames.story = story;
            auto list = c.read_u32_list();
            if (!list) return failed(list.error());
            for (std::uint32_t frame : *list) {
                auto owner = frame_owner(reader, frame);
                if (!owner) return failed(owner.error());
                // Frames without an owner are dropped, and neighbouring frames of one page item
                // collapse into one entry. Owners 5, 5, 8, 5 become 5, 8, 5, since only the
                // previous entry is compared.
                if (!*owner || (!frames.owners.empty() && frames.owners.back() == **owner)) continue;
                // The size before the push is the index of the new entry, so this must come first.
                // For 5, 8, 5 the map keeps 5 at 0 and 8 at 1; the later 5 does not replace its
                // first place.
                frames.first_place.emplace(**owner, frames.owners.size());
                frames.owners.push_back(**owner);
            }
            return std::optional<ThreadFrames>{std::move(frames)};
        });
}

// The path frame object that a text path object leads to: the first one its
// text-frame content objects list, each of which must read.
Expected<std::optional<std::uint32_t>> path_frame_object(Reader& reader, std::uint32_t path_uid) {
    return read_once(
        item_read_cache(reader).path_frames, path_uid,
        [&]() -> Expected<std::optional<std::uint32_t>> {
            auto contents = reader.get_uid_list_after_header(path_uid, kTextPathContentChunk);
            if (!contents) return failed(contents.error());
            std::optional<std::uint32_t> found;
            for (std::uint32_t uid : *contents) {
                // Content objects of other classes are passed over, not treated as errors.
                if (find_class_of_uid(reader.database(), uid) != kFrameContentClass) continue;
                auto scan = scan_frame_content(reader, uid);
                if (!scan) return failed(scan.error());
                // The loop goes on after a match so that a later content object that fails to read
                // still fails the whole lookup.
                if (!found) found = scan->path_frame_object;
            }
            return found;
        });
}

}  // namespace

// Climbs from the frame object to its content object and from there to the page item. If frame 10
// has owner 20 and object 20 has owner 30, the result is 30.
Expected<std::optional<std::uint32_t>> frame_owner(Reader& reader, std::uint32_t uid) {
    auto content = owner_of(reader, uid);
    // One test covers both an error and a missing owner; either is already in the form this method
    // returns.
    if (!content || !*content) return content;
    auto item = owner_of(reader, **content);
    if (!item || !*item) return item;
    if (**item == 0) return std::optional<std::uint32_t>{};
    return item;
}

Expected<StoryLink> read_story_link(Reader& reader, std::uint32_t frame_object_uid) {
    StoryLink link;
    auto thread_ref = reader.get_chunk(frame_object_uid, kThreadChunk);
    if (!thread_ref) return failed(thread_ref.error());
    // A frame object without a thread chunk gives an empty link, not an error.
    if (!*thread_ref) return link;
    if ((*thread_ref)->size() < 4) return chunk_data_ends(0);
    const std::uint32_t thread = load_u32(**thread_ref, 0, reader.byte_order());

    const Expected<std::optional<ThreadFrames>>& frames = thread_frames(reader, thread);
    if (!frames) return failed(frames.error());
    if (!*frames) return link;
    // This refers into the cached thread entry. The frame_owner call below goes through the
    // separate owners cache, so it adds nothing to the threads.
    const ThreadFrames& kept = **frames;
    link.story = kept.story;
    auto own = frame_owner(reader, frame_object_uid);
    if (!own) return failed(own.error());
    if (*own) {
        // A frame whose owner is unknown or not in the list keeps the story but gets no
        // neighbours.
        if (const auto at = kept.first_place.find(**own); at != kept.first_place.end()) {
            const std::size_t i = at->second;
            // With owners 5, 8, 5, item 8 gets 5 on both sides, while item 5 is placed at 0 and
            // gets no previous frame and 8 as the next.
            if (i > 0) link.previous_frame = kept.owners[i - 1];
            if (i + 1 < kept.owners.size()) link.next_frame = kept.owners[i + 1];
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
    // A matrix that cannot be read is reported as the other-transform code, so it does not fail
    // the caller; only an error in fetching the chunk does.
    if (!m) return std::optional<std::uint8_t>{kFrameOtherTransform};
    // The four values are compared exactly and nothing else in the matrix is looked at. Even a
    // slight scale, such as a of 1.001, falls through to the other-transform code.
    if (m->a == 1 && m->b == 0 && m->c == 0 && m->d == 1) {
        return std::optional<std::uint8_t>{kFrameUnrotated};
    }
    // Only this direction counts: b of -1 with c of 1 ends as the other-transform code.
    if (m->a == 0 && m->b == 1 && m->c == -1 && m->d == 0) {
        return std::optional<std::uint8_t>{kFrameQuarterTurn};
    }
    return std::optional<std::uint8_t>{kFrameOtherTransform};
}

std::optional<std::uint32_t> first_path_frame_object(const Reader& reader,
                                                     const std::vector<std::uint32_t>& uids) {
    for (std::uint32_t uid : uids) {
        if (find_class_of_uid(reader.database(), uid) == kPathFrameClass) return uid;
    }
    return std::nullopt;
}

Expected<FrameContentScan> scan_frame_content(Reader& reader, std::uint32_t content_uid) {
    return read_once(item_read_cache(reader).content_scans, content_uid,
                     [&]() -> Expected<FrameContentScan> {
                         // One read of the content list serves both searches, and both results are
                         // cached together.
                         auto list = reader.get_uid_list_after_header(content_uid, kContentListChunk);
                         if (!list) return failed(list.error());
                         return FrameContentScan{first_frame_object(reader, *list),
                                                 first_path_frame_object(reader, *list)};
                     });
}

Expected<std::optional<TextPath>> read_text_path(Reader& reader, std::uint32_t item_uid) {
    auto chunk = reader.get_chunk(item_uid, kTextPathChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::optional<TextPath>{};
    Cursor c = reader.cursor(**chunk);
    auto path_uid = c.read_u32();
    if (!path_uid) return failed(path_uid.error());
    // A zero UID or an object of another class means that the item has no text path, which is not
    // an error.
    if (*path_uid == 0 || find_class_of_uid(reader.database(), *path_uid) != kTextPathClass) {
        return std::optional<TextPath>{};
    }
    TextPath path;
    path.uid = *path_uid;
    // Version 8 documents repeat the UID, and every later field follows it
    // 4 bytes on.
    if (Cursor peek = c; peek.read_u32() == *path_uid) c = peek;
    // The fields after the UID take 8, 1, 1, 8 and 8 bytes, so a record needs 30 bytes, or 34 when
    // the UID is repeated.
    auto effects = c.read_bytes(8);
    if (!effects) return failed(effects.error());
    const ByteOrder order = reader.byte_order();
    // The effects count as standard only when all three values match: 1 at byte 0, 4 at byte 2 and
    // 3 at byte 4.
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
    // A text path goes to the first item that names it; a later one gets a notice and no path. The
    // check follows the field reads, so a damaged record fails before the path is marked as taken.
    if (!item_read_cache(reader).text_paths_taken.first_time(*path_uid)) {
        reader.push_listed_again("text path", *path_uid);
        return std::optional<TextPath>{};
    }

    auto frame = path_frame_object(reader, *path_uid);
    if (!frame) return failed(frame.error());
    // Without a path frame object the path is still returned, with its link left empty.
    if (*frame) {
        auto link = read_story_link(reader, **frame);
        if (!link) return failed(link.error());
        path.link = *link;
    }
    return std::optional<TextPath>{std::move(path)};
}

}  // namespace quib
