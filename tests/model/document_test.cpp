/*
 * Builds small InDesign databases in memory and checks the Document read from them, along with the
 * warnings and the errors that end a read. DocFixture gathers a root object's chunks and further
 * objects, turns them into file bytes, opens these as an object database and runs read_document.
 * The helpers around it encode lists, strings and chunks at known offsets, so that a test can cut
 * or alter one place. A recurring theme is how severe damage is: some damage ends the read, some
 * leaves a warning, and some merely leaves a value unset. The DocumentRecordTest cases call
 * smaller record readers directly.
 */
#include "model/document.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "container.hpp"
#include "indd_builder.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"
#include "story_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::stories;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::join;
using fixture::u32s;

ByteVec stored_string(ByteOrder order, std::string_view text, bool builtin = false) {
    return fixture::encode_string(order, text, builtin);
}

// A counted list: the number of UIDs, then the UIDs. The plain u32s helper writes no count, so
// u32s of {5} in a list chunk reads as a count of 5 with nothing behind it, which the error cases
// below rely on.
ByteVec uid_list(ByteOrder order, std::vector<std::uint32_t> uids) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// Builds a document from a root object's chunks and further objects, and reads it.
struct DocFixture {
    explicit DocFixture(ByteOrder o) : order(o) {}

    ByteOrder order;
    std::uint32_t version_major = 16;
    std::vector<Chunk> root;
    std::vector<fixture::ObjectSpec> objects;
    std::vector<std::uint32_t> classes_without_records;  // UID-to-class entries of absent objects
    std::function<void(fixture::BuiltIndd&)> corrupt;    // applied to the built file before it opens

    void object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
        objects.push_back({uid, class_id, fixture::chunk_run(order, chunks), {}});
    }

    Expected<Document> read(std::vector<std::string>* warnings = nullptr) {
        fixture::InddSpec spec;
        spec.set_document(order, version_major, 0);
        // The root is object 1 of class 0xe01. Tests therefore give their own objects other UIDs.
        spec.objects.push_back({1, 0xe01, fixture::chunk_run(order, root), {}});
        for (const auto& o : objects) spec.objects.push_back(o);
        fixture::BuiltIndd built = fixture::build_indd(spec);
        // The damage has to be done before the bytes are moved out of built and opened. Later
        // changes to built would not reach the database.
        if (corrupt) corrupt(built);
        // The bytes and the database are members, so they stay in place after read returns and not
        // just while the reader runs.
        bytes_ = std::move(built.bytes);
        auto header = parse_container_header(bytes_);
        EXPECT_TRUE(header);
        auto db = open_database(*header);
        EXPECT_TRUE(db);
        db_ = std::move(*db);
        for (std::uint32_t uid : classes_without_records) {
            // Adds a class entry for a UID that has no record, which is done on the opened
            // database and not in the built file. Sorting afterwards puts the list back in UID
            // order, since the new entry lands at the end.
            db_.uid_classes.emplace_back(uid, 0x2202);
            std::sort(db_.uid_classes.begin(), db_.uid_classes.end());
        }
        Reader reader(db_);
        auto doc = read_document(reader, version_major, 0);
        // The reader is local to this call, so its warnings are copied out before it goes. They
        // are copied after a failed read too, which lets a test check that a fatal error left
        // none.
        if (warnings) *warnings = reader.warnings();
        return doc;
    }

private:
    ByteVec bytes_;
    ObjectDatabase db_;
};

std::string error_of(const Expected<Document>& doc) {
    // A success turns into the text ok, so an error case that is wrongly accepted shows up as a
    // plain text mismatch.
    return doc ? "ok" : display_error(doc.error());
}

// Chunk 0x304 in the long layout: flags, colour UID at 10, the name at 19, ignore-wrap.
ByteVec long_layer_chunk(std::string_view name, std::uint32_t colour_uid, bool locked) {
    ByteWriter w(ByteOrder::Little);
    w.u16(locked ? 0x100 : 0).u16(1).u16(1).u16(0).u16(0).u32(colour_uid).u16(1).u16(0).u8(0);
    w.bytes(fixture::encode_unflagged_string(ByteOrder::Little, name)).u16(1);
    return w.take();
}

