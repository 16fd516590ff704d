/*
 * Builds small in-memory documents from table specs, runs the table reader over them, and checks
 * the resulting table, error text or warnings. Most tests describe a table with a TableSpec, turn
 * it into objects with table_objects, and go through the local read helpers to read_table. The
 * story tests call read_story instead, to see how a table's failure reaches the story around it,
 * and one test feeds single items straight to read_text_cell_width. Declared counts are set apart
 * from the cell data, so a case can make the two disagree. Tests on repeated objects depend on one
 * Reader seeing the reads in sequence, because what an earlier read took decides what a later one
 * leaves out.
 */
#include "model/tables/table_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "model/reader.hpp"
#include "model/stories/story.hpp"
#include "opened_indd.hpp"
#include "story_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::stories;
using namespace fixture::tables;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;

// These uids match what table_objects uses when a spec leaves its uids alone: reading anchor 30
// yields the table with uid 31. Changing them here without the fixture defaults would break the
// lookups and the expected messages.
constexpr std::uint32_t kAnchor = 30;
constexpr std::uint32_t kTable = 31;
constexpr std::uint32_t kStory = 10;

// Keeps the document and the reader alive next to the table, so a test can still ask the reader
// for its warnings afterwards. Members are destroyed in reverse order, so the reader, which is
// made from the document, goes before it.
struct ReadTable {
    std::unique_ptr<fixture::OpenedIndd> doc;
    std::unique_ptr<Reader> reader;
    // Has three outcomes: an error, a successful read that found no table (an empty optional), and
    // a table. Tests check both layers before they dereference twice.
    Expected<std::optional<Table>> table;
};

ReadTable read(ByteOrder order, std::vector<ObjectSpec> objects) {
    // The "not read" error only fills the slot until read_table's result replaces it below.
    ReadTable r{fixture::open_objects(order, std::move(objects)), nullptr,
                std::unexpected(Error::corrupt("not read"))};
    r.reader = std::make_unique<Reader>(r.doc->reader());
    // The version is set by hand and has to be in place before the read starts; the tests that
    // build their own Reader do the same.
    r.reader->version_major = 16;
    r.table = read_table(*r.reader, kAnchor);
    return r;
}

ReadTable read(ByteOrder order, const TableSpec& spec,
               std::vector<ObjectSpec> more = {}) {
    // The extra objects go after the table's own, so the anchor stays at index 0 and the table at
    // index 1.
    auto objects = table_objects(order, spec);
    for (auto& object : more) objects.push_back(std::move(object));
    return read(order, std::move(objects));
}

// Builds the exact error for a table whose declared counts exceed what its cells fill. The first
// pair is the declared size and the second the size found, so consistency(1, 3, 1, 2) is a 1 by 3
// table whose data gives one row of two columns.
std::string consistency(std::uint32_t rows, std::uint32_t columns, std::size_t filled_rows,
                        std::size_t filled_columns, std::uint32_t table = kTable) {
    return "corrupt database: table " + std::to_string(table) + " has " + std::to_string(rows) + " rows and " +
           std::to_string(columns) + " columns, but its cells fill " +
           std::to_string(filled_rows) + " rows and " + std::to_string(filled_columns) +
           " columns";
}

// A 1-row table whose single block holds the body.
TableSpec one_block(std::uint32_t rows, std::uint32_t columns, BlockBodySpec body) {
    TableSpec spec;
    // The declared counts are not derived from the body, which lets a case pair, say, 1 by 3 with
    // a grid of 1 by 2.
    spec.rows = rows;
    spec.columns = columns;
    spec.blocks = {std::move(body)};
    return spec;
}

