/*
 * Guesses a user-interface language by looking a localized text up in a fixed table, one for black
 * swatch names and one for InCopy labels. Both public functions share one linear search and differ
 * only in the table they pass.
 */
#include "idml/ui/ui_language.hpp"

#include <utility>

namespace quib {
namespace {

using Entry = std::pair<std::string_view, UiLanguage>;

// Compared byte for byte as UTF-8: no case folding, no normalization.
constexpr Entry kBlackSwatchNames[] = {
    {"Black", UiLanguage::English},
    {"Noir", UiLanguage::French},
    {"Schwarz", UiLanguage::German},
    {"Zwart", UiLanguage::Dutch},
    {"Nero", UiLanguage::Italian},
    {"검정", UiLanguage::Korean},
    {"黒", UiLanguage::Japanese},
    {"黑色", UiLanguage::Chinese},
    {"Černá", UiLanguage::Czech},  // precomposed letters
    {"Preto", UiLanguage::Portuguese},
    {"Черный", UiLanguage::Russian},
};

// This table has no Czech, Portuguese or Russian row, so labels in those languages give Unknown.
// The two Chinese rows differ in one character and share a result.
constexpr Entry kInCopyLabels[] = {
    {"Unassigned InCopy Content", UiLanguage::English},
    {"Contenu InCopy non affecté", UiLanguage::French},
    {"Nicht zugewiesener InCopy-Inhalt", UiLanguage::German},
    {"Niet toegewezen InCopy-inhoud", UiLanguage::Dutch},
    {"Contenuto InCopy non assegnato", UiLanguage::Italian},
    {"할당되지 않은 InCopy 내용", UiLanguage::Korean},
    {"アサインされていない InCopy の内容", UiLanguage::Japanese},
    {"未指定的 InCopy 內容", UiLanguage::Chinese},  // traditional
    {"未指定的 InCopy 内容", UiLanguage::Chinese},  // simplified
};

// N is deduced, so tables of different lengths share the search. A present but empty text matches
// no row and gives Unknown, not Absent.
template <std::size_t N>
UiLanguage lookup(const Entry (&table)[N], std::optional<std::string_view> text) {
    if (!text) return UiLanguage::Absent;
    for (const Entry& entry : table) {
        if (entry.first == *text) return entry.second;
    }
    return UiLanguage::Unknown;
}

}  // namespace

UiLanguage guess_language_from_black_swatch(std::optional<std::string_view> name) {
    return lookup(kBlackSwatchNames, name);
}

UiLanguage guess_language_from_incopy_label(std::optional<std::string_view> label) {
    return lookup(kInCopyLabels, label);
}

}  // namespace quib
