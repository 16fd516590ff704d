/*
 * Reads numbers, lists and strings out of chunk bytes by checking the bytes left, loading in the
 * cursor's byte order and then moving the position. A tagged string goes through
 * read_tagged_string, which finds its unit count, to read_utf16_string, which gathers 16-bit units
 * from text segments and converts them. read_string_flag and read_tagged_string share tag_read_,
 * so the flag must be read before its string. The two functions at the end use no cursor and take
 * doubles straight from computed offsets.
 */
#include "model/cursor.hpp"

#include <algorithm>
#include <bit>

#include "model/strings.hpp"
#include "text.hpp"

namespace quib {

namespace {

// A segment header holds its kind in the top two bits and its unit count in the low 14, so one
// segment carries at most 16,383 units.
constexpr std::uint16_t kSegmentKindMask = 0xC000;
constexpr std::uint16_t kSegmentLatin1 = 0x4000;
constexpr std::uint16_t kSegmentUtf16 = 0x8000;
constexpr std::uint16_t kSegmentCountMask = 0x3FFF;

}  // namespace

std::string format_flagged_string(const FlaggedString& string) {
    return string.builtin ? "$ID/" + string.text : string.text;
}

std::unexpected<Error> chunk_data_ends(std::uint64_t position) {
    return corrupt("chunk data ends while reading bytes at " + std::to_string(position));
}

std::unexpected<Error> Cursor::data_ends() const { return chunk_data_ends(position_); }

Expected<std::uint64_t> Cursor::read_u64() {
    if (!has(8)) return chunk_data_ends(position_);
    const std::uint64_t value = load_u64(data_, position_, order_);
    position_ += 8;
    return value;
}

Expected<double> Cursor::read_f64() {
    auto bits = read_u64();
    if (!bits) return std::unexpected(bits.error());
    return std::bit_cast<double>(*bits);
}

Expected<void> Cursor::skip_bytes(std::uint64_t n) {
    if (!has(n)) return chunk_data_ends(position_);
    position_ += n;
    return {};
}

Expected<std::vector<std::uint32_t>> Cursor::read_u32_list() {
    auto count = read_u32();
    if (!count) return std::unexpected(count.error());
    // Dividing the bytes left avoids the overflow that multiplying the count could bring: with 10
    // bytes left, 2 values are allowed and a count of 3 is refused. It also lets the loop below
    // use the results of read_u32 without testing them.
    if (*count > remaining() / 4) {
        return corrupt("list of " + std::to_string(*count) + " at " + std::to_string(position_) +
                       " is too long");
    }
    std::vector<std::uint32_t> values;
    values.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) values.push_back(*read_u32());
    return values;
}

