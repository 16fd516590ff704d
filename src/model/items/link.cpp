/*
 * Reads link objects, the resource each one names and the byte stream that resource may name in
 * turn. read_link joins the parts: the link chunk gives the resource UID, the resource chunk gives
 * the URI and the stream UID, and the flags and import data come from the link chunk again. Two
 * caches on the reader's side keep streams and finished links, so that objects naming the same one
 * share a single copy. The cursor helpers depend on order, each starting where the one before it
 * stopped.
 */
#include "model/items/link.hpp"

#include <algorithm>

#include "database.hpp"
#include "model/cursor.hpp"
#include "model/items/read_cache.hpp"
#include "model/reader.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStreamClass = 0x129;
constexpr std::uint32_t kLinkChunk = 0x8C9B;
constexpr std::uint32_t kResourceChunk = 0x8C92;
constexpr std::uint32_t kPdfIdentifierChunk = 0x1B6;
constexpr std::uint32_t kContainedStorage = 3;

// The resource object: its URI, and past it the storage code, the embedded
// bytes and the tail with size and format.
Expected<void> read_link_resource(Reader& reader, std::uint32_t resource_uid,
                                  LinkWithBytes& out) {
    auto chunk = reader.get_chunk(resource_uid, kResourceChunk);
    if (!chunk) return pass_error(chunk);
    // Too short for the lead byte and the 32-bit length: the link stays usable with an empty URI.
    if (!*chunk || (*chunk)->size() <= 4) return {};
    Cursor c = reader.cursor(**chunk);
    if (auto skipped = c.skip_bytes(1); !skipped) return skipped;
    auto length = c.read_u32();
    if (!length) return pass_error(length);
    // The length is cut to what is left, so a stored 50 with 20 bytes remaining reads 20 and then
    // returns below with the URI alone.
    auto uri = c.read_bytes(std::min<std::uint64_t>(*length, c.remaining()));
    if (!uri) return pass_error(uri);
    out.link.resource_uri = utf8_to_string_lossy(*uri);
    // The fixed part takes 16 bytes: 8 skipped, 4 of storage code and 4 of stream UID.
    if (c.remaining() < 16) return {};
    if (auto skipped = c.skip_bytes(8); !skipped) return skipped;
    auto storage = c.read_u32();
    if (!storage) return pass_error(storage);
    out.link.contained = *storage == kContainedStorage;
    auto stream_uid = c.read_u32();
    if (!stream_uid) return pass_error(stream_uid);
    auto bytes = read_stream_object(reader, *stream_uid);
    if (!bytes) return pass_error(bytes);
    out.embedded_bytes = std::move(*bytes);
    // Depends on a stream having been found, not on the storage code; a record of zero bytes still
    // counts, as its pointer is not null.
    out.link.embedded = out.embedded_bytes != nullptr;
    // A damaged tail only costs the size and the format.
    if (auto tail = read_link_resource_tail(c)) {
        out.link.resource_size = tail->size;
        out.link.resource_format = std::move(tail->format);
    }
    return {};
}

}  // namespace

Expected<SharedBytes> read_stream_object(Reader& reader, std::uint32_t uid) {
    if (uid == 0 || find_class_of_uid(reader.database(), uid) != kStreamClass) {
        return SharedBytes{};
    }
    // A hit returns before the tracker is told, so an object is noted when its record is fetched.
    // A null entry is a hit too: it stands for a UID whose record was absent.
    if (auto it = reader.stream_objects.find(uid); it != reader.stream_objects.end()) {
        return it->second;
    }
    if (reader.tracker()) reader.tracker()->note_object_read(uid);
    auto record = read_record(reader.database(), uid);
    if (!record) return pass_error(record);
    SharedBytes bytes;
    if (*record) {
        const Bytes record_bytes = (*record)->bytes();
        bytes = std::make_shared<const std::vector<std::uint8_t>>(record_bytes.begin(), record_bytes.end());
    }
    reader.stream_objects.emplace(uid, bytes);
    return bytes;
}

// Caches whatever the first reading gave. An error or an empty SharedLink is stored like a good
// link, so a bad UID is not read again and every caller gets the same answer.
Expected<SharedLink> read_shared_link(Reader& reader, std::uint32_t uid) {
    auto& links = item_read_cache(reader).links;
    if (const auto it = links.find(uid); it != links.end()) return it->second;
    Expected<SharedLink> shared = [&]() -> Expected<SharedLink> {
        auto link = read_link(reader, uid);
        if (!link) return pass_error(link);
        if (!*link) return SharedLink{};
        return SharedLink{std::make_shared<const Link>(std::move((*link)->link)),
                          std::move((*link)->embedded_bytes)};
    }();
    return links.emplace(uid, std::move(shared)).first->second;
}

