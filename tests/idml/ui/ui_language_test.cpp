/*
 * Checks the guess of the interface language from two localised strings, the name of the black
 * swatch and a label for unassigned content. Both lookups tell a missing string (Absent) from one
 * that matches nothing (Unknown).
 */
#include "idml/ui/ui_language.hpp"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(LanguageGuessTest, BlackSwatchNames) {
    // Names match exactly, without trimming, case folding or Unicode normalisation, so a trailing
    // space or a decomposed accent gives Unknown. The last literal is split after \x8C because the
    // "e" that follows is a hex digit and would join the escape.
    const std::pair<std::optional<std::string_view>, UiLanguage> cases[] = {
        {std::nullopt, UiLanguage::Absent},
        {"Black", UiLanguage::English},
        {"Noir", UiLanguage::French},
        {"Schwarz", UiLanguage::German},
        {"Zwart", UiLanguage::Dutch},
        {"Nero", UiLanguage::Italian},
        {"검정", UiLanguage::Korean},
        {"黒", UiLanguage::Japanese},
        {"黑色", UiLanguage::Chinese},
        {"Černá", UiLanguage::Czech},
        {"Preto", UiLanguage::Portuguese},
        {"Черный", UiLanguage::Russian},
        {"Чёрный", UiLanguage::Unknown},
        {"black", UiLanguage::Unknown},
        {"Black ", UiLanguage::Unknown},
        {"", UiLanguage::Unknown},
        {"C\xCC\x8C" "erna\xCC\x81", UiLanguage::Unknown},  // combining marks
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(guess_language_from_black_swatch(name), code) << name.value_or("(absent)");
    }
}

TEST(LanguageGuessTest, InCopyLabels) {
    // Two spellings of the Chinese label lead to the same result. A lower-case "content" is enough
    // to miss the English one.
    const std::pair<std::optional<std::string_view>, UiLanguage> cases[] = {
        {std::nullopt, UiLanguage::Absent},
        {"Unassigned InCopy Content", UiLanguage::English},
        {"Contenu InCopy non affecté", UiLanguage::French},
        {"Nicht zugewiesener InCopy-Inhalt", UiLanguage::German},
        {"Niet toegewezen InCopy-inhoud", UiLanguage::Dutch},
        {"Contenuto InCopy non assegnato", UiLanguage::Italian},
        {"할당되지 않은 InCopy 내용", UiLanguage::Korean},
        {"アサインされていない InCopy の内容", UiLanguage::Japanese},
        {"未指定的 InCopy 內容", UiLanguage::Chinese},
        {"未指定的 InCopy 内容", UiLanguage::Chinese},
        {"Unassigned InCopy content", UiLanguage::Unknown},
        {"Black", UiLanguage::Unknown},
    };
    for (const auto& [label, code] : cases) {
        EXPECT_EQ(guess_language_from_incopy_label(label), code) << label.value_or("(absent)");
    }
}

}  // namespace
}  // namespace quib
