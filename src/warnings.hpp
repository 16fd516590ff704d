// The warnings of a run, in the order they arose, as the reader and the
// writers collect them, and the lines a run shows of them.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quib {

struct Error;

// A warning's text is built from what the program makes (literals, numbers,
// errors) and from the document's text only as ShownText, which only
// shown_text makes: escaped and cut, so that no name, however long or
// whatever it holds, can push a warning's end past its line.

// Text the program holds as a constant: only a literal makes one, so a
// field or a parameter of this type never holds the document's text.
class ProgramText {
public:
    constexpr ProgramText() = default;
    template <std::size_t N>
    consteval ProgramText(const char (&literal)[N]) : text_(literal) {}

    constexpr std::string_view view() const { return text_; }
    constexpr bool empty() const { return text_.empty(); }
    friend constexpr bool operator==(ProgramText a, ProgramText b) { return a.text_ == b.text_; }
    friend constexpr bool operator==(ProgramText a, std::string_view b) { return a.text_ == b; }

private:
    std::string_view text_;
};

class ShownText;
ShownText shown_text(std::string_view text);
ShownText shown_name(std::string_view name);

// Document text (a name, a Self) as a warning shows it; see shown_text.
class ShownText {
public:
    std::string_view view() const { return text_; }

private:
    explicit ShownText(std::string text) : text_(std::move(text)) {}
    friend ShownText shown_text(std::string_view text);
    friend ShownText shown_name(std::string_view name);
    friend class WarningText;

    std::string text_;
};

class WarningText;
WarningText shown_error(const Error& error);

// The text of a warning. It is made from a literal (consteval: a string
// made at run time cannot pass for one), a ProgramText, a ShownText, a
// number (decimal, number_text) or an error (shown_error), joined with +;
// never from a std::string or std::string_view.
class WarningText {
public:
    template <std::size_t N>
    consteval WarningText(const char (&literal)[N]) : literal_(literal) {}
    WarningText(ProgramText text) : literal_(text.view()) {}
    WarningText(const ShownText& text) : text_(text.text_) {}
    WarningText(ShownText&& text) : text_(std::move(text.text_)) {}

    // A number as a formatter of the program writes it: a formatter given a
    // number alone has no document text to write.
    template <class Number>
        requires std::is_arithmetic_v<Number>
    static WarningText of_number(std::string (*format)(Number), std::type_identity_t<Number> value) {
        return WarningText(format(value));
    }

    WarningText& operator+=(const WarningText& more);
    std::string_view view() const { return text_ ? std::string_view(*text_) : literal_; }
    bool empty() const { return view().empty(); }
    // The text, leaving this one empty.
    std::string take();

private:
    explicit WarningText(std::string text) : text_(std::move(text)) {}
    friend WarningText shown_error(const Error& error);

    // A text of a literal alone is held as a view of it until more is joined.
    std::string_view literal_;
    std::optional<std::string> text_;
};

WarningText operator+(WarningText text, const WarningText& more);

// An integer in decimal, as std::to_string writes it.
template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
WarningText decimal(Number value) {
    return WarningText::of_number(+[](Number n) { return std::to_string(n); }, value);
}

// A number through one of the program's formatters (hex0x, a decimal of a
// double), e.g. number_text(hex0x, class_id).
template <class Number>
    requires std::is_arithmetic_v<Number>
WarningText number_text(std::string (*format)(Number), std::type_identity_t<Number> value) {
    return WarningText::of_number(format, value);
}

// A callable that makes a warning's text only when the warning is kept.
template <class Make>
concept MakesWarningText = std::is_invocable_r_v<WarningText, Make&>;

// The kind of a warning, whole or in two parts ("cell block", " listed
// again"): a warning that is only counted finds its kind without the parts
// being joined.
struct WarningKind {
    WarningKind(std::string_view name) : head(name) {}
    WarningKind(const char* name) : head(name) {}
    WarningKind(const std::string& name) : head(name) {}
    WarningKind(std::string_view head, std::string_view tail) : head(head), tail(tail) {}

    std::string_view head;
    std::string_view tail;
};

class WarningList {
public:
    // Of each kind of warning, this many are kept as they come.
    static constexpr std::size_t kKeptPerKind = 100;
    // Warnings without a kind are said once per document at most, so there
    // are few; past this many (a warning that is given per object by
    // mistake) they are only counted.
    static constexpr std::size_t kKeptPlain = 1000;
    // A run shows at most this many lines of warnings (shown_lines).
    static constexpr std::size_t kShownLines = 250;
    // A kept warning is at most this long (warning_line).
    static constexpr std::size_t kLineBytes = 1000;

    WarningList() = default;
    // Plain warnings, as push gives them.
    WarningList(std::initializer_list<WarningText> texts);

    // A warning without a kind: one a document gives once at most.
    void push(WarningText text);

