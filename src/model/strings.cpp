#include "model/strings.hpp"

#include <functional>

#include "model/cursor.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Failed candidates may each decode up to 65,535 units, and crafted data can
// line them up at every few bytes; a scan that has spent this many bytes on
// failed candidates gives up rather than go quadratic.
constexpr std::uint64_t kScanBudget = std::uint64_t{8} << 20;

bool is_flagged_candidate(ByteOrder order, Bytes data, std::uint64_t p) {
    // The 2 is fixed, whatever the document's string tag.
    return order == ByteOrder::Big ? data[p] == 2 && data[p + 1] <= 2
                                   : data[p] <= 2 && data[p + 1] == 2;
}

std::optional<EmbeddedString> scan_flagged(
    ByteOrder order, std::uint8_t string_tag, Bytes data, std::uint64_t start,
    const std::function<bool(const std::string&)>& accept) {
    const std::uint64_t size = data.size();
    std::uint64_t spent = 0;
    // p < L - 6, kept from underflowing for short data.
    for (std::uint64_t p = start; p < size && size - p > 6; ++p) {
        if (!is_flagged_candidate(order, data, p)) continue;
        Cursor cursor(data.subspan(p), order, string_tag);
        auto string = cursor.read_flag_and_string();
        if (string && accept(string->text)) {
            return EmbeddedString{p, string->builtin, std::move(string->text)};
        }
        spent += cursor.position();
        if (spent > kScanBudget) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void append_utf8(std::string& out, std::uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf16_to_string(std::span<const std::uint16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else {
            append_utf8(out, u);  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

std::vector<std::uint16_t> string_to_utf16(std::string_view utf8) {
    std::vector<std::uint16_t> units;
    units.reserve(utf8.size());
    const std::string lossless = utf8_to_string_lossy(
        Bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()));
    std::size_t i = 0;
    while (i < lossless.size()) {
        const auto lead = static_cast<unsigned char>(lossless[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? lead & 0x1Fu
                             : length == 3 ? lead & 0x0Fu
                                           : lead & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(lossless[i + k]) & 0x3Fu);
        }
        if (code >= 0x10000) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += length;
    }
    return units;
}

std::string utf8_to_string_lossy(Bytes bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and values past U+10FFFF.
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // A lead byte that starts no sequence is one invalid byte on its own.
        if (length == 0) {
            append_utf8(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t valid = 1;
        while (valid < length && i + valid < bytes.size()) {
            const std::uint8_t b = bytes[i + valid];
            const bool ok = valid == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
            if (!ok) break;
            ++valid;
        }
        if (valid == length) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
            i += length;
        } else {
            append_utf8(out, kReplacement);
            i += valid;
        }
    }
    return out;
}

bool is_valid_utf8(Bytes bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Sequence length, payload bits of the lead byte, and the smallest
        // code point that needs this length.
        std::size_t length = 4;
        std::uint32_t cp = b & 0x07u;
        std::uint32_t min = 0x10000;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1Fu;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0Fu;
            min = 0x800;
        } else if ((b & 0xF8) != 0xF0) {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (bytes[i + k] & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string latin1_to_string(Bytes bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) append_utf8(out, b);
    return out;
}

std::optional<EmbeddedString> find_embedded_string(ByteOrder order, std::uint8_t string_tag,
                                                   Bytes data, std::uint64_t start) {
    return scan_flagged(order, string_tag, data, start, [](const std::string&) { return true; });
}

std::optional<EmbeddedString> find_embedded_nonempty_string(ByteOrder order,
                                                            std::uint8_t string_tag, Bytes data,
                                                            std::uint64_t start) {
    return scan_flagged(order, string_tag, data, start,
                        [](const std::string& text) { return !text.empty(); });
}

std::optional<EmbeddedString> find_embedded_uuid_string(ByteOrder order, std::uint8_t string_tag,
                                                        Bytes data, std::uint64_t start) {
    return scan_flagged(order, string_tag, data, start,
                        [](const std::string& text) { return text.starts_with("urn:uuid:"); });
}

std::string find_unflagged_string(ByteOrder order, std::uint8_t string_tag, Bytes data,
                                  std::uint64_t start) {
    const std::uint64_t size = data.size();
    // Big-endian: p < L - 5; little-endian: p < L - 4.
    const std::uint64_t room = order == ByteOrder::Big ? 5 : 4;
    std::uint64_t spent = 0;
    for (std::uint64_t p = start; p < size && size - p > room; ++p) {
        if (data[p] != 2) continue;
        if (order == ByteOrder::Big) {
            if (data[p + 1] >= 3 || (data[p + 3] == 0 && data[p + 4] == 0)) continue;
        } else {
            if (size - p < 6 || (data[p + 2] == 0 && data[p + 3] == 0) || data[p + 5] < 0x40) {
                continue;
            }
        }
        Cursor cursor(data.subspan(p), order, string_tag);
        auto text = cursor.read_tagged_string();
        if (text) return std::move(*text);
        spent += cursor.position();
        if (spent > kScanBudget) break;
    }
    return {};
}

}  // namespace quib
