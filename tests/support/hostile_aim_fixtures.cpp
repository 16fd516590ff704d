#include "hostile_aim_fixtures.hpp"

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <unordered_set>

namespace quib::fixture::hostile_aims {

namespace {

// The multiplicative inverse of an odd number modulo 2^64 (Newton's steps,
// each doubling the bits that are right).
constexpr std::uint64_t inverse_of(std::uint64_t odd) {
    std::uint64_t x = odd;
    for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
    return x;
}

// The value whose v ^ (v >> shift) is `mixed`.
constexpr std::uint64_t unshift(std::uint64_t mixed, unsigned shift) {
    std::uint64_t v = mixed;
    for (unsigned done = shift; done < 64; done += shift) v = mixed ^ (v >> shift);
    return v;
}

std::uint64_t word_at(std::string_view text, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Printable ASCII but the space and what an escape grows or a Self changes:
// the quotation mark, the percent sign, the ampersand, the colon and the
// angle brackets. Eight bytes are tested at once: solving tries thousands
// of words for each name.
constexpr std::string_view kLeftOut = "\"%&:<>";
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

[[gnu::always_inline]] inline bool allowed_word(std::uint64_t word) {
    // Below 0x80, from 0x21 on, and not 0x7F.
    if ((word & kHigh) != 0 || ((word + 0x5F * kOnes) & kHigh) != kHigh || ((word + kOnes) & kHigh) != 0) {
        return false;
    }
    // No byte of a left-out character: a byte equal to it is zero after the exclusive or.
    const auto none_of = [word](unsigned char c) {
        const std::uint64_t x = word ^ (kOnes * c);
        return ((x - kOnes) & ~x & kHigh) == 0;
    };
    return none_of('"') && none_of('%') && none_of('&') && none_of(':') && none_of('<') && none_of('>');
}

// The allowed characters, in order.
constexpr std::array<char, 94 - kLeftOut.size()> kDigits = [] {
    std::array<char, 94 - kLeftOut.size()> digits{};
    std::size_t n = 0;
    for (char c = 0x21; c < 0x7F; ++c) {
        if (kLeftOut.find(c) == std::string_view::npos) digits[n++] = c;
    }
    return digits;
}();

void put_word(std::string& text, std::size_t at, std::uint64_t word) {
    std::memcpy(text.data() + at, &word, sizeof word);
}

// The bytes after the last whole word, as both hashes take them: in a word
// of their own, zero above.
std::uint64_t tail_word(std::string_view text) {
    std::uint64_t word = 0;
    const std::size_t rest = text.size() % 8;
    std::memcpy(&word, text.data() + text.size() - rest, rest);
    return word;
}

// Letters enough to number `count` names.
std::size_t index_width(std::size_t count) {
    std::size_t width = 1;
    for (std::size_t reach = 26; reach < count; reach *= 26) ++width;
    return width;
}

// Where a name's parts stand in the hashed text (the kind, then the name):
// the index's letters first, filler letters, the attempt's characters at
// the end of the word before the solved word, the solved word, and the
// bytes after the last whole word, fixed filler.
constexpr std::size_t kNonceCharacters = 3;

struct Layout {
    std::size_t solved_at = 0;
    std::size_t nonce_word_at = 0;

    Layout(std::size_t kind, std::size_t length, std::size_t count) {
        const std::size_t total = kind + length;
        if (total < 16 + total % 8 || total - total % 8 - 8 < kind + index_width(count) + kNonceCharacters) {
            throw std::invalid_argument("names too short for their count");
        }
        solved_at = total - total % 8 - 8;
        nonce_word_at = solved_at - 8;
    }
};

// The hashed text of the `index`th of `count` names: the kind, the index's
// letters, then filler letters, which the attempt and the solved word
// overwrite.
std::string name_frame(std::string_view kind, std::size_t length, std::size_t index, std::size_t count) {
    std::string text(kind);
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    for (std::size_t i = 0; i < index_width(count); ++i, index /= 26) {
        text[kind.size() + i] = static_cast<char>('a' + index % 26);
    }
    return text;
}

// What the control names hold where the aimed ones hold the solved word:
// letters, as ordinary names.
constexpr std::string_view kOrdinaryWord = "ordinary";

// The registry's hash, step by step.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;
constexpr std::uint64_t kRegistryMultiplier = 0xBF58476D1CE4E5B9;
constexpr std::uint64_t kGoldenInverse = inverse_of(kGolden);
constexpr std::uint64_t kRegistryInverse = inverse_of(kRegistryMultiplier);

std::uint64_t registry_step(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kRegistryMultiplier;
    return h ^ (h >> 31);
}

// The state before registry_step that gives `after` with the word.
std::uint64_t registry_step_back(std::uint64_t after, std::uint64_t word) {
    return (unshift(after, 31) * kRegistryInverse) ^ word;
}

// The registry's state after the first `words` whole words of the text.
std::uint64_t registry_state(std::string_view text, std::size_t words) {
    std::uint64_t h = text.size() * kGolden;
    for (std::size_t at = 0; at < 8 * words; at += 8) h = registry_step(h, word_at(text, at));
    return h;
}

// The library's hash of a string, step by step.
constexpr std::uint64_t kLibraryMultiplier = 0xC6A4A7935BD1E995;
constexpr std::uint64_t kLibraryInverse = inverse_of(kLibraryMultiplier);
constexpr std::uint64_t kLibrarySeed = 0xC70F6907;

std::uint64_t shift_mix(std::uint64_t v) { return v ^ (v >> 47); }

std::uint64_t library_step(std::uint64_t h, std::uint64_t word) {
    h ^= shift_mix(word * kLibraryMultiplier) * kLibraryMultiplier;
    return h * kLibraryMultiplier;
}

// The high half that every aimed Self's hash shares, and the whole value
// that every aimed name's library hash takes: any would do.
constexpr std::uint64_t kRegistryTarget = 0x51F15EED;
constexpr std::uint64_t kLibraryTarget = 0x5EEDC0FFEE15BAD5;

// Solved words that give the registry's hash the target high half, through
// the fixed tail: with the state P before the solved word, the word is
// entry ^ P for any entry.
std::vector<std::uint64_t> registry_solved_words(std::string_view text) {
    const bool tail = text.size() % 8 != 0;
    std::vector<std::uint64_t> out(std::size_t{1} << 14);
    for (std::uint64_t low = 0; low < out.size(); ++low) {
        std::uint64_t after = ((kRegistryTarget << 32) | low) * kGoldenInverse;
        if (tail) after = registry_step_back(after, tail_word(text));
        out[low] = unshift(after, 31) * kRegistryInverse;
    }
    return out;
}

// A word and the solved word after it.
struct Solved {
    std::uint64_t word = 0;
    std::uint64_t solved = 0;
};

// The attempts, where solving spends its time: the characters at `at` of
// `word` (zero there) run through the allowed ones until `solve` finds an
// allowed word that solves the hash after the tried one. The two solvers
// below are optimised and unchecked even in the tests' unoptimised,
// sanitized build, which would otherwise spend seconds on a shape; nothing
// in them may be a call, which an unoptimised library function would stay.
template <class Solve>
[[gnu::always_inline]] inline bool attempts(std::uint64_t word, std::size_t at, Solve solve, Solved& out) {
    const unsigned shift = static_cast<unsigned>(8 * at);
    const char* digits = kDigits.data();
    for (std::size_t a = 0; a < kDigits.size(); ++a) {
        for (std::size_t b = 0; b < kDigits.size(); ++b) {
            for (std::size_t c = 0; c < kDigits.size(); ++c) {
                out.word = word | (std::uint64_t{static_cast<unsigned char>(digits[a])} << shift) |
                           (std::uint64_t{static_cast<unsigned char>(digits[b])} << (shift + 8)) |
                           (std::uint64_t{static_cast<unsigned char>(digits[c])} << (shift + 16));
                if (solve(out.word, out.solved)) return true;
            }
        }
    }
    return false;
}

// The entries as a plain array, for the same reason.
[[gnu::optimize("O2"), gnu::no_sanitize("address", "undefined")]]
bool registry_attempts(std::uint64_t before, std::uint64_t word, std::size_t at, const std::uint64_t* entries,
                       std::size_t count, Solved& out) {
    const auto solve = [&](std::uint64_t tried, std::uint64_t& solved) __attribute__((always_inline)) {
        std::uint64_t state = (before ^ tried) * kRegistryMultiplier;
        state ^= state >> 31;
        for (std::size_t i = 0; i < count; ++i) {
            solved = entries[i] ^ state;
            if (allowed_word(solved)) return true;
        }
        return false;
    };
    return attempts(word, at, solve, out);
}

[[gnu::optimize("O2"), gnu::no_sanitize("address", "undefined")]]
bool library_attempts(std::uint64_t before, std::uint64_t wanted, std::uint64_t word, std::size_t at,
                      Solved& out) {
    const auto solve = [&](std::uint64_t tried, std::uint64_t& solved) __attribute__((always_inline)) {
        std::uint64_t mixed = tried * kLibraryMultiplier;
        const std::uint64_t state = (before ^ ((mixed ^ (mixed >> 47)) * kLibraryMultiplier)) * kLibraryMultiplier;
        mixed = (wanted ^ state) * kLibraryInverse;
        solved = (mixed ^ (mixed >> 47)) * kLibraryInverse;
        return allowed_word(solved);
    };
    return attempts(word, at, solve, out);
}

}  // namespace

std::uint64_t registry_hash(std::string_view self) {
    std::uint64_t h = registry_state(self, self.size() / 8);
    if (self.size() % 8 != 0) h = registry_step(h, tail_word(self));
    return h * kGolden;
}

std::size_t library_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

namespace {

// The name's text with the attempt's characters zero, for solving, or the
// first of them, as the control holds them.
void clear_attempt(std::string& text, const Layout& layout, Aim aim) {
    const char c = aim == Aim::control ? kDigits[0] : '\0';
    for (std::size_t i = 0; i < kNonceCharacters; ++i) text[layout.solved_at - kNonceCharacters + i] = c;
}

// Puts what solves the hash in the text.
void put_solved(std::string& text, const Layout& layout, bool found, const Solved& solved) {
    if (!found) throw std::runtime_error("no attempt solves the hash");
    put_word(text, layout.nonce_word_at, solved.word);
    put_word(text, layout.solved_at, solved.solved);
}

}  // namespace

std::vector<std::string> registry_names(std::string_view kind, std::size_t count, std::size_t length, Aim aim) {
    const Layout layout(kind.size(), length, count);
    const std::size_t at = layout.solved_at - kNonceCharacters - layout.nonce_word_at;
    std::vector<std::string> names;
    names.reserve(count);
    std::vector<std::uint64_t> entries;
    for (std::size_t i = 0; i < count; ++i) {
        std::string self = name_frame(kind, length, i, count);
        clear_attempt(self, layout, aim);
        if (aim == Aim::control) {
            self.replace(layout.solved_at, 8, kOrdinaryWord);
        } else {
            if (entries.empty()) entries = registry_solved_words(self);
            const std::uint64_t before = registry_state(self, layout.nonce_word_at / 8);
            Solved solved;
            const bool found = registry_attempts(before, word_at(self, layout.nonce_word_at), at, entries.data(),
                                                 entries.size(), solved);
            put_solved(self, layout, found, solved);
        }
        names.push_back(self.substr(kind.size()));
    }
    return names;
}

std::vector<std::string> library_names(std::size_t count, std::size_t length, Aim aim) {
    const Layout layout(0, length, count);
    const std::size_t at = layout.solved_at - kNonceCharacters - layout.nonce_word_at;
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = name_frame("", length, i, count);
        clear_attempt(name, layout, aim);
        if (aim == Aim::control) {
            name.replace(layout.solved_at, 8, kOrdinaryWord);
            names.push_back(std::move(name));
            continue;
        }
        // The state after the solved word that gives the target, taken back
        // through the final mixing and the tail, times the inverse.
        std::uint64_t after = shift_mix(shift_mix(kLibraryTarget) * kLibraryInverse);
        if (length % 8 != 0) after = (after * kLibraryInverse) ^ tail_word(name);
        std::uint64_t before = kLibrarySeed ^ (length * kLibraryMultiplier);
        for (std::size_t word = 0; word < layout.nonce_word_at; word += 8) {
            before = library_step(before, word_at(name, word));
        }
        Solved solved;
        const bool found =
            library_attempts(before, after * kLibraryInverse, word_at(name, layout.nonce_word_at), at, solved);
        put_solved(name, layout, found, solved);
        names.push_back(std::move(name));
    }
    return names;
}

std::size_t bucket_count_holding(std::size_t count) {
    std::unordered_set<std::size_t> table;
    for (std::size_t i = 0; i < count; ++i) table.insert(i);
    return table.bucket_count();
}

std::vector<std::uint32_t> bucket_uids(std::size_t count, std::size_t reached, Aim aim) {
    const std::size_t step = bucket_count_holding(reached) + (aim == Aim::control ? 1 : 0);
    if (count * step > 0xFFFFFFFFu) throw std::invalid_argument("UIDs past 32 bits");
    std::vector<std::uint32_t> uids(count);
    for (std::size_t i = 0; i < count; ++i) uids[i] = static_cast<std::uint32_t>((i + 1) * step);
    return uids;
}

}  // namespace quib::fixture::hostile_aims
