// The texts of numbers and values in IDML: numbers, object references,
// dates, Base64 and control characters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/xmp/xmp_date.hpp"
#include "warnings.hpp"

namespace quib {

// The one form of every number in IDML text: the shortest digits that read
// back to the same double, plain decimal unless the decimal exponent is below
// -4 (then "1.5e-07"); "0" for NaN and infinities, "-0" for negative zero.
std::string format_number(double value);

// The same digits always in plain decimal notation, never with an exponent
// ("0.0000001", "1000000000000000000000"); zero, NaN and infinities as
// format_number writes them.
std::string format_plain_number(double value);

// format_number appended to `out`, for writers that build lists.
void append_number(std::string& out, double value);

// The numbers through format_number joined by single spaces.
std::string format_number_list(std::span<const double> values);

// A 2-by-3 matrix (a, b, c, d, tx, ty) as six numbers ("1 0 0 1 0 0").
std::string format_transform(std::span<const double, 6> matrix);

// "n" for no object, else "u" and the UID in lower-case hexadecimal.
std::string format_object_ref(std::optional<std::uint32_t> uid);
// The same, as a warning names the object.
WarningText object_ref_text(std::uint32_t uid);

// A Windows file time (100 ns ticks since 1601-01-01 UTC) as
// "YYYY-MM-DDThh:mm:ss" in the zone of the XMP date nearest in the year.
std::string format_filetime(std::uint64_t filetime, std::span<const XmpDate> xmp_dates);

// The XMP dates format_filetime can choose among, in their order: of each
// day of the year the latest, the first of equals. At most 366, however
// many the packet holds, so that a time formatted per change or note looks
// through few; it formats every time as the whole list does.
std::vector<XmpDate> choosable_xmp_dates(std::span<const XmpDate> xmp_dates);

// Standard Base64 with "=" padding and a line feed after every 76 characters
// when more follow.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Every character below U+0020 as "<?AID 00xx?>".
std::string encode_control_chars_as_aid(std::string_view text);

}  // namespace quib