TEST(TableReader, ReadsOrFails) {
    struct Case {
        const char* name;
        // A function rather than a ready spec, since entries inside a spec are encoded in a byte
        // order and each case runs once per order.
        std::function<TableSpec(ByteOrder)> spec;
        std::string error;  // empty: the table reads
        // May be null, as it is for the cases that expect an error; the loop skips it then.
        std::function<void(const Table&)> check;
    };
    const Case cases[] = {
        {"a zero-sized table without cell data reads empty",
         [](ByteOrder) {
             TableSpec spec;
             spec.has_cell_data = false;
             return spec;
         },
         "",
         [](const Table& t) {
             EXPECT_TRUE(t.rows.empty());
             EXPECT_TRUE(t.column_widths.empty());
             EXPECT_TRUE(t.cells.empty());
             EXPECT_EQ(t.uid, kTable);
         }},
        {"rows without cell data fail the consistency check",
         [](ByteOrder) {
             TableSpec spec;
             // Without cell data both filled counts are 0. The 0 by 0 table above agrees with that
             // and reads; 2 by 1 does not.
             spec.rows = 2;
             spec.columns = 1;
             spec.has_cell_data = false;
             return spec;
         },
         consistency(2, 1, 0, 0), nullptr},
        {"a row list shorter than the column count fails",
         [](ByteOrder) { return one_block(1, 3, full_grid(1, 2)); }, consistency(1, 3, 1, 2),
         nullptr},
        {"more and longer row lists than the counts pass",
         [](ByteOrder) { return one_block(1, 1, full_grid(2, 2)); }, "",
         [](const Table& t) {
             // Rows and column widths follow the declared 1 by 1, while the cells and the grid
             // keep all of the 2 by 2 data. Code that walks the grid therefore can't assume it is
             // as small as the row list.
             EXPECT_EQ(t.rows.size(), 1u);
             EXPECT_EQ(t.column_widths.size(), 1u);
             EXPECT_EQ(t.cells.size(), 4u);
             EXPECT_EQ(t.cell_record_grid.size(), 2u);
         }},
        {"a row list cut short by the body's end fails the table",
         [](ByteOrder) {
             BlockBodySpec body = full_grid(1, 2);
             // The row list claims five keys although only two are written.
             body.stored_key_counts = {5};
             // With the record lists gone nothing follows M, so the overlong row list meets the
             // end of the body instead of taking record bytes as keys.
             body.records.clear();
             body.record_list_count = std::nullopt;
             return one_block(1, 2, body);
         },
         // Runs, list count, key count, two keys and M make 24 bytes: the
         // list takes M as its third key and runs out at its fourth.
         fixture::data_ends(24), nullptr},
        {"row lists from M on are read but not kept",
         [](ByteOrder) {
             BlockBodySpec body = full_grid(3, 1);
             // M, the number of record lists, drops to 1 while N, the number of row lists, stays
             // 3. Only the first row list has records to go with it, and that still satisfies the
             // one declared row.
             body.record_list_count = 1;
             body.records.resize(1);
             return one_block(1, 1, body);
         },
         "",
         [](const Table& t) {
             EXPECT_EQ(t.cell_record_grid.size(), 1u);
             ASSERT_EQ(t.cells.size(), 1u);
             EXPECT_EQ(t.cells[0].cell_key, 1u);
         }},
        {"M below N gives too few rows",
         [](ByteOrder) {
             BlockBodySpec body = full_grid(3, 1);
             body.record_list_count = 1;
             body.records.resize(1);
             // Same body as the case before, but two rows are declared. The lists from M on don't
             // count as filled, so one row is found and the check fails.
             return one_block(2, 1, body);
         },
         consistency(2, 1, 1, 1), nullptr},
    };
    for (const ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            auto r = read(order, c.spec(order));
            if (!c.error.empty()) {
                // The whole message is compared, and the loop moves on because there is no table
                // to look into.
                EXPECT_EQ(error_text(r.table), c.error);
                continue;
            }
            // A failed ASSERT returns from the test, so the remaining cases don't run; the trace
            // names the one that stopped it.
            ASSERT_TRUE(r.table) << error_text(r.table);
            ASSERT_TRUE(r.table->has_value());
            if (c.check) c.check(**r.table);
        }
    }
}

