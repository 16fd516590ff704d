// The page-item default objects, the default styles, the grid data, the text
// defaults, the column and footnote settings and the contour default.
#include <gtest/gtest.h>

#include "prefs_cases.hpp"
#include "prefs_option_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;

// The tests give this number both to the object's class and to the chunk that holds its tables.
// The references sit in the same class under the neighbouring chunk number 0x6E06.
constexpr std::uint32_t kDefaultsClass = 0x6E07;
// An object of this class carries a counted attribute list in chunk 0x6E03, laid out like the list
// inside the defaults chunk.
constexpr std::uint32_t kBaseClass = 0x6E02;

ByteVec le(const std::function<void(ByteWriter&)>& write) { return le_bytes(write); }

// Table 1 with one triple, a list of `entries` entries (one fill colour), then `tail`.
ByteVec defaults_chunk(std::uint32_t table1_count, std::uint32_t list_count, const ByteVec& tail) {
    // Both counts are written as given and are not matched to the content, which stays at one
    // triple and one entry. A `list_count` of 2 therefore promises an entry that the bytes do not
    // hold.
    return le([&](ByteWriter& w) {
        w.bytes(triple_table(ByteOrder::Little, table1_count, {{0x1F05, 40, 41}}));
        w.u32(list_count).bytes(fixture::encode_attribute_list(
            ByteOrder::Little, {fixture::attribute(0x6E68, 0x11, {7, 0, 0, 0})}));
        w.bytes(tail);
    });
}

std::vector<PageItemDefaultTriple> triples(std::initializer_list<PageItemDefaultTriple> list) {
    return list;
}

