// Lists that name one object again and again: the root lists keep each UID
// once, and content lists, text paths and threads read each object once per
// document. The work is counted in chunk copies, so that a reader that
// repeats its work per entry shows as a count that grows with the repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert.hpp"
#include "expect_error.hpp"
#include "font_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using fixture::ByteVec;

struct CountedRead {
    Expected<Document> document = corrupt("not read");
    std::vector<std::string> warnings;
    std::uint64_t chunks = 0;  // chunk copies made by the read
    std::uint64_t bytes = 0;   // bytes those copies hold
};

CountedRead read_counting(const ByteVec& bytes) {
    fixture::OpenedIndd file{ByteVec(bytes)};
    Reader reader = file.reader();
    CountedRead read;
    read.document = read_document(reader, file.header().version_major, file.header().version_minor);
    read.warnings = reader.warnings();
    read.chunks = reader.chunks_copied();
    read.bytes = reader.chunk_bytes_copied();
    return read;
}

std::size_t count_of(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// The package as text: its entries are stored, so their XML stands in it as written.
std::string package_text(const ByteVec& bytes, std::vector<std::string>* warnings = nullptr) {
    MemorySink sink;
    auto converted = convert_document(bytes, "hostile.indd", sink);
    EXPECT_TRUE(converted) << fixture::error_text(converted);
    if (converted && warnings) *warnings = std::move(*converted);
    return std::string(sink.bytes().begin(), sink.bytes().end());
}

template <class Record>
std::size_t with_uid_2(const std::vector<Record>& records) {
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [](const Record& r) { return r.uid == 2; }));
}

const PageItem& spread_item(const Document& document, std::size_t n) {
    return document.spreads.at(0).items.at(n);
}

// Each root list takes a UID once: the repeats are left out with a warning,
// read nothing (the same chunk copies whatever the number of repeats; only
// the list itself grows) and name nothing in the package.
TEST(ListedOnce, RootListsTakeEachUidOnce) {
    struct Case {
        std::string_view kind;
        std::function<ByteVec(std::size_t)> build;
        std::function<std::size_t(const Document&)> kept;
        std::string_view written;  // what the package writes once per entry kept
    };
    const std::vector<Case> cases{
        {"story", [](std::size_t n) { return fixture::hostile::repeated_story(n, 300); },
         [](const Document& d) { return with_uid_2(d.stories); }, "src=\"Stories/Story_u2.xml\""},
        {"layer", [](std::size_t n) { return fixture::hostile::layer_repeated_after_first(n, 2000); },
         [](const Document& d) { return with_uid_2(d.layers); }, "<Layer Self=\"u2\""},
        {"section", [](std::size_t n) { return fixture::hostile::repeated_section(n, 500); },
         [](const Document& d) { return with_uid_2(d.sections); }, "<Section Self=\"u2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const CountedRead twice = read_counting(c.build(2));
        const CountedRead often = read_counting(c.build(60));
        ASSERT_TRUE(twice.document) << fixture::error_text(twice.document);
        ASSERT_TRUE(often.document) << fixture::error_text(often.document);
        EXPECT_EQ(c.kept(*often.document), 1u);
        const std::string repeat = std::string(c.kind) + " 2 is listed more than once; left out";
        EXPECT_EQ(std::count(often.warnings.begin(), often.warnings.end(), repeat), 59);
        EXPECT_EQ(often.chunks, twice.chunks);
        EXPECT_EQ(often.bytes - twice.bytes, 4u * 58);

        const std::string package = package_text(c.build(60));
        EXPECT_EQ(count_of(package, c.written), 1u);
    }
}

// One frame names its text-frame content object again and again, and many
// frames share it: the object's settings and its 2,000-entry content list
// are read once, so each repeat costs only its own list entry and each
// further frame only its own chunks, not another copy of that list.
TEST(ListedOnce, FrameContentObjectIsReadOncePerDocument) {
    constexpr std::size_t kListLength = 2000;
    const CountedRead base = read_counting(fixture::hostile::repeated_frame_content(1, 1, kListLength));
    ASSERT_TRUE(base.document) << fixture::error_text(base.document);
    {
        const PageItem& item = spread_item(*base.document, 0);
        const TextFrame* frame = item.text_frame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->preferences);
        EXPECT_EQ(frame->preferences->column_count, 2u);
    }

    const CountedRead repeated = read_counting(fixture::hostile::repeated_frame_content(1, 400, kListLength));
    ASSERT_TRUE(repeated.document) << fixture::error_text(repeated.document);
    EXPECT_EQ(repeated.chunks, base.chunks);
    // Only the frame's own longer list, copied by the content walk and by
    // the lookup of its owner.
    EXPECT_EQ(repeated.bytes - base.bytes, 2 * 4u * 399);
    const TextFrame* frame = spread_item(*repeated.document, 0).text_frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->preferences);
    EXPECT_EQ(frame->preferences->column_count, 2u);

    const CountedRead shared = read_counting(fixture::hostile::repeated_frame_content(100, 1, kListLength));
    ASSERT_TRUE(shared.document) << fixture::error_text(shared.document);
    ASSERT_EQ(shared.document->spreads.at(0).items.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_NE(spread_item(*shared.document, i).text_frame(), nullptr) << i;
    }
    // Far less than one 8,000-byte content list per further frame.
    EXPECT_LT(shared.bytes - base.bytes, 99u * 300);
}

