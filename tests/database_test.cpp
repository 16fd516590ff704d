/*
 * Builds INDD images in memory, opens them as object databases and checks what reading gives back,
 * down to the exact text of each error. Most tests go one way: build a spec, overwrite chosen
 * words at the offsets the builder's layout reports, open the bytes, then compare the records or
 * the message. Faults in the pages and trees show when the database is opened, faults in a record
 * or its segments when that object is read. Edits come before the open, and a test that edits
 * again opens again. Work is checked as well as results, through counters of tree pages walked,
 * record steps and bytes read, so that input naming the same bytes many times cannot multiply the
 * cost.
 */
#include "database.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "hostile_failure_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "indd_builder.hpp"
#include "object.hpp"
#include "run_quib.hpp"
#include "text.hpp"

namespace quib {
namespace {

using namespace fixture::hostile;
using fixture::BuiltIndd;
using fixture::ByteVec;
using fixture::InddSpec;
using fixture::ObjectSpec;
using fixture::SegmentKind;
using fixture::SegmentSpec;

// Byte i is seed + 7i cut to eight bits, so pattern(40, 1) starts 1, 8, 15. As 7 is odd, the
// values repeat only after 256 bytes, and a piece joined at the wrong place or in the wrong order
// shows up in a comparison.
ByteVec pattern(std::size_t n, std::uint8_t seed) {
    ByteVec v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// Objects of every storage form: plain slotted, short, continued, padded, several segments.
InddSpec storage_spec(ByteOrder order) {
    // The UIDs and sizes here are relied on elsewhere: the corruption cases pick objects by UID,
    // and their messages hold numbers taken from these segments. Change an object and those cases
    // change with it.
    InddSpec spec;
    spec.set_document(order);
    spec.objects.push_back({1, 0xe01, pattern(40, 1), {}});
    spec.objects.push_back({2, 0x1d4, {}, {}});
    // The only object without a class, which is why tree 1 has 5 entries for 6 objects. Its 3952
    // bytes are the most a short segment may hold; a corruption case shows 3953 being refused.
    spec.objects.push_back({3, std::nullopt, pattern(3952, 3), {{SegmentKind::Short, 3952, {}, 0}}});
    // One segment in three pieces: 4000 and 3000 bytes as listed, and the remaining 2000 in the
    // last record of the chain.
    spec.objects.push_back({4, 0x201, pattern(9000, 4), {{SegmentKind::Slotted, 9000, {4000, 3000}, 0}}});
    // Two segments of different kinds, 60 + 40 bytes, the first with 7 bytes of padding after it
    // that must not appear in the joined record.
    spec.objects.push_back({5, 0x1b901, pattern(100, 5),
                            {{SegmentKind::Slotted, 60, {}, 7}, {SegmentKind::Short, 40, {}, 0}}});
    // No segments are listed, so the builder splits the data itself. A segment's length has only
    // 16 bits, at most 65535, so 70000 bytes need more than one.
    spec.objects.push_back({6, 0x202, pattern(70000, 6), {}});
    return spec;
}

struct Opened {
    BuiltIndd built;
    Expected<ObjectDatabase> db;
};

// An error from the container header is passed on as it is, so a caller sees one error whichever
// step failed. No copy of the bytes is made here, and records can borrow from them, so the bytes
// have to outlive the database and its records.
Expected<ObjectDatabase> open_bytes(const ByteVec& bytes) {
    auto header = parse_container_header(bytes);
    if (!header) return std::unexpected(header.error());
    return open_database(*header);
}

// Folds the three outcomes of a read into one string to compare: the error's text, "none" for an
// object that is not there, or the length. An object that exists but is empty gives "bytes 0", not
// "none".
std::string result_text(const Expected<std::optional<Record>>& r) {
    if (!r) return display_error(r.error());
    return *r ? "bytes " + std::to_string((*r)->bytes().size()) : "none";
}

bool same_bytes(Bytes a, const ByteVec& b) { return std::ranges::equal(a, b); }

// Points every segment after the first at the first segment's record, `size`
// bytes long: the segments then name bytes an earlier one holds.
void point_later_segments_at_first(BuiltIndd& built, std::uint32_t size) {
    // The first segment must be a slotted one, since its slot and logical page are copied. In a
    // location entry the word at 8 holds the slot in its high half and the length in its low half,
    // and the word at 12 holds the page. Slot 1 with 3000 bytes is 0x10BB8. `size` must stay below
    // 65536 or it would spill into the slot.
    const auto& first = built.layout.segments[0];
    for (std::size_t i = 1; i < built.layout.segments.size(); ++i) {
        const std::uint64_t entry = built.layout.segments[i].entry_offset;
        built.put_u32_le(entry + 8, (first.records[0].slot << 16) | size);
        built.put_u32_le(entry + 12, first.records[0].logical_page);
    }
}

// The byte order belongs to the document's data; the reader has to report it and return the same
// bytes and classes for both.
TEST(DatabaseTest, ReadsEveryStorageFormInBothByteOrders) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        InddSpec spec = storage_spec(order);
        BuiltIndd built = fixture::build_indd(spec);
        auto db = open_bytes(built.bytes);
        ASSERT_TRUE(db) << debug_error(db.error());
        EXPECT_EQ(db->byte_order, order);
        EXPECT_EQ(distinct_uids(*db), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_GT(db->record_locations.size(), 6u);  // object 5 and 6 take several segments
        for (const ObjectSpec& object : spec.objects) {
            auto record = read_record(*db, object.uid);
            ASSERT_TRUE(record) << object.uid << ": " << display_error(record.error());
            ASSERT_TRUE(record->has_value());
            EXPECT_TRUE(same_bytes((*record)->bytes(), object.data)) << object.uid;
            // A record in one run of the file is borrowed from it, not copied.
            const bool one_run = object.uid <= 3;
            // Objects 1 to 3 each lie in a single record. Object 4 is one segment but three
            // pieces, and 5 and 6 have several segments, so those have to be joined into a buffer
            // of their own.
            EXPECT_EQ((*record)->joined.empty(), one_run) << object.uid;
            if (one_run) {
                const Bytes file = built.bytes;
                // Object 2 is empty and is held to this too: its view must still lie within the
                // file, not be a null pointer.
                EXPECT_TRUE((*record)->borrowed.data() >= file.data() &&
                            (*record)->borrowed.data() + (*record)->borrowed.size() <=
                                file.data() + file.size())
                    << object.uid;
            }
            // For object 3 the expected value is nullopt: having no class is not an error.
            EXPECT_EQ(find_class_of_uid(*db, object.uid), object.class_id);
        }
        // UIDs without an entry, one past the highest and zero, are absent rather than corrupt.
        EXPECT_EQ(result_text(read_record(*db, 7)), "none");
        EXPECT_EQ(result_text(read_record(*db, 0)), "none");
    }
}

TEST(DatabaseTest, DeepTreesAndManyLeaves) {
    InddSpec spec;
    for (std::uint32_t uid = 1; uid <= 500; ++uid) spec.objects.push_back({uid, uid * 3, {1}, {}});
    spec.leaf_capacity = 3;  // 167 leaves under one inner node
    // One inner node and 31 extra levels put the leaves at depth 32, counting the root as 0, which
    // is the deepest that opens. The second half of the test adds one level to step over the
    // limit.
    spec.extra_tree_levels = 31;
    BuiltIndd built = fixture::build_indd(spec);
    auto db = open_bytes(built.bytes);
    ASSERT_TRUE(db) << debug_error(db.error());
    EXPECT_EQ(db->record_locations.size(), 500u);
    // Classes were set to three times the UID, so a lookup that lands in a neighbouring leaf or
    // entry gives a different number than 750.
    EXPECT_EQ(find_class_of_uid(*db, 250), 750u);

    spec.extra_tree_levels = 32;  // the leaf at depth 33
    built = fixture::build_indd(spec);
    db = open_bytes(built.bytes);
    ASSERT_FALSE(db);
    EXPECT_EQ(display_error(db.error()), "corrupt database: object tree is too deep");
}

// One way to spoil a file made from storage_spec. The expected text is a function, not a string,
// because page numbers and offsets in it are known only once the file is built.
struct CorruptionCase {
    const char* name;
    std::function<void(BuiltIndd&)> corrupt;
    std::uint32_t uid;  // 0: the failure is in opening the database
    std::function<std::string(const BuiltIndd&)> error;
};

// Prefix shared by the structural errors. The case of a directory page past the database pages is
// worded differently and spells out its whole message.
std::string corrupt_text(std::string message) { return "corrupt database: " + message; }

TEST(DatabaseTest, EveryStructuralErrorHasItsText) {
    using B = BuiltIndd;
    // Finds where the builder put a segment; segments count from 1. A missing one throws, as it
    // means the case no longer fits storage_spec, and there is no placement to return a reference
    // to.
    auto seg = [](const B& b, std::uint32_t uid, std::uint32_t number) -> const fixture::SegmentPlacement& {
        for (const auto& s : b.layout.segments) {
            if (s.uid == uid && s.segment == number) return s;
        }
        throw std::logic_error("no such segment");
    };
    // Offsets the cases write to: pages are 4096 bytes with their type in the word at 4084. The
    // word at 936 names the directory page; entry counts start at 2952, eight bytes per tree.
    // Directory and index entries start at 128, so an index page has (4084 - 128) / 4 = 989 of
    // them and logical page L sits at 128 + 4 * (L % 989). These words are little-endian whatever
    // the document's byte order. A short segment's page is physical, a slotted one's logical.
    const CorruptionCase cases[] = {
        {"directory not below db pages",
         [](B& b) { b.put_u32_le(936, b.layout.db_pages); }, 0,
         [](const B& b) {
             // Pages count from 0, so a directory page equal to the page count is the first one
             // outside, and both numbers in the message are the same.
             return "no object database: the page directory is page " +
                    std::to_string(b.layout.db_pages) + ", but the file has only " +
                    std::to_string(b.layout.db_pages) + " database pages";
         }},
        {"directory of wrong type", [](B& b) { b.put_u32_le(b.layout.directory_page * 4096ull + 4084, 5); }, 0,
         [](const B& b) { return corrupt_text("page " + std::to_string(b.layout.directory_page) + " has type 5, expected 4"); }},
        {"index page of wrong type", [](B& b) { b.put_u32_le(b.layout.index_pages[0] * 4096ull + 4084, 6); }, 0,
         [](const B& b) { return corrupt_text("page " + std::to_string(b.layout.index_pages[0]) + " has type 6, expected 5"); }},
        {"empty directory", [](B& b) { b.put_u32_le(b.layout.directory_page * 4096ull + 128, 0); }, 0,
         [](const B& b) { return corrupt_text("logical page " + std::to_string(b.layout.tree_roots[0]) + " is not mapped"); }},
        {"unmapped root", [](B& b) { b.put_u32_le(2940 + 4, 7777); }, 0,
         [](const B&) { return corrupt_text("logical page 7777 is not mapped"); }},
        {"tree page of wrong type", [](B& b) { b.put_u32_le(b.layout.tree_pages[1][0] * 4096ull + 4084, 8); }, 0,
         [](const B& b) { return corrupt_text("tree page " + std::to_string(b.layout.tree_pages[1][0]) + " has type 8"); }},
        {"tree 2 count differs", [](B& b) { b.put_u32_le(2952 + 16, 1); }, 0,
         [](const B&) { return corrupt_text("tree 2 has 0 entries, master page says 1"); }},
        {"tree 1 count too high", [](B& b) { b.put_u32_le(2952 + 8, 9); }, 0,
         [](const B&) { return corrupt_text("tree 1 has 5 entries, master page says 9"); }},
        {"tree page beyond the file",
         [](B& b) { b.put_u32_le(b.layout.index_pages[0] * 4096ull + 128 + 4 * (b.layout.tree_roots[2] % 989), 5000); }, 0,
         [](const B&) { return corrupt_text("read past end of file at " + hex0x(5000ull * 4096)); }},
        {"missing segment 2", [&](B& b) { b.put_u32_le(seg(b, 5, 2).entry_offset, 3); }, 5,
         [](const B&) { return corrupt_text("object 5 is missing segment 2"); }},
        {"missing segment 1", [&](B& b) { b.put_u32_le(seg(b, 5, 1).entry_offset, 2); }, 5,
         [](const B&) { return corrupt_text("object 5 is missing segment 1"); }},
        {"short segment of 3953 bytes", [&](B& b) { b.put_u32_le(seg(b, 3, 1).entry_offset + 8, 3953); }, 3,
         [](const B&) { return corrupt_text("segment of 3953 bytes on a data page"); }},
        {"short segment page of wrong type", [&](B& b) { b.put_u32_le(seg(b, 3, 1).entry_offset + 12, b.layout.directory_page); }, 3,
         [](const B& b) { return corrupt_text("page " + std::to_string(b.layout.directory_page) + " has type 4, expected 8"); }},
        {"short segment page beyond the file", [&](B& b) { b.put_u32_le(seg(b, 3, 1).entry_offset + 12, 9000); }, 3,
         [](const B&) { return corrupt_text("read past end of file at " + hex0x(9000ull * 4096 + 4084)); }},
        {"slotted page unmapped", [&](B& b) { b.put_u32_le(seg(b, 1, 1).entry_offset + 12, 4444); }, 1,
         [](const B&) { return corrupt_text("logical page 4444 is not mapped"); }},
        {"slotted page of wrong type", [&](B& b) { b.put_u32_le(seg(b, 1, 1).records[0].physical_page * 4096ull + 4084, 8); }, 1,
         [&](const B& b) { return corrupt_text("page " + std::to_string(seg(b, 1, 1).records[0].physical_page) + " has type 8, expected 9"); }},
        {"slot 1016", [&](B& b) { b.put_u32_le(seg(b, 1, 1).entry_offset + 8, (1016u << 16) | 40); }, 1,
         [](const B&) { return corrupt_text("slot 1016 is outside its page"); }},
        {"slot word mismatch", [&](B& b) { b.put_u16_le(seg(b, 1, 1).records[0].offset + 2, 0x0006); }, 1,
         [&](const B& b) { return corrupt_text("slot 1 of logical page " + std::to_string(seg(b, 1, 1).records[0].logical_page) + " holds record 0x6"); }},
        {"record length 2", [&](B& b) { b.put_u16_le(seg(b, 1, 1).records[0].offset, 2); }, 1,
         [&](const B& b) { return corrupt_text("record at " + hex0x(seg(b, 1, 1).records[0].offset) + " runs past end of file"); }},
        {"record shorter than its segment", [&](B& b) { b.put_u16_le(seg(b, 1, 1).records[0].offset, 4 + 39); }, 1,
         [&](const B& b) { return corrupt_text("record at " + hex0x(seg(b, 1, 1).records[0].offset) + " is shorter than 40"); }},
        {"record past the end of the file",
         [&](B& b) {
             // Move object 1's record to the last bytes of the file.
             const auto& r = seg(b, 1, 1).records[0];
             // Slot s has its word at 4060 - 4s in the page, so this is slot 1. The word is an
             // offset from the start of the page and is not confined to it, which lets it reach
             // the file's last 6 bytes.
             b.put_u32_le(r.physical_page * 4096ull + 4060 - 4, static_cast<std::uint32_t>(b.bytes.size() - r.physical_page * 4096ull - 6));
             // 44 is the record's 4-byte header plus the 40 bytes of the object, while only 6
             // bytes are left in the file.
             b.put_u16_le(b.bytes.size() - 6, 44);
             // The record must carry the slot it is reached through, or the read would stop
             // earlier with the slot mismatch error.
             b.put_u16_le(b.bytes.size() - 4, 1);
         }, 1,
         [&](const B& b) { return corrupt_text("record at " + hex0x(b.bytes.size() - 6) + " runs past end of file"); }},
        {"continued record too short", [&](B& b) { b.put_u16_le(seg(b, 4, 1).records[0].offset, 11); }, 4,
         [&](const B& b) { return corrupt_text("continued record at " + hex0x(seg(b, 4, 1).records[0].offset) + " is too short"); }},
        {"continuation with low bits", [&](B& b) { b.put_u32_le(seg(b, 4, 1).records[0].offset + 4, (2u << 16) | 1); }, 4,
         [&](const B& b) { return corrupt_text("bad continuation at " + hex0x(seg(b, 4, 1).records[0].offset) ); }},
        {"piece as long as the rest", [&](B& b) { b.put_u32_le(seg(b, 4, 1).entry_offset + 8, (1u << 16) | 4000); }, 4,
         [&](const B& b) { return corrupt_text("bad continuation at " + hex0x(seg(b, 4, 1).records[0].offset)); }},
        // Slots count from 1 here, so the location stays above 0xFFFF: a slotted segment of length 0.
        {"continued record of length 0 segment",
         [&](B& b) {
             if (seg(b, 4, 1).records[0].slot == 0) throw std::logic_error("slot 0 would make a short segment");
             // With nothing left to read, the first piece of 4000 bytes is no shorter than the
             // rest, the same rule that the case before this one breaks with 4000 against 4000.
             b.put_u32_le(seg(b, 4, 1).entry_offset + 8, seg(b, 4, 1).records[0].slot << 16);
         }, 4,
         [&](const B& b) { return corrupt_text("bad continuation at " + hex0x(seg(b, 4, 1).records[0].offset)); }},
    };
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const CorruptionCase& c : cases) {
            // Built afresh for each case, since corrupting edits the bytes in place and one fault
            // would hide the next.
            BuiltIndd built = fixture::build_indd(storage_spec(order));
            c.corrupt(built);
            std::string expected = c.error(built);
            auto db = open_bytes(built.bytes);
            if (c.uid == 0) {
                ASSERT_FALSE(db) << c.name;
                EXPECT_EQ(display_error(db.error()), expected) << c.name;
                // With no database there is no record to read, so the rest of the loop is only for
                // cases that open.
                continue;
            }
            ASSERT_TRUE(db) << c.name << ": " << debug_error(db.error());
            EXPECT_EQ(result_text(read_record(*db, c.uid)), expected) << c.name;
            // The database stays usable after a failed record.
            const std::uint32_t other = c.uid == 3 ? 5 : 3;
            EXPECT_TRUE(read_record(*db, other)) << c.name;
        }
    }
}

