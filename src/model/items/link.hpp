// Links of placed files, media and placed stories, and the byte streams that
// hold embedded file data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"

namespace quib {

class Reader;
class Cursor;

// The bytes of one byte-stream object, shared by every link and graphic
// that names it.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Link {
    std::uint32_t uid = 0;
    std::uint32_t class_id = 0;  // 0 when the UID-to-class table has no entry
    std::string resource_uri;
    bool embedded = false;  // the file's bytes are kept in the document
    bool contained = false;
    std::optional<bool> resource_modified;
    std::optional<bool> show_in_ui;
    std::optional<std::string> import_stamp;
    // (modification time, import time) as Windows file times.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> import_times;
    std::optional<std::string> resource_format;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> resource_size;  // high, low
    std::optional<std::uint32_t> pdf_identifier;
};

struct LinkWithBytes {
    Link link;
    SharedBytes embedded_bytes;  // null when the document keeps no copy
};

// A link as the graphics and media that name it hold it: read once per
// document and shared by every one of them (null: none).
struct SharedLink {
    std::shared_ptr<const Link> link;
    SharedBytes embedded_bytes;
};

// The record bytes of a byte-stream object (class 0x129), read once per
// Reader and shared; null for UID 0, another class or no record.
Expected<SharedBytes> read_stream_object(Reader& reader, std::uint32_t uid);

// The link object `uid` with its resource; nothing for UID 0, an object
// without a record, or one whose chunk 0x8C9B is absent or under 12 bytes.
// Pushes no warnings: the callers decide what a missing link means.
Expected<std::optional<LinkWithBytes>> read_link(Reader& reader, std::uint32_t uid);

// The same link read once per document and shared by every graphic, media
// item and story that names it: a later name takes the first reading, an
// error included.
Expected<SharedLink> read_shared_link(Reader& reader, std::uint32_t uid);

// (resource_modified, show_in_ui) from chunk 0x8C9B at byte 0; leaves the
// cursor at byte 32.
Expected<std::pair<std::optional<bool>, std::optional<bool>>> read_link_flags(Cursor& cursor);

struct LinkImport {
    std::optional<std::string> import_stamp;
    std::pair<std::uint64_t, std::uint64_t> times;
};
// The import stamp and times from chunk 0x8C9B at byte 32.
Expected<LinkImport> read_link_import(Cursor& cursor);

struct LinkResourceTail {
    std::pair<std::uint32_t, std::uint32_t> size;
    std::string format;
};
// The file size and format of chunk 0x8C92, after the byte-stream UID.
Expected<LinkResourceTail> read_link_resource_tail(Cursor& cursor);

}  // namespace quib
