// The bounded reader over chunk data that every model reader goes through:
// fixed-width numbers, byte runs, counted lists and the document's strings
// with their text segments. Reads fail with Corrupt instead of running past
// the end; a failed read leaves the position where its failing part began.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"

namespace quib {

// A text with the flag byte that preceded it; flag 1 marks a built-in name.
struct FlaggedString {
    std::string text;
    bool builtin = false;

    bool operator==(const FlaggedString&) const = default;
};

// "$ID/" and the text for a built-in name, else the text unchanged.
std::string format_flagged_string(const FlaggedString& string);

// A transformation matrix as stored: a, b, c, d, tx, ty.
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    bool operator==(const Matrix&) const = default;
};

// Corrupt "chunk data ends while reading bytes at {position}".
std::unexpected<Error> chunk_data_ends(std::uint64_t position);

class Cursor {
public:
    Cursor(Bytes data, ByteOrder order, std::uint8_t string_tag)
        : data_(data), order_(order), string_tag_(string_tag) {}

    Bytes data() const { return data_; }
    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return data_.size() - position_; }
    ByteOrder byte_order() const { return order_; }
    std::uint8_t string_tag() const { return string_tag_; }

    // Inline: the readers call these for every field of every record.
    Expected<std::uint8_t> read_u8() {
        if (!has(1)) return data_ends();
        return data_[position_++];
    }
    Expected<std::uint16_t> read_u16() {
        if (!has(2)) return data_ends();
        const std::uint16_t value = load_u16(data_, position_, order_);
        position_ += 2;
        return value;
    }
    Expected<std::uint32_t> read_u32() {
        if (!has(4)) return data_ends();
        const std::uint32_t value = load_u32(data_, position_, order_);
        position_ += 4;
        return value;
    }
    Expected<std::uint64_t> read_u64();
    // The bits of read_u64 as an IEEE 754 double.
    Expected<double> read_f64();
    Expected<void> skip_bytes(std::uint64_t n);
    // Borrowed from the cursor's data, not swapped.
    Expected<Bytes> read_bytes(std::uint64_t n) {
        if (!has(n)) return data_ends();
        const Bytes out = data_.subspan(position_, n);
        position_ += n;
        return out;
    }
    // A 32-bit count, then that many 32-bit values; the count is checked
    // against the bytes left before anything is allocated.
    Expected<std::vector<std::uint32_t>> read_u32_list();
    Expected<Matrix> read_matrix();

    // The flag byte before a tagged string. In a big-endian document the
    // string's tag may stand first; it is then consumed with the flag.
    Expected<std::uint8_t> read_string_flag();
    Expected<std::string> read_tagged_string();
    Expected<FlaggedString> read_flag_and_string();
    // Exactly n 16-bit units from text segments.
    Expected<std::vector<std::uint16_t>> read_text_segments(std::uint64_t n);
    Expected<std::string> read_utf16_string(std::uint64_t n);
    // A 32-bit unit count, then that many units in text segments.
    Expected<std::string> read_counted_utf16_string();
    // One code point from one 16-bit word, or two when the first is a high
    // surrogate (the second is not checked).
    Expected<std::uint32_t> read_utf16_char();

private:
    bool has(std::uint64_t n) const { return fits(data_.size(), position_, n); }
    // The error of a read past the end, at the current position.
    std::unexpected<Error> data_ends() const;

    Bytes data_;
    std::uint64_t position_ = 0;
    ByteOrder order_;
    std::uint8_t string_tag_;
    bool tag_read_ = false;
};

// Doubles at fixed offsets of a value's bytes, for element indexes begin to
// end - 1. Element i of read_f64_triples is the doubles at 4 + 24i,
// 12 + 24i and 20 + 24i; of read_f64_values the double at 12 + 8i. Nothing
// when an element does not lie wholly inside the bytes.
std::optional<std::vector<std::array<double, 3>>> read_f64_triples(Bytes data, ByteOrder order,
                                                                   std::uint64_t begin,
                                                                   std::uint64_t end);
std::optional<std::vector<double>> read_f64_values(Bytes data, ByteOrder order,
                                                   std::uint64_t begin, std::uint64_t end);

}  // namespace quib