TEST(DatabaseTest, SlotTableEdges) {
    InddSpec spec;
    spec.objects.push_back({1, 1, pattern(20, 1), {}});
    spec.objects.push_back({2, 1, pattern(30, 2), {}});
    BuiltIndd built = fixture::build_indd(spec);
    const auto& second = built.layout.segments[1];
    // Slot words run backwards from 4060, so slot 1015 lands on 4060 - 4 * 1015 = 0, the last that
    // fits. Slot 1016 would fall before the page, which is the error case in the table above.
    const std::uint64_t page = second.records[0].physical_page * 4096ull;
    // Slot 1015's entry is the first word of its page.
    built.put_u32_le(page, static_cast<std::uint32_t>(second.records[0].offset - page));
    // Three places have to agree on the new slot: the page's slot word, the number in the record's
    // header and the high half of the segment's location.
    built.put_u16_le(second.records[0].offset + 2, 1015);
    built.put_u32_le(second.entry_offset + 8, (1015u << 16) | 30);
    auto db = open_bytes(built.bytes);
    ASSERT_TRUE(db);
    EXPECT_EQ(result_text(read_record(*db, 2)), "bytes 30");

    // A slotted segment of length 0 in a plain record yields no bytes.
    built.put_u32_le(second.entry_offset + 8, 1015u << 16);
    // Opened again because the record locations are gathered at opening. The object still exists,
    // so the answer is zero bytes and not "none".
    db = open_bytes(built.bytes);
    EXPECT_EQ(result_text(read_record(*db, 2)), "bytes 0");

    // Real files pad plain records beyond their segment.
    InddSpec padded;
    // The record is 13 bytes longer than its segment. The segment's length decides, so 20 bytes
    // come back, not 33.
    padded.objects.push_back({1, 1, pattern(20, 1), {{SegmentKind::Slotted, 20, {}, 13}}});
    BuiltIndd padded_file = fixture::build_indd(padded);
    db = open_bytes(padded_file.bytes);
    ASSERT_TRUE(db);
    EXPECT_EQ(result_text(read_record(*db, 1)), "bytes 20");
}