// The same for a text path object: its content object, listed 400 times,
// is read once, and so is the text path object that 100 items share. The
// package writes a text path under its own Self, so only the first item
// keeps it; each further one leaves it out with a warning.
TEST(ListedOnce, TextPathContentIsReadOncePerDocument) {
    constexpr std::size_t kListLength = 2000;
    const CountedRead base = read_counting(fixture::hostile::repeated_path_content(1, 1, kListLength));
    const CountedRead repeated = read_counting(fixture::hostile::repeated_path_content(1, 400, kListLength));
    const CountedRead shared = read_counting(fixture::hostile::repeated_path_content(100, 1, kListLength));
    for (const CountedRead* read : {&base, &repeated, &shared}) {
        ASSERT_TRUE(read->document) << fixture::error_text(read->document);
        const std::vector<PageItem>& items = read->document->spreads.at(0).items;
        ASSERT_FALSE(items.empty());
        ASSERT_EQ(items[0].text_paths.size(), 1u);
        EXPECT_EQ(items[0].text_paths[0].uid, 9u);
        EXPECT_TRUE(items[0].text_paths[0].standard_effects);
        EXPECT_EQ(items[0].text_paths[0].end_bracket, 10);
        for (std::size_t i = 1; i < items.size(); ++i) EXPECT_TRUE(items[i].text_paths.empty()) << i;
    }
    EXPECT_TRUE(base.warnings.empty()) << base.warnings.front();
    EXPECT_TRUE(repeated.warnings.empty()) << repeated.warnings.front();
    EXPECT_EQ(shared.warnings,
              std::vector<std::string>(99, "text path 9 is listed more than once; left out"));
    EXPECT_EQ(repeated.chunks, base.chunks);
    EXPECT_EQ(repeated.bytes - base.bytes, 4u * 399);
    EXPECT_LT(shared.bytes - base.bytes, 99u * 300);
}

