/*
 * Lower-cases UTF-8 text by Unicode rules while letting invalid bytes through. The text is first
 * decoded into a vector of units, because the form of a capital sigma depends on the characters on
 * both sides of it. Each unit then takes one of four paths: raw byte, ASCII arithmetic, the sigma
 * rule or the mapping tables.
 */
#include "idml/unicode_lower.hpp"

#include <algorithm>
#include <vector>

#include "idml/unicode_lower_table.hpp"
#include "idml/utf8.hpp"
#include "model/strings.hpp"

namespace quib {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

// upper_bound finds the first range starting after the code, so only the range before it can
// contain the code. If that is the first range of all, none starts early enough.
bool in_ranges(std::span<const unicode::CodeRange> ranges, char32_t code) {
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), code,
                                     [](char32_t c, const unicode::CodeRange& r) { return c < r.first; });
    return it != ranges.begin() && code <= std::prev(it)->last;
}

// One decoded character, or one byte that is not part of a valid character.
struct Unit {
    // `code` means something only when `valid` is true. For an invalid unit, `byte` holds what
    // must be copied to the output.
    char32_t code = 0;
    bool valid = false;
    unsigned char byte = 0;
};

std::vector<Unit> decode(std::string_view text) {
    std::vector<Unit> units;
    // Every unit consumes at least one byte, so this capacity is never exceeded.
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            units.push_back({byte, true, byte});
            ++i;
            continue;
        }
        const Utf8Char c = decode_utf8_multibyte(text, i);
        if (c.length == 0) {
            units.push_back({0, false, byte});
            // Stepping a single byte lets decoding resume at the very next one, so a valid
            // character right after a bad byte is still recognized.
            ++i;
        } else {
            units.push_back({c.code, true, 0});
            i += c.length;
        }
    }
    return units;
}

// Whether, after the case-ignorable characters from `from` on in the step's
// direction, the next character is cased.
bool cased_after_ignorable(const std::vector<Unit>& units, std::size_t from, bool forward) {
    std::size_t i = from;
    while (forward ? i < units.size() : i > 0) {
        const Unit& u = units[forward ? i : i - 1];
        if (!(u.valid && is_case_ignorable(u.code))) return u.valid && is_cased(u.code);
        forward ? ++i : --i;
    }
    return false;
}

// The multi-character table is searched first, so its entry wins over a simple mapping of the same
// code. A code found in neither table is written unchanged.
void append_lower(std::string& out, char32_t code) {
    const auto special = unicode::special_lower_table();
    const auto s = std::lower_bound(special.begin(), special.end(), code,
                                    [](const unicode::SpecialLower& m, char32_t c) { return m.code < c; });
    if (s != special.end() && s->code == code) {
        for (unsigned k = 0; k < s->length; ++k) append_utf8(out, s->lower[k]);
        return;
    }
    const auto simple = unicode::simple_lower_table();
    const auto m = std::lower_bound(simple.begin(), simple.end(), code,
                                    [](const unicode::LowerMapping& e, char32_t c) { return e.code < c; });
    append_utf8(out, m != simple.end() && m->code == code ? m->lower : code);
}

}  // namespace

bool is_cased(char32_t code) { return in_ranges(unicode::cased_table(), code); }

bool is_case_ignorable(char32_t code) { return in_ranges(unicode::case_ignorable_table(), code); }

std::string to_lower_full(std::string_view text) {
    const std::vector<Unit> units = decode(text);
    std::string out;
    // Only a starting size, as the result can be longer: U+0130 takes two bytes, but its
    // lower-case form "i" and U+0307 takes three.
    out.reserve(text.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (!u.valid) {
            out.push_back(static_cast<char>(u.byte));
        } else if (u.code < 0x80) {
            out.push_back(static_cast<char>(u.code >= 'A' && u.code <= 'Z' ? u.code + 32 : u.code));
        } else if (u.code == kCapitalSigma) {
            // Passing i and i + 1 leaves the sigma itself out of both scans. In "ΟΔΟΣ" a cased
            // letter precedes and nothing follows, giving final sigma; a lone "Σ" has no letter
            // before it and becomes the ordinary small one.
            const bool final = cased_after_ignorable(units, i, false) &&
                               !cased_after_ignorable(units, i + 1, true);
            append_utf8(out, final ? kFinalSigma : kSmallSigma);
        } else {
            append_lower(out, u.code);
        }
    }
    return out;
}

}  // namespace quib
