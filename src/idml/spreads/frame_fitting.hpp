// The FrameFittingOption and AnchoredObjectSetting children of page items.
#pragma once

#include <vector>

#include "idml/attrs/spec.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// The seven frame-fitting rows, in output order.
AttributeTable frame_fitting_attribute_table();

// The pairs whose name and value text the style's setting does not give.
std::vector<AttributePair> anchored_pairs_differing_from_style(std::vector<AttributePair> pairs,
                                                               const AnchoredObjectSettings& style);

// Rectangles, ovals and polygons: what the item states beyond its applied
// object style's frame-fitting values (with a style that leaves frame fitting
// off, both together); nothing when that is empty.
void write_frame_fitting_option(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item);

// The item's own anchored setting, or for a group member the one of the
// nearest enclosing item that has one, less the values its style gives;
// nothing for a form field without an object style.
void write_anchored_object_setting(const WriterContext& context, XmlWriter& writer,
                                   const PageItem& item, bool group_member);

}  // namespace quib
