// The hyperlink family of designmap.xml for a generated document of n page
// destinations, n page-item sources on n page items, n hyperlinks and n
// bookmarks: the time must grow linearly with n.
#include <benchmark/benchmark.h>

#include "idml/context.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"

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
BENCHMARK(BM_HyperlinkFamily)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
