// Behaviours: the seventeen kinds from data chunk to record, the group
// chunk's boundaries and the per-behaviour warnings, in both byte orders.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "media_fixtures.hpp"
#include "model/media/media.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::media;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::object_of;
using fixture::order_name;
using K = BehaviourKindIndex;

// Sets the index and leaves the other fields at their defaults. The table below compares whole
// BehaviourKind values, so a reader that fills a field its kind does not use fails the comparison.
BehaviourKind kind_of(K index) {
    BehaviourKind kind;
    kind.index = index;
    return kind;
}

// Each row feeds one class id and its settings bytes to read_behaviour twice: once as built, where
// the kind and the element name must match, and once with an extra byte, which must be refused.
TEST(BehaviourReaderTest, EveryKindFromDataChunkToRecord) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Returns a fresh writer on every call, so each settings chain starts from no bytes and
        // can be written inline in the table.
        const auto w = [&] { return ByteWriter(order); };
        // Two values shared by four page and view kinds. The second becomes the zoom of 2. The
        // first appears in no expected kind, so 0xAAAA shows that it is stepped over and not kept.
        const ByteVec page_zoom = w().u32(0xAAAA).u32(2).take();
        const ByteVec path = fixture::encode_string(order, "a/b.pdf", true);
        struct Case {
            std::uint32_t class_id;
            ByteVec settings;
            BehaviourKind expected;
            const char* element;
        };
        BehaviourKind zoom2 = kind_of(K::GotoFirstPage);
        zoom2.zoom = 2;
        // Copies zoom2 and swaps the index, so the page kinds that read the same bytes also share
        // one expected zoom.
        const auto with_zoom = [&](K index) {
            BehaviourKind k = zoom2;
            k.index = index;
            return k;
        };
        // The settings are 0, 4 and 2: the 4 becomes page_index and the 2 becomes zoom. The
        // leading 0 has no counterpart in the expected kind.
        BehaviourKind page = with_zoom(K::GotoPage);
        page.page_index = 4;
        BehaviourKind anchor = kind_of(K::GotoAnchor);
        anchor.file_path = "a/b.pdf";
        anchor.anchor_item = 0x77;
        anchor.zoom = 2;
        BehaviourKind url = kind_of(K::GotoUrl);
        url.url = "https://example.org/";
        BehaviourKind open = kind_of(K::OpenFile);
        open.file_path = "a/b.pdf";
        BehaviourKind submit = kind_of(K::SubmitForm);  // flag byte 1: no URL
        BehaviourKind fields = kind_of(K::ShowHideFields);
        // The row writes a count of 2 and then pairs of object and action: 0x51 with 1 reads as
        // true, 0x52 with 0 as false. The order of the pairs is part of the comparison.
        fields.fields = {{0x51, true}, {0x52, false}};
        BehaviourKind state = kind_of(K::GotoState);
        state.state_object = 0x60;
        state.state = 3;
        BehaviourKind next_state = kind_of(K::GotoNextState);
        next_state.state_object = 0x60;  // the value after it is not kept
        BehaviourKind previous_state = next_state;
        previous_state.index = K::GotoPreviousState;
        BehaviourKind movie = kind_of(K::Movie);
        movie.media_item = 0x70;
        movie.operation = 1;
        // The navigation point is optional and is recognised by whether bytes remain. Settings of
        // 8 bytes give a movie without one, and 12 bytes ending in 9 give navigation_point 9.
        BehaviourKind movie_point = movie;
        movie_point.navigation_point = 9;
        BehaviourKind sound = kind_of(K::Sound);
        sound.media_item = 0x71;
        sound.operation = 2;
        // The same 16 bytes serve three kinds. GotoState keeps the object and state 3, while the
        // next and previous kinds keep just the object, yet all three must consume the whole run
        // or the leftover check fails.
        const ByteVec state_bytes = w().u32(0x60).u32(1).u16(2).u16(3).u32(3).take();
        const Case cases[] = {
            {0x15613, page_zoom, with_zoom(K::GotoFirstPage), "GotoFirstPageBehavior"},
            {0x15615, page_zoom, with_zoom(K::GotoNextPage), "GotoNextPageBehavior"},
            {0x15616, page_zoom, with_zoom(K::GotoPreviousPage), "GotoPreviousPageBehavior"},
            {0x156DD, page_zoom, with_zoom(K::GotoNextView), "GotoNextViewBehavior"},
            {0x15625, w().u32(0).u32(4).u32(2).take(), page, "GotoPageBehavior"},
            {0x156D3, fixture::join({path, w().u32(0x77).u32(2).take()}), anchor, "GotoAnchorBehavior"},
            {0x1561B, fixture::encode_string(order, "https://example.org/", false), url, "GotoURLBehavior"},
            {0x15678, path, open, "OpenFileBehavior"},
            {0x1566E, fixture::join({w().u32(5).take(), fixture::encode_string(order, "x", true)}),
             submit, "SubmitFormBehavior"},
            {0x15664, {}, kind_of(K::ClearForm), "ClearFormBehavior"},
            {0x156F9, {}, kind_of(K::PrintForm), "PrintFormBehavior"},
            {0x15636, w().u32(2).u32(0x51).u32(1).u32(0x52).u32(0).take(), fields,
             "ShowHideFieldsBehavior"},
            {0x1563F, state_bytes, state, "GotoStateBehavior"},
            {0x15643, state_bytes, next_state, "GotoNextStateBehavior"},
            {0x15660, state_bytes, previous_state, "GotoPreviousStateBehavior"},
            {0x1562C, w().u32(0x70).u32(1).take(), movie, "MovieBehavior"},
            {0x1562C, w().u32(0x70).u32(1).u32(9).take(), movie_point, "MovieBehavior"},
            {0x156F4, w().u32(0x71).u32(2).zeros(8).u32(6).take(), sound, "SoundBehavior"},
        };
        // Both reads of a row start from the same chunk, so the second differs from the first by
        // exactly one byte at the end.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.element);
            // The 3 is the enabled value, and it must read as enabled. The next test writes 0
            // there and expects a disabled behaviour, so the pair covers a value other than a
            // plain 1.
            const ByteVec chunk = behaviour_chunk(order, "Go", true, 3, c.settings);
            Cursor cursor(chunk, order, 2);
            auto data = read_behaviour(cursor, c.class_id);
            // A failed ASSERT leaves the whole test body, so later rows and any byte order still
            // to come are not run. It has to stand before the lines that dereference data.
            ASSERT_TRUE(data) << error_text(data);
            EXPECT_EQ(data->kind, c.expected);
            EXPECT_EQ(data->name, (FlaggedString{"Go", true}));
            EXPECT_TRUE(data->enabled);
            // Checks the table in the other direction: the class id has given an index, and that
            // index must give the element name of the row.
            EXPECT_STREQ(behaviour_element_name(data->kind.index), c.element);

            ByteVec longer = chunk;
            longer.push_back(0);
            Cursor extra(longer, order, 2);
            // A movie without a navigation point takes the extra byte as a short point.
            const bool short_point = c.expected.index == K::Movie && !c.expected.navigation_point;
            // The offset in both messages is the size of the unextended chunk, where the extra
            // byte starts. For the 8-byte movie that byte looks like the beginning of a navigation
            // point and the data ends inside it; for the 12-byte movie it is simply left over.
            EXPECT_EQ(error_text(read_behaviour(extra, c.class_id)),
                      short_point ? data_ends(chunk.size())
                                  : "corrupt database: 1 bytes left after the data at " +
                                        std::to_string(chunk.size()));
        }
    }
}

