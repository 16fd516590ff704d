// Range trees of hyperlink sources: the chain of objects, the tree walk and
// the test each source passes before its story keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_error.hpp"
#include "hyperlink_fixtures.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::hyperlinks;
using fixture::ByteVec;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::order_name;

// Checks how chained range tree chunks become sorted text spans, and how a span is then kept or
// dropped against the text runs of a story. Chunks add their nodes to one map keyed by node id,
// and flattening turns the nodes' relative offsets into absolute positions. The source checks use
// hand-made runs, markers and anchored items instead of a decoded story. Spans are compared as
// position+length:uid with the uid in decimal, so 6+1:81 is one character at 6 for source 0x51.
std::string spans_text(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        if (!out.empty()) out += ' ';
        out += std::to_string(span.position) + "+" + std::to_string(span.length) + ":" +
               std::to_string(span.uid);
    }
    return out;
}

TEST(RangeTreeTest, TreesFlattenSortedOrFail) {
    struct Case {
        const char* name;
        std::vector<RangeNodeSpec> nodes;
        std::string spans;  // empty with an error
        std::string error{};
    };
    const std::string inconsistent = "corrupt database: range tree is inconsistent";
    // A node spec lists id, parent, left child, right child, offset, length and source uid. A
    // root's offset is its position; a left child lies its offset before the parent and a right
    // child after it, so the first row gives 10 - 4 = 6 and 10 + 3 = 13. Nodes at one position
    // keep the order parent, right child, left child. With no node whose parent is 0 the result is
    // empty, not an error. In the last row the walk makes five entries from four nodes and ends
    // because the fifth has no children.
    const Case cases[] = {
        {"root 10, children 4 and 3",
         {{1, 0, 2, 3, 10, 5, 0x50}, {2, 1, 0, 0, 4, 1, 0x51}, {3, 1, 0, 0, 3, 2, 0x52}},
         "6+1:81 10+5:80 13+2:82"},
        {"equal positions keep the walk's order",
         {{1, 0, 2, 3, 5, 1, 0x50}, {2, 1, 0, 0, 0, 1, 0x51}, {3, 1, 0, 0, 0, 1, 0x52}},
         "5+1:80 5+1:82 5+1:81"},
        {"two roots in id order", {{7, 0, 0, 0, 3, 1, 0x57}, {4, 0, 0, 0, 9, 1, 0x54}}, "3+1:87 9+1:84"},
        {"a grandchild left of a right child", {{1, 0, 0, 2, 4, 1, 1}, {2, 1, 3, 0, 6, 1, 2}, {3, 2, 0, 0, 10, 1, 3}},
         "0+1:3 4+1:1 10+1:2"},
        {"no root", {{1, 2, 0, 0, 1, 1, 1}, {2, 1, 0, 0, 1, 1, 1}}, ""},
        {"a child before position 0", {{1, 0, 2, 0, 3, 1, 1}, {2, 1, 0, 0, 4, 1, 1}}, "", inconsistent},
        {"a missing child", {{1, 0, 9, 0, 3, 1, 1}}, "", inconsistent},
        {"a node its own child", {{1, 0, 0, 2, 3, 1, 1}, {2, 1, 0, 2, 0, 1, 1}}, "", inconsistent},
        {"a subtree shared by two parents",
         {{1, 0, 2, 3, 5, 1, 1}, {2, 1, 4, 0, 0, 1, 1}, {3, 1, 4, 0, 0, 1, 1}, {4, 2, 5, 0, 0, 1, 1},
          {5, 4, 0, 0, 0, 1, 1}},
         "", inconsistent},
        // The walk only stops once it has more entries than nodes.
        {"a leaf shared by two parents",
         {{1, 0, 2, 3, 5, 1, 1}, {2, 1, 4, 0, 0, 1, 1}, {3, 1, 4, 0, 0, 1, 1}, {4, 2, 0, 0, 0, 1, 1}},
         "5+1:1 5+1:1 5+1:1 5+1:1 5+1:1"},
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RangeTreeNodes nodes;
            // 0x44 is the uid of the next object in the chain, which the decoder hands back for
            // the caller to follow.
            const ByteVec chunk = range_tree_chunk(order, 0x44, c.nodes);
            auto next = decode_range_tree_chunk(order, 2, chunk, nodes);
            ASSERT_TRUE(next) << error_text(next);
            EXPECT_EQ(*next, 0x44u);
            EXPECT_EQ(nodes.size(), c.nodes.size());
            auto spans = flatten_range_tree(nodes);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(spans), c.error);
                continue;
            }
            ASSERT_TRUE(spans) << error_text(spans);
            EXPECT_EQ(spans_text(*spans), c.spans);
        }
    }
}

