// The readers of destinations, hyperlinks, sources, bookmarks and
// cross-reference formats, in both byte orders, and their dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expect_error.hpp"
#include "hyperlink_fixtures.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::hyperlinks;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::order_name;

// Checks the record readers one by one on hand-built objects, then the dispatch that sends a
// document's objects to them. Each record reader finds its chunks by tag and has three outcomes: a
// record, nothing when an identifying chunk is absent, or an error when a chunk it needs ends too
// early. The dispatch collects the records in lists, turns a failing object into a warning, and
// adds what one record alone cannot give, such as the file name behind an external destination's
// link. Nearly all cases run in both byte orders.
TEST(HyperlinkDestinationTest, KindsAndIdentifyingChunks) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The header's content is the same for all destinations here, but its tag depends on the
        // class: 0x13508 for text and paragraph, 0x13507 for page, 0x13509 for URL and 0x13580 for
        // external page. A header under another class's tag does not count.
        const auto header = [&](std::uint32_t tag) {
            return Chunk{tag, destination_header(order, "Dest", true, 77)};
        };
        // The code is a 16-bit value at offset 4, so the chunk needs six bytes to hold one.
        const auto code = [&](std::uint16_t value) {
            return Chunk{0x13526, ByteWriter(order).u32(0).u16(value).take()};
        };
        const Chunk view{0x13527, page_view(order, 0x90, 1.5, 1)};
        const Chunk url{0x100B, fixture::flagged(order, "http://x.org")};
        struct Case {
            const char* name;
            std::uint32_t class_id;
            std::vector<Chunk> chunks;
            std::optional<DestinationKind> kind;  // none: nothing read
            std::string url{};
        };
        // A destination needs its header plus the chunk that identifies its kind. For class
        // 0x13504 that is the code chunk: 0 is text, 1 is paragraph, 2 gives nothing, and a chunk
        // of five bytes, too short for a code, counts as text. A page needs its view, an external
        // page also an index of at least four bytes. A URL destination is the exception: without a
        // URL chunk its name serves as the URL.
        const Case cases[] = {
            {"text code 0", 0x13504, {header(0x13508), code(0)}, DestinationKind::Text},
            {"paragraph code 1", 0x13504, {header(0x13508), code(1)}, DestinationKind::Paragraph},
            {"code 2 is no destination", 0x13504, {header(0x13508), code(2)}, std::nullopt},
            {"5-byte code chunk is text", 0x13504, {header(0x13508), {0x13526, ByteVec(5, 9)}},
             DestinationKind::Text},
            {"no code chunk", 0x13504, {header(0x13508)}, std::nullopt},
            {"header of another class", 0x13504, {header(0x13507), code(0)}, std::nullopt},
            {"page", 0x13505, {header(0x13507), view}, DestinationKind::DocumentPage},
            {"page without view", 0x13505, {header(0x13507)}, std::nullopt},
            {"url", 0x13506, {header(0x13509), url}, DestinationKind::Url, "http://x.org"},
            {"url from the name", 0x13506, {header(0x13509)}, DestinationKind::Url, "Dest"},
            {"external page", 0x13552,
             {header(0x13580), view, {0x1B8, ByteWriter(order).u32(4).take()}},
             DestinationKind::ExternalPage},
            {"external page index too short", 0x13552,
             {header(0x13580), view, {0x1B8, ByteVec(3, 0)}}, std::nullopt},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = hyperlink_object(order, 0x40, c.class_id, c.chunks);
            auto read = read_hyperlink_destination(0x40, c.class_id, object);
            ASSERT_TRUE(read) << error_text(read);
            // The outer result tells whether reading failed, the inner optional whether there was
            // a destination. Both must be checked before the double dereference below.
            ASSERT_EQ(read->has_value(), c.kind.has_value());
            if (!c.kind) continue;
            const HyperlinkDestination& d = **read;
            EXPECT_EQ(d.kind, *c.kind);
            EXPECT_EQ(d.uid, 0x40u);
            EXPECT_EQ(d.name, "Dest");
            EXPECT_TRUE(d.hidden);
            EXPECT_EQ(d.unique_key, 77u);
            EXPECT_EQ(d.url, c.url);
            if (d.kind == DestinationKind::ExternalPage) {
                EXPECT_EQ(d.page_index, 4u);
            }
            if (d.kind == DestinationKind::DocumentPage) {
                EXPECT_EQ(d.page_uid, 0x90u);
                EXPECT_EQ(d.zoom, 1.5);
                EXPECT_EQ(d.view_setting, 1u);
            }
        }
    }
}

