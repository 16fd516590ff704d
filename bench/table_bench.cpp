// One synthetic table of rows of 100 cells, every tenth row with merged
// cells, and one row list of 100,000 positions that are all empty but its
// first: read, given its spans and written. The time must grow with the
// number of cells, not with its square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "container.hpp"
#include "database.hpp"
#include "idml/context.hpp"
#include "idml/tables/table_writer.hpp"
#include "idml/xml_writer.hpp"
#include "indd_builder.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "model/stories/story.hpp"
#include "model/tables/cell_grid.hpp"
#include "model/tables/table_reader.hpp"
#include "table_fixtures.hpp"

namespace {

using namespace quib;
using namespace quib::fixture;
using namespace quib::fixture::tables;

// Width of the ordinary rows; the column record below is repeated over this many columns.
constexpr std::uint32_t kColumns = 100;
constexpr std::uint32_t kWideRow = 100'000;

ByteVec synthetic_table_file(std::uint32_t rows) {
    const ByteOrder order = ByteOrder::Little;
    TableSpec spec;
    // The extra row is the wide one, added after the ordinary rows.
    spec.rows = rows + 1;
    spec.columns = kColumns;
    spec.column_records = {{{kColumns, {f64_entry(order, 0xB60D, 20)}}}};
    BlockBodySpec body;
    body.runs = {{0xFFFFFFFF, std::vector{f64_entry(order, 0xB62B, 1), f64_entry(order, 0xB62D, 1)},
                  0, 0}};
    // Keys run on across rows and start at 1. With 500 rows the ordinary cells take 1 to 50,000
    // and the wide row 50,001 to 150,000.
    std::uint32_t key = 1;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Both references point into vectors that grow with each row, so they must not be kept
        // past this iteration: the next emplace_back may move the elements.
        std::vector<std::uint32_t>& keys = body.row_lists.emplace_back();
        std::vector<CellRecordSpec>& records = body.records.emplace_back();
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            keys.push_back(key++);
            // Rows 0, 10, 20 and so on get a wide cell at columns 0, 4, 8 up to 96. Its 58 is more
            // than two columns of 20 and less than three, which is what makes it span; the 18 of
            // an ordinary cell stays within one.
            if (r % 10 == 0 && c % 4 == 0) {
                records.push_back(text_cell(order, 58));  // fits three columns
            } else if (r % 10 == 0) {
                // An empty record still has to be added, so that records and keys keep the same
                // positions within the row.
                records.push_back(CellRecordSpec{0, {}, std::nullopt});  // covered
            } else {
                records.push_back(text_cell(order, 18));
            }
        }
    }
    std::vector<std::uint32_t>& wide = body.row_lists.emplace_back();
    for (std::uint32_t c = 0; c < kWideRow; ++c) wide.push_back(key++);
    // A single record stands against 100,000 keys, so the positions after the first have a key but
    // no record.
    body.records.push_back({bare_text_cell()});
    spec.blocks = {std::move(body)};

    InddSpec file;
    file.set_document(order);
    file.objects = table_objects(order, spec);
    return build_indd(file).bytes;
}

struct OpenedTableFile {
    explicit OpenedTableFile(std::uint32_t rows) : bytes(synthetic_table_file(rows)) {
        header = *parse_container_header(bytes);
        database = std::move(*open_database(header));
    }
    ByteVec bytes;
    ContainerHeader header;
    ObjectDatabase database;
};

// Reads the table and works out its cell grid, so the read benchmark times both. A failed read
// passes its error on, and a read that succeeds but finds no table becomes an error too, so
// callers need only one check.
Expected<Table> read_synthetic_table(const OpenedTableFile& file) {
    Reader reader(file.database);
    reader.version_major = 16;
    // The builder leaves the anchor UID at its default, so a default TableSpec gives the UID to
    // look up.
    auto table = read_table(reader, TableSpec{}.anchor_uid);
    if (!table) return std::unexpected(table.error());
    if (!*table) return std::unexpected(Error::corrupt("no table"));
    // The file defines no styles to look up here, so one empty map serves for both style
    // arguments.
    const std::map<std::uint32_t, NamedStyle> none;
    build_cell_grid(**table, make_table_style_context(none, none));
    return std::move(**table);
}

void BM_ReadTable(benchmark::State& state) {
    const OpenedTableFile file(static_cast<std::uint32_t>(state.range(0)));
    std::size_t cells = 0;
    for (auto _ : state) {
        auto table = read_synthetic_table(file);
        if (!table) {
            state.SkipWithError("the synthetic table does not read");
            return;
        }
        cells = table->cells.size();
        benchmark::DoNotOptimize(table->cells.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}

// Reads the table once before the loop, so only writing is timed. The story passed along is empty,
// and a new writer for each iteration keeps the output from piling up.
void BM_WriteTable(benchmark::State& state) {
    const OpenedTableFile file(static_cast<std::uint32_t>(state.range(0)));
    auto table = read_synthetic_table(file);
    if (!table) {
        state.SkipWithError("the synthetic table does not read");
        return;
    }
    Document document;
    document.version_major = 16;
    const WriterContext context(document, "bench.indd");
    const Story story;
    std::size_t bytes = 0;
    for (auto _ : state) {
        XmlWriter writer;
        // Gives the table the single enclosing element that an XML document needs.
        writer.start_element("Root");
        write_table(context, writer, story, *table, "u1");
        writer.end_element();
        const std::string xml = writer.finish_xml();
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["xml_bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Half size and full size: 500 and 1,000 rows of 100 cells.
BENCHMARK(BM_ReadTable)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
// The wide row is the same at both sizes, so the row lists hold 150,000 and 200,000 positions in
// all, and the time may well less than double.
BENCHMARK(BM_WriteTable)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