ByteVec ui_colour_chunk(ByteOrder order, std::uint32_t space, std::uint16_t count,
                        std::vector<double> values) {
    ByteWriter w(order);
    w.u32(space).u16(count);
    for (double v : values) w.f64(v);
    return w.take();
}

TEST(DocumentReaderTest, EmptyRootGivesAnEmptyDocumentWithoutWarnings) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        DocFixture f{order};
        std::vector<std::string> warnings;
        auto doc = f.read(&warnings);
        ASSERT_TRUE(doc) << display_error(doc.error());
        EXPECT_TRUE(doc->layers.empty());
        EXPECT_TRUE(doc->spreads.empty());
        EXPECT_TRUE(doc->stories.empty());
        EXPECT_TRUE(doc->sections.empty());
        EXPECT_FALSE(doc->active_layer);
        EXPECT_FALSE(doc->xml_story);
        EXPECT_FALSE(doc->document_preferences);
        EXPECT_TRUE(doc->assignment_uids.empty());
        EXPECT_TRUE(warnings.empty());
        EXPECT_TRUE(doc->warnings.empty());
        EXPECT_EQ(doc->version_major, 16u);
    }
}

TEST(DocumentReaderTest, LayersInBothLayouts) {
    DocFixture f{ByteOrder::Little};
    // Chunk 0x301 holds a counted list whose order becomes the order of the layers, and chunk
    // 0x313 holds one bare UID, the active layer.
    f.root = {{0x301, uid_list(f.order, {10, 11, 12})}, {0x313, u32s(f.order, {11})}};
    f.object(10, 0x302, {{0x304, long_layer_chunk("Front", 20, true)}});
    // A colour UID that names no UI colour gives a tail without colour.
    f.object(11, 0x302, {{0x304, long_layer_chunk("B", 12, false)}});
    // Byte 19 is not 2: the name is searched for after byte 18.
    ByteVec searched(18, 0);
    // The visible flag stands at offset 2 in this layout as well, which is why the layer Back is
    // expected to be visible.
    searched[2] = 1;
    ByteVec name = stored_string(f.order, "Back");
    // These bytes land at 18, 19 and 20, so the stored string starts at 21. With 0 at byte 19 the
    // long layout is ruled out, and the 7 is filler that the search must pass over. Such a layer
    // has no tail.
    searched.insert(searched.end(), {0, 0, 7});
    searched.insert(searched.end(), name.begin(), name.end());
    f.object(12, 0x302, {{0x304, searched}});
    f.object(20, 0x1F11, {{0x1F01, ui_colour_chunk(f.order, 5, 3, {1.5, -0.25, 0})}});
    auto doc = f.read();
    ASSERT_TRUE(doc) << error_of(doc);
    ASSERT_EQ(doc->layers.size(), 3u);
    const Layer& front = doc->layers[0];
    EXPECT_EQ(front.name, "Front");
    EXPECT_TRUE(front.first_in_list);
    EXPECT_TRUE(front.locked);
    EXPECT_TRUE(front.visible);
    ASSERT_TRUE(front.tail);
    EXPECT_TRUE(front.tail->printable);
    EXPECT_FALSE(front.tail->lock_guides);
    EXPECT_TRUE(front.tail->ui);
    EXPECT_TRUE(front.tail->ignore_wrap);
    ASSERT_TRUE(front.tail->colour);
    EXPECT_EQ(front.tail->colour->red, 1.5);
    EXPECT_EQ(front.tail->colour->green, -0.25);
    EXPECT_EQ(doc->layers[1].name, "B");
    ASSERT_TRUE(doc->layers[1].tail);
    EXPECT_FALSE(doc->layers[1].tail->colour);
    EXPECT_FALSE(doc->layers[1].first_in_list);
    EXPECT_EQ(doc->layers[2].name, "Back");
    EXPECT_TRUE(doc->layers[2].visible);
    EXPECT_FALSE(doc->layers[2].tail);
    EXPECT_EQ(doc->active_layer, 11u);

    // A big-endian layer chunk is always in the short layout.
    DocFixture big{ByteOrder::Big};
    ByteVec chunk(18, 0);
    chunk[19 - 19] = 0;
    ByteVec big_name = stored_string(ByteOrder::Big, "Layer 1");
    chunk.push_back(2);
    // The name starts at 19, and a big-endian string opens with its tag 2. Byte 19 is thus 2 here
    // as well, the value that marks the long layout in little-endian data, and yet no tail may be
    // read.
    chunk.insert(chunk.end(), big_name.begin(), big_name.end());
    big.root = {{0x301, uid_list(big.order, {10})}};
    big.object(10, 0x302, {{0x304, chunk}});
    auto big_doc = big.read();
    ASSERT_TRUE(big_doc) << error_of(big_doc);
    EXPECT_EQ(big_doc->layers[0].name, "Layer 1");
    EXPECT_FALSE(big_doc->layers[0].tail);
}

