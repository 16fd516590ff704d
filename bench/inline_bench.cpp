// The story content writer on a generated story of up to a million
// characters with one inline item every ten: notes, footnotes, endnotes
// with their ranges, deleted and inserted text, text variables and anchored
// items. The time must grow with the size, not with its square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/stories/content.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace {

using namespace quib;

constexpr std::uint64_t kCharactersPerItem = 10;
constexpr std::uint64_t kCharactersPerRange = 100;
constexpr std::uint64_t kNestedStart = 1ull << 40;  // nested texts lie beyond the story's own

TextRange text_range(std::string text, std::uint64_t start, std::uint64_t paragraph) {
    TextRange range;
    range.text = std::move(text);
    range.start = start;
    range.paragraph_index = paragraph;
    return range;
}

// `characters` of text in ranges of 100, a paragraph every 300, and one
// inline item every ten characters, cycling through the kinds.
struct Generated {
    Document document;
    Story story;
};

Generated generate(std::uint64_t characters) {
    Generated g;
    g.document.version_major = 16;
    g.document.users = {{0, "Ann"}};
    TextVariable variable;
    variable.name = "File";
    variable.variable_type = 0xCAA6;
    variable.default_settings = true;
    g.document.text_variables.push_back(variable);
    Story& story = g.story;
    story.uid = 0x10;
    PageItem item;
    item.uid = 0x50;
    item.class_id = 0x6201;
    item.kind = Shape{};
    std::uint64_t nested = kNestedStart;
    const auto nested_text = [&] {
        std::vector<TextRange> text{text_range("note\r", nested, 0)};
        nested += 5;
        return text;
    };
    std::string text;
    std::uint64_t start = 0;
    for (std::uint64_t at = 0; at < characters; ++at) {
        std::string c(1, static_cast<char>('a' + at % 26));
        if (at % 300 == 299) c = "\r";
        if (at % kCharactersPerItem == 5) {
            const auto uid = static_cast<std::uint32_t>(0x1000 + at);
            switch (at / kCharactersPerItem % 8) {
                case 0: c = "\x04"; story.footnotes[at] = Footnote{nested_text(), uid}; break;
                case 1: story.notes[at] = Note{nested_text(), "Ann", 0, 0, uid}; break;
                case 2:
                    c = "\x04";
                    story.endnotes[at] = EndnoteMarker{uid, uid + 1};
                    story.endnote_ranges.push_back({at - 4, 3, uid + 1, uid});
                    break;
                case 3:
                    story.deleted_text[at].push_back(DeletedText{nested_text(), uid});
                    story.tracked_changes.push_back({{{"Ann", 0, 1}}, at, 1});
                    break;
                case 4: story.tracked_changes.push_back({{{"Ann", 0, 2}}, at - 3, 6}); break;
                case 5: c = "\x18"; story.text_variables[at] = TextVariableMarker{"File", uid}; break;
                case 6: c = "\uFFFC"; story.anchored_items[at] = {item}; break;
                default:
                    // An insertion around the character.
                    story.tracked_changes.push_back({{{"Ann", 0, 2}}, at - 2, 4});
                    break;
            }
        }
        text += c;
        if (text.size() == kCharactersPerRange || at + 1 == characters) {
            story.text_ranges.push_back(text_range(std::move(text), start, at / 300));
            start = at + 1;
            text.clear();
        }
    }
    return g;
}

void BM_WriteInlineContent(benchmark::State& state) {
    const Generated g = generate(static_cast<std::uint64_t>(state.range(0)));
    const WriterContext context(g.document, "bench.indd");
    std::size_t bytes = 0;
    for (auto _ : state) {
        XmlWriter writer;
        writer.start_element("Story");
        write_story_content(context, writer, g.story.text_ranges, g.story, "u10", true);
        const std::string xml = writer.finish_xml();
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["items"] = static_cast<double>(state.range(0) / kCharactersPerItem);
    state.counters["xml_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// A quarter, half and the whole million characters (25,000 to 100,000 items).
BENCHMARK(BM_WriteInlineContent)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
