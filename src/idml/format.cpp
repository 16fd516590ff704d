/*
 * Turns numbers, object references, file times, bytes and control characters into the text that
 * IDML holds. Numbers go through append_number, which splits a double into its shortest digits and
 * a decimal exponent and then lays them out in plain or exponent form; lists and matrices are
 * built on it. A file time becomes a UTC second count, is moved by the offset of one of the XMP
 * dates and is then split into calendar fields with floor division, so that times before 1970 come
 * out right. The functions keep no state between calls.
 */
#include "idml/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "keyed_hash.hpp"
#include "text.hpp"

namespace quib {

namespace {

// The shortest decimal digits that read back to a finite, non-zero double,
// without trailing zeros, and the decimal exponent of the first digit.
struct ShortestDigits {
    bool negative = false;
    // Not null-terminated for the reader's sake: count gives the length. The shortest form of a
    // double has at most 17 significant digits, so 20 places are enough.
    char digits[20] = {};
    int count = 0;
    // The power of ten of the first digit: 1234.5 is the digits 12345 with exponent 3, and 0.0015
    // is 15 with exponent -3.
    int exponent = 0;
};

// Needs a finite, non-zero value, which the callers check. to_chars without a precision gives the
// shortest text that reads back, and the rest takes it apart: -1250.5 is "-1.2505e+03", so
// negative is set, the digits are 12505, count is 5 and exponent is 3.
ShortestDigits shortest_digits(double value) {
    ShortestDigits d;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific);
    const char* p = buffer;
    const char* const end = result.ptr;
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    // The text is "d[.ddd]e±dd": the first digit, the others after the point, copied whole.
    const char* mark = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    if (!mark) mark = end;
    if (p != mark) d.digits[d.count++] = *p;
    // A single digit has no point, as in "1e+22"; then the first digit copied above is all there
    // is.
    if (mark - p > 2 && p[1] == '.') {
        const auto rest = std::min(static_cast<std::size_t>(mark - p - 2), sizeof d.digits - 1);
        std::memcpy(d.digits + 1, p + 2, rest);
        d.count += static_cast<int>(rest);
    }
    if (mark != end) {
        p = mark + 1;
        bool negative = false;
        if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p != end; ++p) d.exponent = d.exponent * 10 + (*p - '0');
        if (negative) d.exponent = -d.exponent;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// The digits in plain decimal notation, without the sign. The text's length is known
// beforehand: it is written in place, with one growth of the string at most.
void append_plain_digits(std::string& out, const ShortestDigits& d) {
    const auto n = static_cast<std::size_t>(d.count);
    const std::size_t at = out.size();
    // The fill character supplies the zero before the point and those after it. For digits 15 and
    // exponent -3, zeros is 2 and the length 2 + 2 + 2, which gives "0.0015".
    if (d.exponent < 0) {
        const auto zeros = static_cast<std::size_t>(-d.exponent - 1);
        out.resize(at + 2 + zeros + n, '0');
        char* w = out.data() + at;
        w[1] = '.';
        std::memcpy(w + 2 + zeros, d.digits, n);
        return;
    }
    // An exponent of 0 means one digit before the point. Digits 12 with exponent 4 have five
    // integer digits and are filled up to "12000"; digits 12345 with exponent 2 have three and
    // become "123.45".
    const auto integer_digits = static_cast<std::size_t>(d.exponent) + 1;
    if (integer_digits >= n) {
        out.resize(at + integer_digits, '0');
        std::memcpy(out.data() + at, d.digits, n);
    } else {
        out.resize(at + n + 1);
        char* w = out.data() + at;
        std::memcpy(w, d.digits, integer_digits);
        w[integer_digits] = '.';
        std::memcpy(w + integer_digits + 1, d.digits + integer_digits, n - integer_digits);
    }
}

}  // namespace

void append_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.push_back('0');
        return;
    }
    // Zero has to be handled before the whole-number path, where the cast to an integer would lose
    // its sign, and before shortest_digits, which does not take it.
    if (value == 0) {
        out.append(std::signbit(value) ? "-0" : "0");
        return;
    }
    // Whole numbers below 2^53 are exact, and their shortest digits are the
    // integer's own: written directly, without the general digit search.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // The limit of 1e15 also keeps the cast to a 64-bit integer in range, and the buffer holds
        // the sign and 15 digits with room to spare.
        char buffer[24];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        out.append(buffer, result.ptr);
        return;
    }
    const ShortestDigits d = shortest_digits(value);
    if (d.negative) out.push_back('-');
    // There is no upper limit: 1e22 is written out with its 22 zeros. 0.00015 has exponent -4 and
    // stays plain, while 0.000015 has exponent -5 and becomes "1.5e-05". Hence the exponent
    // written below is negative without exception.
    if (d.exponent >= -4) {
        append_plain_digits(out, d);
        return;
    }
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out.append("e-");
    // The exponent has at least two digits: "e-07", but "e-120".
    if (-d.exponent < 10) out.push_back('0');
    out.append(std::to_string(-d.exponent));
}

