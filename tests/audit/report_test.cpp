/*
 * Checks the two written forms of an audit report, the readable text and the tab-separated rows,
 * against whole literal outputs. Reports are filled in by hand, so no document is opened: each
 * goes through a writer into a memory sink, whose bytes come back as a string. The comparison is
 * exact, so a changed heading, column width or section order fails here. A second sink, which
 * refuses writes after a set number, shows how both writers stop on an error.
 */
#include "audit/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The writer's result is checked with EXPECT_TRUE because the ASSERT macros return void and cannot
// be used in a function that returns a string.
std::string text_form(const AuditReport& report, std::string_view path) {
    MemorySink sink;
    EXPECT_TRUE(write_audit_text(report, path, sink));
    return as_text(sink.bytes());
}

std::string tsv_form(const AuditReport& report) {
    MemorySink sink;
    EXPECT_TRUE(write_audit_tsv(report, sink));
    return as_text(sink.bytes());
}

// Every kind of entry, each section with something to list but the byte
// streams, which hold one class.
AuditReport full_report() {
    AuditReport r;
    r.warnings = {"plain warning", "two\tfields\nand lines"};
    // Each pair is objects found, then objects read, so the totals line must say 2 + 3 + 5 + 1 =
    // 11 objects in 4 classes and 0 + 3 + 2 + 0 = 5 read.
    r.classes[std::nullopt] = {2, 0};      // absent class, not read
    r.classes[0x201] = {3, 3};             // read in full
    r.classes[0x1F05] = {5, 2};            // partly read
    r.classes[0x1b90123] = {1, 0};         // a long id, not read
    r.chunks[{0x201, 0x10}] = {3, 3};
    r.chunks[{0x201, 0x4c02}] = {2, 0};    // unread in a read class
    r.chunks[{0x1F05, 0x7}] = {1, 0};
    r.chunks[{0x1b90123, 0x20}] = {1, 0};  // unread class: TSV only
    r.byte_streams[std::nullopt] = 2;
    // Text is entered first but comes last in the rows: the order follows the key, not the
    // insertion. Its true flag, meaning looked up, keeps it out of the text form.
    r.attributes[{AttributeListKind::Text, 0x1B03}] = {4, true};
    r.attributes[{AttributeListKind::ObjectStyleTransparency, 0xFF}] = {1, false};
    r.attributes[{AttributeListKind::PageItem, 0x2}] = {3, false};
    r.unknown_codes[{AttributeListKind::Style, 0x1B81, 0x0}] = 2;
    r.strand_kinds[0x1A] = 7;
    return r;
}

TEST(AuditReportTest, TextAndTsvFormsWhole) {
    const AuditReport report = full_report();
    // Class IDs are padded to end in the tenth column; 0x1b90123 is too long for that and runs one
    // column over instead of being cut. Class 0x201, with 3 of 3 read, belongs in neither class
    // list.
    EXPECT_EQ(text_form(report, "dir/doc.indd"),
              "dir/doc.indd\n"
              "objects: 11 in 4 classes; 5 read\n"
              "classes not read (2; class: objects):\n"
              "         -: 2\n"
              "  0x1b90123: 1\n"
              "classes partly read (1; class: objects read of objects):\n"
              "    0x1f05: 2 of 5\n"
              "chunks never read in read classes (2; class/chunk: objects):\n"
              "     0x201/0x4c02: 2\n"
              "    0x1f05/0x7: 1\n"
              "byte-stream objects not read (1; class: objects):\n"
              "         -: 2\n"
              "attributes never looked up (2; list, ID: occurrences):\n"
              "             page item, 0x2: 3\n"
              "  object style transparency, 0xff: 1\n"
              "unknown codes (1; list, attribute ID, code: occurrences):\n"
              "                 style, 0x1b81, 0x0: 2\n"
              "strand run kinds not read (1; kind: runs):\n"
              "  0x1a: 7\n"
              "warnings (2):\n"
              "  plain warning\n"
              // A warning is one line in either form: its tab and line feed escaped.
              "  two\\tfields\\nand lines\n");
    // The rows filter nothing: classes read in full, chunks of unread classes and attributes that
    // were looked up all appear with their counts.
    EXPECT_EQ(tsv_form(report),
              "class\t-\t2\t0\n"
              "class\t0x201\t3\t3\n"
              "class\t0x1f05\t5\t2\n"
              "class\t0x1b90123\t1\t0\n"
              "chunk\t0x201\t0x10\t3\t3\n"
              "chunk\t0x201\t0x4c02\t2\t0\n"
              "chunk\t0x1f05\t0x7\t1\t0\n"
              "chunk\t0x1b90123\t0x20\t1\t0\n"
              "stream\t-\t2\n"
              "attr\tpage item\t0x2\t3\t0\n"
              "attr\tobject style transparency\t0xff\t1\t0\n"
              "attr\ttext\t0x1b03\t4\t1\n"
              "code\tstyle\t0x1b81\t0x0\t2\n"
              "strand\t0x1a\t7\n"
              "warning\tplain warning\n"
              "warning\ttwo\\tfields\\nand lines\n");
}

