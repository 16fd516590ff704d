// The small resource records kept beside the swatches: colour groups, XML
// tags and style groups, and the GUID test of style ids.
#include "model/colour/colour_readers.hpp"
#include "model/colour/guid.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

// Reads colour groups, XML tags and style groups into the document's resources, and tests whether
// a text is a GUID. Each object reader takes one uid, gathers its chunks and stores a finished
// record, so a read that fails part way leaves no half-filled entry. Chunks a record can do
// without leave their field empty or at a default, while a chunk that is present but cannot be
// decoded mostly ends the read with an error.
constexpr std::uint32_t kGroupNameChunk = 0x13C;
constexpr std::uint32_t kGroupSwatchesChunk = 0x1F60;
constexpr std::uint32_t kXmlTagNameChunk = 0xBF2F;
constexpr std::uint32_t kXmlTagColourChunk = 0x117;
constexpr std::uint32_t kRootGroupNameChunk = 0x28D2;
constexpr std::uint32_t kRootGroupMembersChunk = 0x28D3;
constexpr std::uint32_t kGroupValueChunk = 0x28C2;
// Where a nested group keeps its members, tried in this order.
constexpr std::uint32_t kGroupMemberChunks[] = {0x28DC, 0x1B95A, 0x2024E, 0x104E5};

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Walks the text once, counting digits in the current piece and checking the count at each hyphen.
// Empty text ends with piece at 0 and is rejected.
bool is_guid(std::string_view text) {
    constexpr std::size_t kLengths[] = {8, 4, 4, 4, 12};
    std::size_t piece = 0;
    std::size_t length = 0;
    for (char c : text) {
        if (c == '-') {
            // Four hyphens bring piece to 4, so a fifth is refused here. That also keeps piece a
            // valid index into kLengths.
            if (piece >= 4 || length != kLengths[piece]) return false;
            ++piece;
            length = 0;
        } else if (!is_lower_hex(c)) {
            return false;
        } else {
            ++length;
        }
    }
    // No hyphen closes the last piece, so its 12 digits are checked after the loop. With four
    // hyphens an accepted text is 36 characters long.
    return piece == 4 && length == kLengths[4];
}

std::optional<std::string> keep_guid(std::optional<std::string> text) {
    if (text && is_guid(*text)) return text;
    return std::nullopt;
}

bool is_style_group_class(std::uint32_t class_id) {
    return class_id == 0xCA8C || class_id == 0x1044F || class_id == 0x20241 ||
           class_id == 0x1B972;
}

Expected<std::optional<ColourGroup>> read_named_uid_list(std::uint32_t uid, const Object& object) {
    const auto name_chunk = find_chunk(object, kGroupNameChunk);
    if (!name_chunk) return std::optional<ColourGroup>{};
    ColourGroup group;
    Cursor c = object_cursor(object, *name_chunk);
    // The first byte is not looked at.
    if (!name_chunk->empty()) (void)c.skip_bytes(1);
    // An empty chunk had no byte to skip, so this read alone decides what happens to it.
    auto name = c.read_tagged_string();
    if (!name) return failed(name.error());
    group.name = std::move(*name);
    // Without this chunk the group is kept with an empty list of swatches.
    if (const auto swatches_chunk = find_chunk(object, kGroupSwatchesChunk)) {
        Cursor list = object_cursor(object, *swatches_chunk);
        auto swatches = list.read_u32_list();
        if (!swatches) return failed(swatches.error());
        group.swatches = std::move(*swatches);
    }
    group.uid = uid;
    return std::optional<ColourGroup>{std::move(group)};
}

Expected<void> read_colour_group_object(Reader& reader, DocumentResources& resources,
                                        std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return failed(object.error());
    auto group = read_named_uid_list(uid, **object);
    if (!group) return failed(group.error());
    // Stored by uid, so reading the same group again replaces the entry instead of adding a second
    // one.
    if (*group) resources.colour_groups[uid] = std::move(**group);
    return {};
}