Expected<Matrix> Cursor::read_matrix() {
    std::array<double, 6> v{};
    for (double& x : v) {
        auto value = read_f64();
        if (!value) return std::unexpected(value.error());
        x = *value;
    }
    return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

Expected<std::uint8_t> Cursor::read_string_flag() {
    if (!has(1)) return chunk_data_ends(position_);
    // A tag byte that is the last byte of the data is taken as the flag, as no flag can follow it.
    if (order_ == ByteOrder::Big && has(2) && data_[position_] == string_tag_) {
        const std::uint8_t flag = data_[position_ + 1];
        position_ += 2;
        tag_read_ = true;
        return flag;
    }
    return data_[position_++];
}

Expected<std::string> Cursor::read_tagged_string() {
    const std::uint64_t start = position_;
    const bool tag_was_read = tag_read_;
    // Cleared before any return, so that a tag noted for this string cannot be applied to the next
    // one.
    tag_read_ = false;
    if (order_ == ByteOrder::Little) {
        auto tag = read_u8();
        if (!tag) return std::unexpected(tag.error());
        if (*tag != string_tag_) {
            return corrupt("string tag " + std::to_string(*tag) + " at " + std::to_string(start) +
                           ", expected " + std::to_string(string_tag_));
        }
    } else if (tag_was_read) {
        // read_string_flag consumed the tag with the flag.
    } else if (start > 0 && data_[start - 1] == string_tag_) {
        // The caller consumed the tag as a single byte; the flag follows it.
        if (auto ok = skip_bytes(1); !ok) return std::unexpected(ok.error());
    } else if (has(1) && data_[start] == string_tag_) {
        if (auto ok = skip_bytes(2); !ok) return std::unexpected(ok.error());
    } else {
        return corrupt("no string tag at " + std::to_string(start));
    }
    // By now the tag, and in a big-endian document the flag after it, are behind the position. One
    // more byte is passed over in either byte order before the 16-bit unit count.
    if (auto ok = skip_bytes(1); !ok) return std::unexpected(ok.error());
    auto count = read_u16();
    if (!count) return std::unexpected(count.error());
    if (*count == 0) return std::string{};
    return read_utf16_string(*count);
}

Expected<FlaggedString> Cursor::read_flag_and_string() {
    auto flag = read_string_flag();
    if (!flag) return std::unexpected(flag.error());
    auto text = read_tagged_string();
    if (!text) return std::unexpected(text.error());
    return FlaggedString{std::move(*text), *flag == 1};
}

Expected<std::vector<std::uint16_t>> Cursor::read_text_segments(std::uint64_t n) {
    std::vector<std::uint16_t> units;
    // Every unit takes at least one byte, whatever the count claims.
    units.reserve(static_cast<std::size_t>(std::min(n, remaining())));
    // Whole segments are taken until n units are there, so the last one may overshoot; the check
    // after the loop refuses that. With n = 5, two segments of 3 give 6 units and an error.
    while (units.size() < n) {
        const std::uint64_t header_at = position_;
        auto header = read_u16();
        if (!header) return std::unexpected(header.error());
        const std::uint16_t kind = *header & kSegmentKindMask;
        const std::uint16_t k = *header & kSegmentCountMask;
        if (kind != kSegmentLatin1 && kind != kSegmentUtf16) {
            return corrupt("unknown text segment header 0x" + hex_padded(*header, 4) + " at " +
                           std::to_string(header_at));
        }
        if (k == 0) return corrupt("empty text segment at " + std::to_string(header_at));
        if (kind == kSegmentLatin1) {
            auto bytes = read_bytes(k);
            if (!bytes) return std::unexpected(bytes.error());
            // One byte becomes one unit of the same value.
            units.insert(units.end(), bytes->begin(), bytes->end());
        } else {
            for (std::uint16_t i = 0; i < k; ++i) {
                auto unit = read_u16();
                if (!unit) return std::unexpected(unit.error());
                units.push_back(*unit);
            }
        }
    }
    if (units.size() > n) {
        return corrupt("text segments hold " + std::to_string(units.size()) + " units, expected " +
                       std::to_string(n));
    }
    return units;
}

Expected<std::string> Cursor::read_utf16_string(std::uint64_t n) {
    auto units = read_text_segments(n);
    if (!units) return std::unexpected(units.error());
    return utf16_to_string(*units);
}

Expected<std::string> Cursor::read_counted_utf16_string() {
    auto count = read_u32();
    if (!count) return std::unexpected(count.error());
    return read_utf16_string(*count);
}

Expected<std::uint32_t> Cursor::read_utf16_char() {
    auto first = read_u16();
    if (!first) return std::unexpected(first.error());
    if ((*first & 0xFC00u) != 0xD800u) return std::uint32_t{*first};
    auto second = read_u16();
    if (!second) return std::unexpected(second.error());
    // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000u + ((std::uint32_t{*first} - 0xD800u) << 10) + (*second & 0x3FFu);
}

std::optional<std::vector<std::array<double, 3>>> read_f64_triples(Bytes data, ByteOrder order,
                                                                   std::uint64_t begin,
                                                                   std::uint64_t end) {
    std::vector<std::array<double, 3>> out;
    if (begin >= end) return out;
    // The elements lie in ascending order, so the last one decides.
    const std::uint64_t size = data.size();
    // Element i ends at byte 28 + 24i, so the highest index that fits is (size - 28) / 24: 76
    // bytes allow indexes 0 to 2. The size test first keeps the subtraction from wrapping below
    // zero, and dividing avoids an overflow for a huge end.
    if (size < 28 || end - 1 > (size - 28) / 24) return std::nullopt;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (std::uint64_t i = begin; i < end; ++i) {
        const std::uint64_t at = 4 + 24 * i;
        out.push_back({std::bit_cast<double>(load_u64(data, at, order)),
                       std::bit_cast<double>(load_u64(data, at + 8, order)),
                       std::bit_cast<double>(load_u64(data, at + 16, order))});
    }
    return out;
}

std::optional<std::vector<double>> read_f64_values(Bytes data, ByteOrder order,
                                                   std::uint64_t begin, std::uint64_t end) {
    std::vector<double> out;
    if (begin >= end) return out;
    const std::uint64_t size = data.size();
    // The same bound for one double: element i ends at byte 20 + 8i, so 36 bytes allow indexes 0
    // to 2.
    if (size < 20 || end - 1 > (size - 20) / 8) return std::nullopt;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (std::uint64_t i = begin; i < end; ++i) {
        out.push_back(std::bit_cast<double>(load_u64(data, 12 + 8 * i, order)));
    }
    return out;
}

}  // namespace quib