TEST(DocumentReaderTest, FatalFaultsEndTheReadWithTheirText) {
    // Each setup is a plain function pointer, so the lambdas cannot capture and take the byte
    // order from the fixture they are given. The error texts carry offsets, which shows how far
    // reading got: a 17-byte layer chunk passes its first 4 bytes and then fails at 4, where the
    // next block of the 18-byte fixed part begins.
    struct Case {
        const char* name;
        void (*setup)(DocFixture&);
        std::string error;
    };
    const Case cases[] = {
        {"layer without chunk 0x304",
         [](DocFixture& f) { f.root = {{0x301, uid_list(f.order, {5})}}; f.object(5, 0x302, {}); },
         "corrupt database: object 5 has no chunk 0x304"},
        {"layer without record",
         [](DocFixture& f) { f.root = {{0x301, uid_list(f.order, {5})}}; },
         "corrupt database: object 5 has no data"},
        {"layer chunk of 3 bytes",
         [](DocFixture& f) { f.root = {{0x301, uid_list(f.order, {5})}}; f.object(5, 0x302, {{0x304, {0, 0, 0}}}); },
         "corrupt database: chunk data ends while reading bytes at 2"},
        {"layer chunk of 17 bytes",
         [](DocFixture& f) { f.root = {{0x301, uid_list(f.order, {5})}}; f.object(5, 0x302, {{0x304, ByteVec(17, 0)}}); },
         "corrupt database: chunk data ends while reading bytes at 4"},
        {"long layer ending after its name",
         [](DocFixture& f) {
             ByteVec chunk = long_layer_chunk("Name", 0, false);
             // Half of the closing word is cut off. The expected offset counts from the name at
             // 19, not from the start of the chunk: the encoded name takes 10 bytes, so the word
             // begins at 10 in that part.
             chunk.resize(chunk.size() - 1);
             f.root = {{0x301, uid_list(f.order, {5})}};
             f.object(5, 0x302, {{0x304, chunk}});
         },
         "corrupt database: chunk data ends while reading bytes at 10"},
        {"long layer of 22 bytes",
         [](DocFixture& f) {
             ByteVec chunk = long_layer_chunk("Name", 0, false);
             // Three bytes remain from 19 on. The name's tag and the zero after it fit, but its
             // two-byte count at 2 has one byte left, so the failure is at 2, again counted from
             // the name.
             chunk.resize(22);
             f.root = {{0x301, uid_list(f.order, {5})}};
             f.object(5, 0x302, {{0x304, chunk}});
         },
         "corrupt database: chunk data ends while reading bytes at 2"},
        {"active layer of 3 bytes", [](DocFixture& f) { f.root = {{0x313, {1, 2, 3}}}; },
         "corrupt database: chunk data ends while reading bytes at 0"},
        {"spread list too long", [](DocFixture& f) { f.root = {{0x501, u32s(f.order, {5})}}; },
         "corrupt database: list of 5 at 4 is too long"},
        {"master spread list too long", [](DocFixture& f) { f.root = {{0x1401, u32s(f.order, {2})}}; },
         "corrupt database: list of 2 at 4 is too long"},
        {"story list too long", [](DocFixture& f) { f.root = {{0x222, u32s(f.order, {1})}}; },
         "corrupt database: list of 1 at 4 is too long"},
        {"section list too long", [](DocFixture& f) { f.root = {{0x4C01, u32s(f.order, {9})}}; },
         "corrupt database: list of 9 at 4 is too long"},
        {"section without record", [](DocFixture& f) { f.root = {{0x4C01, uid_list(f.order, {40})}}; },
         "corrupt database: object 40 has no data"},
        {"bookmark list too long",
         [](DocFixture& f) {
             ByteWriter w(f.order);
             // Six bytes, two empty lists and a count of 3 bring the position to 18. The last list
             // then needs 12 bytes and has 4.
             w.zeros(6).u32(0).u32(0).u32(3).u32(1);
             f.root = {{0x13501, w.take()}};
         },
         "corrupt database: list of 3 at 18 is too long"},
        {"bookmark chunk of 5 bytes", [](DocFixture& f) { f.root = {{0x13501, ByteVec(5, 0)}}; },
         "corrupt database: chunk data ends while reading bytes at 0"},
        {"preference object without record",
         [](DocFixture& f) { f.classes_without_records = {30}; },
         "corrupt database: object 30 has no data"},
        {"colour group order too long",
         [](DocFixture& f) { f.object(30, 0x2202, {{0x1F61, u32s(f.order, {4})}}); },
         "corrupt database: list of 4 at 4 is too long"},
        {"bullet follow byte 2",
         [](DocFixture& f) {
             ByteWriter w(f.order);
             // The entry starts at 6 after a version word and a count, and its string starts at
             // 18. Bold takes 11 bytes, which puts the follow byte at 29. The values 0 and 1 are
             // the accepted ones there, so a 2 ends the read.
             w.u16(1).u32(1).u32(0).u32(0x2022).u32(0).bytes(stored_string(f.order, "Bold")).u8(2);
             f.object(30, 0x2202, {{0x1A488, w.take()}});
         },
         "corrupt database: bullet font style followed by 2 at 29"},
    };
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const Case& c : cases) {
            // The long layout exists in little-endian chunks alone, and long_layer_chunk writes no
            // other order.
            if (order == ByteOrder::Big && std::string(c.name).starts_with("long layer")) continue;
            DocFixture f{order};
            c.setup(f);
            EXPECT_EQ(error_of(f.read()), c.error) << c.name;
        }
    }
}

