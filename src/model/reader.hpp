// The per-document reading context handed to every model reader: objects
// loaded once and shared, chunks as views into them, UID lists, the warnings
// of the read, and the collections that readers fill across objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.hpp"
#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/attrs.hpp"
#include "model/cursor.hpp"
#include "model/seen_uids.hpp"
#include "model/xml/structure.hpp"
#include "object.hpp"
#include "warnings.hpp"

namespace quib {

struct ItemReadCache;  // model/items/read_cache.hpp

class Reader {
public:
    explicit Reader(const ObjectDatabase& database) : database_(&database) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Reader(Reader&&) = default;
    Reader& operator=(Reader&&) = default;

    const ObjectDatabase& database() const { return *database_; }
    ByteOrder byte_order() const { return database_->byte_order; }
    std::uint8_t string_tag() const { return database_->string_tag; }
    const SharedTracker& tracker() const { return database_->tracker; }

    // A cursor over chunk bytes in the document's byte order and string tag.
    Cursor cursor(Bytes data) const { return Cursor(data, byte_order(), string_tag()); }

    // Loads the object on first use and keeps what came of it, so that every
    // later ask is answered without asking the database again: the object;
    // the error of a record that does not read, as the database gave it (one
    // at most per record of the file); or, for a UID the database holds no
    // record for, that fact alone, in the slot of a flat table that the UID
    // shares with its listing, the text made at each answer. A list of many
    // such UIDs each named once costs about what it did with nothing kept.
    Expected<SharedObject> get_object(std::uint32_t uid);
    // The asks that went to the database: one per distinct UID.
    std::uint64_t objects_looked_up() const { return objects_looked_up_; }
    // The first chunk with the tag; nothing when the object has no such chunk
    // or its bytes are not a chunk run. The bytes stay valid while the reader
    // lives (its cache keeps the object, which keeps or borrows the file's
    // bytes); a reader that keeps them longer copies them.
    Expected<std::optional<Bytes>> get_chunk(std::uint32_t uid, std::uint32_t tag);
    // As get_chunk; an absent chunk is an error.
    Expected<Bytes> require_chunk(std::uint32_t uid, std::uint32_t tag);
    // A counted list of 32-bit values at the start of the chunk; an absent
    // chunk is an empty list.
    Expected<std::vector<std::uint32_t>> get_uid_list(std::uint32_t uid, std::uint32_t tag);
    // As get_uid_list, the list starting after an 8-byte header.
    Expected<std::vector<std::uint32_t>> get_uid_list_after_header(std::uint32_t uid,
                                                                   std::uint32_t tag);

    // The chunks and bytes get_chunk has handed out so far: repeated names
    // must not multiply them.
    std::uint64_t chunks_copied() const { return chunks_copied_; }
    std::uint64_t chunk_bytes_copied() const { return chunk_bytes_copied_; }

    // A warning the document can give once at most.
    void push_warning(WarningText text) { warnings_.push(std::move(text)); }
    // A warning that can come once per object or list entry: past the first
    // hundred of its kind it is only counted (WarningList::push_of_kind).
    // `text` is a text, or a callable that makes it only when it is kept.
    void push_warning(WarningKind kind, WarningText text) { warnings_.push_of_kind(kind, std::move(text)); }
    template <MakesWarningText Make>
    void push_warning(WarningKind kind, Make&& make) {
        warnings_.push_of_kind(kind, std::forward<Make>(make));
    }
    // The same, for an entry of a UID list (named again, or unreadable).
    void push_list_warning(WarningKind kind, WarningText text) { push_warning(kind, std::move(text)); }
    template <MakesWarningText Make>
    void push_list_warning(WarningKind kind, Make&& make) {
        push_warning(kind, std::forward<Make>(make));
    }
    // Notes that the document lists the object; when it was listed before,
    // pushes "{kind} {uid} is listed more than once; left out" and gives
    // false, so that no object is read twice.
    bool first_listing(ProgramText kind, std::uint32_t uid);
    // As first_listing, for a list that keeps its own set of what it read.
    void push_listed_again(ProgramText kind, std::uint32_t uid);
    const WarningList& warnings() const { return warnings_; }
    std::vector<std::string> take_warnings() { return warnings_.take_lines(); }