TEST(PageItemDefaultsTest, TablesListAndWarnings) {
    // Built apart from the helper so that a case can append it as the tail, or leave it out and
    // let the chunk end after the list.
    const ByteVec table2 = triple_table(ByteOrder::Little, 1, {{0x5503, 50, 51}});
    struct Case {
        const char* name;
        ByteVec chunk;
        std::vector<PageItemDefaultTriple> triples;
        bool list;
        std::vector<std::string> warnings;
    };
    // Reading goes table 1, list, table 2, and what was read before a problem is kept. A table 1
    // count of 2 over one triple keeps that triple and stops silently. A list count of 2 over one
    // entry keeps the triple, drops the list and warns with the chunk's full size as the place
    // where the data ends. Three stray bytes after a good list cost just the second table.
    const Case cases[] = {
        {"both tables", defaults_chunk(1, 1, table2),
         triples({{0x1F05, 40, 41}, {0x5503, 50, 51}}), true, {}},
        {"ends after the list", defaults_chunk(1, 1, {}), triples({{0x1F05, 40, 41}}), true, {}},
        {"a table 1 count beyond the data: silent",
         triple_table(ByteOrder::Little, 2, {{0x1F05, 40, 41}}), triples({{0x1F05, 40, 41}}),
         false, {}},
        {"a list that does not read", defaults_chunk(1, 2, {}), triples({{0x1F05, 40, 41}}), false,
         {"page item defaults 30: attribute list left out: " +
          data_ends(defaults_chunk(1, 2, {}).size())}},
        {"a 3-byte table 2", defaults_chunk(1, 1, {1, 2, 3}), triples({{0x1F05, 40, 41}}), true,
         {"page item defaults 30: the second table is not complete"}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        // Object 30 is the one whose number the expected warnings carry, so this UID and the texts
        // in the table must change together.
        doc.object(30, kDefaultsClass, {{0x6E07, c.chunk}});
        // A second object of the class, later in the table, is not read.
        doc.object(31, kDefaultsClass, {{0x6E07, defaults_chunk(1, 1, table2)}});
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        EXPECT_EQ(prefs.page_item_default_triples, c.triples) << c.name;
        EXPECT_EQ(prefs.page_item_defaults.has_value(), c.list) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        if (prefs.page_item_defaults) {
            // Guards the index on the next line. A failure here leaves the whole test, so the
            // remaining cases would not run.
            ASSERT_EQ(prefs.page_item_defaults->entries().size(), 1u) << c.name;
            EXPECT_EQ(prefs.page_item_defaults->entries()[0].id, 0x6E68u);
            EXPECT_EQ(prefs.page_item_defaults->kind(), AttributeListKind::PageItem);
        }
    }
}

TEST(PageItemDefaultsTest, ReferencesOnlyFromA34ByteChunkAndKnownUids) {
    struct Case {
        const char* name;
        ByteVec chunk;
        std::vector<PageItemDefaultReference> expected;
    };
    // The three UIDs are 0, 40 and 99. The document below holds an object 40 but no 99, so one
    // reference out of three is expected to survive.
    const ByteVec exact = page_item_references_chunk(ByteOrder::Little, 0, 40, 99);
    // One byte more or less than 34 must void the whole chunk. The good reference to 40 is then
    // lost as well, which shows that nothing is read from a partial fit.
    ByteVec longer = exact;
    longer.push_back(0);
    const Case cases[] = {
        {"34 bytes: UIDs 0, known, unknown", exact, {{0x1F05, 40}}},
        {"35 bytes", longer, {}},
        {"33 bytes", ByteVec(exact.begin(), exact.end() - 1), {}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        doc.object(30, kDefaultsClass, {{0x6E06, c.chunk}});
        // All three UIDs here are known, so falling back to this second object would add
        // references in every case, including the two that expect none.
        doc.object(31, kDefaultsClass, {{0x6E06, page_item_references_chunk(ByteOrder::Little, 40, 40, 40)}});
        doc.object(40, 0x1F05, {});
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        EXPECT_EQ(prefs.page_item_default_references, c.expected) << c.name;
        // Neither a wrong length nor an unknown UID is reported; both are dropped silently.
        EXPECT_TRUE(warnings.empty()) << c.name;
    }
}

TEST(PageItemDefaultsTest, AttributeBaseOfTheFirstBaseObject) {
    const ByteVec list = le([](ByteWriter& w) {
        w.u32(1).bytes(fixture::encode_attribute_list(
            ByteOrder::Little, {fixture::attribute(0x6E64, 0x11, {9, 0, 0, 0})}));
    });
    PrefsDocument doc;
    doc.object(33, kBaseClass, {{0x6E03, list}});
    // A count of 1 with no entry behind it. Reading this object would give a warning, so the empty
    // warning list below proves that reading stops at object 33.
    doc.object(34, kBaseClass, {{0x6E03, ByteVec{1, 0, 0, 0}}});
    std::vector<std::string> warnings;
    Preferences prefs = read_ok(doc, &warnings);
    ASSERT_TRUE(prefs.page_item_base);
    ASSERT_EQ(prefs.page_item_base->entries().size(), 1u);
    EXPECT_EQ(prefs.page_item_base->entries()[0].id, 0x6E64u);
    // The base list is kept apart from the page item defaults and does not fill them in.
    EXPECT_FALSE(prefs.page_item_defaults);
    EXPECT_TRUE(warnings.empty());

    PrefsDocument broken;
    broken.object(33, kBaseClass, {{0x6E03, ByteVec{1, 0, 0, 0}}});
    prefs = read_ok(broken, &warnings);
    EXPECT_FALSE(prefs.page_item_base);
    // The four count bytes are read, then the promised entry is missing, so the message places the
    // end of the data at 4.
    EXPECT_EQ(warnings, std::vector<std::string>{"page item attribute base 33: attribute list left out: " +
                                                 data_ends(4)});
}

// Each case adds chunks through `setup` and inspects the result through `check`. Lengths are tried
// at the accepted size and one byte below it: 2 and 1 for text defaults, 18 and 17 for the
// contour, 40 and 39 for the column rule.
TEST(TextAndFrameDefaultsTest, ChunksByLength) {
    struct Case {
        const char* name;
        std::function<void(PrefsDocument&)> setup;
        std::function<void(const Preferences&)> check;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"nothing stored",
         [](PrefsDocument&) {},
         [](const Preferences& p) {
             EXPECT_FALSE(p.text_defaults);
             EXPECT_FALSE(p.column_rule);
             EXPECT_FALSE(p.footnote_columns);
             EXPECT_FALSE(p.text_default_styles.paragraph_style);
             EXPECT_FALSE(p.default_object_styles.present);
             // Without a contour chunk a default of type 5 is supplied. A chunk that is too short,
             // as in the next case, gives no option at all instead.
             ASSERT_TRUE(p.default_contour_option);
             EXPECT_EQ(p.default_contour_option->type, 5u);
             EXPECT_EQ(p.default_contour_option->include_inside_edges, 0);
         },
         {}},
        {"text defaults of 1 byte, contour of 17 bytes, column rule of 39 bytes",
         [](PrefsDocument& d) { d.zeros(0x23F, 1).zeros(0x373F, 17).zeros(0x22646, 39); },
         [](const Preferences& p) {
             EXPECT_FALSE(p.text_defaults);
             EXPECT_FALSE(p.default_contour_option);
             EXPECT_FALSE(p.column_rule);
         },
         {}},
        {"text defaults with count 0, a contour with include byte 7",
         [](PrefsDocument& d) {
             d.zeros(0x23F, 2).chunk(0x373F, with_u32(18, 0, 3));
             // `back()` is the contour chunk because it was added last. Byte 17 is the final one
             // of its 18, and the value 7 is expected to come out as 2.
             d.prefs.back().data[17] = 7;
         },
         [](const Preferences& p) {
             // A count of 0 gives a list that is present but empty, which differs from the missing
             // list of a chunk too short for its count.
             ASSERT_TRUE(p.text_defaults);
             EXPECT_TRUE(p.text_defaults->entries().empty());
             EXPECT_EQ(p.text_defaults->kind(), AttributeListKind::Style);
             ASSERT_TRUE(p.default_contour_option);
             EXPECT_EQ(p.default_contour_option->type, 3u);
             EXPECT_EQ(p.default_contour_option->include_inside_edges, 2);
         },
         {}},
        {"text defaults whose entries run short",
         [](PrefsDocument& d) { d.chunk(0x23F, with_u16(4, 0, 1)); },
         [](const Preferences& p) { EXPECT_FALSE(p.text_defaults); },
         {"text defaults: attribute list left out: " + data_ends(2)}},
        {"column rule, footnote columns and default styles",
         [](PrefsDocument& d) {
             // The width is eight bytes at 28 and the colour four bytes at 36, which ends exactly
             // at 40.
             d.chunk(0x22646, with_u32(with_f64(ByteVec(40, 0), 28, 0.75), 36, 61));
             // In these 20 bytes the span switch is at 2, the minimum spacing at 4 and the space
             // between at 12.
             d.chunk(0x22608, with_f64(with_f64(with_u16(20, 2, 1), 4, 14), 12, 3));
             // The paragraph style is the number at offset 8 of 12 bytes. The character style
             // chunk has 11 bytes and is ignored without a warning.
             d.chunk(0x28D4, with_u32(12, 8, 70)).zeros(0x28D5, 11);
             // The numbers at 8, 12 and 16 differ so that a read from the wrong offset shows: the
             // grid style must be 82, from offset 16.
             d.chunk(0x1B959, with_u32(with_u32(with_u32(20, 8, 80), 12, 81), 16, 82));
         },
         [](const Preferences& p) {
             ASSERT_TRUE(p.column_rule);
             EXPECT_EQ(p.column_rule->stroke_width, 0.75);
             EXPECT_EQ(p.column_rule->stroke_colour, 61u);
             ASSERT_TRUE(p.footnote_columns);
             EXPECT_TRUE(p.footnote_columns->span_across_columns);
             EXPECT_EQ(p.footnote_columns->minimum_spacing, 14);
             EXPECT_EQ(p.footnote_columns->space_between, 3);
             EXPECT_EQ(p.text_default_styles.paragraph_style, std::optional<std::uint32_t>(70));
             EXPECT_FALSE(p.text_default_styles.character_style);
             EXPECT_TRUE(p.default_object_styles.present);
             EXPECT_EQ(p.default_object_styles.grid, 82u);
         },
         {}},
    };
    for (const Case& c : cases) {
        // The checks inside the lambdas do not name their case, so the trace does. A failed ASSERT
        // in a lambda leaves just that lambda, and the loop goes on.
        SCOPED_TRACE(c.name);
        PrefsDocument doc;
        c.setup(doc);
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        c.check(prefs);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(TextAndFrameDefaultsTest, ContourDefaultForThePageItemWriters) {
    Preferences prefs;
    // With no option set, the include value is the `kNoContourOption` marker, which the writers
    // can tell from a stored 0.
    EXPECT_EQ(document_contour_default(prefs).include_inside_edges, kNoContourOption);
    prefs.default_contour_option = ContourOption{5, 0};
    EXPECT_EQ(document_contour_default(prefs).type, 5u);
    EXPECT_EQ(document_contour_default(prefs).include_inside_edges, 0);
}

TEST(GridDataPreferencesTest, StoryGridNeedsItsCountSize) {
    struct Case {
        const char* name;
        std::optional<double> layout_extra;
        std::optional<double> story_extra;
        std::vector<std::string> expected;  // element and count size
    };
    // The extra value matters for the story grid alone. Given 12 it is kept as the count size, and
    // without it the story grid is dropped. The layout grid appears either way and never reports a
    // size, even when its chunk carries 9.
    const Case cases[] = {
        {"both with their extra bytes", 9.0, 12.0,
         {"LayoutGridDataInformation -", "StoryGridDataInformation 12"}},
        {"a story grid without its extra 12 bytes", std::nullopt, std::nullopt,
         {"LayoutGridDataInformation -"}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        doc.chunk(0xCD2F, grid_data_chunk(ByteOrder::Little, 5, "W3", 13, 0.5, c.layout_extra));
        doc.chunk(0xCD2E, grid_data_chunk(ByteOrder::Little, 5, "W3", 13, 0.5, c.story_extra));
        const Preferences prefs = read_ok(doc);
        std::vector<std::string> got;
        for (const GridDataPreference& g : prefs.grid_data) {
            // The dash stands for a missing size, so one string comparison covers the element, its
            // size and the order of the grids.
            got.push_back(g.element + " " +
                          (g.character_count_size ? format_number(*g.character_count_size) : "-"));
            EXPECT_EQ(g.grid.horizontal_scale, 0.5) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace quib
