/*
 * Decodes a text variable from one chunk of its object: name, format, type code, and then a
 * remainder that is interpreted in two independent ways. One attempt reads it as three numbers and
 * two strings, the other as a fixed 20-byte tail whose meaning depends on the type code. Either
 * attempt may find nothing without failing the variable; only a bad name, format or type code is
 * an error.
 */
#include <algorithm>

#include "model/cursor.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTextVariableChunk = 0x28BD;
constexpr std::uint64_t kTailSize = 20;

constexpr std::uint32_t kOutputDate = 0xCAA1;
constexpr std::uint32_t kMatchParagraphStyle = 0xCAAA;
constexpr std::uint32_t kModificationDate = 0xCAAB;
constexpr std::uint32_t kCreationDate = 0xCAAC;
constexpr std::uint32_t kLiveCaption = 0xCAC0;
constexpr std::uint32_t kDefaultDateFormat = 0xCAB3;
constexpr std::uint32_t kDefaultCaptionProvider = 0x8C64;


// The settings count only when they end exactly at the end of the chunk.
std::optional<TextVariableSettings> read_settings(Cursor c) {
    // The cursor is passed by value, so reading here does not move the caller's, which must still
    // stand at the start of the remainder for the tail.
    TextVariableSettings settings;
    for (std::uint32_t* value : {&settings.first_value, &settings.second_value,
                                 &settings.third_value}) {
        auto v = c.read_u32();
        if (!v) return std::nullopt;
        *value = *v;
    }
    for (std::string* text : {&settings.text_before, &settings.text_after}) {
        auto t = c.read_counted_utf16_string();
        if (!t) return std::nullopt;
        *text = std::move(*t);
    }
    // Leftover bytes mean that the remainder has some other form, even though the reads happened
    // to succeed.
    if (c.remaining() != 0) return std::nullopt;
    return settings;
}

bool all_zero(Bytes bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The 20-byte tail says whether the variable keeps its kind's defaults and,
// for a running header, which paragraph style it matches.
void read_tail(TextVariable& variable, Bytes tail, ByteOrder order) {
    // A remainder of any other length says nothing about defaults, so the variable keeps the
    // values it had.
    if (tail.size() != kTailSize) return;
    const std::uint32_t word0 = load_u32(tail, 0, order);
    const std::uint32_t word4 = load_u32(tail, 4, order);
    switch (variable.variable_type) {
        case kCreationDate:
        case kModificationDate:
        case kOutputDate:
            // The first word may be 0 or the default format code, and the other 16 bytes must be
            // zero.
            variable.default_settings =
                (word0 == 0 || word0 == kDefaultDateFormat) && all_zero(tail.subspan(4));
            break;
        case kMatchParagraphStyle:
            // Bytes 4 to 7 are left out of the test because they hold the matched style: a running
            // header can name a style and still count as having default settings.
            variable.default_settings = all_zero(tail.subspan(0, 4)) && all_zero(tail.subspan(8));
            // A 0 names no style, so the optional stays unset.
            if (word4 != 0) variable.applied_style = word4;
            break;
        case kLiveCaption:
            variable.default_settings = word0 == kDefaultCaptionProvider && all_zero(tail.subspan(4));
            break;
        default:
            // For other kinds a zero tail is not enough: a variable with a format text does not
            // count as default.
            variable.default_settings = all_zero(tail) && variable.format.empty();
            break;
    }
}

}  // namespace

Expected<std::optional<TextVariable>> read_text_variable_settings(std::uint32_t uid,
                                                                  const Object& object) {
    const std::optional<Bytes> chunk = find_chunk(object, kTextVariableChunk);
    // An object without the chunk is not an error; the empty optional tells the caller that it
    // holds no variable.
    if (!chunk) return std::optional<TextVariable>{};
    Cursor c(*chunk, object.byte_order, object.string_tag);
    TextVariable variable;
    variable.uid = uid;
    for (std::string* text : {&variable.name, &variable.format}) {
        auto t = c.read_counted_utf16_string();
        if (!t) return std::unexpected(t.error());
        *text = std::move(*t);
    }
    auto kind = c.read_u32();
    if (!kind) return std::unexpected(kind.error());
    variable.variable_type = *kind;
    variable.settings = read_settings(c);
    // Must use the position right after the type code. It is still there because read_settings
    // worked on its own copy of the cursor.
    read_tail(variable, chunk->subspan(c.position()), object.byte_order);
    return std::optional<TextVariable>{std::move(variable)};
}

}  // namespace quib
