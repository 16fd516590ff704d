// Path geometry elements: one GeometryPathType per path with its points.
#pragma once

#include <string_view>

#include "model/items/page_item.hpp"

namespace quib {

class XmlWriter;

// One element of the given name; callers pass at least one path.
void write_path_geometry(XmlWriter& writer, std::string_view name, const PathGeometry& paths);

}  // namespace quib