std::string format_number(double value) {
    std::string out;
    append_number(out, value);
    return out;
}

std::string format_plain_number(double value) {
    // shortest_digits takes neither zero nor a non-finite value, so these keep the form
    // format_number gives them.
    if (value == 0 || !std::isfinite(value)) return format_number(value);
    const ShortestDigits d = shortest_digits(value);
    std::string out = d.negative ? "-" : "";
    append_plain_digits(out, d);
    return out;
}

std::string format_number_list(std::span<const double> values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out.push_back(' ');
        append_number(out, values[i]);
    }
    return out;
}

std::string format_transform(std::span<const double, 6> matrix) {
    return format_number_list(matrix);
}

std::string format_object_ref(std::optional<std::uint32_t> uid) {
    // Only an empty optional gives "n"; a UID of 0 is still written as a reference.
    if (!uid) return "n";
    std::string out(1, 'u');
    out.append(hex(*uid));
    return out;
}

WarningText object_ref_text(std::uint32_t uid) {
    return number_text(+[](std::uint32_t object) { return format_object_ref(object); }, uid);
}

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Rounds towards minus infinity where C++ division rounds towards zero. The second -1 gives
// floor_div(-1, 86400) = -1, the day before 1970-01-01; plain division would put it on day 0. b
// must not be zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 to the proleptic Gregorian calendar (H. Hinnant's
// civil_from_days); exact over the whole range a 64-bit second count gives.
CivilDate civil_from_days(std::int64_t z) {
    // Moves day 0 to 0000-03-01. With years that begin in March the leap day is the last day of a
    // year, so month lengths need no leap test. Day 0 of 1970 becomes 719468, which is era 4, day
    // 135080 of the era, year 369 of it and day 306 of that year: mp is 10, hence January 1, and
    // the year is 369 + 1600 + 1 = 1970.
    z += 719'468;
    const std::int64_t era = floor_div(z, 146'097);
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get the one added back.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// The inverse of civil_from_days, with the same March-based year and the same shift; the two must
// change together. 1970-01-01 is taken as year 1969 with mp 10, which leads to 584388 + 135080 -
// 719468 = 0.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

// 0-based day of the year of a UTC second count.
std::int64_t day_of_year(std::int64_t seconds) {
    // January 1 gives 0 and December 31 of a leap year 365, so there are 366 possible results. The
    // year is the UTC one; a date's own offset plays no part.
    const std::int64_t days = floor_div(seconds, kSecondsPerDay);
    return days - days_from_civil(civil_from_days(days).year, 1, 1);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both operands have the same sign, so the sign of b tells which
        // end was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// Decimal, zero-padded to `width` characters with the sign counted.
void append_padded(std::string& out, std::int64_t value, int width) {
    // The magnitude is taken in unsigned arithmetic because the smallest 64-bit value has no
    // positive counterpart. For -5 and width 4 the sign uses one place and the result is "-005". A
    // longer value is written in full, such as a year above 9999.
    std::string digits = value < 0 ? std::to_string(-static_cast<std::uint64_t>(value))
                                   : std::to_string(value);
    if (value < 0) {
        out.push_back('-');
        --width;
    }
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out.append(digits);
}

// Without dates the offset is 0 and the time stays in UTC; a single date is taken without looking
// at its day. Otherwise the date with the closest day of the year wins, whatever its year, so that
// a summer time gets a summer offset where there is one. The distance is the plain difference of
// day numbers and does not wrap at the end of the year.
std::int64_t chosen_offset(std::int64_t seconds, std::span<const XmpDate> dates) {
    if (dates.empty()) return 0;
    if (dates.size() == 1) return dates[0].offset;
    const std::int64_t target = day_of_year(seconds);
    const XmpDate* best = nullptr;
    std::int64_t best_distance = 0;
    for (const XmpDate& date : dates) {
        const std::int64_t distance = std::abs(day_of_year(date.seconds) - target);
        // For a target day 100, dates on days 90 and 110 are equally near, and the later in time
        // wins. Of equal times the first in the list stays, the rule choosable_xmp_dates also
        // follows.
        if (best == nullptr || distance < best_distance ||
            (distance == best_distance && date.seconds > best->seconds)) {
            best = &date;
            best_distance = distance;
        }
    }
    return best->offset;
}

}  // namespace

std::vector<XmpDate> choosable_xmp_dates(std::span<const XmpDate> xmp_dates) {
    // A date's distance to any time is that of its day: of one day, the
    // latest wins whatever the time.
    std::vector<XmpDate> chosen;
    HashMap<std::int64_t, std::size_t> by_day;
    for (const XmpDate& date : xmp_dates) {
        // The index stored for a new day is the place its date is about to get in chosen, so the
        // push_back must follow at once. A later date of the same day replaces the whole entry,
        // offset included, and keeps its place.
        const auto [at, fresh] = by_day.try_emplace(day_of_year(date.seconds), chosen.size());
        if (fresh) {
            chosen.push_back(date);
        } else if (date.seconds > chosen[at->second].seconds) {
            chosen[at->second] = date;
        }
    }
    return chosen;
}

std::string format_filetime(std::uint64_t filetime, std::span<const XmpDate> xmp_dates) {
    constexpr std::int64_t kEpochDifference = 11'644'473'600;  // 1601 to 1970, in seconds
    // The division drops the fraction of a second, and its result is small enough for the signed
    // type. File time 0 gives -11644473600, which without XMP dates is written as
    // "1601-01-01T00:00:00".
    const std::int64_t utc = static_cast<std::int64_t>(filetime / 10'000'000) - kEpochDifference;
    const std::int64_t local = saturating_add(utc, chosen_offset(utc, xmp_dates));
    const std::int64_t days = floor_div(local, kSecondsPerDay);
    // The remainder is brought into 0 to 86399 to match the floored day: local second -1 is day -1
    // and second 86399, so "1969-12-31T23:59:59".
    const std::int64_t second_of_day = (local % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    const CivilDate date = civil_from_days(days);

    std::string out;
    append_padded(out, date.year, 4);
    out.push_back('-');
    append_padded(out, date.month, 2);
    out.push_back('-');
    append_padded(out, date.day, 2);
    out.push_back('T');
    append_padded(out, second_of_day / 3600, 2);
    out.push_back(':');
    append_padded(out, second_of_day / 60 % 60, 2);
    out.push_back(':');
    append_padded(out, second_of_day % 60, 2);
    return out;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t kLineLength = 76;
    constexpr std::size_t kGroupsPerLine = kLineLength / 4;
    const std::size_t groups = (bytes.size() + 2) / 3;
    // The text below gets one more character per line break, and an empty input must skip that
    // term because 0 - 1 would wrap. 57 bytes are 19 groups, 76 characters and no break; 58 bytes
    // are 80 characters and one break, 81 in all.
    const std::size_t characters = groups * 4;
    // Images run to megabytes: the text is sized once and written in place.
    std::string out(characters + (characters == 0 ? 0 : (characters - 1) / kLineLength), '\0');
    char* w = out.data();
    const std::uint8_t* b = bytes.data();
    std::size_t in_line = 0;  // groups on the current line
    // Called before a group is written, not after it, so a text that ends on a full line has no
    // line feed at its end. The breaks must agree with the size computed above, since w is not
    // checked against the end.
    auto line_break = [&] {
        if (in_line == kGroupsPerLine) {
            *w++ = '\n';
            in_line = 0;
        }
        ++in_line;
    };
    for (std::size_t whole = bytes.size() / 3; whole > 0; --whole, b += 3) {
        line_break();
        const std::uint32_t group = (std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2];
        w[0] = kAlphabet[(group >> 18) & 63];
        w[1] = kAlphabet[(group >> 12) & 63];
        w[2] = kAlphabet[(group >> 6) & 63];
        w[3] = kAlphabet[group & 63];
        w += 4;
    }
    if (const std::size_t left = bytes.size() % 3; left != 0) {
        line_break();
        // Missing bytes count as zero bits, and "=" takes the place of the characters made of them
        // alone. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
        const std::uint32_t group = (std::uint32_t{b[0]} << 16) | (left > 1 ? std::uint32_t{b[1]} << 8 : 0);
        w[0] = kAlphabet[(group >> 18) & 63];
        w[1] = kAlphabet[(group >> 12) & 63];
        w[2] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        w[3] = '=';
    }
    return out;
}

std::string encode_control_chars_as_aid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Without the cast, bytes of 0x80 and above could be negative as char and pass for control
        // characters, which would break up UTF-8 sequences. A tab becomes "<?AID 0009?>"; 0x7F is
        // copied as it is.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            out.append("<?AID ");
            out.append(hex_padded(byte, 4));
            out.append("?>");
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace quib
