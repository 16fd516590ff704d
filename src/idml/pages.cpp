#include "idml/pages.hpp"

#include "model/document.hpp"

namespace quib {

// Until pages and sections are read, no section covers a page: no ranges, no
// entries, and every page is named by its position.

std::vector<SectionPageRange> section_page_ranges(const Document&) { return {}; }

std::vector<std::string> page_names(const Document& document) {
    std::vector<std::string> names;
    for (const Spread& spread : document.spreads) {
        for (std::size_t i = 0; i < spread.pages.size(); ++i) {
            names.push_back(std::to_string(names.size() + 1));
        }
    }
    return names;
}

std::vector<PageSectionEntry> page_section_entries(const Document&) { return {}; }

AlternateLayouts alternate_layout_lengths(const Document&) { return {}; }

}  // namespace quib
