#include "idml/xml_text.hpp"

#include <array>

#include "idml/utf8.hpp"
#include "text.hpp"

namespace quib {
namespace xml_text_detail {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

constexpr XmlPlace kPlaces[] = {XmlPlace::text, XmlPlace::attribute, XmlPlace::cdata, XmlPlace::reference};

// The control characters XML carries. An attribute value, a CDATA section and
// a reference drop every other one, and so carry the same characters of any
// text.
constexpr bool xml_carries(unsigned char control) { return control == '\t' || control == '\n' || control == '\r'; }

// ASCII that needs attention in each place: control characters and markup.
constexpr bool is_special(unsigned char byte, XmlPlace place) {
    if (byte < 0x20) return true;
    switch (place) {
        case XmlPlace::text:
        case XmlPlace::reference: return byte == '&' || byte == '<' || byte == '>';
        case XmlPlace::attribute: return byte == '&' || byte == '<' || byte == '>' || byte == '"';
        case XmlPlace::cdata: return false;
    }
    return false;
}

constexpr std::uint8_t place_bit(XmlPlace place) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(place));
}

// For each byte, one bit per place: set when the byte cannot be copied as it
// stands (special ASCII, or the start of a character to check).
constexpr std::array<std::uint8_t, 256> kAttentionBits = [] {
    std::array<std::uint8_t, 256> bits{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (XmlPlace place : kPlaces) {
            const auto b = static_cast<unsigned char>(byte);
            if (b >= 0x80 || is_special(b, place)) bits[byte] |= place_bit(place);
        }
    }
    return bits;
}();

void append_special(std::string& out, unsigned char byte, XmlPlace place) {
    switch (byte) {
        case '&': out.append("&amp;"); return;
        case '<': out.append("&lt;"); return;
        case '>': out.append("&gt;"); return;
        case '"': out.append("&quot;"); return;
        default: break;
    }
    switch (place) {
        case XmlPlace::text:
            if (byte == '\t' || byte == '\n') {
                out.push_back(static_cast<char>(byte));
            } else {
                out.append("<?ACE ").append(hex(byte)).append("?>");
            }
            return;
        case XmlPlace::attribute:
            if (xml_carries(byte)) out.append(byte == '\t' ? "&#x9;" : byte == '\n' ? "&#xa;" : "&#xd;");
            return;
        case XmlPlace::cdata:
            if (xml_carries(byte)) out.push_back(static_cast<char>(byte));
            return;
        case XmlPlace::reference:
            if (byte == '\r') {
                out.append("&#xd;");
            } else if (xml_carries(byte)) {
                out.push_back(static_cast<char>(byte));
            }
            return;
    }
}

}  // namespace

// U+FFFE and U+FFFF are dropped in every place, and bytes that are not UTF-8
// become U+FFFD, whatever a document's strings hold.
[[gnu::noinline]] void append_checked(std::string& out, std::string_view text, XmlPlace place) {
    const std::uint8_t mask = place_bit(place);
    std::size_t run = 0;  // start of bytes to copy unchanged
    std::size_t i = 0;
    std::size_t bytewise_until = 0;  // end of the last chunk found to need a closer look
    while (i < text.size()) {
        if (i >= bytewise_until && text.size() - i >= 8) {
            if (plain_chunk(text.data() + i)) {
                i += 8;
                continue;
            }
            bytewise_until = i + 8;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((kAttentionBits[byte] & mask) == 0) {
            ++i;
            continue;
        }
        if (byte < 0x80) {
            out.append(text.substr(run, i - run));
            append_special(out, byte, place);
            run = ++i;
            continue;
        }
        const Utf8Char c = decode_utf8_multibyte(text, i);
        if (c.length != 0 && c.code != 0xFFFE && c.code != 0xFFFF) {
            i += c.length;
            continue;
        }
        out.append(text.substr(run, i - run));
        if (c.length == 0) {
            out.append(kReplacementCharacter);
            ++i;
        } else {
            i += c.length;
        }
        run = i;
    }
    out.append(text.substr(run));
}

std::optional<std::string> carried_checked(std::string_view text) {
    std::string carried;
    carried.reserve(text.size());
    append_checked(carried, text, XmlPlace::cdata);
    if (carried == text) return std::nullopt;
    return carried;
}

}  // namespace xml_text_detail

}  // namespace quib
