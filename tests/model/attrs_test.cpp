/*
 * Feeds hand-built bytes to the attribute list parser and the value decoders and compares what
 * comes back. The list tests write whole lists, parse them through a cursor, and look at the kept
 * entries, the cursor's position, the error offsets and what the tracker noted. The value tests
 * skip the list and hand one sub-item's bytes straight to a decoder, mostly as tables of cases run
 * by check_decoder in both byte orders, where a case without an expected value must come back as
 * Raw. A growth test times lookups in long lists, and a closing test runs pseudo-random bytes
 * through both decoders and the parser.
 */
#include "model/attrs.hpp"
#include "model/strings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "cost_growth.hpp"
#include "expect_error.hpp"
#include "indd_builder.hpp"

namespace quib {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of AttributeValue and outside the unnamed one. Without it a failed comparison would not show the
// value in this readable form.
void PrintTo(const AttributeValue& value, std::ostream* os) { *os << debug_attribute_value(value); }

namespace {

using fixture::attribute;
using fixture::AttributeSpec;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::encode_attribute_list;
using fixture::encode_counted_text;
using fixture::encode_string;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::SubItemSpec;
using fixture::u32s;
using V = AttributeValue;


// Parses `count` entries from the bytes, with the general decoder.
Expected<AttributeList> parse(ByteOrder order, const ByteVec& bytes, std::uint64_t count,
                              SharedTracker tracker = nullptr,
                              AttributeListKind kind = AttributeListKind::Text) {
    // The cursor is local, so callers of this helper cannot see where parsing stopped; a test that
    // checks the position builds its own cursor.
    Cursor cursor(bytes, order, 2);
    return parse_attribute_list(cursor, count, decode_attribute_value, kind, std::move(tracker));
}

// Keeps stored order and duplicates, so comparing the result checks the order of the entries as
// well as which ones were kept.
std::vector<std::uint32_t> ids_of(const AttributeList& list) {
    std::vector<std::uint32_t> ids;
    for (const AttributeEntry& e : list.entries()) ids.push_back(e.id);
    return ids;
}

// Of the six entries three are kept: both 0x1B07 and 0x2003. The entries of length 0 and 1 and the
// one without sub-items leave no trace in the list, but they still count towards the number of
// entries asked for.
TEST(AttributeList, EntriesInStoredOrderAndCursorAfterTheLast) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        std::vector<AttributeSpec> entries = {
            attribute(0x1B07, 0x10, u32s(order, {7})),
            AttributeSpec{0x2000, {}, ByteVec{}},      // L = 0: skipped
            AttributeSpec{0x2001, {}, ByteVec{0x01}},  // L = 1: skipped
            AttributeSpec{0x2002, {}, std::nullopt},   // no sub-items: read, not kept
            attribute(0x1B07, 0x10, u32s(order, {8})),
            // Sub-items end before the payload does; the rest is not read.
            AttributeSpec{0x2003, {},
                          [&] {
                              // One sub-item holding the 2-byte value 5, which must decode to
                              // Short 5 whatever follows it in the payload.
                              ByteVec p = fixture::encode_attribute_payload(
                                  order, {SubItemSpec{0x10, ByteWriter(order).u16(5).take()}});
                              // These bytes lie inside the payload but after its last sub-item.
                              // The parser has to move on by the payload's stated length; if it
                              // stopped where the sub-items end, the position check below would
                              // come out three bytes short.
                              p.insert(p.end(), {0xFF, 0xFF, 0xFF});
                              return p;
                          }()},
        };
        ByteVec bytes = encode_attribute_list(order, entries);
        // Taken before two more bytes are appended, so the check can tell a parse that stops after
        // the last entry from one that runs to the end of the buffer.
        const std::size_t list_end = bytes.size();
        bytes.insert(bytes.end(), {0xAA, 0xBB});

        Cursor cursor(bytes, order, 2);
        auto list = parse_attribute_list(cursor, entries.size(), decode_attribute_value,
                                         AttributeListKind::Style, nullptr);
        // An assertion that ends the test, since the lines below dereference the list.
        ASSERT_TRUE(list) << error_text(list);
        EXPECT_EQ(cursor.position(), list_end);
        EXPECT_EQ(ids_of(*list), (std::vector<std::uint32_t>{0x1B07, 0x1B07, 0x2003}));
        EXPECT_EQ(list->entries()[0].value, (V{V::Unsigned{7}}));
        EXPECT_EQ(list->entries()[1].value, (V{V::Unsigned{8}}));
        EXPECT_EQ(list->entries()[2].value, (V{V::Short{5}}));
        EXPECT_EQ(list->kind(), AttributeListKind::Style);
        EXPECT_EQ(list->tracker(), nullptr);
        // A lookup takes the first of two entries with one id.
        ASSERT_NE(list->find(0x1B07), nullptr);
        EXPECT_EQ(*list->find(0x1B07), (V{V::Unsigned{7}}));
        EXPECT_EQ(list->find(0x2000), nullptr);
    }
}

