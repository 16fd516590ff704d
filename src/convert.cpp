#include "convert.hpp"

#include "container.hpp"
#include "database.hpp"
#include "fileio.hpp"
#include "idml/package/package.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "process_memory.hpp"

namespace quib {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The lines a run shows of its warnings (at most WarningList::kShownLines),
// through one buffer. Standard error failing costs only the warnings.
void print_warnings(const WarningList& warnings) {
    BufferedWriter out(2);
    for (const std::string& warning : warnings.shown_lines()) {
        if (!out.write("warning: ") || !out.write(warning) || !out.write("\n")) return;
    }
    (void)out.flush();
}

}  // namespace

std::string document_name_from_path(std::string_view path) {
    std::string_view rest = path;
    for (;;) {
        while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
        std::size_t cut = rest.size();
        while (cut > 0 && !is_separator(rest[cut - 1])) --cut;
        std::string_view last = rest.substr(cut);
        if (last == ".") {
            rest = rest.substr(0, cut);
            continue;
        }
        if (last.empty() || last == "..") return std::string(path);
        return std::string(last);
    }
}

Expected<Document> read_input_document(Bytes input, const SharedTracker& tracker) {
    auto header = parse_container_header(input);
    if (!header) return std::unexpected(header.error());
    auto db = open_database(*header);
    if (!db) return std::unexpected(db.error());
    collapse_heap_start(input.size());
    db->tracker = tracker;
    Expected<Document> document = [&] {
        Reader reader = new_reader(*db);
        return read_document(reader, header->version_major, header->version_minor);
    }();
    if (!document) return document;

    // A broken contiguous object only costs the XMP values.
    if (auto packet = find_xmp_packet(*header); packet && *packet) apply_xmp(*document, **packet);
    return document;
}

Expected<WarningList> join_warnings(Document& document, Expected<WarningList> written) {
    if (!written) return std::unexpected(written.error());
    WarningList warnings = document.warnings.take();
    warnings.append(std::move(*written));
    return warnings;
}

namespace {

// The writing half: the package of a document read, or the reader's error.
Expected<WarningList> write_read_document(Expected<Document> document,
                                          std::string_view document_name, PackageCeiling ceiling,
                                          ByteSink& sink) {
    if (!document) return std::unexpected(document.error());
    return join_warnings(*document, write_idml_package(*document, document_name, ceiling, sink));
}

}  // namespace

Expected<WarningList> convert_document(Bytes input, std::string_view document_name, ByteSink& sink) {
    return write_read_document(read_input_document(input), document_name,
                               PackageCeiling::of_input(input.size()), sink);
}

// The package goes to a temporary file beside the output and replaces it only
// when complete, so a failed run never destroys an earlier output; a device
// or a pipe is written straight (see open_output_file).
CommandResult run_convert(const std::string& input_path, const std::string& output_path) {
    auto input = read_file(input_path, check_container_start);
    if (!input) return std::unexpected(input.error());
    // The package must never replace the document it is made from.
    if (same_file(input_path, output_path)) {
        return std::unexpected(CommandError(std::string("output file is the input file")));
    }
    const std::string name = document_name_from_path(input_path);
    auto output = open_output_file(output_path);
    if (!output) return std::unexpected(output.error());

    FileSink sink{BufferedWriter(output->fd(), true)};
    Expected<Document> document = read_input_document(input->bytes());
    const PackageCeiling ceiling = PackageCeiling::of_input(input->size());
    // The document holds copies of all it needs: the input's memory goes
    // before the package's is taken.
    *input = InputBytes();
    auto warnings = write_read_document(std::move(document), name, ceiling, sink);
    auto closed = sink.close();
    if (!warnings) return std::unexpected(warnings.error());
    if (!closed) return std::unexpected(closed.error());
    if (auto committed = output->commit(); !committed) return std::unexpected(committed.error());
    print_warnings(*warnings);
    return {};
}

}  // namespace quib