TEST(HyperlinkDestinationTest, KeyBoundsZoomAndLink) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            ByteVec header;
            ByteVec view;
            ByteVec link;  // chunk 0x1359F, empty for none
            std::optional<std::uint32_t> key;
            bool bounds = false;
            bool in_range = false;
            std::optional<std::uint32_t> link_uid{};
        };
        // Four doubles take 32 bytes after the view, which is why 31 trailing bytes in a row below
        // count as no bounds.
        const std::array<double, 4> b{10, 20, 30, 40};
        // What follows the required fields is optional: a key needs four bytes after the name, and
        // a link uid is the third 32-bit value of a chunk of at least 12 bytes, with 0 meaning
        // none. Shorter leftovers are ignored without an error. The zoom range is 0.05 to 40 with
        // both ends included; 0.04, 40.0001 and NaN only clear zoom_in_range, and the destination
        // is still read.
        const Case cases[] = {
            {"key needs 4 bytes", fixture::join({destination_header(order, "D"), ByteVec(3, 1)}),
             page_view(order, 1, 1, 0), {}, std::nullopt, false, true},
            {"header ends at the name", destination_header(order, "D"),
             page_view(order, 1, 0.05, 0, b), {}, std::nullopt, true, true},
            {"31 bytes after the view is no bounds", destination_header(order, "D", false, 5),
             page_view(order, 1, 40.0, 0, std::nullopt, 31), {}, 5u, false, true},
            {"zoom 0.04", destination_header(order, "D"), page_view(order, 1, 0.04, 0),
             {}, std::nullopt, false, false},
            {"zoom past 40", destination_header(order, "D"),
             page_view(order, 1, 40.0001, 0), {}, std::nullopt, false, false},
            {"zoom NaN", destination_header(order, "D"), page_view(order, 1, nan, 0),
             {}, std::nullopt, false, false},
            {"link at 8", destination_header(order, "D"), page_view(order, 1, 1, 0),
             ByteWriter(order).u32(1).u32(2).u32(0x77).take(), std::nullopt, false, true, 0x77u},
            {"link 0 is none", destination_header(order, "D"), page_view(order, 1, 1, 0),
             ByteVec(12, 0), std::nullopt, false, true},
            {"link chunk of 11 bytes", destination_header(order, "D"),
             page_view(order, 1, 1, 0), ByteVec(11, 1), std::nullopt, false, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Class 0x13552 is used for these rows because it reads both a view and a link. The
            // four-byte 0x1B8 chunk has to be there, or the object would give no destination at
            // all.
            std::vector<Chunk> chunks = {{0x13580, c.header}, {0x13527, c.view},
                                         {0x1B8, ByteWriter(order).u32(0).take()}};
            // An empty vector means that the chunk is left out, not that an empty chunk is stored.
            if (!c.link.empty()) chunks.push_back({0x1359F, c.link});
            const Object object = hyperlink_object(order, 0x41, 0x13552, chunks);
            auto read = read_hyperlink_destination(0x41, 0x13552, object);
            ASSERT_TRUE(read) << error_text(read);
            ASSERT_TRUE(read->has_value());
            const HyperlinkDestination& d = **read;
            EXPECT_EQ(d.unique_key, c.key);
            EXPECT_EQ(d.zoom_in_range, c.in_range);
            EXPECT_EQ(d.link_uid, c.link_uid);
            // The record reader leaves the file name unset even when there is a link uid; the
            // dispatch fills it in later.
            EXPECT_FALSE(d.document_file_name);
            ASSERT_EQ(d.view_bounds.has_value(), c.bounds);
            if (c.bounds) {
                EXPECT_EQ(*d.view_bounds, b);
            }
        }
    }
}

