// Text-frame preferences: the content object's chunks and the frame's insets.
#include "model/items/frame_preferences.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::items;

constexpr std::uint32_t kFrame = 5;
constexpr std::uint32_t kContent = 6;
constexpr std::uint32_t kUiColourClass = 0x1F11;

// Column chunk 0x2D1 of `size` bytes: 2 columns, gutter 12, fixed width on
// at 30, the maximum width 400 from 40 bytes on.
ByteVec columns(ByteOrder o, std::size_t size) {
    // The count stands at 0, the gutter at 4, the fixed-width flag at 12, the fixed width at 14
    // and the maximum width at 32. A size of 22 therefore ends right behind the fixed width, and
    // 40 right behind the maximum. The flag is given as raw bytes, so it is the same in both byte
    // orders.
    ByteVec data = join({u32s(o, {2}), f64s(o, {12}), ByteVec{1, 0}, f64s(o, {30}), zeros(10),
                         f64s(o, {400})});
    // A smaller size cuts the record, even in the middle of a value, and a larger one pads it with
    // zeros. The length tests rely on the cut.
    data.resize(size, 0);
    return data;
}

// Justification chunk 0x2CE of `size` bytes: cap height, bottom aligned,
// balanced, height-only sizing from the bottom centre, both minimums.
ByteVec justification(ByteOrder o, std::size_t size) {
    // First baseline offset stands at 0, vertical justification at 2, balancing at 20, sizing type
    // at 22 and reference point at 24. The limits follow: minimum height switch at 26 and value at
    // 28, minimum width switch at 36 and value at 38, no-line-breaks switch at 46. The groups thus
    // end at 22, 26 and 48 bytes.
    ByteVec data = join({u16s(o, {2, 2}), zeros(16), u16s(o, {1, 1, 7, 1}), f64s(o, {50}),
                         u16s(o, {1}), f64s(o, {60}), u16s(o, {1})});
    data.resize(size, 0);
    return data;
}

class FramePreferencesTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }

    // A frame and its content object with only the column chunk. Tests pass 22 when they want the
    // shortest column chunk that still gives preferences.
    ItemDocument frame_document(std::size_t columns_size) const {
        ItemDocument doc(order());
        doc.object(kFrame, kFrameClass);
        doc.object(kContent, kFrameContentClass, {{0x2D1, columns(order(), columns_size)}});
        return doc;
    }

    static Expected<std::optional<TextFramePreferences>> read(const ItemDocument& doc) {
        auto indd = doc.open();
        Reader reader = indd->reader();
        auto result = read_text_frame_preferences(reader, kFrame, kContent);
        // Applies to every test that reads through here: absent, short or mismatched records must
        // leave values unset without a warning.
        EXPECT_TRUE(reader.warnings().empty());
        return result;
    }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, FramePreferencesTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(FramePreferencesTest, ColumnChunkDecidesPresence) {
    ItemDocument none(order());
    none.object(kFrame, kFrameClass);
    none.object(kContent, kFrameContentClass);
    auto absent = read(none);
    ASSERT_TRUE(absent) << error_text(absent);
    EXPECT_FALSE(*absent);

    // One byte short of the fixed width's end. The preferences vanish as a whole, and the read
    // still succeeds.
    auto short_columns = read(frame_document(21));
    ASSERT_TRUE(short_columns);
    EXPECT_FALSE(*short_columns);

    ItemDocument short_just = frame_document(22);
    // A justification chunk below 22 bytes also removes all preferences, although the columns are
    // good. Leaving the chunk out gives defaults instead.
    short_just.chunk(kContent, 0x2CE, justification(order(), 21));
    auto no_prefs = read(short_just);
    ASSERT_TRUE(no_prefs);
    EXPECT_FALSE(*no_prefs);
}

TEST_P(FramePreferencesTest, DefaultJustificationRecord) {
    auto prefs = read(frame_document(22));
    ASSERT_TRUE(prefs && *prefs);
    const TextFramePreferences& p = **prefs;
    EXPECT_EQ(p.column_count, 2u);
    EXPECT_EQ(p.column_gutter, 12);
    EXPECT_TRUE(p.use_fixed_column_width);
    EXPECT_EQ(p.column_fixed_width, 30);
    EXPECT_FALSE(p.column_max_width);
    EXPECT_EQ(p.first_baseline_offset, 0);
    EXPECT_EQ(p.vertical_justification, 0);
    EXPECT_EQ(p.auto_sizing_type, 0);
    // Without a justification chunk the sizing values take defaults, 4 for the reference point,
    // and the limits exist with their switches off. A chunk that is present but short leaves them
    // unset, so the two cases must not be merged.
    EXPECT_EQ(p.auto_sizing_reference_point, 4);
    ASSERT_TRUE(p.auto_sizing_limits);
    EXPECT_FALSE(p.auto_sizing_limits->use_minimum_height);
    EXPECT_FALSE(p.auto_sizing_limits->use_no_line_breaks);
    EXPECT_FALSE(p.baseline_grid);
    EXPECT_FALSE(p.column_rule);
    EXPECT_FALSE(p.footnote_spacing);
    EXPECT_FALSE(p.ignore_wrap);
    EXPECT_FALSE(p.frame_grid);
    EXPECT_EQ(p.inset_left, 0);
}