// A failed conversion: its error second in the text and first in the rows,
// no warnings; empty sections keep their headings, empty groups write nothing.
TEST(AuditReportTest, FailedConversionAndEmptySections) {
    AuditReport report;
    report.conversion_error = "corrupt database: object 5\thas no chunk";
    // A class read in full adds to the totals line but is listed in no section, so every count
    // below stays 0.
    report.classes[0xe01] = {1, 1};
    EXPECT_EQ(text_form(report, "a.indd"),
              "a.indd\n"
              "conversion failed: corrupt database: object 5\thas no chunk\n"
              "objects: 1 in 1 classes; 1 read\n"
              "classes not read (0; class: objects):\n"
              "classes partly read (0; class: objects read of objects):\n"
              "chunks never read in read classes (0; class/chunk: objects):\n"
              "byte-stream objects not read (0; class: objects):\n"
              "attributes never looked up (0; list, ID: occurrences):\n"
              "unknown codes (0; list, attribute ID, code: occurrences):\n"
              "strand run kinds not read (0; kind: runs):\n"
              "warnings (0):\n");
    EXPECT_EQ(tsv_form(report),
              "error\tcorrupt database: object 5\thas no chunk\n"
              "class\t0xe01\t1\t1\n");
    EXPECT_EQ(tsv_form(AuditReport{}), "");
}

// Fails every write after the first `ok` ones.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(int ok) : ok_(ok) {}
    Expected<void> write(std::span<const std::uint8_t> bytes) override {
        ++calls;
        // The count is tested before it is lowered: starting from 2, the calls see 2, 1 and 0, so
        // the third is the first to fail, and later ones fail too.
        if (ok_-- <= 0) return std::unexpected(Error::io(OsError{28}));
        written.append(bytes.begin(), bytes.end());
        return {};
    }
    Expected<void> flush() override { return {}; }
    int calls = 0;
    std::string written;

private:
    int ok_;
};

// The first failed write ends the report with its error; nothing follows it.
TEST(AuditReportTest, FirstFailedWriteEndsTheReport) {
    const AuditReport report = full_report();
    for (bool tsv : {false, true}) {
        FailingSink sink(2);
        auto result = tsv ? write_audit_tsv(report, sink) : write_audit_text(report, "p", sink);
        ASSERT_FALSE(result) << tsv;
        EXPECT_EQ(result.error().cause()->code, 28);
        // Two writes succeed and one fails; a fourth call would mean the writer went on after the
        // error.
        EXPECT_EQ(sink.calls, 3) << tsv;
        EXPECT_EQ(sink.written, tsv ? "class\t-\t2\t0\nclass\t0x201\t3\t3\n"
                                    : "p\nobjects: 11 in 4 classes; 5 read\n");
    }
}

}  // namespace
}  // namespace quib
