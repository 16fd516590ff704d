/*
 * Pulls dates and swatch colorants out of an XMP packet and applies them to the document. The
 * packet is searched as plain text, not parsed as XML: property names are located by string search
 * and their values are cut out up to the next delimiter. The dates are stored as found. The
 * colorants serve to find the packet's name for the document's black: its converted values are
 * compared with each colorant, and a name is taken only when exactly one fits. That name can then
 * change the base and Self ids of the black's tints.
 */
#include "model/xmp/xmp.hpp"

#include <charconv>
#include <cmath>

#include "idml/names.hpp"
#include "model/document.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

// Dates are collected property by property in this order, so the result is not in the order of the
// packet's text.
constexpr std::string_view kDateProperties[] = {"xmp:CreateDate", "xmp:MetadataDate",
                                                "xmp:ModifyDate", "stEvt:when"};
// Each component must differ by strictly less than this.
constexpr double kColorantTolerance = 0.001;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The two-digit number at `at`, or nothing.
std::optional<int> two_digits(std::string_view v, std::size_t at) {
    if (at + 2 > v.size() || !is_digit(v[at]) || !is_digit(v[at + 1])) return std::nullopt;
    return (v[at] - '0') * 10 + (v[at + 1] - '0');
}

// One pass from left to right; inserted text is not searched again. The search text must not be
// empty, since an empty match would never move the start forward.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, start)) {
        out.append(text, start, p - start);
        out.append(to);
        start = p + from.size();
    }
    // Still zero only when nothing matched, and then the text stays as it is.
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

// A date at the start of `v`, in the one form the packets use; the rest of
// the text is not looked at.
std::optional<XmpDate> parse_xmp_date(std::string_view v) {
    // Sixteen characters reach through the minutes, as in 2024-05-06T07:08, so the fixed indexes
    // below stay inside the text.
    if (v.size() < 16) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!is_digit(v[i])) return std::nullopt;
    }
    const std::int64_t year = (v[0] - '0') * 1000 + (v[1] - '0') * 100 + (v[2] - '0') * 10 +
                              (v[3] - '0');
    const auto month = two_digits(v, 5);
    const auto day = two_digits(v, 8);
    const auto hour = two_digits(v, 11);
    const auto minute = two_digits(v, 14);
    if (v[4] != '-' || v[7] != '-' || v[10] != 'T' || !month || !day || !hour || !minute) {
        return std::nullopt;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    int seconds = 0;
    // The zone starts at index 16 when there are no seconds and at 19 after them. A fraction of a
    // second is passed over and does not count.
    std::size_t zone = 16;
    if (zone < v.size() && v[zone] == ':') {
        const auto s = two_digits(v, 17);
        if (!s) return std::nullopt;
        seconds = *s;
        zone = 19;
        if (zone < v.size() && v[zone] == '.') {
            ++zone;
            while (zone < v.size() && is_digit(v[zone])) ++zone;
        }
    }
    // Without a zone the UTC time cannot be worked out, so such a date is refused.
    if (zone >= v.size()) return std::nullopt;
    std::int64_t offset = 0;
    if (v[zone] == '+' || v[zone] == '-') {
        // A text that ends inside the zone is skipped like one that ends before it.
        const auto zone_hours = two_digits(v, zone + 1);
        const auto zone_minutes = two_digits(v, zone + 4);
        if (!zone_hours || !zone_minutes) return std::nullopt;
        offset = *zone_hours * 3600 + *zone_minutes * 60;
        if (v[zone] == '-') offset = -offset;
    } else if (v[zone] != 'Z') {
        return std::nullopt;
    }
    // The offset is subtracted because local time runs ahead of UTC by it: 1970-01-01T02:00+02:00
    // gives 7200 - 7200 = 0. The offset is kept beside the result, so the local time can be
    // recovered.
    const std::int64_t utc = days_from_civil(year, *month, *day) * 86400 + *hour * 3600 +
                             *minute * 60 + seconds - offset;
    return XmpDate{utc, offset};
}

// Accepts a property as an attribute (name=") or as an element (name>). Other occurrences, such as
// a longer name that begins the same way, are skipped, and so are values that do not parse as a
// date.
std::vector<XmpDate> dates_of_text(std::string_view text) {
    std::vector<XmpDate> dates;
    for (std::string_view name : kDateProperties) {
        for (std::size_t p = text.find(name); p != std::string_view::npos;
             p = text.find(name, p + name.size())) {
            std::string_view rest = text.substr(p + name.size());
            if (rest.starts_with("=\"")) {
                rest.remove_prefix(2);
            } else if (rest.starts_with('>')) {
                rest.remove_prefix(1);
            } else {
                continue;
            }
            if (auto date = parse_xmp_date(rest)) dates.push_back(*date);
        }
    }
    return dates;
}