TEST(RangeTreeTest, NodeRecordsAndLaterNodesOfOneId) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        RangeTreeNodes nodes;
        // The second chunk's node 1 replaces the first's.
        ASSERT_TRUE(decode_range_tree_chunk(order, 2, range_tree_chunk(order, 0, {{1, 0, 0, 0, 3, 1, 5}}), nodes));
        ASSERT_TRUE(decode_range_tree_chunk(order, 2, range_tree_chunk(order, 0, {{1, 0, 0, 0, 7, 2, 6}}, 0), nodes));
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes.at(1).offset, 7u);
        EXPECT_EQ(nodes.at(1).length, 2u);
        EXPECT_EQ(nodes.at(1).source_uid, 6u);
        // A node record of another size is skipped.
        fixture::ByteWriter w(order);
        // The one record gives its size as 4 and is followed by those four bytes. Decoding must
        // succeed and leave the map empty.
        w.u32(0).zeros(12).u32(0).u32(1).u32(0xCA1E).u32(4).u32(9);
        RangeTreeNodes none;
        auto next = decode_range_tree_chunk(order, 2, w.take(), none);
        ASSERT_TRUE(next) << error_text(next);
        EXPECT_TRUE(none.empty());
    }
}

TEST(RangeTreeTest, ChunkFailuresAndChain) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        RangeTreeNodes nodes;
        // The chunk announces 1000 entries but is cut to 100 bytes. The error names offset 20,
        // where the read of those entries starts, not offset 100, where the data stops.
        const ByteVec many = range_tree_chunk(order, 0, {}, 1000);
        EXPECT_EQ(error_text(decode_range_tree_chunk(
                      order, 2, ByteVec(many.begin(), many.begin() + 100), nodes)),
                  fixture::data_ends(20));
        const ByteVec one = range_tree_chunk(order, 0, {{1, 0, 0, 0, 1, 1, 1}});
        // With the last byte gone, the failing read is the one that starts 60 bytes before the
        // full end, and the error names that start.
        EXPECT_EQ(error_text(decode_range_tree_chunk(order, 2, ByteVec(one.begin(), one.end() - 1),
                                                     nodes)),
                  fixture::data_ends(one.size() - 60));
        // A record count far beyond the data fails at the first missing record.
        fixture::ByteWriter w(order);
        // The fields before the records take 4 + 12 + 4 + 4 = 24 bytes, so the first missing
        // record would start at 24.
        w.u32(0).zeros(12).u32(0).u32(0xFFFFFFFF);
        EXPECT_EQ(error_text(decode_range_tree_chunk(order, 2, w.take(), nodes)),
                  fixture::data_ends(24));

        // A -> B -> A: each chunk is decoded once and the chain ends.
        const auto object = [&](std::uint32_t uid, std::uint32_t next, std::vector<RangeNodeSpec> n) {
            return fixture::ObjectSpec{
                uid, 0xCA1D,
                fixture::chunk_run(order, {{0x16127, range_tree_chunk(order, next, n)}}), {}};
        };
        // 0x30 and 0x31 point at each other, 0x32 points at an object that does not exist, and
        // 0x34 has no range chunk. Node 1 in 0x30 names node 2 in 0x31 as its left child, so the
        // tree can be flattened only once the chain has been read: 8 - 5 = 3 puts source 0x71
        // (113) in front of 0x70 (112).
        auto indd = fixture::open_objects(order, {object(0x30, 0x31, {{1, 0, 2, 0, 8, 2, 0x70}}),
                                                  object(0x31, 0x30, {{2, 1, 0, 0, 5, 1, 0x71}}),
                                                  object(0x32, 0x33, {{1, 0, 0, 0, 1, 1, 1}}),
                                                  {0x34, 0xCA1D, fixture::chunk_run(order, {}), {}}});
        Reader reader = indd->reader();
        auto spans = build_hyperlink_ranges(order, 2, 0x30, reader);
        ASSERT_TRUE(spans) << error_text(spans);
        EXPECT_EQ(spans_text(*spans), "3+1:113 8+2:112");
        // An object without the chunk ends the chain; a missing one fails it.
        auto ended = build_hyperlink_ranges(order, 2, 0x34, reader);
        ASSERT_TRUE(ended) << error_text(ended);
        EXPECT_TRUE(ended->empty());
        // 0x32 holds a complete node of its own, but the missing 0x33 (51) still fails the whole
        // build.
        EXPECT_EQ(error_text(build_hyperlink_ranges(order, 2, 0x32, reader)),
                  "corrupt database: object 51 has no data");
    }
}

