/*
 * Builds documents that make the lookup of a style expensive: long chains of styles, each based on
 * the one before, or one style with a very long category list. Object styles and the category list
 * are applied by frames, which are collected by UID and placed on a single spread as the last
 * step. Cell and table styles share one builder, which lays out a grid of text cells, applies the
 * deepest style to it and then writes the chain. UIDs are computed from the level, so a style can
 * name its parent without any lookup.
 */
#include "hostile_chain_fixtures.hpp"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_chains {

namespace {

constexpr ByteOrder kChainOrder = ByteOrder::Little;
constexpr std::uint32_t kObjectStyleClass = 0x1B901;
constexpr std::uint32_t kObjectStyleNameChunk = 0x1B907;
constexpr std::uint32_t kObjectStyleAttributesChunk = 0x1B92B;
constexpr std::uint32_t kAppliedObjectStyleChunk = 0x1B916;
constexpr std::uint32_t kFillTint = 0x6E69;
constexpr std::uint32_t kDoubleSubId = 0x6E68;
constexpr std::uint32_t kLeftInset = 0xB62B;
constexpr std::uint32_t kRightInset = 0xB62D;
constexpr std::uint32_t kBodyRegionCellStyle = 0x10452;

// The fixed UIDs lie below the chain, which starts at 0x10000. Frames start at 0x1000000, which
// leaves room for 16,711,680 styles before a chain would run into them.
enum ChainUid : std::uint32_t {
    kChainSpread = 3,
    kChainSpreadLayer = 4,
    kBodyCellStyle = 0x300,
    kFirstChainFrame = 0x1000000,
};

std::uint32_t chain_uid(std::size_t level) {
    return kFirstChainStyle + static_cast<std::uint32_t>(level);
}

// Each level states a value of its own, so no two levels resolve alike.
double level_value(std::size_t level) { return static_cast<double>(level % 97) + 0.5; }

enum class ChainKind { cell, table };

// Makes the table for both kinds, which differ in where the deepest style is applied: in the cell
// run for cell styles, on the table itself for table styles. The depth must be at least 1, because
// the deepest UID comes from depth - 1; a depth of 3 gives styles 0x10000 to 0x10002 and applies
// 0x10002.
ByteVec styled_table(ChainKind kind, std::size_t depth, std::size_t rows, std::size_t columns) {
    const ByteOrder o = kChainOrder;
    const std::uint32_t deepest = chain_uid(depth - 1);
    tables::TableSpec table;
    // Rows and columns must be set first: the column records and the grid below are sized from
    // them.
    std::tie(table.rows, table.columns) =
        std::pair{static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns)};
    table.column_records = std::vector<tables::RunRecordSpec>{{table.columns, {}}};
    tables::BlockBodySpec body = tables::full_grid(table.rows, table.columns);
    for (auto& records : body.records) {
        // Keeps the shape that full_grid gave and replaces the content of each cell record.
        for (tables::CellRecordSpec& record : records) record = tables::text_cell(o, 20);
    }
    // One run covers every position of a row list: each cell applies it.
    body.runs = {{table.columns, std::nullopt, 0, kind == ChainKind::cell ? deepest : 0}};
    table.blocks = {std::move(body)};
    if (kind == ChainKind::table) table.table_style = deepest;

    styles::StyleObjects styles(o);
    for (std::size_t level = 0; level < depth; ++level) {
        // The first style is based on 0, unlike the object style chain, which starts from the
        // basic object style.
        const std::uint32_t based_on = level == 0 ? 0 : chain_uid(level - 1);
        const std::string name = hostile_names::short_name(level);
        if (kind == ChainKind::cell) {
            styles.cell_style(chain_uid(level), based_on, name, false,
                              {tables::f64_entry(o, kLeftInset, level_value(level))});
        } else {
            std::vector<AttributeSpec> attributes{tables::f64_entry(o, kRightInset, level_value(level))};
            // Only the last level names the body cell style, so the levels before it carry nothing
            // but their inset.
            if (level + 1 == depth) attributes.push_back(tables::u32_entry(o, kBodyRegionCellStyle, kBodyCellStyle));
            styles.table_style(chain_uid(level), based_on, name, false, attributes);
        }
    }
    // The style named by the deepest table style has to exist in the document. It stands outside
    // the chain, based on 0, with a left inset of 3.
    if (kind == ChainKind::table) {
        styles.cell_style(kBodyCellStyle, 0, "Body", false, {tables::f64_entry(o, kLeftInset, 3)});
    }
    return hostile_names::lone_table_document(std::move(table), hostile_names::kBasicParagraphStyle,
                                              styles.take());
}

}  // namespace

