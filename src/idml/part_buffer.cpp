#include "idml/part_buffer.hpp"

#include <algorithm>

#include "idml/utf8.hpp"
#include "process_memory.hpp"

namespace quib {

namespace {

// A buffer this large has its new untouched pages marked for huge pages: a
// part of a hundred megabytes would otherwise take tens of thousands of
// first touches of small pages, which cost more than writing the bytes.
constexpr std::size_t kLargeOutput = std::size_t{4} << 20;

// The bytes of a long text escaped at a time: the room asked for a piece,
// at the most a byte can take, stays small beside any room that matters.
constexpr std::size_t kTextPiece = 1024;

}  // namespace

void PartBuffer::grow(std::size_t bytes) {
    const std::size_t size = text_.size();
    const std::size_t need = bytes > text_.max_size() - size ? text_.max_size() : size + bytes;
    const std::size_t most = limit();
    if (need > most && meter_) meter_->pass();
    std::size_t capacity = std::max(need, 2 * capacity_);
    if (capacity > most) capacity = std::max(need, most);
    // Reserved on an empty string, the capacity is the one asked for: a
    // string growing in place would round it up to twice its own.
    std::string grown;
    grown.reserve(capacity);
    grown.append(text_);
    text_.swap(grown);
    capacity_ = text_.capacity();
    if (capacity_ >= kLargeOutput) {
        advise_huge_pages(text_.data() + text_.size(), text_.capacity() - text_.size());
    }
}

void PartBuffer::append_checked(std::string_view text, XmlPlace place) {
    while (!text.empty()) {
        std::size_t end = std::min(kTextPiece, text.size());
        if (end < text.size()) {
            // Cut before a character, never inside one: a valid character
            // has at most three continuation bytes.
            std::size_t cut = end;
            while (cut > end - 3 && is_utf8_continuation(static_cast<unsigned char>(text[cut]))) --cut;
            if (!is_utf8_continuation(static_cast<unsigned char>(text[cut]))) end = cut;
        }
        const std::string_view piece = text.substr(0, end);
        const std::size_t escaped_most = end * kMaxWrittenBytesPerByte;
        if (capacity_ - text_.size() >= escaped_most || text_.size() + escaped_most <= limit()) {
            make_room(escaped_most);
            xml_text_detail::append_checked(text_, piece, place);
        } else {
            // Near the room the piece is escaped aside and its bytes taken
            // as they are: room for the most it could take could pass it.
            std::string escaped;
            escaped.reserve(escaped_most);
            xml_text_detail::append_checked(escaped, piece, place);
            append(escaped);
        }
        text.remove_prefix(end);
    }
}

}  // namespace quib