// Faults that could make a small file cost unbounded time or memory.
TEST(DatabaseTest, HostileStructuresEndInAnError) {
    // A tree page is visited once: the second child names the first leaf again.
    {
        InddSpec spec;
        for (std::uint32_t uid = 1; uid <= 3; ++uid) spec.objects.push_back({uid, 1, {1}, {}});
        spec.leaf_capacity = 2;
        BuiltIndd built = fixture::build_indd(spec);
        const std::uint64_t root = built.layout.tree_pages[0][0] * 4096ull;
        // Relies on the builder giving the first leaf the logical page two after tree 0's root.
        // The message names physical pages, hence the lookup in page_map below.
        const std::uint32_t first_leaf = built.layout.tree_roots[0] + 2;
        // Child k of an inner node is at 4 + 12k, after the count word, so 16 is the second child.
        built.put_u32_le(root + 16, first_leaf);
        auto db = open_bytes(built.bytes);
        ASSERT_FALSE(db);
        EXPECT_EQ(display_error(db.error()),
                  corrupt_text("tree page " + std::to_string(built.layout.page_map.at(first_leaf)) +
                               " is named more than once"));
    }
    // An inner node whose many children name tree 2's empty leaf.
    {
        InddSpec spec;
        for (std::uint32_t uid = 1; uid <= 3; ++uid) spec.objects.push_back({uid, 1, {1}, {}});
        spec.leaf_capacity = 2;
        BuiltIndd built = fixture::build_indd(spec);
        const std::uint64_t root = built.layout.tree_pages[0][0] * 4096ull;
        // 300 children end at 4 + 12 * 299 + 4 = 3596, clear of the type word at 4084. The leaf
        // they name is empty and adds no entries, so a limit on entries alone would not stop the
        // walk; remembering visited pages does.
        built.put_u32_le(root, 300);
        for (std::uint64_t k = 1; k < 300; ++k) built.put_u32_le(root + 4 + 12 * k, built.layout.tree_roots[2]);
        auto db = open_bytes(built.bytes);
        ASSERT_FALSE(db);
        EXPECT_EQ(display_error(db.error()),
                  corrupt_text("tree page " + std::to_string(built.layout.tree_pages[2][0]) +
                               " is named more than once"));
    }
    // Tree 1 reaches tree 0's full leaf through hundreds of mapped logical
    // pages, with a huge expected count: the second naming ends the open,
    // which reads each page of the two trees once however many namings follow.
    {
        InddSpec spec;
        for (std::uint32_t uid = 1; uid <= 200; ++uid) spec.objects.push_back({uid, 1, {}, {}});
        const BuiltIndd plain = fixture::build_indd(spec);
        const std::uint32_t leaf = plain.layout.tree_pages[0][0];
        const std::uint64_t index = plain.layout.index_pages[0] * 4096ull;
        const std::uint64_t root = plain.layout.tree_pages[1][0] * 4096ull;
        // Tree 1's leaf becomes an inner node over `namings` of those pages.
        const auto naming_the_leaf = [&](std::uint32_t namings) {
            BuiltIndd built = plain;
            // Maps logical pages 500 to 988, the end of the index page, to one physical leaf.
            // Tracking logical numbers would see them all as different, so the check has to work
            // on physical pages.
            for (std::uint32_t j = 500; j < 989; ++j) built.put_u32_le(index + 128 + 4 * j, leaf);
            // Type 7 marks an inner node, type 6 a leaf.
            built.put_u32_le(root + 4084, 7);
            built.put_u32_le(root, namings);
            for (std::uint64_t k = 0; k < namings; ++k) {
                built.put_u32_le(root + (k == 0 ? 4 : 4 + 12 * k), 500 + static_cast<std::uint32_t>(k));
            }
            // The largest count there is, so that the master page's figure cannot be what ends the
            // walk.
            built.put_u32_le(2952 + 8, 0xFFFFFFFF);
            return built;
        };
        // 340 is as many children as fit: the next would start at 4 + 12 * 340 = 4084, on the type
        // word. Doubling the namings must not change the number of pages walked.
        for (const std::uint32_t namings : {170u, 340u}) {
            SCOPED_TRACE(namings);
            const BuiltIndd built = naming_the_leaf(namings);
            // The counter is global and runs on from one open to the next, so it is cleared just
            // before the one measured.
            tree_pages_walked = 0;
            auto db = open_bytes(built.bytes);
            EXPECT_EQ(db ? "opened" : display_error(db.error()),
                      corrupt_text("tree page " + std::to_string(leaf) + " is named more than once"));
            EXPECT_EQ(tree_pages_walked, plain.layout.tree_pages[0].size() + plain.layout.tree_pages[1].size());
        }
        BuiltIndd built = naming_the_leaf(340);

        // Distinct leaves whose entries run on to the end of the file, each over
        // the next: the bound that stops them is the entry count, and the message says so.
        constexpr std::uint32_t kLeaves = 40;
        const auto first_page = static_cast<std::uint32_t>(built.bytes.size() / 4096);
        built.bytes.resize(built.bytes.size() + kLeaves * 4096ull);
        for (std::uint32_t k = 0; k < kLeaves; ++k) {
            const std::uint64_t base = (first_page + k) * 4096ull;
            built.put_u32_le(base + 4084, 6);
            // The count covers all the space from this page to the end of the file at 16 bytes an
            // entry: 10239 for the first leaf, down to 255 for the last. The sum is far more than
            // distinct entries could fill.
            built.put_u32_le(base, static_cast<std::uint32_t>((built.bytes.size() - base - 4) / 16));
            // Replaces the first 40 of the shared mappings with pages of their own, so the check
            // for repeated pages does not fire before the entry bound.
            built.put_u32_le(index + 128 + 4 * (500 + k), first_page + k);
        }
        // Cuts the node to the 40 children remapped above; the later child words still lead to the
        // shared leaf and must not be followed.
        built.put_u32_le(root, kLeaves);
        auto db = open_bytes(built.bytes);
        ASSERT_FALSE(db);
        EXPECT_EQ(display_error(db.error()), corrupt_text("object tree lists more entries than the file can hold"));
    }
    // One object assembled from many segments that name the same bytes.
    {
        InddSpec spec;
        std::vector<SegmentSpec> segments{{SegmentKind::Slotted, 4000, {}, 0}};
        for (int i = 0; i < 39; ++i) segments.push_back({SegmentKind::Slotted, 1, {}, 0});
        spec.objects.push_back({7, 1, pattern(4039, 7), segments});
        BuiltIndd built = fixture::build_indd(spec);
        // Checks that the attack on memory is real: 40 segments of 4000 bytes would add up to more
        // than the whole file.
        ASSERT_LT(built.bytes.size(), 40u * 4000);
        point_later_segments_at_first(built, 4000);
        const auto& first = built.layout.segments[0];
        auto db = open_bytes(built.bytes);
        // Shared bytes do not stop the open; the refusal comes when the object is read.
        ASSERT_TRUE(db);
        const std::uint64_t shared = first.records[0].offset;
        EXPECT_EQ(result_text(read_record(*db, 7)),
                  corrupt_text("object 7 names bytes at " + hex0x(shared) + " that an earlier segment holds"));
    }
}

