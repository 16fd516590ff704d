// The Unicode tables behind the full lower-case mapping; the data is
// generated from the Unicode Character Database (tools/gen_unicode_lower.py).
#pragma once

#include <span>

namespace quib::unicode {

struct LowerMapping {
    char32_t code;
    char32_t lower;
};

// A lower-case form of more than one character.
struct SpecialLower {
    char32_t code;
    unsigned length;
    char32_t lower[3];
};

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Each sorted by code point; ranges do not overlap.
std::span<const LowerMapping> simple_lower_table();
std::span<const SpecialLower> special_lower_table();
std::span<const CodeRange> cased_table();
std::span<const CodeRange> case_ignorable_table();

}  // namespace quib::unicode
