/*
 * Checks what read_story makes of the markers in a story's text: a record at the marker's
 * position, a silent omission or a warning. Each test fills a table of cases, and run_cases builds
 * a document for each case in both byte orders, reads the story and has describe turn its records
 * into text for one comparison. A marker gives a position, a class and an object UID; the objects
 * come from a function of the byte order, because their bytes depend on it. The full warning list
 * is compared as well, which tells a silent omission from a reported one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "inline_fixtures.hpp"
#include "model/stories/markers.hpp"
#include "model/stories/story.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::stories;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::kByteOrders;
using fixture::object_of;
using fixture::ObjectSpec;
using fixture::u32s;

// The expected warnings spell this number out as "story 10", so a change here must be made there
// too.
constexpr std::uint32_t kMarkedStory = 10;

// Chunk 0x2C8: an 8-byte header, then the counted UIDs.
ByteVec item_list(ByteOrder order, std::initializer_list<std::uint32_t> uids) {
    ByteWriter w(order);
    w.zeros(8).u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// Every record the markers left in the story, one line each.
std::string describe(const Story& story) {
    std::ostringstream out;
    // Records are grouped by kind in the order of these loops, not by their place in the text, so
    // an expected string with several kinds must follow the loops.
    for (const auto& [at, f] : story.footnotes) out << "footnote " << at << ": " << f.uid << "\n";
    for (const auto& [at, list] : story.deleted_text) {
        out << "deleted " << at << ":";
        for (const DeletedText& d : list) out << " " << d.uid;
        out << "\n";
    }
    for (const auto& [at, n] : story.notes) {
        // The dates print in hex without leading zeros: 0x0102030405060708 becomes
        // 102030405060708. std::dec must follow, or the positions and UIDs of later records would
        // print in hex too.
        out << "note " << at << ": " << n.uid << " '" << n.user_name << "' " << std::hex
            << n.created << " " << n.modified << std::dec << "\n";
    }
    for (const auto& [at, e] : story.endnotes) {
        out << "endnote " << at << ": " << e.uid << " -> " << e.endnote_uid << "\n";
    }
    for (const auto& [at, v] : story.text_variables) {
        out << "variable " << at << ": " << v.uid << " '" << v.name << "'\n";
    }
    for (const auto& [at, p] : story.page_references) {
        out << "page reference " << at << ": " << p.uid;
        // The topic prints in decimal, so 0x55 in a chunk shows as 85.
        if (p.topic_uid) out << " topic " << *p.topic_uid;
        if (p.is_current_page) out << " current";
        out << "\n";
    }
    for (const auto& [at, list] : story.text_destinations) {
        out << "destinations " << at << ":";
        for (const HyperlinkDestination& d : list) out << " " << d.uid << " '" << d.name << "'";
        out << "\n";
    }
    for (const auto& [at, list] : story.anchored_items) {
        out << "items " << at << ":";
        for (const PageItem& item : list) {
            // Only the presence of the settings is shown, not what they hold.
            out << " " << item.uid << (item.anchored_settings ? " anchored" : " plain");
        }
        out << "\n";
    }
    return out.str();
}

// One story and what must come of it. Both expected and warnings are compared whole, so a case
// that leaves warnings empty also asserts that none is given.
struct MarkerCase {
    const char* name;
    std::vector<MarkerAt> markers;
    // The marker objects and whatever they name.
    std::function<std::vector<ObjectSpec>(ByteOrder)> objects;
    std::string expected;
    std::vector<std::string> warnings;
};

// ASSERT_TRUE returns from this function, so a story that cannot be read ends the remaining cases
// of the table, while a failed EXPECT lets them go on.
void run_cases(const std::vector<MarkerCase>& cases) {
    for (ByteOrder order : kByteOrders) {
        for (const MarkerCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::Little ? ", LE" : ", BE"));
            // The story's own objects come first and the case's objects are added to them. A case
            // must therefore choose UIDs that the story does not use.
            std::vector<ObjectSpec> objects =
                story_objects(order, inline_story(order, kMarkedStory, "abcdef", c.markers));
            for (ObjectSpec& object : c.objects(order)) objects.push_back(std::move(object));
            auto doc = fixture::open_objects(order, std::move(objects));
            Reader reader = doc->reader();
            reader.version_major = 16;
            auto story = read_story(reader, kMarkedStory);
            ASSERT_TRUE(story) << fixture::error_text(story);
            EXPECT_EQ(describe(*story), c.expected);
            EXPECT_EQ(reader.warnings(), c.warnings);
            // The text stays whole whatever its markers held.
            std::string text;
            // The ranges are joined before the comparison, so the check holds however the text was
            // split.
            for (const TextRange& range : story->text_ranges) text += range.text;
            EXPECT_EQ(text, "abcdef");
        }
    }
}

// For cases whose markers need no object: footnotes and deleted text take their UID from the
// marker alone.
std::vector<ObjectSpec> none(ByteOrder) { return {}; }

TEST(StoryMarkers, RecordsWithoutChunks) {
    // A position holds one footnote, so the later replaces the earlier, but it holds a list of
    // deleted texts in marker order. In the last case the repeat is found by UID alone: marker 30
    // is dropped the second time although its class and position differ.
    run_cases({
        {"two footnotes at one position: the later stays",
         {{2, kFootnoteMarkerClass, 30}, {2, kFootnoteMarkerClass, 31}}, none,
         "footnote 2: 31\n", {}},
        {"two deleted texts at one position: both, in order",
         {{2, kDeletedTextMarkerClass, 31}, {2, kDeletedTextMarkerClass, 30},
          {4, kDeletedTextMarkerClass, 32}},
         none, "deleted 2: 31 30\ndeleted 4: 32\n", {}},
        {"a page reference without its chunk", {{1, kPageReferenceMarkerClass, 30}},
         [](ByteOrder o) { return std::vector<ObjectSpec>{object_of(o, 30, 0x13006, {})}; },
         "page reference 1: 30\n", {}},
        {"a text variable without its chunk", {{1, kTextVariableMarkerClass, 30}},
         [](ByteOrder o) { return std::vector<ObjectSpec>{object_of(o, 30, 0xCA64, {})}; },
         "variable 1: 30 ''\n", {}},
        {"classes not read", {{1, 0xB652, 30}, {1, 0x13508, 31}, {1, 0x1353B, 32}}, none, "", {}},
        {"a marker named twice is read once",
         {{1, kFootnoteMarkerClass, 30}, {3, kDeletedTextMarkerClass, 30}}, none,
         "footnote 1: 30\n", {"marker 30 is listed more than once; left out"}},
    });
}

// Short data is treated differently by kind. An endnote without a usable target UID leaves no
// record, while a text variable or page reference stays with the parts that could be read. None of
// these cases gives a warning.
TEST(StoryMarkers, ChunkLengths) {
    // The chunks are built before the byte order is known, so this helper suits only bytes that
    // are the same in both orders. Anything with a number in it goes through the next helper.
    const auto marker = [](std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
        return [=](ByteOrder o) {
            std::vector<Chunk> data = chunks;
            return std::vector<ObjectSpec>{object_of(o, uid, class_id, data)};
        };
    };
    // Calls chunks with the byte order of the run, so numbers are written to match the document.
    const auto with = [](std::function<std::vector<ObjectSpec>(ByteOrder)> f,
                         std::function<std::vector<Chunk>(ByteOrder)> chunks, std::uint32_t uid,
                         std::uint32_t class_id) {
        // Captures by value, because the function runs later, inside run_cases, when the
        // parameters of the helper are gone.
        return [=](ByteOrder o) {
            // An empty std::function tests false and must not be called. The cases below pass
            // nullptr, so the marker's object is the only one added.
            std::vector<ObjectSpec> objects = f ? f(o) : std::vector<ObjectSpec>{};
            objects.push_back(object_of(o, uid, class_id, chunks(o)));
            return objects;
        };
    };
    std::vector<MarkerCase> cases = {
        {"an endnote of 4 bytes", {{3, kEndnoteMarkerClass, 30}},
         with(nullptr, [](ByteOrder o) { return std::vector<Chunk>{{0x22616, u32s(o, {77})}}; },
              30, 0x2805),
         "endnote 3: 30 -> 77\n", {}},
        {"an endnote naming 0", {{3, kEndnoteMarkerClass, 30}},
         with(nullptr, [](ByteOrder o) { return std::vector<Chunk>{{0x22616, u32s(o, {0})}}; },
              30, 0x2805),
         "", {}},
        {"an endnote of 3 bytes", {{3, kEndnoteMarkerClass, 30}},
         marker(30, 0x2805, {{0x22616, ByteVec{0, 0, 1}}}), "", {}},
        {"an endnote without its chunk", {{3, kEndnoteMarkerClass, 30}}, marker(30, 0x2805, {}), "",
         {}},
        {"a text variable of 1 byte", {{1, kTextVariableMarkerClass, 30}},
         marker(30, 0xCA64, {{0x100B, ByteVec{0}}}), "variable 1: 30 ''\n", {}},
        {"a text variable name", {{1, kTextVariableMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  return std::vector<Chunk>{{0x100B, text_variable_chunk(o, "Running")}};
              },
              30, 0xCA64),
         "variable 1: 30 'Running'\n", {}},
        {"a page reference of 30 bytes", {{1, kPageReferenceMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  return std::vector<Chunk>{{0x13009, page_reference_chunk(o, 30, true, 0x55)}};
              },
              30, 0x13006),
         "page reference 1: 30 topic 85 current\n", {}},
        {"a page reference of 29 bytes", {{1, kPageReferenceMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  // One byte fewer loses the topic but not the current-page flag, so the topic
                  // needs the thirtieth byte and the flag lies before it.
                  return std::vector<Chunk>{{0x13009, page_reference_chunk(o, 29, true, 0x55)}};
              },
              30, 0x13006),
         "page reference 1: 30 current\n", {}},
        {"a page reference of 31 bytes, not the current page", {{1, kPageReferenceMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  // The chunk is built with topic 0x55, yet no topic is expected in the record.
                  return std::vector<Chunk>{{0x13009, page_reference_chunk(o, 31, false, 0x55)}};
              },
              30, 0x13006),
         "page reference 1: 30\n", {}},
        {"a page reference of 13 bytes", {{1, kPageReferenceMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  // The flag is passed as true but does not show: 13 bytes are too few to hold it.
                  return std::vector<Chunk>{{0x13009, page_reference_chunk(o, 13, true, 0)}};
              },
              30, 0x13006),
         "page reference 1: 30\n", {}},
        {"a note", {{5, kNoteMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  // Every byte of the two dates differs, so a wrong byte order, swapped halves or
                  // exchanged dates would change the text.
                  return std::vector<Chunk>{
                      {0xA412, note_chunk(o, "Ann", 0x0102030405060708, 0x1112131415161718)}};
              },
              30, 0xA429),
         "note 5: 30 'Ann' 102030405060708 1112131415161718\n", {}},
        {"a note without a name reads its dates from byte 4", {{5, kNoteMarkerClass, 30}},
         with(nullptr,
              [](ByteOrder o) {
                  // An empty name takes only its four-byte count. The first date has 1 in its high
                  // half and 2 in its low half, so swapped halves would print 200000001.
                  return std::vector<Chunk>{{0xA412, note_chunk(o, "", 0x100000002, 3)}};
              },
              30, 0xA429),
         "note 5: 30 '' 100000002 3\n", {}},
        {"an anchored-items marker without a list", {{2, kAnchoredItemsMarkerClass, 30}},
         marker(30, 0x262, {}), "", {}},
    };
    run_cases(cases);
}

TEST(StoryMarkers, DestinationsAndItems) {
    // The chunk builder is a plain function pointer, so only lambdas without captures can be
    // passed; they get the byte order as an argument.
    const auto objects = [](std::vector<Chunk> (*chunks)(ByteOrder), std::uint32_t class_id) {
        return [=](ByteOrder o) {
            // Objects 40, 50 and 51 exist in every case, so an empty result comes from the
            // marker's chunks and not from a missing target.
            return std::vector<ObjectSpec>{object_of(o, 30, class_id, chunks(o)),
                                           text_destination_object(o, 40, "Dest"),
                                           rectangle_object(o, 50),
                                           object_of(o, 51, 0x201, {})};
        };
    };
    run_cases({
        {"a destination by chunk 0x1352B", {{4, kTextDestinationMarkerClass, 30}},
         objects([](ByteOrder o) { return std::vector<Chunk>{{0x1352B, u32s(o, {40})}}; },
                 0x1353C),
         "destinations 4: 40 'Dest'\n", {}},
        {"a short chunk 0x1352B wins over chunk 0x1351E", {{4, kTextDestinationMarkerClass, 30}},
         objects(
             [](ByteOrder o) {
                 // The presence of 0x1352B decides, not its length: its three bytes hold no UID,
                 // and the reader still does not turn to the other chunk, which names 40 at byte
                 // 8.
                 return std::vector<Chunk>{{0x1352B, ByteVec{40, 0, 0}},
                                           {0x1351E, u32s(o, {0, 0, 40})}};
             },
             0x1353C),
         "", {}},
        {"a destination at byte 8 of chunk 0x1351E", {{4, kTextDestinationMarkerClass, 30}},
         objects([](ByteOrder o) { return std::vector<Chunk>{{0x1351E, u32s(o, {0, 0, 40})}}; },
                 0x1353C),
         "destinations 4: 40 'Dest'\n", {}},
        {"chunk 0x1351E of 11 bytes", {{4, kTextDestinationMarkerClass, 30}},
         objects([](ByteOrder) { return std::vector<Chunk>{{0x1351E, ByteVec(11, 0)}}; }, 0x1353C),
         "", {}},
        {"a destination UID of 0", {{4, kTextDestinationMarkerClass, 30}},
         objects([](ByteOrder o) { return std::vector<Chunk>{{0x1352B, u32s(o, {0})}}; },
                 0x1353C),
         "", {}},
        {"anchored items: the story is no page item", {{2, kAnchoredItemsMarkerClass, 30}},
         objects(
             [](ByteOrder o) {
                 // Object 51 is listed first to show that an entry which is no page item is passed
                 // over without a warning and the next one is still read.
                 return std::vector<Chunk>{{0x2C8, item_list(o, {51, 50})}};
             },
             0x262),
         "items 2: 50 plain\n", {}},
        {"anchored items with settings", {{2, kAnchoredItemsMarkerClass, 30}},
         objects(
             [](ByteOrder o) {
                 // The same list without chunk 0x2800 gives a plain item above, so this chunk on
                 // the marker's object is what brings the settings.
                 return std::vector<Chunk>{{0x2800, ByteVec(4, 0)},
                                           {0x2C8, item_list(o, {50})}};
             },
             0x262),
         "items 2: 50 anchored\n", {}},
    });
}

// One bad marker costs itself: the rest of the story is read.
TEST(StoryMarkers, ABadMarkerIsLeftOutAlone) {
    const auto note = [](std::function<ByteVec(ByteOrder)> chunk) {
        return [=](ByteOrder o) {
            std::vector<ObjectSpec> objects{text_destination_object(o, 40, "Dest")};
            std::vector<Chunk> chunks;
            // A null chunk leaves the object in place without 0xA412, which is the first case
            // below.
            if (chunk) chunks.push_back({0xA412, chunk(o)});
            objects.push_back(object_of(o, 30, 0xA429, chunks));
            return objects;
        };
    };
    // The footnote stands before the bad marker, so its record shows that what was already read is
    // kept.
    const std::vector<MarkerAt> markers{{1, kFootnoteMarkerClass, 20}, {3, kNoteMarkerClass, 30}};
    // The number in each warning is the byte where the read failed. A count of 0xFFFFFFFF is read
    // whole and its name fails at 4. With {0, 1} the empty name ends at 4, the four bytes there
    // are read, and the rest of the date fails at 8.
    run_cases({
        {"a note without chunk 0xA412", markers, note(nullptr), "footnote 1: 20\n",
         {"story 10: note 30 at 3 left out: corrupt database: object 30 has no chunk 0xa412"}},
        {"a note whose name count runs past its chunk", markers,
         note([](ByteOrder o) { return u32s(o, {0xFFFFFFFF}); }), "footnote 1: 20\n",
         {"story 10: note 30 at 3 left out: " + fixture::data_ends(4)}},
        {"a note without dates", markers,
         note([](ByteOrder o) { return u32s(o, {0, 1}); }), "footnote 1: 20\n",
         {"story 10: note 30 at 3 left out: " + fixture::data_ends(8)}},
        {"a text variable whose name runs past its chunk",
         {{1, kFootnoteMarkerClass, 20}, {3, kTextVariableMarkerClass, 30}},
         [](ByteOrder o) {
             // Six bytes leave one byte of text, and the read at byte 5 fails. Unlike the one-byte
             // chunk in ChunkLengths, which keeps the variable with an empty name, this drops the
             // variable and warns.
             ByteVec name = text_variable_chunk(o, "Long name");
             name.resize(6);
             return std::vector<ObjectSpec>{object_of(o, 30, 0xCA64, {{0x100B, name}})};
         },
         "footnote 1: 20\n",
         {"story 10: text variable 30 at 3 left out: " + fixture::data_ends(5)}},
    });
}

}  // namespace
}  // namespace quib