// 300 objects whose one segment names the first's record: the first reads,
// every other is refused, read or checked, so all that reads is no longer
// than the file, and a refusal costs no walk.
TEST(DatabaseTest, RecordsNamingTakenBytesAreRefused) {
    constexpr std::uint32_t kObjects = 300;
    InddSpec spec;
    for (std::uint32_t uid = 1; uid <= kObjects; ++uid) spec.objects.push_back({uid, 1, pattern(3000, 1), {}});
    // The objects have equal contents, so comparing bytes could not tell a wrongly accepted record
    // from a proper one. The errors and the byte count have to.
    BuiltIndd built = fixture::build_indd(spec);
    point_later_segments_at_first(built, 3000);
    const auto& first = built.layout.segments[0];
    auto db = open_bytes(built.bytes);
    ASSERT_TRUE(db) << debug_error(db.error());
    EXPECT_EQ(result_text(read_record(*db, 1)), "bytes 3000");
    const std::string refused = "names bytes at " + hex0x(first.records[0].offset) + " that an earlier segment holds";
    std::uint64_t read = 0;
    for (std::uint32_t uid = 1; uid <= kObjects; ++uid) {
        auto record = read_record(*db, uid);
        auto checked = check_record(*db, uid);
        if (uid == 1) {
            ASSERT_TRUE(record && *record && checked && *checked);
            read += (*record)->bytes().size();
            continue;
        }
        EXPECT_EQ(result_text(record), corrupt_text("object " + std::to_string(uid) + " " + refused));
        ASSERT_FALSE(checked);
        // Reading and checking must give the same verdict, in the same words.
        EXPECT_EQ(display_error(checked.error()), display_error(record.error()));
    }
    EXPECT_LE(read, built.bytes.size());
    // Each refusal was answered without reading a byte.
    EXPECT_EQ(db->read_counts.bytes, 3u * 3000);

    // A record whose two segments name the same bytes is refused too.
    InddSpec twice;
    twice.objects.push_back({7, 1, pattern(2000, 7), {{SegmentKind::Slotted, 1000, {}, 0}, {SegmentKind::Slotted, 1000, {}, 0}}});
    BuiltIndd twice_file = fixture::build_indd(twice);
    const auto& segments = twice_file.layout.segments;
    ASSERT_EQ(segments.size(), 2u);
    // Both segments keep their length of 1000, so the object's size still adds up and only the
    // shared bytes are at fault.
    twice_file.put_u32_le(segments[1].entry_offset + 8, (segments[0].records[0].slot << 16) | 1000);
    twice_file.put_u32_le(segments[1].entry_offset + 12, segments[0].records[0].logical_page);
    db = open_bytes(twice_file.bytes);
    ASSERT_TRUE(db);
    EXPECT_EQ(result_text(read_record(*db, 7)),
              corrupt_text("object 7 names bytes at " + hex0x(segments[0].records[0].offset) +
                           " that an earlier segment holds"));
}

