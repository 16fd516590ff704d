// The XMP packet's values: dates and the black swatch's colorant name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "keyed_hash.hpp"
#include "model/xmp/xmp_date.hpp"

namespace quib {

struct Document;
struct Colour;

// One swatch of the packet's colorant list.
struct XmpColorant {
    std::string swatch_name;
    std::string mode;
    std::string swatch_type;     // empty when the swatch has none
    std::vector<double> values;  // the components that read as numbers, in the mode's order
    bool has_tint = false;
};

// Folds the packet's dates and swatch names into the document. Never fails.
void apply_xmp(Document& document, Bytes packet);

// Every date of xmp:CreateDate, then xmp:MetadataDate, xmp:ModifyDate and stEvt:when.
std::vector<XmpDate> read_xmp_dates(Bytes packet);
std::vector<XmpColorant> read_xmp_colorants(Bytes packet);

// The value of the first occurrence of the property, element form first, entities decoded.
std::optional<std::string> xmp_property_value(std::string_view text, std::string_view name);

// The next colorant from `position` on that matches; `position` moves past it.
std::optional<XmpColorant> find_matching_colorant(std::size_t& position,
                                                  const std::vector<XmpColorant>& colorants,
                                                  std::string_view mode,
                                                  const std::vector<double>& values,
                                                  const HashSet<std::string>& excluded);

// The names of every colour but the given one, in list order (empty names included).
std::vector<std::string> collect_other_colour_names(const std::vector<Colour>& colours,
                                                    const Colour& colour);

// Days since 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day);

}  // namespace quib
