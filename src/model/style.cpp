#include "model/style.hpp"

#include "model/reader.hpp"

namespace quib {

// Styles are read by later work; until then these leave the document as a
// document without such records.
void build_style_groups(std::map<std::uint32_t, StyleGroup>&) {}

std::vector<TocStyle> read_toc_styles(Reader&, std::uint32_t) { return {}; }

}  // namespace quib
