// Hostile documents where many items, rows or text ranges refer to one
// object's data, or ask one document-wide collection for what they name.
// Read as `quib convert` reads them, every referrer holds the one copy of
// the data (a copy each would take the referrers times the data); converted,
// what the writers answer per use from the collections is still right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert.hpp"
#include "converted_fixture.hpp"
#include "model/document.hpp"
#include "shared_data_fixtures.hpp"

namespace quib::hostile_shares_tests {
namespace {

namespace shapes = fixture::shared_data;

// How many of the referrers hold the first one's data, and how large it is.
struct Holders {
    std::size_t referrers = 0;
    std::size_t sharing = 0;
    std::size_t size = 0;
};

template <class Handle, class Size>
Holders holders_of(const std::vector<Handle>& handles, Size size) {
    Holders h{handles.size(), 0, handles.empty() ? 0 : size(handles.front())};
    for (const Handle& handle : handles) h.sharing += handle.shares(handles.front());
    return h;
}

Holders wraps(const Document& document) {
    std::vector<Shared<PathGeometry>> contours;
    for (const PageItem& item : document.spreads.at(0).items) {
        if (item.text_wrap) contours.push_back(item.text_wrap->contour);
    }
    return holders_of(contours, [](const Shared<PathGeometry>& c) { return c->empty() ? 0 : c->front().points.size(); });
}

Holders rows(const Document& document) {
    std::vector<SharedAttributeList> lists;
    for (const auto& [position, table] : document.stories.at(0).tables) {
        for (const TableRow& row : table.rows) lists.push_back(row.attributes);
    }
    return holders_of(lists, [](const SharedAttributeList& l) { return l->entries.size(); });
}

Holders ranges(const Document& document, bool paragraph) {
    std::vector<SharedAttributeList> lists;
    for (const TextRange& range : document.stories.at(0).text_ranges) {
        lists.push_back(paragraph ? range.paragraph_attributes : range.character_attributes);
    }
    return holders_of(lists, [](const SharedAttributeList& l) { return l->entries.size(); });
}

TEST(HostileShares, EveryReferrerHoldsTheOneCopy) {
    struct Case {
        const char* label;
        fixture::ByteVec bytes;
        std::function<Holders(const Document&)> holders;
        std::size_t referrers;
        std::size_t size;  // points of the contour, entries of the list
    };
    const Case cases[] = {
        {"frames wrapping one contour", shapes::frames_wrapping_one_contour(200, 500), wraps, 200, 500},
        {"rows of one record", shapes::rows_sharing_a_long_list(300, 200, 8), rows, 300, 200},
        // The list's entries and its tab list.
        {"ranges of one paragraph run", shapes::ranges_sharing_a_long_list(true, 300, 200, 8),
         [](const Document& d) { return ranges(d, true); }, 300, 201},
        {"ranges of one character run", shapes::ranges_sharing_a_long_list(false, 300, 200, 8),
         [](const Document& d) { return ranges(d, false); }, 300, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Expected<Document> document = read_input_document(c.bytes);
        ASSERT_TRUE(document) << display_error(document.error());
        const Holders h = c.holders(*document);
        EXPECT_EQ(h.referrers, c.referrers);
        EXPECT_EQ(h.sharing, c.referrers);
        EXPECT_EQ(h.size, c.size);
    }
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::size_t occurrences_in(const PackageParts& parts, std::string_view folder, std::string_view what) {
    std::size_t n = 0;
    for (const auto& [path, part] : parts) {
        if (path.starts_with(folder)) n += occurrences(part, what);
    }
    return n;
}

// Every other colour is blank: only the frames filling (and stroking) with
// ink keep their overprint, whether a group holds them or not; every range
// of an empty FontStyle takes its large family's "Regular", the last font.
TEST(HostileShares, CollectionsAskedPerUseAnswerAsBefore) {
    constexpr std::size_t kUses = 400;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "on the spread");
        const auto converted = fixture::convert_fixture(shapes::colours_under_frames(kUses, kUses, grouped));
        ASSERT_TRUE(converted) << display_error(converted.error());
        // Frame k fills with colour k and strokes with colour k + 1: one of
        // the two has ink.
        EXPECT_EQ(occurrences_in(converted->parts, "Spreads/", "OverprintFill=\"true\""), kUses / 2);
        EXPECT_EQ(occurrences_in(converted->parts, "Spreads/", "OverprintStroke=\"true\""), kUses / 2);
    }
    const auto converted = fixture::convert_fixture(shapes::empty_font_styles_on_a_large_family(5000, kUses));
    ASSERT_TRUE(converted) << display_error(converted.error());
    EXPECT_EQ(occurrences_in(converted->parts, "Stories/", "FontStyle=\"Regular\""), kUses);
    EXPECT_EQ(occurrences_in(converted->parts, "Stories/", "FontStyle=\"\""), 0u);
}

}  // namespace
}  // namespace quib::hostile_shares_tests