// A pair needs all of this at once: a first value that decodes to Unsigned, and directly after it
// a sub-item with sub-id 0x6E64 and 4 bytes. So 7 followed by 9 gives the pair {7, 9}. The other
// cases each break one condition, and the result is then the first sub-item's value alone, with no
// error.
TEST(AttributeList, SecondSubItemMakesAnUnsignedPair) {
    struct Case {
        const char* name;
        // Takes the byte order because the sub-items' data is already encoded when it reaches the
        // list encoder; fixed bytes would be right for one order only.
        std::function<std::vector<SubItemSpec>(ByteOrder)> items;
        std::function<V()> expected;
    };
    const Case cases[] = {
        {"unsigned and 0x6E64",
         [](ByteOrder o) {
             return std::vector<SubItemSpec>{{0x10, u32s(o, {7})}, {0x6E64, u32s(o, {9})}};
         },
         [] { return V{V::UnsignedPair{7, 9}}; }},
        {"short and 0x6E64",
         [](ByteOrder o) {
             return std::vector<SubItemSpec>{{0x10, ByteWriter(o).u16(7).take()},
                                             {0x6E64, u32s(o, {9})}};
         },
         [] { return V{V::Short{7}}; }},
        {"double and 0x6E64",
         [](ByteOrder o) {
             return std::vector<SubItemSpec>{{0x10, ByteWriter(o).f64(1.5).take()},
                                             {0x6E64, u32s(o, {9})}};
         },
         [] { return V{V::Double{1.5}}; }},
        {"0x6E64 of 2 bytes",
         [](ByteOrder o) {
             return std::vector<SubItemSpec>{{0x10, u32s(o, {7})},
                                             {0x6E64, ByteWriter(o).u16(9).take()}};
         },
         [] { return V{V::Unsigned{7}}; }},
        {"other sub-id",
         [](ByteOrder o) {
             return std::vector<SubItemSpec>{{0x10, u32s(o, {7})}, {0x6E65, u32s(o, {9})}};
         },
         [] { return V{V::Unsigned{7}}; }},
        {"0x6E64 as third item",
         [](ByteOrder o) {
             // Id and size of the last item would fit, but it stands third, behind an empty item,
             // so its position alone rules it out.
             return std::vector<SubItemSpec>{
                 {0x10, u32s(o, {7})}, {0x11, ByteVec{}}, {0x6E64, u32s(o, {9})}};
         },
         [] { return V{V::Unsigned{7}}; }},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            // The empty last field gives no ready-made payload, so the payload is encoded from the
            // sub-items of the case.
            auto list = parse(order, encode_attribute_list(order, {{0x1B07, c.items(order), {}}}), 1);
            ASSERT_TRUE(list) << error_text(list);
            ASSERT_EQ(list->entries().size(), 1u);
            EXPECT_EQ(list->entries()[0].value, c.expected());
        }
    }
}

// A list that ends too early yields an error and no partial list. The offset in the error is where
// the read that failed began, not where the data ends. For reads of an entry's id, length or
// payload it counts from the start of the list; for reads within a payload it counts from the
// start of that payload, which is why the last four cases have such small offsets.
TEST(AttributeList, ShortfallsFailTheWholeList) {
    struct Case {
        const char* name;
        std::function<ByteVec(ByteOrder)> bytes;
        std::uint64_t count;
        std::string error;
    };
    // Gives 36 bytes, which the cases resize. Growing appends zeros: at 38 bytes a third id has 2
    // of its 4 bytes and fails at 36; at 41 the id is whole and the length, with 1 of its 2 bytes,
    // fails at 40. Shrinking to 30 leaves the second payload, which starts at 18 + 4 + 2 = 24,
    // with 6 of its 12 bytes.
    const auto two_entries = [](ByteOrder o) {
        return encode_attribute_list(o, {attribute(1, 0x10, u32s(o, {1})),
                                         attribute(2, 0x10, u32s(o, {2}))});
    };
    // Each entry above is 4 + 2 + 2 + 6 + 4 = 18 bytes.
    const Case cases[] = {
        {"count beyond the entries", two_entries, 5000, data_ends(36)},
        {"id cut short", [&](ByteOrder o) { auto b = two_entries(o); b.resize(38); return b; }, 3,
         data_ends(36)},
        {"length cut short", [&](ByteOrder o) { auto b = two_entries(o); b.resize(41); return b; }, 3,
         data_ends(40)},
        {"payload longer than the bytes left",
         [&](ByteOrder o) { auto b = two_entries(o); b.resize(30); return b; }, 2, data_ends(24)},
        {"sub-id cut inside the payload",
         [](ByteOrder o) { return encode_attribute_list(o, {{1, {}, ByteWriter(o).u16(1).u16(0).take()}}); },
         1, data_ends(2)},
        {"sub-item length cut inside the payload",
         [](ByteOrder o) {
             // Within the payload the count takes bytes 0 to 1 and the sub-id 2 to 5, so the
             // length starts at 6 and has one byte of the two it needs.
             return encode_attribute_list(o, {{1, {}, ByteWriter(o).u16(1).u32(0x10).u8(0).take()}});
         },
         1, data_ends(6)},
        {"sub-item longer than its payload",
         [](ByteOrder o) {
             // The length says 5 and 4 bytes follow. The data would start at 2 + 4 + 2 = 8, the
             // offset reported.
             return encode_attribute_list(o, {{1, {}, ByteWriter(o).u16(1).u32(0x10).u16(5).u32(0).take()}});
         },
         1, data_ends(8)},
        {"second sub-item cut",
         [](ByteOrder o) {
             // The first sub-item is complete and ends at 12, the second sub-id ends at 16, and
             // its length is missing. A good first value does not save the entry: the shortfall
             // still fails the list.
             return encode_attribute_list(
                 o, {{1, {}, ByteWriter(o).u16(2).u32(0x10).u16(4).u32(7).u32(0x6E64).take()}});
         },
         1, data_ends(16)},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            // A fresh tracker per case, so that nothing noted in one case can show up in the next.
            auto tracker = new_tracker();
            EXPECT_EQ(error_text(parse(order, c.bytes(order), c.count, tracker)), c.error);
            // In the first case two good entries are read before the failure, and still nothing
            // may be noted. Entries therefore have to be reported to the tracker once the whole
            // list has parsed, not one by one as they are read.
            EXPECT_TRUE(tracker->take_contents().attributes_present.empty());
        }
    }
}