Expected<std::pair<std::optional<bool>, std::optional<bool>>> read_link_flags(Cursor& cursor) {
    // The skips add up to the 32 bytes the import data starts after: 12, the word at 12, 4, the
    // half-word at 20, then 10.
    if (auto skipped = cursor.skip_bytes(12); !skipped) return pass_error(skipped);
    auto modified = cursor.read_u32();
    if (!modified) return pass_error(modified);
    if (auto skipped = cursor.skip_bytes(4); !skipped) return pass_error(skipped);
    auto shown = cursor.read_u16();
    if (!shown) return pass_error(shown);
    if (auto skipped = cursor.skip_bytes(10); !skipped) return pass_error(skipped);
    std::pair<std::optional<bool>, std::optional<bool>> flags;
    // A stored 0 means the file changed.
    if (*modified == 0) flags.first = true;
    // The two codes run opposite ways: 1 means unmodified here but shown below. Other values leave
    // the flag unset.
    if (*modified == 1) flags.first = false;
    if (*shown == 0) flags.second = false;
    if (*shown == 1) flags.second = true;
    return flags;
}

Expected<LinkImport> read_link_import(Cursor& cursor) {
    auto count = cursor.read_u32();
    if (!count) return pass_error(count);
    auto stamp = cursor.read_utf16_string(*count);
    if (!stamp) return pass_error(stamp);
    // Two 64-bit times, each stored high word first: words 1 and 2 make 0x100000002.
    std::uint32_t words[4] = {};
    for (std::uint32_t& word : words) {
        auto value = cursor.read_u32();
        if (!value) return pass_error(value);
        word = *value;
    }
    LinkImport import;
    // An empty stamp stays unset, though the times are still returned.
    if (!stamp->empty()) import.import_stamp = std::move(*stamp);
    import.times = {(std::uint64_t{words[0]} << 32) | words[1],
                    (std::uint64_t{words[2]} << 32) | words[3]};
    return import;
}

Expected<LinkResourceTail> read_link_resource_tail(Cursor& cursor) {
    auto count = cursor.read_u32();
    if (!count) return pass_error(count);
    // The text is read only to find where the size begins; its content is dropped.
    if (auto text = cursor.read_utf16_string(*count); !text) return pass_error(text);
    if (auto skipped = cursor.skip_bytes(8); !skipped) return pass_error(skipped);
    auto high = cursor.read_u32();
    if (!high) return pass_error(high);
    auto low = cursor.read_u32();
    if (!low) return pass_error(low);
    auto format = cursor.read_flag_and_string();
    if (!format) return pass_error(format);
    return LinkResourceTail{{*high, *low}, std::move(format->text)};
}

Expected<std::optional<LinkWithBytes>> read_link(Reader& reader, std::uint32_t uid) {
    if (uid == 0) return std::nullopt;
    auto record = check_record(reader.database(), uid);
    if (!record) return pass_error(record);
    if (!*record) return std::nullopt;
    auto chunk = reader.get_chunk(uid, kLinkChunk);
    if (!chunk) return pass_error(chunk);
    // The resource UID fills bytes 8 to 11, so 12 bytes is the least that load_u32 below can be
    // given.
    if (!*chunk || (*chunk)->size() < 12) return std::nullopt;
    const Bytes link_chunk = **chunk;

    LinkWithBytes out;
    out.link.uid = uid;
    out.link.class_id = find_class_of_uid(reader.database(), uid).value_or(0);
    const std::uint32_t resource_uid = load_u32(link_chunk, 8, reader.byte_order());
    // Unlike the flags, an error here fails the whole link.
    if (auto resource = read_link_resource(reader, resource_uid, out); !resource) {
        return pass_error(resource);
    }

    // Flags and import data are optional: a short chunk just lacks them.
    Cursor c = reader.cursor(link_chunk);
    // Both calls share one cursor, so the import data can be read only after the flags have moved
    // it to byte 32. If the import data fails, the flags already set are kept; if the flags fail,
    // neither part is set.
    if (auto flags = read_link_flags(c)) {
        out.link.resource_modified = flags->first;
        out.link.show_in_ui = flags->second;
        if (auto import = read_link_import(c)) {
            out.link.import_stamp = std::move(import->import_stamp);
            out.link.import_times = import->times;
        }
    }

    auto pdf = reader.get_chunk(uid, kPdfIdentifierChunk);
    if (!pdf) return pass_error(pdf);
    if (*pdf && (*pdf)->size() >= 4) {
        out.link.pdf_identifier = load_u32(**pdf, 0, reader.byte_order());
    }
    return out;
}

}  // namespace quib
