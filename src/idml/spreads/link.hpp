// The Link element of placed files, media and placed stories, and the
// texts of file references.
#pragma once

#include <string>
#include <string_view>

namespace quib {

class XmlWriter;
struct Link;
struct WriterContext;

// One empty Link element in the element the writer has open.
void write_link(const WriterContext& context, XmlWriter& writer, const Link& link);

// "%" with two hexadecimal digits (or "+" and one) becomes that byte; any
// other "%" stays. The bytes are then read as UTF-8, each invalid sequence
// becoming U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// A "file:" reference as a path; a drive path ("c:/...") takes backslashes.
std::string file_uri_to_path(std::string_view text);

}  // namespace quib
