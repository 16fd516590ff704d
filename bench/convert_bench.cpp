// Whole conversions in process: the largest corpus document read once, then
// converted again and again into a sink that drops the package; and
// documents made by the fixture builders at 1, 2, 4 and 8 times one size,
// whose cost must grow in proportion, and one with a text thread of 8,000
// frames.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert.hpp"
#include "fileio.hpp"
#include "idml/archive/sink.hpp"
#include "indd_builder.hpp"
#include "item_fixtures.hpp"
#include "object.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"

namespace {

using namespace quib::fixture;
using namespace quib::fixture::items;
using namespace quib::fixture::stories;
using namespace quib::fixture::styles;

constexpr quib::ByteOrder kOrder = quib::ByteOrder::Little;

// What one unit of the generated document holds.
constexpr std::uint32_t kSpreadsPerUnit = 32;
constexpr std::uint32_t kFramesPerSpread = 4;
constexpr std::uint32_t kStylesPerUnit = 256;
constexpr std::uint32_t kParagraphsPerStory = 20;
constexpr std::uint32_t kThreadFrames = 8000;

// Hands out UIDs in order, from above the ones the root uses.
struct UidCounter {
    std::uint32_t next = 0x100;
    std::uint32_t take(std::uint32_t n = 1) {
        const std::uint32_t first = next;
        next += n;
        return first;
    }
};

// A story of paragraphs with alternating paragraph styles, as the story
// builders store it.
void add_story(ItemDocument& doc, std::uint32_t uid, std::uint32_t first_style, std::uint32_t styles) {
    std::string text;
    std::vector<RunSpec> paragraphs;
    for (std::uint32_t p = 0; p < kParagraphsPerStory; ++p) {
        const std::string paragraph = "Paragraph " + std::to_string(p) +
                                      " of a generated story, with some words to set.\r";
        text += paragraph;
        paragraphs.push_back(attribute_run(kOrder, characters_of(paragraph), first_style + p % styles));
    }
    for (const quib::fixture::ObjectSpec& object :
         story_objects(kOrder, simple_story(kOrder, uid, text, std::move(paragraphs)))) {
        std::vector<Chunk> chunks;
        const auto parsed = quib::parse_chunks(kOrder, object.data);
        for (const quib::ChunkRef& chunk : *parsed) {
            chunks.push_back({chunk.tag, ByteVec(chunk.data.begin(), chunk.data.end())});
        }
        doc.object(object.uid, *object.class_id, std::move(chunks));
    }
}

// `units` times: spreads of two pages and four text frames, each frame
// showing a story of its own, and paragraph styles; with `thread_frames`,
// one more story shown through a thread of that many frames, four a spread.
ByteVec generated_document(std::uint32_t units, std::uint32_t thread_frames = 0) {
    ItemDocument doc(kOrder);
    UidCounter uids;
    const std::uint32_t styles = units * kStylesPerUnit;
    const std::uint32_t first_style = uids.take(styles);
    for (std::uint32_t i = 0; i < styles; ++i) {
        doc.object(first_style + i, 0x205,
                   {{0x230, text_style_record(kOrder, {.name = "Style " + std::to_string(i)})}});
    }
    std::vector<std::uint32_t> spreads;
    std::vector<std::uint32_t> stories;
    const auto add_spread = [&](const std::vector<std::uint32_t>& frames) {
        const std::uint32_t spread = uids.take(4);
        doc.page(spread + 2);
        doc.page(spread + 3, {1, 0, 0, 1, 100, 0});
        std::vector<std::uint32_t> children{spread + 2, spread + 3};
        children.insert(children.end(), frames.begin(), frames.end());
        doc.spread(spread, spread + 1, 0, children);
        spreads.push_back(spread);
    };
    for (std::uint32_t s = 0; s < units * kSpreadsPerUnit; ++s) {
        std::vector<std::uint32_t> frames;
        for (std::uint32_t f = 0; f < kFramesPerSpread; ++f) {
            const std::uint32_t frame = uids.take(4);
            const std::uint32_t story = uids.take(5);
            doc.text_frame(frame, frame + 1, frame + 2, frame + 3);
            doc.thread(frame + 3, story, {frame + 2});
            add_story(doc, story, first_style, styles);
            frames.push_back(frame);
            stories.push_back(story);
        }
        add_spread(frames);
    }
    if (thread_frames != 0) {
        const std::uint32_t story = uids.take(5);
        const std::uint32_t thread = uids.take();
        add_story(doc, story, first_style, styles);
        stories.push_back(story);
        std::vector<std::uint32_t> frame_objects;
        std::vector<std::uint32_t> frames;
        for (std::uint32_t f = 0; f < thread_frames; ++f) {
            const std::uint32_t frame = uids.take(3);
            doc.text_frame(frame, frame + 1, frame + 2, thread);
            frame_objects.push_back(frame + 2);
            frames.push_back(frame);
            if (frames.size() == kFramesPerSpread || f + 1 == thread_frames) {
                add_spread(frames);
                frames.clear();
            }
        }
        doc.thread(thread, story, frame_objects);
    }
    doc.list_spreads(spreads);
    doc.list_stories(stories);
    return doc.bytes();
}

// With QUIB_GENERATED_DIR set, each generated document is also written there,
// so that the command line can be timed on it (and a build before a change).
void keep_generated(const ByteVec& input, const std::string& name) {
    const char* folder = std::getenv("QUIB_GENERATED_DIR");
    if (folder == nullptr || *folder == '\0') return;
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

void convert_in_loop(benchmark::State& state, const ByteVec& input, const std::string& name) {
    keep_generated(input, name);
    std::uint64_t package_bytes = 0;
    for (auto _ : state) {
        quib::DiscardSink sink;
        auto warnings = quib::convert_document(input, name, sink);
        if (!warnings) {
            state.SkipWithError("conversion failed");
            return;
        }
        package_bytes = sink.bytes_written();
        benchmark::DoNotOptimize(warnings->size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["INDD_bytes"] = static_cast<double>(input.size());
    state.counters["package_bytes"] = static_cast<double>(package_bytes);
}

// Time per run over the four sizes should grow as the argument does.
void BM_ConvertGeneratedDocument(benchmark::State& state) {
    const auto units = static_cast<std::uint32_t>(state.range(0));
    convert_in_loop(state, generated_document(units), "generated-" + std::to_string(units) + ".indd");
}
BENCHMARK(BM_ConvertGeneratedDocument)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// One unit and a thread of 8,000 frames.
void BM_ConvertThreadOf8000Frames(benchmark::State& state) {
    convert_in_loop(state, generated_document(1, kThreadFrames), "thread.indd");
}
BENCHMARK(BM_ConvertThreadOf8000Frames)->Unit(benchmark::kMillisecond);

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
