/*
 * Keeps the claimed and reserved Selfs in an open-addressed hash table whose slots point into
 * blocks of entries. A claim passes through take, which settles the carried form of the text, to
 * take_carried, which adds an entry, hands a reserved one to its owner, lets a permitted repeat
 * through or refuses. Lookups and reservations convert the text the same way first, so all of them
 * hash the same bytes. The written flag of an entry ties the rest together: spending sets it, a
 * repeated claim clears it, and unwritten counts the entries still without it.
 */
#include "idml/selves.hpp"

#include <memory>
#include <new>

#include "idml/xml_text.hpp"
#include "keyed_hash.hpp"
#include "warnings.hpp"

namespace quib {

namespace {

// Slots to begin with: a small package pays for little, a large one grows
// the table a few times.
constexpr std::size_t kFirstSlots = 1024;

// The Self as a part carries it: the text itself, or the carried text,
// kept in `carried`.
std::string_view as_carried(std::string_view self, std::optional<std::string>& carried) {
    // The result may view the string in `carried`, so the caller keeps that optional alive as long
    // as it uses the view.
    carried = carried_attribute_text(self);
    return carried ? std::string_view(*carried) : self;
}

// An owner without a UID is named by its Self, which is the document's
// text (an XML attribute's name, line feeds and all): shown escaped and cut.
WarningText owner_text(std::string_view self, const SelfOwner& owner) {
    // The optional is tested, not its number, so a UID of 0 is still shown as a number.
    if (owner.uid) return owner.what + " " + decimal(*owner.uid);
    return owner.what + " " + shown_text(self);
}

}  // namespace

SelfRegistry::SelfRegistry(WarningList& warnings) : warnings_(warnings), slots_(kFirstSlots, 0) {}

SelfRegistry::~SelfRegistry() {
    // Entries are made in place in raw storage, and the last block may be partly unused, so
    // exactly the first count_ are destroyed before the blocks are freed.
    for (std::uint32_t i = 0; i < count_; ++i) std::destroy_at(place(i));
    for (Entry* block : blocks_) std::allocator<Entry>().deallocate(block, kBlock);
}

std::size_t SelfRegistry::slot_of(std::string_view self, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t mark = hash & kMarkBits;
    const std::size_t start = hash & kStartBits & mask;
    // The loop ends because add keeps at least half of the slots empty.
    for (std::size_t slot = start;; slot = (slot + 1) & mask) {
        const std::uint64_t held = slots_[slot];
        // The mark is compared first to spare reading the entry; equal marks can still belong to
        // different Selfs, so the text decides.
        if (held == 0 || ((held & kMarkBits) == mark && entry(index_in(held)).self == self)) {
            // The mask keeps the distance right when the probe wraps: from slot 1022 to slot 1 of
            // 1024 it is 3.
            table_counts::note_probe((slot - start) & mask);
            return slot;
        }
    }
}

// `slot` must be the empty one slot_of gave for this hash. When `owned` is set, `self` may view
// that string, so it is not read after the move.
SelfRegistry::Entry& SelfRegistry::add(std::size_t slot, std::string_view self, std::string* owned,
                                       std::uint64_t hash, const SelfOwner& owner, SelfRepeats repeats,
                                       bool reserved) {
    if ((count_ & (kBlock - 1)) == 0) {
        // Room is made first, so that push_back cannot throw and lose the block just allocated.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::allocator<Entry>().allocate(kBlock));
    }
    // Made in place: an entry built first and moved in costs a copy of it.
    Entry& added = *::new (static_cast<void*>(place(count_)))
        Entry{AttributeText(owned ? std::move(*owned) : std::string(self), AttributeText::Source::self, count_),
              owner, part_, repeats, reserved};
    hashes_.push_back(hash);
    // The count is raised before it is stored: the first entry puts 1 in its slot, which index_in
    // turns back into 0, and 0 stays free to mean empty.
    slots_[slot] = (hash & kMarkBits) | ++count_;
    // With 1024 slots the 513th entry doubles the table. The new entry is placed again with the
    // others, so `slot` means nothing afterwards.
    if (2 * std::size_t{count_} > slots_.size()) {
        // The hashes kept beside the entries place them again, so growing reads no entry.
        std::vector<std::uint64_t> grown(2 * slots_.size(), 0);
        const std::size_t mask = grown.size() - 1;
        for (std::uint32_t index = 0; index < count_; ++index) {
            const std::uint64_t hash_of_entry = hashes_[index];
            std::size_t at = hash_of_entry & kStartBits & mask;
            while (grown[at] != 0) at = (at + 1) & mask;
            grown[at] = (hash_of_entry & kMarkBits) | (index + 1);
        }
        slots_ = std::move(grown);
    }
    return added;
}

const SelfOwner* SelfRegistry::holder(std::string_view self) const {
    std::optional<std::string> carried;
    self = as_carried(self, carried);
    const std::uint64_t held = slots_[slot_of(self, keyed_hash_bytes(self))];
    return held == 0 ? nullptr : &entry(index_in(held)).owner;
}

SelfOwner SelfRegistry::reserve(std::string_view self, const SelfOwner& owner) {
    std::optional<std::string> carried;
    self = as_carried(self, carried);
    const std::uint64_t hash = keyed_hash_bytes(self);
    const std::size_t slot = slot_of(self, hash);
    // A Self already held is left untouched, and the caller learns from the owner returned whether
    // the reservation is its own.
    if (slots_[slot] != 0) return entry(index_in(slots_[slot])).owner;
    // The entry is stored as never repeating and keeps that after its owner claims it.
    return add(slot, self, carried ? &*carried : nullptr, hash, owner, SelfRepeats::never, true).owner;
}

SelfRegistry::Spend SelfRegistry::spend_copy(const AttributeText& claim) {
    // The index is checked against count_ before it is used, as a claim made by a larger registry
    // may lie beyond this one's entries.
    if (claim.source() != AttributeText::Source::self || claim.claim_ >= count_) return Spend::not_claimed;
    Entry& held = entry(claim.claim_);
    // A claim of another registry may stand at the same place.
    if (&held.self != &claim && held.self.str() != claim.str()) return Spend::not_claimed;
    if (held.reserved) return Spend::not_claimed;
    if (held.written) return Spend::written_already;
    held.written = true;
    return Spend::taken;
}

const AttributeText* SelfRegistry::take(std::string_view self, std::string* owned, const SelfOwner& owner,
                                        SelfRepeats repeats, bool warn) {
    if (carried_as_it_stands(self)) [[likely]] return take_carried(self, owned, owner, repeats, warn);
    return take_to_carry(self, owned, owner, repeats, warn);
}

const AttributeText* SelfRegistry::take_to_carry(std::string_view self, std::string* owned, const SelfOwner& owner,
                                                 SelfRepeats repeats, bool warn) {
    std::optional<std::string> carried = carried_attribute_text(self);
    // The converted text serves as both the view and the string to move from, so a new entry takes
    // it without a copy.
    return carried ? take_carried(*carried, &*carried, owner, repeats, warn)
                   : take_carried(self, owned, owner, repeats, warn);
}

const AttributeText* SelfRegistry::take_carried(std::string_view self, std::string* owned, const SelfOwner& owner,
                                                SelfRepeats repeats, bool warn) {
    const std::uint64_t hash = keyed_hash_bytes(self);
    const std::size_t slot = slot_of(self, hash);
    if (slots_[slot] == 0) return &add(slot, self, owned, hash, owner, repeats, false).self;
    Entry& held = entry(index_in(slots_[slot]));
    // The reservation turns into a claim once, for an equal owner; from then on spend accepts it.
    if (held.reserved && held.owner == owner) {
        held.reserved = false;
        return &held.self;
    }
    // A repeat needs the same rule and the same `what`, not the same owner. A once_per_part Self
    // claimed in part 3 may come again in part 4, but not twice in part 4.
    const bool may_repeat = !held.reserved && held.repeats == repeats && held.owner.what == owner.what &&
                            ((repeats == SelfRepeats::once_per_part && held.part != part_) ||
                             repeats == SelfRepeats::within_kind);
    if (may_repeat) {
        held.part = part_;
        // Cleared so that the repeated claim can be spent again.
        held.written = false;
        return &held.self;
    }
    if (warn) warn_taken(held.self, owner, held.owner);
    return nullptr;
}

SelfRegistry::Unwritten SelfRegistry::unwritten() const {
    Unwritten found;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const Entry& held = entry(i);
        if (held.written) continue;
        // The text is made for the first one found only; the rest are just counted. Reserved
        // entries never claimed count too.
        if (found.count++ == 0) found.first = owner_text(held.self, held.owner).take();
    }
    return found;
}

void SelfRegistry::warn_taken(std::string_view self, const SelfOwner& owner, const SelfOwner& holder) const {
    warnings_.push_of_kind(owner.kind, [&] {
        WarningText text = owner.in_what.empty() ? owner_text(self, owner)
                                                 : owner.in_what + " " + decimal(owner.in_uid) + ": " +
                                                       owner_text(self, owner);
        // Equal owners mean one object came twice, so naming a second holder would tell nothing.
        if (owner == holder) return text + " is listed more than once; left out";
        text += " has the same name as ";
        // The holder's container is named only when it differs from the claimant's, which already
        // opens the message.
        if ((holder.in_what != owner.in_what || holder.in_uid != owner.in_uid) && !holder.in_what.empty()) {
            text += holder.in_what + " " + decimal(holder.in_uid) + " ";
        }
        return text + owner_text(self, holder) + "; left out";
    });
}

}  // namespace quib