// The two records differ in kind: entries present are counted per list kind and id, so the
// repeated 0x1B07 gives 2, while ids looked up form a set. The skipped entry 0x1B08 appears in
// neither.
TEST(AttributeList, TrackerCountsEntriesAndLookups) {
    const ByteOrder order = ByteOrder::Big;
    const ByteVec bytes = encode_attribute_list(order, {attribute(0x1B07, 0x10, u32s(order, {1})),
                                                        AttributeSpec{0x1B08, {}, ByteVec{}},
                                                        attribute(0x1B07, 0x10, u32s(order, {2})),
                                                        attribute(0x1B09, 0x10, u32s(order, {3}))});
    auto tracker = new_tracker();
    auto list = parse(order, bytes, 4, tracker, AttributeListKind::Cell);
    ASSERT_TRUE(list);
    // The list holds the very tracker passed in, not one of its own; lookups made later through
    // the list reach the same record.
    EXPECT_EQ(list->tracker(), tracker);
    // Ten lookups of one id leave a single member in the set checked below.
    for (int i = 0; i < 10; ++i) list->find(0x1B07);
    list->find(0x1B0A);  // absent: not a lookup
    TrackerContents contents = tracker->take_contents();
    using Key = std::pair<AttributeListKind, std::uint32_t>;
    EXPECT_EQ(contents.attributes_present,
              (std::map<Key, std::uint64_t>{{{AttributeListKind::Cell, 0x1B07}, 2},
                                            {{AttributeListKind::Cell, 0x1B09}, 1}}));
    // 0x1B09 is present but was never asked for, so it is missing here. Comparing the two records
    // is what shows such an id.
    EXPECT_EQ(contents.attributes_looked_up, (std::set<Key>{{AttributeListKind::Cell, 0x1B07}}));

    // An empty list keeps the tracker too.
    auto empty = parse(order, {}, 0, tracker);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries().empty());
    EXPECT_EQ(empty->tracker(), tracker);
}

// A lookup finds the first entry of an id wherever it lies (the first of an
// id listed twice, nothing for an absent id), in lists short enough to scan
// and in indexed ones, and notes only found lookups, and only through find.
TEST(AttributeList, FindsTheFirstEntryOfAnId) {
    // Size 0 is the edge where each lookup must give null.
    for (const std::size_t size : {0u, 3u, 8u, 9u, 40u}) {
        SCOPED_TRACE(size);
        std::vector<AttributeEntry> entries;
        for (std::size_t i = 0; i < size; ++i) {
            // Ids descend and every third one repeats an earlier id.
            const std::uint32_t id = i % 3 == 2 ? 0x2000 + std::uint32_t(size - i + 1)
                                                : 0x2000 + std::uint32_t(size - i);
            // An entry at i % 3 == 2 has the same id as the one just before it. For size 8 the ids
            // end in 8, 7, 7, 5, 4, 4, 2, 1 above 0x2000, which leaves 0x2003 and 0x2006 as gaps
            // between ids that exist. The value is the index, so two entries with one id differ in
            // value.
            entries.push_back({id, V{V::Unsigned{std::uint32_t(i)}}});
        }
        const AttributeList list(entries);
        // Runs from below the lowest id to two past the highest, 0x2000 + size, and so asks for
        // absent ids on both sides and in the gaps as well as for each id present.
        for (std::uint32_t id = 0x1FFE; id < 0x2000 + size + 3; ++id) {
            const auto first = std::find_if(list.entries().begin(), list.entries().end(),
                                            [&](const AttributeEntry& e) { return e.id == id; });
            // The expected result is an address inside the list's own entries, not a value. A
            // lookup that returned the later of two entries with one id, or a pointer to a copy,
            // would fail.
            const AttributeValue* expected = first == list.entries().end() ? nullptr : &first->value;
            EXPECT_EQ(list.find(id), expected) << id;
            EXPECT_EQ(list.find_unnoted(id), expected) << id;
        }
    }

    auto tracker = new_tracker();
    std::vector<AttributeEntry> entries;
    for (std::uint32_t id = 1; id <= 20; ++id) entries.push_back({id, V{V::Short{1}}});
    const AttributeList tracked(entries, AttributeListKind::PageItem, tracker);
    EXPECT_NE(tracked.find(7), nullptr);
    EXPECT_EQ(tracked.find(21), nullptr);  // absent: not a lookup
    // This lookup succeeds, yet 8 must not turn up in the set below: find_unnoted reads the list
    // without leaving a record.
    EXPECT_NE(tracked.find_unnoted(8), nullptr);
    using Key = std::pair<AttributeListKind, std::uint32_t>;
    EXPECT_EQ(tracker->take_contents().attributes_looked_up,
              (std::set<Key>{{AttributeListKind::PageItem, 7}}));
}