TEST(DocumentReaderTest, StoriesByClassAndTheXmlStory) {
    DocFixture f{ByteOrder::Little};
    // UID 53 is listed but has no object, and it is passed over without a warning. That is milder
    // than for layers and sections, where a listed UID without a record ends the read. Chunk
    // 0xBF14 holds one bare UID, with no count before it.
    f.root = {{0x222, uid_list(f.order, {50, 51, 52, 53, 55})}, {0xBF14, u32s(f.order, {54})}};
    const std::vector<Chunk> no_strands{{0x223, strand_list_chunk(f.order, {})}};
    f.object(50, 0x201, no_strands);
    f.object(51, 0x2801, no_strands);
    f.object(52, 0x202, {});  // another class: skipped
    f.object(54, 0x201, no_strands);
    f.object(55, 0x201, {});  // no strand list: left out
    std::vector<std::string> warnings;
    auto doc = f.read(&warnings);
    ASSERT_TRUE(doc) << error_of(doc);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "story 55 left out: corrupt database: object 55 has no chunk 0x223"});
    // The damaged story stays, empty, for what names it.
    ASSERT_EQ(doc->stories.size(), 3u);
    EXPECT_EQ(doc->stories[0].uid, 50u);
    EXPECT_EQ(doc->stories[1].uid, 51u);
    EXPECT_TRUE(doc->stories[1].is_endnote_story);
    EXPECT_EQ(doc->stories[2].uid, 55u);
    EXPECT_TRUE(doc->stories[2].text_ranges.empty());
    EXPECT_EQ(doc->stories[0].frame_orientation, kOrientationUnknown);
    ASSERT_TRUE(doc->xml_story);
    EXPECT_EQ(doc->xml_story->uid, 54u);

    // The XML story must be of class 0x201; a short chunk names none.
    for (ByteVec chunk : {u32s(f.order, {51}), ByteVec{54, 0, 0}}) {
        DocFixture g{ByteOrder::Little};
        g.root = {{0xBF14, chunk}};
        g.object(51, 0x2801, no_strands);
        g.object(54, 0x201, no_strands);
        auto d = g.read();
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->xml_story);
    }
}