    // A warning of a kind that can come once per object or list entry: a
    // hostile file can hold as many of one kind as it has objects. The first
    // kKeptPerKind of a kind are kept; the rest are only counted, in one line
    // "{N} more like the last left out" right after the last kept one.
    // `text` is a text, or a callable that makes it; it is called for kept
    // warnings alone, so a counted one costs no text.
    // Every text kept, by push or push_of_kind, is kept as warning_line has
    // it: one line, whatever the document's names hold.
    void push_of_kind(WarningKind kind, WarningText text);
    template <MakesWarningText Make>
    void push_of_kind(WarningKind kind, Make&& make) {
        const std::size_t at = keeps(kind);
        if (at == kNotKept) return;
        keep_line(at, WarningText(std::invoke(make)).take());
    }

    // Takes in the other list's warnings after these, as if each had been
    // pushed here: a kind both hold is kept and counted as one.
    void append(WarningList other);

    // Every warning pushed, kept or only counted.
    std::uint64_t count() const { return count_; }

    // The lines a run shows: all of them while they are at most `at_most`
    // and hold every warning; otherwise the first `at_most` - 1 and a closing
    // line "{N} more warnings not shown", with the count of each kind in
    // parentheses when the line stays short.
    std::vector<std::string> shown_lines(std::size_t at_most = kShownLines) const;

    // The kept lines with their count lines, as a plain list.
    const std::vector<std::string>& lines() const;
    operator const std::vector<std::string>&() const { return lines(); }
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;
    const_iterator begin() const { return lines().begin(); }
    const_iterator end() const { return lines().end(); }
    const std::string& operator[](std::size_t i) const { return lines()[i]; }
    const std::string& front() const { return lines().front(); }
    const std::string& back() const { return lines().back(); }
    bool empty() const { return lines_.empty(); }
    std::size_t size() const { return lines_.size(); }
    friend bool operator==(const WarningList& list, const std::vector<std::string>& lines) {
        return list.lines() == lines;
    }
    bool operator==(const WarningList& other) const { return lines() == other.lines(); }

    // The list, leaving this one empty.
    WarningList take();
    // The lines alone, leaving this list empty.
    std::vector<std::string> take_lines();

private:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
    static constexpr std::size_t kPlain = 0;  // the kind of warnings pushed without one

    struct Kind {
        std::string name;
        std::size_t kept = 0;
        std::size_t last = 0;  // index of the last kept line
        std::uint64_t left_out = 0;
        std::size_t summary = 0;  // index of the count line, once there is one
    };
    struct LineKind {
        std::size_t kind = kPlain;
        bool is_count = false;  // the count line of the kind
    };

    // Orders kinds' names, whole or in parts, as their joined texts.
    struct KindOrder {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const { return a < b; }
        bool operator()(const std::string& a, const WarningKind& b) const { return compare(a, b) < 0; }
        bool operator()(const WarningKind& a, const std::string& b) const { return compare(b, a) > 0; }
        static int compare(std::string_view whole, const WarningKind& parts);
    };

    // Counts a warning of the kind; its index when it is to be kept.
    std::size_t keeps(WarningKind kind);
    // Keeps a line as push and push_of_kind do: append's lines are made.
    void push_line(std::string line);
    void push_line_of_kind(WarningKind kind, std::string line);
    std::size_t kind_index(WarningKind kind);
    void keep_line(std::size_t kind, std::string text);
    // Counts `n` warnings of the kind that are not kept.
    void count_left_out(std::size_t kind, std::uint64_t n);
    // How many warnings each line stands for, by kind.
    std::uint64_t stands_for(const LineKind& line) const;

    // The count lines are made when the lines are read, not per warning.
    mutable std::vector<std::string> lines_;
    mutable bool counts_stale_ = false;
    std::vector<LineKind> line_kinds_;
    std::vector<Kind> kinds_{Kind{}};  // kPlain first, then in order of first use
    std::map<std::string, std::size_t, KindOrder> kind_indices_;
    std::uint64_t count_ = 0;
};

// "{N} more like the last left out".
std::string more_left_out(std::uint64_t count);

// The text as one line of a warning: each control character (C0, DEL and
// C1) as an escape, LINE FEED, CARRIAGE RETURN and TAB as "\n", "\r" and
// "\t", any other as "\x1b" or "\u0085"; the line and paragraph
// separators as "\u2028" and "\u2029"; a byte of no UTF-8 character as
// "\xff". Past WarningList::kLineBytes, cut at a character's start and
// ended with "...". A text with none of these comes back as it was.
std::string warning_line(std::string text);

// Document text (a name, a Self) as a warning shows it: its first 40 bytes,
// cut at a character's start, escaped as warning_line escapes, and "..."
// after a text that was cut.
ShownText shown_text(std::string_view text);

// A name the program writes, held at run time where no literal can stand
// (an element's or an attribute's name, as the XML writer keeps them, or
// the few a warning joins): escaped as shown_text, and cut past 200 bytes,
// which no such name reaches.
ShownText shown_name(std::string_view name);

// An error's text as a warning shows it: escaped as shown_text, and cut
// past 300 bytes, so that even an error that held a name stays short.
WarningText shown_error(const Error& error);

}  // namespace quib