TEST(HyperlinkDestinationTest, ShortDataFails) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            std::uint32_t class_id;
            std::vector<Chunk> chunks;
            std::string error;
        };
        const ByteVec header = destination_header(order, "D");
        // The offset in the error is where the failing read starts, not where the data stops. The
        // zoom starts at 4 and takes eight bytes, so a view of ten bytes fails at 4, while one of
        // 12 bytes gets past the zoom and fails at the setting. A URL chunk that is present but
        // empty is an error, unlike an absent one, which falls back to the name.
        const Case cases[] = {
            {"empty header", 0x13505, {{0x13507, {}}}, data_ends(0)},
            {"header without name", 0x13505, {{0x13507, ByteVec{0, 0}}}, data_ends(2)},
            {"view cut in the zoom", 0x13505, {{0x13507, header}, {0x13527, ByteVec(10, 0)}},
             data_ends(4)},
            {"view cut before the setting", 0x13505, {{0x13507, header}, {0x13527, ByteVec(12, 0)}},
             data_ends(12)},
            {"url without string", 0x13506, {{0x13509, header}, {0x100B, ByteVec{}}}, data_ends(0)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = hyperlink_object(order, 0x42, c.class_id, c.chunks);
            EXPECT_EQ(error_text(read_hyperlink_destination(0x42, c.class_id, object)), c.error);
        }
    }
}

TEST(HyperlinkTest, LayoutByVersionAndAppearance) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Both variants start from a valid appearance and change one byte, so the rows using them
        // show that this byte alone makes the reader drop the highlight.
        ByteVec off_byte = appearance(1);
        off_byte[2] = 0;
        ByteVec stray = appearance(1);
        stray[17] = 1;
        struct Case {
            const char* name;
            std::uint32_t major;
            std::uint32_t destination;
            std::vector<Chunk> extra;
            std::optional<std::uint32_t> key;
            std::optional<std::uint32_t> uid;
            std::optional<std::uint8_t> highlight;
            bool no_destination = false;
        };
        // The same field of the record is a destination key in versions 6 and 16 but a destination
        // uid in version 5. Zero differs with it: key 0 is a real key, uid 0 means none. An
        // appearance chunk that is too short or has an unexpected byte gives no highlight and no
        // error, while an unfamiliar highlight code such as 7 is passed on unchanged. The mere
        // presence of chunk 0x1359F, here empty, sets no_destination.
        const Case cases[] = {
            {"key layout", 6, 0x99, {}, 0x99u, std::nullopt, std::nullopt},
            {"key 0 is kept", 16, 0, {}, 0u, std::nullopt, std::nullopt},
            {"uid layout", 5, 0x99, {}, std::nullopt, 0x99u, std::nullopt},
            {"uid 0 is none", 5, 0, {}, std::nullopt, std::nullopt, std::nullopt},
            {"highlight invert", 16, 1, {{0x13553, appearance(1)}}, 1u, std::nullopt, 1},
            {"highlight code 7 kept", 16, 1, {{0x13553, appearance(7)}}, 1u, std::nullopt, 7},
            {"byte 2 is 0", 16, 1, {{0x13553, off_byte}}, 1u, std::nullopt, std::nullopt},
            {"stray last byte", 16, 1, {{0x13553, stray}}, 1u, std::nullopt, std::nullopt},
            {"10-byte appearance", 16, 1, {{0x13553, ByteVec(10, 0)}}, 1u, std::nullopt, std::nullopt},
            {"no destination", 16, 1, {{0x1359F, ByteVec{}}}, 1u, std::nullopt, std::nullopt, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<Chunk> chunks = {
                {0x13502, hyperlink_record(order, c.major, 0x30, c.destination, 2000, "Link", true)}};
            chunks.insert(chunks.end(), c.extra.begin(), c.extra.end());
            const Object object = hyperlink_object(order, 0x50, 0x13501, chunks);
            auto read = read_hyperlink(0x50, object, c.major);
            ASSERT_TRUE(read) << error_text(read);
            ASSERT_TRUE(read->has_value());
            const Hyperlink& link = **read;
            EXPECT_EQ(link.uid, 0x50u);
            EXPECT_EQ(link.name, "Link");
            EXPECT_EQ(link.source_uid, 0x30u);
            EXPECT_TRUE(link.hidden);
            EXPECT_EQ(link.type_code, 2000u);
            EXPECT_EQ(link.destination_key, c.key);
            EXPECT_EQ(link.destination_uid, c.uid);
            EXPECT_EQ(link.highlight, c.highlight);
            EXPECT_EQ(link.no_destination, c.no_destination);
        }
        // The appearance alone is not a hyperlink: without the 0x13502 record the read succeeds
        // with nothing.
        const Object none = hyperlink_object(order, 0x50, 0x13501, {{0x13553, appearance(1)}});
        auto nothing = read_hyperlink(0x50, none, 16);
        ASSERT_TRUE(nothing);
        EXPECT_FALSE(nothing->has_value());
        // Ten bytes run out in the read that starts at offset 8.
        const Object cut = hyperlink_object(order, 0x50, 0x13501, {{0x13502, ByteVec(10, 0)}});
        EXPECT_EQ(error_text(read_hyperlink(0x50, cut, 16)), data_ends(8));
    }
}

