// One synthetic story of several megabytes of text in tens of thousands of
// ranges, read from its strands and written as a story part: the time must
// grow with the size, not with its square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "container.hpp"
#include "database.hpp"
#include "idml/context.hpp"
#include "idml/stories/story_part.hpp"
#include "indd_builder.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "model/stories/story.hpp"
#include "story_fixtures.hpp"

namespace {

using namespace quib;
using namespace quib::fixture;
using namespace quib::fixture::stories;

// The strand takes the next UID, 11, and the blocks count up from 12, so the UIDs chosen in this
// builder stay distinct.
constexpr std::uint32_t kStory = 10;
constexpr std::uint32_t kCharactersPerRange = 100;
// Runs per block stay below the 16-bit run count.
constexpr std::uint32_t kRunsPerBlock = 50000;

// `megabytes` of text, a paragraph every two ranges, character styles
// alternating range by range.
ByteVec synthetic_story_file(std::uint32_t megabytes) {
    const ByteOrder order = ByteOrder::Little;
    // Each megabyte gives 10,000 ranges, so the arguments 5 and 10 make 50,000 and 100,000. The
    // count must be even, because the paragraph runs below number half of it and cover two ranges
    // each.
    const std::uint32_t ranges = megabytes * 1'000'000 / kCharactersPerRange;
    std::string text;
    text.reserve(std::size_t{ranges} * kCharactersPerRange);
    for (std::uint32_t r = 0; r < ranges; ++r) {
        // Stops one short of the range length: 99 letters, and the space or return pushed after
        // them makes 100. Only odd ranges end in a return, so a paragraph is 200 characters long,
        // as its run states.
        for (std::uint32_t c = 0; c + 1 < kCharactersPerRange; ++c) {
            text.push_back(static_cast<char>('a' + (r + c) % 26));
        }
        text.push_back(r % 2 ? '\r' : ' ');
    }
    StrandSpec strand{kStory + 1, kTextStrandClass, {}, true};
    std::uint32_t next_uid = kStory + 2;
    strand.blocks.push_back({next_uid++, 0x202, {text_run(order, text)}, 0});
    // Splits the runs into blocks of at most kRunsPerBlock and gives each block the next UID. For
    // 10 megabytes the 100,000 character runs fill two blocks, while the 50,000 paragraph runs fit
    // in one. The index passed to make counts over all the blocks, so the alternating styles carry
    // on across a block boundary.
    const auto add_runs = [&](std::uint32_t kind, std::uint32_t count, std::uint32_t length,
                              auto make) {
        for (std::uint32_t first = 0; first < count; first += kRunsPerBlock) {
            BlockSpec block{next_uid++, kind, {}, 0};
            for (std::uint32_t i = first; i < count && i < first + kRunsPerBlock; ++i) {
                block.runs.push_back(make(i, length));
            }
            strand.blocks.push_back(std::move(block));
        }
    };
    // The style cycles through four values and the attribute through three, so the pair repeats
    // only after 12 paragraphs and neighbours differ in both.
    add_runs(0x204, ranges / 2, 2 * kCharactersPerRange, [&](std::uint32_t i, std::uint32_t length) {
        ByteWriter value(order);
        value.u32(i % 3);
        return attribute_run(order, length, 0x500 + i % 4, {attribute(0x1234, 0, value.take())});
    });
    add_runs(0x203, ranges, kCharactersPerRange, [&](std::uint32_t i, std::uint32_t length) {
        return attribute_run(order, length, 0x600 + i % 2);
    });
    InddSpec spec;
    spec.set_document(order);
    spec.objects = story_objects(order, StorySpec{kStory, kStoryClass, {std::move(strand)}, {}});
    return build_indd(spec).bytes;
}

struct OpenedStoryFile {
    // The header is parsed from the bytes and the database opened from the header, so the order of
    // these steps is fixed.
    explicit OpenedStoryFile(std::uint32_t megabytes) : bytes(synthetic_story_file(megabytes)) {
        header = *parse_container_header(bytes);
        database = std::move(*open_database(header));
    }
    ByteVec bytes;
    ContainerHeader header;
    ObjectDatabase database;
};

// Makes a new Reader for each call, so no reader state carries over from one timed iteration to
// the next.
Expected<Story> read_synthetic_story(const OpenedStoryFile& file) {
    Reader reader(file.database);
    reader.version_major = 16;
    return read_story(reader, kStory);
}

void BM_ReadStory(benchmark::State& state) {
    const OpenedStoryFile file(static_cast<std::uint32_t>(state.range(0)));
    std::size_t ranges = 0;
    for (auto _ : state) {
        auto story = read_synthetic_story(file);
        if (!story) {
            state.SkipWithError("the synthetic story does not read");
            return;
        }
        ranges = story->text_ranges.size();
        benchmark::DoNotOptimize(story->text_ranges.data());
    }
    state.counters["ranges"] = static_cast<double>(ranges);
    // Counts the generated text at one byte a character, not the larger file around it: 10,000,000
    // bytes an iteration for the argument 10.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}

void BM_WriteStory(benchmark::State& state) {
    const OpenedStoryFile file(static_cast<std::uint32_t>(state.range(0)));
    auto story = read_synthetic_story(file);
    if (!story) {
        state.SkipWithError("the synthetic story does not read");
        return;
    }
    Document document;
    document.version_major = 16;
    // The story is read once, outside the timed loop, and moved here; from now on it is reached
    // only through the document.
    document.stories.push_back(std::move(*story));
    const WriterContext context(document, "bench.indd");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string part = write_story_xml(context, document.stories.front());
        bytes = part.size();
        benchmark::DoNotOptimize(part.data());
    }
    state.counters["part_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}

}  // namespace

// Half size and full size: about 5 and 10 MB of text in 50,000 and 100,000 ranges.
BENCHMARK(BM_ReadStory)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
// Doubling the argument should about double the time and leave the byte rate level; a quadratic
// step would show as four times the time.
BENCHMARK(BM_WriteStory)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
