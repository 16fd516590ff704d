/*
 * Feeds object style chunks to the readers in each byte order of kByteOrders and compares the
 * fields, warnings and errors that come out. The first two tests call the decoders of single
 * chunks directly, at several lengths. The third reads a set of style objects as one document and
 * looks the styles up by UID. The last reads one style through a Reader and separates faults that
 * lose the style from a fault that costs one part and leaves a warning.
 */
#include <gtest/gtest.h>

#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"
#include "object_style_fixtures.hpp"
#include "opened_indd.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;

// The expected warnings spell this UID out as "object style 10", so a new value has to go into
// those strings too.
constexpr std::uint32_t kObjectStyle = 10;

TEST(ObjectStyleReaderTest, TextFrameSettingsByLength) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // Each length adds fields to the one before: 142 brings the balancing, minimum size and
        // auto-sizing values, 162 the footnote spacing and 222 the column rule. A field that a
        // shorter form does not store is an empty optional, not a zero.
        for (std::size_t size : {106u, 142u, 162u, 222u}) {
            SCOPED_TRACE(size);
            const TextFrameSettings s =
                decode_text_frame_settings(order, text_frame_settings_chunk(order, size));
            EXPECT_EQ(s.fixed_column_width, 12.0);
            EXPECT_EQ(s.column_gutter, 6.0);
            EXPECT_EQ(s.inset_spacing, (std::array<double, 4>{1, 2, 3, 4}));
            EXPECT_EQ(s.column_count, 3u);
            EXPECT_EQ(s.first_baseline_offset, 1u);
            EXPECT_EQ(s.use_custom_baseline_grid, true);
            EXPECT_EQ(s.baseline_grid_increment, 14.0);
            EXPECT_EQ(s.baseline_grid_colour, 0x77u);
            // Offset 32 lies inside a 106-byte chunk, but the flag is not stored there.
            EXPECT_EQ(s.vertical_balance_columns.has_value(), size >= 142);
            EXPECT_EQ(s.auto_sizing_reference_point.has_value(), size >= 142);
            EXPECT_EQ(s.footnotes_space_between.has_value(), size >= 162);
            EXPECT_EQ(s.column_rule_stroke_colour.has_value(), size >= 222);
            if (size >= 142) {
                EXPECT_EQ(s.vertical_justification, 2u);
                EXPECT_EQ(s.use_minimum_height, true);
                EXPECT_EQ(s.minimum_height, 20.0);
                EXPECT_EQ(s.use_minimum_width, false);  // stored 2: only 1 is true
                EXPECT_EQ(s.minimum_width, 30.0);
            }
            if (size >= 222) {
                EXPECT_EQ(s.column_rule_stroke_tint, 50.0);
                EXPECT_EQ(s.column_rule_stroke_colour, 0x99u);
            }
        }
        // One byte more than the known length 106 is refused, so the lengths are a fixed set and
        // not a minimum. The document test relies on this for its warning.
        EXPECT_FALSE(is_known_text_frame_settings_size(107));
        EXPECT_FALSE(is_known_text_frame_settings_size(0));
    }
}

TEST(ObjectStyleReaderTest, FourOptionalValuesByFlagAndLength) {
    struct Case {
        const char* name;
        std::size_t size;
        // In the order x, y, height, width. Just the exact value 1 turns a number on. 0x100 has
        // the bytes of 1 swapped, so a flag read in the wrong byte order would pass for set.
        std::array<std::uint16_t, 4> flags;
        std::array<bool, 4> present;
    };
    // From 16 bytes, which yield no value, to 48, which yield four, there are 32 bytes, eight for
    // each double. A chunk of 40 bytes therefore loses just the last one, the width, although its
    // flag is 1.
    const Case cases[] = {
        {"all four", 48, {1, 1, 1, 1}, {true, true, true, true}},
        {"40 bytes: no width", 40, {1, 1, 1, 1}, {true, true, true, false}},
        {"flags other than 1", 48, {0, 2, 1, 0x100}, {false, false, true, false}},
        {"shorter than 10 bytes", 9, {1, 1, 1, 1}, {false, false, false, false}},
        {"flags only", 16, {1, 1, 1, 1}, {false, false, false, false}},
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto v = decode_four_optional_values(
                order, four_values_chunk(order, c.size, c.flags, {1.5, 2.5, 3.5, 4.5}));
            const std::optional<double> got[] = {v.x, v.y, v.height, v.width};
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(got[i].has_value(), c.present[i]) << i;
                if (c.present[i]) {
                    EXPECT_EQ(*got[i], 1.5 + static_cast<double>(i)) << i;
                }
            }
        }
    }
}

