/*
 * Checks, by a table of inputs and results, that unescape_font_name turns four hex digits in angle
 * brackets into a UTF-16 unit, writes UTF-8 and copies the rest.
 */
#include "model/fonts/font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quib {
namespace {

TEST(UnescapeFontName, EscapesBecomeUnitsAndTheRestIsCopied) {
    struct Case {
        const char* escaped;
        const char* expected;
    };
    // D83D and DE00 join to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The first expected literal
    // is split because B would extend the hex escape.
    const std::vector<Case> cases = {
        {"A<00e9>B", "A\xC3\xA9" "B"},
        {"<D83D><DE00>", "\xF0\x9F\x98\x80"},   // one character from a pair
        {"<D83D>x", "\xEF\xBF\xBDx"},           // unpaired high surrogate
        {"a<b", "a<b"},
        {"<00>", "<00>"},                       // two digits
        {"<+041>", "<+041>"},
        {"<0041", "<0041"},                     // no closing bracket
        {"<<0041>>", "<A>"},
        {"Kozuka Mincho Pr6N", "Kozuka Mincho Pr6N"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(unescape_font_name(c.escaped), c.expected) << c.escaped;
}

}  // namespace
}  // namespace quib
