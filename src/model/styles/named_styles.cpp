// Table styles (class 0xB63F) and cell styles (class 0x2021A), and the
// counted attribute lists they and the table reader keep in single chunks.
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/strings.hpp"
#include "model/styles/style_readers.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kNameRecordChunk = 0x230;
constexpr std::uint32_t kTableStyleAttributesChunk = 0xB667;
// A cell style keeps its attribute list twice: in 0x2020C with the
// edge-stroke ids as table cells use them, in 0x20253 with each edge group's
// ids on other edges. The first is read when present.
constexpr std::uint32_t kCellStyleAttributesChunk = 0x2020C;
constexpr std::uint32_t kCellStyleTopFirstChunk = 0x20253;
constexpr std::uint64_t kNameSearchStart = 12;
constexpr std::uint64_t kBasedOnAt = 4;

}  // namespace

Expected<AttributeList> read_counted_attribute_list(Reader& reader, std::uint32_t uid,
                                                    std::uint32_t tag, AttributeListKind kind) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() < 2) return AttributeList{};
    Cursor c = reader.cursor(**chunk);
    const std::uint16_t count = *c.read_u16();
    return parse_attribute_list(c, count, decode_attribute_value, kind, reader.tracker());
}

Expected<AttributeList> read_attribute_list(Reader& reader, std::uint32_t uid, std::uint32_t tag) {
    return read_counted_attribute_list(reader, uid, tag, AttributeListKind::Table);
}

Expected<std::optional<NamedStyle>> read_named_style_record(Reader& reader, std::uint32_t uid,
                                                            std::uint32_t attribute_tag) {
    auto chunk = reader.get_chunk(uid, kNameRecordChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<NamedStyle>{};
    const Bytes data = **chunk;
    // The first four bytes are not read; a short record fails where the UID begins.
    if (data.size() < kBasedOnAt + 4) return chunk_data_ends(0);
    const std::uint32_t based_on = load_u32(data, kBasedOnAt, reader.byte_order());

    auto name = find_embedded_nonempty_string(reader.byte_order(), reader.string_tag(), data,
                                              kNameSearchStart);
    if (!name) return std::optional<NamedStyle>{};
    auto attributes = read_attribute_list(reader, uid, attribute_tag);
    if (!attributes) return std::unexpected(attributes.error());

    NamedStyle style;
    style.uid = uid;
    style.name = std::move(name->text);
    style.builtin = name->builtin;
    if (based_on != 0) style.based_on = based_on;
    style.attributes = std::move(*attributes);
    return std::optional<NamedStyle>{std::move(style)};
}

namespace {

Expected<void> store_named_style(Reader& reader, std::map<std::uint32_t, NamedStyle>& styles,
                                 std::uint32_t uid, std::uint32_t attribute_tag) {
    auto style = read_named_style_record(reader, uid, attribute_tag);
    if (!style) return std::unexpected(style.error());
    if (*style) styles[uid] = std::move(**style);
    return {};
}

}  // namespace

Expected<void> read_table_style_object(Reader& reader, DocumentResources& resources,
                                       std::uint32_t uid) {
    return store_named_style(reader, resources.table_styles, uid, kTableStyleAttributesChunk);
}

Expected<void> read_cell_style_object(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kCellStyleAttributesChunk);
    if (!chunk) return std::unexpected(chunk.error());
    const bool top_first = !*chunk;
    auto style = read_named_style_record(
        reader, uid, top_first ? kCellStyleTopFirstChunk : kCellStyleAttributesChunk);
    if (!style) return std::unexpected(style.error());
    if (*style) {
        (*style)->edge_ids_top_first = top_first;
        resources.cell_styles[uid] = std::move(**style);
    }
    return {};
}

}  // namespace quib