// Sign, digits, point and exponent only: strtod would also take "inf",
// "nan" and hexadecimal floats.
std::optional<double> parse_decimal(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // std::from_chars takes no leading plus, so the sign is cut off here and applied again from
    // the trimmed text at the end.
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    }
    // Refuses empty text, a lone sign and a lone point, while "5." and ".5" pass. It also ensures
    // that the last line has a first character to look at.
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        const std::size_t exponent_start = i;
        while (i < body.size() && is_digit(body[i])) ++i;
        if (i == exponent_start) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A well-formed number outside the range of a double, such as 1e999, gives nothing.
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return text.front() == '-' ? -value : value;
}

// The order fixes the order of a colorant's values, which colorant_matches compares index by index
// with the document colour's. An unknown mode has no keys and leaves the values empty.
std::vector<std::string_view> colorant_keys(std::string_view mode) {
    if (mode == "RGB") return {"red", "green", "blue"};
    if (mode == "LAB") return {"L", "A", "B"};
    if (mode == "CMYK") return {"cyan", "magenta", "yellow", "black"};
    return {};
}

std::vector<XmpColorant> colorants_of_text(std::string_view text) {
    std::vector<XmpColorant> colorants;
    const std::size_t start = text.find("<xmpTPg:Colorants");
    if (start == std::string_view::npos) return colorants;
    std::string_view region = text.substr(start);
    // Without a closing tag find gives npos, and the region runs to the end of the text.
    region = region.substr(0, region.find("</xmpTPg:Colorants"));
    constexpr std::string_view kItem = "<rdf:li";
    std::size_t p = region.find(kItem);
    while (p != std::string_view::npos) {
        const std::size_t next = region.find(kItem, p + kItem.size());
        // An item is the text from one list tag to the next, or to the region's end for the last;
        // its own closing tag is not looked for.
        const std::string_view part = region.substr(p, next == std::string_view::npos ? next : next - p);
        // Moved on before the checks below, so that their continue goes to the next item instead
        // of repeating this one.
        p = next;
        auto name = xmp_property_value(part, "xmpG:swatchName");
        auto mode = xmp_property_value(part, "xmpG:mode");
        if (!name || !mode) continue;
        XmpColorant colorant;
        colorant.swatch_name = std::move(*name);
        colorant.mode = std::move(*mode);
        // A component that is missing or not a number is dropped, not set to zero. A CMYK colorant
        // without yellow ends with three values and fails the size check against four.
        for (std::string_view key : colorant_keys(colorant.mode)) {
            const auto value = xmp_property_value(part, "xmpG:" + std::string(key));
            if (!value) continue;
            if (const auto number = parse_decimal(*value)) colorant.values.push_back(*number);
        }
        // A missing type becomes empty text, which is_process_type refuses. For the tint only its
        // presence counts, not its value.
        colorant.swatch_type = xmp_property_value(part, "xmpG:type").value_or("");
        colorant.has_tint = xmp_property_value(part, "xmpG:tint").has_value();
        colorants.push_back(std::move(colorant));
    }
    return colorants;
}

// Compares without regard to ASCII case and independent of the locale: 'P' is 80, and 80 + 32 =
// 112 is 'p'.
bool is_process_type(std::string_view type) {
    constexpr std::string_view kProcess = "process";
    if (type.size() != kProcess.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i] >= 'A' && type[i] <= 'Z' ? static_cast<char>(type[i] + 32) : type[i];
        if (c != kProcess[i]) return false;
    }
    return true;
}

// A match needs a process colorant without tint, the same mode and number of values, and every
// value within the tolerance. Its name must also not be excluded; apply_xmp passes the names of
// the document's other colours there.
bool colorant_matches(const XmpColorant& colorant, std::string_view mode,
                      const std::vector<double>& values,
                      const HashSet<std::string>& excluded) {
    if (colorant.has_tint || !is_process_type(colorant.swatch_type) || colorant.mode != mode ||
        colorant.values.size() != values.size()) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // NaN on either side fails the comparison.
        if (!(std::abs(colorant.values[i] - values[i]) < kColorantTolerance)) return false;
    }
    return !excluded.contains(colorant.swatch_name);
}

std::string_view mode_of_space(std::uint32_t space) {
    switch (space) {
        case kSpaceRgb: return "RGB";
        case kSpaceLab: return "LAB";
        case kSpaceHsb: return "RGB";  // compared after conversion to RGB
        default: return "CMYK";
    }
}

}  // namespace

