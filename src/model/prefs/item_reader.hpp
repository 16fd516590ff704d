// A cursor for chunk layouts read item after item: the first failing read is
// kept and every later read returns an empty value, so a layout reads as one
// straight sequence and is judged once at its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "error.hpp"
#include "model/cursor.hpp"
#include "model/prefs/chunks.hpp"

namespace quib {

struct FlaggedText {
    std::uint8_t flag = 0;
    std::string text;
};

class ItemReader {
public:
    explicit ItemReader(Cursor& cursor) : cursor_(cursor) {}

    std::uint8_t u8() { return error_ ? 0 : keep(cursor_.read_u8()); }
    std::uint16_t u16() { return error_ ? 0 : keep(cursor_.read_u16()); }
    std::uint32_t u32() { return error_ ? 0 : keep(cursor_.read_u32()); }
    double f64() { return error_ ? 0 : keep(cursor_.read_f64()); }
    Bytes bytes(std::uint64_t n) { return error_ ? Bytes{} : keep(cursor_.read_bytes(n)); }
    void skip(std::uint64_t n) {
        if (!error_) keep_void(cursor_.skip_bytes(n));
    }
    // A flag byte, then a tagged string.
    FlaggedText flagged() {
        if (error_) return {};
        auto read = read_flagged_string(cursor_);
        if (!read) {
            error_ = read.error();
            return {};
        }
        return {read->first, std::move(read->second)};
    }

    // A tagged string without a flag byte.
    std::string tagged() { return error_ ? std::string{} : keep(cursor_.read_tagged_string()); }
    // A 32-bit unit count and its text.
    std::string counted() {
        return error_ ? std::string{} : keep(cursor_.read_counted_utf16_string());
    }

    bool ok() const { return !error_; }
    const Error& error() const { return *error_; }
    bool at_end() const { return ok() && cursor_.remaining() == 0; }
    Cursor& cursor() { return cursor_; }

private:
    template <class T>
    T keep(Expected<T> read) {
        if (!read) {
            error_ = read.error();
            return T{};
        }
        return std::move(*read);
    }
    void keep_void(Expected<void> done) {
        if (!done) error_ = done.error();
    }

    Cursor& cursor_;
    std::optional<Error> error_;
};

}  // namespace quib
