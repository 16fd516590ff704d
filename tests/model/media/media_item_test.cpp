// Movies and sounds in frames: what each chunk gives, the poster as the first
// graphic of the content list, the failures that drop the item and the
// warnings that keep it, and a media item named twice.
#include "model/media/media_item.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "graphic_fixtures.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"
#include "model/graphics/graphic_reader.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::graphics;
using namespace fixture::items;
using namespace fixture::media;

// Object ids for the documents below. A test creates just the objects it needs, but kMedia must be
// there because read() starts from it.
constexpr std::uint32_t kMedia = 10;
constexpr std::uint32_t kGroup = 11;
constexpr std::uint32_t kPoster = 12;
// Stands after the poster in the content list, and read() tries it once more afterwards to find
// out whether read_media went past the poster.
constexpr std::uint32_t kLaterImage = 13;
constexpr std::uint32_t kLinkObject = 20;
constexpr std::uint32_t kResource = 21;
constexpr std::uint32_t kStream = 22;

struct Read {
    // Holds three outcomes: an error, a success without an item for classes that are not media,
    // and a success with an item. The default is the second.
    Expected<std::optional<MediaItem>> media = std::nullopt;
    std::vector<std::string> warnings;
    // Whether the reader could still read the later image of the content list.
    bool later_image_unread = false;
};

// The order matters. The media is read first, because reading the later image beforehand would use
// it up, and the warnings are copied last, so they cover both reads. Where the document has no
// later image, that second read must add no warning, since tests compare the full list.
Read read(const GraphicDocument& doc) {
    auto indd = doc.open();
    Reader reader = indd->reader();
    Read result;
    result.media = read_media(reader, kMedia);
    auto later = read_graphic(reader, kLaterImage);
    result.later_image_unread = later && *later;
    result.warnings = reader.warnings();
    return result;
}

// Returns a reference into the result, so the caller has to keep the Read alive while using it. On
// an error or an absent item it records a failure and returns a static empty item, which lets the
// remaining checks run without dereferencing nothing.
const MediaItem& media_of(const Read& result) {
    static const MediaItem none;
    EXPECT_TRUE(result.media) << error_text(result.media);
    if (!result.media || !*result.media) {
        ADD_FAILURE() << "no media item";
        return none;
    }
    return **result.media;
}

// The byte order is the test parameter, so each order runs as a test of its own and an ASSERT that
// fails in one does not stop the other.
class MediaItemReaderTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, MediaItemReaderTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(MediaItemReaderTest, KindByClassAndDefaultsWithoutChunks) {
    struct Case {
        std::uint32_t class_id;
        std::optional<MediaKind> kind;
    };
    const Case cases[] = {{kMovieClass, MediaKind::Movie},
                          {kSoundClass, MediaKind::Sound},
                          {kImageClass, std::nullopt},
                          {kFrameItemClass, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class_id);
        GraphicDocument doc(order());
        doc.object(kMedia, c.class_id);
        const Read result = read(doc);
        // A class that is not media is a success holding no item, not an error. The row ends here
        // because there are no fields to check.
        if (!c.kind) {
            ASSERT_TRUE(result.media);
            EXPECT_FALSE(*result.media);
            continue;
        }
        const MediaItem& m = media_of(result);
        EXPECT_EQ(m.kind, *c.kind);
        EXPECT_EQ(m.uid, kMedia);
        // The object was created without chunks, so these are the values that stand when nothing
        // is stored: identity transform, zero bounds, and no link, poster, style or labels. A
        // missing chunk must not warn either.
        EXPECT_EQ(m.transform, kIdentityTransform);
        EXPECT_EQ(m.bounds, (std::array<double, 4>{}));
        EXPECT_FALSE(m.link);
        EXPECT_EQ(m.playback, MediaPlayback{});
        EXPECT_FALSE(m.graphic);
        EXPECT_FALSE(m.applied_object_style);
        EXPECT_TRUE(m.attributes.entries().empty());
        EXPECT_FALSE(m.text_wrap);
        EXPECT_TRUE(m.labels.empty());
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    }
}

TEST_P(MediaItemReaderTest, MovieWithLinkPlaybackPosterAndLabels) {
    const ByteOrder o = order();
    GraphicDocument doc(o);
    doc.stream(kStream, {1, 2, 3});
    doc.link(kLinkObject, kResource, kStream);
    doc.object(kGroup, kGroupClass);
    doc.object(kPoster, kImageClass);
    doc.object(kLaterImage, kImageClass);
    // The group stands first in content list 0x15B and has to be passed over, which makes kPoster
    // the first graphic. In the playback chunk 0x1400E sets loop and 0x14006 sets
    // play_on_page_turn; no flag is written for embed_in_pdf, so it stays false.
    doc.object(kMedia, kMovieClass,
               {{0x151, matrix(o, {2, 0, 0, 2, 5, 6})},
                {0x1633, f64s(o, {1, 2, 3, 4})},
                {0x8CBC, join({zeros(8), u32s(o, {kLinkObject})})},
                {0x14004, playback_chunk(o, {{0x1400E, 1}, {0x14006, 1}}, 0, {},
                                         {{0x14000, "Clip"}, {0x14002, "A movie"}})},
                {0x15B, counted(o, {kGroup, kPoster, kLaterImage}, true)},
                {0x1B916, u32s(o, {0x77})},
                {0x1480C, label_block(o, {{"key", "value"}})}});
    const Read result = read(doc);
    const MediaItem& m = media_of(result);
    EXPECT_EQ(m.kind, MediaKind::Movie);
    EXPECT_EQ(m.transform, (Transform{2, 0, 0, 2, 5, 6}));
    EXPECT_EQ(m.bounds, (std::array<double, 4>{1, 2, 3, 4}));
    ASSERT_TRUE(m.link);
    EXPECT_EQ(m.link->resource_uri, "file:/a.jpg");
    EXPECT_TRUE(m.link->embedded);
    EXPECT_TRUE(m.playback.loop);
    EXPECT_TRUE(m.playback.play_on_page_turn);
    EXPECT_FALSE(m.playback.embed_in_pdf);
    EXPECT_EQ(m.playback.name, "Clip");
    EXPECT_EQ(m.playback.description, "A movie");
    ASSERT_TRUE(m.graphic);
    EXPECT_EQ(m.graphic->uid, kPoster);
    EXPECT_EQ(m.applied_object_style, 0x77u);
    ASSERT_EQ(m.labels.size(), 1u);
    EXPECT_EQ(m.labels[0].key, "key");
    // An image that had already been read would not come back from the second read, so success
    // here shows that the search stopped at the poster.
    EXPECT_TRUE(result.later_image_unread) << "the image after the poster was read";
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
}