TEST(TableReader, WidthsAndRowsFill) {
    struct Case {
        const char* name;
        std::uint32_t columns;
        // No value means the table has no column records at all, which differs from a record that
        // is there but carries no width.
        std::optional<std::vector<RunRecordSpec>> records;
        std::vector<double> widths;
    };
    // Encoded as little-endian, so the column cases below have to be read in that order too.
    const auto width = [](double w) { return f64_entry(ByteOrder::Little, 0xB60D, w); };
    // Runs fill the columns from left to right. In the first case 30 covers columns 0 and 1, 40
    // covers column 2, and the last record goes on to fill columns 3 and 4. In the cut case a run
    // of 9 takes all 3 columns, so the 20 is never reached.
    const Case cases[] = {
        {"runs of 2 and 1 and the last repeated", 5, {{{2, {width(30)}}, {1, {width(40)}}}},
         {30, 30, 40, 40, 40}},
        {"no column records", 3, std::nullopt, {0, 0, 0}},
        {"a run past the column count is cut; further records ignored", 3,
         {{{9, {width(10)}}, {1, {width(20)}}}}, {10, 10, 10}},
        {"a record without a width gives 0", 2, {{{1, {}}, {1, {width(5)}}}}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is as wide as the declared columns, so the consistency check passes and only
        // the widths are under test.
        TableSpec spec = one_block(1, c.columns, full_grid(1, c.columns));
        spec.column_records = c.records;
        auto r = read(ByteOrder::Little, spec);
        ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
        EXPECT_EQ((*r.table)->column_widths, c.widths);
    }

    for (const ByteOrder order : kByteOrders) {
        TableSpec spec = one_block(3, 1, full_grid(3, 1));
        // One record of length 1 for three rows. Unlike the last column record, it isn't repeated:
        // rows 1 and 2 get neither heights nor attributes.
        spec.row_records = {{{1, {f64_entry(order, 0xB60C, 12.5), f64_entry(order, 0xB66E, 3)}}}};
        auto r = read(order, spec);
        ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
        const auto& rows = (*r.table)->rows;
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].single_row_height, 12.5);
        EXPECT_EQ(rows[0].minimum_height, 3.0);
        EXPECT_EQ(rows[0].attributes->kind(), AttributeListKind::Table);
        EXPECT_EQ(rows[0].attributes->entries().size(), 2u);
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_FALSE(rows[i].single_row_height);
            EXPECT_FALSE(rows[i].minimum_height);
            // A row without a record still has a list to dereference, an empty one of kind None,
            // so callers need no null check.
            EXPECT_EQ(rows[i].attributes->kind(), AttributeListKind::None);
            EXPECT_TRUE(rows[i].attributes->entries().empty());
        }
    }
}