// A list of 60,000 entries that as many cells share answers each lookup
// without a scan: it costs about twice the list of half as many, asked
// half as often. One scan per lookup takes seconds, four times the half.
TEST(AttributeList, ALongListIsAskedPerUseWithoutAScan) {
    // A list of `entries` entries and the one asked for after them, asked
    // as many times; timed from its making.
    const auto asked = [](std::uint32_t entries) {
        // The entry asked for goes in last and 0x1B08 is not there at all, so a scan would have to
        // pass the whole list for both. With 60,000 uses, two lookups each and 60,001 entries,
        // that would be about 7.2 billion steps.
        std::vector<AttributeEntry> listed;
        for (std::uint32_t i = 0; i < entries; ++i) listed.push_back({0x10000 + i, V{V::Short{1}}});
        listed.push_back({0x1B07, V{V::Short{2}}});
        std::uint32_t answered = 0;
        // The list is built inside the timed part, so whatever it prepares for fast lookups counts
        // towards the cost; building the plain vector does not.
        const double seconds = fixture::cpu_seconds_of([&] {
            const AttributeList list(std::move(listed));
            for (std::uint32_t use = 0; use < entries; ++use) {
                // Adds 1 when the present id is found and the absent one is not. The sum is
                // checked after the timing, which proves the answers right and keeps the lookups
                // from being dropped as unused work.
                answered += list.find(0x1B07) != nullptr && list.find(0x1B08) == nullptr;
            }
        });
        EXPECT_EQ(answered, entries);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return asked(60000); }, [&] { return asked(30000); }));
}

// Value decoding: each case writes its bytes in the order under test; no
// expected value means Raw of those bytes and the sub-id.
struct DecodeCase {
    // Named in the trace together with the byte order, so that a failure in a table can be traced
    // to its row.
    const char* name;
    std::uint32_t id;
    std::uint32_t sub_id;
    // Writes through the writer it is given, so that one row serves both byte orders.
    std::function<void(ByteWriter&)> write;
    std::optional<V> expected;
};

// Calls the decoder on the bare data of one sub-item, with no list, entry or length around it. The
// rows thus test the choice of layout by id, sub-id and size, apart from the parsing of lists.
void check_decoder(AttributeValueDecoder decoder, const std::vector<DecodeCase>& cases) {
    for (ByteOrder order : kByteOrders) {
        for (const DecodeCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            ByteWriter w(order);
            c.write(w);
            const V value = decoder(order, 2, c.id, c.sub_id, w.data());
            // Raw has to carry the sub-id and all the bytes as written, so a decoder that gives up
            // may not trim or reorder anything.
            EXPECT_EQ(value, c.expected.value_or(V{V::Raw{c.sub_id, w.data()}}));
        }
    }
}

// Captures by copy because the writer function runs long after this call's argument is gone. The
// bytes go out unchanged in both orders, which suits the rows that expect Raw.
auto bytes_of(ByteVec b) {
    return [b](ByteWriter& w) { w.bytes(b); };
}

// Encodes when the row is run, not when the table is built, since only then is the writer's byte
// order known.
auto string_of(std::string text, bool builtin) {
    return [text, builtin](ByteWriter& w) { w.bytes(encode_string(w.order(), text, builtin)); };
}

// An id without a layout of its own, such as 0x1234, is decoded by size: 2, 4 and 8 bytes give
// Short, Unsigned and Double, other sizes Raw. An id with a layout does not fall back to this
// rule: 8 bytes under 0x1B4A stay Raw rather than become a Double, and 4 bytes under 0x1A406 stay
// Raw rather than become Unsigned.
TEST(AttributeValue, ByLengthAndFixedLayouts) {
    // Layouts differ in how strict they are about size. 0xB64D takes its pair from the first 8 of
    // 12 bytes, while 0x1BFD refuses 12 bytes outright; making both strict or both lenient would
    // break one of the rows.
    check_decoder(
        decode_attribute_value,
        {
            {"2 bytes", 0x1234, 0x10, [](ByteWriter& w) { w.u16(513); }, V{V::Short{513}}},
            {"4 bytes", 0x1234, 0x10, [](ByteWriter& w) { w.u32(70000); }, V{V::Unsigned{70000}}},
            {"8 bytes", 0x1234, 0x10, [](ByteWriter& w) { w.f64(-2.5); }, V{V::Double{-2.5}}},
            {"0 bytes", 0x1234, 0x10, [](ByteWriter&) {}, {}},
            {"1 byte", 0x1234, 0x10, bytes_of({7}), {}},
            {"3 bytes", 0x1234, 0x77, bytes_of({1, 2, 3}), {}},
            {"12 bytes", 0x1234, 0x10, [](ByteWriter& w) { w.u32(1).u32(2).u32(3); }, {}},
            {"gradient start", 0x1B49, 0x10, [](ByteWriter& w) { w.f64(1).f64(2); },
             V{V::DoublePair{1, 2}}},
            {"gradient start of 8 bytes", 0x1B4A, 0x10, [](ByteWriter& w) { w.f64(1); }, {}},
            {"rule type", 0x1B71, 0x10, [](ByteWriter& w) { w.u32(5).u32(6); },
             V{V::UnsignedPair{5, 6}}},
            {"rule type of 12 bytes", 0x1BFD, 0x10, [](ByteWriter& w) { w.u32(5).u32(6).u32(7); },
             {}},
            {"table pair", 0xB64D, 0x10, [](ByteWriter& w) { w.u32(5).u32(6); },
             V{V::TableUnsignedPair{5, 6}}},
            {"table pair of 12 bytes", 0xB64D, 0x10, [](ByteWriter& w) { w.u32(5).u32(6).u32(7); },
             V{V::TableUnsignedPair{5, 6}}},
            {"table pair of 6 bytes", 0xB68F, 0x10, [](ByteWriter& w) { w.u32(5).u16(6); }, {}},
            {"bullet", 0x1A406, 0x10, [](ByteWriter& w) { w.u32(1).u32(0x2022); },
             V{V::BulletPair{1, 0x2022}}},
            {"bullet of 4 bytes", 0x1A406, 0x10, [](ByteWriter& w) { w.u32(1); }, {}},
            {"restart policies", 0x1A41E, 0x10, [](ByteWriter& w) { w.u32(1).u32(2).u32(3); },
             V{V::UnsignedTriple{{1, 2, 3}}}},
            {"restart policies of 8 bytes", 0x1A41E, 0x10, [](ByteWriter& w) { w.u32(1).u32(2); },
             {}},
        });
}

