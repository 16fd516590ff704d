// The bytes of a part while the XML writer writes it. Its buffer grows here
// and nowhere else, and never past the room that the package's ceiling
// leaves the part, and a margin: a part that passes its room ends the
// rendering, so room beyond it would only be held, never used. A package at
// its ceiling is then held whole while it is written, and fits the memory
// budget (memory_budget.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "idml/archive/ceiling.hpp"
#include "idml/xml_text.hpp"

namespace quib {

class PartBuffer {
public:
    // Past the room, what the writer puts before it looks at the size again
    // (an end tag, an element it then takes back): held without a copy.
    static constexpr std::size_t kRoomMargin = std::size_t{64} << 10;

    PartBuffer() = default;

    // The part may hold `room` bytes. With a meter, a write that would take
    // the buffer past the room and the margin passes the meter, ending the
    // rendering: the bytes pass the room whatever follows. Without one (the
    // open tag's attributes, which may yet be replaced or removed), the
    // buffer then grows to what it holds and no more.
    void set_room(std::size_t room, PackageMeter* meter) {
        room_ = room;
        meter_ = meter;
    }

    std::size_t size() const { return text_.size(); }
    const char* data() const { return text_.data(); }
    std::size_t capacity() const { return capacity_; }
    char operator[](std::size_t at) const { return text_[at]; }
    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }

    void push_back(char c) {
        make_room(1);
        text_.push_back(c);
    }
    void append(std::string_view text) {
        make_room(text.size());
        text_.append(text);
    }
    void append(std::size_t count, char c) {
        make_room(count);
        text_.append(count, c);
    }
    // A line break and `tabs` tabs.
    void append_line(std::size_t tabs) {
        const std::size_t old_size = text_.size();
        make_room(1 + tabs);
        text_.resize_and_overwrite(old_size + 1 + tabs, [&](char* data, std::size_t) {
            data[old_size] = '\n';
            std::memset(data + old_size + 1, '\t', tabs);
            return old_size + 1 + tabs;
        });
    }

    // Appends the pieces, characters or texts, with one check of the room.
    template <class... Pieces>
    [[gnu::always_inline]] void append_pieces(const Pieces&... pieces) {
        const std::size_t old_size = text_.size();
        const std::size_t size = (old_size + ... + piece_size(pieces));
        make_room(size - old_size);
        // The size handed to the operation is not relied on: the library of
        // g++ 12 hands the capacity it grew to.
        text_.resize_and_overwrite(size, [&](char* data, std::size_t) {
            char* at = data + old_size;
            (put_piece(at, pieces), ...);
            return size;
        });
    }

    // Appends the text as the place carries it (xml_text.hpp).
    void append_text(std::string_view text, XmlPlace place) {
        if (text.size() <= 64 && xml_text_detail::plain_short_text(text)) [[likely]] {
            append(text);
            return;
        }
        append_checked(text, place);
    }

    // Takes back the bytes from `at` on, or the last, or all; the capacity stays.
    void truncate(std::size_t at) {
        if (at < text_.size()) text_.resize(at);
    }
    void pop_back() { text_.pop_back(); }
    void clear() { text_.clear(); }

    std::string take() {
        std::string taken = std::move(text_);
        text_ = std::string();
        capacity_ = text_.capacity();
        return taken;
    }

private:
    // The pieces of append_pieces: a character, stored in place, or a text,
    // which must hold a pointer even when empty: memcpy must not be given none.
    static constexpr std::size_t piece_size(char) { return 1; }
    static constexpr std::size_t piece_size(std::string_view text) { return text.size(); }
    [[gnu::always_inline]] static void put_piece(char*& at, char c) { *at++ = c; }
    [[gnu::always_inline]] static void put_piece(char*& at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }

    // The most the buffer may hold: the room and the margin.
    std::size_t limit() const { return room_ > SIZE_MAX - kRoomMargin ? SIZE_MAX : room_ + kRoomMargin; }
    [[gnu::always_inline]] void make_room(std::size_t bytes) {
        if (capacity_ - text_.size() < bytes) [[unlikely]] grow(bytes);
    }
    // Grows the buffer to hold `bytes` more: twice its capacity, as a string
    // grows, but never past the room and the margin.
    [[gnu::noinline]] void grow(std::size_t bytes);
    // A text that is long or needs a closer look, escaped a piece at a time
    // so that the room each piece asks is known.
    [[gnu::noinline]] void append_checked(std::string_view text, XmlPlace place);

    std::string text_;
    // The string's, kept here: asked of the string, it costs a branch.
    std::size_t capacity_ = std::string().capacity();
    std::size_t room_ = SIZE_MAX;
    PackageMeter* meter_ = nullptr;
};

}  // namespace quib
