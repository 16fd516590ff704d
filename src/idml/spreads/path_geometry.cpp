/*
 * Turns a list of paths into nested elements on the caller's writer, under one outer element whose
 * name the caller chooses. Paths and points keep their stored order, and a point's anchor and two
 * direction handles each become one "x y" string.
 */
#include "idml/spreads/path_geometry.hpp"

#include "idml/format.hpp"
#include "idml/xml_writer.hpp"

namespace quib {

namespace {

std::string format_point(const std::array<double, 2>& point) {
    // Two numbers of up to 17 digits each, with sign and point: one allocation.
    std::string text;
    text.reserve(40);
    append_number(text, point[0]);
    text += ' ';
    append_number(text, point[1]);
    return text;
}

}  // namespace

void write_path_geometry(XmlWriter& writer, std::string_view name, const PathGeometry& paths) {
    writer.start_element(name);
    for (const GeometryPath& path : paths) {
        writer.start_element("GeometryPathType");
        writer.set_attribute("PathOpen", path.open ? "true" : "false");
        writer.start_element("PathPointArray");
        for (const PathPoint& point : path.points) {
            writer.write_empty_element("PathPointType",
                                       {{"Anchor", format_point(point.anchor)},
                                        {"LeftDirection", format_point(point.left_direction)},
                                        {"RightDirection", format_point(point.right_direction)}});
        }
        // Closes PathPointArray, then GeometryPathType; a path without points still gets both,
        // with nothing inside the array.
        writer.end_element();
        writer.end_element();
    }
    writer.end_element();
}

}  // namespace quib
