/*
 * Reads the path geometry of an object, sorts a frame into a shape kind and computes the bounding
 * box of an item with its members. read_path_geometry produces the points that the other two work
 * on. classify_shape prefers the stored record and falls back to the points. item_geometry_bounds
 * gathers anchors, curve extremes and the boxes of members in the item's own space, then maps the
 * result through the item's transform. BoxBuilder does the accumulating and stays empty until it
 * is given a point.
 */
#include "model/items/paths.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPathGeometryChunk = 0x162B;
// Depth 100 is still measured; the call at depth 101 gives no box.
constexpr unsigned kMaxBoundsDepth = 100;

Expected<std::array<double, 2>> read_point(Cursor& c) {
    auto x = c.read_f64();
    if (!x) return failed(x.error());
    auto y = c.read_f64();
    if (!y) return failed(y.error());
    return std::array<double, 2>{*x, *y};
}

// Compares exactly, without a tolerance. A point with a NaN coordinate is never a corner, because
// NaN is unequal to itself.
bool is_corner(const PathPoint& p) {
    return p.left_direction == p.anchor && p.right_direction == p.anchor;
}

// Minimum and maximum that a NaN never replaces, and that replace a NaN.
double nan_min(double a, double b) { return std::isnan(b) ? a : (std::isnan(a) || b < a ? b : a); }
double nan_max(double a, double b) { return std::isnan(b) ? a : (std::isnan(a) || b > a ? b : a); }

// The optional tells "no point yet" apart from a box at the origin, which a zero-filled box could
// not.
struct BoxBuilder {
    std::optional<BoundingBox> box;

    void add(double x, double y) {
        if (!box) {
            // The first point is taken even if it holds a NaN; nan_min and nan_max then let the
            // next real number replace it.
            box = BoundingBox{x, y, x, y};
            return;
        }
        box->min_x = nan_min(box->min_x, x);
        box->min_y = nan_min(box->min_y, y);
        box->max_x = nan_max(box->max_x, x);
        box->max_y = nan_max(box->max_y, y);
    }
    // Two opposite corners are enough, since both boxes are aligned to the axes.
    void add(const BoundingBox& other) {
        add(other.min_x, other.min_y);
        add(other.max_x, other.max_y);
    }
};

// Cubic Bezier in Bernstein form; t = 0 gives p0 and t = 1 gives p3.
double bezier(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The parameters in (0, 1) where one coordinate of the curve turns.
std::vector<double> extreme_parameters(double p0, double p1, double p2, double p3) {
    // A third of the curve's derivative is a*t^2 + b*t + c, and its roots are the turning points.
    // For 0, 1, 1, 0 this gives a = 0, b = -2, c = 1, so t = 0.5, where the curve reaches 0.75.
    const double a = 3 * p1 - p0 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    std::vector<double> ts;
    // With a close to zero the quadratic formula would divide by almost nothing, so the equation
    // is solved as a linear one. If b is close to zero too, no turning point is reported.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) ts.push_back(-c / b);
    } else {
        const double d = b * b - 4 * a * c;
        // A negative discriminant means no real root: the coordinate runs in one direction along
        // the whole segment.
        if (d >= 0) {
            ts.push_back((std::sqrt(d) - b) / (2 * a));
            ts.push_back((-b - std::sqrt(d)) / (2 * a));
        }
    }
    // Written as a negation so that a NaN is dropped too. The ends 0 and 1 are the anchors, which
    // item_geometry_bounds adds itself.
    std::erase_if(ts, [](double t) { return !(t > 0 && t < 1); });
    return ts;
}

// Adds only the interior extremes of the segment, so the caller must add the anchors. Each t is
// found for one axis, but the whole curve point goes in; it lies on the curve and cannot widen the
// box wrongly.
void add_segment(BoxBuilder& box, const PathPoint& from, const PathPoint& to) {
    const std::array<double, 2>& p0 = from.anchor;
    const std::array<double, 2>& p1 = from.right_direction;
    const std::array<double, 2>& p2 = to.left_direction;
    const std::array<double, 2>& p3 = to.anchor;
    for (int axis = 0; axis < 2; ++axis) {
        for (double t : extreme_parameters(p0[axis], p1[axis], p2[axis], p3[axis])) {
            box.add(bezier(p0[0], p1[0], p2[0], p3[0], t), bezier(p0[1], p1[1], p2[1], p3[1], t));
        }
    }
}

}  // namespace