    // Set by the document reader before any object is read.
    std::uint32_t version_major = 0;
    // Orientation codes of the text frames showing each story, by story UID.
    std::map<std::uint32_t, std::vector<std::uint8_t>> story_frame_orientations;
    // The page items being read, outermost first.
    std::vector<std::uint32_t> item_ancestors;
    // Built on first use from the marker objects: key to (UID, value).
    std::optional<HashMap<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>>
        marker_object_index;
    // Every story's XML structure nodes by element key; a later node of a key replaces an earlier one.
    XmlNodeMap xml_node_placements;
    // Strands and text blocks read so far: each is read once per document,
    // however often story lists name it.
    HashSet<std::uint32_t> text_objects_read;
    // Table objects read so far: a table anchored twice is read once.
    SeenUids tables_read;
    // Hyperlink sources, endnote ranges and text destinations placed in story
    // text so far: each is placed once per document, however many ranges or
    // markers of however many stories name it.
    SeenUids placed_in_text;
    // Byte-stream objects read so far, one shared copy each (null: none).
    HashMap<std::uint32_t, std::shared_ptr<const std::vector<std::uint8_t>>>
        stream_objects;
    // What the item readers keep by UID (item_read_cache makes it on first use).
    std::shared_ptr<ItemReadCache> item_cache;

private:
    // What the reader knows of UIDs beyond the objects it loaded: which the
    // document listed (first_listing) and which have no record. A flat
    // table of 8 bytes a slot, at most half of them held (16 to 32 bytes a
    // UID, where a node of a HashSet takes some 40 and a walk of the heap
    // to free it), each UID probed for from a slot the run's keyed hash
    // picks (slot_of). Both facts of a UID share its slot: a list of many
    // UIDs, each listed and then found without a record, costs one probe a
    // UID.
    class UidFacts {
    public:
        static constexpr std::uint32_t kListed = 1;
        static constexpr std::uint32_t kNoRecord = 2;

        // The facts known of `uid`; 0 for none.
        std::uint32_t of(std::uint32_t uid) const;
        // Adds `fact` to those of `uid`; gives those it had before.
        std::uint32_t add(std::uint32_t uid, std::uint32_t fact);

    private:
        struct Slot {
            std::uint32_t uid = 0;
            std::uint32_t facts = 0;  // 0: an empty slot
        };
        // Where `uid` is, or the empty slot where it goes.
        std::size_t slot_of(std::uint32_t uid) const;

        std::vector<Slot> slots_;
        std::size_t held_ = 0;
    };

    const ObjectDatabase* database_;
    HashMap<std::uint32_t, SharedObject> objects_;
    HashMap<std::uint32_t, Error> unreadable_records_;
    UidFacts uid_facts_;
    // The UIDs found without a record so far: while there are none, an
    // object's first load asks nothing of uid_facts_.
    std::size_t without_record_ = 0;
    std::uint64_t objects_looked_up_ = 0;
    // The object asked for last, which the next ask is most often for again
    // (one chunk after another of it), answered without hashing. The map
    // keeps its elements where they are.
    std::uint32_t last_object_uid_ = 0;
    const SharedObject* last_object_ = nullptr;
    WarningList warnings_;
    std::uint64_t chunks_copied_ = 0;
    std::uint64_t chunk_bytes_copied_ = 0;
};

inline Reader new_reader(const ObjectDatabase& database) { return Reader(database); }

// Passes a list through; turns an error into the warning
// "{owner}: attribute list left out: {error}" and gives nothing.
std::optional<AttributeList> warn_attribute_list(Reader& reader, const WarningText& owner,
                                                 Expected<AttributeList> result);

// "{what} {uid} left out: {error}", the warning of an object a list names
// that cannot be read.
WarningText left_out_warning(ProgramText what, std::uint32_t uid, const Error& error);

// The owners of the lists that readers leave out with a warning.
std::optional<AttributeList> warn_attribute_list_object_style(Reader& reader,
                                                              std::uint32_t style_uid,
                                                              Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_object_style_transparency(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_object_style_fitting(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_item(Reader& reader, std::uint32_t item_uid,
                                                      Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_text_defaults(Reader& reader,
                                                               Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_page_item_defaults(
    Reader& reader, std::uint32_t uid, Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_page_item_base(Reader& reader, std::uint32_t uid,
                                                                Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_story_text(Reader& reader,
                                                            std::uint32_t story_uid,
                                                            Expected<AttributeList> result);
std::optional<AttributeList> warn_attribute_list_style(Reader& reader, std::uint32_t style_uid,
                                                       Expected<AttributeList> result);

}  // namespace quib