TEST(HyperlinkSourceTest, TextSourcesWithStyleAnchorAndFormat) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const Chunk header{0x13504, source_header(order, "Src", true)};
        // The character style is the third 32-bit value, at offset 8; the two before it are not
        // checked by the test.
        const Chunk style{0x1352E, ByteWriter(order).u32(1).u32(2).u32(0x71).take()};
        const Chunk anchor{0x135B7, toc_anchor(order, 2, "Anchor", 9, "12", 3)};
        const Chunk format{0x135A0, cross_reference_source(order, 0x2FF)};
        struct Case {
            const char* name;
            std::vector<Chunk> chunks;
            std::string error;  // empty: read
            bool present = true;
        };
        // Only the header decides whether there is a source; the other three chunks are optional,
        // but one that is present must be complete. The first eight bytes of the style chunk are
        // taken in one step, so seven bytes fail at 0 and eight fail at 8, where the style uid
        // should start. The anchor and the format both end in a four-byte value, so a cut inside
        // it fails four bytes before the full end.
        const Case cases[] = {
            {"all parts", {header, style, anchor, format}, ""},
            {"header only", {header}, ""},
            {"no header", {style, anchor, format}, "", false},
            {"style chunk of 7 bytes", {header, {0x1352E, ByteVec(7, 0)}}, data_ends(0)},
            {"style chunk of 8 bytes", {header, {0x1352E, ByteVec(8, 0)}}, data_ends(8)},
            {"style 0 is none", {header, {0x1352E, ByteVec(12, 0)}}, ""},
            {"anchor cut in the level", {header, {0x135B7, ByteVec(anchor.data.begin(), anchor.data.end() - 1)}},
             data_ends(anchor.data.size() - 4)},
            {"format cut", {header, {0x135A0, ByteVec(format.data.begin(), format.data.end() - 2)}},
             data_ends(format.data.size() - 4)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = hyperlink_object(order, 0x60, 0x13502, c.chunks);
            auto read = read_hyperlink_text_source(0x60, object);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(read), c.error);
                continue;
            }
            ASSERT_TRUE(read) << error_text(read);
            ASSERT_EQ(read->has_value(), c.present);
            if (!c.present) continue;
            const HyperlinkTextSource& s = **read;
            EXPECT_EQ(s.uid, 0x60u);
            EXPECT_EQ(s.name, "Src");
            EXPECT_TRUE(s.hidden);
            // The row with four chunks is the one that has style, anchor and format. The others
            // that get here expect all three to be unset, including the row whose style uid is 0.
            const bool full = c.chunks.size() == 4;
            EXPECT_EQ(s.character_style_uid, full ? std::optional<std::uint32_t>(0x71) : std::nullopt);
            EXPECT_EQ(s.cross_reference_format_uid, full ? std::optional<std::uint32_t>(0x2FF) : std::nullopt);
            ASSERT_EQ(s.toc_anchor.has_value(), full);
            if (full) {
                EXPECT_EQ(s.toc_anchor->anchor_kind, 2u);
                EXPECT_EQ(s.toc_anchor->anchor_name, "Anchor");
                EXPECT_EQ(s.toc_anchor->index_marker_id, 9u);
                EXPECT_EQ(s.toc_anchor->page_number_text, "12");
                EXPECT_EQ(s.toc_anchor->level, 3u);
            }
        }
    }
}

