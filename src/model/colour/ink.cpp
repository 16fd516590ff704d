// Printing inks: the process inks and each spot ink.
#include <bit>

#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

// Decodes a printing ink from one chunk and appends it to the document's inks. The name comes
// first and varies in length, so the cursor is used to find where it ends and the other fields are
// loaded at fixed offsets from there. An object without the chunk, or with too few bytes after the
// name, is passed over without an error.
constexpr std::uint32_t kInkChunk = 0x1F0D;
// Bytes after the name that an ink needs, and the place of its optional last byte.
constexpr std::uint64_t kInkFields = 48;
constexpr std::uint64_t kConvertToProcessAt = 56;

}  // namespace

Expected<std::optional<Ink>> read_ink(std::uint32_t uid, const Object& object) {
    const auto chunk = find_chunk(object, kInkChunk);
    if (!chunk) return std::optional<Ink>{};
    Cursor c = object_cursor(object, *chunk);
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    const std::uint64_t p = c.position();
    const Bytes data = *chunk;
    // The last required field is the double at p + 40, which ends at p + 48. This test covers the
    // unchecked loads below and keeps data.size() - p from wrapping.
    if (!fits(data.size(), p, kInkFields)) return std::optional<Ink>{};
    const ByteOrder order = object.byte_order;

    Ink ink;
    ink.name = std::move(name->text);
    ink.builtin = name->builtin;
    const double density = std::bit_cast<double>(load_u64(data, p + 14, order));
    // NaN fails both comparisons.
    if (density >= 0.001 && density <= 10) ink.neutral_density = density;
    // A stored 0 becomes 1.
    ink.trap_order = load_u32(data, p + 26, order) + 1u;
    ink.frequency = std::bit_cast<double>(load_u64(data, p + 32, order));
    ink.angle = std::bit_cast<double>(load_u64(data, p + 40, order));
    // The byte at offset 56 exists only when at least 57 bytes follow the name.
    if (data.size() - p > kConvertToProcessAt) {
        const std::uint8_t code = data[p + kConvertToProcessAt];
        // Codes 0 and 1 are kept; higher ones all become 2.
        ink.convert_to_process = code <= 1 ? code : 2;
    }
    ink.uid = uid;
    return std::optional<Ink>{std::move(ink)};
}

Expected<void> read_ink_object(Reader& reader, DocumentResources& resources, std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return failed(object.error());
    auto ink = read_ink(uid, **object);
    if (!ink) return failed(ink.error());
    if (!*ink) return {};
    // The density is still unset here if read_ink found it out of range. The ink is stored all the
    // same, without it.
    if (!(*ink)->neutral_density) {
        reader.push_warning("ink neutral density out of range", [&] {
            return "ink " + decimal(uid) +
                   ": neutral density is outside 0.001\u201310; left out";
        });
    }
    resources.inks.push_back(std::move(**ink));
    return {};
}

}  // namespace quib
