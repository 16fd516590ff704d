// Documents naming objects the database holds no data for, read as the
// converter reads them: each such UID is asked of the database once,
// however many items name it, and what the read keeps of a list of many is
// a few bytes a UID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "heap_held.hpp"
#include "hostile_missing_fixtures.hpp"
#include "model/document.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

namespace missing = fixture::hostile_missing;

// What a read of the whole document asked and kept.
struct MissingRead {
    std::uint64_t looked_up = 0;
    std::int64_t held = 0;  // heap bytes the reader holds once the document is read
    std::vector<std::string> warnings;
};

MissingRead read_missing(const fixture::ByteVec& bytes) {
    fixture::OpenedIndd doc(bytes);
    MissingRead read;
    const std::int64_t before = fixture::heap_held();
    Reader reader = doc.reader();
    {
        auto document = read_document(reader, 16, 0);
        EXPECT_TRUE(document) << display_error(document.error());
    }
    read.held = fixture::heap_held() - before;
    read.looked_up = reader.objects_looked_up();
    read.warnings = reader.take_warnings();
    return read;
}

// 2,000 frames name one spread layer object that has no record: the
// database is asked for it once, as for the control's, which has one; every
// frame is left out, its warning naming the object.
TEST(HostileMissing, OneMissingObjectNamedByEveryFrameIsAskedForOnce) {
    constexpr std::size_t kFrames = 2000;
    const MissingRead shape = read_missing(missing::frames_naming_a_missing_layer(kFrames, false));
    const MissingRead control = read_missing(missing::frames_naming_a_missing_layer(kFrames, true));
    EXPECT_EQ(shape.looked_up, control.looked_up);
    const std::string left_out = "left out: corrupt database: object " + std::to_string(missing::kMissingLayer) +
                                 " has no data";
    EXPECT_EQ(std::ranges::count_if(shape.warnings, [&](const std::string& w) { return w.ends_with(left_out); }),
              100);
    EXPECT_EQ(std::ranges::count_if(control.warnings, [&](const std::string& w) { return w.ends_with(left_out); }),
              0);
}

// A spread list of 20,000 and of 40,000 UIDs without a record: each is
// asked for once and costs the read a few bytes (its listing and its
// failure), where a failure kept with its message cost some 150 more.
TEST(HostileMissing, SpreadsWithoutDataCostAFewBytesEach) {
    constexpr std::size_t kSpreads = 20000;
    const MissingRead half = read_missing(missing::spreads_without_data(kSpreads));
    const MissingRead whole = read_missing(missing::spreads_without_data(2 * kSpreads));
    EXPECT_EQ(whole.looked_up - half.looked_up, kSpreads);
    ::testing::Test::RecordProperty("bytes_per_spread",
                                    std::to_string(static_cast<double>(whole.held - half.held) / kSpreads));
    EXPECT_LE(whole.held - half.held, std::int64_t{64} * kSpreads) << "bytes held for " << kSpreads << " spreads more";
    EXPECT_EQ(std::ranges::count_if(whole.warnings, [](const std::string& w) { return w.ends_with(" has no data"); }),
              100);
}

}  // namespace
}  // namespace quib
