// The inspection commands: info, uids, objects, object, dump and xmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "command_error.hpp"
#include "idml/archive/sink.hpp"

namespace quib {

// Prints its own failures ("{path}: {error}") and returns the exit status.
int print_file_info(const std::vector<std::string>& paths);

CommandResult list_uids(const std::string& path);
CommandResult list_objects(const std::string& path);
CommandResult write_object_bytes(const std::string& path, std::uint32_t uid);
CommandResult dump_objects(const std::string& path, const std::vector<std::uint32_t>& uids,
                           std::optional<std::size_t> limit);
CommandResult write_xmp_packet(const std::string& path);

// The work of each command on a file's bytes, written to `out`: the commands
// above read the file and pass standard output, the fuzz target a sink that
// drops everything.
CommandResult write_file_summary(Bytes input, const std::string& path, ByteSink& out);
CommandResult write_uid_list(Bytes input, ByteSink& out);
CommandResult write_object_list(Bytes input, ByteSink& out);
CommandResult write_object_record(Bytes input, std::uint32_t uid, ByteSink& out);
CommandResult write_object_dump(Bytes input, const std::vector<std::uint32_t>& uids,
                                std::optional<std::size_t> limit, ByteSink& out);
CommandResult write_xmp(Bytes input, ByteSink& out);

}  // namespace quib