Expected<void> read_xml_tag_object(Reader& reader, DocumentResources& resources,
                                   std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kXmlTagNameChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return {};
    const Bytes data = **chunk;
    // The four bytes checked here are what make it valid to dereference the count below without
    // testing it.
    if (data.size() < 4) return chunk_data_ends(0);
    // A counted text, or else a flag and string.
    Cursor counted = reader.cursor(data);
    const std::uint32_t units = *counted.read_u32();
    auto name = counted.read_utf16_string(units);
    // The failed attempt has already moved its cursor, so the second form is read from the start
    // of the chunk with a new one. If both fail, the error returned is that of the second.
    if (!name) {
        Cursor flagged = reader.cursor(data);
        auto flag = flagged.read_string_flag();
        if (!flag) return failed(flag.error());
        name = flagged.read_tagged_string();
        if (!name) return failed(name.error());
    }

    std::optional<UiColour> colour;
    auto colour_chunk = reader.get_chunk(uid, kXmlTagColourChunk);
    if (!colour_chunk) return failed(colour_chunk.error());
    // A colour chunk under four bytes counts as absent and leaves the colour unset; it does not
    // fail the tag.
    if (*colour_chunk && (*colour_chunk)->size() >= 4) {
        auto read = read_ui_colour(reader, load_u32(**colour_chunk, 0, reader.byte_order()));
        if (!read) return failed(read.error());
        colour = *read;
    }
    // The name is copied into the map first, because the next line moves it into the list.
    resources.xml_tag_names[uid] = *name;
    resources.xml_tags.push_back({std::move(*name), colour, uid});
    return {};
}

Expected<void> read_root_style_group_object(Reader& reader, DocumentResources& resources,
                                            std::uint32_t uid) {
    StyleGroup group;
    auto name_chunk = reader.get_chunk(uid, kRootGroupNameChunk);
    if (!name_chunk) return failed(name_chunk.error());
    // A single byte could hold the flag but no string, so such a chunk leaves the name empty.
    if (*name_chunk && (*name_chunk)->size() > 1) {
        Cursor c = reader.cursor(**name_chunk);
        auto flag = c.read_string_flag();
        if (!flag) return failed(flag.error());
        auto name = c.read_tagged_string();
        if (!name) return failed(name.error());
        group.name = std::move(*name);
    }
    auto members = reader.get_uid_list_after_header(uid, kRootGroupMembersChunk);
    if (!members) return failed(members.error());
    group.members = std::move(*members);
    // Kind 0 marks a root group; read_style_group_object stores nested groups in the same map with
    // kind 1.
    group.kind = 0;
    group.uid = uid;
    resources.style_groups[uid] = std::move(group);
    return {};
}

Expected<void> read_style_group_object(Reader& reader, DocumentResources& resources,
                                       std::uint32_t uid) {
    StyleGroup group;
    auto value_chunk = reader.get_chunk(uid, kGroupValueChunk);
    if (!value_chunk) return failed(value_chunk.error());
    // The value is 0 when the chunk is absent, so it is set on every path to the dereference near
    // the end. A chunk that is present but shorter than four bytes is an error instead.
    group.value = 0;
    if (*value_chunk) {
        if ((*value_chunk)->size() < 4) return chunk_data_ends(0);
        group.value = load_u32(**value_chunk, 0, reader.byte_order());
    }
    // The first list with members wins and later chunks are not read. If all four are empty, the
    // group is stored without members.
    for (std::uint32_t tag : kGroupMemberChunks) {
        auto members = reader.get_uid_list_after_header(uid, tag);
        if (!members) return failed(members.error());
        group.members = std::move(*members);
        if (!group.members.empty()) break;
    }
    group.root_family = style_group_root_family(*group.value);
    group.kind = 1;
    group.uid = uid;
    resources.style_groups[uid] = std::move(group);
    return {};
}

}  // namespace quib
