// The convert command: one INDD file to one IDML package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "command_error.hpp"
#include "error.hpp"
#include "idml/archive/sink.hpp"
#include "tracker.hpp"
#include "warnings.hpp"

namespace quib {

struct Document;

CommandResult run_convert(const std::string& input_path, const std::string& output_path);

// From the file's bytes to the finished package, within the ceiling of
// the input's size; the reader's warnings, then the writer's.
Expected<WarningList> convert_document(Bytes input, std::string_view document_name, ByteSink& sink);

// The reading half of a conversion: header, database, document and XMP
// values. A tracker is attached once the object tree is read, so the tree
// itself records nothing; the database is gone when this returns.
Expected<Document> read_input_document(Bytes input, const SharedTracker& tracker = {});

// The writing half's result joined to the read: the document's warnings
// (taken out of it), then the writer's, kept and counted as one list; or the
// writer's error.
Expected<WarningList> join_warnings(Document& document, Expected<WarningList> written);

// The last component of the input path; "/" and "\" both separate.
std::string document_name_from_path(std::string_view path);

}  // namespace quib
