// The package's ceiling: every byte of the archive counts, ZIP structures
// too; a package of exactly the limit is written and one byte more fails
// before any byte reaches the sink; the rendering ends within an element of
// the limit instead of finishing the part or the walk, whatever writes it.
#include "idml/package/package.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert.hpp"
#include "cost_growth.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "hostile_resource_fixtures.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/archive/zip.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::document_of_version;

// Spreads and stories, one spread named twice: its part is rendered and
// counted once.
Document document_with_parts() {
    Document document = document_of_version(16, 2);
    for (std::uint32_t uid : {0x20u, 0x21u, 0x20u}) document.spreads.emplace_back().uid = uid;
    for (std::uint32_t uid : {0x30u, 0x31u}) document.stories.emplace_back().uid = uid;
    return document;
}

TEST(PackageCeilingTest, APackageOfTheLimitIsWrittenAndOneByteMoreFails) {
    const Document document = document_with_parts();
    MemorySink unbounded;
    ASSERT_TRUE(write_idml_package(document, "doc.indd", PackageCeiling::unbounded(), unbounded));
    const std::vector<std::uint8_t> package = unbounded.bytes();
    const std::uint64_t size = package.size();
    ASSERT_GT(size, 1000u);

    MemorySink at_limit;
    auto written = write_idml_package(document, "doc.indd", PackageCeiling::exactly(size), at_limit);
    EXPECT_TRUE(written) << fixture::error_text(written);
    EXPECT_TRUE(at_limit.bytes() == package);

    MemorySink over;
    auto failed = write_idml_package(document, "doc.indd", PackageCeiling::exactly(size - 1), over);
    EXPECT_EQ(fixture::error_text(failed),
              "package larger than " + std::to_string(size - 1) + " bytes; not written");
    EXPECT_TRUE(over.bytes().empty());

    // The count kept while rendering is the archive's size to the byte:
    // "mimetype", every local header and central record with its name, and
    // the end record; not only the parts' bytes.
    EXPECT_FALSE(render_package_parts(document, "doc.indd", PackageCeiling::exactly(size)).past_ceiling);
    const RenderedPackage past =
        render_package_parts(document, "doc.indd", PackageCeiling::exactly(size - 1));
    EXPECT_TRUE(past.past_ceiling);
    EXPECT_TRUE(past.parts.empty());

    // The input's ceiling, as the program states it.
    EXPECT_EQ(display_error(package_past_ceiling(PackageCeiling::of_input(1000))),
              "package larger than 16797216 bytes, 20 times the input and 16 MiB; not written");
}