Expected<PathGeometry> read_path_geometry(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kPathGeometryChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return PathGeometry{};
    Cursor c = reader.cursor(**chunk);
    auto path_count = c.read_u32();
    if (!path_count) return failed(path_count.error());
    PathGeometry paths;
    // Nothing is reserved from the stored counts. A count larger than the data ends at the first
    // failed read, and the paths read so far are discarded.
    for (std::uint32_t p = 0; p < *path_count; ++p) {
        auto point_count = c.read_u32();
        if (!point_count) return failed(point_count.error());
        GeometryPath path;
        for (std::uint32_t i = 0; i < *point_count; ++i) {
            auto type = c.read_u32();
            if (!type) return failed(type.error());
            if (*type > 2) {
                return corrupt("object " + std::to_string(uid) + ": unknown path point type " +
                               std::to_string(*type));
            }
            PathPoint point;
            point.point_type = *type;
            // Type 2 stores one point of 16 bytes that serves as anchor and both handles. Types 0
            // and 1 store three, 48 bytes, in the order left, anchor, right; reading them in
            // another order would swap handles and anchor.
            if (*type == 2) {
                auto at = read_point(c);
                if (!at) return failed(at.error());
                point.anchor = point.left_direction = point.right_direction = *at;
            } else {
                auto left = read_point(c);
                if (!left) return failed(left.error());
                auto anchor = read_point(c);
                if (!anchor) return failed(anchor.error());
                auto right = read_point(c);
                if (!right) return failed(right.error());
                point.left_direction = *left;
                point.anchor = *anchor;
                point.right_direction = *right;
            }
            path.points.push_back(point);
        }
        // The flag follows the points of its path and must be consumed even for a path of no
        // points, or the next count would be read from the wrong place.
        auto open = c.read_u16();
        if (!open) return failed(open.error());
        path.open = *open != 0;
        paths.push_back(std::move(path));
    }
    return paths;
}

std::size_t count_distinct_rounded(std::span<const double> values) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    std::vector<std::int64_t> rounded;
    for (double v : values) {
        // Values closer than the rounding step can fall together: 1.0 and 1.0000001 both become
        // 1000000.
        const double scaled = std::round(v * 1'000'000);
        std::int64_t r = 0;
        // NaN has to be caught first. It fails both range comparisons and would reach the cast,
        // which is undefined for it.
        if (std::isnan(scaled)) {
            r = 0;
        } else if (scaled >= kLimit) {
            r = std::numeric_limits<std::int64_t>::max();
        } else if (scaled < -kLimit) {
            // The limits are not symmetric: -2^63 itself fits an int64 and may be cast, while 2^63
            // does not and is saturated above.
            r = std::numeric_limits<std::int64_t>::min();
        } else {
            r = static_cast<std::int64_t>(scaled);
        }
        rounded.push_back(r);
    }
    // std::unique merges only neighbours, so the values are sorted first: 5, 1, 5 becomes 1, 5, 5
    // and counts as 2.
    std::sort(rounded.begin(), rounded.end());
    return static_cast<std::size_t>(std::unique(rounded.begin(), rounded.end()) - rounded.begin());
}

