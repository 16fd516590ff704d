// The warnings of a run, in the order they arose, as the reader and the
// writers collect them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quib {

class WarningList {
public:
    // Of each kind of list warning, this many are kept as they come.
    static constexpr std::size_t kKeptPerKind = 100;

    void push(std::string text) { lines_.push_back(std::move(text)); }

    // A warning about one entry of the file's lists (an entry named again, or
    // one that cannot be read): a hostile list can hold as many of one kind
    // as it has entries. The first kKeptPerKind of a kind are kept; the rest
    // are only counted, in one line "{N} more like the last left out" right
    // after the last kept one. `text` is called for kept warnings alone, so
    // a counted one costs no text. A text given as a string is taken as it
    // is (its cost is paid by the caller).
    template <class Text>
    void push_of_kind(std::string_view kind, Text&& text) {
        if (!keeps(kind)) return;
        if constexpr (std::is_invocable_v<Text>) {
            lines_.push_back(std::invoke(std::forward<Text>(text)));
        } else {
            lines_.push_back(std::string(std::forward<Text>(text)));
        }
    }

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines as a plain list, wherever one is wanted.
    operator const std::vector<std::string>&() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    std::size_t size() const { return lines_.size(); }
    friend bool operator==(const WarningList& list, const std::vector<std::string>& lines) {
        return list.lines_ == lines;
    }
    std::vector<std::string> take() {
        kinds_.clear();
        return std::move(lines_);
    }

private:
    struct Kind {
        std::size_t kept = 0;
        std::size_t last = 0;  // index of the last kept line
        std::uint64_t left_out = 0;
        std::size_t summary = 0;  // index of the count line, once there is one
    };

    // Counts a warning of the kind; true when it is to be kept.
    bool keeps(std::string_view kind);

    std::vector<std::string> lines_;
    std::map<std::string, Kind, std::less<>> kinds_;
};

// "{N} more like the last left out".
std::string more_left_out(std::uint64_t count);

}  // namespace quib
