// The budget of repeated names that style and swatch references pay from:
// the estimate made before the package is written counts every story the
// package writes, and a reference the budget refuses is refused before its
// text is made.
#include "idml/styles/reference_budget.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "convert.hpp"
#include "cost_growth.hpp"
#include "hostile_output_fixtures.hpp"
#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/style_refs.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Styles of each family named by 4,000 letters, which a reference pays
// 3,744 bytes for, and one of each named short, which it pays nothing for.
constexpr std::uint32_t kCostlyParagraph = 40;
constexpr std::uint32_t kShortParagraph = 41;
constexpr std::uint32_t kCostlyCell = 42;
constexpr std::uint32_t kShortCell = 43;
constexpr std::uint32_t kCostlyObject = 44;
constexpr std::uint32_t kShortObject = 45;
const std::string kCostlyName(4000, 's');

Story story_of_ranges(std::uint32_t uid, std::size_t ranges) {
    Story story;
    story.uid = uid;
    story.text_ranges.resize(ranges);
    for (TextRange& range : story.text_ranges) range.paragraph_style = kCostlyParagraph;
    return story;
}

// The styles, the costly paragraph style applied by `ordinary` ranges of a
// story and `backing` ranges of the XML backing story.
Document styles_applied_by(std::size_t ordinary, std::size_t backing) {
    Document d;
    for (const auto& [uid, name] : {std::pair{kCostlyParagraph, kCostlyName}, std::pair{kShortParagraph, std::string("Body")}}) {
        TextStyle& style = d.text_styles[uid];
        style.uid = uid;
        style.name = name;
        style.is_paragraph = true;
    }
    d.cell_styles[kCostlyCell] = {.uid = kCostlyCell, .name = kCostlyName};
    d.cell_styles[kShortCell] = {.uid = kShortCell, .name = "Head"};
    d.object_styles[kCostlyObject] = {.uid = kCostlyObject, .name = kCostlyName};
    d.object_styles[kShortObject] = {.uid = kShortObject, .name = "Frame"};
    if (ordinary > 0) d.stories.push_back(story_of_ranges(0x100, ordinary));
    if (backing > 0) d.xml_story = story_of_ranges(0x200, backing);
    return d;
}

// 1,120 references of 3,744 bytes fit the budget of 4 MiB, less what the
// styles' own Self ids took; 1,200 do not, wherever the ranges stand.
TEST(ReferenceBudgetTest, TheEstimateCountsEveryStoryWritten) {
    struct Case {
        const char* name;
        std::size_t ordinary;
        std::size_t backing;
        bool left_out;
    };
    const Case cases[] = {
        {"1,200 ranges of a story", 1200, 0, true},
        {"1,200 ranges of the XML backing story", 0, 1200, true},
        {"600 ranges of each", 600, 600, true},
        {"500 ranges of each", 500, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document document = styles_applied_by(c.ordinary, c.backing);
        const WriterContext context(document, "doc");
        const auto found = context.long_named_styles.find(kCostlyParagraph);
        ASSERT_EQ(found != context.long_named_styles.end(), c.left_out);
        if (c.left_out) {
            EXPECT_EQ(found->second, PathLeftOut::over_budget);
        }
        // Left out from the start, the style is named by the default alone.
        EXPECT_EQ(format_style_reference(context, true, kCostlyParagraph, true).str().size(),
                  c.left_out ? std::string_view("ParagraphStyle/$ID/NormalParagraphStyle").size()
                             : std::string_view("ParagraphStyle/").size() + kCostlyName.size());
    }
}

// What a probe holds: the document and the context over it.
struct BudgetProbe {
    std::unique_ptr<Document> document;
    std::unique_ptr<WriterContext> context;
};

BudgetProbe probe_of(Document document) {
    BudgetProbe probe{std::make_unique<Document>(std::move(document)), nullptr};
    probe.context = std::make_unique<WriterContext>(*probe.document, "doc");
    return probe;
}

BudgetProbe probe_of_bytes(const fixture::ByteVec& bytes) {
    Expected<Document> document = read_input_document(Bytes(bytes));
    EXPECT_TRUE(document.has_value());
    return probe_of(std::move(*document));
}

// A reference the budget refuses costs no more than one to a short name
// that it pays for: its text, the name's length, is never made. The costly
// styles' references are asked for until the budget refuses them; a colour
// of 60,000 quotation marks used 20 times is refused from the start.
TEST(ReferenceBudgetTest, ARefusedReferenceIsNeverMade) {
    using Use = std::function<std::size_t(const WriterContext&, std::uint32_t)>;
    struct Case {
        const char* name;
        std::function<BudgetProbe()> refusing;
        std::function<BudgetProbe()> paying;
        std::uint32_t refused;
        std::uint32_t paid;
        Use use;  // the size of the reference made, 0 for none
    };
    const Use text = [](const WriterContext& context, std::uint32_t uid) {
        return format_style_reference(context, true, uid, true).size();
    };
    const Use cell = [](const WriterContext& context, std::uint32_t uid) {
        return format_style_self_id(context, "CellStyle", context.document.cell_styles.at(uid)).size();
    };
    const Use object = [](const WriterContext& context, std::uint32_t uid) {
        return format_object_style_reference(context, uid).value_or("").size();
    };
    const Use swatch = [](const WriterContext& context, std::uint32_t uid) {
        return paid_swatch_self_id(context, uid).value_or("").size();
    };
    namespace output = fixture::hostile_output;
    const auto styles = [] { return probe_of(styles_applied_by(0, 0)); };
    const std::uint32_t colour = output::resource_uid(0);
    const Case cases[] = {
        {"paragraph style", styles, styles, kCostlyParagraph, kShortParagraph, text},
        {"cell style", styles, styles, kCostlyCell, kShortCell, cell},
        {"object style", styles, styles, kCostlyObject, kShortObject, object},
        {"colour",
         [] { return probe_of_bytes(output::named_uses(output::NamedKind::colour, 20, 1, std::string(60000, '"'))); },
         [] { return probe_of_bytes(output::named_uses(output::NamedKind::colour, 20, 1, "Short")); }, colour,
         colour, swatch},
    };
    constexpr int kUses = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BudgetProbe refusing = c.refusing();
        const BudgetProbe paying = c.paying();
        // Until the budget refuses: 1,120 references at most.
        int paid = 0;
        while (paid < 2000 && c.use(*refusing.context, c.refused) > kCostlyName.size()) ++paid;
        ASSERT_LT(paid, 2000);
        const std::size_t refused_size = c.use(*refusing.context, c.refused);
        const std::size_t paid_size = c.use(*paying.context, c.paid);
        ASSERT_GT(paid_size, 0u);
        const auto uses = [&](const BudgetProbe& probe, std::uint32_t uid, std::size_t size) {
            return [&c, context = probe.context.get(), uid, size] {
                std::size_t made = 0;
                const double seconds = fixture::cpu_seconds_of([&] {
                    for (int i = 0; i < kUses; ++i) made += c.use(*context, uid);
                });
                EXPECT_EQ(made, kUses * size);
                return seconds;
            };
        };
        EXPECT_TRUE(fixture::grows_within(uses(refusing, c.refused, refused_size), uses(paying, c.paid, paid_size)));
    }
}

}  // namespace
}  // namespace quib
