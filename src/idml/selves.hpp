// The one record of the Selfs a package writes. Every element's Self is
// claimed here before the element is written, and the XML writer takes a
// Self only as a claim (an AttributeText the registry made), once, so a
// package holds each Self once, whatever kind of object gives it. A Self is
// claimed as the part will carry it (idml/xml_text.hpp): two names that
// differ only in characters an attribute value cannot carry are one Self.
// An object whose Self another object holds is left out with a warning;
// what names it by name names the one written. The registry knows what was
// written, not only what was claimed: the XML writer spends a claim as it
// writes the Self and gives it back when it takes the element back, and the
// finished package must hold every Self claimed or reserved (unwritten).
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/attribute_text.hpp"
#include "warnings.hpp"

namespace quib {

// Who claims a Self, for the warning when another holds it:
// "{in_what} {in_uid}: {what} {uid} has the same name as {what} {uid}; left
// out", without the part before the colon when there is no `in_what`; an
// owner without a UID of its own (`uid` none) is named by the Self. `kind`
// is the warning's kind, counted past the first hundred. The texts outlive
// the registry.
struct SelfOwner {
    std::string_view kind;
    ProgramText what;
    std::optional<std::uint32_t> uid;
    ProgramText in_what = {};
    std::uint32_t in_uid = 0;
    // Tells apart owners of one kind without a UID of their own (the
    // topics of an index, in the order their ids are made); never shown.
    std::uint32_t place = 0;

    bool operator==(const SelfOwner& other) const {
        return what == other.what && uid == other.uid && in_what == other.in_what && in_uid == other.in_uid &&
               place == other.place;
    }
};

// The kind of the warning for a Self given by an object's UID or place,
// which another object takes only where one is listed more than once or a
// damaged document builds one Self two ways.
inline constexpr std::string_view kSelfTaken = "Self taken";

// How a kind of Self may come again, as the application's own packages
// repeat it: an XML element (and its attributes) once in every part that
// holds it, a URL destination once per hyperlink naming the address.
enum class SelfRepeats : std::uint8_t {
    never,
    once_per_part,
    within_kind,
};

class SelfRegistry {
public:
    explicit SelfRegistry(WarningList& warnings);
    ~SelfRegistry();
    SelfRegistry(const SelfRegistry&) = delete;
    SelfRegistry& operator=(const SelfRegistry&) = delete;

    // The Self as a part carries it, claimed for `owner`, when no other
    // owner holds it (or holds it only reserved for this one); else null,
    // with the owner's warning. The claim lives as long as the registry and
    // is written once (spend).
    const AttributeText* claim(std::string_view self, const SelfOwner& owner,
                               SelfRepeats repeats = SelfRepeats::never) {
        return take(self, nullptr, owner, repeats, true);
    }
    // A Self made for the claim is kept as it is, not copied.
    template <class Text>
        requires std::same_as<Text, std::string>
    const AttributeText* claim(Text&& self, const SelfOwner& owner, SelfRepeats repeats = SelfRepeats::never) {
        return take(self, &self, owner, repeats, true);
    }
    // The same without a warning, for an owner that falls back on a Self
    // of its own (a colour group named again keeps its UID).
    const AttributeText* claim_quietly(std::string_view self, const SelfOwner& owner) {
        return take(self, nullptr, owner, SelfRepeats::never, false);
    }

    // Holds the Self for `owner` before its part is written, for a kind
    // whose references are made in earlier parts; gives the owner that
    // holds it (this one when it was free).
    SelfOwner reserve(std::string_view self, const SelfOwner& owner);

    // Whether the Self is claimed or reserved.
    bool holds(std::string_view self) const { return holder(self) != nullptr; }
    // Who claimed or reserved the Self; null when no one has.
    const SelfOwner* holder(std::string_view self) const;

