// The document's users (root chunk 0xA443) and the script byte the fonts
// writer takes from the last of them.
#include "model/document.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kRootUid = 1;
constexpr std::uint32_t kUserListChunk = 0xA443;
// The flag, the smallest string and four trailing bytes.
constexpr std::uint64_t kSmallestUser = 9;

}  // namespace

Expected<std::vector<DocumentUser>> read_document_users(Reader& reader) {
    auto chunk = reader.get_chunk(kRootUid, kUserListChunk);
    if (!chunk) return std::unexpected(chunk.error());
    std::vector<DocumentUser> users;
    if (!*chunk) return users;
    const Bytes data = **chunk;
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    if (!count) return std::unexpected(count.error());
    if (*count > data.size() / kSmallestUser) {
        return corrupt(std::to_string(*count) + " document users");
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto flag = c.read_string_flag();
        if (!flag) return std::unexpected(flag.error());
        auto name = c.read_tagged_string();
        if (!name) return std::unexpected(name.error());
        if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
        users.push_back(DocumentUser{*flag, std::move(*name)});
    }
    return users;
}

// The script is the byte a string decoder passes over after the tag of the
// last user's name. Little-endian documents only.
UserScript scan_document_user_records(Reader& reader) {
    if (reader.byte_order() != ByteOrder::Little) return {};
    auto chunk = reader.get_chunk(kRootUid, kUserListChunk);
    if (!chunk || !*chunk) return {};
    const Bytes data = **chunk;
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    if (!count) return {};
    UserScript result;
    for (std::uint32_t i = 0; i < *count; ++i) {
        if (!c.read_string_flag()) return {false, result.script};
        const std::uint64_t skipped_at = c.position() + 1;
        result.flag = skipped_at < data.size();
        if (result.flag) result.script = data[skipped_at];
        if (!c.read_tagged_string() || !c.skip_bytes(4)) return {false, result.script};
    }
    return result;
}

}  // namespace quib