TEST_P(MediaItemReaderTest, FailuresDropTheItem) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::string error;
    };
    // The expected offset is where the value that does not fit begins. A transform is six 8-byte
    // numbers: in 47 bytes five fit and the sixth starts at 40. Bounds are four, so in 31 bytes
    // the fourth starts at 24. A list of 7 bytes is too short for its first value, hence 0.
    const Case cases[] = {
        {"transform of 47 bytes", {{0x151, zeros(47)}}, data_ends(40)},
        {"bounds of 31 bytes", {{0x1633, zeros(31)}}, data_ends(24)},
        {"content list of 7 bytes", {{0x15B, zeros(7)}}, data_ends(0)},
        // The good image after it is never reached.
        {"first graphic fails", {{0x15B, counted(o, {kPoster, kLaterImage}, true)}}, data_ends(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicDocument doc(o);
        // Has room for one of the six transform numbers, so reading the poster fails at offset 8.
        // The last row expects that same error from the media item itself: a broken poster is
        // neither skipped nor turned into a warning.
        doc.object(kPoster, kImageClass, {{0x151, zeros(8)}});
        doc.object(kLaterImage, kImageClass);
        doc.object(kMedia, kSoundClass, c.chunks);
        EXPECT_EQ(error_text(read(doc).media), c.error);
    }
}

TEST_P(MediaItemReaderTest, WarningsKeepTheItem) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::string warning;
    };
    const std::string media = "media " + std::to_string(kMedia) + ": ";
    // A row spoils one chunk, and the item must survive with at most one warning. Object style 0
    // is the quiet case: it means no style, so it leaves the field empty without a warning.
    const Case cases[] = {
        {"playback cut short", {{0x14004, zeros(3)}}, media + "playback settings left out: " + data_ends(0)},
        {"playback of unknown layout",
         {{0x14004, playback_chunk(o, {{0x1400E, 1}}, 0, {0, 0, 7, 0}, {}, false)}},
         media + "playback settings of unknown layout; strings left out"},
        {"attribute list cut short", {{0x6E03, zeros(3)}}, media + "attribute list left out: " + data_ends(0)},
        {"label of unknown layout", {{0x14F03, join({u16s(o, {0x7B7C}), u32s(o, {0})})}},
         media + "label left out: corrupt database: label of unknown layout"},
        {"object style 0", {{0x1B916, u32s(o, {0})}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicDocument doc(o);
        doc.object(kMedia, kSoundClass, c.chunks);
        const Read result = read(doc);
        const MediaItem& m = media_of(result);
        EXPECT_EQ(result.warnings, c.warning.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.warning});
        // These hold for every row because none of them stores a valid style, label or attribute
        // list; a part that failed must leave its field empty and not half filled.
        EXPECT_FALSE(m.applied_object_style);
        EXPECT_TRUE(m.labels.empty());
        EXPECT_TRUE(m.attributes.entries().empty());
    }
    // A record of unknown layout keeps its flags.
    GraphicDocument doc(o);
    doc.object(kMedia, kSoundClass,
               {{0x14004, playback_chunk(o, {{0x1400E, 1}}, 0, {0, 0, 7, 0}, {}, false)}});
    const Read result = read(doc);
    EXPECT_TRUE(media_of(result).playback.loop);
    // strings_read tells strings that were left out from strings that are stored empty, so it has
    // to be false here although the loop flag was read.
    EXPECT_FALSE(media_of(result).playback.strings_read);
}

// Frames 30 and 31 both list the same movie, and group 32 brings them into a single read. The
// first frame in child order gets the movie; the second stays in the tree with an empty media
// list, and the repeat is a warning, not a failure.
TEST_P(MediaItemReaderTest, MediaNamedByTwoFramesIsReadOnce) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    doc.object(kMedia, kMovieClass, {{0x1633, f64s(o, {0, 0, 10, 10})}});
    doc.item(30, kFrameClass, {kMedia});
    doc.item(31, kFrameClass, {kMedia});
    doc.item(32, kGroupClass, {30, 31});
    const ItemResult result = read_one_item(doc, 32);
    ASSERT_TRUE(result.item);
    ASSERT_EQ(result.item->children.size(), 2u);
    EXPECT_EQ(result.item->children[0].media.size(), 1u);
    EXPECT_TRUE(result.item->children[1].media.empty());
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"media " + std::to_string(kMedia) +
                                       " is listed more than once; left out"});
}

}  // namespace
}  // namespace quib