TEST(BehaviourReaderTest, SettingsThatFail) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const auto w = [&] { return ByteWriter(order); };
        // Size of the chunk before its settings, used to place an error inside them. The name,
        // flag and enabled value must stay the same as in the loop below, or the expected offset
        // no longer fits.
        const std::size_t head = behaviour_chunk(order, "Go", false, 1, {}).size();
        struct Case {
            const char* name;
            std::uint32_t class_id;
            ByteVec settings;
            std::string error;
        };
        // In the movie row two values fill 8 bytes, so the short navigation point starts at head +
        // 8. In the row with too many fields, a count of 2 needs 16 bytes and 8 follow; the error
        // names the count instead of the place where the data ends.
        const Case cases[] = {
            {"a movie with 2 bytes after the operation", 0x1562C, w().u32(1).u32(1).u16(0).take(),
             data_ends(head + 8)},
            {"a show/hide action of 2", 0x15636, w().u32(1).u32(0x51).u32(2).take(),
             "corrupt database: show/hide action 2"},
            {"more fields than bytes", 0x15636, w().u32(2).u32(0x51).u32(1).take(),
             "corrupt database: 2 fields to show or hide"},
            {"a class outside the table", 0x15610, {}, "corrupt database: class 0x15610 is not a behaviour"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ByteVec chunk = behaviour_chunk(order, "Go", false, 1, c.settings);
            Cursor cursor(chunk, order, 2);
            EXPECT_EQ(error_text(read_behaviour(cursor, c.class_id)), c.error);
        }
        // Uses a class without settings, so an empty settings run is a complete chunk and the
        // enabled value and the name flag are all that is under test.
        const ByteVec disabled = behaviour_chunk(order, "Off", false, 0, {});
        Cursor cursor(disabled, order, 2);
        auto data = read_behaviour(cursor, 0x15664);
        ASSERT_TRUE(data) << error_text(data);
        EXPECT_FALSE(data->enabled);
        EXPECT_FALSE(data->name.builtin);
    }
}

