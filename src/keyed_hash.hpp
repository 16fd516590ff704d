// The one hash of quib's hashed containers and tables: SipHash-1-3 under a
// 128-bit key drawn once per run from the system's random source. A
// document chooses its names and UIDs; with the key unknown to it, it cannot
// choose where they land in a table, so no input can pile its keys into one
// bucket. Integers are mixed by the same hash: an integer hashed to itself
// lets UIDs that are multiples of a table's bucket count share one bucket.
//
// Every hashed container of src/ is a HashMap or a HashSet (or their multi
// forms); tests/keyed_hash_test.cpp fails when src/ names the standard
// library's hash or its unordered containers anywhere but here.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <highwayhash/sip_hash.h>

namespace quib {

// The key: two 64-bit words.
struct HashKey {
    highwayhash::SipHash13State::Key words;
};

// Parses 32 hex digits into a key; none when the text is anything else.
std::optional<HashKey> parse_hash_key(std::string_view hex);

namespace hash_detail {
// From QUIB_HASH_KEY when it holds 32 hex digits (for tests only: a fixed
// key makes a table's layout repeatable, and so aimable), else from getrandom.
HashKey draw_run_key();
}  // namespace hash_detail

// The run's key, drawn at its first use (before any table hashes anything)
// and never changed.
inline const HashKey& run_hash_key() {
    static const HashKey key = hash_detail::draw_run_key();
    return key;
}

// SipHash-1-3 of the bytes under `key`.
inline std::uint64_t keyed_hash_bytes(std::string_view bytes, const HashKey& key = run_hash_key()) {
    if (bytes.data() == nullptr) bytes = "";  // the library copies from it, even nothing
    return highwayhash::ComputeHash<highwayhash::SipHash13State>(key.words, bytes.data(), bytes.size());
}

namespace hash_detail {
inline void update_word(highwayhash::SipHash13State& state, std::uint64_t word) {
    char packet[8];
    std::memcpy(packet, &word, sizeof packet);
    state.Update(packet);
}
}  // namespace hash_detail

// SipHash-1-3 of a 32-bit value's four bytes: one packet that holds them and
// the length, as SipHash pads a short input.
inline std::uint64_t keyed_hash_u32(std::uint32_t value, const HashKey& key = run_hash_key()) {
    highwayhash::SipHash13State state(key.words);
    hash_detail::update_word(state, std::uint64_t{value} | (std::uint64_t{4} << 56));
    return state.Finalize();
}

// SipHash-1-3 of 64-bit words' bytes, then of a text's: a key of several
// parts in one pass. The words come first, so the parts never run together.
inline std::uint64_t keyed_hash_words(std::initializer_list<std::uint64_t> words, std::string_view text = {},
                                      const HashKey& key = run_hash_key()) {
    if (text.data() == nullptr) text = "";
    highwayhash::SipHash13State state(key.words);
    for (const std::uint64_t word : words) hash_detail::update_word(state, word);
    const std::size_t whole = text.size() & ~std::size_t{7};
    for (std::size_t at = 0; at < whole; at += 8) state.Update(text.data() + at);
    highwayhash::PaddedUpdate<highwayhash::SipHash13State>(8 * words.size() + text.size(), text.data() + whole,
                                                           text.size() - whole, &state);
    return state.Finalize();
}

namespace hash_detail {

template <class T>
inline constexpr bool always_false = false;

template <class T>
struct is_pair : std::false_type {};
template <class A, class B>
struct is_pair<std::pair<A, B>> : std::true_type {};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
concept Text = std::is_convertible_v<const T&, std::string_view>;

// A key that is one integer: integers, enums, pointers (but C strings, which
// are texts), and a present-or-not integer of up to 32 bits.
template <class T>
concept Word = std::is_integral_v<T> || std::is_enum_v<T> || (std::is_pointer_v<T> && !Text<T>) ||
               (is_optional<T>::value && sizeof(typename T::value_type) <= 4);

template <Word T>
constexpr std::size_t word_bits() {
    if constexpr (is_optional<T>::value) {
        return 33;
    } else {
        return 8 * sizeof(T);
    }
}

template <Word T>
std::uint64_t word_of(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (is_optional<T>::value) {
        return value ? (std::uint64_t{1} << 32) | static_cast<std::uint32_t>(*value) : 0;
    } else {
        return static_cast<std::uint64_t>(value);
    }
}

// A key of its own kind says what it is hashed by.
template <class T>
concept HasHashParts = requires(const T& value) { value.hash_parts(); };

}  // namespace hash_detail

// The keyed hash of a key: a word or two, a text, a word and a text, or what
// the key's hash_parts() gives.
template <class T>
std::uint64_t keyed_hash_of(const T& value) {
    namespace hd = hash_detail;
    if constexpr (hd::Word<T>) {
        if constexpr (hd::word_bits<T>() <= 32) {
            return keyed_hash_u32(static_cast<std::uint32_t>(hd::word_of(value)));
        } else {
            return keyed_hash_words({hd::word_of(value)});
        }
    } else if constexpr (hd::Text<T>) {
        return keyed_hash_bytes(std::string_view(value));
    } else if constexpr (hd::is_pair<T>::value) {
        using First = typename T::first_type;
        using Second = typename T::second_type;
        if constexpr (hd::Word<First> && hd::Word<Second>) {
            if constexpr (hd::word_bits<First>() <= 32 && hd::word_bits<Second>() <= 32) {
                return keyed_hash_words({(hd::word_of(value.first) << 32) | hd::word_of(value.second)});
            } else {
                return keyed_hash_words({hd::word_of(value.first), hd::word_of(value.second)});
            }
        } else if constexpr (hd::Word<First> && hd::Text<Second>) {
            return keyed_hash_words({hd::word_of(value.first)}, std::string_view(value.second));
        } else {
            static_assert(hd::always_false<T>, "a pair is hashed as two integers or an integer and a text");
        }
    } else if constexpr (hd::HasHashParts<T>) {
        return keyed_hash_of(value.hash_parts());
    } else {
        static_assert(hd::always_false<T>, "no keyed hash for this key");
    }
}

// The hasher of every hashed container. Texts are looked up by any text
// (a string_view finds a std::string key without a copy).
template <class T>
struct KeyedHash {
    std::size_t operator()(const T& value) const noexcept { return keyed_hash_of(value); }
};
template <hash_detail::Text T>
struct KeyedHash<T> {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return keyed_hash_bytes(text); }
};