// The test of one source against the runs of its story.
class SourceCheckTest : public ::testing::Test {
protected:
    // Both sources are objects of one class; chunk 0x135A0 in the second is what makes it a
    // cross-reference.
    static constexpr std::uint32_t kTextSource = 0x80;
    static constexpr std::uint32_t kCrossReference = 0x90;

    static TextRange run(std::string text, std::uint64_t start, std::optional<std::uint32_t> style,
                         std::uint32_t attribute = 0) {
        TextRange range;
        range.text = std::move(text);
        range.start = start;
        range.paragraph_style = style;
        if (attribute != 0) {
            range.paragraph_attributes = SharedAttributeList(AttributeList({{attribute, AttributeValue{AttributeValue::Unsigned{1}}}}));
        }
        return range;
    }

    // Must be declared before reader_: members are initialised in declaration order, and the
    // reader is made from this document. Destruction runs the other way, so the reader goes first.
    std::unique_ptr<fixture::OpenedIndd> indd_ = fixture::open_objects(
        ByteOrder::Little,
        {{kTextSource, 0x13502, fixture::chunk_run(ByteOrder::Little, {}), {}},
         {kCrossReference, 0x13502,
          fixture::chunk_run(ByteOrder::Little,
                             {{0x135A0, cross_reference_source(ByteOrder::Little, 7)}}),
          {}}});
    Reader reader_ = indd_->reader();
    // The story's own runs, then a footnote's, then runs with a gap, then
    // runs of one style with different attribute lists.
    std::vector<TextRange> story_ = {run("abc", 0, 1), run("de", 3, 1), run("fg", 5, 2), run("h", 7, std::nullopt)};
    std::vector<TextRange> footnote_ = {run("xyz", 100, 1)};
    // The first run covers 200 and 201 and the second starts at 203, so character 202 belongs to
    // no run.
    std::vector<TextRange> gap_ = {run("ab", 200, 1), run("cd", 203, 1)};
    std::vector<TextRange> attributes_ = {run("ab", 300, 1, 5), run("cd", 302, 1, 6), run("ef", 304, 1, 5)};
    std::map<std::uint64_t, TextVariableMarker> marked_ = {{2, {}}, {6, {}}};
    std::map<std::uint64_t, XmlMarker> xml_ = {{3, {XmlMarkerKind::Marker, {}}},
                                               {5, {XmlMarkerKind::ElementStart, {1, 2}}},
                                               {6, {XmlMarkerKind::ElementEnd, {1, 2}}}};
    // The item lists are empty; a key at the position is enough for an item to count.
    std::map<std::uint64_t, std::vector<PageItem>> anchored_ = {{1, {}}, {101, {}}};
};

