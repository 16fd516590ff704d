// The XML element tree of many nodes: a wide tree of generated elements and
// one chain as deep as it is long. Both must grow linearly with the count.
#include <benchmark/benchmark.h>

#include "database.hpp"
#include "model/reader.hpp"
#include "model/xml/structure.hpp"

namespace {

constexpr std::uint32_t kTag = 0x40;

quib::XmlNodeMap wide_tree(std::uint32_t count) {
    quib::XmlNodeMap nodes;
    nodes[{1, 0}] = quib::XmlStructureNode{.key = {1, 0}, .is_root = true};
    // Ten top-level elements, each with a tenth of the rest below it, three levels deep.
    for (std::uint32_t i = 1; i < count; ++i) {
        const std::uint32_t parent = i <= 10 ? 0 : i / 10;
        nodes[{1, i}] = quib::XmlStructureNode{.key = {1, i}, .parent = {1, parent}, .tag = kTag};
    }
    return nodes;
}

quib::XmlNodeMap deep_chain(std::uint32_t count) {
    quib::XmlNodeMap nodes;
    nodes[{2, 0}] = quib::XmlStructureNode{.key = {2, 0}, .is_root = true};
    for (std::uint32_t i = 1; i < count; ++i) {
        nodes[{2, i}] = quib::XmlStructureNode{.key = {2, i}, .parent = {2, i - 1}, .tag = kTag};
    }
    return nodes;
}

void run(benchmark::State& state, quib::XmlNodeMap (*make)(std::uint32_t)) {
    const quib::ObjectDatabase database;
    const quib::HashMap<std::uint32_t, std::string> tags = {{kTag, "para"}};
    const quib::XmlNodeMap nodes = make(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        quib::Reader reader(database);
        reader.xml_node_placements = nodes;
        auto elements = quib::build_xml_elements(reader, tags);
        benchmark::DoNotOptimize(elements);
    }
    state.SetComplexityN(state.range(0));
}

void BM_XmlElementsWide(benchmark::State& state) { run(state, wide_tree); }
void BM_XmlElementsDeepChain(benchmark::State& state) { run(state, deep_chain); }

BENCHMARK(BM_XmlElementsWide)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlElementsDeepChain)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
