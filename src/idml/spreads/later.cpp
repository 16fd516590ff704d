#include "idml/spreads/later.hpp"

namespace quib {

std::optional<std::string> format_object_style_reference(const WriterContext&,
                                                         std::optional<std::uint32_t>) {
    return std::nullopt;
}

void write_graphic_attributes(const WriterContext&, XmlWriter&, const PageItem&) {}

void write_overprint_attributes(const WriterContext&, XmlWriter&, const PageItem&) {}

AttributePairs gradient_attributes(const WriterContext&, const PageItem&) { return {}; }

void write_text_frame_options(const WriterContext&, XmlWriter&, const PageItem&,
                              const TextFramePreferences&) {}

void write_frame_fitting_option(const WriterContext&, XmlWriter&, const PageItem&) {}

void write_anchored_object_setting(const WriterContext&, XmlWriter&, const PageItem&, bool) {}

void write_text_wrap_preference(const WriterContext&, XmlWriter&, const PageItem&) {}

std::vector<RangeNote> write_transparency_elements(const WriterContext&, XmlWriter&,
                                                   const PageItem&, std::string_view) {
    return {};
}

void write_graphic_content(const WriterContext&, XmlWriter&, const PlacedGraphic&,
                           const Transform&) {}

void write_media_item(const WriterContext&, XmlWriter&, const MediaItem&, const Transform&) {}

}  // namespace quib
