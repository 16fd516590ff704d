/*
 * Builds small documents of language objects in both byte orders and checks what reading them
 * returns. read_resource_objects fills two results, a map from UID to name and a list of decoded
 * languages, and the first test states its expectation for each separately, because a name can
 * survive when the rest of its record does not. The second test covers a name that cannot be read,
 * which leaves the object out with a warning. The last one calls the quote decoder directly, where
 * a bad quote is an error instead of a missing value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "expect_error.hpp"
#include "font_fixtures.hpp"
#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::fonts;
using fixture::ByteVec;
using fixture::Chunk;
using fixture::kByteOrders;

// Chunk tags inside a language object. The quotes sit in a chunk of their own, so losing them
// leaves the rest of the language intact.
constexpr std::uint32_t kLanguageRecord = 0x2D0F;
constexpr std::uint32_t kQuotes = 0x2D26;

// Takes the bytes by value, so the caller's copy stays whole. resize also grows, filling with
// zeros, so n must not exceed the size if this is to be a cut.
ByteVec head(ByteVec bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

// Measures the name as encoded, not its characters, so that a record can be ended exactly where
// the field after the name would begin. This relies on the name coming first in the record.
std::size_t name_length(ByteOrder order, const std::string& name) {
    return fixture::encode_string(order, name, false).size();
}

// What a record of a default LanguageSpec decodes to; the two must change together, or the rows
// that expect a language fail.
Language uk_language(std::optional<LanguageQuotes> quotes) {
    Language language;
    language.name = "English: UK";
    language.uid = 0;
    language.language_id = 525;
    language.primary_name = "English";
    language.sublanguage_name = "UK";
    language.quotes = std::move(quotes);
    language.spelling_vendor = {1, "Proximity"};
    language.hyphenation_vendor = {1, "Proximity"};
    return language;
}

TEST(LanguageReader, RecordsAndTheirSilentFailures) {
    const LanguageQuotes curly{"\u2018\u2019", "\u201C\u201D"};
    struct Case {
        const char* name;
        // The chunks of the object, given the byte order.
        std::function<std::vector<Chunk>(ByteOrder)> chunks;
        std::optional<std::string> stored_name;  // in language_names
        std::optional<Language> language;        // uid filled in by the test
    };
    const auto record = [](ByteOrder o) { return language_record(o, LanguageSpec{}); };
    const auto quotes = [](ByteOrder o, std::array<std::uint16_t, 4> u) {
        return quote_record(o, u);
    };
    const Case cases[] = {
        {"with quotes",
         [&](ByteOrder o) {
             return std::vector<Chunk>{{kLanguageRecord, record(o)},
                                       {kQuotes, quotes(o, {0x2018, 0x2019, 0x201C, 0x201D})}};
         },
         "English: UK", uk_language(curly)},
        {"without quotes", [&](ByteOrder o) { return std::vector<Chunk>{{kLanguageRecord, record(o)}}; },
         "English: UK", uk_language(std::nullopt)},
        {"a surrogate quote",
         [&](ByteOrder o) {
             // 0xD83D is half of a UTF-16 surrogate pair and no character by itself. This one unit
             // among the four drops both pairs of quotes, not just the double one.
             return std::vector<Chunk>{{kLanguageRecord, record(o)},
                                       {kQuotes, quotes(o, {0x2018, 0x2019, 0xD83D, 0x201D})}};
         },
         "English: UK", uk_language(std::nullopt)},
        {"a short quote chunk",
         [&](ByteOrder o) {
             ByteVec q = quotes(o, {0x2018, 0x2019, 0x201C, 0x201D});
             return std::vector<Chunk>{{kLanguageRecord, record(o)}, {kQuotes, head(q, q.size() - 1)}};
         },
         "English: UK", uk_language(std::nullopt)},
        {"a quote chunk without its string",
         [&](ByteOrder o) {
             // Eight bytes are just the four 16-bit units, with nothing behind them. They are not
             // swapped for the byte order, yet both orders must give a language without quotes.
             return std::vector<Chunk>{{kLanguageRecord, record(o)},
                                       {kQuotes, ByteVec{0x20, 0x18, 0x20, 0x19, 0, 0, 0, 0}}};
         },
         "English: UK", uk_language(std::nullopt)},
        {"no record", [](ByteOrder) { return std::vector<Chunk>{{0x100, ByteVec{0}}}; },
         std::nullopt, std::nullopt},
        {"a record of one byte",
         [](ByteOrder) { return std::vector<Chunk>{{kLanguageRecord, ByteVec{0}}}; }, std::nullopt,
         std::nullopt},
        {"a record that ends after the name",
         [&](ByteOrder o) {
             // The name is kept although the fields behind it are gone: language_names gets an
             // entry and languages gets none.
             return std::vector<Chunk>{{kLanguageRecord, head(record(o), name_length(o, "English: UK"))}};
         },
         "English: UK", std::nullopt},
        {"a record that ends in the hyphenation vendor",
         [&](ByteOrder o) {
             ByteVec r = record(o);
             // An intact quote chunk does not make up for a record cut in its last field: the
             // whole language is dropped.
             return std::vector<Chunk>{{kLanguageRecord, head(r, r.size() - 2)},
                                       {kQuotes, quotes(o, {0x27, 0x27, 0x22, 0x22})}};
         },
         "English: UK", std::nullopt},
    };
    for (ByteOrder order : kByteOrders) {
        std::vector<fixture::ObjectSpec> objects;
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            // The rows share one document, so a row that loses its language also shows that its
            // neighbours are still read. Row i gets UID 40 + i, which the checks below use to find
            // it again.
            objects.push_back({40 + i, 0x2D07, fixture::chunk_run(order, cases[i].chunks(order)), {}});
        }
        auto doc = fixture::open_objects(order, objects);
        Reader reader = doc->reader();
        auto resources = read_resource_objects(reader);
        ASSERT_TRUE(resources) << fixture::error_text(resources);
        // The cut records of this table are passed over silently; only a name that cannot be read
        // warns, as the next test shows.
        EXPECT_EQ(reader.warnings(), std::vector<std::string>{});
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " " + std::string(display_byte_order(order)));
            const std::uint32_t uid = 40 + i;
            const auto name = resources->language_names.find(uid);
            EXPECT_EQ(name != resources->language_names.end()
                          ? std::optional<std::string>(name->second)
                          : std::nullopt,
                      cases[i].stored_name);
            const auto language =
                std::find_if(resources->languages.begin(), resources->languages.end(),
                             [&](const Language& l) { return l.uid == uid; });
            if (!cases[i].language) {
                EXPECT_EQ(language, resources->languages.end());
                continue;
            }
            ASSERT_NE(language, resources->languages.end());
            // Copied because the table is constant and serves both byte orders.
            Language expected = *cases[i].language;
            expected.uid = uid;
            EXPECT_EQ(*language, expected);
        }
    }
}

TEST(LanguageReader, AnUnreadableNameLeavesTheObjectOut) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        ByteVec record = language_record(order, LanguageSpec{});
        ByteVec broken = head(record, 6);  // the name's text runs past the chunk
        auto doc = fixture::open_objects(
            order, {{40, 0x2D07, fixture::chunk_run(order, {{kLanguageRecord, broken}}), {}},
                    {41, 0x2D07, fixture::chunk_run(order, {{kLanguageRecord, record}}), {}},
                    {42, 0x2D07, fixture::chunk_run(order, {{kLanguageRecord, record}}), {}}});
        Reader reader = doc->reader();
        auto resources = read_resource_objects(reader);
        ASSERT_TRUE(resources);
        ASSERT_EQ(reader.warnings().size(), 1u);
        // Only the start is compared, so the wording of the underlying read error may change.
        EXPECT_TRUE(reader.warnings()[0].starts_with("object 40 (class 0x2d07) left out: corrupt "
                                                     "database: "))
            << reader.warnings()[0];
        // Two languages of the same name keep their own entries.
        EXPECT_EQ(resources->language_names,
                  (std::map<std::uint32_t, std::string>{{41, "English: UK"}, {42, "English: UK"}}));
        ASSERT_EQ(resources->languages.size(), 2u);
        // Index 1 holds UID 42, so the list follows the order of the objects and object 40 leaves
        // no gap.
        EXPECT_EQ(resources->languages[1].uid, 42u);
    }
}

TEST(LanguageReader, QuoteCharacters) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const bool big = order == ByteOrder::Big;
        auto quotes = read_quote_characters(big, 2, quote_record(order, {0x201A, 0x2019, 0xAB, 0xBB}));
        ASSERT_TRUE(quotes) << fixture::error_text(quotes);
        EXPECT_EQ(*quotes, (LanguageQuotes{"\u201A\u2019", "\u00AB\u00BB"}));
        // 0xDE00 is the other kind of surrogate half, this time in the second place.
        const ByteVec surrogate = quote_record(order, {0x2018, 0xDE00, 0x22, 0x22});
        EXPECT_EQ(fixture::error_text(read_quote_characters(big, 2, surrogate)),
                  "corrupt database: quote is not a character");
    }
}

}  // namespace
}  // namespace quib
