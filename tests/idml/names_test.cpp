#include "idml/names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/xml_writer.hpp"
#include "warnings.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

TEST(NamesTest, EscapesAndCaretCodes) {
    const std::pair<std::string_view, std::string_view> escapes[] = {
        {"a%b:c\r", "a%25b%3ac%0d"},
        {"100%", "100%25"},
        {"", ""},
        {"%3a", "%253a"},  // an escape already in the name is escaped again
        {"PANTONE 123 C\n", "PANTONE 123 C\n"},
        {"::%", "%3a%3a%25"},  // specials back to back, none after them
    };
    for (const auto& [name, escaped] : escapes) EXPECT_EQ(escape_name(name), escaped) << name;

    EXPECT_EQ(caret_encode_with_id_prefix("\t"), "$ID/^t");
    EXPECT_EQ(caret_encode_with_id_prefix(""), "$ID/");
    EXPECT_EQ(caret_encode_with_id_prefix("a\b\n\xE2\x80\x94\xE2\x80\x83z\xE2\x80\x82"),
              "$ID/a^y^n^_^mz\xE2\x80\x82");  // an EN SPACE stays

    const std::vector<std::string> path{"A:B", "C"};
    EXPECT_EQ(join_colon_path(path), "A\\:B:C");
    EXPECT_EQ(escape_colons(":a::"), "\\:a\\:\\:");
    EXPECT_EQ(escape_name(join_colon_path(path)), "A\\%3aB%3aC");
    EXPECT_EQ(join_colon_path(std::vector<std::string>{}), "");
    EXPECT_EQ(join_colon_path(std::vector<std::string>{"Solo"}), "Solo");
}

TEST(NamesTest, SelfIds) {
    EXPECT_EQ(color_self_id("", 0x2A), "Color/u2a");
    EXPECT_EQ(color_self_id("Black", 7), "Color/Black");
    EXPECT_EQ(color_self_id("PANTONE 123:C", 7), "Color/PANTONE 123%3aC");
    EXPECT_EQ(gradient_self_id("", 500), "Gradient/u1f4");
    EXPECT_EQ(gradient_self_id("Sky%", 500), "Gradient/Sky%25");
    EXPECT_EQ(mixed_ink_self_id("Ink:1", true), "MixedInkGroup/Ink%3a1");
    EXPECT_EQ(mixed_ink_self_id("Ink:1", false), "MixedInk/Ink%3a1");

    EXPECT_EQ(destination_self_id(DestinationKind::DocumentPage, "p:1", 9), "HyperlinkPageDestination/p%3a1");
    EXPECT_EQ(destination_self_id(DestinationKind::Url, "http://x", 9),
              "HyperlinkURLDestination/http%3a//x");
    EXPECT_EQ(destination_self_id(DestinationKind::Text, "t", 9), "HyperlinkTextDestination/t");
    EXPECT_EQ(destination_self_id(DestinationKind::Paragraph, "q", 9), "ParagraphDestination/q");
    EXPECT_EQ(destination_self_id(DestinationKind::ExternalPage, "ignored", 500), "u1f4");
}

TEST(NamesTest, FontReferenceName) {
    struct Case {
        std::optional<std::uint8_t> user_script;
        FontFamilyNames family;
        std::string reference;
        std::string plain;
    };
    const Case cases[] = {
        {std::nullopt, {"Minion Pro", "", 0, true}, "$ID/Minion Pro", "Minion Pro"},
        {std::nullopt, {"Kozuka", "小塚", 1, false}, "Kozuka", "Kozuka"},
        {1, {"Kozuka", "小塚", 1, false}, "小塚", "小塚"},
        {1, {"Kozuka", "小塚", 1, true}, "$ID/小塚", "小塚"},
        {2, {"Kozuka", "小塚", 1, false}, "Kozuka", "Kozuka"},
        {0, {"Kozuka", "小塚", 0, false}, "Kozuka", "Kozuka"},  // script byte 0 never matches
        {1, {"Kozuka", "", 1, false}, "Kozuka", "Kozuka"},
    };
    for (const Case& c : cases) {
        const FontReferenceName names = font_reference_name(c.user_script, c.family);
        EXPECT_EQ(names.reference, c.reference) << c.family.name;
        EXPECT_EQ(names.plain, c.plain) << c.family.name;
    }
}