// 200 records naming one chain of 300 records whose last is spoiled: the
// open walks the chain once, the chain's own record keeps its bytes and
// its error, and every other is refused at the chain's first record. Each
// answers its error from then on without a walk.
TEST(DatabaseTest, ABrokenChainIsWalkedOnceWhateverNamesIt) {
    constexpr std::size_t kChain = 300;
    constexpr std::uint32_t kNamers = 200;
    namespace failures = fixture::hostile_failures;
    for (bool classes : {true, false}) {
        SCOPED_TRACE(classes ? "with classes" : "without");
        auto db = open_bytes(failures::records_naming_a_broken_chain(kNamers, kChain, classes));
        ASSERT_TRUE(db) << debug_error(db.error());
        // Each other record is one step.
        const std::uint64_t opened = db->record_steps;
        // Were each of the 200 namers to walk the chain, the open would take some 60,000 steps
        // instead of a few hundred.
        EXPECT_LE(opened, kChain + distinct_uids(*db).size());

        const std::string chain_error = result_text(read_record(*db, failures::kBrokenChain));
        // Only the start and end of the message are compared, as the offset in the middle depends
        // on where the fixture puts the chain's last record.
        EXPECT_TRUE(chain_error.starts_with(corrupt_text("record at ")) && chain_error.ends_with(" is shorter than 1"))
            << chain_error;
        for (std::uint32_t uid = failures::kBrokenChain + 1; uid <= failures::kBrokenChain + kNamers; ++uid) {
            const std::string refused = result_text(read_record(*db, uid));
            EXPECT_TRUE(refused.starts_with(corrupt_text("object " + std::to_string(uid) + " names bytes at ")) &&
                        refused.ends_with(" that an earlier segment holds"))
                << refused;
            ASSERT_FALSE(check_record(*db, uid));
        }
        // Asked again after the refusals, to show that they did not replace the chain's own error.
        EXPECT_EQ(result_text(read_record(*db, failures::kBrokenChain)), chain_error);
        EXPECT_FALSE(check_record(*db, failures::kBrokenChain));
        // Reads and checks since the open added no step, so the errors come from what the open
        // kept.
        EXPECT_EQ(db->record_steps, opened);
    }
}

