// Objects that a list or tree of the file names again and again are read once.
#include <gtest/gtest.h>

#include "convert.hpp"
#include "expect_error.hpp"
#include "hostile_fixtures.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/seen_uids.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::hostile;

TEST(RepeatedNames, SeenUidsAndTheirWarning) {
    SeenUids seen;
    EXPECT_TRUE(seen.first_time(7));
    EXPECT_FALSE(seen.first_time(7));
    EXPECT_TRUE(seen.first_time(8));
    EXPECT_TRUE(seen.contains(7));
    EXPECT_FALSE(seen.contains(9));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(listed_more_than_once("spread", 42).view(), "spread 42 is listed more than once; left out");
}

// The UID-to-class table lists object 2 (a 20,000-byte record) 300 times:
// the walk checks its record once, stores it once, and says nothing.
TEST(RepeatedNames, ResourceWalkReadsARepeatedObjectOnce) {
    fixture::OpenedIndd file(repeated_class_entries(300, 20000));
    ASSERT_EQ(file.db().uid_classes.size(), 301u);  // the root, then object 2 300 times
    Reader reader = file.reader();
    const RecordReadCounts before = file.db().read_counts;
    auto resources = read_resource_objects(reader);
    ASSERT_TRUE(resources);
    EXPECT_EQ(file.db().read_counts.records - before.records, 2u);  // the root and object 2
    EXPECT_EQ(file.db().read_counts.bytes - before.bytes, 20000u);  // the root is empty
    ASSERT_EQ(resources->self_ids.size(), 1u);
    EXPECT_EQ(resources->self_ids.at(2).text(), "Swatch/None");
    EXPECT_TRUE(reader.warnings().empty());
}

// The layer list names layer 2 5,000 times: the layer is read once, its
// 64 KB chunk copied and searched once, and the repeats are left out, since
// two Layer elements with one Self would make the package invalid.
TEST(RepeatedNames, LayerListedAgainIsLeftOut) {
    fixture::OpenedIndd file(fixture::hostile::repeated_layer(5000, 64 * 1024));
    Reader reader = file.reader();
    auto uids = reader.get_uid_list(1, 0x301);
    ASSERT_TRUE(uids);
    ASSERT_EQ(uids->size(), 5000u);
    const std::uint64_t copied = reader.chunk_bytes_copied();
    auto layers = read_layers(reader, *uids);
    ASSERT_TRUE(layers);
    EXPECT_EQ(reader.chunk_bytes_copied() - copied, 64u * 1024);
    ASSERT_EQ(layers->size(), 1u);
    const Layer& layer = layers->front();
    EXPECT_EQ(layer.uid, 2u);
    EXPECT_TRUE(layer.first_in_list);
    EXPECT_EQ(layer.name, "");
    EXPECT_FALSE(layer.tail);
    ASSERT_FALSE(reader.warnings().empty());
    EXPECT_EQ(reader.warnings().front(), "layer 2 is listed more than once; left out");
}

// The spread list names 70,000 distinct spreads, more than a package holds:
// the reader stops one past the limit rather than hold them all, and the
// conversion fails with the package's error before writing a byte.
TEST(RepeatedNames, SpreadListPastWhatAPackageHoldsIsNotReadToTheEnd) {
    const fixture::ByteVec bytes = many_spreads(70000);
    fixture::OpenedIndd file{fixture::ByteVec(bytes)};
    Reader reader = file.reader();
    auto document = read_document(reader, file.header().version_major, file.header().version_minor);
    ASSERT_TRUE(document) << fixture::error_text(document);
    EXPECT_EQ(document->spreads.size(), 65536u);
    EXPECT_EQ(document->spreads.back().uid, 0x1000u + 65535);

    MemorySink sink;
    EXPECT_EQ(fixture::error_text(convert_document(bytes, "spreads.indd", sink)),
              "package has more than 65535 entries");
    EXPECT_TRUE(sink.bytes().empty());
}

}  // namespace
}  // namespace quib
