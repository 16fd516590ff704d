#include "idml/stories/story_services.hpp"

namespace quib {

// TOC styles, named grids, grid elements, style mappings and the XML
// structure are written by their own writers; until those exist, a story
// part refers to none of them.
std::string applied_toc_style(const WriterContext&, std::optional<std::uint32_t>) { return "n"; }

std::optional<std::string> applied_named_grid(const WriterContext&,
                                              const KindAndValue& named_grid) {
    if (named_grid.state == KindAndValue::State::None) return "n";
    return std::nullopt;
}

void write_story_grid_data(const WriterContext&, XmlWriter&, const GridData&) {}

void write_story_style_mappings(const WriterContext&, XmlWriter&, std::string_view,
                                const StyleMappings&) {}

bool open_story_xml_element(const WriterContext&, XmlWriter&, const Story&) { return false; }

}  // namespace quib