TEST(TableReader, RowsShareTheirRecordsList) {
    // 100 rows of one record of 42,000 entries hold those 42,000 entries
    // once, not 4.2 million copies.
    BlockBodySpec body;
    // A hundred empty row lists, with as many record lists so that none is dropped, fill 100 rows
    // and 0 columns. That matches the declared counts without making a single cell.
    body.row_lists.resize(100);
    body.records.resize(100);
    TableSpec spec = one_block(100, 0, body);
    RunRecordSpec record{100, {}};
    for (std::uint32_t i = 0; i < 42'000; ++i) {
        record.attributes.push_back(u32_entry(ByteOrder::Little, 0xB69F, 1));
    }
    spec.row_records = {{record}};
    auto r = read(ByteOrder::Little, spec);
    ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
    const std::vector<TableRow>& rows = (*r.table)->rows;
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[0].attributes->entries().size(), 42'000u);
    // Equal entries would also hold for 100 separate copies; sharing is what shows the list is
    // stored once.
    for (const TableRow& row : rows) EXPECT_TRUE(row.attributes.shares(rows[0].attributes));

    // A record of half the rows: the others hold no list.
    spec.row_records->front().length = 50;
    // Replaces the table that `rows` refers to, so the checks from here on bind a new reference.
    r = read(ByteOrder::Little, spec);
    ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
    const std::vector<TableRow>& half = (*r.table)->rows;
    // A run of 50 covers rows 0 to 49, which makes row 49 the last with the list and row 50 the
    // first without.
    EXPECT_TRUE(half.at(49).attributes.shares(half.at(0).attributes));
    EXPECT_EQ(half.at(49).attributes->entries().size(), 42'000u);
    EXPECT_TRUE(half.at(50).attributes->entries().empty());
}

TEST(TableReader, CellsRecordsAndPositions) {
    for (const ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        BlockBodySpec body;
        // The first run covers position 0 and the second, of length 2, positions 1 and 2. Position
        // 3 has no run, hence the empty last entry in the expected grid.
        body.runs = {{1, std::vector{u32_entry(order, 0xB645, 2)}, 7, 0x50},
                     {2, std::nullopt, 0, 0}};
        // A text cell, a position of another class, a graphic cell with a
        // short item, and a position past the records.
        body.row_lists = {{0x11, 0x12, 0x13, 0x14}};
        body.records = {{text_cell(order, 96), CellRecordSpec{0x1234, {}, std::nullopt},
                         graphic_cell(order, 77, 73)}};
        TableSpec spec = one_block(1, 4, body);
        // Style 0 reads as no style, and direction 2 is not right to left; a later test covers
        // direction 1 and a nonzero style.
        spec.table_style = 0;
        spec.direction = 2;
        auto r = read(order, spec);
        ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
        const Table& t = **r.table;
        // Four keys fill the four columns, though only two of them become cells. The count check
        // goes by the row list, not by the cells made from it.
        ASSERT_EQ(t.cells.size(), 2u);
        EXPECT_EQ(t.cells[0].kind, CellKind::Text);
        EXPECT_EQ(t.cells[0].width, 96.0);
        EXPECT_EQ(t.cells[0].record, 0u);
        EXPECT_EQ(t.cells[0].cell_key, 0x11u);
        EXPECT_EQ(t.cells[1].kind, CellKind::Graphic);
        // The column is the position in the row, not the index among the cells: the skipped
        // position 1 still takes up its column.
        EXPECT_EQ(t.cells[1].column, 2u);
        EXPECT_EQ(t.cells[1].record, 1u);
        EXPECT_FALSE(t.cells[1].width);
        EXPECT_TRUE(t.cells[1].items.empty());
        ASSERT_EQ(t.cell_records.size(), 2u);
        EXPECT_EQ(t.cell_records[0].priority, 7u);
        EXPECT_EQ(t.cell_records[0].cell_style, 0x50u);
        EXPECT_EQ(t.cell_records[0].attributes.kind(), AttributeListKind::Cell);
        EXPECT_EQ(t.cell_records[1].attributes.kind(), AttributeListKind::None);
        using Grid = std::vector<std::vector<std::optional<std::size_t>>>;
        EXPECT_EQ(t.cell_record_grid, (Grid{{0, 1, 1, std::nullopt}}));
        EXPECT_FALSE(t.applied_table_style);
        EXPECT_FALSE(t.right_to_left);
    }
}

TEST(TableReader, PositionMapIsCappedByTheBlockLength) {
    BlockBodySpec body = full_grid(1, 3);
    // The first run claims every position there could be; the second gets none.
    body.runs = {{0xFFFFFFFF, std::nullopt, 0, 0}, {1, std::nullopt, 0, 0}};
    auto r = read(ByteOrder::Little, one_block(1, 3, body));
    ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
    const Table& t = **r.table;
    // Both runs leave a cell record, even though the second is given no position; only the map is
    // cut, to the three positions of the block.
    EXPECT_EQ(t.cell_records.size(), 2u);
    using Row = std::vector<std::optional<std::size_t>>;
    EXPECT_EQ(t.cell_record_grid.at(0), (Row{0, 0, 0}));
}

// Calls the width reader directly, without a document. Two independent conditions each make it
// skip four bytes, so the width is found 0, 4 or 8 bytes beyond its plain place.
TEST(TableReader, TextCellWidthItems) {
    struct Case {
        const char* name;
        std::function<ByteVec(ByteOrder)> item;
        std::optional<double> width;
    };
    const Case cases[] = {
        {"plain", [](ByteOrder o) { return width_item(o, 46); }, 46.0},
        {"low flag bits skip four bytes", [](ByteOrder o) { return width_item(o, 8, 0x1F); },
         8.0},
        {"bit 31 of the third word skips four bytes",
         [](ByteOrder o) { return width_item(o, 9, 0, 0x80000000u); }, 9.0},
        {"both skips", [](ByteOrder o) { return width_item(o, 10, 0xF, 0x80000001u); },
         10.0},
        {"a zero second word means no width",
         [](ByteOrder o) { return width_item(o, 46, 0, 0, 0); }, std::nullopt},
        {"one byte short", [](ByteOrder o) {
             // Dropping the last byte of a complete item must give no width, not a read beyond its
             // end.
             ByteVec item = width_item(o, 46);
             item.pop_back();
             return item;
         },
         std::nullopt},
        {"empty", [](ByteOrder) { return ByteVec{}; }, std::nullopt},
    };
    for (const ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            const ByteVec item = c.item(order);
            EXPECT_EQ(read_text_cell_width(item, order), c.width);
        }
    }
}

