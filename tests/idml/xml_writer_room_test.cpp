// A writer of a package part against the room its meter gives: the bytes
// that pass the room end the rendering at once, out of whatever loop wrote
// them, and the meter's run gives the ceiling's error; bytes never written
// do not count; a list value passes the room as it grows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/xml_writer.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// The writers' warnings, which these tests do not look at.
WarningList& warnings() {
    static WarningList list;
    return list;
}

std::string room_error(std::uint64_t room) {
    return "package larger than " + std::to_string(room) + " bytes; not written";
}

void write_item(XmlWriter& writer) {
    writer.start_element("Item");
    writer.set_attribute("Name", std::string(100, 'n'));
    writer.end_element();
}

TEST(XmlWriterRoomTest, TheItemThatPassesTheRoomEndsTheRun) {
    // What one item adds, from two unbounded parts that differ by one item.
    const auto part_of = [](std::size_t items) {
        XmlWriter writer;
        writer.start_element("Root");
        for (std::size_t i = 0; i < items; ++i) write_item(writer);
        return writer.finish_xml().size();
    };
    const std::size_t item_bytes = part_of(2) - part_of(1);
    const std::size_t room = 100'000;

    // The loop asks nothing: the run ends it.
    PackageMeter meter(PackageCeiling::exactly(room));
    std::size_t items = 0;
    const Expected<void> run = meter.run([&] {
        XmlWriter writer(meter, warnings());
        writer.start_element("Root");
        for (; items < 1'000'000; ++items) write_item(writer);
    });
    EXPECT_EQ(fixture::error_text(run), room_error(room));
    // The room was passed by the item begun past it, not a later one: the
    // bytes held never exceeded the room by more than an item.
    EXPECT_GT(part_of(items + 1), room);
    EXPECT_LE(part_of(items), room + item_bytes / 2);

    // One large value passes the room as its tag closes, not at the part's end.
    PackageMeter small(PackageCeiling::exactly(room));
    bool went_on = false;
    const Expected<void> large = small.run([&] {
        XmlWriter writer(small, warnings());
        writer.start_element("Root");
        writer.set_attribute("Value", std::string(2 * room, 'v'));
        writer.start_element("Item");
        went_on = true;
    });
    EXPECT_FALSE(large);
    EXPECT_FALSE(went_on);

    // Text, CDATA and processing instructions count alike.
    const std::vector<std::function<void(XmlWriter&)>> writes = {
        [](XmlWriter& w) { w.write_text(std::string(300, 't')); },
        [](XmlWriter& w) { w.write_cdata(std::string(300, 'c'), 64); },
        [](XmlWriter& w) { w.write_split_cdata(std::string(300, ']')); },
        [](XmlWriter& w) { w.write_processing_instruction(std::string(300, 'p')); },
    };
    for (std::size_t k = 0; k < writes.size(); ++k) {
        SCOPED_TRACE(k);
        PackageMeter tight(PackageCeiling::exactly(20'000));
        std::size_t writes_done = 0;
        const Expected<void> ended = tight.run([&] {
            XmlWriter writer(tight, warnings());
            writer.start_element("Root");
            for (; writes_done < 100'000; ++writes_done) writes[k](writer);
        });
        EXPECT_FALSE(ended);
        EXPECT_GT(writes_done, 20u);
        EXPECT_LE(writes_done, 20'000u / 300);
    }
}

// A large part's buffer grows several times: past them the part is the
// same as one written without a meter, and a room between two growths is
// still kept to within an element.
TEST(XmlWriterRoomTest, ALargePartGrownAheadKeepsEveryByteAndItsRoom) {
    std::size_t written = 0;
    const auto write = [&](XmlWriter& writer) {
        writer.start_element("Root");
        for (written = 0; written < 200'000; ++written) {
            writer.start_element("Item");
            writer.set_attribute("Index", std::to_string(written));
            writer.write_text(std::string(50 + written % 7, 't'));
            writer.end_element();
        }
        return writer.finish_xml();
    };
    XmlWriter plain;
    const std::string expected = write(plain);
    ASSERT_GT(expected.size(), std::size_t{12} << 20);

    PackageMeter roomy(PackageCeiling::exactly(std::uint64_t{1} << 30));
    std::string part;
    EXPECT_TRUE(roomy.run([&] {
        XmlWriter metered(roomy, warnings());
        part = write(metered);
    }));
    EXPECT_TRUE(part == expected);

    const std::size_t room = (std::size_t{10} << 20) + 12345;
    PackageMeter tight(PackageCeiling::exactly(room));
    EXPECT_FALSE(tight.run([&] {
        XmlWriter stopped(tight, warnings());
        (void)write(stopped);
    }));
    // About 90 bytes an item: stopped within the room, not at the part's end.
    EXPECT_GT(written, room / 100);
    EXPECT_LT(written, room / 60);
}

// A part's buffer grows to at most the room its meter left it (and a
// margin for an end tag written past it), so that a
// package at its ceiling is held whole within the memory budget: a part
// that ends just short of its room holds no more than the room, whether it
// grew from small writes, long escaped texts or long values, below or past
// the size at which its pages are marked for huge pages.
TEST(XmlWriterRoomTest, APartsBufferNeverGrowsPastItsRoom) {
    struct Case {
        const char* label;
        std::size_t room;
        std::function<void(XmlWriter&)> unit;
    };
    const std::string marked = [] {
        std::string text;
        for (int i = 0; i < 20'000; ++i) text += "abcd<efg\x01";
        return text;
    }();
    const std::vector<Case> cases = {
        {"small items past the huge-page size", (std::size_t{10} << 20) + 12345, write_item},
        {"small items below it", (std::size_t{3} << 20) + 777, write_item},
        {"long texts escaped in pieces", std::size_t{6} << 20, [&](XmlWriter& w) { w.write_text(marked); }},
        {"long attribute values", std::size_t{12} << 20,
         [&](XmlWriter& w) {
             w.start_element("Item");
             w.set_attribute("Value", marked);
             w.end_element();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto part_of = [&](XmlWriter& writer, std::size_t units) {
            writer.start_element("Root");
            for (std::size_t i = 0; i < units; ++i) c.unit(writer);
            return writer.finish_xml();
        };
        XmlWriter one;
        XmlWriter two;
        const std::size_t unit_bytes = part_of(two, 2).size() - part_of(one, 1).size();
        // As many units as end the part within two of its room.
        const std::size_t units = (c.room - 200) / unit_bytes - 2;
        XmlWriter plain;
        const std::string expected = part_of(plain, units);
        ASSERT_LE(expected.size(), c.room);
        ASSERT_GT(expected.size(), c.room - 3 * unit_bytes - 200);

        PackageMeter meter(PackageCeiling::exactly(c.room));
        std::string part;
        EXPECT_TRUE(meter.run([&] {
            XmlWriter writer(meter, warnings());
            part = part_of(writer, units);
        }));
        EXPECT_TRUE(part == expected);
        EXPECT_LE(part.capacity(), c.room + PartBuffer::kRoomMargin);
    }
}

// A replaced or removed attribute leaves bytes in the open tag that are
// never written: a part of exactly the room does not pass it.
TEST(XmlWriterRoomTest, BytesThatAreNeverWrittenDoNotCount) {
    const auto write = [](XmlWriter& writer) {
        writer.start_element("Root");
        writer.set_attribute("A", std::string(5000, 'a'));
        writer.set_attribute("A", "1");
        writer.set_attribute("B", std::string(5000, 'b'));
        writer.remove_attribute("B");
        writer.set_attribute("C", "2");
        writer.end_element();
    };
    XmlWriter unbounded;
    write(unbounded);
    const std::size_t size = unbounded.finish_xml().size();
    ASSERT_LT(size, 200u);
    for (const std::size_t room : {size, size - 1}) {
        PackageMeter meter(PackageCeiling::exactly(room));
        const Expected<void> run = meter.run([&] {
            XmlWriter writer(meter, warnings());
            write(writer);
            meter.add(writer.finish_xml().size());
        });
        EXPECT_EQ(run.has_value(), room >= size) << room;
    }
}

// A list set item by item reads as the items joined by spaces, escaped as
// one value; one that alone would pass the room ends the run after about
// the room's bytes of items, not after the whole list.
TEST(XmlWriterRoomTest, AListValueIsTheJoinAndPassesTheRoomAsItGrows) {
    struct Case {
        const char* label;
        std::vector<std::string> items;
        std::string value;  // as written
    };
    const std::vector<Case> cases = {
        {"none", {}, ""},
        {"one", {"a"}, "a"},
        {"escaped", {"a\"b", "<&>"}, "a&quot;b &lt;&amp;&gt;"},
        {"an empty item after text keeps its space", {"a", "", "b"}, "a  b"},
        {"empty items before any text add none", {"", "", "b"}, "b"},
        {"a control character is dropped but counts as text", {"\x01", "b"}, " b"},
        {"a cut character at an item's end", {"\xE2\x82", "x"}, "\xEF\xBF\xBD\xEF\xBF\xBD x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string joined;
        for (const std::string& item : c.items) {
            if (!joined.empty()) joined += ' ';
            joined += item;
        }
        XmlWriter by_join;
        by_join.start_element("E");
        by_join.set_attribute("L", joined);
        by_join.set_attribute("Z", "1");
        XmlWriter by_items;
        by_items.start_element("E");
        by_items.set_attribute("L", "replaced");
        by_items.set_list_attribute("L", c.items.size(),
                                    [&](std::size_t i, std::string& text) { text = c.items[i]; });
        by_items.set_attribute("Z", "1");
        const std::string expected = by_join.finish_xml();
        EXPECT_EQ(by_items.finish_xml(), expected);
        EXPECT_NE(expected.find("L=\"" + c.value + "\""), std::string::npos) << expected;
    }

    const std::string name(60'000, '"');
    const std::size_t room = 10'000'000;
    PackageMeter meter(PackageCeiling::exactly(room));
    std::size_t asked = 0;
    const Expected<void> run = meter.run([&] {
        XmlWriter writer(meter, warnings());
        writer.start_element("E");
        writer.set_list_attribute("L", 1'000'000, [&](std::size_t, std::string& text) {
            ++asked;
            text = name;
        });
        FAIL() << "the list went on past the room";
    });
    EXPECT_EQ(fixture::error_text(run), room_error(room));
    // 360,000 bytes an item once escaped.
    EXPECT_EQ(asked, room / 360'001 + 1);
}

}  // namespace
}  // namespace quib
