// The text attribute table over one style range, as the story writer runs it for every
// paragraph and character range: a typical list of about twenty overrides, and an empty one.
#include <benchmark/benchmark.h>

#include <vector>

#include "idml/attrs/mappers.hpp"
#include "idml/attrs/text.hpp"
#include "idml/context.hpp"
#include "model/document.hpp"

namespace {

using quib::AttributeValue;
using V = AttributeValue;

quib::Document bench_document() {
    quib::Document document;
    document.version_major = 16;
    document.self_ids[0x10] = "Color/Black";
    document.self_ids[0x11] = "Color/Paper";
    quib::FontFamily family;
    family.name = "Minion Pro";
    family.fonts.resize(2);
    family.fonts[0].style_name = "Bold";
    family.fonts[1].style_name = "Regular";
    document.font_families[0x20] = std::move(family);
    document.language_names[0x40] = "English: USA";
    return document;
}

// Overrides a body-text range commonly carries, in stored (id) order.
quib::AttributeList typical_list() {
    return quib::AttributeList({
        {0x1B01, V{V::Unsigned{0x10}}},           // FillColor
        {0x1B02, V{V::Text{"Regular"}}},          // FontStyle
        {0x1B03, V{V::Double{10.5}}},             // PointSize
        {0x1B06, V{V::Double{1.0}}},              // HorizontalScale
        {0x1B07, V{V::Unsigned{0x3E64}}},         // KerningMethod
        {0x1B08, V{V::Unsigned{1}}},              // Ligatures
        {0x1B0B, V{V::Double{0.01}}},             // Tracking
        {0x1B10, V{V::Double{0}}},                // BaselineShift
        {0x1B11, V{V::Unsigned{0}}},              // Capitalization
        {0x1B12, V{V::Unsigned{0x11}}},           // StrokeColor
        {0x1B13, V{V::Double{0}}},                // KerningValue
        {0x1B16, V{V::Double{0}}},                // LeftIndent
        {0x1B18, V{V::Double{12}}},               // FirstLineIndent
        {0x1B1B, V{V::Double{13}}},               // Leading
        {0x1B1D, V{V::Unsigned{0x40}}},           // AppliedLanguage
        {0x1B26, V{V::Double{0}}},                // SpaceBefore
        {0x1B27, V{V::Double{6}}},                // SpaceAfter
        {0x1B2B, V{V::Unsigned{0x20}}},           // AppliedFont
        {0x1B3C, V{V::Unsigned{0}}},              // Position
        {0x1B7E, V{V::Unsigned{4}}},              // Justification
    }, quib::AttributeListKind::Text);
}

void run(benchmark::State& state, const quib::AttributeList& list) {
    const quib::Document document = bench_document();
    const quib::WriterContext context(document, "bench");
    for (auto _ : state) {
        quib::TextAttributes out = quib::map_text_attributes(context, list, false);
        quib::map_kerning_attributes(list, out.pairs);
        benchmark::DoNotOptimize(out.pairs.data());
        benchmark::DoNotOptimize(out.properties.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapTextAttributesTypical(benchmark::State& state) { run(state, typical_list()); }
BENCHMARK(BM_MapTextAttributesTypical);

void BM_MapTextAttributesEmpty(benchmark::State& state) { run(state, quib::AttributeList{}); }
BENCHMARK(BM_MapTextAttributesEmpty);

}  // namespace