TEST(DocumentReaderTest, LenientFaultsBecomeWarningsInStepOrder) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        DocFixture f{order};
        // The root lists the sections while the preferences sit in an object of their own. The
        // warnings still have to come in the order of the reading steps, with the preferences
        // first.
        f.root = {{0x4C01, uid_list(order, {41, 42})}};
        // Document preferences of an unknown length (step 16), then sections (step 29).
        f.object(30, 0x2202, {{0x533, ByteVec(145, 0)}});
        ByteWriter section(order);
        section.bytes(stored_string(order, "A-")).bytes(stored_string(order, "m"));
        // In order, these are the start page UID, the first page number, the numbering style and
        // the continue flag. A start page of 0 means none and comes back unset. The unknown style
        // 0x4C18 brings a warning, but the section keeps its other values.
        section.u32(0).u32(3).u32(0x4C18).u32(0);
        f.object(41, 0x4C03, {{0x4C02, section.take()}});
        // A section without chunk 0x4C02 stays in the list with its defaults, style 0x4C15 and
        // continued numbering, and brings no warning.
        f.object(42, 0x4C03, {});
        std::vector<std::string> warnings;
        auto doc = f.read(&warnings);
        ASSERT_TRUE(doc) << error_of(doc);
        EXPECT_EQ(warnings, (std::vector<std::string>{
                                "document preferences of 145 bytes are not known; left out",
                                "section 41: page number style 0x4c18 is not known; left out"}));
        // The document carries its own list of warnings, which must match the reader's.
        EXPECT_EQ(doc->warnings, warnings);
        ASSERT_EQ(doc->sections.size(), 2u);
        EXPECT_EQ(doc->sections[0].section_prefix, "A-");
        EXPECT_EQ(doc->sections[0].page_number_start, 3u);
        EXPECT_FALSE(doc->sections[0].continue_numbering);
        EXPECT_FALSE(doc->sections[0].start_page_uid);
        EXPECT_EQ(doc->sections[1].page_number_style, 0x4C15u);
        EXPECT_TRUE(doc->sections[1].continue_numbering);
    }
}

TEST(DocumentReaderTest, SectionPartsFailSilently) {
    const ByteOrder order = ByteOrder::Little;
    auto fixed = [&](std::uint32_t start_page) {
        ByteWriter w(order);
        w.bytes(stored_string(order, "P")).bytes(stored_string(order, "M"));
        w.u32(start_page).u32(7).u32(0x4C12).u32(1);
        return w.take();
    };
    struct Case {
        const char* name;
        ByteVec chunk;
        std::string prefix;
        bool include_prefix;
        std::optional<FlaggedString> layout;
    };
    ByteVec after_marker = fixed(0);
    // Cuts off the four words that close the fixed part, 16 bytes. The prefix P is still complete
    // in the chunk but must come back empty, because the fixed part counts as a whole or not at
    // all.
    after_marker.resize(after_marker.size() - 16);
    const Case cases[] = {
        {"fixed part only", fixed(9), "P", false, std::nullopt},
        {"ends after the marker", after_marker, "", false, std::nullopt},
        {"full", join({fixed(9), {0, 0}, ByteWriter(order).u16(1).take(), stored_string(order, "iPad V", true)}),
         "P", true, FlaggedString{"iPad V", true}},
        {"truncated layout", join({fixed(9), {0, 0}, ByteWriter(order).u16(5).take(), {0, 2, 0, 9}}),
         "P", true, std::nullopt},
    };
    for (const Case& c : cases) {
        DocFixture f{order};
        f.root = {{0x4C01, uid_list(order, {41})}};
        f.object(41, 0x4C03, {{0x4C02, c.chunk}});
        std::vector<std::string> warnings;
        auto doc = f.read(&warnings);
        ASSERT_TRUE(doc) << c.name << ": " << error_of(doc);
        const Section& s = doc->sections.at(0);
        EXPECT_EQ(s.section_prefix, c.prefix) << c.name;
        EXPECT_EQ(s.include_section_prefix, c.include_prefix) << c.name;
        EXPECT_EQ(s.alternate_layout, c.layout) << c.name;
        EXPECT_TRUE(warnings.empty()) << c.name;
    }
}