// Finishes the document, so callers add their styles and frames first. Their UIDs must keep clear
// of the spread's 3 and 4 and of those the basics use.
ByteVec with_frames_on_spread(items::ItemDocument& doc, const std::vector<std::uint32_t>& frames) {
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(kChainOrder, hostile_names::basic_layer_list()));
    doc.spread(kChainSpread, kChainSpreadLayer, hostile_names::kBasicLayer, frames);
    doc.list_spreads({kChainSpread});
    return doc.bytes();
}

// Style n and frame n are made in pairs, so the uses are spread over every depth of the chain.
// Walking it afresh for each frame takes 1 + 2 + ... + n steps: 500,500 for 1,000 styles.
ByteVec object_style_chain(std::size_t styles) {
    const ByteOrder o = kChainOrder;
    items::ItemDocument doc(o);
    std::vector<std::uint32_t> frames;
    for (std::size_t level = 0; level < styles; ++level) {
        const std::uint32_t based_on = level == 0 ? hostile_names::kBasicObjectStyle : chain_uid(level - 1);
        const AttributeSpec tint = attribute(kFillTint, kDoubleSubId, ByteWriter(o).f64(level_value(level)).take());
        doc.object(chain_uid(level), kObjectStyleClass,
                   {{kObjectStyleNameChunk,
                     styles::object_style_name_record(o, based_on, hostile_names::short_name(level))},
                    {kObjectStyleAttributesChunk, styles::counted_attribute_chunk(o, {tint})}});
        const std::uint32_t frame = kFirstChainFrame + static_cast<std::uint32_t>(level);
        doc.item(frame, items::kFrameClass, {});
        doc.chunk(frame, kAppliedObjectStyleChunk, u32s(o, {chain_uid(level)}));
        frames.push_back(frame);
    }
    return with_frames_on_spread(doc, frames);
}

ByteVec cell_style_chain(std::size_t depth, std::size_t rows, std::size_t columns) {
    return styled_table(ChainKind::cell, depth, rows, columns);
}

ByteVec table_style_chain(std::size_t depth, std::size_t rows, std::size_t columns) {
    return styled_table(ChainKind::table, depth, rows, columns);
}

// All frames apply the same style, so the list is written once, however many frames there are.
// With no frames the style is still written, but nothing applies it.
ByteVec long_category_list(std::size_t codes, std::size_t frames) {
    constexpr std::uint32_t kCategoriesChunk = 0x1B92E;
    constexpr std::uint32_t kFirstUntestedCode = 0x7000000;
    const ByteOrder o = kChainOrder;
    items::ItemDocument doc(o);
    ByteWriter list(o);
    list.u32(static_cast<std::uint32_t>(codes));
    // The codes are distinct and consecutive, and there are exactly as many as the count written
    // before them.
    for (std::size_t i = 0; i < codes; ++i) list.u32(kFirstUntestedCode + static_cast<std::uint32_t>(i));
    doc.object(kFirstChainStyle, kObjectStyleClass,
               {{kObjectStyleNameChunk,
                 styles::object_style_name_record(o, hostile_names::kBasicObjectStyle, "Listed")},
                {kCategoriesChunk, list.take()}});
    std::vector<std::uint32_t> uids;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint32_t frame = kFirstChainFrame + static_cast<std::uint32_t>(i);
        doc.item(frame, items::kFrameClass, {});
        doc.chunk(frame, kAppliedObjectStyleChunk, u32s(o, {kFirstChainStyle}));
        uids.push_back(frame);
    }
    return with_frames_on_spread(doc, uids);
}

}  // namespace quib::fixture::hostile_chains
