// The package's ceiling: every byte of the archive counts, ZIP structures
// too; a package of exactly the limit is written and one byte more fails
// before any byte reaches the sink; the writers stop within an element of
// the limit instead of finishing the part or the walk.
#include "idml/package/ceiling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "idml/package/package.hpp"
#include "idml/package/zip.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::document_of_version;

// Spreads and stories, one spread named twice: its part is rendered twice
// and kept once, so the count must take back the first one.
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

// Styles whose references pass the budget of repeated names while the
// package is first written: it is written again without the style, some
// 4 MiB smaller. The ceiling judges that second writing, counted afresh.
TEST(PackageCeilingTest, APackageWrittenAgainIsJudgedByItsSecondWriting) {
    const fixture::ByteVec bytes = fixture::hostile_names::styles_naming_a_deep_style(1500);
    const Expected<Document> document = read_input_document(Bytes(bytes));
    ASSERT_TRUE(document) << fixture::error_text(document);
    MemorySink unbounded;
    ASSERT_TRUE(write_idml_package(*document, "doc.indd", PackageCeiling::unbounded(), unbounded));
    const std::uint64_t size = unbounded.bytes().size();
    MemorySink at_limit;
    auto written = write_idml_package(*document, "doc.indd", PackageCeiling::exactly(size), at_limit);
    EXPECT_TRUE(written) << fixture::error_text(written);
    EXPECT_TRUE(at_limit.bytes() == unbounded.bytes());
}

// Writes items until the meter is passed; gives how many were begun.
std::size_t items_until_passed(XmlWriter& writer, const PackageMeter& meter, std::size_t at_most) {
    std::size_t items = 0;
    while (!meter.passed() && items < at_most) {
        ++items;
        writer.start_element("Item");
        writer.set_attribute("Name", std::string(100, 'n'));
        writer.end_element();
    }
    return items;
}

TEST(PackageCeilingTest, AWriterStopsWithinAnElementOfItsRoom) {
    // What one item adds, from two unbounded parts that differ by one item.
    const auto part_of = [](std::size_t items) {
        XmlWriter writer;
        writer.start_element("Root");
        for (std::size_t i = 0; i < items; ++i) {
            writer.start_element("Item");
            writer.set_attribute("Name", std::string(100, 'n'));
            writer.end_element();
        }
        return writer.finish_xml().size();
    };
    const std::size_t item_bytes = part_of(2) - part_of(1);
    const std::size_t room = 100'000;

    PackageMeter meter(PackageCeiling::exactly(room));
    XmlWriter writer(meter);
    writer.start_element("Root");
    const std::size_t items = items_until_passed(writer, meter, 1'000'000);
    ASSERT_TRUE(meter.passed());
    // The room was passed by the item begun past it, not a later one: the
    // bytes held never exceeded the room by more than an item.
    EXPECT_GT(part_of(items), room);
    EXPECT_LE(part_of(items - 1), room + item_bytes / 2);
    // Past the room the writer holds next to nothing, whatever comes after.
    for (int i = 0; i < 1000; ++i) writer.write_text(std::string(1000, 't'));
    EXPECT_LT(writer.finish_xml().size(), 2000u);

    // One large value passes the room as its tag closes, not at the part's end.
    PackageMeter small(PackageCeiling::exactly(room));
    XmlWriter large(small);
    large.start_element("Root");
    large.set_attribute("Value", std::string(2 * room, 'v'));
    large.start_element("Item");
    EXPECT_TRUE(small.passed());
}

// A large part's buffer grows ahead of its bytes: past several growths the
// part is the same as one written without a meter, and a room between two
// growths is still kept to within an element.
TEST(PackageCeilingTest, ALargePartGrownAheadKeepsEveryByteAndItsRoom) {
    const auto write = [](XmlWriter& writer, const PackageMeter* meter) {
        writer.start_element("Root");
        for (std::size_t i = 0; i < 200'000 && !(meter && meter->passed()); ++i) {
            writer.start_element("Item");
            writer.set_attribute("Index", std::to_string(i));
            writer.write_text(std::string(50 + i % 7, 't'));
            writer.end_element();
        }
        return writer.finish_xml();
    };
    XmlWriter plain;
    const std::string expected = write(plain, nullptr);
    ASSERT_GT(expected.size(), std::size_t{12} << 20);

    PackageMeter roomy(PackageCeiling::exactly(std::uint64_t{1} << 30));
    XmlWriter metered(roomy);
    EXPECT_TRUE(write(metered, &roomy) == expected);
    EXPECT_FALSE(roomy.passed());

    const std::size_t room = (std::size_t{10} << 20) + 12345;
    PackageMeter tight(PackageCeiling::exactly(room));
    XmlWriter stopped(tight);
    (void)write(stopped, &tight);
    EXPECT_TRUE(tight.passed());
}

// A replaced or removed attribute leaves bytes in the open tag that are
// never written: a part of exactly the room does not pass it.
TEST(PackageCeilingTest, BytesThatAreNeverWrittenDoNotCount) {
    const auto write = [](XmlWriter& writer) {
        writer.start_element("Root");
        writer.set_attribute("A", std::string(5000, 'a'));
        writer.set_attribute("A", "1");
        writer.set_attribute("B", std::string(5000, 'b'));
        writer.remove_attribute("B");
        writer.set_attribute("C", "2");
        writer.end_element();
    };
    XmlWriter unbounded;
    write(unbounded);
    const std::size_t size = unbounded.finish_xml().size();
    ASSERT_LT(size, 200u);
    for (const std::size_t room : {size, size - 1}) {
        PackageMeter meter(PackageCeiling::exactly(room));
        XmlWriter writer(meter);
        write(writer);
        const std::string part = writer.finish_xml();
        meter.add(part.size());
        EXPECT_EQ(meter.passed(), room < size) << room;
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