// A writing that passes the budget of repeated names is written again
// with what it refused left out, some 4 MiB smaller; the ceiling judges the
// last writing. A writing that passed the ceiling after the budget refused
// a name (a colour's uses, written by groups from their members' style) is
// written again with every name refused so far left out, and gives the
// package a whole first writing would; one that passes the ceiling with
// nothing newly refused fails, with the ceiling's line and nothing written:
// that of a style's references, paid in Styles.xml until the ceiling comes
// before the budget's end, or a second writing that still passes it.
TEST(PackageCeilingTest, AWritingPastTheCeilingIsWrittenAgainWithoutWhatItRefused) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Limit {
        std::uint64_t over_size;  // the limit less the package's size, in bytes (wraps below it)
        bool written;
        std::uint32_t writings;
    };
    struct Shape {
        const char* label;
        fixture::ByteVec bytes;
        std::vector<Limit> limits;
    };
    const Shape shapes[] = {
        {"groups writing a 65,000-letter colour from their members' style",
         fixture::hostile_output::item_uses(fixture::hostile_output::ItemUse::group_member, 1500,
                                            fixture::hostile_names::letters(65000, 0)),
         {{8 * kMiB, true, 2}, {2 * kMiB, true, 2}, {0, true, 2}, {std::uint64_t(-1), false, 2}}},
        {"styles naming a deep style",
         fixture::hostile_names::styles_naming_a_deep_style(1500),
         {{8 * kMiB, true, 2}, {2 * kMiB, false, 1}, {std::uint64_t(-1), false, 1}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        const Expected<Document> document = read_input_document(Bytes(shape.bytes));
        ASSERT_TRUE(document) << fixture::error_text(document);
        MemorySink unbounded;
        ASSERT_TRUE(write_idml_package(*document, "doc.indd", PackageCeiling::unbounded(), unbounded));
        const RenderedPackage whole = render_package_parts(*document, "doc.indd", PackageCeiling::unbounded());
        ASSERT_FALSE(whole.warnings.lines().empty());
        const std::uint64_t size = unbounded.bytes().size();
        for (const Limit& c : shape.limits) {
            const std::uint64_t limit = size + c.over_size;
            SCOPED_TRACE(limit);
            const RenderedPackage rendered = render_package_parts(*document, "doc.indd", PackageCeiling::exactly(limit));
            EXPECT_EQ(rendered.past_ceiling, !c.written);
            EXPECT_EQ(rendered.writings, c.writings);
            if (c.written) {
                EXPECT_TRUE(rendered.parts == whole.parts);
                EXPECT_EQ(rendered.warnings.lines(), whole.warnings.lines());
                continue;
            }
            EXPECT_TRUE(rendered.parts.empty());
            MemorySink sink;
            EXPECT_EQ(fixture::error_text(write_idml_package(*document, "doc.indd", PackageCeiling::exactly(limit), sink)),
                      "package larger than " + std::to_string(limit) + " bytes; not written");
            EXPECT_TRUE(sink.bytes().empty());
        }
    }
}

// Resources whose every record names one long name in the resource parts
// (the designmap's groups and bullets, Fonts.xml, Graphic.xml): written
// whole, each package would be hundreds of times a ceiling of 4 MiB, and
// the records past it would take seconds more. The rendering ends at the
// ceiling, whichever writer passes it, and gives the ceiling's line. Its
// control has as many records, of which only the first tenth name the long
// name and the rest a short one: it does the shape's work up to the
// ceiling, and ends there too, so the two cost alike; a writer that went on
// past the ceiling would cost some ten times its control.
TEST(PackageCeilingTest, EveryResourceWriterEndsAtTheCeiling) {
    namespace resources = fixture::hostile_resources;
    // Each shape with the first `long_ones` of its records naming the long
    // name, and how many do in its control.
    struct Shape {
        const char* label;
        std::function<fixture::ByteVec(std::size_t long_ones)> build;
        std::size_t control_long_ones;
    };
    const Shape shapes[] = {
        {"gradient stops", [](std::size_t n) { return resources::gradient_stops(2, 20000, n); }, 2000},
        {"colour groups", [](std::size_t n) { return resources::colour_groups(10000, n); }, 1000},
        {"colour-group entries", [](std::size_t n) { return resources::colour_group_entries(200000, 100, n); },
         20000},
        {"mixed-ink members", [](std::size_t n) { return resources::mixed_ink_members(4000, n); }, 400},
        {"composite-font entries", [](std::size_t n) { return resources::composite_font_entries(20000, n); }, 2000},
        {"bullets", [](std::size_t n) { return resources::bullets_of_a_long_family(20000, n); }, 2000},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        const auto rendered = [&](std::size_t long_ones) {
            const fixture::ByteVec bytes = shape.build(long_ones);
            const Expected<Document> document = read_input_document(Bytes(bytes));
            EXPECT_TRUE(document) << fixture::error_text(document);
            if (!document) return 0.0;
            const PackageCeiling ceiling = PackageCeiling::exactly(std::uint64_t{4} << 20);
            MemorySink sink;
            std::optional<Expected<WarningList>> written;
            const double seconds = fixture::cpu_seconds_of(
                [&] { written.emplace(write_idml_package(*document, "doc.indd", ceiling, sink)); });
            EXPECT_EQ(fixture::error_text(*written), display_error(package_past_ceiling(ceiling)));
            EXPECT_TRUE(sink.bytes().empty());
            return seconds;
        };
        EXPECT_TRUE(fixture::grows_within([&] { return rendered(resources::kAll); },
                                          [&] { return rendered(shape.control_long_ones); }));
    }
}

// Groups whose article children are not theirs: each gives a warning of
// its kind as it is written, so the count shows how far the walk went.
TEST(PackageCeilingTest, TheWalkOfPageItemsEndsAtTheCeiling) {
    Document document = document_of_version(16, 2);
    Spread spread;
    spread.uid = 0x20;
    constexpr std::uint32_t kGroups = 200;
    for (std::uint32_t i = 0; i < kGroups; ++i) {
        PageItem group;
        group.uid = 0x1000 + i;
        group.article_children = std::vector<std::uint32_t>{0xFFFFF};
        group.children.resize(2);
        group.children[0].uid = 0x10000 + 2 * i;
        group.children[1].uid = 0x10001 + 2 * i;
        spread.items.push_back(std::move(group));
    }
    document.spreads.push_back(std::move(spread));
    const auto groups_walked = [](const WarningList& warnings) {
        std::uint64_t n = 0;
        for (const std::string& line : warnings) {
            if (line.ends_with("left out: not written in the group")) ++n;
            if (line.ends_with("more like the last left out")) n += std::stoull(line);
        }
        return n;
    };
    const RenderedPackage whole =
        render_package_parts(document, "doc.indd", PackageCeiling::unbounded());
    ASSERT_EQ(groups_walked(whole.warnings), kGroups);
    const std::uint64_t spread_bytes = whole.parts.at(spread_part_path(0x20)).size();
    std::uint64_t size = zip_entry_overhead(8) + kMimetype.size() + kZipEndRecordBytes;
    for (const auto& [path, part] : whole.parts) size += zip_entry_overhead(path.size()) + part.size();

    // Room for a tenth of the spread, and the parts after it.
    const RenderedPackage past = render_package_parts(
        document, "doc.indd", PackageCeiling::exactly(size - spread_bytes * 9 / 10));
    EXPECT_TRUE(past.past_ceiling);
    EXPECT_GT(groups_walked(past.warnings), 0u);
    EXPECT_LT(groups_walked(past.warnings), kGroups / 4);
}

}  // namespace
}  // namespace quib
