// Names and UIDs aimed at the hashes that place a document's names and UIDs
// in the program's tables, as those hashes stood when these shapes were
// made: the Self registry's own hash of a Self's text, the standard
// library's hash of a string (a Murmur-style hash of a fixed seed) and its
// hash of an integer (the integer itself, taken modulo a prime bucket
// count). Each hash is a chain of invertible steps, so the last eight bytes
// of a name can be solved for; every name here is printable ASCII without
// the characters that an escape would grow or a Self would change, and so
// survives the reader and the writer as it stands.
//
// Every aimed set has a control of the same lengths and bytes of the same
// kind that aims at nothing, so that a test or a measurement can hold the
// aimed shape to its control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib::fixture::hostile_aims {

enum class Aim {
    aimed,    // the names or UIDs share what the hash gives
    control,  // the same lengths, spread as ordinary ones are
};

// The Self registry's hash of a Self's text, as it was when these shapes
// were made: its high 32 bits give both the probe's first slot and the
// mark compared at every slot.
std::uint64_t registry_hash(std::string_view self);

// The standard library's hash of a string.
std::size_t library_hash(std::string_view text);

// `count` distinct names of `length` bytes whose Selfs, `kind` + name, share
// the high 32 bits of registry_hash. A name holds the letters of its index,
// then three characters and one word solved for, before the bytes past the
// Self's last whole word: `length` must leave room for them.
std::vector<std::string> registry_names(std::string_view kind, std::size_t count, std::size_t length, Aim aim);

// `count` distinct names of `length` bytes, laid out as above, that share
// one library_hash value.
std::vector<std::string> library_names(std::size_t count, std::size_t length, Aim aim);

// The bucket count that a standard hashed container of integers reaches
// once it holds `count` of them (it grows through primes, about doubling):
// UIDs that are its multiples share one bucket from then on.
std::size_t bucket_count_holding(std::size_t count);

// `count` UIDs, the first `count` multiples of the bucket count that a
// table of `reached` integers has (aimed), or of one more (control).
std::vector<std::uint32_t> bucket_uids(std::size_t count, std::size_t reached, Aim aim);

}  // namespace quib::fixture::hostile_aims