TEST_P(FramePreferencesTest, ChunkLengthBoundaries) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::size_t columns;
        std::size_t justification;
        bool max_width;
        bool sizing;
        bool limits;
    };
    // The lengths stand on either side of a boundary: 39 and 40 for the maximum width, 25 and 26
    // for the sizing pair, 47 and 48 for the limits. The limits come as one group, so at 47 bytes
    // even the complete minimum height is dropped.
    const Case cases[] = {
        {"39-byte columns", 39, 48, false, true, true},
        {"40-byte columns", 40, 48, true, true, true},
        {"25-byte justification", 40, 25, true, false, false},
        {"26-byte justification", 40, 26, true, true, false},
        {"47-byte justification", 40, 47, true, true, false},
        {"48-byte justification", 40, 48, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc = frame_document(c.columns);
        doc.chunk(kContent, 0x2CE, justification(o, c.justification));
        auto prefs = read(doc);
        ASSERT_TRUE(prefs && *prefs);
        const TextFramePreferences& p = **prefs;
        EXPECT_EQ(p.first_baseline_offset, 2);
        EXPECT_EQ(p.vertical_justification, 2);
        EXPECT_TRUE(p.vertical_balance_columns);
        EXPECT_EQ(p.column_max_width, c.max_width ? std::optional<double>(400) : std::nullopt);
        EXPECT_EQ(p.auto_sizing_type, c.sizing ? std::optional<std::uint16_t>(1) : std::nullopt);
        EXPECT_EQ(p.auto_sizing_reference_point,
                  c.sizing ? std::optional<std::uint16_t>(7) : std::nullopt);
        ASSERT_EQ(p.auto_sizing_limits.has_value(), c.limits);
        if (c.limits) {
            EXPECT_TRUE(p.auto_sizing_limits->use_minimum_height);
            EXPECT_EQ(p.auto_sizing_limits->minimum_height, 50);
            EXPECT_TRUE(p.auto_sizing_limits->use_minimum_width);
            EXPECT_EQ(p.auto_sizing_limits->minimum_width, 60);
            EXPECT_TRUE(p.auto_sizing_limits->use_no_line_breaks);
        }
    }
}

TEST_P(FramePreferencesTest, OptionalRecordsByLength) {
    const ByteOrder o = order();
    ItemDocument doc = frame_document(22);
    // 2 + 8 + 2 + 8 + 4 = 24 bytes. The last value is the UID of the colour object, which the next
    // statement adds as object 9.
    doc.chunk(kContent, 0x2834, join({u16s(o, {1}), f64s(o, {3}), u16s(o, {1}), f64s(o, {14}),
                                      u32s(o, {9})}));
    doc.object(9, kUiColourClass, {{0x1F01, join({u32s(o, {5}), u16s(o, {3}), f64s(o, {1, 0.5, 0})})}});
    // The override stands at 0, the stroke width at 28 and the stroke colour at 36, 40 bytes in
    // all.
    doc.chunk(kContent, 0x22646, join({u32s(o, {1}), zeros(24), f64s(o, {2.5}), u32s(o, {0x77})}));
    doc.chunk(kContent, 0x22608, join({u16s(o, {0, 1}), f64s(o, {10, 4})}));
    doc.chunk(kContent, 0x3730, u16s(o, {0}));
    doc.chunk(kContent, 0xCD41, u16s(o, {1}));
    // The insets hang on the frame, not on its content object like the records above. They take 8
    // + 4 + 32 = 44 bytes, with the four sides in the order left, top, right, bottom.
    doc.chunk(kFrame, 0x3723, join({f64s(o, {7}), zeros(4), f64s(o, {1, 2, 3, 4})}));
    auto prefs = read(doc);
    ASSERT_TRUE(prefs && *prefs) << error_text(prefs);
    const TextFramePreferences& p = **prefs;
    ASSERT_TRUE(p.baseline_grid);
    EXPECT_TRUE(p.baseline_grid->use_custom);
    EXPECT_EQ(p.baseline_grid->starting_offset, 3);
    EXPECT_EQ(p.baseline_grid->relative_option, 1);
    EXPECT_EQ(p.baseline_grid->increment, 14);
    ASSERT_TRUE(p.baseline_grid_colour);
    EXPECT_EQ(p.baseline_grid_colour->green, 0.5);
    ASSERT_TRUE(p.column_rule);
    EXPECT_EQ(p.column_rule->stroke_width, 2.5);
    EXPECT_EQ(p.column_rule->stroke_colour, 0x77u);
    EXPECT_EQ(p.column_rule_override, true);
    ASSERT_TRUE(p.footnote_spacing);
    EXPECT_EQ(p.footnote_spacing->minimum_spacing, 10);
    EXPECT_EQ(p.footnote_spacing->space_between, 4);
    EXPECT_TRUE(p.footnotes_span_columns);
    EXPECT_EQ(p.ignore_wrap, false);
    EXPECT_TRUE(p.frame_grid);
    EXPECT_EQ(p.inset, 7);
    EXPECT_EQ(p.inset_left, 1);
    EXPECT_EQ(p.inset_top, 2);
    EXPECT_EQ(p.inset_right, 3);
    EXPECT_EQ(p.inset_bottom, 4);
}