// Each frame of a thread finds its neighbours in an owner list built once
// per thread: the copies grow with the frames, not with their square, and
// a thread that lists its frames fifty times over costs no further copy.
TEST(ListedOnce, ThreadOwnersAreBuiltOncePerThread) {
    struct Case {
        std::size_t frames;
        std::size_t rounds;
    };
    std::vector<std::uint64_t> copies;
    for (const Case& c : std::vector<Case>{{100, 1}, {400, 1}, {100, 50}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.rounds) + " rounds");
        const CountedRead read = read_counting(fixture::hostile::threaded_frames(c.frames, c.rounds));
        ASSERT_TRUE(read.document) << fixture::error_text(read.document);
        const std::vector<PageItem>& items = read.document->spreads.at(0).items;
        ASSERT_EQ(items.size(), c.frames);
        for (std::size_t i = 0; i < c.frames; ++i) {
            const TextFrame* frame = items[i].text_frame();
            ASSERT_NE(frame, nullptr) << i;
            const std::optional<std::uint32_t> previous =
                i > 0 ? std::optional(items[i - 1].uid) : std::nullopt;
            // Past the first round the thread goes on with the first frame again.
            const std::optional<std::uint32_t> next =
                i + 1 < c.frames ? std::optional(items[i + 1].uid)
                                 : (c.rounds > 1 ? std::optional(items[0].uid) : std::nullopt);
            ASSERT_EQ(frame->link.previous_frame, previous) << i;
            ASSERT_EQ(frame->link.next_frame, next) << i;
        }
        copies.push_back(read.chunks);
    }
    EXPECT_LE(copies[1], 4 * copies[0]);
    EXPECT_EQ(copies[2], copies[0]);
}

// A named grid and the index, each listed twice by the class table, are one
// grid and one index: one NamedGrid element and no "more than one index".
TEST(ListedOnce, ClassTableRepeatsNameOneGridAndOneIndex) {
    const ByteVec bytes = fixture::hostile::repeated_grid_and_index();
    const CountedRead read = read_counting(bytes);
    ASSERT_TRUE(read.document) << fixture::error_text(read.document);
    ASSERT_EQ(read.document->named_grids.size(), 1u);
    EXPECT_EQ(read.document->named_grids[0].name, "Grid");
    ASSERT_TRUE(read.document->index);
    EXPECT_EQ(read.document->index->uid, 3u);
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();

    std::vector<std::string> warnings;
    const std::string package = package_text(bytes, &warnings);
    EXPECT_EQ(count_of(package, "<NamedGrid Self="), 1u);
    EXPECT_EQ(count_of(package, "<Index Self="), 1u);
    EXPECT_TRUE(std::find(warnings.begin(), warnings.end(),
                          "more than one index; only the first is written") == warnings.end());
}