// The string ids and 0x422E accept bytes after their text. 0x1B5E does not: it wants a 2-byte
// length, that many bytes of text and a 4-byte value, and nothing else. Its length counts bytes,
// not characters, so the two-byte U+00E9 has length 2 and the value takes 2 + 2 + 4 = 8 bytes.
TEST(AttributeValue, Texts) {
    // The last three rows have correct lengths but text that is not valid UTF-8, and they must
    // stay Raw instead of passing bad text on. An empty text is different from a missing one: a
    // zero count under 0x422E gives an empty text, no bytes at all under 0x1B02 gives Raw.
    check_decoder(
        decode_attribute_value,
        {
            {"font style", 0x1B02, 0x10, string_of("Bold", true), V{V::Text{"Bold"}}},
            {"font style, bytes after it", 0x1A424, 0x10,
             [](ByteWriter& w) { w.bytes(encode_string(w.order(), "x", false)).u32(9); },
             V{V::Text{"x"}}},
            {"font style, no bytes", 0x1B02, 0x10, [](ByteWriter&) {}, {}},
            {"font style, broken segments", 0x4234, 0x10, bytes_of({0x00, 0x02, 0x00, 0x00, 0x01, 0, 0}),
             {}},
            {"ruby string", 0x422E, 0x10,
             [](ByteWriter& w) { w.bytes(encode_counted_text(w.order(), "\xE3\x81\x82")).u16(0); },
             V{V::CountedText{"\xE3\x81\x82"}}},
            {"ruby string of no units", 0x422E, 0x10, [](ByteWriter& w) { w.u32(0); },
             V{V::CountedText{""}}},
            {"ruby string cut", 0x422E, 0x10, [](ByteWriter& w) { w.u32(3).u16(0x4003).u8('a'); }, {}},
            {"custom glyph", 0x1B5E, 0x10, [](ByteWriter& w) { w.u16(2).text("\xC3\xA9").u32(5); },
             V{V::LengthText{"\xC3\xA9"}}},
            {"custom glyph without the value", 0x1B5E, 0x10,
             [](ByteWriter& w) { w.u16(2).text("ab"); }, {}},
            {"custom glyph with a byte after", 0x1B5E, 0x10,
             [](ByteWriter& w) { w.u16(2).text("ab").u32(5).u8(0); }, {}},
            {"custom glyph overlong", 0x1B5E, 0x10,
             [](ByteWriter& w) { w.u16(2).u8(0xC0).u8(0xAF).u32(5); }, {}},
            {"custom glyph surrogate", 0x1B5E, 0x10,
             [](ByteWriter& w) { w.u16(3).u8(0xED).u8(0xA0).u8(0x80).u32(5); }, {}},
            {"custom glyph above U+10FFFF", 0x1B5E, 0x10,
             [](ByteWriter& w) { w.u16(4).u8(0xF4).u8(0x90).u8(0x80).u8(0x80).u32(5); }, {}},
        });
}

// The second input is the first with one byte 0x01 put in front, and both must give the same text.
// It stands outside the tables because they encode a string in a single form per byte order.
TEST(AttributeValue, FlaggedTextInBigEndianTakesTheFlagOnEitherSide) {
    const ByteVec after = encode_string(ByteOrder::Big, "Italic", true);  // tag, flag, ...
    ByteVec before = {0x01};
    before.insert(before.end(), after.begin(), after.end());
    for (const ByteVec& bytes : {after, before}) {
        EXPECT_EQ(decode_attribute_value(ByteOrder::Big, 2, 0x1B02, 0x10, bytes),
                  (V{V::Text{"Italic"}}));
    }
}