TEST_F(SourceCheckTest, KeepsDropsAndFlags) {
    struct Case {
        const char* name;
        std::uint64_t position;
        std::uint64_t length;
        std::uint32_t uid;
        bool kept;
        std::uint8_t kind;  // when kept
        std::string warning{};
    };
    const std::string spans_ranges = "spans several text ranges; left out";
    const std::string spans_styles = "spans several paragraph style ranges; left out";
    // For a text source, kind 0 means one run and kind 1 several runs of one style; for a
    // cross-reference, kind 0 means a marked character and kind 1 plain text. In the wrapping row
    // 100 + 2^64 - 50 comes to 50 in 64 bits, an end before the start that must still be refused.
    // The span from 300 to 306 has equal lists at both ends and another between them, so the runs
    // in the middle have to be compared too. An empty span is dropped without a warning.
    const Case cases[] = {
        {"empty", 2, 0, kTextSource, false, 0},
        {"inside one run", 0, 1, kTextSource, true, 0},
        {"over an anchored item", 1, 1, kTextSource, false, 0, "holds an anchored object; left out"},
        {"two runs of one style, a bare XML marker inside", 2, 2, kTextSource, true, 1},
        {"two runs ending where the second ends", 0, 5, kTextSource, true, 1},
        {"two styles", 4, 2, kTextSource, false, 0, spans_styles},
        {"a style and none", 6, 2, kTextSource, false, 0, spans_styles},
        {"past the story's last run", 7, 2, kTextSource, false, 0, spans_ranges},
        {"from the story into the footnote", 6, 95, kTextSource, false, 0, spans_ranges},
        {"between the lists", 99, 2, kTextSource, false, 0, spans_ranges},
        {"an end that wraps round to before the footnote", 100, UINT64_MAX - 49, kTextSource, false, 0,
         spans_ranges},
        {"from the footnote into the runs after it", 101, 100, kTextSource, false, 0, spans_ranges},
        {"inside the footnote", 100, 1, kTextSource, true, 0},
        {"footnote item", 101, 1, kTextSource, false, 0, "holds an anchored object; left out"},
        {"over a gap", 201, 3, kTextSource, false, 0, spans_styles},
        {"attribute lists differ", 301, 2, kTextSource, false, 0, spans_styles},
        {"equal attribute lists, different one between", 300, 6, kTextSource, false, 0, spans_styles},
        {"cross-reference on a marked character", 2, 1, kCrossReference, true, 0},
        {"cross-reference on plain text", 0, 1, kCrossReference, true, 1},
        {"cross-reference on plain text holds the item", 1, 1, kCrossReference, true, 1},
        {"cross-reference on a marked character at an element's end", 6, 1, kCrossReference, true, 0},
        {"cross-reference at an element start", 5, 1, kCrossReference, false, 0,
         "holds an XML marker; left out"},
        {"text source at an element start", 5, 1, kTextSource, true, 0},
        {"an unknown source counts as a text source", 2, 1, 0x99, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run lists stand apart, so a span from one into another is refused as covering
        // several text ranges. A gap inside one list is reported as differing styles instead.
        HyperlinkSourceContext context{reader_, 10, {story_, footnote_, gap_, attributes_}, marked_, xml_, anchored_};
        // The check takes the span by reference and writes its kind, which is compared only for
        // spans that are kept.
        TextSpan span{c.position, c.length, c.uid, 0};
        const bool kept = check_hyperlink_source(context, span);
        EXPECT_EQ(kept, c.kept);
        if (kept) {
            EXPECT_EQ(span.kind, c.kind);
        }
        // All rows share reader_, so the warnings are taken out after each row; otherwise the
        // counts below would include those of earlier rows.
        std::vector<std::string> warnings = reader_.take_warnings();
        if (c.warning.empty()) {
            // The streamed text is evaluated only when the check fails, and then the list does
            // have a first element.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], "story 10: hyperlink source " + std::to_string(c.uid) + " " + c.warning);
        }
    }
}

}  // namespace
}  // namespace quib
