/*
 * Converts text between UTF-8, UTF-16 and Latin-1, and searches raw bytes for embedded strings.
 * The UTF-8 walks advance by utf8_step, so they agree on where a bad sequence ends, and the
 * conversions to UTF-8 encode through append_utf8, which replaces code points that have no valid
 * form. The scanners test a few bytes at each position cheaply, let a Cursor decode the plausible
 * ones, and charge failed attempts to a shared limit.
 */
#include "model/strings.hpp"

#include <cstring>
#include <functional>

#include "model/cursor.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

std::string_view text_of(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The first position from `i` on whose byte is not ASCII, or the end. Eight bytes are
// tested at once: an XMP packet is mostly plain text and padding.
std::size_t ascii_run_end(Bytes bytes, std::size_t i) {
    // The top bit of each of eight bytes. Only whether one is set matters, so the machine's byte
    // order has no effect.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (i < bytes.size() && bytes.size() - i >= 8) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, because i may fall on an unaligned
        // address.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHighBits) break;
        i += 8;
    }
    while (i < bytes.size() && bytes[i] < 0x80) ++i;
    // The byte loop finds the exact place inside a word that failed the test, and also handles a
    // tail shorter than eight bytes.
    return i;
}

// Failed candidates may each decode up to 65,535 units, and crafted data can
// line them up at every few bytes; a scan that has spent this many bytes on
// failed candidates gives up rather than go quadratic.
constexpr std::uint64_t kScanBudget = std::uint64_t{8} << 20;

// Reads two bytes at p, so the caller must keep p + 1 inside the data; the loop in scan_flagged
// leaves at least seven.
bool is_flagged_candidate(ByteOrder order, Bytes data, std::uint64_t p) {
    // The 2 is fixed, whatever the document's string tag.
    return order == ByteOrder::Big ? data[p] == 2 && data[p + 1] <= 2
                                   : data[p] <= 2 && data[p + 1] == 2;
}

// The shared loop behind the three find_embedded functions, which differ only in accept. The first
// candidate that both decodes and is accepted wins.
std::optional<EmbeddedString> scan_flagged(
    ByteOrder order, std::uint8_t string_tag, Bytes data, std::uint64_t start,
    const std::function<bool(const std::string&)>& accept) {
    const std::uint64_t size = data.size();
    std::uint64_t spent = 0;
    // p < L - 6, kept from underflowing for short data.
    for (std::uint64_t p = start; p < size && size - p > 6; ++p) {
        // For 10 bytes of data the last position tried is 3, since 10 - 3 = 7 is still above 6.
        if (!is_flagged_candidate(order, data, p)) continue;
        Cursor cursor(data.subspan(p), order, string_tag);
        auto string = cursor.read_flag_and_string();
        if (string && accept(string->text)) {
            return EmbeddedString{p, string->builtin, std::move(string->text)};
        }
        // A string that decodes but is refused by accept is charged as well. Past 8,388,608 bytes
        // the result is the same as when nothing was found.
        spent += cursor.position();
        if (spent > kScanBudget) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Tries ASCII, then a full multi-byte character, and only then measures the invalid subpart. The
// caller must pass an i inside the text, since the lead byte is read unchecked.
Utf8Step utf8_step(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) return {1, true, lead};
    if (const Utf8Char c = decode_utf8_multibyte(text, i); c.length != 0) {
        return {c.length, true, c.code};
    }
    // Only these leads start a sequence; the second byte has the narrower
    // range that decode_utf8_multibyte gives it, and a byte past the text
    // ends the subpart as a wrong one does.
    if (lead < 0xC2 || lead > 0xF4) return {1, false, 0};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    std::size_t k = 1;
    while (k < length && i + k < text.size()) {
        const auto b = static_cast<std::uint8_t>(text[i + k]);
        // For E2 82 41 the loop stops at 41 with k = 2, so the walk resumes at the letter A. For
        // ED A0 80 the second byte is above 9F, so the step is 1, and A0 and 80 then step singly.
        if (k == 1 ? (b < low || b > high) : (b & 0xC0u) != 0x80u) break;
        ++k;
    }
    return {k, false, 0};
}

void append_utf8(std::string& out, std::uint32_t cp) {
    // Replacing first means the three-byte branch below can't encode a surrogate, nor the
    // four-byte branch a value out of range.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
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
    // Only a starting size: one unit can need up to three bytes, and the string then grows.
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment below skips
            // the low surrogate, which would otherwise be replaced as a lone one.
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
    // Enough for the whole result, since no step yields more units than it consumes bytes.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Step step = utf8_step(utf8, i);
        const char32_t code = step.valid ? step.code : kReplacement;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the top bits 0x3D give D83D, the low ten bits 0x200
            // give DE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += step.length;
    }
    return units;
}

std::string utf8_to_string_lossy(Bytes bytes) {
    std::string out;
    out.reserve(bytes.size());
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    // Valid bytes go in as whole runs; only an invalid subpart breaks a run.
    std::size_t run = 0;
    // For the bytes 61 FF 62, the walk stops at 1, appends the pending 61 and a replacement, and
    // sets run to 2; the append after the loop adds 62.
    for (std::size_t i = ascii_run_end(bytes, 0); i < bytes.size(); i = ascii_run_end(bytes, i)) {
        const Utf8Step step = utf8_step(text_of(bytes), i);
        if (!step.valid) {
            out.append(text + run, i - run);
            append_utf8(out, kReplacement);
            run = i + step.length;
        }
        i += step.length;
    }
    out.append(text + run, bytes.size() - run);
    return out;
}

bool is_valid_utf8(Bytes bytes) {
    // ASCII runs are skipped by word, so only bytes from 0x80 up reach the decoder. Empty input is
    // valid.
    for (std::size_t i = ascii_run_end(bytes, 0); i < bytes.size(); i = ascii_run_end(bytes, i)) {
        const Utf8Step step = utf8_step(text_of(bytes), i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

std::string latin1_to_string(Bytes bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Bytes below 0x80 stay one byte and the others become two, so E9 turns into C3 A9.
    for (std::uint8_t b : bytes) append_utf8(out, b);
    return out;
}

std::optional<EmbeddedString> find_embedded_string(ByteOrder order, std::uint8_t string_tag,
                                                   Bytes data, std::uint64_t start) {
    // Accepts an empty text too, so an empty string that decodes ends the scan.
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
    // The first test also keeps size - p from wrapping when start lies past the end; the loop then
    // doesn't run.
    for (std::uint64_t p = start; p < size && size - p > room; ++p) {
        if (data[p] != 2) continue;
        if (order == ByteOrder::Big) {
            // Skips a candidate whose fourth and fifth bytes are both zero before paying for a
            // decode. More than five bytes remain here, so p + 4 is in range.
            if (data[p + 1] >= 3 || (data[p + 3] == 0 && data[p + 4] == 0)) continue;
        } else {
            // The loop admits exactly five remaining bytes in this order, so the size test must
            // come before data[p + 5] is read.
            if (size - p < 6 || (data[p + 2] == 0 && data[p + 3] == 0) || data[p + 5] < 0x40) {
                continue;
            }
        }
        Cursor cursor(data.subspan(p), order, string_tag);
        auto text = cursor.read_tagged_string();
        if (text) return std::move(*text);
        spent += cursor.position();
        // Leaves the loop for the empty result, so running out of budget looks the same as finding
        // nothing.
        if (spent > kScanBudget) break;
    }
    return {};
}

}  // namespace quib
