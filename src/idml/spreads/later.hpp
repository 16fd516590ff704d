// Entry points of the page-item writers that later work fills in: fill,
// stroke and corners, overprint, text wrap, text-frame options, frame
// fitting and anchored settings, transparency, placed graphics, media and
// object-style references. Until then each writes and gives nothing.
// Behaviours, timing and animation are written by idml/media/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/element.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

using AttributePairs = std::vector<std::pair<std::string, std::string>>;

// Object style references: none until object styles are written.
std::optional<std::string> format_object_style_reference(const WriterContext& context,
                                                         std::optional<std::uint32_t> style);

void write_graphic_attributes(const WriterContext& context, XmlWriter& writer, const PageItem& item);
void write_overprint_attributes(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item);
AttributePairs gradient_attributes(const WriterContext& context, const PageItem& item);
void write_text_frame_options(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, const TextFramePreferences& preferences);
void write_frame_fitting_option(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item);
void write_anchored_object_setting(const WriterContext& context, XmlWriter& writer,
                                   const PageItem& item, bool group_member);
void write_text_wrap_preference(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item);
// Range notes of transparency values: (setting, attribute, value).
struct RangeNote {
    std::string setting;
    std::string attribute;
    double value = 0;
};
std::vector<RangeNote> write_transparency_elements(const WriterContext& context,
                                                   XmlWriter& writer, const PageItem& item,
                                                   std::string_view self);
void write_graphic_content(const WriterContext& context, XmlWriter& writer,
                           const PlacedGraphic& graphic, const Transform& parent);
void write_media_item(const WriterContext& context, XmlWriter& writer, const MediaItem& media,
                      const Transform& parent);

}  // namespace quib