ShapeType classify_shape(const PathGeometry& paths, const std::optional<ShapeRecord>& record) {
    // A record with marker 1 decides alone and the points are not looked at. With another marker,
    // or no record, the geometry decides.
    if (record && record->marker == 1) {
        switch (record->code) {
            case 0: return ShapeType::Polygon;
            // The application exports every code-1 item (open two-point
            // paths) as a line.
            case 1: return ShapeType::GraphicLine;
            case 2: case 3: return ShapeType::Rectangle;
            case 4: case 5: return ShapeType::Oval;
            default: return ShapeType::Polygon;
        }
    }
    if (paths.size() != 1) return ShapeType::Polygon;
    const GeometryPath& path = paths.front();
    const std::size_t n = path.points.size();
    const bool curved = !std::all_of(path.points.begin(), path.points.end(), is_corner);
    // An open path is a line only with exactly two corner points; a bent or longer one is a
    // polygon.
    if (path.open) return n == 2 && !curved ? ShapeType::GraphicLine : ShapeType::Polygon;
    if (n != 4) return ShapeType::Polygon;
    if (!curved) {
        std::array<double, 4> xs{};
        std::array<double, 4> ys{};
        for (std::size_t i = 0; i < 4; ++i) {
            xs[i] = path.points[i].anchor[0];
            ys[i] = path.points[i].anchor[1];
        }
        // Four corners at (0,0), (0,5), (10,5), (10,0) have two distinct x and two distinct y
        // values. A square standing on its tip has three of each and falls through to the loop
        // below, which makes it a polygon.
        if (count_distinct_rounded(xs) == 2 && count_distinct_rounded(ys) == 2) {
            return ShapeType::Rectangle;
        }
    }
    for (const PathPoint& p : path.points) {
        if (p.left_direction == p.anchor || p.point_type != 0) return ShapeType::Polygon;
    }
    const auto& a = path.points;
    // Points 0 and 2 are taken as opposite ends, and the axis on which they lie further apart is
    // the one to test. Points 1 and 3 must sit halfway along it. With anchors (0,5), (5,0),
    // (10,5), (5,10) the axis is x, the middle is 5 and both others have x = 5: an oval.
    const bool vertical =
        std::abs(a[0].anchor[1] - a[2].anchor[1]) > std::abs(a[0].anchor[0] - a[2].anchor[0]);
    const int axis = vertical ? 1 : 0;
    const double middle = (a[0].anchor[axis] + a[2].anchor[axis]) / 2;
    const bool oval = std::abs(a[1].anchor[axis] - middle) <= 1e-8 &&
                      std::abs(a[3].anchor[axis] - middle) <= 1e-8;
    return oval ? ShapeType::Oval : ShapeType::Polygon;
}

BoundingBox union_boxes(const BoundingBox& a, const BoundingBox& b) {
    // Starting from a means the optional is set, so the dereference below is valid.
    BoxBuilder box{a};
    box.add(b);
    return *box.box;
}

// Recursion is bounded by the depth limit, far below any stack limit.
std::optional<BoundingBox> item_geometry_bounds(const PageItem& item, unsigned depth) {
    if (depth > kMaxBoundsDepth) return std::nullopt;
    BoxBuilder box;
    for (const GeometryPath& path : item.paths) {
        for (const PathPoint& p : path.points) box.add(p.anchor[0], p.anchor[1]);
        const std::size_t n = path.points.size();
        // Must precede the next line: for an open path without points, n - 1 would wrap around to
        // a huge unsigned number.
        if (n == 0) continue;
        // A closed path has one more segment, from the last point back to the first through the
        // modulo: four points give four segments closed, three open.
        const std::size_t segments = path.open ? n - 1 : n;
        for (std::size_t j = 0; j < segments; ++j) {
            add_segment(box, path.points[j], path.points[(j + 1) % n]);
        }
    }
    const auto add_member = [&](const PageItem& member) {
        // A member's box comes back already mapped by its own transform, so it is in this item's
        // space and is joined before this item's transform applies. A member without a box adds
        // nothing.
        if (auto inner = item_geometry_bounds(member, depth + 1)) box.add(*inner);
    };
    if (const FormField* form = item.form_field()) {
        // Kinds 3 to 5 are measured by their children, other form fields by the items of all their
        // states, not just one.
        if (form->kind >= 3 && form->kind <= 5) {
            for (const PageItem& child : item.children) add_member(child);
        } else {
            for (const FormState& state : form->states) {
                for (const PageItem& member : state.items) add_member(member);
            }
        }
    } else if (std::holds_alternative<Group>(item.kind)) {
        // Children of an item that is neither a form field nor a group do not count towards its
        // box.
        for (const PageItem& child : item.children) add_member(child);
    }
    if (!box.box) return std::nullopt;
    const Transform& m = item.transform;
    BoxBuilder mapped;
    const BoundingBox& b = *box.box;
    // All four corners are mapped, because a rotation or shear can make any of them the extreme. A
    // quarter turn with m = 0, 1, -1, 0, 0, 0 takes the box (0,0)..(2,1) to (-1,0)..(0,2).
    for (auto [x, y] : {std::pair{b.min_x, b.min_y}, std::pair{b.min_x, b.max_y},
                        std::pair{b.max_x, b.min_y}, std::pair{b.max_x, b.max_y}}) {
        mapped.add(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
    }
    return mapped.box;
}

}  // namespace quib
