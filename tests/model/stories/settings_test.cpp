/*
 * Checks which settings read_story_settings takes from a story's chunks and the objects they name.
 * The helper read builds a document around one story, reads its settings and returns them with the
 * reader, whose warnings are then compared. The cases sit on either side of each length or count
 * limit. A faulty part is left unset and the rest of the settings still read, with a warning for
 * some faults and silence for others; the call itself fails only in the last test, where the story
 * has no data.
 */
#include "model/stories/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::chunk_run;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;

// The expected messages spell this number out as "story 10" and "object 10".
constexpr std::uint32_t kSettingsStory = 10;
constexpr std::uint32_t kOptions = 30;

// Keeps the document and the reader together with the result, so that a test can look at the
// warnings afterwards. Members are destroyed in reverse order, so doc outlives the reader made
// from it.
struct Read {
    std::unique_ptr<fixture::OpenedIndd> doc;
    std::unique_ptr<Reader> reader;
    Expected<StorySettings> settings;
};

Read read(ByteOrder order, std::vector<Chunk> story_chunks, std::vector<ObjectSpec> more = {}) {
    // Gives the story at least one chunk even when the case names none, so an empty list tests
    // missing settings and not a story without data.
    story_chunks.insert(story_chunks.begin(), Chunk{0x100, ByteVec(1)});
    more.push_back({kSettingsStory, 0x201, chunk_run(order, story_chunks), {}});
    // Expected has no empty state, so settings starts as an error and is replaced once the
    // document and then the reader exist.
    Read r{fixture::open_objects(order, std::move(more)), nullptr,
           std::unexpected(Error::corrupt("not read"))};
    r.reader = std::make_unique<Reader>(r.doc->reader());
    r.settings = read_story_settings(*r.reader, kSettingsStory);
    return r;
}

// A size of 0 keeps the words whole; another size cuts them or pads them with zeros. {0, 1, 50}
// takes 12 bytes, and a size of 11 cuts the last byte of the 50.
ByteVec words(ByteOrder order, std::initializer_list<std::uint32_t> values, std::size_t size = 0) {
    ByteWriter w(order);
    for (std::uint32_t v : values) w.u32(v);
    ByteVec bytes = w.take();
    if (size) bytes.resize(size);
    return bytes;
}

// The two counts are written as given and not checked against the list, so a test can claim more
// names than it stores.
ByteVec names(ByteOrder order, std::uint32_t a, std::uint32_t b,
              std::initializer_list<const char*> list) {
    ByteWriter w(order);
    w.u32(a).u32(b);
    for (const char* name : list) w.bytes(fixture::encode_string(order, name, true));
    return w.take();
}

TEST(StorySettings, ChunksAtTheirLimits) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        {
            auto r = read(order, {});
            ASSERT_TRUE(r.settings);
            EXPECT_FALSE(r.settings->link);
            EXPECT_FALSE(r.settings->linked_story_option);
            EXPECT_FALSE(r.settings->style_mapping_preferences);
            EXPECT_TRUE(std::holds_alternative<std::monostate>(r.settings->import_options));
            EXPECT_TRUE(r.reader->warnings().empty());
        }
        // No link from a short chunk or a 0 at bytes 4..8, and no warning.
        for (const ByteVec& chunk : {words(order, {0, 1, 50}, 11), words(order, {0, 0, 50})}) {
            auto r = read(order, {{0x8CBC, chunk}});
            ASSERT_TRUE(r.settings) << error_text(r.settings);
            EXPECT_FALSE(r.settings->link);
            EXPECT_TRUE(r.reader->warnings().empty());
        }
        {
            // The named object is no link.
            ObjectSpec not_a_link{50, 0x8C44, chunk_run(order, {{0x100, ByteVec(1)}}), {}};
            // Object 50 exists but lacks chunk 0x8C9B, so the link is dropped with a warning while
            // the settings as a whole still read.
            auto r = read(order, {{0x8CBC, words(order, {0, 1, 50})}}, {not_a_link});
            ASSERT_TRUE(r.settings) << error_text(r.settings);
            EXPECT_FALSE(r.settings->link);
            EXPECT_EQ(r.reader->warnings(),
                      std::vector<std::string>{"story 10: link 50 cannot be read; left out"});
        }
        {
            // The readable link names its resource, object 51, in the word at byte 8 of chunk
            // 0x8C9B, the same place where the story's chunk names the link.
            ObjectSpec link{50, 0x8C44, chunk_run(order, {{0x8C9B, words(order, {0, 0, 51})}}), {}};
            ObjectSpec resource{51, 0x8C46, chunk_run(order, {{0x100, ByteVec(1)}}), {}};
            auto r = read(order, {{0x8CBC, words(order, {0, 1, 50})}}, {link, resource});
            ASSERT_TRUE(r.settings) << error_text(r.settings);
            ASSERT_TRUE(r.settings->link);
            EXPECT_EQ(r.settings->link->uid, 50u);
        }
        EXPECT_FALSE(read(order, {{0x21D12, ByteVec(9, 1)}}).settings->linked_story_option);
        // Comparing with false matters here: an empty optional is not equal to false, so this
        // tells an option stored as off in 10 bytes from one that is absent at 9 bytes.
        EXPECT_EQ(read(order, {{0x21D12, ByteVec(10, 0)}}).settings->linked_story_option, false);
        EXPECT_EQ(read(order, {{0x21D12, ByteVec(10, 1)}}).settings->linked_story_option, true);
    }
}

