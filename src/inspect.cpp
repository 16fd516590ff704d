/*
 * Turns the bytes of a container file into the text or raw bytes that an inspection command
 * prints. The workers take bytes already in memory, open the header or the object database from
 * them, and send their results to a ByteSink. The functions that take paths read the files and
 * call the workers, either through on_stdout or, for summaries, through a sink in memory. Failures
 * travel back as CommandError values; only print_file_info turns them into error lines and an exit
 * status.
 */
#include "inspect.hpp"

#include "container.hpp"
#include "database.hpp"
#include "fileio.hpp"
#include "object.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Caps only the hex preview in the object list; the length column still gives the record's full
// size.
constexpr std::size_t kObjectsPreview = 24;

std::expected<ContainerHeader, CommandError> open_header(Bytes input) {
    auto header = parse_container_header(input);
    if (!header) return std::unexpected(header.error());
    return *header;
}

// Chains the two opening steps, so a caller has one error to test whichever step failed. The
// database is moved out because *db is an lvalue and would otherwise be copied.
std::expected<ObjectDatabase, CommandError> open_db(Bytes input) {
    auto header = open_header(input);
    if (!header) return std::unexpected(header.error());
    auto db = open_database(*header);
    if (!db) return std::unexpected(db.error());
    return std::move(*db);
}

CommandResult put(ByteSink& out, Bytes bytes) {
    if (auto written = out.write(bytes); !written) return std::unexpected(written.error());
    return {};
}

