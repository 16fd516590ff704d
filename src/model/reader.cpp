/*
 * Answers requests for objects, chunks and UID lists from a cache in front of the database, and
 * turns failed or repeated entries into warnings. The chunk and list getters all go through
 * get_object, which stores each outcome of a lookup, good or bad, before it answers. UidFacts is a
 * small open-addressed hash table that get_object and first_listing share, each with its own bit.
 * The functions at the end build the owner text for a failed attribute list and hand it to
 * warn_attribute_list, so a bad list costs a warning and not the read.
 */
#include "model/reader.hpp"

#include <algorithm>
#include <utility>

#include "text.hpp"

namespace quib {

namespace {

WarningText with_uid(ProgramText thing, std::uint32_t uid) { return thing + " " + decimal(uid); }

// Made in one place because get_object gives this error both when it first finds no record and on
// each later request.
std::string no_data_text(std::uint32_t uid) { return "object " + std::to_string(uid) + " has no data"; }

}  // namespace

std::uint32_t Reader::UidFacts::of(std::uint32_t uid) const {
    // Before the first add there are no slots at all, and slot_of would index an empty vector; the
    // test on held_ prevents that.
    return held_ == 0 ? 0 : slots_[slot_of(uid)].facts;
}

std::uint32_t Reader::UidFacts::add(std::uint32_t uid, std::uint32_t fact) {
    // Grows before the new UID would fill more than half the slots: the first add makes 64, and
    // the 33rd UID (2 * 33 = 66 > 64) makes 128. The size stays a power of two, which the mask in
    // slot_of needs, and there are always empty slots to end a probe. The test does not ask
    // whether the UID is already held, so a repeated one can also cause the growth.
    if (2 * (held_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        // After the swap slots_ is the new empty table and old holds the entries. slot_of probes
        // slots_, so the entries can be placed again only from here on.
        old.swap(slots_);
        for (const Slot& kept : old) {
            if (kept.facts != 0) slots_[slot_of(kept.uid)] = kept;
        }
    }
    // Looked up after any growth, since a reference taken earlier would point into the replaced
    // vector.
    Slot& slot = slots_[slot_of(uid)];
    // Zero facts, not a zero uid, marks an empty slot, so UID 0 can be held like any other. For
    // the same reason fact must not be 0: the slot would be counted in held_ and still look empty.
    if (slot.facts == 0) {
        slot.uid = uid;
        ++held_;
    }
    // Adding kListed to an unknown UID returns 0 and leaves 1; adding kNoRecord after that returns
    // 1 and leaves 3.
    return std::exchange(slot.facts, slot.facts | fact);
}

std::size_t Reader::UidFacts::slot_of(std::uint32_t uid) const {
    // The run's keyed hash of the UID without its low 3 bits picks a line
    // of 8 slots (64 bytes), and those bits the UID's place in it: the
    // document picks no line, and brings to one at most the 8 UIDs that
    // fill it, while a run of consecutive UIDs takes a line per 8 of them
    // (one miss of the processor's cache, not 8).
    const std::size_t mask = slots_.size() - 1;
    // For UID 21, 21 >> 3 is 2 and 21 & 7 is 5, so UIDs 16 to 23 hash to the same line and 21
    // starts at its place 5. When another UID holds that slot the probe steps on by one, wrapping
    // at the end of the table.
    std::size_t slot = ((keyed_hash_u32(uid >> 3) << 3) | (uid & 7)) & mask;
    while (slots_[slot].facts != 0 && slots_[slot].uid != uid) slot = (slot + 1) & mask;
    return slot;
}

Expected<SharedObject> Reader::get_object(std::uint32_t uid) {
    if (last_object_ != nullptr && last_object_uid_ == uid) return *last_object_;
    if (const auto kept = objects_.find(uid); kept != objects_.end()) {
        last_object_uid_ = uid;
        last_object_ = &kept->second;
        return kept->second;
    }
    // The bit is tested, not just a nonzero value, because a UID that was merely listed also has
    // facts.
    if (without_record_ != 0 && (uid_facts_.of(uid) & UidFacts::kNoRecord) != 0) {
        return corrupt(no_data_text(uid));
    }
    if (const auto kept = unreadable_records_.find(uid); kept != unreadable_records_.end()) {
        return std::unexpected(kept->second);
    }
    ++objects_looked_up_;
    auto found = lookup_object(*database_, uid);
    // The error is moved into the map and the answer copied from there, so this request and later
    // ones give the same error.
    if (!found) return std::unexpected(unreadable_records_.emplace(uid, std::move(found.error())).first->second);
    if (!*found) {
        uid_facts_.add(uid, UidFacts::kNoRecord);
        ++without_record_;
        return corrupt(no_data_text(uid));
    }
    // Reached only when an object is first loaded; requests answered from the cache are not noted
    // again.
    if (database_->tracker) database_->tracker->note_object_read(uid);
    const auto kept = objects_.emplace(uid, std::make_shared<const Object>(std::move(**found))).first;
    last_object_uid_ = uid;
    last_object_ = &kept->second;
    return kept->second;
}

// Two levels of result: an object that cannot be had is an error, while a missing chunk is a
// success holding nothing. The counters rise on each successful call, also for a chunk handed out
// before.
Expected<std::optional<Bytes>> Reader::get_chunk(std::uint32_t uid, std::uint32_t tag) {
    auto object = get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto chunk = find_chunk(**object, tag);
    if (!chunk) return chunk;
    ++chunks_copied_;
    chunk_bytes_copied_ += chunk->size();
    return chunk;
}

Expected<Bytes> Reader::require_chunk(std::uint32_t uid, std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        return corrupt("object " + std::to_string(uid) + " has no chunk " + hex0x(tag));
    }
    return **chunk;
}

Expected<std::vector<std::uint32_t>> Reader::get_uid_list(std::uint32_t uid, std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::vector<std::uint32_t>{};
    Cursor c = cursor(**chunk);
    return c.read_u32_list();
}

Expected<std::vector<std::uint32_t>> Reader::get_uid_list_after_header(std::uint32_t uid,
                                                                       std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::vector<std::uint32_t>{};
    Cursor c = cursor(**chunk);
    // A chunk too short for the header is an error, unlike an absent chunk, which gives an empty
    // list above.
    if (auto ok = c.skip_bytes(8); !ok) return std::unexpected(ok.error());
    return c.read_u32_list();
}

bool Reader::first_listing(ProgramText kind, std::uint32_t uid) {
    // One call both sets the bit and tells whether it was set before. A UID known only to have no
    // record returns 2, and 2 & 1 is 0, so it still counts as a first listing.
    if ((uid_facts_.add(uid, UidFacts::kListed) & UidFacts::kListed) == 0) return true;
    push_listed_again(kind, uid);
    return false;
}

void Reader::push_listed_again(ProgramText kind, std::uint32_t uid) {
    push_list_warning(WarningKind(kind.view(), " listed again"), [&] { return listed_more_than_once(kind, uid); });
}

std::optional<AttributeList> warn_attribute_list(Reader& reader, const WarningText& owner,
                                                 Expected<AttributeList> result) {
    // Nothing is returned only for an error; a list that was read but is empty still comes back as
    // a list.
    if (result) return std::move(*result);
    reader.push_warning("attribute list left out",
                        [&] { return owner + ": attribute list left out: " + shown_error(result.error()); });
    return std::nullopt;
}

WarningText left_out_warning(ProgramText what, std::uint32_t uid, const Error& error) {
    return what + " " + decimal(uid) + " left out: " + shown_error(error);
}

std::optional<AttributeList> warn_attribute_list_object_style(Reader& reader,
                                                              std::uint32_t style_uid,
                                                              Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("object style", style_uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_object_style_transparency(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result) {
    // The suffix tells apart the lists of one style: UID 12 gives "object style 12, transparency:
    // attribute list left out: " and then the error.
    return warn_attribute_list(reader, with_uid("object style", style_uid) + ", transparency",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_object_style_fitting(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("object style", style_uid) + ", frame fitting",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_item(Reader& reader, std::uint32_t item_uid,
                                                      Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("item", item_uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_text_defaults(Reader& reader,
                                                               Expected<AttributeList> result) {
    // The one owner here without a UID, so the text stands alone.
    return warn_attribute_list(reader, "text defaults", std::move(result));
}

std::optional<AttributeList> warn_attribute_list_page_item_defaults(
    Reader& reader, std::uint32_t uid, Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("page item defaults", uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_page_item_base(Reader& reader, std::uint32_t uid,
                                                                Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("page item attribute base", uid),
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_story_text(Reader& reader,
                                                            std::uint32_t story_uid,
                                                            Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("story", story_uid) + ", text formatting",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_style(Reader& reader, std::uint32_t style_uid,
                                                       Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("style", style_uid), std::move(result));
}

}  // namespace quib
