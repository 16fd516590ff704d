/*
 * Writes a Language element for each language of the document, in the order sorted_by_uid gives.
 * write_language_elements hands each one to write_language, which claims the element's Self first
 * and opens the element once the claim has succeeded. The quotes and the two vendor attributes
 * depend on a choice: set_quotes takes them from the first source that has an answer, and
 * vendor_value turns a stored code into text or into no attribute at all. The name tables are
 * compared with the stored language name, exactly and case by case.
 */
#include <algorithm>
#include <vector>

#include "idml/context.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/name_text.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Replaces both the primary and the sublanguage name of the language "Neutral", whatever names are
// stored for it.
constexpr std::string_view kNoLanguage = "$ID/[No Language]";

// Languages whose vendor of kind 0 with an empty name writes "$ID/".
constexpr std::string_view kHyphenationLanguages[] = {
    "Albanian",    "Arabic",     "Byelorussian", "Chinese: Hong Kong", "Chinese: Simplified",
    "Chinese: Taiwan", "Chinese: Traditional", "Icelandic", "Japanese", "Korean",
    "Neutral",     "Vietnamese", "cy_GB",        "en_US+Medical",      "eu_ES",
    "fo_FO",       "fy_NL",      "ga_IE",        "gl_ES",              "gv_GB",
    "ko_KR",       "la_VA",      "lb_LU",        "mk_MK",              "mn_MN",
    "ms_MY",       "ne_NE",      "oc_FR",        "sr_RS",              "sr_RS-Cyr",
    "sr_RS-Lat",   "tk_TM",      "uz_UZ",
};

// The hyphenation list without the languages that have a spelling vendor.
constexpr std::string_view kNotInSpellingList[] = {"Arabic", "Vietnamese", "en_US+Medical",
                                                    "ko_KR"};

enum class VendorList { Hyphenation, Spelling };

// The spelling list is a subset of the hyphenation list, so the first test holds for both.
// "Arabic" is in for Hyphenation but out for Spelling, "Icelandic" is in for both, and a name
// outside the first table is in neither.
bool in_vendor_list(std::string_view name, VendorList list) {
    const auto has = [&](const auto& names) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    if (!has(kHyphenationLanguages)) return false;
    return list == VendorList::Hyphenation || !has(kNotInSpellingList);
}

// nullopt leaves the attribute out, which differs from writing "$ID/". A vendor named "X" gives
// "X" for code 1, "$ID/X" for code 10, "$ID/" for code 3 and nothing for code 0, where a non-empty
// name rules out the list's "$ID/".
std::optional<std::string> vendor_value(const LanguageVendor& vendor, std::string_view language,
                                        VendorList list) {
    switch (vendor.code) {
        case 0:
            if (vendor.name.empty() && in_vendor_list(language, list)) return "$ID/";
            return std::nullopt;
        case 1: return vendor.name;
        case 3: return "$ID/";
        case 10: return "$ID/" + vendor.name;
        default: return std::nullopt;
    }
}

struct BuiltInQuotes {
    std::string_view language;
    std::string_view single_quotes;
    std::string_view double_quotes;
};

// The last resort for languages without quotes of their own or of the defaults.
constexpr BuiltInQuotes kBuiltInQuotes[] = {
    {"Romanian", "\u201A\u2019", "\u201E\u201D"},
    {"Korean", "''", "\"\""},
    {"Japanese", "''", "\"\""},
    {"Hebrew", "''", "\"\""},
};

// The first source found ends the search, even when it is incomplete: a keyed entry with
// SingleQuotes alone writes that one attribute, and the built-in table is not asked for the other.
// The keyed values are looked up by the display text, the built-in table by the stored name.
void set_quotes(XmlWriter& writer, const Language& language, std::string_view display) {
    if (language.quotes) {
        writer.set_attribute("SingleQuotes", language.quotes->single_quotes);
        writer.set_attribute("DoubleQuotes", language.quotes->double_quotes);
        return;
    }
    if (const auto entry = lookup_keyed_values("Language", display)) {
        for (std::string_view name : {"SingleQuotes", "DoubleQuotes"}) {
            if (const std::string* value = entry->attribute(name)) writer.set_attribute(name, *value);
        }
        return;
    }
    for (const BuiltInQuotes& quotes : kBuiltInQuotes) {
        if (quotes.language != language.name) continue;
        writer.set_attribute("SingleQuotes", quotes.single_quotes);
        writer.set_attribute("DoubleQuotes", quotes.double_quotes);
        return;
    }
}

void write_language(const WriterContext& context, XmlWriter& writer, const Language& language) {
    const bool neutral = language.name == "Neutral";
    const auto id_name = [&](std::string_view name) {
        return neutral ? std::string(kNoLanguage) : "$ID/" + std::string(name);
    };
    const NameText name = language_name_text(language.name);
    const std::string& display = name.str();
    // The claim must come before start_element: a null result leaves the language out, and nothing
    // may have been written by then.
    const AttributeText* self = context.selves.claim("Language/" + escape_name(display),
                                                     {"language name taken", "language", language.uid});
    if (!self) return;
    writer.start_element("Language");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", name);
    set_quotes(writer, language, display);
    writer.set_attribute("PrimaryLanguageName", id_name(language.primary_name));
    writer.set_attribute("SublanguageName", id_name(language.sublanguage_name));
    writer.set_attribute("Id", std::to_string(language.language_id));
    if (auto value = vendor_value(language.hyphenation_vendor, language.name,
                                  VendorList::Hyphenation)) {
        writer.set_attribute("HyphenationVendor", *value);
    }
    if (auto value = vendor_value(language.spelling_vendor, language.name, VendorList::Spelling)) {
        writer.set_attribute("SpellingVendor", *value);
    }
    writer.end_element();
}

}  // namespace

void write_language_elements(const WriterContext& context, XmlWriter& writer) {
    for (const Language* language : sorted_by_uid(context.document.languages)) {
        write_language(context, writer, *language);
    }
}

}  // namespace quib