TEST_P(FramePreferencesTest, ShortRecordsAreAbsent) {
    const ByteOrder o = order();
    ItemDocument doc = frame_document(22);
    // The lengths here are one byte under what each record needs: 23 of 24, 39 of 40, 19 of 20, 1
    // of 2, and 43 of 44 for the insets. Each record is dropped by itself, and the preferences
    // remain.
    doc.chunk(kContent, 0x2834, zeros(23));
    doc.chunk(kContent, 0x22646, join({u32s(o, {1}), zeros(35)}));
    doc.chunk(kContent, 0x22608, join({u16s(o, {0, 1}), zeros(15)}));
    doc.chunk(kContent, 0x3730, zeros(1));
    // Long enough, but the value 2 does not switch the frame grid on as 1 does.
    doc.chunk(kContent, 0xCD41, u16s(o, {2}));
    doc.chunk(kFrame, 0x3723, join({f64s(o, {7, 1, 2, 3}), zeros(11)}));
    auto prefs = read(doc);
    ASSERT_TRUE(prefs && *prefs);
    const TextFramePreferences& p = **prefs;
    EXPECT_FALSE(p.baseline_grid);
    EXPECT_FALSE(p.column_rule);
    EXPECT_EQ(p.column_rule_override, true);  // needs 4 bytes only
    EXPECT_FALSE(p.footnote_spacing);
    EXPECT_TRUE(p.footnotes_span_columns);
    EXPECT_FALSE(p.ignore_wrap);
    EXPECT_FALSE(p.frame_grid);
    EXPECT_EQ(p.inset, 0);  // 43 bytes
    EXPECT_EQ(p.inset_bottom, 0);
}

TEST_P(FramePreferencesTest, BaselineColourOfAnotherClassIsNone) {
    const ByteOrder o = order();
    ItemDocument zero = frame_document(22);
    // A colour UID of 0 names no object, so the grid is kept and only its colour is unset.
    zero.chunk(kContent, 0x2834, join({u16s(o, {0}), f64s(o, {0}), u16s(o, {3}), f64s(o, {12}),
                                       u32s(o, {0})}));
    auto no_colour = read(zero);
    ASSERT_TRUE(no_colour && *no_colour);
    EXPECT_TRUE((*no_colour)->baseline_grid);
    EXPECT_FALSE((*no_colour)->baseline_grid_colour);

    ItemDocument other = frame_document(22);
    other.chunk(kContent, 0x2834, join({u16s(o, {0}), f64s(o, {0}), u16s(o, {3}), f64s(o, {12}),
                                        u32s(o, {9})}));
    // Object 9 exists but is a group. Its class rules it out as a colour, which is no error
    // either.
    other.object(9, kGroupClass);
    auto wrong_class = read(other);
    ASSERT_TRUE(wrong_class && *wrong_class) << error_text(wrong_class);
    EXPECT_FALSE((*wrong_class)->baseline_grid_colour);
}

TEST_P(FramePreferencesTest, ItemReaderKeepsThePreferences) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // Here the whole item is read, so the frame also needs its content object and its thread. The
    // column chunk is the one addition, and its values must arrive in the finished text frame.
    doc.text_frame(kFrame, kContent, 7, 8);
    doc.thread(8, 9, {7});
    doc.chunk(kContent, 0x2D1, columns(o, 22));
    const ItemResult result = read_one_item(doc, kFrame);
    ASSERT_TRUE(result.item);
    const TextFrame* frame = result.item->text_frame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->preferences);
    EXPECT_EQ(frame->preferences->column_count, 2u);
}

}  // namespace
}  // namespace quib