TEST(BehaviourReaderTest, GroupChunkBoundaries) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // One event with two members. Reading flattens this into one BehaviourRef per member, each
        // carrying the event of its group, in stored order.
        const ByteVec one_group = behaviour_groups(order, {{0x15602, {10, 11}}});
        ByteVec trailing = one_group;
        trailing.push_back(0);
        // A group takes at least 8 bytes, its event and its member count, so two groups need 4 + 2
        // * 8 = 20 bytes. With 4 + 15 = 19 the count is one byte too large for the chunk.
        ByteVec two_in_19 = ByteWriter(order).u32(2).zeros(15).take();
        struct Case {
            const char* name;
            ByteVec chunk;
            std::string error;  // empty: read
        };
        // The counts are checked at both levels. A group claiming 3 members needs 12 bytes, but 4
        // follow, and the error reports the 3. An empty chunk fails earlier, at offset 0, because
        // the group count itself cannot be read.
        const Case cases[] = {
            {"empty", {}, data_ends(0)},
            {"a byte after the last group", trailing,
             "corrupt database: 1 bytes left after the data at " + std::to_string(one_group.size())},
            {"2 groups in 19 bytes", two_in_19, "corrupt database: 2 behaviour groups"},
            {"more members than bytes", ByteWriter(order).u32(1).u32(0x15602).u32(3).u32(10).take(),
             "corrupt database: 3 behaviours in a group"},
            {"one group", one_group, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Cursor cursor(c.chunk, order, 2);
            auto refs = read_behaviour_groups(cursor);
            if (c.error.empty()) {
                ASSERT_TRUE(refs) << error_text(refs);
                EXPECT_EQ(*refs, (std::vector<BehaviourRef>{{0x15602, 10}, {0x15602, 11}}));
            } else {
                EXPECT_EQ(error_text(refs), c.error);
            }
        }
    }
}