// The whole value must be used up exactly. A cut leader, a missing alignment character, a count
// the bytes cannot hold or a single byte left over makes all of it Raw; stops already read are not
// kept.
TEST(AttributeValue, TabLists) {
    const auto stop = [](ByteWriter& w, double position, std::uint16_t code,
                         std::vector<std::uint16_t> leader) {
        w.f64(position).u16(code);
        // The alignment character is stored for code 3 and no other code used here, so the place
        // of the leader's count depends on the code read just before it.
        if (code == 3) w.u16('.');
        w.u16(static_cast<std::uint16_t>(leader.size()));
        for (std::uint16_t u : leader) w.u16(u);
    };
    check_decoder(
        decode_attribute_value,
        {
            {"two stops", 0x1B29, 0x10,
             [&](ByteWriter& w) {
                 w.u16(2);
                 // Takes 8 + 2 + 2 + 2 + 4 = 18 bytes. 0xD800 is a surrogate without its partner,
                 // which has no UTF-8 form; it becomes U+FFFD in the leader and does not fail the
                 // list.
                 stop(w, 36, 3, {'-', 0xD800});
                 // Takes 8 + 2 + 2 = 12 bytes: no alignment character, which must come back as
                 // absent rather than as empty text, and an empty leader.
                 stop(w, 72, 0, {});
             },
             V{V::TabList{{TabStop{"-\xEF\xBF\xBD", ".", 36, 3}, TabStop{"", std::nullopt, 72, 0}}}}},
            {"no stops", 0x1B29, 0x10, [](ByteWriter& w) { w.u16(0); }, V{V::TabList{}}},
            {"a byte left over", 0x1B29, 0x10,
             [&](ByteWriter& w) {
                 // One complete stop, so the extra byte is the one thing wrong with this value.
                 w.u16(1);
                 stop(w, 36, 0, {});
                 w.u8(0);
             },
             {}},
            {"leader cut", 0x1B29, 0x10,
             [](ByteWriter& w) { w.u16(1).f64(36).u16(0).u16(3).u16('a').u16('b'); }, {}},
            {"alignment character missing", 0x1B29, 0x10,
             [](ByteWriter& w) { w.u16(1).f64(36).u16(3); }, {}},
            {"more stops than bytes", 0x1B29, 0x10, [](ByteWriter& w) { w.u16(0xFFFF); }, {}},
        });
}

// A feature takes 8 bytes, a 4-byte tag and a 4-byte value, after a 2-byte count; two features
// make 18 bytes. The size must match the count exactly. A tag containing 0x1F or 0x7F turns the
// whole value Raw, even when the feature before it was good.
TEST(AttributeValue, FeatureLists) {
    check_decoder(
        decode_attribute_value,
        {
            {"two features", 0x42AE, 0x10,
             [](ByteWriter& w) { w.u16(2).text("liga").u32(1).text("ss01").u32(0); },
             V{V::FeatureList{{Feature{"liga", 1}, Feature{"ss01", 0}}}}},
            {"tag byte 0x7F", 0x42AE, 0x10,
             [](ByteWriter& w) { w.u16(2).text("liga").u32(1).text("ss0\x7F").u32(0); }, {}},
            {"tag byte 0x1F", 0x42AE, 0x10, [](ByteWriter& w) { w.u16(1).text("\x1Figa").u32(1); }, {}},
            {"bytes left over", 0x42AE, 0x10, [](ByteWriter& w) { w.u16(1).text("liga").u32(1).u8(0); },
             {}},
            {"count beyond the bytes", 0x42AE, 0x10, [](ByteWriter& w) { w.u16(0xFFFF).text("liga").u32(1); },
             {}},
        });
}

// Unlike the other lists, these keep their count when the items cannot be read: the result is a
// StyleList with that count and Unreadable in place of the items. Raw is left for values under 4
// bytes, where there is no count to keep.
TEST(AttributeValue, StyleLists) {
    // Encodes in the writer's byte order; in these layouts the 4-byte number of an item comes
    // before its text.
    const auto counted = [](ByteWriter& w, std::string_view text) {
        w.bytes(encode_counted_text(w.order(), text));
    };
    using Nested = std::vector<NestedStyle>;
    // The id decides the kind of item, also for an empty list: a zero count gives an empty vector
    // of LineStyle under 0x1BBB and of NestedStyle under 0x1B75, and the two do not compare equal.
    // A count of 0xFFFFFFFF with 4 bytes behind it is kept as stated and must not be taken as a
    // number of items to expect.
    check_decoder(
        decode_attribute_value,
        {
            {"nested styles", 0x1B75, 0x10,
             [&](ByteWriter& w) {
                 // "(^t)3" gives the code Tabs, count 3 and true for round brackets; "[x]" gives
                 // the plain character x, the default count 1 and false for square ones.
                 w.u32(2).u32(0x51);
                 counted(w, "(^t)3");
                 w.u32(0x52);
                 counted(w, "[x]");
             },
             V{V::StyleList{2, Nested{{NestedStyleCode::Tabs, 0x51, 3, true},
                                      {std::string("x"), 0x52, 1, false}}}}},
            {"nested style that does not parse", 0x1B75, 0x10,
             [&](ByteWriter& w) {
                 // The first item is sound and the second has two characters between its brackets.
                 // One bad item makes the whole list Unreadable, yet the count stays 2.
                 w.u32(2).u32(0x51);
                 counted(w, "(^t)3");
                 w.u32(0x52);
                 counted(w, "(ab)");
             },
             V{V::StyleList{2, V::Unreadable{}}}},
            {"grep styles", 0x1BBA, 0x10,
             [&](ByteWriter& w) {
                 w.u32(1).u32(0x60);
                 counted(w, "\\d+");
             },
             V{V::StyleList{1, std::vector<GrepStyle>{{"\\d+", 0x60}}}}},
            {"line styles", 0x1BBB, 0x10, [](ByteWriter& w) { w.u32(2).u32(0x70).u32(3).u32(0x71).u32(1); },
             V{V::StyleList{2, std::vector<LineStyle>{{0x70, 3}, {0x71, 1}}}}},
            {"no items", 0x1BBB, 0x10, [](ByteWriter& w) { w.u32(0); },
             V{V::StyleList{0, std::vector<LineStyle>{}}}},
            {"no nested items", 0x1B75, 0x10, [](ByteWriter& w) { w.u32(0); }, V{V::StyleList{0, Nested{}}}},
            {"bytes left over", 0x1BBB, 0x10, [](ByteWriter& w) { w.u32(1).u32(0x70).u32(3).u8(0); },
             V{V::StyleList{1, V::Unreadable{}}}},
            {"count beyond the bytes", 0x1BBA, 0x10, [](ByteWriter& w) { w.u32(0xFFFFFFFF).u32(0x60); },
             V{V::StyleList{0xFFFFFFFF, V::Unreadable{}}}},
            {"fewer than 4 bytes", 0x1BBB, 0x10, [](ByteWriter& w) { w.u16(0).u8(0); }, {}},
        });
}

