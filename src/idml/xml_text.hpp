// What a part carries of a text, by where the text stands: escaped for
// character data, an attribute value or a CDATA section, without the
// characters XML cannot carry. In every place U+FFFE and U+FFFF are dropped,
// and a byte that is not part of a valid UTF-8 character is carried as
// U+FFFD, so a part is always well-formed. The XML writer escapes every text
// here, and the Self registry claims a Self as an attribute value carries it,
// so two texts that one value would carry alike are one Self. A reference
// written as character data carries the same characters as one written as
// an attribute value, so that it names the Self as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

enum class XmlPlace : std::uint8_t {
    // Character data: & < > escaped, TAB and LINE FEED kept, other control
    // characters as "<?ACE x?>".
    text,
    // An attribute value: & < > " escaped, TAB, LINE FEED and CARRIAGE RETURN
    // as character references, other control characters dropped.
    attribute,
    // A CDATA section: TAB, LINE FEED and CARRIAGE RETURN kept, other control
    // characters dropped; nothing escaped.
    cdata,
    // Character data that is a reference: the characters of an attribute
    // value. & < > escaped, TAB and LINE FEED kept, CARRIAGE RETURN as a
    // character reference (a parser reads a raw one as a line feed), other
    // control characters dropped; never an instruction.
    reference,
};

// A byte of a text takes at most this many once written: a control
// character as "<?ACE 1f?>" in character data.
inline constexpr std::size_t kMaxWrittenBytesPerByte = 10;

namespace xml_text_detail {

// Whether none of the eight bytes of `x` needs attention in any place: no
// control character, no byte of a multi-byte character, none of " & < >.
// These checks are inline wherever text is written: called, they cost more
// than they do.
[[gnu::always_inline]] inline bool plain_word(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const auto has_zero = [&](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below_space = (x - kOnes * 0x20) & ~x & kHigh;
    // '"' and '&' differ only in bit 2, '<' and '>' only in bit 1.
    const std::uint64_t quote_amp = has_zero((x | kOnes * 0x04) ^ (kOnes * 0x26));
    const std::uint64_t angles = has_zero((x | kOnes * 0x02) ^ (kOnes * 0x3E));
    return ((x & kHigh) | below_space | quote_amp | angles) == 0;
}

[[gnu::always_inline]] inline bool plain_chunk(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return plain_word(x);
}

// Whether every byte of each word passes the check, which takes
// eight-byte words: the last word overlaps, and a text under eight bytes is
// read in overlapping halves or bytes, the rest of the word spaces (most
// names and numbers are that short, and a copy into a padded word costs a
// call).
template <class WordCheck>
[[gnu::always_inline]] inline bool each_word_passes(std::string_view text, WordCheck passes) {
    const std::size_t n = text.size();
    const char* p = text.data();
    const auto word = [&](std::size_t at) {
        std::uint64_t x;
        std::memcpy(&x, p + at, sizeof x);
        return x;
    };
    if (n < 8) {
        if (n >= 4) {
            std::uint32_t first;
            std::uint32_t last;
            std::memcpy(&first, p, sizeof first);
            std::memcpy(&last, p + n - 4, sizeof last);
            return passes(first | std::uint64_t{last} << 32);
        }
        if (n == 0) return true;  // an empty view may hold no pointer
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        return passes(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 | 0x2020202020ULL << 24);
    }
    for (std::size_t at = 0; at + 8 < n; at += 8) {
        if (!passes(word(at))) return false;
    }
    return passes(word(n - 8));
}

// Whether a short text (at most 64 bytes) holds nothing that needs attention.
[[gnu::always_inline]] inline bool plain_short_text(std::string_view text) {
    return each_word_passes(text, [](std::uint64_t x) { return plain_word(x); });
}

// The path of a text that is long or needs a closer look.
void append_checked(std::string& out, std::string_view text, XmlPlace place);

// Whether each byte of the word is printable ASCII (from the space on): no
// control character, no byte of a multi-byte character. A borrow may fail a
// word that is, never pass one that is not.
[[gnu::always_inline]] inline bool printable_word(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    return (((x - kOnes * 0x20) | x) & kHigh) == 0;
}

// Whether the text is printable ASCII, which every place carries (markup
// escaped).
[[gnu::always_inline]] inline bool printable_ascii(std::string_view text) {
    return each_word_passes(text, [](std::uint64_t x) { return printable_word(x); });
}

std::optional<std::string> carried_checked(std::string_view text);

}  // namespace xml_text_detail

// Appends the text as the place carries it. Most attribute values and texts
// are short and plain: copied at once.
inline void append_xml_text(std::string& out, std::string_view text, XmlPlace place) {
    if (text.size() <= 64 && xml_text_detail::plain_short_text(text)) [[likely]] {
        out.append(text);
        return;
    }
    xml_text_detail::append_checked(out, text, place);
}

// A quick answer for most texts: true when the text is printable ASCII,
// which every place carries as it stands (markup escaped); false leaves
// the question to carried_attribute_text.
[[gnu::always_inline]] inline bool carried_as_it_stands(std::string_view text) {
    return xml_text_detail::printable_ascii(text);
}

// The characters an attribute value carries of the text, before its markup
// is escaped (as a CDATA section carries them): without the characters XML
// cannot carry. Nothing when that is the text itself.
inline std::optional<std::string> carried_attribute_text(std::string_view text) {
    if (carried_as_it_stands(text)) [[likely]] return std::nullopt;
    return xml_text_detail::carried_checked(text);
}

}  // namespace quib
