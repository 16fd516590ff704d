/*
 * Runs the program's audit command on documents built in memory and compares its status, standard
 * output and standard error with exact expected text. One builder makes a document with one
 * example of nearly each gap the report tells apart. The first test audits it as text and as
 * tab-separated rows, then converts the same file to compare the warnings. The second covers input
 * that is not a document, a conversion that breaks partway, and output that cannot be written. The
 * expected counts follow from the builder's objects, so a change there has to be carried into both
 * report forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "indd_builder.hpp"
#include "run_quib.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::run_quib;
using fixture::SegmentKind;

// Shared by the builders of records, chunk runs and documents here, so that the numbers inside the
// objects have the same byte order as the file around them.
constexpr ByteOrder kOrder = ByteOrder::Little;

// A document with something of every kind the audit tells apart:
//   1 (0xe01) the root, read, with a chunk tag nothing looks up (0x7777);
//   10 (0x205) a paragraph style whose list holds an id nothing asks for;
//   41, 42 (0x4c03) two sections of which the root lists only 41;
//   50 (0x9999) never read, in three segments, two chunks of tag 0x10;
//   60 (0x8888) never read, bytes that are not a chunk run;
//   70 (no class) empty.
fixture::ByteVec audit_document() {
    StyleObjects styles(kOrder);
    // The two attributes fail in different ways. 0x1B07 is looked up but holds 7, which is
    // reported as an unknown code; 0xFFF0 is never looked up, so only its ID is reported.
    styles.text_style(10, TextStyleRecordSpec{},
                      {fixture::attribute(0x1B07, 0x10, ByteWriter(kOrder).u32(7).take()),
                       fixture::attribute(0xFFF0, 0x10, ByteWriter(kOrder).u32(1).take())});

    ByteWriter section(kOrder);
    section.bytes(fixture::encode_string(kOrder, "", false)).bytes(fixture::encode_string(kOrder, "", false));
    // 0x4C14 lands where the page number style is read and is not a known one, which gives the
    // first expected warning. Object 42 has the same bytes, yet the warning comes once, because
    // only 41 is read.
    section.u32(0).u32(1).u32(0x4C14).u32(1);
    const ByteVec section_bytes = section.take();
    ByteWriter sections(kOrder);
    // One entry, object 41. Object 42 is left out on purpose: it is in the file but never reached,
    // which makes class 0x4c03 partly read, 1 of 2.
    sections.u32(1).u32(41);

    fixture::InddSpec spec;
    spec.set_document(kOrder);
    spec.objects.push_back({1, 0xe01,
                            fixture::chunk_run(kOrder, {{0x4C01, sections.take()}, {0x7777, {1, 2, 3}}}),
                            {}});
    for (fixture::ObjectSpec& o : styles.take()) spec.objects.push_back(std::move(o));
    spec.objects.push_back({41, 0x4C03, fixture::chunk_run(kOrder, {{0x4C02, section_bytes}}), {}});
    spec.objects.push_back({42, 0x4C03, fixture::chunk_run(kOrder, {{0x4C02, section_bytes}}), {}});
    // Tag 0x10 comes twice in this one object, yet the expected row for it counts 1: chunk rows
    // count the objects that hold a tag, not its occurrences.
    ByteVec three = fixture::chunk_run(kOrder, {{0x10, ByteVec(30, 1)}, {0x20, ByteVec(40, 2)},
                                                {0x10, ByteVec(20, 3)}});
    // Taken before the bytes are moved into the object below, since the last segment's length is
    // worked out from it.
    const std::size_t size = three.size();  // 114 bytes
    // The segment lengths add up to the whole run: 40 + 30 + (114 - 70 = 44) = 114.
    spec.objects.push_back({50, 0x9999, std::move(three),
                            {{SegmentKind::Slotted, 40, {}, 0},
                             {SegmentKind::Short, 30, {}, 0},
                             {SegmentKind::Slotted, size - 70, {}, 3}}});
    // Three bytes that do not parse as a chunk run, in an object nothing reads; both are needed
    // for it to be listed as a byte stream.
    spec.objects.push_back({60, 0x8888, {'r', 'a', 'w'}, {}});
    // Without a class the object is reported under "-", which counts as a class of its own in the
    // totals. Being empty, it is not listed as a byte stream.
    spec.objects.push_back({70, std::nullopt, {}, {}});
    return fixture::build_indd(spec).bytes;
}

TEST(AuditCommandTest, OneDocumentInBothForms) {
    const std::string path = fixture::write_temp_file(audit_document(), "audit");
    auto text = run_quib({"audit", path});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    // The 7 objects are 1, 10, 41, 42, 50, 60 and 70, and those read are 1, 10 and 41. The chunks
    // of 0x9999 are absent from the chunk section, which covers read classes alone.
    EXPECT_EQ(text.out, path + "\n"
                        "objects: 7 in 6 classes; 3 read\n"
                        "classes not read (3; class: objects):\n"
                        "         -: 1\n"
                        "    0x8888: 1\n"
                        "    0x9999: 1\n"
                        "classes partly read (1; class: objects read of objects):\n"
                        "    0x4c03: 1 of 2\n"
                        "chunks never read in read classes (1; class/chunk: objects):\n"
                        "     0xe01/0x7777: 1\n"
                        "byte-stream objects not read (1; class: objects):\n"
                        "    0x8888: 1\n"
                        "attributes never looked up (1; list, ID: occurrences):\n"
                        "                 style, 0xfff0: 1\n"
                        "unknown codes (1; list, attribute ID, code: occurrences):\n"
                        "                 style, 0x1b07, 0x7: 1\n"
                        "strand run kinds not read (0; kind: runs):\n"
                        "warnings (7):\n"
                        "  section 41: page number style 0x4c14 is not known; left out\n"
                        // The document lacks the styles and colours that every package holds.
                        "  character style $ID/[No character style] is not in the document; written from the defaults\n"
                        "  paragraph style $ID/[No paragraph style] is not in the document; written from the defaults\n"
                        "  paragraph style $ID/NormalParagraphStyle is not in the document; written from the defaults\n"
                        "  object style $ID/[None] is not in the document; written from the defaults\n"
                        "  colour Black is not in the document; written from the defaults\n"
                        "  colour Paper is not in the document; written from the defaults\n");
    auto tsv = run_quib({"audit", "--tsv", path});
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.err, "");
    // Unlike the text form, the rows also list what was read in full. The last two numbers of a
    // class, chunk or attr row are how many there are and how many were read or looked up, so
    // 0x4c03 gives 2 and 1. Attribute 0x1b07 gives 1 and 1 although its code is unknown, as the
    // lookup itself took place.
    EXPECT_EQ(tsv.out,
              "class\t-\t1\t0\n"
              "class\t0x205\t1\t1\n"
              "class\t0xe01\t1\t1\n"
              "class\t0x4c03\t2\t1\n"
              "class\t0x8888\t1\t0\n"
              "class\t0x9999\t1\t0\n"
              "chunk\t0x205\t0x230\t1\t1\n"
              "chunk\t0x205\t0x23f\t1\t1\n"
              "chunk\t0xe01\t0x4c01\t1\t1\n"
              "chunk\t0xe01\t0x7777\t1\t0\n"
              "chunk\t0x4c03\t0x4c02\t2\t1\n"
              "chunk\t0x9999\t0x10\t1\t0\n"
              "chunk\t0x9999\t0x20\t1\t0\n"
              "stream\t0x8888\t1\n"
              "attr\tstyle\t0x1b07\t1\t1\n"
              "attr\tstyle\t0xfff0\t1\t0\n"
              "code\tstyle\t0x1b07\t0x7\t1\n"
              "warning\tsection 41: page number style 0x4c14 is not known; left out\n"
              "warning\tcharacter style $ID/[No character style] is not in the document; written from the defaults\n"
              "warning\tparagraph style $ID/[No paragraph style] is not in the document; written from the defaults\n"
              "warning\tparagraph style $ID/NormalParagraphStyle is not in the document; written from the defaults\n"
              "warning\tobject style $ID/[None] is not in the document; written from the defaults\n"
              "warning\tcolour Black is not in the document; written from the defaults\n"
              "warning\tcolour Paper is not in the document; written from the defaults\n");
    // The warnings are the ones convert prints.
    auto converted = run_quib({"convert", path, "/dev/null"});
    // The same seven texts in the same order, each with "warning: " in front. The converted
    // document goes to /dev/null, as only standard error is compared.
    EXPECT_EQ(converted.err,
              "warning: section 41: page number style 0x4c14 is not known; left out\n"
              "warning: character style $ID/[No character style] is not in the document; written from the defaults\n"
              "warning: paragraph style $ID/[No paragraph style] is not in the document; written from the defaults\n"
              "warning: paragraph style $ID/NormalParagraphStyle is not in the document; written from the defaults\n"
              "warning: object style $ID/[None] is not in the document; written from the defaults\n"
              "warning: colour Black is not in the document; written from the defaults\n"
              "warning: colour Paper is not in the document; written from the defaults\n");
}

// A broken header fails before any output; a conversion that fails is part
// of the report; a report that cannot be written is a failure.
TEST(AuditCommandTest, FailuresOfTheFileTheConversionAndTheOutput) {
    const std::string not_indd = fixture::write_temp_file(ByteVec(200, 'x'), "text");
    for (const char* form : {"", "--tsv"}) {
        std::vector<std::string> args{"audit"};
        // The empty form stands for the text report and adds no argument; pushed as it is, it
        // would reach the program as an empty argument.
        if (*form) args.push_back(form);
        args.push_back(not_indd);
        auto r = run_quib(args);
        EXPECT_EQ(r.status, 1) << form;
        EXPECT_EQ(r.err, "not an INDD file\n") << form;
        EXPECT_EQ(r.out, "") << form;
    }

    // The root lists layer 5, whose bytes are not a chunk run: the conversion
    // fails on it, and as it was read it is no byte stream.
    fixture::InddSpec spec;
    spec.set_document(kOrder);
    // The chunk lists one layer, object 5, so the conversion goes on to read that object and fails
    // there.
    spec.objects.push_back(
        {1, 0xe01, fixture::chunk_run(kOrder, {{0x301, ByteWriter(kOrder).u32(1).u32(5).take()}}), {}});
    spec.objects.push_back({5, 0x302, {'r', 'a', 'w'}, {}});
    const std::string broken = fixture::write_temp_file(fixture::build_indd(spec).bytes, "broken");
    auto text = run_quib({"audit", broken});
    // A failed conversion still gives status 0 and an empty standard error: the failure is a line
    // of the report, not a failure of the command.
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    // Object 5 counts as read because the conversion asked for it before failing, hence 2 of 2.
    // That also keeps it out of the byte-stream section, though it holds the same three bytes as
    // object 60 in the other document.
    EXPECT_EQ(text.out, broken + "\n"
                        "conversion failed: corrupt database: object 5 has no chunk 0x304\n"
                        "objects: 2 in 2 classes; 2 read\n"
                        "classes not read (0; class: objects):\n"
                        "classes partly read (0; class: objects read of objects):\n"
                        "chunks never read in read classes (0; class/chunk: objects):\n"
                        "byte-stream objects not read (0; class: objects):\n"
                        "attributes never looked up (0; list, ID: occurrences):\n"
                        "unknown codes (0; list, attribute ID, code: occurrences):\n"
                        "strand run kinds not read (0; kind: runs):\n"
                        "warnings (0):\n");
    auto tsv = run_quib({"audit", "--tsv", broken});
    EXPECT_EQ(tsv.status, 0);
    // The error row comes first. Class 0x302 has a class row but no chunk row, as its bytes give
    // no chunks to count.
    EXPECT_EQ(tsv.out,
              "error\tcorrupt database: object 5 has no chunk 0x304\n"
              "class\t0x302\t1\t1\n"
              "class\t0xe01\t1\t1\n"
              "chunk\t0xe01\t0x301\t1\t1\n");

    // This document audits with status 0 in the other test, so a failure here can come only from
    // the output.
    const std::string good = fixture::write_temp_file(audit_document(), "audit");
    for (const char* form : {"", "--tsv"}) {
        std::vector<std::string> args{"audit"};
        if (*form) args.push_back(form);
        args.push_back(good);
        // On Linux each write to /dev/full fails with ENOSPC, which is error 28, so the report
        // fails without a disk having to be filled.
        auto full = run_quib(args, "/dev/full");
        EXPECT_EQ(full.status, 1) << form;
        EXPECT_EQ(full.err, "No space left on device (os error 28)\n") << form;
    }
}

}  // namespace
}  // namespace quib