// Between matching brackets stands one character, or ^ and a known code; a count may follow, with
// or without a plus sign, and is 1 when absent. One character means one code point, so a four-byte
// emoji passes and "ab" does not.
TEST(AttributeValue, NestedStyleDelimiters) {
    using P = ParsedDelimiter;
    struct Case {
        std::string text;
        std::optional<P> expected;
    };
    // "^c" is accepted without brackets while "^t" is not. In "(])" the square bracket is the
    // character itself, because the opening bracket was round. 4294967295 is the largest count;
    // one more is refused instead of wrapping round to 0.
    const Case cases[] = {
        {"^c", P{NestedStyleCode::Dropcap, 1, true}},
        {"(^t)3", P{NestedStyleCode::Tabs, 3, true}},
        {"[x]", P{std::string("x"), 1, false}},
        {"(^c)", P{NestedStyleCode::Dropcap, 1, true}},
        {"[^w]+12", P{NestedStyleCode::AnyWord, 12, false}},
        {"(^?)", P{NestedStyleCode::AnyCharacter, 1, true}},
        {"(^p)", P{NestedStyleCode::EndNestedStyle, 1, true}},
        {"(^9)", P{NestedStyleCode::Digits, 1, true}},
        {"(^S)", P{NestedStyleCode::Sentence, 1, true}},
        {"(^L)4294967295", P{NestedStyleCode::Repeat, 4294967295u, true}},
        {"(\xC3\xA9)2", P{std::string("\xC3\xA9"), 2, true}},
        {"(\xF0\x9F\x98\x80)", P{std::string("\xF0\x9F\x98\x80"), 1, true}},
        {"(])", P{std::string("]"), 1, true}},
        {"(^L)4294967296", std::nullopt},
        {"(x)-2", std::nullopt},
        {"(x)+", std::nullopt},
        {"(x)-", std::nullopt},
        {"(x)2a", std::nullopt},
        {"()", std::nullopt},
        {"(^)", std::nullopt},
        {"(ab)", std::nullopt},
        {"(^x)", std::nullopt},
        {"(x]", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"^t", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_nested_style_delimiter(c.text), c.expected) << c.text;
    }
}

// Here the sub-id decides most types. The same 4 bytes are signed under 0x6E67, so 0xFFFFFFFF
// gives -1, and Unsigned under 0x6E68, 0x6E65 or 0x1234. Two bytes give a Short under 0x6E65 and
// 0x22E1F but stay Raw under 0x6E68 and 0x1234, where the general decoder would go by size alone.
TEST(AttributeValue, PreferenceDecoder) {
    // Some ids bring a layout. Under 0x5A35 the size must be 14 bytes plus 8 per value: 14 for
    // none, 22 for one, and 15 is Raw. Under the transparency ids it is 4 plus 24 per triple, 28
    // or 52 here. Four bytes are read as a plain Unsigned under either, so a triple count of 0
    // gives Unsigned 0 and not an empty list.
    check_decoder(
        decode_prefs_attribute_value,
        {
            {"0x6E68 of 4 bytes", 0x100, 0x6E68, [](ByteWriter& w) { w.u32(9); }, V{V::Unsigned{9}}},
            {"0x6E68 of 8 bytes", 0x100, 0x6E68, [](ByteWriter& w) { w.f64(0.5); }, V{V::Double{0.5}}},
            {"0x6E68 of 2 bytes", 0x100, 0x6E68, [](ByteWriter& w) { w.u16(9); }, {}},
            {"0x6E67 of 4 bytes", 0x100, 0x6E67, [](ByteWriter& w) { w.u32(0xFFFFFFFF); },
             V{V::Integer{-1}}},
            {"0x6E67 of 8 bytes", 0x100, 0x6E67, [](ByteWriter& w) { w.f64(1); }, {}},
            {"other sub-id of 4 bytes", 0x100, 0x1234, [](ByteWriter& w) { w.u32(3); }, V{V::Unsigned{3}}},
            {"other sub-id of 2 bytes", 0x100, 0x1234, [](ByteWriter& w) { w.u16(3); }, {}},
            {"other sub-id of 8 bytes", 0x100, 0x1234, [](ByteWriter& w) { w.f64(3); }, {}},
            {"0x6E65 of 4 bytes", 0x100, 0x6E65, [](ByteWriter& w) { w.u32(3); }, V{V::Unsigned{3}}},
            {"0x6E65 of 2 bytes", 0x100, 0x6E65, [](ByteWriter& w) { w.u16(3); }, V{V::Short{3}}},
            {"0x22E1F of 2 bytes", 0x100, 0x22E1F, [](ByteWriter& w) { w.u16(4); }, V{V::Short{4}}},
            {"0x6E69 of 16 bytes", 0x100, 0x6E69, [](ByteWriter& w) { w.f64(1).f64(2); },
             V{V::DoublePair{1, 2}}},
            {"other sub-id of 16 bytes", 0x100, 0x6E6A, [](ByteWriter& w) { w.f64(1).f64(2); }, {}},
            {"string sub-id", 0x100, 0x1B02, string_of("Regular", false), V{V::Text{"Regular"}}},
            {"other string sub-id", 0x100, 0x1451F, string_of("x", true), V{V::Text{"x"}}},
            {"string sub-id of 4 broken bytes", 0x100, 0x1451F, [](ByteWriter& w) { w.u32(7); }, {}},
            {"dash list of no values", 0x5A35, 0x10, [](ByteWriter& w) { w.u64(0).u32(0).u16(7); },
             V{V::DoubleListWithCode{{}, 7}}},
            {"dash list of one value", 0x5A35, 0x10,
             [](ByteWriter& w) { w.u64(0).u32(1).f64(2.5).u16(7); },
             V{V::DoubleListWithCode{{2.5}, 7}}},
            {"dash list of 15 bytes", 0x5A35, 0x10, [](ByteWriter& w) { w.u64(0).u32(0).u16(7).u8(0); },
             {}},
            {"dash id of 4 bytes", 0x5A35, 0x10, [](ByteWriter& w) { w.u32(7); }, V{V::Unsigned{7}}},
            {"dash list with a huge count", 0x5A35, 0x10,
             [](ByteWriter& w) { w.u64(0).u32(0xFFFFFFFF).u16(7); }, {}},
            {"transparency triples", 0x1EB95, 0x10, [](ByteWriter& w) { w.u32(1).f64(1).f64(2).f64(3); },
             V{V::DoubleTripleList{{{1, 2, 3}}}}},
            {"stroke transparency triples", 0x1EB9E, 0x10,
             [](ByteWriter& w) { w.u32(2).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6); },
             V{V::DoubleTripleList{{{1, 2, 3}, {4, 5, 6}}}}},
            {"transparency count 0 of 4 bytes", 0x1EB95, 0x10, [](ByteWriter& w) { w.u32(0); },
             V{V::Unsigned{0}}},
            {"transparency of 23 bytes", 0x1EB8C, 0x10,
             [](ByteWriter& w) { w.u32(1).f64(1).f64(2).u16(0).u8(0); }, {}},
        });
}

