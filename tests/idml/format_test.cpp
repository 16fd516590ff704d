/*
 * Pins down the exact text that the formatting functions write for numbers, object references,
 * file times, binary data and control characters. Tables fix the chosen spellings, while seeded
 * random input checks properties too broad for a table, such as reading back to the same double.
 * The file-time tests pass a list of XmpDate values along with the time, because the zone offset
 * is picked from that list. The tests share no mutable state, so their order does not matter.
 */
#include "idml/format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace quib {
namespace {

// NaN and the infinities become "0", while negative zero keeps its sign. The switch to an exponent
// lies between 0.0001, written plainly, and 0.00009, written "9e-05". 9007199254740993 is 2^53 +
// 1, which no double holds, so the literal is already 9007199254740992 before it is formatted.
TEST(FormatNumberTest, Table) {
    struct Case {
        double value;
        std::string text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {std::nan(""), "0"},
        {inf, "0"},
        {-inf, "0"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {100.0, "100"},
        {612.0, "612"},
        {1.5, "1.5"},
        {-0.5, "-0.5"},
        {0.5, "0.5"},
        {12.5, "12.5"},
        {123456.789, "123456.789"},
        {-3.0, "-3"},
        {4294967295.0, "4294967295"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {1e15, "1000000000000000"},
        {9007199254740993.0, "9007199254740992"},
        {1e16, "10000000000000000"},
        {1e21, "1000000000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00009, "9e-05"},
        {0.00001, "1e-05"},
        {2.5e-5, "2.5e-05"},
        {-1.5e-7, "-1.5e-07"},
        {1e-10, "1e-10"},
        {1e-100, "1e-100"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-1234.5e-9, "-1.2345e-06"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;

    // The largest double has 309 digits before the point. Its 17 shortest digits are followed by
    // 292 zeros, not by the digits of the exact integer.
    const std::string max = format_number(std::numeric_limits<double>::max());
    EXPECT_EQ(max, "17976931348623157" + std::string(292, '0'));
}

// Whatever the layout, the text must read back to the same double.
TEST(FormatNumberTest, ReadsBackExactly) {
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and the infinities are written as "0", so they cannot read back to their own bits.
        if (!std::isfinite(value)) continue;
        const std::string text = format_number(value);
        ASSERT_EQ(text.find('+'), std::string::npos) << text;
        double back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Comparing bytes rather than values tells -0.0 from 0.0, which == would call equal.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        if (std::fabs(value) >= 1) {
            ASSERT_EQ(text.find('e'), std::string::npos) << text;
        }
    }
}

// In the plain layout the text is the shortest fixed text that reads back: coordinates with a
// few decimals, as documents hold them, and doubles of every bit pattern in the range.
TEST(FormatNumberTest, PlainLayoutIsTheShortestFixedText) {
    std::mt19937_64 random(2026);
    auto shortest_fixed = [](double value) {
        char buffer[64];
        // Given no precision, to_chars writes the fewest digits that read back. It adds no
        // terminating zero, so the string is built from the end pointer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, result.ptr);
    };
    for (int i = 0; i < 100000; ++i) {
        // The remainder is cast to signed before the subtraction, so the result runs from
        // -1,000,000,000 to 999,999,999. Dividing by 10^0 to 10^7 gives up to seven decimals:
        // 123456789 over 10^3 is 123456.789.
        const auto whole = static_cast<std::int64_t>(random() % 2'000'000'000) - 1'000'000'000;
        const double value = static_cast<double>(whole) / std::pow(10.0, static_cast<double>(random() % 8));
        // Zero and values near the switch to an exponent are skipped, since fixed text is no
        // reference for that layout.
        if (std::fabs(value) < 1e-3) continue;
        ASSERT_EQ(format_number(value), shortest_fixed(value)) << whole;
    }
    int compared = 0;
    while (compared < 20000) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // The condition is negated as a whole so that NaN, for which both comparisons are false,
        // is skipped too. Only about one pattern in 34 falls in the range, hence a loop that
        // counts accepted values.
        if (!(std::fabs(value) >= 1e-3 && std::fabs(value) < 1e15)) continue;
        ASSERT_EQ(format_number(value), shortest_fixed(value));
        ++compared;
    }
}

TEST(FormatNumberTest, ListsAndDigits) {
    EXPECT_EQ(format_number_list(std::vector<double>{0, 0, 1, 1}), "0 0 1 1");
    EXPECT_EQ(format_number_list(std::vector<double>{}), "");
    EXPECT_EQ(format_number_list(std::vector<double>{-0.0, 1e-5, 2.5}), "-0 1e-05 2.5");
    EXPECT_EQ(format_transform(std::array<double, 6>{1, 0, 0, 1, 0, 0}), "1 0 0 1 0 0");
    EXPECT_EQ(format_transform(std::array<double, 6>{0.5, 0, 0, -1, 306.25, -1e-6}),
              "0.5 0 0 -1 306.25 -1e-06");
}

// A missing reference is "n", which keeps it apart from the valid id 0, "u0". Ids are lowercase
// hexadecimal without padding: 500 is 0x1F4 and gives "u1f4".
TEST(FormatObjectRefTest, Table) {
    EXPECT_EQ(format_object_ref(std::nullopt), "n");
    EXPECT_EQ(format_object_ref(0u), "u0");
    EXPECT_EQ(format_object_ref(1u), "u1");
    EXPECT_EQ(format_object_ref(0x1F4u), "u1f4");
    EXPECT_EQ(format_object_ref(0xFFFFFFFFu), "uffffffff");
}

// File times count 100-nanosecond ticks from 1601, so this is 11,644,473,600 seconds times
// 10,000,000.
constexpr std::uint64_t kUnixEpoch = 116'444'736'000'000'000;  // 1970-01-01 as a file time

TEST(FormatFiletimeTest, WithoutOrWithOneXmpDate) {
    EXPECT_EQ(format_filetime(kUnixEpoch, {}), "1970-01-01T00:00:00");
    // One tick short of a full second: fractions are cut off, not rounded.
    EXPECT_EQ(format_filetime(kUnixEpoch + 9'999'999, {}), "1970-01-01T00:00:00");
    EXPECT_EQ(format_filetime(kUnixEpoch + 10'000'000, {}), "1970-01-01T00:00:01");
    EXPECT_EQ(format_filetime(0, {}), "1601-01-01T00:00:00");

    // An XmpDate holds UTC seconds since 1970, then the zone offset in seconds. A lone date
    // supplies the offset however far it is from the time.
    const XmpDate plus_one_hour[] = {{0, 3600}};
    const XmpDate minus_five_hours[] = {{1'000'000'000, -18000}};
    EXPECT_EQ(format_filetime(kUnixEpoch, plus_one_hour), "1970-01-01T01:00:00");
    EXPECT_EQ(format_filetime(kUnixEpoch, minus_five_hours), "1969-12-31T19:00:00");
    // A negative offset before the file-time epoch floors into the previous day.
    EXPECT_EQ(format_filetime(0, minus_five_hours), "1600-12-31T19:00:00");
}

// Distance is counted in days of the year. 1 March 2024 is 46 days from 15 January and 135 from 15
// July, so it takes +1 hour. 15 December is 154 days from 15 July and 335 from 15 January;
// wrapping around the year would make January nearer, at 31.
TEST(FormatFiletimeTest, NearestDayOfYearChoosesTheOffset) {
    const XmpDate dates[] = {
        {1'547'553'600, 3600},  // 2019-01-15 12:00 UTC
        {1'563'192'000, 7200},  // 2019-07-15 12:00 UTC
    };
    // File times in 2024, 10:30:15 UTC: the year does not matter, only the season.
    EXPECT_EQ(format_filetime(133'537'626'150'000'000, dates), "2024-03-01T11:30:15");
    EXPECT_EQ(format_filetime(133'669'818'150'000'000, dates), "2024-08-01T12:30:15");
    // No wrap around the year's end: 15 December is nearer to July.
    EXPECT_EQ(format_filetime(133'787'322'150'000'000, dates), "2024-12-15T12:30:15");

    // Equal distances: the later UTC time wins; equal times: the first listed.
    const XmpDate same_day[] = {{1'547'553'600, 3600}, {1'547'553'600 + 365 * 86400, -3600},
                                {1'547'553'600 + 365 * 86400, 7200}};
    // The second and third dates fall on the same day a year later and beat the first. They tie
    // with each other, so the one listed earlier gives -1 hour: 10:30 becomes 09:30.
    EXPECT_EQ(format_filetime(133'537'626'150'000'000, same_day), "2024-03-01T09:30:15");
}

// The dates kept for choosing, at most one per day of the year, give every
// time the zone the whole list gives: many years of dates, several of them
// per day, ties of equal times with other zones among them.
TEST(FormatFiletimeTest, ChoosableDatesFormatAsTheWholeList) {
    std::vector<XmpDate> dates;
    std::uint64_t state = 1;
    // A linear congruential generator whose unsigned product wraps modulo 2^64. The shift drops
    // the low bits, which repeat with short periods, and leaves 31 bits, enough for the largest
    // bound used, 630,720,000.
    const auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int64_t>((state >> 33) % bound);
    };
    constexpr std::int64_t kTenYears = 10 * 365 * 86400;
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t seconds = 1'500'000'000 + next(kTenYears);
        // Offsets are quarter hours from -7 to +7 hours.
        dates.push_back({seconds, 900 * (next(57) - 28)});
        if (i % 7 == 0) dates.push_back({seconds, 900 * (next(57) - 28)});
    }
    const std::vector<XmpDate> chosen = choosable_xmp_dates(dates);
    EXPECT_LE(chosen.size(), 366u);
    // The lower bound catches a choice that drops whole days: about 3,400 dates spread over ten
    // years should touch nearly every day of the year.
    EXPECT_GT(chosen.size(), 300u);
    for (int i = 0; i < 3000; ++i) {
        // These times lie between 1970 and 1989, before the first date in 2017, so agreement rests
        // on the day of the year alone.
        const std::uint64_t time = kUnixEpoch + 10'000'000 * static_cast<std::uint64_t>(next(2 * kTenYears));
        ASSERT_EQ(format_filetime(time, chosen), format_filetime(time, dates)) << time;
    }
    EXPECT_TRUE(choosable_xmp_dates({}).empty());
    // Three dates on 2 January: the later time beats the first date, and the first listed of the
    // two equal times leaves offset 120.
    const XmpDate one_day[] = {{86400, 60}, {86400 + 5, 120}, {86400 + 5, 180}};
    ASSERT_EQ(choosable_xmp_dates(one_day).size(), 1u);
    EXPECT_EQ(choosable_xmp_dates(one_day)[0].offset, 120);
}

// Adding the smallest offset to file time 0, which is negative in Unix seconds, passes the range
// of 64-bit integers, and signed overflow is undefined. The extreme offsets are therefore checked
// for a non-empty result and a negative year, not for exact text.
TEST(FormatFiletimeTest, ExtremesStayDefined) {
    EXPECT_EQ(format_filetime(std::numeric_limits<std::uint64_t>::max(), {}),
              "60056-05-28T05:36:10");
    const XmpDate huge[] = {{0, std::numeric_limits<std::int64_t>::max()}};
    const XmpDate tiny[] = {{0, std::numeric_limits<std::int64_t>::min()}};
    EXPECT_FALSE(format_filetime(std::numeric_limits<std::uint64_t>::max(), huge).empty());
    EXPECT_EQ(format_filetime(0, tiny).front(), '-');
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, Table) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string_view("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(base64_encode(bytes_of(input)), output) << input;
    }
    // The six-bit groups are 62, 63 and 60, so this covers both non-alphanumeric characters of the
    // standard alphabet and a single "=".
    EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

// 57 bytes are 19 groups of three and fill exactly 76 characters. Line feeds stand between lines
// and not after the last one, as the 57 and 114 byte cases show.
TEST(Base64Test, LineFeedAfterEvery76Characters) {
    const std::string exact = base64_encode(std::vector<std::uint8_t>(57, 0));
    EXPECT_EQ(exact, std::string(76, 'A'));

    const std::string longer = base64_encode(std::vector<std::uint8_t>(58, 0));
    EXPECT_EQ(longer, std::string(76, 'A') + "\nAA==");

    const std::string two_lines = base64_encode(std::vector<std::uint8_t>(114, 0));
    EXPECT_EQ(two_lines, std::string(76, 'A') + "\n" + std::string(76, 'A'));

    // Every length: full lines of 76 but the last, four characters a started group, and
    // nothing written outside the alphabet, "=" and the line feeds.
    for (std::size_t n = 0; n < 300; ++n) {
        std::vector<std::uint8_t> data(n);
        // Since 37 is odd, 256 consecutive indexes give all 256 byte values.
        for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string text = base64_encode(data);
        std::size_t characters = 0;
        std::size_t line = 0;
        for (char c : text) {
            if (c == '\n') {
                ASSERT_EQ(line, 76u) << n;
                line = 0;
                continue;
            }
            // The cast is needed because isalnum is undefined for negative char values.
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') << n;
            ++characters;
            ++line;
        }
        EXPECT_EQ(characters, (n + 2) / 3 * 4) << n;
        EXPECT_LE(line, 76u) << n;
    }
}

// Each control character becomes its own processing instruction with four lowercase hexadecimal
// digits, tab and line feed included. Spaces and UTF-8 bytes from 0x80 up pass through, even where
// char is signed and those bytes are negative.
TEST(EncodeControlCharsTest, Table) {
    EXPECT_EQ(encode_control_chars_as_aid("a\nb"), "a<?AID 000a?>b");
    EXPECT_EQ(encode_control_chars_as_aid("\t"), "<?AID 0009?>");
    EXPECT_EQ(encode_control_chars_as_aid("\r\x1F"), "<?AID 000d?><?AID 001f?>");
    EXPECT_EQ(encode_control_chars_as_aid(std::string_view("x\0y", 3)), "x<?AID 0000?>y");
    EXPECT_EQ(encode_control_chars_as_aid("plain \xC3\xA9 text "), "plain \xC3\xA9 text ");
}

}  // namespace
}  // namespace quib