    // What the XML writer asks as it writes a claim into a Self: whether
    // this is the claim's one element (taken, and spent with it), or the
    // claim was written already, or is none of this registry's. A kind
    // that repeats its Self claims it again for every element.
    enum class Spend : std::uint8_t { taken, written_already, not_claimed };
    // Inline for the registry's own claim written the first time, as nearly
    // every claim is.
    Spend spend(const AttributeText& claim) {
        if (claim.claim_ < count_) {
            Entry& held = entry(claim.claim_);
            if (&held.self == &claim && !held.written && !held.reserved) [[likely]] {
                held.written = true;
                return Spend::taken;
            }
        }
        return spend_copy(claim);
    }

    // A new part begins: Selfs of SelfRepeats::once_per_part may come again.
    void start_part() { ++part_; }

    // Where the registry keeps the claim that spend took: what the writer
    // hands back to take_back.
    static std::uint32_t claim_index(const AttributeText& claim) { return claim.claim_; }
    // The writer took back the element that carried the claim spent at
    // `index` (or the attribute itself): its Self is not written after all.
    void take_back(std::uint32_t index) {
        if (index < count_) entry(index).written = false;
    }

    // What was claimed or reserved and is not written: every reference to
    // it would dangle. Asked once the package is finished.
    struct Unwritten {
        std::uint32_t count = 0;
        // The first of them in the order of claiming; none when count is 0.
        std::string first;
    };
    Unwritten unwritten() const;

private:
    struct Entry {
        AttributeText self;
        SelfOwner owner;
        std::uint32_t part = 0;
        SelfRepeats repeats = SelfRepeats::never;
        bool reserved = false;  // held for the owner, not yet claimed
        bool written = false;   // the claim is spent
    };
    // A slot is 0 (empty) or the high half of the Self's keyed hash over its
    // entry's index plus one. The low half places it: the slot a probe starts
    // at and the mark it compares there come from independent bits, so names
    // that share a slot still differ in their marks.
    static constexpr std::uint64_t kMarkBits = ~std::uint64_t{0} << 32;
    static constexpr std::uint64_t kStartBits = ~kMarkBits;
    static std::uint32_t index_in(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

    // Entries come in blocks that never move, so a claim stays where it is;
    // only the entries in use are made.
    static constexpr int kBlockBits = 8;
    static constexpr std::uint32_t kBlock = std::uint32_t{1} << kBlockBits;

    Entry* place(std::uint32_t index) const { return blocks_[index >> kBlockBits] + (index & (kBlock - 1)); }
    Entry& entry(std::uint32_t index) { return *place(index); }
    const Entry& entry(std::uint32_t index) const { return *place(index); }

    // The slot of the Self: where its entry is, or the empty slot where it
    // would go.
    std::size_t slot_of(std::string_view self, std::uint64_t hash) const;
    // A new entry in the empty slot; the table grows before it is half full.
    Entry& add(std::size_t slot, std::string_view self, std::string* owned, std::uint64_t hash,
               const SelfOwner& owner, SelfRepeats repeats, bool reserved);
    const AttributeText* take(std::string_view self, std::string* owned, const SelfOwner& owner,
                              SelfRepeats repeats, bool warn);
    // take for a Self that the part may carry otherwise, and for the Self as it is carried.
    [[gnu::noinline]] const AttributeText* take_to_carry(std::string_view self, std::string* owned,
                                                         const SelfOwner& owner, SelfRepeats repeats, bool warn);
    const AttributeText* take_carried(std::string_view self, std::string* owned, const SelfOwner& owner,
                                      SelfRepeats repeats, bool warn);
    // spend for a copy of a claim, a claim written before or another's.
    Spend spend_copy(const AttributeText& claim);
    void warn_taken(std::string_view self, const SelfOwner& owner, const SelfOwner& holder) const;

    WarningList& warnings_;
    std::vector<Entry*> blocks_;
    std::uint32_t count_ = 0;
    // Open addressing over a power of two.
    std::vector<std::uint64_t> slots_;
    // Each entry's hash, by index, to place it again when the table grows.
    std::vector<std::uint64_t> hashes_;
    std::uint32_t part_ = 0;
};

}  // namespace quib