// Offsets are written for the long layout and moved down by 20 for the short one. The page size is
// the exception, at 0 in the long layout and at 16 in the short. The last field ends at 146 in one
// and at 126 in the other, so these are the smallest lengths the function can fill. The helper
// copies into the chunk without enlarging it.
ByteVec document_preferences_chunk(ByteOrder order, std::size_t length, std::uint16_t binding) {
    const bool is_long = length >= 146;
    const std::size_t shift = is_long ? 0 : 20;
    ByteVec chunk(length, 0);
    auto put = [&](std::size_t at, ByteVec bytes) { std::copy(bytes.begin(), bytes.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at)); };
    put(is_long ? 0 : 16, ByteWriter(order).f64(612).f64(792).take());
    // One byte at 58, or 38 in the short layout, whose value 2 is read as facing pages.
    chunk[58 - shift] = 2;
    put(64 - shift, ByteWriter(order).u16(binding).take());
    put(70 - shift, ByteWriter(order).f64(1).f64(2).f64(3).f64(4).take());  // inside, top, outside, bottom
    put(142 - shift, ByteWriter(order).u32(3).take());
    return chunk;
}

TEST(DocumentReaderTest, DocumentPreferencesInBothLayouts) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        // The lengths 126 and 146 fit the two layouts exactly. A chunk of 300 bytes is read as the
        // long layout, and the zeros behind the last field have no effect.
        for (std::size_t length : {126u, 146u, 300u}) {
            DocFixture f{order};
            f.object(30, 0x2202, {{0x533, document_preferences_chunk(order, length, 2)}});
            std::vector<std::string> warnings;
            auto doc = f.read(&warnings);
            ASSERT_TRUE(doc && doc->document_preferences) << length;
            const DocumentPreferences& p = *doc->document_preferences;
            EXPECT_EQ(p.page_width, 612);
            EXPECT_EQ(p.page_height, 792);
            EXPECT_TRUE(p.facing_pages);
            EXPECT_EQ(p.page_binding, 2);
            EXPECT_EQ(p.bleed_inside, 1);
            EXPECT_EQ(p.bleed_top, 2);
            EXPECT_EQ(p.bleed_outside, 3);
            EXPECT_EQ(p.bleed_bottom, 4);
            EXPECT_EQ(p.intent, 3u);
            // The binding code 2 is unknown and brings a warning, yet page_binding still holds the
            // raw 2. Unlike an unknown length, this does not drop the record.
            EXPECT_EQ(warnings, std::vector<std::string>{
                                    "document preferences: page binding code 2 is not known; left out"});
        }
    }
}

TEST(DocumentReaderTest, AssignmentNameFlagMarksTheDefaultName) {
    // Flag byte 2 before the name marks the application's own default name.
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (std::uint8_t flag : {0, 1, 2}) {
            DocFixture f{order};
            ByteVec name = stored_string(order, "Unassigned InCopy Content");
            // The flag comes first in a little-endian string and second, after the tag, in a
            // big-endian one. Writing to the wrong place would damage the tag instead.
            name[order == ByteOrder::Little ? 0 : 1] = flag;
            // The root does not name this object, so the reader has to find assignments by their
            // class 0x1BE01.
            f.object(5, 0x1BE01, {{0x1BE1B, name}});
            auto doc = f.read();
            ASSERT_TRUE(doc) << error_of(doc);
            EXPECT_EQ(doc->first_assignment_name, "Unassigned InCopy Content");
            EXPECT_EQ(doc->first_assignment_name_is_default, flag == 2) << int(flag);
        }
    }
}

