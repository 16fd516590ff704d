#include "idml/values/number_ranges.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quib {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Each exact as a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// Up to 18 digits read exactly; nothing for more, or for anything but digits.
std::optional<std::int64_t> read_digits(std::string_view digits) {
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// An xsd:int or xsd:short: an optional sign and digits, within the kind's bounds.
bool integer_in_range(std::string_view text, NumberKind kind, double min, double max) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return false;
    while (end - p > 1 && *p == '0') ++p;
    // Past 18 digits a value is past every bound.
    if (end - p > 18) return false;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        if (!is_digit(*p)) return false;
        value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    const std::int64_t low = kind == NumberKind::Short ? -32768 : -2147483648LL;
    const std::int64_t high = kind == NumberKind::Short ? 32767 : 2147483647LL;
    const auto x = static_cast<double>(value);
    return value >= low && value <= high && x >= min && x <= max;
}

// An xsd:double in decimal or exponent form, within [min, max]. "INF", "-INF" and "NaN" are
// doubles too, but no bound of the schema admits them.
bool double_in_range(std::string_view text, double min, double max) {
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t first_digit = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::size_t integer_digits = i - first_digit;
    // Most numbers are whole and short: exact as integers.
    if (i == text.size() && integer_digits > 0 && integer_digits <= 15) {
        const auto whole = static_cast<double>(*read_digits(text.substr(first_digit)));
        const double value = text[0] == '-' ? -whole : whole;
        return value >= min && value <= max;
    }
    std::size_t digits = integer_digits;
    std::size_t fraction_digits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits, ++fraction_digits;
    }
    if (digits == 0) return false;
    const std::size_t exponent_at = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    if (i != text.size()) return false;
    if (exponent_at == text.size() && digits <= 19) {
        // A plain decimal of up to 19 digits: read as an integer over a power of ten. Up to
        // 2^53 that quotient is the double the text names; past it, within two units in the
        // last place, so that only a value at a bound is read again exactly.
        std::uint64_t whole = 0;
        for (std::size_t k = first_digit; k < exponent_at; ++k) {
            if (text[k] != '.') whole = whole * 10 + static_cast<std::uint64_t>(text[k] - '0');
        }
        const double value = (text[0] == '-' ? -1.0 : 1.0) * static_cast<double>(whole) /
                             kPowersOfTen[fraction_digits];
        if (whole <= (std::uint64_t{1} << 53)) return value >= min && value <= max;
        const double slack = std::abs(value) * 1e-15;
        if (value - slack >= min && value + slack <= max) return true;
        if (value + slack < min || value - slack > max) return false;
    }
    if (text[0] == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of a double's range: read as infinity or zero by the schema, which no bound admits
    // or which from_chars reports; either way the text is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    return value >= min && value <= max;
}

bool one_in_range(std::string_view text, NumberKind kind, double min, double max) {
    return kind == NumberKind::Double ? double_in_range(text, min, max)
                                      : integer_in_range(text, kind, min, max);
}

}  // namespace

bool number_text_in_range_read(std::string_view text, NumberKind kind, double min, double max,
                               bool list) {
    if (!list) return one_in_range(text, kind, min, max);
    // No items at all is a list too.
    if (text.empty()) return true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') continue;
        if (!number_text_in_range(text.substr(start, i - start), kind, min, max)) return false;
        start = i + 1;
    }
    return true;
}

}  // namespace quib
