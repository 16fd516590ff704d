#include "idml/spreads/later.hpp"

namespace quib {

std::optional<std::string> format_object_style_reference(const WriterContext&,
                                                         std::optional<std::uint32_t>) {
    return std::nullopt;
}

void write_graphic_attributes(const WriterContext&, XmlWriter&, const PageItem&) {}

void write_overprint_attributes(const WriterContext&, XmlWriter&, const PageItem&) {}

AttributePairs gradient_attributes(const WriterContext&, const PageItem&) { return {}; }

std::vector<RangeNote> write_transparency_elements(const WriterContext&, XmlWriter&,
                                                   const PageItem&, std::string_view) {
    return {};
}

void write_media_item(const WriterContext&, XmlWriter&, const MediaItem&, const Transform&) {}

}  // namespace quib
