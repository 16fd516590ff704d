// Gradient swatches with their colour stops.
#include <cmath>

#include "idml/names.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

// Decodes a gradient swatch from two chunks of one object and adds it to the document's resources.
// The object reader loads the object and passes it to read_gradient, then tests the midpoint
// between neighbouring stops before storing the result. Three outcomes stay apart on the way: a
// read that fails is an error, an object lacking either chunk is passed over with success, and a
// complete one is stored.
constexpr std::uint32_t kStopsChunk = 0x5503;
constexpr std::uint32_t kGradientNameChunk = 0x5505;

// The lowest and highest midpoint, in per cent, that IDML can hold.
constexpr double kLowestMidpoint = 13;
constexpr double kHighestMidpoint = 87;

}  // namespace

// The midpoint is held as a position on the whole gradient, so it is rescaled to the span between
// its two stops: locations 0.2 and 0.8 with midpoint 0.5 give 50. Rounding to nine decimals keeps
// floating-point noise from pushing a value of exactly 13 or 87 out of range. Two stops at one
// location divide by zero, and the NaN or infinity then fails midpoint_in_range.
double midpoint_percent(const GradientStop& before, const GradientStop& after) {
    const double r = (before.midpoint - before.location) / (after.location - before.location);
    return std::round(r * 100 * 1e9) / 1e9;
}

bool midpoint_in_range(double percent) {
    // NaN fails both comparisons.
    return percent >= kLowestMidpoint && percent <= kHighestMidpoint;
}

Expected<std::optional<Gradient>> read_gradient(std::uint32_t uid, const Object& object) {
    const auto stops_chunk = find_chunk(object, kStopsChunk);
    const auto name_chunk = find_chunk(object, kGradientNameChunk);
    if (!stops_chunk || !name_chunk) return std::optional<Gradient>{};
    Gradient gradient;

    // Each list is read value by value, so a count past the chunk fails at
    // the first value that does not fit.
    Cursor c = object_cursor(object, *stops_chunk);
    auto count = c.read_u16();
    if (!count) return failed(count.error());
    // The chunk is laid out by column: the colours, then the locations, then the midpoints. Stops
    // are created here with zeros, and the next two loops fill them in the same order.
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto colour = c.read_u32();
        if (!colour) return failed(colour.error());
        gradient.stops.push_back({0, 0, *colour});
    }
    for (GradientStop& stop : gradient.stops) {
        auto location = c.read_f64();
        if (!location) return failed(location.error());
        stop.location = *location;
    }
    for (GradientStop& stop : gradient.stops) {
        auto midpoint = c.read_f64();
        if (!midpoint) return failed(midpoint.error());
        stop.midpoint = *midpoint;
    }
    auto type = c.read_u32();
    if (!type) return failed(type.error());
    gradient.type_code = *type;

    Cursor n = object_cursor(object, *name_chunk);
    auto name = n.read_flag_and_string();
    if (!name) return failed(name.error());
    auto flags = n.read_u32();
    if (!flags) return failed(flags.error());
    gradient.name = std::move(name->text);
    gradient.builtin = name->builtin;
    const SwatchFlags decoded = decode_swatch_flags(*flags);
    gradient.editable = decoded.editable;
    gradient.removable = decoded.removable;
    gradient.visible = decoded.visible;
    gradient.uid = uid;
    return std::optional<Gradient>{std::move(gradient)};
}

Expected<void> read_gradient_object(Reader& reader, DocumentResources& resources,
                                    std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return failed(object.error());
    auto gradient = read_gradient(uid, **object);
    if (!gradient) return failed(gradient.error());
    if (!*gradient) return {};
    const std::vector<GradientStop>& stops = (*gradient)->stops;
    // Starting at 1 skips gradients with no stop or one. The midpoint tested belongs to stop k -
    // 1, so the last stop's own is not looked at. A bad one only warns; the gradient is still
    // stored.
    for (std::size_t k = 1; k < stops.size(); ++k) {
        if (!midpoint_in_range(midpoint_percent(stops[k - 1], stops[k]))) {
            reader.push_warning("gradient midpoint out of range", [&] {
                return "gradient " + decimal(uid) + ": midpoint before stop " +
                       decimal(k) + " is not within 13\u201387 %; left out";
            });
        }
    }
    // The id needs the name, so it is made before the next line moves the gradient away.
    resources.self_ids[uid] = gradient_self_id((*gradient)->name, uid);
    resources.gradients.push_back(std::move(**gradient));
    return {};
}

}  // namespace quib