template <class T>
using KeyedEqual = std::conditional_t<hash_detail::Text<T>, std::equal_to<>, std::equal_to<T>>;

// What the hashed tables reached, for the tests: the most elements one
// bucket of a container held, weighed as the container goes, and the most
// slots one probe of the Self registry's table stepped over. A document
// that piles its keys into one bucket or one probe run shows there, on any
// machine. Only test builds keep the counts (QUIB_TABLE_COUNTS): in the
// release program a note is nothing and a container the library's own.
namespace table_counts {

struct Counts {
    std::size_t longest_bucket = 0;
    std::size_t longest_probe = 0;
};

#ifdef QUIB_TABLE_COUNTS
inline Counts tally;

// The counts since the last take, starting afresh.
inline Counts take() { return std::exchange(tally, {}); }

inline void note_probe(std::size_t slots_stepped) {
    tally.longest_probe = std::max(tally.longest_probe, slots_stepped);
}

template <class Table>
void note_table(const Table& table) {
    if (table.empty()) return;
    for (std::size_t bucket = 0; bucket < table.bucket_count(); ++bucket) {
        tally.longest_bucket = std::max(tally.longest_bucket, table.bucket_size(bucket));
    }
}

// A container weighed as it goes.
template <class Table>
struct Weighed : Table {
    using Table::Table;
    using Table::operator=;
    Weighed() = default;
    Weighed(const Weighed&) = default;
    Weighed(Weighed&&) = default;
    Weighed& operator=(const Weighed&) = default;
    Weighed& operator=(Weighed&&) = default;
    ~Weighed() { note_table(static_cast<const Table&>(*this)); }
};
#else
inline void note_probe(std::size_t) {}

template <class Table>
using Weighed = Table;
#endif

}  // namespace table_counts

template <class K, class V>
using HashMap = table_counts::Weighed<std::unordered_map<K, V, KeyedHash<K>, KeyedEqual<K>>>;
template <class K>
using HashSet = table_counts::Weighed<std::unordered_set<K, KeyedHash<K>, KeyedEqual<K>>>;
template <class K, class V>
using HashMultiMap = table_counts::Weighed<std::unordered_multimap<K, V, KeyedHash<K>, KeyedEqual<K>>>;

}  // namespace quib

// libstdc++ keeps each element's hash beside it when the hash is not marked
// fast: a keyed hash is then computed once per element, not again at every
// rehash and bucket step, and a table of a few elements is searched without
// hashing.
#if defined(__GLIBCXX__)
template <class T>
struct std::__is_fast_hash<quib::KeyedHash<T>> : std::false_type {};
#endif
