/*
 * Feeds a Tracker long runs of repeated, unordered notes and mirrors each one in standard ordered
 * containers, then compares these with what take_contents returns. A taking must also empty the
 * tracker, so the checks go on over several takings of the same tracker.
 */
#include "tracker.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace quib {
namespace {

// A fixed pseudo-random sequence: notes in no order, with repeats near and far.
class TrackerNoteSequence {
public:
    // The state wraps modulo 2^64, and the shift keeps the upper 31 bits because the low bits of
    // such a generator repeat after short periods. below must not be zero.
    std::uint32_t next(std::uint32_t below) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33) % below;
    }

private:
    std::uint64_t state_ = 12345;
};

// Far more notes than the tracker keeps unsorted, so that its merges run many
// times; what it gives back is what plain ordered containers gather.
TEST(TrackerTest, ManyNotesInAnyOrderComeOutAsOrderedContainersWouldGatherThem) {
    Tracker tracker;
    TrackerNoteSequence random;
    std::set<std::uint32_t> objects;
    std::set<std::pair<std::uint32_t, std::uint32_t>> chunks;
    std::map<std::pair<AttributeListKind, std::uint32_t>, std::uint64_t> present;
    std::set<std::pair<AttributeListKind, std::uint32_t>> looked_up;
    std::map<std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>, std::uint64_t> codes;
    std::map<std::uint32_t, std::uint64_t> kinds;
    // The generator is not reset between rounds, so each round notes a different run on the same
    // tracker.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 60000; ++i) {
            // UIDs and ids at both ends of their range.
            const std::uint32_t uid = i % 7 == 0 ? 0xFFFFFFFFu - random.next(50) : random.next(9000);
            const std::uint32_t tag = random.next(40) + (i % 11 == 0 ? 0xFFFFFF00u : 0);
            const auto kind = static_cast<AttributeListKind>(random.next(9));
            const std::uint32_t id = random.next(6000);
            if (i % 5 == 0) {
                tracker.note_object_read(uid);
                objects.insert(uid);
            }
            tracker.note_chunk_read(uid, tag);
            chunks.insert({uid, tag});
            // Reading a chunk also counts as reading its object, so this insert stands outside the
            // condition above.
            objects.insert(uid);
            // The repeated id checks that presence is counted per listing: id 7 adds two to 7 and
            // one to 8.
            const std::uint32_t ids[] = {id, id, id + 1};
            tracker.note_attribute_list(ids, kind);
            for (std::uint32_t listed : ids) ++present[{kind, listed}];
            tracker.note_attribute_lookup(kind, id / 3);
            // Lookups are gathered as a set without counts; dividing by 3 makes neighbouring ids
            // share a key.
            looked_up.insert({kind, id / 3});
            if (i % 3 == 0) {
                tracker.note_unknown_code(kind, id, uid % 5);
                ++codes[{kind, id, uid % 5}];
            }
            tracker.note_strand_run_kind(tag);
            ++kinds[tag];
        }
        SCOPED_TRACE(round);
        TrackerContents contents = tracker.take_contents();
        EXPECT_EQ(contents.objects_read, std::vector<std::uint32_t>(objects.begin(), objects.end()));
        // The extra parentheses keep the commas of the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ(contents.chunks_read, (std::vector<std::pair<std::uint32_t, std::uint32_t>>(chunks.begin(), chunks.end())));
        EXPECT_EQ(contents.attributes_present, present);
        EXPECT_EQ(contents.attributes_looked_up, looked_up);
        EXPECT_EQ(contents.unknown_codes, codes);
        EXPECT_EQ(contents.strand_run_kinds, kinds);
        // Taken out, the tracker starts afresh.
        objects.clear();
        chunks.clear();
        present.clear();
        looked_up.clear();
        codes.clear();
        kinds.clear();
    }
    // Nothing was noted since the last round's taking, so a second taking in a row must come out
    // empty.
    const TrackerContents empty = tracker.take_contents();
    EXPECT_TRUE(empty.objects_read.empty());
    EXPECT_TRUE(empty.chunks_read.empty());
    EXPECT_TRUE(empty.attributes_present.empty());
}

// A key noted again right after a taking counts, whatever the run noted before.
TEST(TrackerTest, AKeyNotedBeforeATakingIsNotedAgainAfterIt) {
    Tracker tracker;
    // An all-zero key equals a zero-initialised memory of the last key; a tracker relying on such
    // a memory alone would drop this note.
    tracker.note_chunk_read(0, 0);
    tracker.note_attribute_lookup(AttributeListKind::None, 0);
    EXPECT_EQ(tracker.take_contents().chunks_read.size(), 1u);
    tracker.note_chunk_read(0, 0);
    tracker.note_attribute_lookup(AttributeListKind::None, 0);
    const TrackerContents again = tracker.take_contents();
    EXPECT_EQ(again.chunks_read, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}}));
    // No object was noted directly: the 0 comes from the chunk note alone.
    EXPECT_EQ(again.objects_read, std::vector<std::uint32_t>{0});
    EXPECT_EQ(again.attributes_looked_up.size(), 1u);
}

}  // namespace
}  // namespace quib
