// Throughput of the text and checksum primitives every package byte meets.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "idml/archive/crc32.hpp"
#include "idml/format.hpp"
#include "idml/xml_writer.hpp"

namespace {

// Numbers as page geometry holds them: whole points, halves, thirds, tiny values.
std::vector<double> sample_numbers() {
    // The fixed seed gives each call the same 1024 values, so the two number benchmarks work on
    // equal input and runs can be compared.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i) {
        // Each kind gets a quarter of the values, interleaved. A draw of -3.7 becomes -3 in the
        // first case and -2.5 in the second, since the cast cuts toward zero before the half is
        // added.
        switch (i % 4) {
            case 0: values.push_back(static_cast<double>(static_cast<int>(coordinate(random)))); break;
            case 1: values.push_back(static_cast<int>(coordinate(random)) + 0.5); break;
            case 2: values.push_back(coordinate(random)); break;
            default: values.push_back(coordinate(random) * 1e-9); break;
        }
    }
    return values;
}

void BM_FormatNumber(benchmark::State& state) {
    const std::vector<double> values = sample_numbers();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask stands in for a modulo and works because the sample count is a power of two:
        // index 1024 & 1023 is 0 again. Change both numbers together.
        std::string text = quib::format_number(values[i++ & 1023]);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

void BM_AppendNumber(benchmark::State& state) {
    const std::vector<double> values = sample_numbers();
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Clearing keeps the string's capacity, so after the first few rounds this times the
        // formatting without the allocation that a fresh string may need.
        out.clear();
        quib::append_number(out, values[i++ & 1023]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendNumber);

void BM_Crc32(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(1);
    // Filled before the timed loop, so random number generation is not measured.
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    for (auto _ : state) benchmark::DoNotOptimize(quib::crc32(data));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_XmlWriteText(benchmark::State& state) {
    std::string text;
    // The short piece with the ampersand and the tab comes in 43 of the 4096 rounds (0, 97, 194
    // and so on), so plain text with a two-byte character dominates.
    for (int i = 0; i < 4096; ++i) text += i % 97 == 0 ? "&lt\t" : "Lorem ipsum \xC3\xA9 ";
    for (auto _ : state) {
        // A new writer per round keeps the output from growing across rounds; its setup and finish
        // are part of the measured time.
        quib::XmlWriter writer;
        writer.start_element("Content");
        writer.write_text(text);
        benchmark::DoNotOptimize(writer.finish_xml());
    }
    // Counts the bytes of input text, not the XML produced, so escapes do not inflate the
    // throughput.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlWriteText);

}  // namespace
