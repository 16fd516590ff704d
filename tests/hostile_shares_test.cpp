// Hostile documents where many items, rows or text ranges refer to one
// object's data, read as `quib convert` reads them: every referrer holds the
// one copy of the data, where a copy each would take the referrers times
// the data.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "convert.hpp"
#include "hostile_lookup_fixtures.hpp"
#include "hostile_share_fixtures.hpp"
#include "model/document.hpp"

namespace quib::hostile_shares_tests {
namespace {

namespace lookups = fixture::hostile_lookups;
namespace shares = fixture::hostile_shares;

// How many referrers there are and how many hold the first one's data.
struct Holders {
    std::size_t referrers = 0;
    std::size_t sharing = 0;
};

template <class Handle>
Holders holders_of(const std::vector<Handle>& handles) {
    Holders h{handles.size(), 0};
    for (const Handle& handle : handles) h.sharing += handle.shares(handles.front());
    return h;
}

Holders wraps(const Document& document) {
    std::vector<Shared<PathGeometry>> contours;
    for (const PageItem& item : document.spreads.at(0).items) {
        if (item.text_wrap && !item.text_wrap->contour->empty()) contours.push_back(item.text_wrap->contour);
    }
    return holders_of(contours);
}

Holders rows(const Document& document) {
    std::vector<SharedAttributeList> lists;
    for (const auto& [position, table] : document.stories.at(0).tables) {
        for (const TableRow& row : table.rows) {
            if (!row.attributes->entries().empty()) lists.push_back(row.attributes);
        }
    }
    return holders_of(lists);
}

Holders paragraph_ranges(const Document& document) {
    std::vector<SharedAttributeList> lists;
    for (const TextRange& range : document.stories.at(0).text_ranges) {
        if (!range.paragraph_attributes->entries().empty()) lists.push_back(range.paragraph_attributes);
    }
    return holders_of(lists);
}

TEST(HostileShares, EveryReferrerHoldsTheOneCopy) {
    struct Case {
        const char* label;
        fixture::ByteVec bytes;
        std::function<Holders(const Document&)> holders;
        std::size_t referrers;
    };
    const Case cases[] = {
        {"frames wrapping one contour", lookups::frames_wrapping_one_contour(200, 500, 0), wraps, 200},
        {"rows of one record", shares::rows_sharing_a_long_list(300, 2000), rows, 300},
        // The letters' ranges and that of the paragraph mark.
        {"ranges of one paragraph", shares::ranges_sharing_a_long_paragraph_list(300, 2000), paragraph_ranges,
         301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Expected<Document> document = read_input_document(c.bytes);
        ASSERT_TRUE(document) << display_error(document.error());
        const Holders h = c.holders(*document);
        EXPECT_EQ(h.referrers, c.referrers);
        EXPECT_EQ(h.sharing, c.referrers);
    }
}

}  // namespace
}  // namespace quib::hostile_shares_tests
