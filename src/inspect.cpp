#include "inspect.hpp"

#include "container.hpp"
#include "fileio.hpp"

namespace quib {

namespace {

CommandResult write_stdout(Bytes bytes) {
    if (auto written = write_all(1, bytes); !written) return std::unexpected(written.error());
    return {};
}

}  // namespace

int print_file_info(const std::vector<std::string>&) {
    return 1;
}

CommandResult list_uids(const std::string&) {
    return std::unexpected(CommandError(Error::unsupported("uids")));
}

CommandResult list_objects(const std::string&) {
    return std::unexpected(CommandError(Error::unsupported("objects")));
}

CommandResult write_object_bytes(const std::string&, std::uint32_t) {
    return std::unexpected(CommandError(Error::unsupported("object")));
}

CommandResult dump_objects(const std::string&, const std::vector<std::uint32_t>&,
                           std::optional<std::size_t>) {
    return std::unexpected(CommandError(Error::unsupported("dump")));
}

CommandResult write_xmp_packet(const std::string& path) {
    auto bytes = read_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    auto header = parse_container_header(*bytes);
    if (!header) return std::unexpected(header.error());
    auto packet = find_xmp_packet(*header);
    if (!packet) return std::unexpected(packet.error());
    if (!*packet) return std::unexpected(CommandError(std::string("the file has no XMP packet")));
    return write_stdout(**packet);
}

}  // namespace quib