TEST(NamesTest, KeyboardShortcuts) {
    using Texts = std::pair<std::optional<std::string>, std::string>;
    struct Case {
        std::optional<ShortcutKey> key;
        std::optional<std::uint16_t> platform;
        std::optional<Texts> texts;
    };
    const Case cases[] = {
        {std::nullopt, 0, std::nullopt},
        {ShortcutKey{0, 12}, 0, Texts{"0 0", "0 0 0"}},
        {ShortcutKey{0x80000041, 5}, std::nullopt, Texts{"0 0", "5 65 1"}},
        {ShortcutKey{0xC0000039, 8}, 0, Texts{"8 92", "0 0 0"}},
        {ShortcutKey{0xC0000039, 8}, 3, Texts{"8 105", "0 0 0"}},
        {ShortcutKey{0xC0000030, 1}, 0, Texts{"1 82", "0 0 0"}},
        {ShortcutKey{0xC0000037, 1}, 0, Texts{"1 89", "0 0 0"}},
        {ShortcutKey{0xC0000038, 1}, 0, Texts{"1 91", "0 0 0"}},
        {ShortcutKey{0xC0000030, 1}, 3, Texts{"1 96", "0 0 0"}},
        {ShortcutKey{0xC0000035, 1}, std::nullopt, Texts{std::nullopt, "0 0 0"}},
        {ShortcutKey{0xC0000035, 1}, 1, Texts{std::nullopt, "0 0 0"}},
        {ShortcutKey{0xC0000041, 1}, 0, std::nullopt},  // not a keypad digit
        {ShortcutKey{0x00000041, 1}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = keyboard_shortcut_value(c.key, c.platform);
        const std::string label = c.key ? std::to_string(c.key->key_code) : "none";
        ASSERT_EQ(result.has_value(), c.texts.has_value()) << label;
        if (!result) continue;
        EXPECT_EQ(result->keyboard_shortcut, c.texts->first) << label;
        EXPECT_EQ(result->extended, c.texts->second) << label;
    }
}

// References pay for their names past the free length; a style whose
// reference was refused once stays refused, so that the package names it one
// way from then on.
TEST(NamesTest, ReferenceBudget) {
    constexpr std::size_t kMiB = 1024 * 1024;
    ReferenceBudget budget;
    EXPECT_TRUE(budget.pay(1, kFreeReferenceNameBytes));  // free
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.pay(2, kFreeReferenceNameBytes + kMiB)) << i;
    // 1 MiB is left: a reference of 2 MiB past the free length is refused,
    // and from then on every reference to that style, however short.
    EXPECT_FALSE(budget.pay(3, kFreeReferenceNameBytes + 2 * kMiB));
    EXPECT_FALSE(budget.pay(3, kFreeReferenceNameBytes + 1));
    EXPECT_TRUE(budget.pay(4, kFreeReferenceNameBytes + kMiB));
    EXPECT_FALSE(budget.pay(4, kFreeReferenceNameBytes + 1));
    EXPECT_TRUE(budget.pay(5, kFreeReferenceNameBytes));
    EXPECT_EQ(budget.over_budget(), (HashSet<std::uint32_t>{3, 4}));
}