// Tree 0 lists object 1's segments between the entries of 300 other objects:
// each UID is listed once, object 1 is read whole, and its record once.
TEST(DatabaseTest, RecordLocationsOutOfOrderAreFoundWholeAndOnce) {
    const ByteVec bytes = interleaved_record_locations(300);
    auto db = open_bytes(bytes);
    ASSERT_TRUE(db) << debug_error(db.error());
    std::vector<std::uint32_t> uids(301);
    for (std::uint32_t i = 0; i < uids.size(); ++i) uids[i] = i + 1;
    EXPECT_EQ(distinct_uids(*db), uids);
    // 601 locations for 301 objects: object 1 comes up again and again, so dropping only adjacent
    // repeats would not give the list of UIDs above.
    EXPECT_EQ(db->record_locations.size(), 601u);

    auto record = read_record(*db, 1);
    ASSERT_TRUE(record && *record);
    EXPECT_TRUE(same_bytes((*record)->bytes(), interleaved_root_bytes(300)));
    EXPECT_EQ(db->read_counts.records, 1u);
    // 65535 + 300 = 65835 bytes, the full length of object 1 and the size that `objects` prints
    // below, so no byte was read twice.
    EXPECT_EQ(db->read_counts.bytes, 65535u + 300);
    // Comes after the counter checks, since further reads could raise the counts.
    for (std::uint32_t uid = 2; uid <= 301; ++uid) EXPECT_EQ(result_text(read_record(*db, uid)), "bytes 0");

    // `objects` lists each object once.
    const std::string path = fixture::write_temp_file(bytes, "interleaved.indd");
    const fixture::RunResult objects = fixture::run_quib({"objects", path});
    // The checks from here on let the test run on after a failure, so the temporary file is
    // removed either way.
    EXPECT_EQ(objects.status, 0) << objects.err;
    EXPECT_EQ(std::count(objects.out.begin(), objects.out.end(), '\n'), 301);
    EXPECT_TRUE(objects.out.starts_with("1\t0xe01\t65835\t3c 3c 3c")) << objects.out.substr(0, 80);
    ::unlink(path.c_str());
}

}  // namespace
}  // namespace quib
