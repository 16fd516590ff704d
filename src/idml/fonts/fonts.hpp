// Resources/Fonts.xml and the designmap's Language elements.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "idml/names.hpp"

namespace quib {

struct Document;
struct FontFamily;
struct WriterContext;
class XmlWriter;

// Custom characters are written for an entry of at most this many code
// points (the size of the code space), and for the part up to the second.
inline constexpr std::uint64_t kMaxEntryCustomCharacters = 0x110000;
inline constexpr std::uint64_t kMaxPartCustomCharacters = 16'777'216;

// The records ordered by UID; records with equal UIDs keep their order.
template <class Record>
std::vector<const Record*> sorted_by_uid(const std::vector<Record>& records) {
    std::vector<const Record*> sorted;
    sorted.reserve(records.size());
    for (const Record& record : records) sorted.push_back(&record);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Record* a, const Record* b) { return a->uid < b->uid; });
    return sorted;
}

// The family's reference and chosen names under the document's user script.
FontReferenceName document_font_reference_name(const Document& document,
                                               const FontFamily& family);

// The text without trailing white-space characters.
std::string_view trim_trailing_white_space(std::string_view text);

// The whole part. Custom characters over the limits are left out with a warning.
std::string write_font_families_part(const WriterContext& context);

// One Language element per language, in UID order.
void write_language_elements(const WriterContext& context, XmlWriter& writer);

}  // namespace quib
