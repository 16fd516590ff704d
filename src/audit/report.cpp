/*
 * Turns a finished audit report into lines on a byte sink, in one of two forms. The text form
 * first runs the collect functions, which filter the report's maps down to what was not read, and
 * prints each result under a heading with its count. The tab-separated form skips those filters
 * and writes the map entries themselves, leaving selection to the reader of the rows. Both send
 * their lines through one LineOut, whose stored status becomes their result.
 */
#include "audit/report.hpp"

#include <initializer_list>

#include "text.hpp"

namespace quib {

namespace {

// Right-aligned in `width` characters; a longer text is kept whole.
std::string pad_left(std::string text, std::size_t width) {
    // The comparison also guards the subtraction, which is unsigned and would wrap for a longer
    // text. A text of six characters in a width of 8 gets two spaces.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string count(std::uint64_t n) { return std::to_string(n); }

std::string kind_name(AttributeListKind kind) { return attribute_list_kind_name(kind); }

// Writes lines until a write fails; from then on it writes nothing and keeps
// that failure, so the report stops at the first error.
class LineOut {
public:
    // Keeps a reference, so the sink must outlive this object.
    explicit LineOut(ByteSink& out) : out_(out) {}

    // Takes the line by value so that the line feed can be appended in place and the whole line
    // goes out in a single write.
    void operator()(std::string line) {
        if (!status_) return;
        line += '\n';
        status_ = out_.write(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    }

    void row(std::initializer_list<std::string_view> fields) {
        std::string line;
        // The tab goes before each field but the first, so a row has no trailing tab and an empty
        // field still keeps its column.
        for (const std::string_view* field = fields.begin(); field != fields.end(); ++field) {
            if (field != fields.begin()) line += '\t';
            line += *field;
        }
        (*this)(std::move(line));
    }

    Expected<void> status() const { return status_; }

private:
    ByteSink& out_;
    // Default construction means success, which lets the first line through.
    Expected<void> status_;
};

}  // namespace

std::string format_class_id(const AuditClass& class_id) {
    return class_id ? hex0x(*class_id) : "-";
}

// The pointers lead into the report's own map, so they hold only while the report lives and its
// classes are not erased.
std::vector<const ClassEntry*> collect_unread_classes(const AuditReport& report) {
    std::vector<const ClassEntry*> found;
    for (const ClassEntry& entry : report.classes) {
        if (entry.second.read == 0) found.push_back(&entry);
    }
    return found;
}

std::vector<const ClassEntry*> collect_partly_read_classes(const AuditReport& report) {
    std::vector<const ClassEntry*> found;
    for (const ClassEntry& entry : report.classes) {
        // With 5 objects, a class with 1 to 4 read lands here, one with 0 read is in the unread
        // list, and one with all 5 read is in neither.
        if (entry.second.read > 0 && entry.second.read < entry.second.objects) found.push_back(&entry);
    }
    return found;
}

std::vector<UnreadChunk> collect_unread_chunks_of_read_classes(const AuditReport& report) {
    std::vector<UnreadChunk> found;
    for (const auto& [key, counts] : report.chunks) {
        // Only tags that were read in no object of the class count; a tag read in one object of
        // many is left out.
        if (counts.read != 0) continue;
        auto owner = report.classes.find(key.first);
        // The class is looked up by the first half of the chunk key. A class without an entry is
        // skipped like an unread one, and the test for the end must come first because the
        // iterator is dereferenced after it.
        if (owner == report.classes.end() || owner->second.read == 0) continue;
        found.push_back(UnreadChunk{key.first, key.second, counts.objects});
    }
    return found;
}

std::vector<UnlookedAttribute> collect_unlooked_attributes(const AuditReport& report) {
    std::vector<UnlookedAttribute> found;
    for (const auto& [key, use] : report.attributes) {
        // Being looked up is what counts here, not how often the attribute occurs.
        if (!use.looked_up) found.push_back(UnlookedAttribute{key.first, key.second, use.occurrences});
    }
    return found;
}

// After a failed write the remaining sections are still computed, but LineOut drops their lines
// and the first error is returned.
Expected<void> write_audit_text(const AuditReport& report, std::string_view path, ByteSink& out) {
    LineOut line(out);
    line(std::string(path));
    // A failed conversion adds this line and does not end the report: the sections below show what
    // was read up to the failure.
    if (report.conversion_error) line("conversion failed: " + *report.conversion_error);
    // The report holds counts per class only, so the totals are summed here.
    ReadCounts total;
    for (const auto& [_, counts] : report.classes) {
        total.objects += counts.objects;
        total.read += counts.read;
    }
    line("objects: " + count(total.objects) + " in " + count(report.classes.size()) + " classes; " +
         count(total.read) + " read");

    // Each list is collected before its heading is printed, because the heading states the number
    // of entries.
    const auto unread = collect_unread_classes(report);
    line("classes not read (" + count(unread.size()) + "; class: objects):");
    for (const ClassEntry* entry : unread) {
        line("  " + pad_left(format_class_id(entry->first), 8) + ": " + count(entry->second.objects));
    }
    const auto partly = collect_partly_read_classes(report);
    line("classes partly read (" + count(partly.size()) + "; class: objects read of objects):");
    for (const ClassEntry* entry : partly) {
        line("  " + pad_left(format_class_id(entry->first), 8) + ": " + count(entry->second.read) +
             " of " + count(entry->second.objects));
    }
    const auto chunks = collect_unread_chunks_of_read_classes(report);
    line("chunks never read in read classes (" + count(chunks.size()) + "; class/chunk: objects):");
    for (const UnreadChunk& chunk : chunks) {
        line("  " + pad_left(format_class_id(chunk.class_id), 8) + "/" + hex0x(chunk.tag) + ": " +
             count(chunk.objects));
    }
    // This map needs no filter: its entries are printed as they stand, like the unknown codes and
    // strand kinds below.
    line("byte-stream objects not read (" + count(report.byte_streams.size()) + "; class: objects):");
    for (const auto& [class_id, objects] : report.byte_streams) {
        line("  " + pad_left(format_class_id(class_id), 8) + ": " + count(objects));
    }
    const auto attributes = collect_unlooked_attributes(report);
    line("attributes never looked up (" + count(attributes.size()) + "; list, ID: occurrences):");
    for (const UnlookedAttribute& a : attributes) {
        line("  " + pad_left(kind_name(a.kind), 20) + ", " + hex0x(a.id) + ": " + count(a.occurrences));
    }
    line("unknown codes (" + count(report.unknown_codes.size()) +
         "; list, attribute ID, code: occurrences):");
    for (const auto& [key, occurrences] : report.unknown_codes) {
        const auto& [kind, id, code] = key;
        line("  " + pad_left(kind_name(kind), 20) + ", " + hex0x(id) + ", " + hex0x(code) + ": " +
             count(occurrences));
    }
    line("strand run kinds not read (" + count(report.strand_kinds.size()) + "; kind: runs):");
    for (const auto& [kind, runs] : report.strand_kinds) line("  " + hex0x(kind) + ": " + count(runs));
    // The number of warnings, though past the caps the lines stand for more.
    line("warnings (" + count(report.warnings.count()) + "):");
    for (const std::string& warning : report.warnings.shown_lines()) line("  " + warning);
    return line.status();
}

// The first field names the row's kind and fixes the meaning of the fields after it. Numbers are
// neither padded nor labelled, and no totals are written.
Expected<void> write_audit_tsv(const AuditReport& report, ByteSink& out) {
    LineOut line(out);
    if (report.conversion_error) line.row({"error", *report.conversion_error});
    // Fully read classes are listed too, unlike in the text form; an unread class is one whose
    // last field is 0.
    for (const auto& [class_id, counts] : report.classes) {
        line.row({"class", format_class_id(class_id), count(counts.objects), count(counts.read)});
    }
    for (const auto& [key, counts] : report.chunks) {
        line.row({"chunk", format_class_id(key.first), hex0x(key.second), count(counts.objects),
                  count(counts.read)});
    }
    for (const auto& [class_id, objects] : report.byte_streams) {
        line.row({"stream", format_class_id(class_id), count(objects)});
    }
    // Every attribute gets a row, with 1 or 0 in the last field for whether it was looked up.
    for (const auto& [key, use] : report.attributes) {
        line.row({"attr", kind_name(key.first), hex0x(key.second), count(use.occurrences),
                  use.looked_up ? "1" : "0"});
    }
    for (const auto& [key, occurrences] : report.unknown_codes) {
        const auto& [kind, id, code] = key;
        line.row({"code", kind_name(kind), hex0x(id), hex0x(code), count(occurrences)});
    }
    for (const auto& [kind, runs] : report.strand_kinds) line.row({"strand", hex0x(kind), count(runs)});
    // A warning holds no TAB or line feed (warning_line), which would split its row.
    for (const std::string& warning : report.warnings.shown_lines()) line.row({"warning", warning});
    return line.status();
}

}  // namespace quib
