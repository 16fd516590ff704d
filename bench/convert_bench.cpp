// Whole conversions in process: the largest corpus document read once, then
// converted again and again into a sink that drops the package.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert.hpp"
#include "fileio.hpp"
#include "idml/sink.hpp"

namespace {

// QUIB_CORPUS when set, else the corpus beside the repository.
std::filesystem::path corpus_folder() {
    if (const char* env = std::getenv("QUIB_CORPUS"); env && *env) return env;
    return QUIB_CORPUS_DIR;
}

std::filesystem::path largest_indd() {
    std::filesystem::path best;
    std::uintmax_t best_size = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus_folder(), error)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || extension != ".indd") continue;
        if (entry.file_size() > best_size) {
            best_size = entry.file_size();
            best = entry.path();
        }
    }
    return best;
}

void BM_ConvertLargestCorpusDocument(benchmark::State& state) {
    const std::filesystem::path path = largest_indd();
    if (path.empty()) {
        state.SkipWithError("no INDD file in the corpus (set QUIB_CORPUS)");
        return;
    }
    const auto input = quib::read_file(path.string());
    if (!input) {
        state.SkipWithError("cannot read the corpus document");
        return;
    }
    const std::string name = path.filename().string();
    std::uint64_t package_bytes = 0;
    for (auto _ : state) {
        quib::DiscardSink sink;
        auto warnings = quib::convert_document(input->bytes(), name, sink);
        if (!warnings) {
            state.SkipWithError("conversion failed");
            return;
        }
        package_bytes = sink.bytes_written();
        benchmark::DoNotOptimize(warnings->size());
    }
    state.SetLabel(name);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->size()));
    state.counters["INDD_MB/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * input->size()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["package_bytes"] = static_cast<double>(package_bytes);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ConvertLargestCorpusDocument)->Unit(benchmark::kMillisecond);

}  // namespace
