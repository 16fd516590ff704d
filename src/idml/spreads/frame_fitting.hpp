// The FrameFittingOption and AnchoredObjectSetting children of page items.
#pragma once

#include "idml/attrs/spec.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// The seven frame-fitting rows, in output order.
AttributeTable frame_fitting_attribute_table();

// Rectangles, ovals and polygons: the item's own frame-fitting values;
// nothing when it holds none.
void write_frame_fitting_option(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item);

// The item's own anchored setting, or for a group member the one of the
// nearest enclosing item that has one; nothing for a form field without an
// object style.
void write_anchored_object_setting(const WriterContext& context, XmlWriter& writer,
                                   const PageItem& item, bool group_member);

}  // namespace quib