// One item mixes good and bad members to show that a bad one costs a warning and not the members
// after it.
TEST(BehaviourReaderTest, ItemBehavioursSkipWhatTheyCannotRead) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Neither of the classes read successfully here has settings, so one builder with empty
        // settings serves both the clear and the print behaviour.
        const auto clear = [&](std::string_view name) {
            return behaviour_chunk(order, name, false, 1, {});
        };
        // Object 99 does not exist, 21 has a class outside the table, and 22 has a known class but
        // lacks its data chunk. Object 23 keeps its data under 0x15721 instead of 0x15650 and must
        // still be read. Object 20 is listed in both groups.
        auto doc = fixture::open_root(
            order, {},
            {object_of(order, 5, 0x201,
                       {{0x15601, behaviour_groups(
                                      order, {{0x15602, {20, 99, 21, 22}}, {0x15603, {23, 20}}})}}),
             object_of(order, 20, 0x15664, {{0x15650, clear("Clear")}}),
             object_of(order, 21, 0x15610, {{0x15650, clear("Unknown")}}),
             object_of(order, 22, 0x15664, {{0x100, ByteVec{0}}}),
             object_of(order, 23, 0x156F9, {{0x15721, clear("Print")}}),
             object_of(order, 6, 0x201, {{0x15601, {}}})});
        Reader reader = doc->reader();
        const std::vector<Behaviour> behaviours = read_behaviours(reader, 5);
        // Of six listed members two remain, in list order. Object 20 keeps event 0x15602 from its
        // first mention; the mention under 0x15603 is the one dropped.
        ASSERT_EQ(behaviours.size(), 2u);
        EXPECT_EQ(behaviours[0].uid, 20u);
        EXPECT_EQ(behaviours[0].event, 0x15602u);
        EXPECT_EQ(behaviours[0].name.text, "Clear");
        EXPECT_EQ(behaviours[1].uid, 23u);
        EXPECT_EQ(behaviours[1].event, 0x15603u);
        EXPECT_EQ(behaviours[1].kind.index, K::PrintForm);
        // The whole list is compared, so the order counts: the three failures of the first group
        // come before the repeat found at the end of the second.
        EXPECT_EQ(reader.warnings(),
                  (std::vector<std::string>{
                      "behaviour 99 left out: no object",
                      "behaviour 21 left out: class 0x15610 is not read",
                      "behaviour 22 left out: corrupt database: object 22 has no chunk 0x15650",
                      "behaviour 20 is listed more than once; left out",
                  }));

        // A new reader starts with no warnings and no behaviours marked as read, which keeps this
        // check apart from the one above. Here the group chunk is present but empty, so its
        // failure becomes a warning and the result is empty.
        Reader empty = doc->reader();
        EXPECT_TRUE(read_behaviours(empty, 6).empty());
        EXPECT_EQ(empty.warnings(),
                  std::vector<std::string>{"form field 6: behaviours left out: " + data_ends(0)});
        // Object 20 has no group chunk at all. That is an ordinary item without behaviours, unlike
        // the empty chunk of object 6, and must stay silent.
        Reader none = doc->reader();
        EXPECT_TRUE(read_behaviours(none, 20).empty());
        EXPECT_TRUE(none.warnings().empty());
    }
}

// Two buttons naming one behaviour object would write one Self twice.
TEST(BehaviourReaderTest, ABehaviourNamedByTwoItemsIsReadOnce) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const ByteVec groups = behaviour_groups(order, {{0x15602, {20}}});
        auto doc = fixture::open_root(
            order, {},
            {object_of(order, 5, 0x201, {{0x15601, groups}}),
             object_of(order, 6, 0x201, {{0x15601, groups}}),
             object_of(order, 20, 0x15664,
                       {{0x15650, behaviour_chunk(order, "Clear", false, 1, {})}})});
        // Both calls must go through one reader, since it remembers across items which behaviours
        // were read. With a reader for each item, both would return behaviour 20.
        Reader reader = doc->reader();
        EXPECT_EQ(read_behaviours(reader, 5).size(), 1u);
        EXPECT_TRUE(read_behaviours(reader, 6).empty());
        EXPECT_EQ(reader.warnings(),
                  std::vector<std::string>{"behaviour 20 is listed more than once; left out"});
    }
}

}  // namespace
}  // namespace quib
