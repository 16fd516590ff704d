// The convert command: one INDD file to one IDML package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "command_error.hpp"
#include "error.hpp"
#include "idml/sink.hpp"

namespace quib {

CommandResult run_convert(const std::string& input_path, const std::string& output_path);

// From the file's bytes to the finished package; the reader's warnings, then the writer's.
Expected<std::vector<std::string>> convert_document(Bytes input, std::string_view document_name,
                                                    ByteSink& sink);

// The last component of the input path; "/" and "\" both separate.
std::string document_name_from_path(std::string_view path);

}  // namespace quib