TEST(TableReader, ChunksAroundTheCells) {
    struct Case {
        const char* name;
        std::function<std::vector<ObjectSpec>(ByteOrder)> objects;
        // "none" is a successful read that finds no table, which is distinct from an error; text
        // other than the two keywords is compared as the full message.
        std::string outcome;  // "none", "table", or the error
        std::function<void(const Table&)> check;
    };
    // Gives a valid 1 by 1 table for the cases to damage: index 0 is the anchor and index 1 the
    // table.
    const auto base = [](ByteOrder o) {
        return table_objects(o, one_block(1, 1, full_grid(1, 1)));
    };
    const Case cases[] = {
        {"an anchor without its chunk names no table",
         [&](ByteOrder o) {
             auto objects = base(o);
             objects[0].data = fixture::chunk_run(o, {});
             return objects;
         },
         "none", nullptr},
        {"an anchor naming an object of another class names no table",
         [&](ByteOrder o) {
             auto objects = base(o);
             // The anchor still names uid 31, but the object there is no longer of the table's
             // class. That counts as no table, not as damage.
             objects[1].class_id = 0x1234;
             return objects;
         },
         "none", nullptr},
        {"an anchor chunk shorter than four bytes",
         [&](ByteOrder o) {
             auto objects = base(o);
             // The uid takes four bytes and only three are there. The error gives the offset where
             // the failed read began, here 0.
             objects[0].data = fixture::chunk_run(o, {{0xB67D, {1, 2, 3}}});
             return objects;
         },
         fixture::data_ends(0), nullptr},
        {"a table without its counts chunk",
         [&](ByteOrder o) {
             auto objects = base(o);
             // Once the anchor leads to a real table object, its missing counts are an error
             // instead of "none".
             objects[1].data = fixture::chunk_run(o, {});
             return objects;
         },
         "corrupt database: object 31 has no chunk 0xb608", nullptr},
        {"direction 1, a style and attributes",
         [&](ByteOrder o) {
             TableSpec spec = one_block(1, 1, full_grid(1, 1));
             spec.direction = 1;
             spec.table_style = 0x77;
             spec.attributes = {u32_entry(o, 0xB645, 3)};
             return table_objects(o, spec);
         },
         "table",
         [](const Table& t) {
             EXPECT_TRUE(t.right_to_left);
             EXPECT_EQ(t.applied_table_style, 0x77u);
             EXPECT_EQ(t.attributes.entries().size(), 1u);
         }},
        {"a graphic cell whose content object is of another class has no items",
         [&](ByteOrder o) {
             BlockBodySpec body;
             body.row_lists = {{1}};
             body.records = {{graphic_cell(o, 60)}};
             auto objects = table_objects(o, one_block(1, 1, body));
             objects.push_back(cell_content_object(o, 60, {}));
             // A content object of the wrong class is passed over and the table still reads; the
             // next case keeps the class but cuts the data, and that fails the whole table.
             objects.back().class_id = 0x1234;
             return objects;
         },
         "table", [](const Table& t) { EXPECT_TRUE(t.cells.at(0).items.empty()); }},
        {"a content object whose list header is cut fails the table",
         [&](ByteOrder o) {
             BlockBodySpec body;
             body.row_lists = {{1}};
             body.records = {{graphic_cell(o, 60)}};
             auto objects = table_objects(o, one_block(1, 1, body));
             objects.push_back(cell_content_object(o, 60, {}));
             objects.back().data = fixture::chunk_run(o, {{0x10466, ByteVec(4, 0)}});
             return objects;
         },
         fixture::data_ends(0), nullptr},
    };
    for (const ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            auto r = read(order, c.objects(order));
            if (c.outcome == "none") {
                ASSERT_TRUE(r.table) << error_text(r.table);
                EXPECT_FALSE(r.table->has_value());
            } else if (c.outcome == "table") {
                ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
                if (c.check) c.check(**r.table);
            } else {
                EXPECT_EQ(error_text(r.table), c.outcome);
            }
        }
    }
}