CommandResult put(ByteSink& out, std::string_view text) {
    return put(out, Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The dash keeps the column filled when no class is found, so tab-separated lines keep their
// number of fields.
std::string class_text(const ObjectDatabase& db, std::uint32_t uid) {
    auto class_id = find_class_of_uid(db, uid);
    return class_id ? hex0x(*class_id) : "-";
}

// The newline is joined to the text first, so the whole line goes out in one write_all call. Its
// result is dropped because a failure to write to standard error has nowhere left to be reported.
void print_stderr_line(const std::string& text) {
    std::string line = text + "\n";
    (void)write_all(2, Bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// Reads the file, runs the command's work with standard output as its sink,
// and flushes what the work wrote even when it failed, so that the output
// comes before the error line.
template <class Work>
CommandResult on_stdout(const std::string& path, Work work) {
    auto bytes = read_file(path, check_container_start);
    if (!bytes) return std::unexpected(bytes.error());
    FileSink out{BufferedWriter(1)};
    // `bytes` must stay alive through this call, since the work is given the file's bytes from it.
    CommandResult result = work(bytes->bytes(), out);
    auto flushed = out.flush();
    // The work's own error wins over a flush error, which is returned only when the work
    // succeeded.
    if (!result) return result;
    if (!flushed) return std::unexpected(flushed.error());
    return {};
}

}  // namespace

// The text is gathered in one string and put at the very end, so an error on the way leaves the
// sink untouched. A failed walk or packet search fails the whole summary.
CommandResult write_file_summary(Bytes input, const std::string& path, ByteSink& out) {
    auto opened = open_header(input);
    if (!opened) return std::unexpected(opened.error());
    const ContainerHeader& header = *opened;

    std::uint64_t contiguous = 0;
    ContiguousWalk walk = start_contiguous_walk(header);
    // The end marker is tested before the count goes up: three objects take four calls and count
    // as 3.
    for (;;) {
        auto next = next_contiguous_object(walk);
        if (!next) return std::unexpected(next.error());
        if (std::holds_alternative<EndOfWalk>(*next)) break;
        ++contiguous;
    }
    auto packet = find_xmp_packet(header);
    if (!packet) return std::unexpected(packet.error());

    const MasterPageInfo& master = header.masters[header.current_master];
    std::string text = path + "\n";
    text += "  version       " + format_version(header) + "\n";
    text += "  byte order    " + std::string(display_byte_order(header.byte_order)) + "\n";
    text += "  master page   " + std::to_string(header.current_master) + " (sequence " +
            std::to_string(master.sequence) + ")\n";
    text += "  db pages      " + std::to_string(master.db_pages) + "\n";
    // A database that doesn't open is no failure here: its error text takes the place of the
    // counts and the other lines still print.
    if (auto db = open_database(header)) {
        text += "  objects       " + std::to_string(distinct_uids(*db).size()) + " (" +
                std::to_string(db->record_locations.size()) + " tree entries)\n";
    } else {
        text += "  objects       " + display_error(db.error()) + "\n";
    }
    text += "  contig objs   " + std::to_string(contiguous) + "\n";
    // A file without a packet shows 0 here, whereas write_xmp treats that as an error.
    text += "  xmp bytes     " + std::to_string(*packet ? (*packet)->size() : 0) + "\n";
    return put(out, text);
}

CommandResult write_uid_list(Bytes input, ByteSink& out) {
    auto db = open_db(input);
    if (!db) return std::unexpected(db.error());
    for (std::uint32_t uid : distinct_uids(*db)) {
        if (auto w = put(out, std::to_string(uid) + "\t" + class_text(*db, uid) + "\n"); !w) return w;
    }
    return {};
}

// Lines are put as they are made, so a record that fails to read ends the list after the earlier
// lines are already in the sink. A UID without a record is still listed, with length 0 and an
// empty preview.
CommandResult write_object_list(Bytes input, ByteSink& out) {
    auto db = open_db(input);
    if (!db) return std::unexpected(db.error());
    for (std::uint32_t uid : distinct_uids(*db)) {
        auto record = read_record(*db, uid);
        if (!record) return std::unexpected(record.error());
        Bytes bytes = *record ? (*record)->bytes() : Bytes();
        // The minimum keeps first() within the record: 10 bytes are shown whole, while a record of
        // 100 shows 24 and still reports 100.
        std::string line = std::to_string(uid) + "\t" + class_text(*db, uid) + "\t" +
                           std::to_string(bytes.size()) + "\t" +
                           hex_bytes(bytes.first(std::min(bytes.size(), kObjectsPreview))) + "\n";
        if (auto w = put(out, line); !w) return w;
    }
    return {};
}

// Puts the record's bytes alone, with no heading or newline, so the output is exactly the record.
CommandResult write_object_record(Bytes input, std::uint32_t uid, ByteSink& out) {
    auto db = open_db(input);
    if (!db) return std::unexpected(db.error());
    auto record = read_record(*db, uid);
    if (!record) return std::unexpected(record.error());
    if (!*record) return std::unexpected(CommandError("no object with UID " + std::to_string(uid)));
    return put(out, (*record)->bytes());
}

// Follows the caller's order and prints a repeated UID again. Missing or unchunked objects get a
// note and the dump goes on, but a lookup error ends it. `limit` applies to each chunk separately;
// without it chunks are shown whole.
CommandResult write_object_dump(Bytes input, const std::vector<std::uint32_t>& uids,
                                std::optional<std::size_t> limit, ByteSink& out) {
    auto db = open_db(input);
    if (!db) return std::unexpected(db.error());
    for (std::uint32_t uid : uids) {
        auto object = lookup_object(*db, uid);
        if (!object) return std::unexpected(object.error());
        const std::string head = "== " + std::to_string(uid) + " (" + hex0x(uid) + ")";
        if (!*object) {
            if (auto w = put(out, head + ": no data\n"); !w) return w;
            continue;
        }
        const Object& obj = **object;
        std::string class_name = obj.class_id ? hex0x(*obj.class_id) : "-";
        if (auto w = put(out, head + " class " + class_name + " len " +
                                  std::to_string(obj.bytes().size()) + "\n");
            !w) {
            return w;
        }
        auto chunks = object_chunks(obj);
        if (!chunks) {
            if (auto w = put(out, "  (not chunked)\n"); !w) return w;
            continue;
        }
        for (const ChunkRef& chunk : *chunks) {
            std::string length = std::to_string(chunk.data.size());
            // Right-aligns the length in five columns: "42" gets three spaces. The test also keeps
            // the unsigned subtraction from wrapping for longer lengths.
            if (length.size() < 5) length.insert(0, 5 - length.size(), ' ');
            // With a limit of 16, a chunk of 16 bytes is shown whole and one of 17 shows 16 and
            // the dots.
            bool cut = limit && chunk.data.size() > *limit;
            Bytes shown = cut ? chunk.data.first(*limit) : chunk.data;
            std::string line = "  0x" + hex_padded(chunk.tag, 5) + " " + length + ": " +
                               hex_bytes(shown) + (cut ? " ..." : "") + "\n";
            if (auto w = put(out, line); !w) return w;
        }
    }
    return {};
}

CommandResult write_xmp(Bytes input, ByteSink& out) {
    auto header = open_header(input);
    if (!header) return std::unexpected(header.error());
    auto packet = find_xmp_packet(*header);
    if (!packet) return std::unexpected(packet.error());
    if (!*packet) return std::unexpected(CommandError(std::string("the file has no XMP packet")));
    return put(out, **packet);
}

// A file that fails sets the status to 1 and the next is still tried.
int print_file_info(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        // One file's summary is printed whole or not at all.
        MemorySink summary;
        CommandResult result = [&]() -> CommandResult {
            auto bytes = read_file(path, check_container_start);
            if (!bytes) return std::unexpected(bytes.error());
            return write_file_summary(bytes->bytes(), path, summary);
        }();
        if (!result) {
            print_stderr_line(path + ": " + display_command_error(result.error()));
            status = 1;
            continue;
        }
        // Failing standard output ends the run at once, unlike a bad file. When command_error_line
        // gives no line, only the status tells of it.
        if (auto written = write_all(1, summary.bytes()); !written) {
            if (auto line = command_error_line(written.error())) print_stderr_line(*line);
            return 1;
        }
    }
    return status;
}

CommandResult list_uids(const std::string& path) {
    return on_stdout(path, [](Bytes input, ByteSink& out) { return write_uid_list(input, out); });
}

CommandResult list_objects(const std::string& path) {
    return on_stdout(path, [](Bytes input, ByteSink& out) { return write_object_list(input, out); });
}

CommandResult write_object_bytes(const std::string& path, std::uint32_t uid) {
    // Capturing by reference works because on_stdout runs the lambda before it returns.
    return on_stdout(path,
                     [&](Bytes input, ByteSink& out) { return write_object_record(input, uid, out); });
}

CommandResult dump_objects(const std::string& path, const std::vector<std::uint32_t>& uids,
                           std::optional<std::size_t> limit) {
    return on_stdout(path, [&](Bytes input, ByteSink& out) {
        return write_object_dump(input, uids, limit, out);
    });
}

CommandResult write_xmp_packet(const std::string& path) {
    return on_stdout(path, [](Bytes input, ByteSink& out) { return write_xmp(input, out); });
}

}  // namespace quib
