// The hyperlink family of designmap.xml for a generated document of n page
// destinations, n page-item sources on n page items, n hyperlinks and n
// bookmarks; a story holding n text sources, n text destinations and n page
// references written with its hyperlinks; a range tree of n sources read
// and checked: the time must grow linearly with n (n log n at most).
#include <benchmark/benchmark.h>

#include "idml/context.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/stories/content.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"

namespace {

quib::Document generated_document(std::uint32_t n) {
    quib::Document document;
    document.version_major = 16;
    quib::Spread spread;
    spread.uid = 0x10;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "D" + std::to_string(i).
    const auto named = [](char prefix, std::uint32_t i) {
        std::string name(1, prefix);
        name += std::to_string(i);
        return name;
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t base = 0x1000 + 8 * i;
        quib::HyperlinkDestination destination;
        destination.kind = i % 2 ? quib::DestinationKind::Url : quib::DestinationKind::DocumentPage;
        destination.uid = base;
        destination.name = named('D', i);
        destination.unique_key = n - i;  // the sort has work to do
        destination.url = "http://example.org/" + std::to_string(i);
        document.hyperlink_destinations.push_back(destination);

        quib::PageItem item;
        item.uid = base + 1;
        spread.items.push_back(item);
        quib::HyperlinkPageItemSource source;
        source.uid = base + 2;
        source.name = named('S', i);
        source.page_item_uid = base + 1;
        document.hyperlink_page_item_sources.push_back(source);

        quib::Hyperlink link;
        link.uid = base + 3;
        link.name = named('H', i);
        link.source_uid = base + 2;
        link.destination_key = n - i;
        document.hyperlinks.push_back(link);

        quib::Bookmark bookmark;
        bookmark.uid = base + 4;
        bookmark.name = named('B', i);
        bookmark.destination_uid = base;
        document.bookmarks[bookmark.uid] = bookmark;
        document.bookmark_uids.push_back(bookmark.uid);
    }
    document.spreads.push_back(std::move(spread));
    return document;
}

void BM_HyperlinkFamily(benchmark::State& state) {
    const quib::Document document = generated_document(static_cast<std::uint32_t>(state.range(0)));
    const quib::WriterContext context(document, "generated.indd");
    std::size_t bytes = 0;
    for (auto _ : state) {
        quib::XmlWriter writer;
        writer.start_element("Document");
        quib::write_hyperlink_family(context, writer);
        bytes = writer.finish_xml().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["xml_bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HyperlinkFamily)->Arg(1000)->Arg(10000)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

// A story of n paragraphs "link text\r": a source over "link", a text
// destination on the space and a page reference on the last letter; n
// hyperlinks from those sources to those destinations.
quib::Document story_document(std::uint32_t n) {
    quib::Document document;
    document.version_major = 16;
    quib::Story story;
    story.uid = 0x20;
    constexpr std::uint64_t kParagraph = 10;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint64_t at = kParagraph * i;
        quib::TextRange range;
        range.text = "link text\r";
        range.start = at;
        range.paragraph_index = i;
        story.text_ranges.push_back(std::move(range));
        const std::uint32_t base = 0x1000 + 4 * i;
        story.hyperlink_sources.push_back({at, 4, base, 0});
        quib::HyperlinkTextSource source;
        source.uid = base;
        source.name = "S" + std::to_string(i);
        document.hyperlink_text_sources[base] = source;
        quib::HyperlinkDestination destination;
        destination.kind = quib::DestinationKind::Text;
        destination.uid = base + 1;
        destination.name = "T" + std::to_string(i);
        destination.unique_key = base + 1;
        story.text_destinations[at + 4].push_back(destination);
        document.hyperlink_destinations.push_back(destination);
        story.page_references[at + 8] = {std::nullopt, base + 2, false};
        quib::Hyperlink link;
        link.uid = base + 3;
        link.name = "H" + std::to_string(i);
        link.source_uid = base;
        link.destination_key = base + 1;
        document.hyperlinks.push_back(link);
    }
    document.stories.push_back(std::move(story));
    return document;
}

void BM_HyperlinkStoryText(benchmark::State& state) {
    const quib::Document document = story_document(static_cast<std::uint32_t>(state.range(0)));
    const quib::WriterContext context(document, "generated.indd");
    const quib::Story& story = document.stories.front();
    std::size_t bytes = 0;
    for (auto _ : state) {
        quib::XmlWriter writer;
        writer.start_element("Document");
        quib::write_hyperlink_family(context, writer);
        writer.end_element();
        writer.start_element("Story");
        quib::write_story_content(context, writer, story.text_ranges, story, "u20", true);
        bytes = writer.finish_xml().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["xml_bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HyperlinkStoryText)->Arg(1000)->Arg(10000)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

// A range tree of n nodes, each the parent of the next, flattened; then
// every source checked against runs of ten units each.
void BM_HyperlinkRangeTree(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    quib::RangeTreeNodes nodes;
    for (std::uint32_t id = 1; id <= n; ++id) {
        nodes[id] = {id - 1, 0, id < n ? id + 1 : 0, id == 1 ? 0u : 10u, 4, 0x1000 + id};
    }
    std::vector<quib::TextRange> runs(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        runs[i].text = "link text\r";
        runs[i].start = 10ull * i;
    }
    quib::ObjectDatabase database;
    quib::Reader reader(database);
    const std::map<std::uint64_t, quib::TextVariableMarker> marked;
    const std::map<std::uint64_t, quib::XmlMarker> xml;
    const std::map<std::uint64_t, std::vector<quib::PageItem>> anchored;
    std::size_t kept = 0;
    for (auto _ : state) {
        auto spans = quib::flatten_range_tree(nodes);
        quib::HyperlinkSourceContext check{reader, 0x20, {runs}, marked, xml, anchored};
        kept = 0;
        for (quib::TextSpan& span : *spans) kept += quib::check_hyperlink_source(check, span) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HyperlinkRangeTree)->Arg(1000)->Arg(10000)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