TEST(ObjectStyleReaderTest, EveryChunkThroughTheDocumentReader) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const auto w = [&] { return ByteWriter(order); };
        ByteVec contour = ByteVec(18, 0);
        const ByteVec contour_type = w().u32(3).take();
        // Overwrites the first four zeros and keeps the length at 18, which matters: style 11
        // below stores 17 bytes and gets no contour option.
        std::copy(contour_type.begin(), contour_type.end(), contour.begin());
        contour[17] = 5;  // neither 0 nor 1: unknown
        ByteVec flex = w().zeros(30).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).take();
        StyleObjects objects(order);
        // The 107-byte text frame settings are the one part expected to be dropped with a warning.
        // Chunk 0x285B has 2 + 8 + 2 + 2 + 2 = 16 bytes, and the two zeros after the 9 belong to
        // no field. Chunk 0x1B92E starts with the count 2, followed by that many values.
        objects.object(
            kObjectStyle, kObjectStyleClass,
            {{0x1B907, object_style_name_record(order, 11, "Frames", false, 0)},
             {0x1B92B, counted_attribute_chunk(
                           order, {fixture::attribute(0x6E6A, 0x11, {0, 0, 0, 0})})},
             {0x1B924, text_frame_settings_chunk(order, 107)},
             {0x285B, w().u16(1).f64(9).zeros(2).u16(1).u16(2).take()},
             {0x50F28, w().u16(1).take()},
             {0x1E244, flex},
             {0x3777, contour},
             {0x1B92E, w().u32(2).u32(0x1B937).u32(0x1B93A).take()},
             {0x1B946, w().u32(0x55).take()},
             {0x1B94D, w().u16(1).take()},
             {0x1E234, four_values_chunk(order, 48, {1, 0, 0, 1}, {7, 0, 0, 8})}});
        // Sizes the reader ignores without a word, and no shortcut after the name.
        objects.object(11, kObjectStyleClass,
                       {{0x1B907, object_style_name_record(order, 0, "[None]", true)},
                        {0x1B924, text_frame_settings_chunk(order, 106)},
                        {0x285B, ByteVec(15, 0)},
                        {0x50F28, ByteVec(1, 1)},
                        {0x1E244, ByteVec(79, 0)},
                        {0x3777, ByteVec(17, 0)},
                        {0x1B946, ByteVec(3, 0)}});
        // Companions without a name record: nothing is stored.
        objects.object(12, kObjectStyleClass, {{0x1B924, text_frame_settings_chunk(order, 106)}});

        std::vector<std::string> warnings;
        auto document = read_style_document(order, objects.take(), &warnings);
        ASSERT_TRUE(document) << display_error(document.error());
        EXPECT_EQ(warnings, (std::vector<std::string>{
                                "object style 10: text frame settings of 107 bytes are not known; "
                                "left out"}));
        // Style 12 gets no entry, though its settings chunk has a known length, and the warnings
        // above do not mention it.
        ASSERT_EQ(document->object_styles.size(), 2u);
        const ObjectStyle& s = document->object_styles.at(kObjectStyle);
        EXPECT_EQ(s.name, "Frames");
        EXPECT_FALSE(s.builtin);
        EXPECT_EQ(s.based_on, 11u);
        // A stored shortcut of 0 is a value, not an absence; style 11 has an empty optional
        // instead.
        EXPECT_EQ(s.keyboard_shortcut, 0u);
        EXPECT_EQ(s.attributes.entries().size(), 1u);
        EXPECT_EQ(s.attributes.kind(), AttributeListKind::ObjectStyle);
        EXPECT_TRUE(s.frame_fitting_attributes.entries().empty());
        EXPECT_FALSE(s.text_frame_settings);
        EXPECT_EQ(s.story_preference, (ObjectStoryPreference{1, 9, 1, 2}));
        EXPECT_EQ(s.story_direction, 1u);
        EXPECT_EQ(s.flex_layout, (FlexLayoutSettings{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(s.contour_option, (ContourOptionSettings{3, 2}));
        EXPECT_EQ(s.enabled_categories, (std::vector<std::uint32_t>{0x1B937, 0x1B93A}));
        EXPECT_EQ(s.applied_paragraph_style, 0x55u);
        EXPECT_EQ(s.apply_next_paragraph_style, 1u);
        EXPECT_EQ(s.transform_attributes, (TransformAttributeSettings{7.0, {}, {}, 8.0}));
        // No chunk 0x2800: the default record.
        EXPECT_EQ(s.anchored_object_setting, default_anchored_object_settings());

        const ObjectStyle& none = document->object_styles.at(11);
        EXPECT_TRUE(none.builtin);
        EXPECT_EQ(none.name, "[None]");
        EXPECT_FALSE(none.keyboard_shortcut);
        ASSERT_TRUE(none.text_frame_settings);
        EXPECT_FALSE(none.text_frame_settings->vertical_balance_columns);
        // The loop variable holds has_value(), so false means the field is missing. Five of the
        // six had a chunk of another length; enabled_categories had no chunk at all.
        for (bool absent : {none.story_preference.has_value(), none.story_direction.has_value(),
                            none.flex_layout.has_value(), none.contour_option.has_value(),
                            none.applied_paragraph_style.has_value(),
                            none.enabled_categories.has_value()}) {
            EXPECT_FALSE(absent);
        }
    }
}

// A name record or category list that ends too early fails the whole read. A transparency list
// that does so costs that list alone: the style is kept, and the warning names its UID.
TEST(ObjectStyleReaderTest, FailuresAndWarnings) {
    struct Case {
        const char* name;
        std::vector<fixture::Chunk> extra;  // after a good name record
        ByteVec name_record;                // replaces the good one when not empty
        std::string error;                  // empty: the style is kept
        std::vector<std::string> warnings;
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const Case cases[] = {
            {"a name record of four bytes", {}, ByteWriter(order).u32(0).take(),
             "corrupt database: chunk data ends while reading bytes at 4", {}},
            {"a category count past the chunk", {{0x1B92E, ByteWriter(order).u32(3).u32(1).take()}},
             {}, "error", {}},
            {"a broken transparency list", {{0x1B92C, ByteVec{1}}}, {}, "",
             {"object style 10, transparency: attribute list left out: corrupt database: chunk "
              "data ends while reading bytes at 0"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The name record goes in first, either the good one or the one from the case. Since
            // an empty ByteVec means no replacement, a case cannot ask for a name record of zero
            // bytes.
            std::vector<fixture::Chunk> chunks{
                {0x1B907, c.name_record.empty()
                              ? object_style_name_record(order, 0, "Style")
                              : c.name_record}};
            chunks.insert(chunks.end(), c.extra.begin(), c.extra.end());
            StyleObjects objects(order);
            objects.object(kObjectStyle, kObjectStyleClass, chunks);
            auto opened = fixture::open_objects(order, objects.take());
            Reader reader = opened->reader();
            auto read = read_object_style(reader, kObjectStyle);
            if (c.error.empty()) {
                ASSERT_TRUE(read) << display_error(read.error());
                ASSERT_TRUE(*read);
                EXPECT_EQ((*read)->name, "Style");
                EXPECT_TRUE((*read)->transparency_attributes.entries().empty());
            } else {
                ASSERT_FALSE(read);
                // The word "error" in a case accepts a failure with whatever text; other texts
                // have to match in full.
                if (c.error != "error") {
                    EXPECT_EQ(display_error(read.error()), c.error);
                }
            }
            // Compared after a failure too: the failing cases expect the error alone and no
            // warning beside it.
            EXPECT_EQ(reader.warnings(), c.warnings);
        }
    }
}

}  // namespace
}  // namespace quib