// Forty graphic cells name one content object: the first cell takes its
// item, and the others leave the object out at once rather than copy its
// list again to meet its item as a repeat.
TEST(TableReader, ContentObjectOfManyCellsIsReadOnce) {
    for (const ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        BlockBodySpec body;
        // One row list and one record list, filled in step so that each key has its record at the
        // same position.
        body.row_lists.emplace_back();
        body.records.emplace_back();
        for (std::uint32_t key = 1; key <= 40; ++key) {
            body.row_lists[0].push_back(key);
            body.records[0].push_back(fixture::tables::graphic_cell(order, 60));
        }
        // Content object 60 lists the single item 70, and both are added because the table's own
        // objects don't include them.
        auto r = read(order, one_block(1, 40, body),
                      {fixture::tables::cell_content_object(order, 60, {70}),
                       {70, 0x401, fixture::chunk_run(order, {}), {}}});
        ASSERT_TRUE(r.table && r.table->has_value()) << error_text(r.table);
        const Table& t = **r.table;
        ASSERT_EQ(t.cells.size(), 40u);
        ASSERT_EQ(t.cells[0].items.size(), 1u);
        EXPECT_EQ(t.cells[0].items[0].uid, 70u);
        for (std::size_t i = 1; i < t.cells.size(); ++i) EXPECT_TRUE(t.cells[i].items.empty()) << i;
        // Forty cells less the first make 39 warnings, all with the same text.
        EXPECT_EQ(r.reader->warnings(),
                  std::vector<std::string>(39, "cell content 60 is listed more than once; left out"));
    }
}

// A story "a<table>b" whose table anchor sits at 1; `extra` markers follow.
StorySpec story_with_anchors(ByteOrder order,
                                      std::vector<std::pair<std::uint32_t, std::uint32_t>> at1,
                                      std::vector<std::pair<std::uint32_t, std::uint32_t>> at2) {
    // The literal is split before the b because b is a hex digit and would otherwise become part
    // of the escape. The text has four characters, and the marker runs of 1, 1 and 2 cover them:
    // at1 applies at position 1 and at2 from position 2. Each pair holds a marker's number and the
    // uid of the anchor object it names.
    return StorySpec{
        kStory, kStoryClass,
        {StrandSpec{11,
                             kTextStrandClass,
                             {{12, 0x202, {text_run(order, "a\x16\x16" "b")}, 0},
                              {13, 0x209,
                               {marker_run(order, 1, {}), marker_run(order, 1, at1),
                                marker_run(order, 2, at2)},
                               0}},
                             true}},
        {}};
}

