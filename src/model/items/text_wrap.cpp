/*
 * Reads the wrap settings of an object and, for page items, the contour paths that the wrap names.
 * The fixed-size record is decoded first; a nonzero contour UID in it then leads to a cached read
 * of the contour object, whose paths are shared by the wraps that name it. Contour geometry that
 * cannot be read costs the wrap its contour and gives a warning, while a failed chunk read is
 * returned as an error.
 */
#include "model/items/text_wrap.hpp"

#include <bit>

#include "database.hpp"
#include "model/items/paths.hpp"
#include "model/items/read_cache.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kItemWrapChunk = 0x3703;
constexpr std::uint32_t kContourClass = 0x3702;
constexpr std::uint32_t kContourChunk = 0x3709;
constexpr std::uint32_t kKnownModes = 0x4B;  // 0, 1, 3 and 6

}  // namespace

Expected<std::optional<TextWrap>> read_text_wrap(Reader& reader, std::uint32_t uid,
                                                 std::uint32_t tag) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return failed(chunk.error());
    // The last field ends at byte 44: 42 plus 2.
    if (!*chunk || (*chunk)->size() < 44) return std::optional<TextWrap>{};
    const Bytes data = **chunk;
    const ByteOrder order = reader.byte_order();
    const auto f64 = [&](std::uint64_t at) { return std::bit_cast<double>(load_u64(data, at, order)); };
    TextWrap wrap;
    wrap.mode = load_u32(data, 0, order);
    wrap.contour_uid = load_u32(data, 4, order);
    wrap.left_offset = f64(8);
    wrap.top_offset = f64(16);
    wrap.right_offset = f64(24);
    wrap.bottom_offset = f64(32);
    wrap.master_page_flag = load_u16(data, 40, order);
    wrap.side = load_u16(data, 42, order);
    // The range test must come first, because shifting a 32-bit value by 32 or more is undefined.
    // Mode 3 gives 0x4B >> 3 = 9, lowest bit 1, so it is known; mode 2 gives 0x12, lowest bit 0,
    // so it is warned about.
    if (wrap.mode > 6 || ((kKnownModes >> wrap.mode) & 1) == 0) {
        reader.push_warning("text wrap mode unknown", [&] {
            return "item " + decimal(uid) + ": text wrap mode " + decimal(wrap.mode) +
                   " is not known; left out";
        });
    }
    return std::optional<TextWrap>{std::move(wrap)};
}

void retain_nonempty_entries(PathGeometry& paths) {
    std::erase_if(paths, [](const GeometryPath& path) { return path.points.empty(); });
}

namespace {

Expected<ContourPaths> read_contour_paths(Reader& reader, std::uint32_t contour) {
    ContourPaths read;
    if (find_class_of_uid(reader.database(), contour) != kContourClass) return read;
    auto record = reader.get_chunk(contour, kContourChunk);
    if (!record) return failed(record.error());
    // Geometry is read only for a record of exactly 10 bytes whose last two hold 1; otherwise the
    // contour is empty without a warning.
    if (!*record || (*record)->size() != 10 || load_u16(**record, 8, reader.byte_order()) != 1) {
        return read;
    }
    auto paths = read_path_geometry(reader, contour);
    if (!paths) {
        // The error is stored inside a successful result, so the caller can warn and keep the
        // wrap.
        read.unread = paths.error();
        return read;
    }
    // Empty paths go before the geometry is shared, so each wrap sees the same filtered list.
    retain_nonempty_entries(*paths);
    read.paths = Shared<PathGeometry>(std::move(*paths));
    return read;
}

}  // namespace

Expected<std::optional<TextWrap>> read_text_wrap_path(Reader& reader, std::uint32_t uid) {
    auto wrap = read_text_wrap(reader, uid, kItemWrapChunk);
    if (!wrap || !*wrap) return wrap;
    const std::uint32_t contour = (*wrap)->contour_uid;
    if (contour == 0) return wrap;
    // Read once, whatever number of wraps name it.
    const Expected<ContourPaths>& read = read_once(item_read_cache(reader).contours, contour,
                                                   [&] { return read_contour_paths(reader, contour); });
    if (!read) return failed(read.error());
    if (read->unread) {
        // The warning is issued outside the cached read, so every item naming the contour raises
        // its own.
        reader.push_warning("text wrap path not read", [&] {
            return "item " + decimal(uid) + ": text wrap path not read (" +
                   shown_error(*read->unread) + ")";
        });
        return wrap;
    }
    if (read->paths) (*wrap)->contour = *read->paths;
    return wrap;
}

}  // namespace quib
