#include "inspect.hpp"

#include "container.hpp"
#include "database.hpp"
#include "fileio.hpp"
#include "object.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::size_t kObjectsPreview = 24;

// The file's bytes and its validated header, owned together for one command.
struct OpenedFile {
    std::vector<std::uint8_t> bytes;
    ContainerHeader header;
};

std::expected<OpenedFile, CommandError> open_file(const std::string& path) {
    OpenedFile file;
    auto bytes = read_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    file.bytes = std::move(*bytes);
    auto header = parse_container_header(file.bytes);
    if (!header) return std::unexpected(header.error());
    file.header = *header;
    return file;
}

std::expected<ObjectDatabase, CommandError> open_db(const OpenedFile& file) {
    auto db = open_database(file.header);
    if (!db) return std::unexpected(db.error());
    return std::move(*db);
}

CommandResult write_stdout(Bytes bytes) {
    if (auto written = write_all(1, bytes); !written) return std::unexpected(written.error());
    return {};
}

CommandResult write_stdout(std::string_view text) {
    return write_stdout(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string class_text(const ObjectDatabase& db, std::uint32_t uid) {
    auto class_id = find_class_of_uid(db, uid);
    return class_id ? hex0x(*class_id) : "-";
}

void print_stderr_line(const std::string& text) {
    std::string line = text + "\n";
    (void)write_all(2, Bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// The summary of one file, or the failure of the steps before anything is printed.
std::expected<std::string, CommandError> file_summary(const std::string& path) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    const ContainerHeader& header = file->header;

    std::uint64_t contiguous = 0;
    ContiguousWalk walk = start_contiguous_walk(header);
    for (;;) {
        auto next = next_contiguous_object(walk);
        if (!next) return std::unexpected(next.error());
        if (std::holds_alternative<EndOfWalk>(*next)) break;
        ++contiguous;
    }
    auto packet = find_xmp_packet(header);
    if (!packet) return std::unexpected(packet.error());

    const MasterPageInfo& master = header.masters[header.current_master];
    std::string out = path + "\n";
    out += "  version       " + format_version(header) + "\n";
    out += "  byte order    " + std::string(display_byte_order(header.byte_order)) + "\n";
    out += "  master page   " + std::to_string(header.current_master) + " (sequence " +
           std::to_string(master.sequence) + ")\n";
    out += "  db pages      " + std::to_string(master.db_pages) + "\n";
    if (auto db = open_database(header)) {
        out += "  objects       " + std::to_string(distinct_uids(*db).size()) + " (" +
               std::to_string(db->record_locations.size()) + " tree entries)\n";
    } else {
        out += "  objects       " + display_error(db.error()) + "\n";
    }
    out += "  contig objs   " + std::to_string(contiguous) + "\n";
    out += "  xmp bytes     " + std::to_string(*packet ? (*packet)->size() : 0) + "\n";
    return out;
}

}  // namespace

int print_file_info(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        auto summary = file_summary(path);
        if (!summary) {
            print_stderr_line(path + ": " + display_command_error(summary.error()));
            status = 1;
            continue;
        }
        if (auto written = write_stdout(*summary); !written) {
            print_stderr_line(display_command_error(written.error()));
            return 1;
        }
    }
    return status;
}

CommandResult list_uids(const std::string& path) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    auto db = open_db(*file);
    if (!db) return std::unexpected(db.error());
    BufferedWriter out(1);
    for (std::uint32_t uid : distinct_uids(*db)) {
        std::string line = std::to_string(uid) + "\t" + class_text(*db, uid) + "\n";
        if (auto written = out.write(line); !written) return std::unexpected(written.error());
    }
    if (auto flushed = out.flush(); !flushed) return std::unexpected(flushed.error());
    return {};
}

CommandResult list_objects(const std::string& path) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    auto db = open_db(*file);
    if (!db) return std::unexpected(db.error());
    for (std::uint32_t uid : distinct_uids(*db)) {
        auto record = read_record(*db, uid);
        if (!record) return std::unexpected(record.error());
        Bytes bytes = *record ? Bytes(**record) : Bytes();
        std::string line = std::to_string(uid) + "\t" + class_text(*db, uid) + "\t" +
                           std::to_string(bytes.size()) + "\t" +
                           hex_bytes(bytes.first(std::min(bytes.size(), kObjectsPreview))) + "\n";
        if (auto written = write_stdout(line); !written) return written;
    }
    return {};
}

CommandResult write_object_bytes(const std::string& path, std::uint32_t uid) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    auto db = open_db(*file);
    if (!db) return std::unexpected(db.error());
    auto record = read_record(*db, uid);
    if (!record) return std::unexpected(record.error());
    if (!*record) return std::unexpected(CommandError("no object with UID " + std::to_string(uid)));
    return write_stdout(Bytes(**record));
}

CommandResult dump_objects(const std::string& path, const std::vector<std::uint32_t>& uids,
                           std::optional<std::size_t> limit) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    auto db = open_db(*file);
    if (!db) return std::unexpected(db.error());
    for (std::uint32_t uid : uids) {
        auto object = lookup_object(*db, uid);
        if (!object) return std::unexpected(object.error());
        const std::string head = "== " + std::to_string(uid) + " (" + hex0x(uid) + ")";
        if (!*object) {
            if (auto w = write_stdout(head + ": no data\n"); !w) return w;
            continue;
        }
        const Object& obj = **object;
        std::string class_name = obj.class_id ? hex0x(*obj.class_id) : "-";
        if (auto w = write_stdout(head + " class " + class_name + " len " +
                                  std::to_string(obj.data.size()) + "\n");
            !w) {
            return w;
        }
        auto chunks = object_chunks(obj);
        if (!chunks) {
            if (auto w = write_stdout("  (not chunked)\n"); !w) return w;
            continue;
        }
        for (const ChunkRef& chunk : *chunks) {
            std::string length = std::to_string(chunk.data.size());
            if (length.size() < 5) length.insert(0, 5 - length.size(), ' ');
            bool cut = limit && chunk.data.size() > *limit;
            Bytes shown = cut ? chunk.data.first(*limit) : chunk.data;
            std::string line = "  0x" + hex_padded(chunk.tag, 5) + " " + length + ": " +
                               hex_bytes(shown) + (cut ? " ..." : "") + "\n";
            if (auto w = write_stdout(line); !w) return w;
        }
    }
    return {};
}

CommandResult write_xmp_packet(const std::string& path) {
    auto file = open_file(path);
    if (!file) return std::unexpected(file.error());
    auto packet = find_xmp_packet(file->header);
    if (!packet) return std::unexpected(packet.error());
    if (!*packet) return std::unexpected(CommandError(std::string("the file has no XMP packet")));
    return write_stdout(**packet);
}

}  // namespace quib