// Lists of document records that name one record twice: the numbering
// lists of the preference object, the index's sections and the entries of
// composite fonts. Each record is kept once (it would be written twice
// under one Self) with the warning of a repeat.
TEST(ListedOnce, RecordListsKeepEachRecordOnce) {
    constexpr ByteOrder kOrder = ByteOrder::Little;
    using fixture::object_of;
    const ByteVec numbering_list = fixture::join({fixture::flagged(kOrder, "Steps"), ByteVec{1, 0, 1}});
    const auto numbering_uids = fixture::ByteWriter(kOrder).u32(30).u16(2).u32(30).u32(30).take();
    const ByteVec topics = fixture::hyperlinks::index_topics(kOrder, 1, {{1, "Apple", "", {}, 0, {}}});
    fixture::fonts::CompositeFontSpec font;
    font.entry_uids = {60, 61, 60};
    fixture::fonts::CompositeFontSpec second_font = font;
    second_font.name = "Second";
    second_font.entry_uids = {61};

    auto file = fixture::open_root(
        kOrder, {},
        {object_of(kOrder, 20, 0x2202, {{0x1A49B, numbering_uids}}),
         object_of(kOrder, 30, 0x1A483, {{0x1A49A, numbering_list}}),
         object_of(kOrder, 40, 0x13004, {{0x13005, fixture::hyperlinks::index_sections(kOrder, {41, 41, 41})}}),
         object_of(kOrder, 41, 0x13005, {{0x13007, topics}}),
         object_of(kOrder, 50, 0xCB02, {{0xCB02, fixture::fonts::composite_font_record(kOrder, font)}}),
         object_of(kOrder, 51, 0xCB02, {{0xCB02, fixture::fonts::composite_font_record(kOrder, second_font)}}),
         object_of(kOrder, 60, 0xCB03, {{0xCB03, fixture::fonts::composite_font_entry_record(kOrder, {})}}),
         object_of(kOrder, 61, 0xCB03, {{0xCB03, fixture::fonts::composite_font_entry_record(kOrder, {})}})});
    Reader reader = file->reader();
    auto document = read_document(reader, 16, 0);
    ASSERT_TRUE(document) << fixture::error_text(document);

    ASSERT_EQ(document->numbering_lists.size(), 1u);
    EXPECT_EQ(document->numbering_lists[0].uid, 30u);
    ASSERT_TRUE(document->index);
    ASSERT_EQ(document->index->topics.size(), 1u);
    EXPECT_EQ(document->index->topics[0].name, "Apple");
    ASSERT_EQ(document->composite_fonts.size(), 2u);
    std::vector<std::uint32_t> first_entries;
    for (const CompositeFontEntry& entry : document->composite_fonts[0].entries) {
        first_entries.push_back(entry.uid);
    }
    EXPECT_EQ(first_entries, (std::vector<std::uint32_t>{60, 61}));
    EXPECT_TRUE(document->composite_fonts[1].entries.empty());

    const std::vector<std::string> expected{
        "numbering list 30 is listed more than once; left out",
        "numbering list 30 is listed more than once; left out",
        "index section 41 is listed more than once; left out",
        "index section 41 is listed more than once; left out",
        "composite font entry 60 is listed more than once; left out",
        "composite font entry 61 is listed more than once; left out",
    };
    std::vector<std::string> repeats;
    for (const std::string& warning : reader.warnings()) {
        if (warning.find("more than once") != std::string::npos) repeats.push_back(warning);
    }
    std::sort(repeats.begin(), repeats.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(repeats, sorted);
}

// Lists of records the package writes that name one member again and again:
// a mixed-ink group's inks, a colour group's swatches, an article's members
// and a timing group's targets. Each member is written once, at its first
// place, and no Self repeats; the group's ink list is resolved once, so each
// member swatch writes the one ink however often the group lists it.
TEST(ListedOnce, PackageListsWriteEachMemberOnce) {
    constexpr std::size_t kMembers = 3;
    const auto written = [](std::size_t repeats) {
        std::vector<std::string> warnings;
        const std::string package = package_text(fixture::hostile::repeated_list_members(repeats, kMembers), &warnings);
        return std::pair{package, warnings};
    };
    const auto [twice, twice_warnings] = written(2);
    const auto [often, often_warnings] = written(60);

    for (std::string_view element : {"<ColorGroupSwatch Self=\"u70", "<ArticleMember ", "<TimingTarget ",
                                     "<MixedInkGroup ", "<MixedInk "}) {
        SCOPED_TRACE(element);
        const std::size_t expected = element == "<MixedInk " ? kMembers : 1;
        EXPECT_EQ(count_of(twice, element), expected);
        EXPECT_EQ(count_of(often, element), expected);
    }
    // InkList and InkNameList of the group and of each member, once each.
    EXPECT_EQ(count_of(often, "Process%20Cyan"), 2 * (kMembers + 1));

    for (std::string_view repeat : {"ink 32", "colour group swatch 17", "article member 100",
                                    "timing target 100"}) {
        SCOPED_TRACE(repeat);
        const std::string warning = std::string(repeat) + " is listed more than once; left out";
        EXPECT_EQ(std::count(twice_warnings.begin(), twice_warnings.end(), warning), 1);
        EXPECT_EQ(std::count(often_warnings.begin(), often_warnings.end(), warning), 59);
    }

    std::vector<std::string> selves;
    const std::string_view key = " Self=\"";
    for (std::size_t at = often.find(key); at != std::string::npos; at = often.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        selves.push_back(often.substr(start, often.find('"', start) - start));
    }
    std::sort(selves.begin(), selves.end());
    EXPECT_EQ(std::adjacent_find(selves.begin(), selves.end()), selves.end());
}

}  // namespace
}  // namespace quib
