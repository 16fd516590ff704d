// The Link element of placed files, media and placed stories, and the
// texts of file references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "warnings.hpp"

namespace quib {

class XmlWriter;
struct Link;
struct WriterContext;

// What holds a Link: "graphic", "media" or "story", and its UID.
struct LinkOwner {
    ProgramText kind;
    std::uint32_t uid = 0;
};

// One empty Link element in the element the writer has open. A link object
// that several owners name is written with the first of them only: the
// later ones leave it out with a counted warning, so that its Self occurs
// once in the package.
void write_link(const WriterContext& context, XmlWriter& writer, const Link& link,
                LinkOwner owner);

// "%" with two hexadecimal digits (or "+" and one) becomes that byte; any
// other "%" stays. The bytes are then read as UTF-8, each invalid sequence
// becoming U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// A "file:" reference as a path; a drive path ("c:/...") takes backslashes.
std::string file_uri_to_path(std::string_view text);

}  // namespace quib
