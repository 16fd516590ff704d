// The Movie and Sound elements of the media items a frame holds.
#pragma once

#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// One complete element at the writer's position; `parent` is the composed
// transform of the frame holding the item. Transparency values IDML cannot
// hold are left out with a warning.
void write_media_item(const WriterContext& context, XmlWriter& writer, const MediaItem& media,
                      const Transform& parent);

}  // namespace quib