TEST(HyperlinkSourceTest, PageItemSourcesNeedBothChunks) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // As a chunk tag 0x13505 marks the source header here; as a class id the same number is a
        // page destination. Tags and class ids are looked up separately.
        const Chunk header{0x13505, source_header(order, "Item")};
        const Chunk item{0x13525, ByteWriter(order).u32(0x88).take()};
        struct Case {
            const char* name;
            std::vector<Chunk> chunks;
            std::string error;
            bool present = true;
        };
        // A missing header or a missing item chunk gives no source and no error, but an item chunk
        // of three bytes cannot hold the uid and fails at 0.
        const Case cases[] = {
            {"both", {header, item}, ""},
            {"no item", {header}, "", false},
            {"no header", {item}, "", false},
            {"item of 3 bytes", {header, {0x13525, ByteVec(3, 0)}}, data_ends(0)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = hyperlink_object(order, 0x61, 0x13503, c.chunks);
            auto read = read_hyperlink_page_item_source(0x61, object);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(read), c.error);
                continue;
            }
            ASSERT_TRUE(read) << error_text(read);
            ASSERT_EQ(read->has_value(), c.present);
            if (c.present) {
                EXPECT_EQ((*read)->name, "Item");
                EXPECT_EQ((*read)->page_item_uid, 0x88u);
                EXPECT_FALSE((*read)->hidden);
            }
        }
    }
}

TEST(BookmarkTest, ParentChildrenAndDestination) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The parent and the destination are plain uids; neither object exists here, and the
        // reader does not look them up.
        const Object object = hyperlink_object(
            order, 0x70, 0x1354C, {{0x13547, bookmark_record(order, "Mark", 0x6F, {0x71, 0x72}, 0x40)}});
        auto read = read_bookmark(0x70, object);
        ASSERT_TRUE(read) << error_text(read);
        ASSERT_TRUE(read->has_value());
        EXPECT_EQ((*read)->name, "Mark");
        EXPECT_EQ((*read)->parent_uid, 0x6Fu);
        EXPECT_EQ((*read)->children, (std::vector<std::uint32_t>{0x71, 0x72}));
        EXPECT_EQ((*read)->destination_uid, 0x40u);

        ByteVec long_list = bookmark_record(order, "M", 0, {}, 0x40);
        // With no children the record ends in the child count and the destination uid, four bytes
        // each, so the count lies eight bytes before the end.
        const std::size_t count_at = long_list.size() - 8;
        ByteWriter count(order);
        count.u32(1000);
        std::copy(count.data().begin(), count.data().end(), long_list.begin() + count_at);
        const Object bad = hyperlink_object(order, 0x70, 0x1354C, {{0x13547, long_list}});
        // The reader refuses the count before reading any child: only the four bytes of the
        // destination are left where 1000 uids would have to follow. The offset in the message is
        // the one just after the count.
        EXPECT_EQ(error_text(read_bookmark(0x70, bad)),
                  "corrupt database: list of 1000 at " + std::to_string(count_at + 4) + " is too long");
        const Object none = hyperlink_object(order, 0x70, 0x1354C, {});
        EXPECT_FALSE(read_bookmark(0x70, none)->has_value());
    }
}

