// The IDML package: every part rendered from the Document, then written as
// a stored ZIP archive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "idml/sink.hpp"

namespace quib {

struct Document;

// Renders every part in memory, then writes the archive to the sink and
// flushes it. Gives the writers' warnings, or the Io error of the archive or
// the sink.
Expected<std::vector<std::string>> write_idml_package(const Document& document,
                                                      std::string_view document_name,
                                                      ByteSink& sink);

// The same package over a sink that drops every byte.
Expected<std::vector<std::string>> write_idml_package_for_audit(const Document& document,
                                                                std::string_view document_name);

}  // namespace quib