TEST(StorySettings, ImportOptions) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // The story's chunk 0x12202 names the options object, and class_id serves both as that
        // object's class and as the ID of its chunk.
        const auto with_options = [&](std::uint32_t class_id, ByteVec chunk) {
            ObjectSpec options{kOptions, class_id, chunk_run(order, {{class_id, std::move(chunk)}}), {}};
            return read(order, {{0x12202, words(order, {kOptions})}}, {options});
        };
        std::vector<std::uint32_t> values;
        // The values 3, 6 up to 57 are all different, so a skipped or shifted value would show.
        for (std::uint32_t i = 1; i <= 19; ++i) values.push_back(i * 3);
        ByteWriter word(order);
        for (std::uint32_t v : values) word.u32(v);
        ByteVec full = word.take();
        {
            auto r = with_options(0x12210, full);
            ASSERT_TRUE(r.settings);
            const auto* options = std::get_if<WordImportOptions>(&r.settings->import_options);
            ASSERT_TRUE(options);
            EXPECT_EQ(std::vector<std::uint32_t>(options->values.begin(), options->values.end()), values);
        }
        {
            ByteVec cut = full;
            // Eighteen of the 19 values remain, and the read of the last one fails at 18 * 4 = 72.
            // The values before it are not kept: the options stay unset.
            cut.resize(18 * 4);
            auto r = with_options(0x12210, cut);
            ASSERT_TRUE(r.settings);
            EXPECT_TRUE(std::holds_alternative<std::monostate>(r.settings->import_options));
            EXPECT_EQ(r.reader->warnings(),
                      std::vector<std::string>{"story 10: import options left out: corrupt database: "
                                               "chunk data ends while reading bytes at 72"});
        }
        {
            ByteWriter excel(order);
            // The 1 at byte 16 is table_formatting, and the three strings start at byte 24. The
            // flag passed with "One" is what puts "$ID/" before it in the result.
            excel.zeros(16).u32(1).zeros(4);
            excel.bytes(fixture::encode_string(order, "One", true));
            excel.bytes(fixture::encode_string(order, "Two", false));
            excel.bytes(fixture::encode_string(order, "", false));
            auto r = with_options(0x12213, excel.take());
            ASSERT_TRUE(r.settings);
            const auto* options = std::get_if<ExcelImportOptions>(&r.settings->import_options);
            ASSERT_TRUE(options);
            EXPECT_EQ(options->table_formatting, 1u);
            EXPECT_EQ(options->s1, "$ID/One");
            EXPECT_EQ(options->s2, "Two");
            EXPECT_EQ(options->s3, "");
        }
        {
            // The bytes are the ones that read as Word options above, so it is the unknown class
            // alone that leaves the options unset, without a warning.
            auto r = with_options(0x12299, full);
            ASSERT_TRUE(r.settings);
            EXPECT_TRUE(std::holds_alternative<std::monostate>(r.settings->import_options));
            EXPECT_TRUE(r.reader->warnings().empty());
        }
    }
}

TEST(StorySettings, StyleMappingPreferences) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        {
            // A count of 1 stands for a pair, so two names follow it, and both go into first_names
            // one after the other.
            auto r = read(order, {{0x12216, names(order, 1, 0, {"Body", "Text"})}});
            ASSERT_TRUE(r.settings && r.settings->style_mapping_preferences);
            // Names are kept as stored, built in or not.
            EXPECT_EQ(r.settings->style_mapping_preferences->first_names,
                      (std::vector<std::string>{"Body", "Text"}));
            EXPECT_TRUE(r.settings->style_mapping_preferences->second_names.empty());
        }
        {
            // 3 + 4 pairs need at least 70 bytes after the counts.
            ByteVec chunk = names(order, 3, 4, {});
            // Each pair needs at least 10 bytes, so 7 pairs need 70, and 69 is the largest size
            // that must be refused.
            chunk.resize(8 + 69);
            auto r = read(order, {{0x12216, chunk}});
            ASSERT_TRUE(r.settings);
            EXPECT_FALSE(r.settings->style_mapping_preferences);
            EXPECT_EQ(r.reader->warnings(),
                      std::vector<std::string>{"story 10: style mapping preferences left out: "
                                               "corrupt database: 3 and 4 style mappings"});
        }
        {
            // Counts whose sum passes 32 bits are refused, not wrapped.
            auto r = read(order, {{0x12216, names(order, 0xFFFFFFFF, 1, {})}});
            // Kept in 32 bits the sum would be 0, which would pass a size check even with no bytes
            // after the counts.
            ASSERT_TRUE(r.settings);
            EXPECT_FALSE(r.settings->style_mapping_preferences);
            EXPECT_EQ(r.reader->warnings().size(), 1u);
        }
    }
}

// A story without data is an error for the caller, unlike a faulty chunk, since there is nothing
// to read settings from.
TEST(StorySettings, FailsWhenTheStoryCannotBeRead) {
    auto doc = fixture::open_objects(ByteOrder::Little, {});
    Reader reader = doc->reader();
    EXPECT_EQ(error_text(read_story_settings(reader, kSettingsStory)),
              "corrupt database: object 10 has no data");
}

}  // namespace
}  // namespace quib