TEST(CrossReferenceFormatTest, BlocksGrowOneAtATime) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // A block spec gives the block type, the plain flag, the custom text and whether that text
        // is built in. The two blocks differ in all four, so mixed-up fields or a wrong order
        // would show.
        const std::vector<FormatBlockSpec> blocks = {{3, true, "", false}, {0, false, "see ", true}};
        const Object object = hyperlink_object(
            order, 0x80, 0x1355E, {{0x13593, cross_reference_format(order, "Page", 0x12, blocks)}});
        auto read = read_cross_reference_format(0x80, object);
        ASSERT_TRUE(read) << error_text(read);
        ASSERT_TRUE(read->has_value());
        const CrossReferenceFormat& f = **read;
        EXPECT_EQ(f.name, "Page");
        EXPECT_EQ(f.character_style_uid, 0x12u);
        ASSERT_EQ(f.building_blocks.size(), 2u);
        EXPECT_EQ(f.building_blocks[0].block_type, 3u);
        EXPECT_TRUE(f.building_blocks[0].plain);
        EXPECT_FALSE(f.building_blocks[0].custom_text_builtin);
        EXPECT_EQ(f.building_blocks[1].block_type, 0u);
        EXPECT_FALSE(f.building_blocks[1].plain);
        EXPECT_EQ(f.building_blocks[1].custom_text, "see ");
        EXPECT_TRUE(f.building_blocks[1].custom_text_builtin);

        // A count of 2^32 - 1 over two stored blocks fails at the third.
        const ByteVec huge = cross_reference_format(order, "Page", 0, blocks, 0xFFFFFFFFu);
        const Object bad = hyperlink_object(order, 0x80, 0x1355E, {{0x13593, huge}});
        // The error offset is the full size of the record, so both stored blocks were read to
        // their end first. Making room for the announced count up front would ask for more than
        // four billion blocks before this error could be reached.
        EXPECT_EQ(error_text(read_cross_reference_format(0x80, bad)), data_ends(huge.size()));
    }
}

TEST(HyperlinkDispatchTest, RecordsGoToTheirListsWithTheZoomWarning) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const auto object = [&](std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
            return fixture::ObjectSpec{uid, class_id, fixture::chunk_run(order, chunks), {}};
        };
        // Takes the zoom as a parameter because the view's other values play no part in the zoom
        // warning.
        const auto page = [&](double zoom) {
            return std::vector<Chunk>{{0x13507, destination_header(order, "P")},
                                      {0x13527, page_view(order, 1, zoom, 0)}};
        };
        const auto external = [&](double zoom) {
            return std::vector<Chunk>{{0x13580, destination_header(order, "E")},
                                      {0x13527, page_view(order, 1, zoom, 0)},
                                      {0x1B8, ByteWriter(order).u32(0).take()}};
        };
        // One object of each kind, plus a second hyperlink, 0x109, whose record is too short. The
        // page destination's zoom of 0.04 is below the range and the external page's 50 is above
        // it, so both are out of range but only one is expected to warn.
        auto indd = fixture::open_objects(
            order, {object(0x101, 0x13501, {{0x13502, hyperlink_record(order, 16, 1, 2, 0, "L")}}),
                    object(0x102, 0x13502, {{0x13504, source_header(order, "S")}}),
                    object(0x103, 0x13503, {{0x13505, source_header(order, "I")},
                                            {0x13525, ByteWriter(order).u32(9).take()}}),
                    object(0x104, 0x13505, page(0.04)),
                    object(0x105, 0x13552, external(50)),
                    object(0x106, 0x13506, {{0x13509, destination_header(order, "U")}}),
                    object(0x107, 0x1354C, {{0x13547, bookmark_record(order, "B", 0, {}, 0x104)}}),
                    object(0x108, 0x1355E, {{0x13593, cross_reference_format(order, "X", 0, {})}}),
                    object(0x109, 0x13501, {{0x13502, ByteVec(3, 0)}})});
        Reader reader = indd->reader();
        // The version has to be set before the resources are read, because it selects the layout
        // of the hyperlink record, which is written for version 16 above.
        reader.version_major = 16;
        auto resources = read_resource_objects(reader);
        ASSERT_TRUE(resources) << error_text(resources);
        EXPECT_EQ(resources->hyperlinks.size(), 1u);
        EXPECT_TRUE(resources->hyperlink_text_sources.contains(0x102));
        ASSERT_EQ(resources->hyperlink_page_item_sources.size(), 1u);
        // The page destination stays in the list although its zoom is out of range; the warning
        // drops the zoom, not the destination. The three kinds share one list, in the order of
        // their objects.
        ASSERT_EQ(resources->hyperlink_destinations.size(), 3u);
        EXPECT_EQ(resources->hyperlink_destinations[0].kind, DestinationKind::DocumentPage);
        EXPECT_EQ(resources->hyperlink_destinations[1].kind, DestinationKind::ExternalPage);
        EXPECT_EQ(resources->hyperlink_destinations[2].kind, DestinationKind::Url);
        EXPECT_TRUE(resources->bookmarks.contains(0x107));
        EXPECT_TRUE(resources->cross_reference_formats.contains(0x108));
        // The zoom warning is for page destinations only; the broken hyperlink is left out.
        EXPECT_EQ(reader.warnings(),
                  (std::vector<std::string>{
                      "destination 260: view zoom is outside 5\u20134000 %; left out",
                      "object 265 (class 0x13501) left out: " + data_ends(0)}));
    }
}