// Values compare their doubles as floating-point numbers, not bit by bit, so a table row that
// expected a NaN could not pass.
TEST(AttributeValue, NanNeverEqualsItself) {
    const V nan{V::Double{std::nan("")}};
    EXPECT_FALSE(nan == nan);
    // Equal numbers are not enough: the kind of value is part of the comparison, which lets the
    // tables tell layouts of the same shape apart.
    EXPECT_NE((V{V::UnsignedPair{1, 2}}), (V{V::BulletPair{1, 2}}));
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// Arbitrary bytes through every decoder: nothing reads outside its input
// (the sanitizers watch), and what is kept raw is the input itself.
TEST(AttributeValue, ArbitraryBytesDecodeWithinBounds) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. It must not be
    // zero, since shifting and xoring zero yields zero for ever.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // One id without a layout and a selection with one, so that the special layouts get their
    // share of rounds; ids drawn from the full range would seldom hit them.
    const std::uint32_t ids[] = {0x1234, 0x1B49, 0x1B71, 0xB64D, 0x1A406, 0x1A41E, 0x1B02, 0x422E,
                                 0x1B5E, 0x1B29, 0x42AE, 0x1B75, 0x1BBA, 0x1BBB, 0x5A35, 0x1EB95};
    const std::uint32_t sub_ids[] = {0x10, 0x6E67, 0x6E68, 0x1B02, 0x6E65, 0x6E69};
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 39, which includes the empty input.
        ByteVec bytes(next() % 40);
        // Small values make counts, tags and segment headers that almost fit.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(next() % 3 == 0 ? next() : next() % 4);
        if (bytes.size() > 6 && next() % 2 == 0) bytes[5] = 0x40;
        const ByteOrder order = kByteOrders[round % 2];
        const std::uint32_t id = ids[next() % std::size(ids)];
        const std::uint32_t sub_id = sub_ids[next() % std::size(sub_ids)];
        // Both decoders see the same input, whichever of them the id or sub-id was meant for.
        for (AttributeValueDecoder decoder : {decode_attribute_value, decode_prefs_attribute_value}) {
            const V value = decoder(order, 2, id, sub_id, bytes);
            // A value that did decode is not checked further, as there is nothing to compare it
            // with; for those the test relies on the sanitizers noticing a bad read.
            if (const auto* raw = value.get<V::Raw>()) {
                EXPECT_EQ(raw->bytes, bytes);
                EXPECT_EQ(raw->sub_id, sub_id);
            }
        }
        Cursor cursor(bytes, order, 2);
        // Asks for 0 to 3 entries. The list may well fail to parse, and its result is left
        // unchecked on purpose of the input being arbitrary; what counts is the cursor afterwards.
        auto list = parse_attribute_list(cursor, next() % 4, decode_attribute_value,
                                         AttributeListKind::None, nullptr);
        // Holds after a failed parse too: a length read from the bytes may not carry the cursor
        // past their end.
        EXPECT_LE(cursor.position(), bytes.size());
        if (auto found = find_embedded_string(order, 2, bytes, 0)) {
            // A string reported at a position must have at least 7 bytes from there to the end of
            // the input, so a match in the last 6 bytes would be an error.
            EXPECT_LT(found->position + 6, bytes.size());
        }
        (void)find_unflagged_string(order, 2, bytes, 0);
    }
}

}  // namespace
}  // namespace quib
