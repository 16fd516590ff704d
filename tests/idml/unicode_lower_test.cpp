#include "idml/unicode_lower.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

TEST(UnicodeLowerTest, FullMappingWithFinalSigma) {
    struct Case {
        std::string text;
        std::string lower;
    };
    const Case cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"\xC3\x80\xC3\x89\xC3\x9F", "\xC3\xA0\xC3\xA9\xC3\x9F"},    // ÀÉß: ß has no lower form
        {"\xC4\xB0", "i\xCC\x87"},                                   // İ: two characters
        {"\xC7\x85", "\xC7\x86"},                                    // titlecase Dž
        {"\xE2\x84\xAA", "k"},                                       // Kelvin sign
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                    // Deseret, four bytes
        {"\xCE\xA3", "\xCF\x83"},                                    // Σ alone
        {"\xCE\x91\xCE\xA3", "\xCE\xB1\xCF\x82"},                    // ΑΣ: final
        {"\xCE\x91\xCE\xA3.", "\xCE\xB1\xCF\x82."},                  // ΑΣ.
        {"\xCE\x91\xCE\xA3\xCE\x91", "\xCE\xB1\xCF\x83\xCE\xB1"},    // ΑΣΑ: inside a word
        {"\xCE\x91'\xCE\xA3", "\xCE\xB1'\xCF\x82"},                  // Α'Σ: ' is passed over
        {"\xCE\x91\xCE\xA3'\xCE\x91", "\xCE\xB1\xCF\x83'\xCE\xB1"},  // ΑΣ'Α: cased after '
        {"1\xCE\xA3", "1\xCF\x83"},                                  // digits are not cased
        {"\xCE\x91\xCE\xA3\xCE\xA3", "\xCE\xB1\xCF\x83\xCF\x82"},    // ΑΣΣ
        {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},                          // invalid bytes stay
        {"\xED\xA0\x80Z", "\xED\xA0\x80z"},                          // an encoded surrogate stays
    };
    for (const Case& c : cases) EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
}

TEST(UnicodeLowerTest, CasedAndCaseIgnorable) {
    EXPECT_TRUE(is_cased(U'A'));
    EXPECT_TRUE(is_cased(U'\u00AA'));  // ª: Other_Lowercase
    EXPECT_FALSE(is_cased(U'1'));
    EXPECT_FALSE(is_cased(U'\u4E00'));
    EXPECT_TRUE(is_case_ignorable(U'\''));
    EXPECT_TRUE(is_case_ignorable(U'\u0301'));  // combining acute
    EXPECT_FALSE(is_case_ignorable(U'a'));
    EXPECT_FALSE(is_cased(U'\U0010FFFF'));
}

}  // namespace
}  // namespace quib
