/*
 * Checks three things about DOM versions: the text produced from a header version and an optional
 * version record, the lenient parsing of such text, and the ordering used to gate features.
 * Formatting and parsing run over tables of input and expected result, and the input is streamed
 * into the failure message. The tests share no state, so they can run in any order.
 */
#include "idml/version.hpp"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(DomVersionTest, FormatFromHeaderAndVersionRecord) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        std::optional<RecordVersion> record;
        std::string text;
    };
    // Minors are lowered to a listed step: 16.3 and 16.4 both give 16.2, and 20.1 gives 20.0 while
    // 20.2 stays. A record of the same major is lowered too, so header 16.0 with record 16.4 gives
    // 16.2.
    const Case cases[] = {
        {16, 3, std::nullopt, "16.2"},
        {16, 4, std::nullopt, "16.2"},
        {20, 5, std::nullopt, "20.4"},
        {20, 1, std::nullopt, "20.0"},
        {20, 2, std::nullopt, "20.2"},
        {8, 0, std::nullopt, "8.0"},
        {21, 7, std::nullopt, "21.7"},
        {9, 2, std::nullopt, "9.0"},
        {9, 3, std::nullopt, "9.3"},
        {10, 4, std::nullopt, "10.4"},
        {11, 1, std::nullopt, "11.0"},
        {14, 3, std::nullopt, "14.0"},
        {17, 4, std::nullopt, "17.0"},
        {17, 5, std::nullopt, "17.5"},
        {18, 1, std::nullopt, "18.0"},
        {19, 2, std::nullopt, "19.0"},
        {17, 0, RecordVersion{17, 3}, "17.0"},
        {15, 0, RecordVersion{15, 1}, "15.1"},
        {17, 5, RecordVersion{18, 3}, "17.5"},  // a record of another major is ignored
        {16, 0, RecordVersion{16, 4}, "16.2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_dom_version(c.major, c.minor, c.record), c.text)
            << c.major << "." << c.minor;
    }
}

TEST(DomVersionTest, Parse) {
    struct Case {
        std::string_view text;
        DomVersion version;
    };
    // A part that fails to parse becomes 0 without spoiling the other: 4294967296 is one past the
    // 32-bit maximum, so "4294967296.1" gives 0.1.
    const Case cases[] = {
        {"16.2", {16, 2}},       {"16", {16, 0}},        {"16.2.5", {16, 2}},
        {"+16.+2", {16, 2}},     {"x.2", {0, 2}},        {"-1.2", {0, 2}},
        {"", {0, 0}},            {"+.3", {0, 3}},        {"16.", {16, 0}},
        {"4294967295.4294967295", {4294967295u, 4294967295u}},
        {"4294967296.1", {0, 1}}, {"9999999999.1", {0, 1}}, {"16 .2", {0, 2}},
        {"00016.02", {16, 2}},
    };
    for (const Case& c : cases) {
        const DomVersion v = parse_dom_version(c.text);
        EXPECT_EQ(v.major, c.version.major) << c.text;
        EXPECT_EQ(v.minor, c.version.minor) << c.text;
    }
}

TEST(DomVersionTest, GatesCompareMajorThenMinor) {
    const DomVersion at_least{21, 4};
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_TRUE((DomVersion{21, 4} >= at_least));
    EXPECT_TRUE((DomVersion{22, 0} >= at_least));
    EXPECT_FALSE((DomVersion{21, 3} >= at_least));
    // 9.9 passes although its minor exceeds 0, because the lower major decides first.
    const DomVersion at_most{10, 0};
    EXPECT_TRUE((DomVersion{9, 9} <= at_most));
    EXPECT_TRUE((DomVersion{10, 0} <= at_most));
    EXPECT_FALSE((DomVersion{10, 1} <= at_most));
}

}  // namespace
}  // namespace quib
