// Every decoder of stored bytes on the same bytes: the UTF-8 and UTF-16
// decoders, the lossy forms, the walks of the writers over stored text, the
// string readers and scanners, names and numbers. Each must return; the
// lossy UTF-8 forms must agree with each other, or the run stops.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "idml/fonts/fonts.hpp"
#include "idml/stories/content.hpp"
#include "idml/unicode_lower.hpp"
#include "idml/xml_writer.hpp"
#include "model/attrs.hpp"
#include "model/cursor.hpp"
#include "model/fonts/font.hpp"
#include "model/strings.hpp"
#include "model/xmp/xmp.hpp"
#include "text.hpp"

namespace {

using quib::Bytes;
using quib::ByteOrder;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void read_strings(ByteOrder order, Bytes input) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i + 1 < input.size(); i += 2) units.push_back(quib::load_u16(input, i, order));
    const std::string text = quib::utf16_to_string(units);
    require(quib::is_valid_utf8(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));

    // The first byte chooses the string tag, as documents choose theirs.
    const std::uint8_t tag = input.empty() ? 2 : input[0] % 4;
    const Bytes body = input.empty() ? input : input.subspan(1);
    (void)quib::Cursor(body, order, tag).read_flag_and_string();
    (void)quib::Cursor(body, order, tag).read_tagged_string();
    (void)quib::Cursor(body, order, tag).read_counted_utf16_string();
    (void)quib::Cursor(body, order, tag).read_utf16_char();
    (void)quib::find_embedded_string(order, tag, body, 0);
    (void)quib::find_embedded_nonempty_string(order, tag, body, 0);
    (void)quib::find_embedded_uuid_string(order, tag, body, 0);
    (void)quib::find_unflagged_string(order, tag, body, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string lossy = quib::utf8_to_string_lossy(input);
    const bool valid = quib::is_valid_utf8(input);
    require(valid == (lossy == text));
    require(quib::is_valid_utf8(Bytes(reinterpret_cast<const std::uint8_t*>(lossy.data()), lossy.size())));
    require(quib::utf16_to_string(quib::string_to_utf16(text)) == lossy);
    std::string walked;
    for (std::size_t i = 0; i < text.size();) {
        const quib::Utf8Char c = quib::next_text_character(text, i);
        quib::append_utf8(walked, c.code);
        i += c.length;
    }
    // The writers' walk takes one invalid byte at a time, the lossy decoder a
    // whole invalid subpart, so the two agree only on valid text.
    if (valid) require(walked == lossy);

    (void)quib::latin1_to_string(input);
    quib::XmlWriter writer;
    writer.start_element("E");
    writer.set_attribute("A", text);
    writer.write_text(text);
    (void)writer.finish_xml();
    (void)quib::to_lower_full(text);
    (void)quib::trim_trailing_white_space(text);
    (void)quib::unescape_font_name(text);
    (void)quib::parse_u32_decimal(text);
    (void)quib::parse_nested_style_delimiter(text);
    (void)quib::read_xmp_dates(input);
    (void)quib::read_xmp_colorants(input);

    read_strings(ByteOrder::Little, input);
    read_strings(ByteOrder::Big, input);
    return 0;
}