TEST(HyperlinkDispatchTest, ExternalDestinationsTakeTheFileNameOfTheirLink) {
    struct Case {
        const char* name;
        std::optional<std::string> uri;  // none: the link names a resource that does not exist
        std::optional<std::string> file_name;
    };
    // The file name is what follows the last slash, or the whole text if there is none, with valid
    // percent escapes decoded, so %20 becomes a space. An escape with wrong digits, %zz, or with
    // too few, %4, is kept as written. Nothing after the last slash means no file name, and the
    // destination is still kept.
    const Case cases[] = {
        {"an escaped space", "file:/C:/Books/My%20Book.indd", "My Book.indd"},
        {"no slash", "Plain.indd", "Plain.indd"},
        {"a bad escape stays", "a/b%zz%4", "b%zz%4"},
        {"ending in a slash", "file:/C:/Books/", std::nullopt},
        {"a failing link read", std::nullopt, std::nullopt},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + order_name(order));
            const auto object = [&](std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
                return fixture::ObjectSpec{uid, class_id, fixture::chunk_run(order, chunks), {}};
            };
            ByteWriter resource(order);
            // The resource is stored as one byte, the length of the text and the text itself. The
            // row without a URI writes an empty one, which is not reached because its link points
            // elsewhere.
            resource.u8(0).u32(static_cast<std::uint32_t>(c.uri.value_or("").size())).text(c.uri.value_or(""));
            // Two destinations name the one link: its file name is worked out once and shared.
            const auto external = [&](std::uint32_t uid) {
                return object(uid, 0x13552,
                              {{0x13580, destination_header(order, "E")},
                               {0x13527, page_view(order, 1, 1, 0)},
                               {0x1B8, ByteWriter(order).u32(3).take()},
                               {0x1359F, ByteWriter(order).u32(0).u32(0).u32(0x120).take()}});
            };
            // The name is found in three steps: each destination names link 0x120 at offset 8 of
            // its chunk 0x1359F, the link names resource 0x121 at offset 8 of its own chunk, and
            // the resource holds the URI. In the failing row the link names 0x122 (290), for which
            // there is no object.
            auto indd = fixture::open_objects(
                order, {external(0x105), external(0x106),
                        object(0x120, 0x7777, {{0x8C9B, ByteWriter(order).u32(0).u32(0).u32(c.uri ? 0x121 : 0x122).take()}}),
                        object(0x121, 0x7778, {{0x8C92, resource.take()}})});
            Reader reader = indd->reader();
            reader.version_major = 16;
            auto resources = read_resource_objects(reader);
            ASSERT_TRUE(resources) << error_text(resources);
            // A link that cannot be read costs the destination itself, not just its file name.
            // Both destinations use the link, so each is reported, as 261 and 262.
            if (!c.uri) {
                EXPECT_TRUE(resources->hyperlink_destinations.empty());
                EXPECT_EQ(reader.warnings(),
                          (std::vector<std::string>{
                              "object 261 (class 0x13552) left out: corrupt database: object 290 has no data",
                              "object 262 (class 0x13552) left out: corrupt database: object 290 has no data"}));
                continue;
            }
            const auto& destinations = resources->hyperlink_destinations;
            ASSERT_EQ(destinations.size(), 2u);
            for (const HyperlinkDestination& d : destinations) {
                EXPECT_EQ(d.link_uid, 0x120u);
                // Converting to an optional string lets one comparison cover both a present name
                // and an absent one.
                EXPECT_EQ(d.document_file_name ? std::optional<std::string>(*d.document_file_name) : std::nullopt,
                          c.file_name);
            }
            // Holds for the row without a file name too, where both members are unset.
            EXPECT_EQ(destinations[0].document_file_name, destinations[1].document_file_name);
            // An absent or oddly escaped file name is an accepted result and gives no warning.
            EXPECT_TRUE(reader.warnings().empty());
        }
    }
}

}  // namespace
}  // namespace quib