// What a budget weighs of a name is never less than what the XML writer
// writes for it, as an attribute value or as character data.
TEST(NamesTest, WrittenValueBytes) {
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"Minion Pro", 10},
        {"\"", 6},
        {"&", 5},
        {"<>", 8},
        {"\t\n", 10},
        {"\r", 10},
        {"\x01\x1f", 20},
        {"\xC3\xA9t\xC3\xA9", 5},  // other bytes of UTF-8 as they stand
        {"a\"b&c<d>e", 24},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(written_value_bytes(text), bytes) << text;
        EXPECT_LE(fixture::written_attribute_value(text).size(), bytes) << text;
        const auto written = [](std::string_view content) {
            XmlWriter writer;
            writer.start_element("a");
            writer.write_text(content);
            return writer.finish_xml().size();
        };
        EXPECT_LE(written(text) - written(""), bytes) << text;
    }
    // In a style reference a name's colons and percent signs are escaped first.
    EXPECT_EQ(written_path_name_bytes("a:b%\r\""), 1 + 4 + 1 + 3 + 3 + 6);
    EXPECT_EQ(escape_name(escape_colons("a:b%\r\"")), "a\\%3ab%25%0d\"");

    // Up to 25 bytes nothing is looked at: even ten bytes each stay free.
    EXPECT_EQ(written_reference_cost(std::string(25, '\x01')), 0u);
    EXPECT_EQ(written_reference_cost(std::string(42, '"')), 0u);
    EXPECT_EQ(written_reference_cost(std::string(43, '"')), 2u);
    EXPECT_EQ(written_reference_cost(std::string(300, 'a')), 44u);
}

// Uses past the free length are paid while the budget lasts; a resource
// refused once is refused from then on. The next writing leaves out what
// does not fit when every use asked for is paid in UID order, and warns
// once for each.
TEST(NamesTest, NameUseBudget) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::string free_name(kFreeReferenceNameBytes, 'a');
    const std::string one_mib(kFreeReferenceNameBytes + kMiB, 'a');
    WarningList warnings;
    NameUseBudget budget(warnings);
    int asked = 0;
    const auto kind = [&] {
        ++asked;
        return std::string_view("colour");
    };
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(budget.pay(1, free_name, kind));
    EXPECT_EQ(asked, 0);  // a free use makes no text
    EXPECT_TRUE(budget.pay(2, one_mib, "language"));
    EXPECT_TRUE(budget.pay(3, one_mib, kind));
    EXPECT_TRUE(budget.pay(3, one_mib, kind));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(budget.refused());
    // 1 MiB is left: two more of resource 4 are too many.
    EXPECT_TRUE(budget.pay(4, one_mib, "font family"));
    EXPECT_FALSE(budget.pay(4, one_mib, "font family"));
    EXPECT_FALSE(budget.pay(4, one_mib, "font family"));
    EXPECT_FALSE(budget.pay(5, std::string(kFreeReferenceNameBytes + 1, 'a'), "TOC style"));
    EXPECT_TRUE(budget.refused());
    EXPECT_EQ(warnings.lines(), (std::vector<std::string>{
                                    "font family 4: its name repeats more than 4194304 bytes; its uses are left out",
                                    "TOC style 5: its name repeats more than 4194304 bytes; its uses are left out"}));
    // Asked for: 1 MiB of 2, 2 MiB of 3, 3 MiB of 4 and a byte of 5. In UID
    // order 2 and 3 fit, 4 does not, and 5 fits in what is left.
    const NameUsesLeftOut past = budget.past_budget();
    EXPECT_EQ(past, (NameUsesLeftOut{{4, "font family"}}));

    WarningList again;
    NameUseBudget next(again);
    next.leave_out(past);
    next.leave_out(past);
    EXPECT_FALSE(next.pay(4, "a", "font family"));  // even a free use
    EXPECT_TRUE(next.pay(5, std::string(kFreeReferenceNameBytes + 1, 'a'), "TOC style"));
    EXPECT_EQ(again.lines(), std::vector<std::string>{
                                 "font family 4: its name repeats more than 4194304 bytes; its uses are left out"});
    EXPECT_EQ(next.past_budget(), past);
    EXPECT_EQ(name_uses_left_out_warning("text variable", 7).view(),
              "text variable 7: its name and text repeat more than 4194304 bytes; its instances are left out");
}

}  // namespace
}  // namespace quib
