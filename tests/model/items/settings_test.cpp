// Common settings, text wrap, labels and export options of page items.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "model/items/common.hpp"
#include "model/items/export_options.hpp"
#include "model/items/labels.hpp"
#include "model/items/text_wrap.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::items;

// Each TEST_P of this class runs once per byte order, so records have to be built with order() and
// not with a fixed order.
class ItemSettingsTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }

    // Opens the built document afresh, hands the callable a Reader and returns what it gave. File
    // and Reader end with the call, so a result must own its data. Warnings are copied after the
    // callable has run, since the reading adds them.
    template <class Read>
    auto read(const ItemDocument& doc, Read reader_call, std::vector<std::string>* warnings = nullptr) {
        auto indd = doc.open();
        Reader reader = indd->reader();
        auto result = reader_call(reader);
        if (warnings) *warnings = reader.warnings();
        return result;
    }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, ItemSettingsTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(ItemSettingsTest, CommonSettingsChunks) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // 0x418 gives the name even with 0x2C10 beside it. The 16-bit 0 in 0x2C32 means hidden, so the
    // stored value is the reverse of the field. Of 0x22228 only the first byte counts: 0x77 is
    // kept, 0xFF is not.
    doc.object(5, kGroupClass, {{0x418, flagged(o, "Logo", true)}, {0x2C10, flagged(o, "ignored")},
                                {0x2C32, u16s(o, {0})}, {0x2C2D, u32s(o, {1})},
                                {0x22228, ByteVec{0x77, 0xFF}}, {0x1623, u16s(o, {1})},
                                {0x21D4E, join({u32s(o, {1}), u32s(o, {4, 5, 6})})},
                                {0x1424, join({u32s(o, {2}), counted(o, {9})})},
                                {0x324, u32s(o, {11, 3})}, {0x1E261, f64s(o, {0, 0, 0, 1})},
                                {0x1E262, u16s(o, {1})}});
    // Chunk 0x324 names spread layer object 11, not a layer. The reader follows that object's
    // 0x302 to layer 12, which is why 12 is expected below; the 3 beside it is the position.
    doc.object(11, kSpreadLayerClass, {{0x302, u32s(o, {12})}});
    doc.object(12, kLayerClass);
    auto common = read(doc, [](Reader& r) { return read_item_common(r, 5); });
    ASSERT_TRUE(common) << error_text(common);
    EXPECT_EQ(common->name, (FlaggedString{"Logo", true}));
    EXPECT_TRUE(common->hidden);
    EXPECT_TRUE(common->locked);
    EXPECT_EQ(common->layout_constraints, 0x77);
    EXPECT_TRUE(common->graphic_content);
    // The leading count is in pairs: 1 takes the two values 4 and 5, and the 6 after them is
    // passed over.
    EXPECT_EQ(common->parent_interface_change_counts, (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(common->override_marker, 2u);
    EXPECT_EQ(common->overridden_props, (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(common->before_grouping_layer, 12u);
    EXPECT_EQ(common->before_grouping_layer_position, 3u);
    EXPECT_TRUE(common->alt_text.crop_sync_rect);
    EXPECT_TRUE(common->alt_text.ai_generated);
    EXPECT_FALSE(common->alt_text.generation_error);
    // Checks for an empty optional, not a stored false: no chunk here names an owner, so there is
    // no master spread to allow or forbid overrides.
    EXPECT_FALSE(common->allow_overrides);
}

// Shows which chunks must be whole. A short name, change count list or override marker fails the
// item; a short hidden flag or before-grouping record is passed over as if it were not there.
TEST_P(ItemSettingsTest, CommonSettingsFailuresAndShortChunks) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::uint32_t tag;
        ByteVec data;
        std::string error;  // "" when the read passes
    };
    // A change count of n needs 4 + 8n bytes. With count 2, a 12-byte chunk is refused by the
    // check on the count itself, whereas 16 bytes get past it and fail at offset 16 on the fourth
    // value, since 20 are needed.
    const Case cases[] = {
        {"empty name", 0x2C10, {}, data_ends(0)},
        {"change counts 12 bytes, count 1", 0x21D50, join({u32s(o, {1, 7, 8})}), ""},
        {"change counts 12 bytes, count 2", 0x21D50, join({u32s(o, {2, 7, 8})}),
         "corrupt database: item 5: 2 change counts"},
        {"change counts 16 bytes, count 2", 0x21D50, join({u32s(o, {2, 7, 8, 9})}), data_ends(16)},
        {"short override marker", 0x1424, zeros(3), data_ends(0)},
        {"one-byte hidden flag", 0x2C32, zeros(1), ""},
        {"short before-grouping layer", 0x324, zeros(3), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, kFrameClass, {{c.tag, c.data}});
        auto common = read(doc, [](Reader& r) { return read_item_common(r, 5); });
        if (c.error.empty()) {
            ASSERT_TRUE(common) << error_text(common);
            // Matters for the one-byte flag: a whole 16-bit 0 would mean hidden, so false shows
            // that the short chunk was not read as a zero.
            EXPECT_FALSE(common->hidden);
        } else {
            EXPECT_EQ(error_text(common), c.error);
        }
    }
}

// The setting has a value only where the owner is a master spread. Overrides are then allowed
// unless 0x142D holds 1; a 2 there does not forbid them. An owner that is a plain spread (41) or
// has no object (77) leaves the setting empty.
TEST_P(ItemSettingsTest, AllowOverridesOnMasterSpreads) {
    const ByteOrder o = order();
    struct Case {
        std::uint32_t owner_tag;
        std::uint32_t owner;
        std::optional<ByteVec> forbid;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {0x15B, 40, std::nullopt, true},       {0x15B, 40, u32s(o, {1}), false},
        {0x15B, 40, u32s(o, {2}), true},       {0x15B, 41, std::nullopt, std::nullopt},
        {0x14526, 40, std::nullopt, true},     {0x15B, 77, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ItemDocument doc(o);
        doc.object(40, kMasterSpreadClass);
        doc.object(41, kSpreadClass);
        doc.object(5, kFrameClass, {{c.owner_tag, join({u32s(o, {c.owner, 0}), counted(o, {})})}});
        if (c.forbid) doc.chunk(5, 0x142D, *c.forbid);
        auto common = read(doc, [](Reader& r) { return read_item_common(r, 5); });
        ASSERT_TRUE(common);
        EXPECT_EQ(common->allow_overrides, c.expected);
    }
}

// Only the first value of the first list named CustomSizeType counts. The later list with 4 is
// there as a trap: when the first one is empty or does not parse, the answer is nothing and not 4.
TEST(CustomSizeTypeTest, FirstEntryParsesAsUnsignedDecimal) {
    const auto entries = [](std::vector<std::string> values) {
        return std::vector<NamedTextList>{{"Other", {"9"}}, {"CustomSizeType", values},
                                          {"CustomSizeType", {"4"}}};
    };
    EXPECT_EQ(find_custom_size_type(entries({"+3"})), 3u);
    EXPECT_EQ(find_custom_size_type(entries({"4294967295"})), 0xFFFFFFFFu);
    // Trailing letters, an empty text, a minus sign and 4294967296, one more than 32 bits hold,
    // are refused, although a leading plus is taken above.
    for (const char* bad : {"3a", "", "-3", "4294967296"}) {
        EXPECT_FALSE(find_custom_size_type(entries({bad}))) << bad;
    }
    EXPECT_FALSE(find_custom_size_type(entries({})));
}

TEST_P(ItemSettingsTest, NamedByteListsOfTheExportChunk) {
    const ByteOrder o = order();
    ByteWriter w(o);
    const std::u16string name = utf16_units("CustomSizeType");
    // The length counts UTF-16 units, not the bytes of the encoded text, so it is taken from the
    // string before encoding.
    w.u32(1).u32(static_cast<std::uint32_t>(name.size())).bytes(encode_text_segments(o, name));
    w.zeros(3).u16(1).u8(1).u8(0).text("2");
    ItemDocument doc(o);
    doc.object(5, kFrameClass, {{0x1E22B, w.take()}});
    auto common = read(doc, [](Reader& r) { return read_item_common(r, 5); });
    ASSERT_TRUE(common);
    EXPECT_EQ(common->custom_size_type, 2u);
    doc.chunk(5, 0x1E22B, u32s(o, {3}));  // malformed: dropped silently
    // read() opens the document again and so sees the replaced chunk. A count of 3 with no entries
    // behind it costs the custom size only; the item's settings still read.
    common = read(doc, [](Reader& r) { return read_item_common(r, 5); });
    ASSERT_TRUE(common);
    EXPECT_FALSE(common->custom_size_type);
}

TEST_P(ItemSettingsTest, TextWrapRecordAndContour) {
    const ByteOrder o = order();
    // A whole record is 4 + 4 + 4 * 8 + 2 + 2 = 44 bytes. The resize cuts or zero-pads it, so 43
    // loses the last byte of the side and 50 has six bytes to spare.
    const auto wrap_record = [&](std::uint32_t mode, std::uint32_t contour, std::size_t length) {
        ByteWriter w(o);
        w.u32(mode).u32(contour).f64(1).f64(2).f64(3).f64(4).u16(0).u16(5);
        ByteVec data = w.take();
        data.resize(length, 0);
        return data;
    };
    // One path of one point: path count 1, point count 1, point type 2, then the position 5, 7.
    // The unreadable contour below differs in its type, 3, which its warning names.
    const ByteVec good_path = join({u32s(o, {1, 1, 2}), f64s(o, {5, 7}), u16s(o, {0}),
                                    u32s(o, {0}), u16s(o, {1})});
    struct Case {
        const char* name;
        ByteVec wrap;
        std::optional<ByteVec> contour_record;
        ByteVec contour_path;
        bool has_wrap;
        std::size_t contour_paths;
        std::vector<std::string> warnings;
    };
    // Paths come from the contour whose 10-byte 0x3709 record has a 1 in the 16 bits at offset 8.
    // A 0 there, or a record of 11 bytes, gives an empty contour without a warning. Neither an
    // unknown mode nor an unreadable contour costs the wrap itself.
    const Case cases[] = {
        {"43 bytes", wrap_record(3, 0, 43), std::nullopt, {}, false, 0, {}},
        {"44 bytes", wrap_record(3, 0, 44), std::nullopt, {}, true, 0, {}},
        {"unknown mode", wrap_record(5, 0, 50), std::nullopt, {}, true, 0,
         {"item 5: text wrap mode 5 is not known; left out"}},
        {"contour with path", wrap_record(6, 9, 44), join({zeros(8), u16s(o, {1})}), good_path, true, 1, {}},
        {"contour record of 11 bytes", wrap_record(6, 9, 44), join({zeros(9), u16s(o, {1})}), good_path, true, 0, {}},
        {"contour flag 0", wrap_record(6, 9, 44), zeros(10), good_path, true, 0, {}},
        {"unreadable contour", wrap_record(6, 9, 44), join({zeros(8), u16s(o, {1})}), u32s(o, {1, 1, 3}),
         true, 0, {"item 5: text wrap path not read (corrupt database: object 9: unknown path point type 3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, kFrameClass, {{0x3703, c.wrap}});
        if (c.contour_record) doc.object(9, 0x3702, {{0x3709, *c.contour_record}, {0x162B, c.contour_path}});
        std::vector<std::string> warnings;
        auto wrap = read(doc, [](Reader& r) { return read_text_wrap_path(r, 5); }, &warnings);
        ASSERT_TRUE(wrap) << error_text(wrap);
        EXPECT_EQ(wrap->has_value(), c.has_wrap);
        if (*wrap) {
            EXPECT_EQ((*wrap)->side, 5u);
            EXPECT_EQ((*wrap)->bottom_offset, 4);
            EXPECT_EQ((*wrap)->contour->size(), c.contour_paths);
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// The wraps naming one contour hold its one set of paths; an unreadable
// contour is read once and still warns for each item naming it.
TEST_P(ItemSettingsTest, WrapsShareTheirContour) {
    const ByteOrder o = order();
    ByteWriter wrap(o);
    wrap.u32(6).u32(9).f64(1).f64(2).f64(3).f64(4).u16(0).u16(5);
    const ByteVec record = wrap.take();
    const ByteVec flag = join({zeros(8), u16s(o, {1})});
    const ByteVec path = join({u32s(o, {1, 2, 2}), f64s(o, {5, 7}), u32s(o, {2}), f64s(o, {6, 8}), u16s(o, {0})});
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        ItemDocument doc(o);
        for (std::uint32_t item : {5u, 6u, 7u}) doc.object(item, kFrameClass, {{0x3703, record}});
        doc.object(9, 0x3702, {{0x3709, flag}, {0x162B, readable ? path : u32s(o, {1, 1, 3})}});
        std::vector<std::string> warnings;
        const auto wraps = read(doc, [](Reader& r) {
            std::vector<TextWrap> read;
            for (std::uint32_t item : {5u, 6u, 7u}) {
                if (auto wrap = read_text_wrap_path(r, item); wrap && *wrap) read.push_back(std::move(**wrap));
            }
            return read;
        }, &warnings);
        ASSERT_EQ(wraps.size(), 3u);
        for (const TextWrap& w : wraps) EXPECT_TRUE(w.contour.shares(wraps[0].contour));
        if (readable) {
            ASSERT_EQ(wraps[0].contour->size(), 1u);
            EXPECT_EQ(wraps[0].contour->front().points.size(), 2u);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(wraps[0].contour->empty());
            ASSERT_EQ(warnings.size(), 3u);
            EXPECT_TRUE(warnings[2].starts_with("item 7: text wrap path not read")) << warnings[2];
        }
    }
}

// A label block is a marker, a pair count and two strings per pair. In a frame's 0x6204 it follows
// a 6-byte shape record and may be absent; in a group's 0x2C0B it stands at the start. The class
// passed in decides which applies.
TEST_P(ItemSettingsTest, LabelBlocks) {
    const ByteOrder o = order();
    const auto block = [&](std::uint16_t marker, std::uint32_t count, std::vector<ByteVec> strings) {
        ByteVec data = join({u16s(o, {marker}), u32s(o, {count})});
        for (const ByteVec& s : strings) data.insert(data.end(), s.begin(), s.end());
        return data;
    };
    struct Case {
        const char* name;
        std::uint32_t class_id;
        std::uint32_t tag;
        ByteVec data;
        std::string error;
        std::size_t pairs;
    };
    // The count is checked against length / 8: 3 pairs in 6 + 10 = 16 bytes exceed 16 / 8 = 2. One
    // pair of empty strings fills 16 bytes exactly, 6 for the head and 5 for each string. The 20
    // zero bytes of class 0x660B would fail on their marker if they were read as a frame's.
    const Case cases[] = {
        {"shape record only", kFrameClass, 0x6204, zeros(6), "", 0},
        {"one byte after the shape record", kFrameClass, 0x6204, zeros(7), data_ends(6), 0},
        {"shape labels", kFrameClass, 0x6204, join({zeros(6), block(0x7B7B, 1, {flagged(o, "k"), flagged(o, "v", true)})}), "", 1},
        {"count 0", kGroupClass, 0x2C0B, join({block(0x7B7B, 0, {}), zeros(5)}), "", 0},
        {"count above length / 8", kGroupClass, 0x2C0B, join({block(0x7B7B, 3, {}), zeros(10)}),
         "corrupt database: 3 label pairs", 0},
        {"two empty strings in 16 bytes", kGroupClass, 0x2C0B, block(0x7B7B, 1, {flagged(o, ""), flagged(o, "")}), "", 1},
        {"unknown marker", kGroupClass, 0x2C0B, block(0x7B7C, 0, {}), "corrupt database: label of unknown layout", 0},
        {"EPS text has none", 0x660B, 0x6204, zeros(20), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, c.class_id, {{c.tag, c.data}});
        auto labels = read(doc, [&](Reader& r) { return read_item_labels(r, 5, c.class_id); });
        if (!c.error.empty()) {
            EXPECT_EQ(error_text(labels), c.error);
            continue;
        }
        ASSERT_TRUE(labels) << error_text(labels);
        EXPECT_EQ(labels->size(), c.pairs);
    }
}

TEST_P(ItemSettingsTest, ExportOptions) {
    const ByteOrder o = order();
    const ByteVec group = join({u32s(o, {1}), flagged(o, "alt", true), flagged(o, "dc"), flagged(o, "title")});
    const ByteVec whole = join({group, group, u32s(o, {7}), zeros(3)});
    ItemDocument doc(o);
    doc.object(5, kFrameClass, {{0x1E206, whole}});
    auto options = read(doc, [](Reader& r) { return read_object_export_options(r, 5); });
    ASSERT_TRUE(options && *options) << error_text(options);
    EXPECT_EQ((*options)->custom_alt_text, (FlaggedString{"alt", true}));
    EXPECT_EQ((*options)->actual_metadata_property_path.text, "title");
    EXPECT_EQ((*options)->apply_tag_type, 7u);
    // Cut right after the two groups. The error offset, twice the group size, shows that both were
    // read whole and that the tag type after them is required.
    doc.chunk(5, 0x1E206, join({group, group}));
    options = read(doc, [](Reader& r) { return read_object_export_options(r, 5); });
    EXPECT_EQ(error_text(options), data_ends(2 * group.size()));
    // An item without the chunk is no error: the read succeeds and holds no options.
    doc.object(6, kFrameClass);
    options = read(doc, [](Reader& r) { return read_object_export_options(r, 6); });
    ASSERT_TRUE(options);
    EXPECT_FALSE(*options);
}

}  // namespace
}  // namespace quib
