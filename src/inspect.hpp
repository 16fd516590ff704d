// The inspection commands: info, uids, objects, object, dump and xmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"

namespace quib {

// Prints its own failures ("{path}: {error}") and returns the exit status.
int print_file_info(const std::vector<std::string>& paths);

CommandResult list_uids(const std::string& path);
CommandResult list_objects(const std::string& path);
CommandResult write_object_bytes(const std::string& path, std::uint32_t uid);
CommandResult dump_objects(const std::string& path, const std::vector<std::uint32_t>& uids,
                           std::optional<std::size_t> limit);
CommandResult write_xmp_packet(const std::string& path);

}  // namespace quib