TEST(TableReader, StoryWarnings) {
    struct Case {
        const char* name;
        std::function<std::vector<ObjectSpec>(ByteOrder)> objects;
        // Text positions of the tables that remain in the story, in the order the story holds
        // them.
        std::vector<std::uint64_t> positions;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a damaged table is left out and the story stays",
         [](ByteOrder o) {
             auto objects = story_objects(o, story_with_anchors(o, {{0xB651, kAnchor}}, {}));
             TableSpec spec;
             spec.rows = 1;
             spec.columns = 1;
             // A 1 by 1 table without cell data fails in the reader; the story turns that error
             // into a warning and keeps its text.
             spec.has_cell_data = false;
             for (auto& object : table_objects(o, spec)) objects.push_back(object);
             return objects;
         },
         {},
         {"story 10: table left out: " + consistency(1, 1, 0, 0)}},
        {"a table anchored twice is read once",
         [](ByteOrder o) {
             auto objects = story_objects(
                 o, story_with_anchors(o, {{0xB651, kAnchor}}, {{0xB651, 40}}));
             for (auto& object : table_objects(o, one_block(1, 1, full_grid(1, 1)))) {
                 objects.push_back(object);
             }
             // A second anchor object, 40, that names the same table 31. Repeats are judged by the
             // table and not by the anchor, so position 1 keeps it and position 2 is left out.
             objects.push_back({40, 0xB651,
                                fixture::chunk_run(o, {{0xB67D, ByteWriter(o).u32(kTable).take()}}),
                                {}});
             return objects;
         },
         {1}, {"story 10: table 31 is anchored more than once; left out"}},
        {"a table naming another's cell data is left out by the counts check",
         [](ByteOrder o) {
             auto objects = story_objects(o, story_with_anchors(o, {{0xB651, kAnchor}}, {{0xB651, 40}}));
             for (auto& object : table_objects(o, one_block(1, 1, full_grid(1, 1)))) objects.push_back(object);
             TableSpec second = one_block(1, 1, full_grid(1, 1));
             second.anchor_uid = 40;
             second.table_uid = 41;
             auto named = table_objects(o, second);
             // Only the second table's anchor and table object are added. It still points to cell
             // data 32, which the first table has already taken, so it ends up with no cells and
             // fails the counts check.
             objects.push_back(named[0]);
             objects.push_back(named[1]);
             return objects;
         },
         {1},
         {"cell data 32 is listed more than once; left out",
          "story 10: table left out: " + consistency(1, 1, 0, 0, 41)}},
    };
    for (const ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            // The document stays in scope for as long as the reader made from it is used.
            auto doc = fixture::open_objects(order, c.objects(order));
            Reader reader = doc->reader();
            reader.version_major = 16;
            auto story = read_story(reader, kStory);
            ASSERT_TRUE(story) << error_text(story);
            std::vector<std::uint64_t> positions;
            for (const auto& [position, table] : story->tables) positions.push_back(position);
            EXPECT_EQ(positions, c.positions);
            // Compared in order: the reader's own warning about the cell data comes before the
            // story's warning that the table was left out.
            EXPECT_EQ(reader.warnings(), c.warnings);
            EXPECT_FALSE(story->text_ranges.empty());
        }
    }
}

// Tables that share one cell data object, its list naming one block
// `entries` times: the first table walks the list once, and every later one
// is left out without a walk. Each entry the walks meet again is a warning
// counted, so a walk per table would count `entries` per table.
TEST(TableReader, SharedCellDataIsWalkedOnce) {
    constexpr std::uint32_t kTables = 40;
    // With one entry there are no repeats in the list, so the two sizes tell the cost of the walk
    // apart from the cost per table.
    for (const std::uint16_t entries : {1, 2000}) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        const ByteOrder order = ByteOrder::Little;
        TableSpec first = one_block(1, 1, full_grid(1, 1));
        first.block_listings = entries;
        std::vector<ObjectSpec> objects = table_objects(order, first);
        for (std::uint32_t i = 1; i < kTables; ++i) {
            TableSpec other = first;
            // Anchors get even uids and tables the odd ones after them, from 102 and 103 up to 178
            // and 179, clear of the first table's objects.
            other.anchor_uid = 100 + 2 * i;
            other.table_uid = other.anchor_uid + 1;
            auto named = table_objects(order, other);
            objects.push_back(named[0]);
            objects.push_back(named[1]);
        }
        auto doc = fixture::open_objects(order, std::move(objects));
        Reader reader = doc->reader();
        reader.version_major = 16;
        // The first table has to be read first, and the same reader has to serve all later reads,
        // since it remembers which cell data was taken.
        auto table = read_table(reader, kAnchor);
        ASSERT_TRUE(table && table->has_value()) << error_text(table);
        EXPECT_EQ((*table)->cells.size(), 1u);
        for (std::uint32_t i = 1; i < kTables; ++i) {
            EXPECT_EQ(error_text(read_table(reader, 100 + 2 * i)), consistency(1, 1, 0, 0, 101 + 2 * i));
        }
        // The block's repeats in the one walk, and each later table's cell data.
        EXPECT_EQ(reader.warnings().count(), (entries - 1u) + (kTables - 1u));
    }
}

}  // namespace
}  // namespace quib