TEST(DocumentReaderTest, AssignmentsAndBulletFonts) {
    const ByteOrder order = ByteOrder::Little;
    DocFixture f{order};
    // The UIDs are added out of order. The result must be in ascending numeric order, and the
    // first name is that of UID 3 and not of UID 7, which was added first.
    for (std::uint32_t uid : {7u, 3u, 12u}) {
        ByteVec name = stored_string(order, "Assignment " + std::to_string(uid));
        f.object(uid, 0x1BE01, {{0x1BE1B, name}});
    }
    ByteWriter bullets(order);
    bullets.u16(1).u32(2);
    // The follow byte 1 announces one more u32, which must be consumed before the next entry.
    // Otherwise 0xFFFFFFFF would open the second entry, and its character would be read as 0
    // instead of 0x25CF. A follow byte of 0 ends the entry at once.
    bullets.u32(1).u32(0x2022).u32(88).bytes(stored_string(order, "Bold", true)).u8(1).u32(0xFFFFFFFF);
    bullets.u32(0).u32(0x25CF).u32(0).bytes(stored_string(order, "")).u8(0);
    f.object(30, 0x2202, {{0x1A488, bullets.take()}});
    auto doc = f.read();
    ASSERT_TRUE(doc) << error_of(doc);
    EXPECT_EQ(doc->assignment_uids, (std::vector<std::uint32_t>{3, 7, 12}));
    EXPECT_EQ(doc->first_assignment_name, "Assignment 3");
    ASSERT_EQ(doc->bullet_font_styles.size(), 2u);
    EXPECT_EQ(doc->bullet_font_styles[0].character_value, 0x2022u);
    EXPECT_EQ(doc->bullet_font_styles[0].font_uid, 88u);
    EXPECT_EQ(doc->bullet_font_styles[0].font_style, (FlaggedString{"Bold", true}));
    EXPECT_EQ(doc->bullet_font_styles[1].character_value, 0x25CFu);

    // A version other than 1 gives no bullets, whatever follows.
    DocFixture g{order};
    // The count of 5 has no entries behind it. Nothing after the version word may be read, or this
    // would end in an error instead of an empty list.
    g.object(30, 0x2202, {{0x1A488, ByteWriter(order).u16(2).u32(5).take()}});
    auto other = g.read();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->bullet_font_styles.empty());
}

TEST(DocumentRecordTest, VersionComponentsAndBookmarkLists) {
    struct Case {
        const char* text;
        std::vector<std::optional<std::uint32_t>> parts;
    };
    // A part that is no number leaves its own slot empty and does not affect the rest, so 17.x.3
    // still gives 3 in the third. A leading plus is accepted, but a sign alone, an empty part and
    // a negative number are not. The limit is 32 bits: 4294967295 fits, and 4294967296 leaves the
    // slot empty instead of wrapping to 0.
    const Case cases[] = {
        {"17.0.1.105", {17, 0, 1, 105}},
        {"17", {17, std::nullopt, std::nullopt, std::nullopt}},
        {"17.x.3", {17, std::nullopt, 3, std::nullopt}},
        {"+5..-1.4294967296", {5, std::nullopt, std::nullopt, std::nullopt}},
        {"4294967295.+", {4294967295u, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        std::optional<VersionRecord> record = VersionRecord{0, 0, c.text};
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(version_component(record, n), c.parts[n]) << c.text << " " << n;
        }
    }
    EXPECT_EQ(version_component(std::nullopt, 0), std::nullopt);

    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        // The last argument selects the layout. With 6 the chunk has six leading bytes and then
        // three lists, and with 5 it has four lists from the start. In both, just the last list is
        // returned, but those before it must be walked because their lengths vary.
        ByteWriter newer(order);
        newer.zeros(6).bytes(uid_list(order, {1})).bytes(uid_list(order, {2})).bytes(uid_list(order, {3, 4}));
        auto uids = read_bookmark_uids(order, 2, newer.data(), 6);
        ASSERT_TRUE(uids);
        EXPECT_EQ(*uids, (std::vector<std::uint32_t>{3, 4}));
        ByteWriter older(order);
        older.bytes(uid_list(order, {1})).bytes(uid_list(order, {})).bytes(uid_list(order, {2})).bytes(uid_list(order, {9}));
        uids = read_bookmark_uids(order, 2, older.data(), 5);
        ASSERT_TRUE(uids);
        EXPECT_EQ(*uids, std::vector<std::uint32_t>{9});
    }
}