// Days from 1970-01-01 in the Gregorian calendar, negative before it. Years are counted from
// March, so the leap day comes last and January and February belong to the year before. 1970-01-01
// becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    if (m <= 2) y -= 1;
    // Rounds down for negative years, where plain division rounds towards zero: year -1 gives -400
    // / 400 = -1, not 0. That keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Gives the days before each month, counted from March: 0 for March, 155 / 5 = 31 for April
    // and 308 / 5 = 61 for May.
    const std::int64_t doy = (153 * ((m + 9) % 12) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Looks for the element form first and for the attribute form only when there is no such opening
// tag. The first occurrence counts. A value without its closing delimiter gives nothing, and an
// element cut short does not fall back to the attribute.
std::optional<std::string> xmp_property_value(std::string_view text, std::string_view name) {
    std::string_view value;
    // Appended rather than "<" + std::string(name): GCC 12 warns falsely (-Wrestrict) on that form.
    std::string open = "<";
    open.append(name).append(">");
    if (const std::size_t p = text.find(open); p != std::string_view::npos) {
        const std::size_t start = p + open.size();
        const std::size_t end = text.find('<', start);
        if (end == std::string_view::npos) return std::nullopt;
        value = text.substr(start, end - start);
    } else {
        const std::string attribute = std::string(name) + "=\"";
        const std::size_t q = text.find(attribute);
        if (q == std::string_view::npos) return std::nullopt;
        const std::size_t start = q + attribute.size();
        const std::size_t end = text.find('"', start);
        if (end == std::string_view::npos) return std::nullopt;
        value = text.substr(start, end - start);
    }
    std::string decoded(value);
    replace_all(decoded, "&lt;", "<");
    replace_all(decoded, "&gt;", ">");
    replace_all(decoded, "&quot;", "\"");
    replace_all(decoded, "&apos;", "'");
    // Last, so that "&amp;lt;" becomes "&lt;" and no further.
    replace_all(decoded, "&amp;", "&");
    return decoded;
}

std::vector<XmpDate> read_xmp_dates(Bytes packet) {
    return dates_of_text(utf8_to_string_lossy(packet));
}

std::vector<XmpColorant> read_xmp_colorants(Bytes packet) {
    return colorants_of_text(utf8_to_string_lossy(packet));
}

// Goes on from position and leaves it just past the match, so a second call with the same variable
// looks for another match instead of finding the first again.
std::optional<XmpColorant> find_matching_colorant(std::size_t& position,
                                                  const std::vector<XmpColorant>& colorants,
                                                  std::string_view mode,
                                                  const std::vector<double>& values,
                                                  const HashSet<std::string>& excluded) {
    while (position < colorants.size()) {
        const XmpColorant& colorant = colorants[position++];
        if (colorant_matches(colorant, mode, values, excluded)) return colorant;
    }
    return std::nullopt;
}

// Colours are told apart by UID, so another colour that shares this one's name still adds that
// name.
std::vector<std::string> collect_other_colour_names(const std::vector<Colour>& colours,
                                                    const Colour& colour) {
    std::vector<std::string> names;
    for (const Colour& other : colours) {
        if (other.uid != colour.uid) names.push_back(other.name);
    }
    return names;
}

// Stores the dates first, so they are kept even when the document has no black. The name search
// and the tint changes depend on finding the colour whose Self id is Color/Black.
void apply_xmp(Document& document, Bytes packet) {
    const std::string text = utf8_to_string_lossy(packet);
    document.xmp_dates = dates_of_text(text);
    const Colour* black = nullptr;
    for (const Colour& colour : document.colours) {
        if (color_self_id(colour.name, colour.uid) == "Color/Black") {
            black = &colour;
            break;
        }
    }
    if (!black) return;

    const std::vector<double> values = convert_colour_values(*black);
    const std::vector<std::string> others = collect_other_colour_names(document.colours, *black);
    const HashSet<std::string> excluded(others.begin(), others.end());
    const std::vector<XmpColorant> colorants = colorants_of_text(text);
    const std::string_view mode = mode_of_space(black->space);
    std::size_t position = 0;
    auto first = find_matching_colorant(position, colorants, mode, values, excluded);
    // The second search continues behind the first match. Two fitting colorants leave it open
    // which name is the black's, so neither is taken.
    const bool unique =
        first && !find_matching_colorant(position, colorants, mode, values, excluded);
    // Cleared first, so a name set earlier does not outlast a packet without a unique match.
    document.xmp_black_swatch_name.reset();
    if (unique) document.xmp_black_swatch_name = std::move(first->swatch_name);

    if (!document.xmp_black_swatch_name || black->kind != kOverrideBlack) return;
    // One name is one base: the black's tints join a base of that name if
    // other tints have one.
    TintBases bases;
    for (const Tint& tint : document.tints) {
        // Only tints of other colours supply bases, since the black's own are about to be
        // replaced. try_emplace keeps the first base seen for a name.
        if (tint.base_uid != black->uid && tint.base) bases.try_emplace(tint.base->colour_part, tint.base);
    }
    const std::shared_ptr<const TintBase> base =
        shared_tint_base(bases, "[" + *document.xmp_black_swatch_name + "]");
    for (Tint& tint : document.tints) {
        if (tint.base_uid != black->uid) continue;
        tint.base = base;
        // Done after the new base is set, so that the stored id is computed from the changed tint.
        document.self_ids[tint.uid] = tint.self_id();
    }
}

}  // namespace quib