TEST(DocumentRecordTest, UiColoursAndType2Pairs) {
    struct Case {
        const char* name;
        std::uint32_t class_id;
        ByteVec chunk;
        std::string result;
    };
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        // A space word, a two-byte count and three doubles make 30 bytes, with the doubles at 6,
        // 14 and 22. Removing one byte cuts the third, hence the error at 22. A colour is given
        // for space 5 with exactly 3 components, and other combinations give none without an
        // error.
        ByteVec exact = ui_colour_chunk(order, 5, 3, {0.5, 1, 0.25});
        ByteVec short_one = exact;
        short_one.pop_back();
        const Case cases[] = {
            {"rgb", 0x1F11, exact, "0.5 1 0.25"},
            {"cmyk", 0x1F11, ui_colour_chunk(order, 6, 4, {0, 0, 0, 1}), "none"},
            {"four components", 0x1F11, ui_colour_chunk(order, 5, 4, {0, 0, 0, 1}), "none"},
            {"29 bytes", 0x1F11, short_one, "corrupt database: chunk data ends while reading bytes at 22"},
            {"another class", 0x1F05, exact, "none"},
        };
        for (const Case& c : cases) {
            auto opened = fixture::open_objects(
                order, {{9, c.class_id, fixture::chunk_run(order, {{0x1F01, c.chunk}}), {}}});
            Reader reader = opened->reader();
            auto colour = read_ui_colour(reader, 9);
            // Three outcomes become one string: the reader failed, it succeeded but found no
            // colour, or it found one. The middle case is a successful result that holds an empty
            // optional, hence the second dereference.
            std::string result = !colour ? display_error(colour.error())
                                 : !*colour ? "none"
                                            : [&] {
                                                  std::ostringstream s;
                                                  s << (*colour)->red << " " << (*colour)->green << " " << (*colour)->blue;
                                                  return s.str();
                                              }();
            EXPECT_EQ(result, c.result) << c.name;
            // UID 0 stands for no object, so it gives no colour and not an error about a missing
            // record.
            EXPECT_EQ(read_ui_colour(reader, 0).value(), std::nullopt);
        }
    }
    // Byte 0 must be 2, byte 1 is passed over, a u32 follows at 2 and a u16 at 6, so 8 bytes are
    // needed. Six bytes hold the tag and the u32 but not the u16.
    const ByteVec six = {2, 0, 1, 2, 3, 4};
    EXPECT_FALSE(read_type2_pair(false, six));
    const ByteVec eight = {2, 9, 1, 0, 0, 0, 5, 0};
    EXPECT_EQ(read_type2_pair(false, eight), (std::pair<std::uint32_t, std::uint16_t>{1, 5}));
    // The first argument selects big-endian order. The same bytes 1, 0, 0, 0 and 5, 0 then read as
    // 0x01000000 and 0x0500.
    EXPECT_EQ(read_type2_pair(true, eight), (std::pair<std::uint32_t, std::uint16_t>{0x01000000, 0x0500}));
    const ByteVec not_two = {3, 9, 1, 0, 0, 0, 5, 0};
    EXPECT_FALSE(read_type2_pair(false, not_two));
}

TEST(DocumentReaderTest, ResourceWalkLeavesUnreadableRecordsFatal) {
    DocFixture f{ByteOrder::Little};
    f.object(60, 0x6E0B, {});
    f.object(61, 0x6E0B, {});
    // A first read of the undamaged file shows that both objects are accepted and named. The later
    // failure can then be put down to the damage alone.
    auto doc = f.read();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->self_ids.at(60), "Swatch/None");
    EXPECT_EQ(doc->self_ids.at(61), "Swatch/None");

    // Object 61's record exists but cannot be read; its class's branch reads
    // nothing, so only the walk's own check can stop the read, and it must.
    f.corrupt = [](fixture::BuiltIndd& built) {
        for (const auto& segment : built.layout.segments) {
            // The reader looks for segment 1 of the object, and with a 2 written into its entry
            // that segment can no longer be found. Object 60 is left as it was.
            if (segment.uid == 61) built.put_u32_le(segment.entry_offset, 2);
        }
    };
    std::vector<std::string> warnings;
    doc = f.read(&warnings);
    ASSERT_FALSE(doc);
    EXPECT_EQ(error_of(doc), "corrupt database: object 61 is missing segment 1");
    // The damage is reported as the error that ends the read and must not appear as a warning as
    // well.
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace quib
