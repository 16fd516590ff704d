// IndexOptions, the SnapZone of LayoutAdjustmentPreference and the default
// ContourOption of TextWrapPreference.
#include <algorithm>

#include "idml/context.hpp"
#include "idml/style_refs.hpp"
#include "idml/ui/ui_language.hpp"
#include "idml/preferences/part.hpp"
#include "idml/version.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Adds the index options, the snap zone and the default contour option to the settings list. Index
// options come from the document when it stores them, and otherwise from a fixed table plus a
// title and an entry separator chosen by guessed application language. The snap zone is written
// only where the document has no entry of its own, and the contour option only for a stored type
// with a name here. Each step finds its element by name or appends it, so it adds to what earlier
// steps put there.
constexpr const char* kNoParagraphStyle = "ParagraphStyle/$ID/[No paragraph style]";
constexpr const char* kNoCharacterStyle = "CharacterStyle/$ID/[No character style]";
// 0x101 is 257. add_default_index_options compares it with the first code of the version record to
// decide whether an English label brings a title.
constexpr std::uint16_t kFeatureSet257 = 0x101;

// What a document without index options gets before its title and separator.
constexpr std::pair<const char*, const char*> kIndexOptionDefaults[] = {
    {"TitleStyle", kNoParagraphStyle},
    {"ReplaceExistingIndex", "true"},
    {"IncludeBookDocuments", "false"},
    {"IncludeHiddenEntries", "false"},
    {"IndexFormat", "NestedFormat"},
    {"IncludeSectionHeadings", "true"},
    {"IncludeEmptyIndexSections", "false"},
    {"Level1Style", kNoParagraphStyle},
    {"Level2Style", kNoParagraphStyle},
    {"Level3Style", kNoParagraphStyle},
    {"Level4Style", kNoParagraphStyle},
    {"SectionHeadingStyle", kNoParagraphStyle},
    {"PageNumberStyle", kNoCharacterStyle},
    {"CrossReferenceStyle", kNoCharacterStyle},
    {"CrossReferenceTopicStyle", kNoCharacterStyle},
    {"FollowingTopicSeparator", "  "},
    {"PageRangeSeparator", "^="},
    {"BetweenPageNumbersSeparator", ", "},
    {"BeforeCrossReferenceSeparator", ". "},
    {"EntryEndSeparator", ""},
};

// Position i names separators[i] of the stored options, so the order is fixed by that list, which
// may hold at most these six.
constexpr const char* kSeparatorNames[] = {
    "FollowingTopicSeparator",       "BetweenPageNumbersSeparator", "BetweenEntriesSeparator",
    "BeforeCrossReferenceSeparator", "PageRangeSeparator",          "EntryEndSeparator",
};
// The position of PageRangeSeparator in kSeparatorNames, counted from 0; it must follow any
// reordering there.
constexpr std::size_t kPageRangeSeparator = 4;

struct StyleSlot {
    const char* name;
    bool paragraph;
};
// Runs parallel to the stored styles: slot i names styles[i] and says whether to look it up among
// paragraph styles or character styles.
constexpr StyleSlot kIndexStyleSlots[] = {
    {"Level1Style", true},         {"Level2Style", true},         {"Level3Style", true},
    {"Level4Style", true},         {"SectionHeadingStyle", true}, {"PageNumberStyle", false},
    {"CrossReferenceStyle", false}, {"CrossReferenceTopicStyle", false},
};

// Indexed by the stored contour type, from 0 for BoundingBox to 6 for SelectSubject. A type of 7
// or more writes no contour option.
constexpr const char* kContourTypes[] = {
    "BoundingBox",  "DetectEdges",    "AlphaChannel",  "PhotoshopPath",
    "GraphicFrame", "SameAsClipping", "SelectSubject",
};
constexpr std::pair<const char*, const char*> kContourExtras[] = {
    {"ContourTolerance", "5"},
    {"ContourThreshold", "25"},
    {"ContourAlphaIndex", "0"},
    {"ContourPathIndex", "-1"},
};
constexpr DomVersion kContourExtrasVersion{21, 4};

// Kept as text, so these digits reach the attribute without passing through number formatting.
constexpr const char* kMetricSnapZone = "0.70866141732283";

// Null stands for a value without a title. Callers test is_language first and pass the result
// straight on, so a language added to the enumeration needs a case here.
const char* index_title(UiLanguage language) {
    switch (language) {
        case UiLanguage::English:
        case UiLanguage::French:
        case UiLanguage::German:
        case UiLanguage::Dutch: return "Index";
        case UiLanguage::Italian: return "Indice";
        case UiLanguage::Korean: return "색인";
        case UiLanguage::Japanese:
        case UiLanguage::Chinese: return "索引";
        case UiLanguage::Czech: return "Rejstřík";
        case UiLanguage::Portuguese: return "Índice";
        case UiLanguage::Russian: return "Указатель";
        default: return nullptr;
    }
}

// Unknown and Absent are the two guesses that name no language. add_default_index_options still
// tells them apart, because they lead to different attributes.
bool is_language(UiLanguage language) {
    return language != UiLanguage::Unknown && language != UiLanguage::Absent;
}

const char* entry_separator(bool japanese) { return japanese ? "\u3001" : "; "; }

// Copies byte by byte and steps over the whole encoded dash on a match, so none of its bytes are
// left behind: "1–2" becomes "1^=2". Text without a dash comes back unchanged.
std::string replace_en_dashes(std::string_view text) {
    constexpr std::string_view kEnDash = "\u2013";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kEnDash)) {
            out += "^=";
            i += kEnDash.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

void add_stored_index_options(const WriterContext& context, const IndexOptions& options,
                              ElementAttributes& a) {
    a.emplace_back("Title", options.title);
    a.emplace_back("TitleStyle", resolve_default_style_reference(context, options.title_style, true));
    a.emplace_back("ReplaceExistingIndex", options.replace_existing_index ? "true" : "false");
    a.emplace_back("IncludeBookDocuments", options.include_book_documents ? "true" : "false");
    a.emplace_back("IncludeSectionHeadings", options.include_section_headings ? "true" : "false");
    // Only the page range separator has its en dashes replaced, which gives it the same "^=" that
    // the defaults table uses; the others are written as stored.
    for (std::size_t i = 0; i < options.separators.size(); ++i) {
        a.emplace_back(kSeparatorNames[i], i == kPageRangeSeparator
                                               ? replace_en_dashes(options.separators[i])
                                               : options.separators[i]);
    }
    for (std::size_t i = 0; i < options.styles.size(); ++i) {
        const StyleSlot& slot = kIndexStyleSlots[i];
        a.emplace_back(slot.name,
                       resolve_default_style_reference(context, options.styles[i], slot.paragraph));
    }
}

// The title and the separator between entries follow the language of the
// application that made the document, guessed from two localized names.
void add_default_index_options(const Document& document, ElementAttributes& a) {
    // Rows whose name is a reference attribute, such as the styles, are wrapped as references;
    // separators and flags stay plain text.
    for (const auto& [name, value] : kIndexOptionDefaults) {
        a.emplace_back(name, is_reference_attribute(name) ? fixed_reference(value) : AttributeText(value));
    }
    const UiLanguage swatch = guess_language_from_black_swatch(document.xmp_black_swatch_name);
    const UiLanguage label = guess_language_from_incopy_label(document.first_assignment_name);
    const auto add_title_and_separator = [&](UiLanguage title_language, bool japanese) {
        a.emplace_back("Title", index_title(title_language));
        a.emplace_back("BetweenEntriesSeparator", entry_separator(japanese));
    };
    // The swatch language decides the title, but the label, when there is one, decides the
    // separator. An English swatch with a Japanese label gives "Index" and the Japanese separator;
    // a Japanese swatch with an English label gives "索引" and "; ".
    if (is_language(swatch)) {
        const bool japanese = label == UiLanguage::Japanese ||
                              (label == UiLanguage::Absent && swatch == UiLanguage::Japanese);
        add_title_and_separator(swatch, japanese);
    } else if (label == UiLanguage::Absent) {
        // Neither name gives a language here. An unrecognized swatch still brings the separator
        // without a title; if the swatch is absent as well, neither attribute is written.
        if (swatch == UiLanguage::Unknown) a.emplace_back("BetweenEntriesSeparator", "; ");
    } else if (is_language(label)) {
        // An English label together with code 257 brings the separator but no title. Another label
        // language, or English with another code, brings both.
        const bool feature_set_257 = document.version_record_first_code == kFeatureSet257;
        if (feature_set_257 && label == UiLanguage::English) {
            a.emplace_back("BetweenEntriesSeparator", "; ");
        } else {
            add_title_and_separator(label, label == UiLanguage::Japanese);
        }
    } else {
        // The label exists but its language is unknown, so there is a separator and no title.
        a.emplace_back("BetweenEntriesSeparator", "; ");
    }
}

// The reference points into part.settings. A later call may append and move the elements, so
// finish with one reference before asking for the next.
Element& settings_element(PreferencesPart& part, std::string_view name) {
    return part.settings[find_or_add_element(part.settings, name)];
}

}  // namespace

AttributeText resolve_default_style_reference(const WriterContext& context, std::string_view name,
                                              bool paragraph) {
    // A style of the right name inside a group is passed over and the search goes on, so a later
    // ungrouped one can still match. An empty group path counts as no group.
    for (const auto& [uid, style] : context.document.text_styles) {
        if (style.is_paragraph != paragraph || style.name != name) continue;
        const auto group = context.style_group_paths.find(uid);
        if (group != context.style_group_paths.end() && !group->second.empty()) continue;
        return format_style_reference(context, true, uid, paragraph);
    }
    return fixed_reference(paragraph ? kNoParagraphStyle : kNoCharacterStyle);
}

void add_index_options(const WriterContext& context, PreferencesPart& part) {
    ElementAttributes& attributes = settings_element(part, "IndexOptions").attributes;
    if (const auto& options = context.document.preferences.index_options) {
        add_stored_index_options(context, *options, attributes);
    } else {
        add_default_index_options(context.document, attributes);
    }
}

void add_snap_zone_and_contour_option(const WriterContext& context, PreferencesPart& part) {
    const Document& document = context.document;
    const Preferences& prefs = document.preferences;
    const UiLanguage label = guess_language_from_incopy_label(document.first_assignment_name);
    // An entry of the document takes precedence, and an absent label writes nothing. An unknown
    // label does pass, and gets the metric value below.
    if (!prefs.find_entry("LayoutAdjustmentPreference", "SnapZone") && label != UiLanguage::Absent) {
        bool metric = false;
        // One entry with millimeters or centimeters is enough; later entries cannot reset the
        // flag.
        for (const PreferenceEntry& entry : prefs.entries) {
            metric = metric || (entry.element == "ViewPreference" &&
                                entry.attribute == "HorizontalMeasurementUnits" &&
                                (entry.value == "Millimeters" || entry.value == "Centimeters"));
        }
        // "2" needs both an English label and no metric unit. English with millimeters gets the
        // metric value, and so does a German label whatever the units.
        settings_element(part, "LayoutAdjustmentPreference")
            .attributes.emplace_back("SnapZone",
                                     !metric && label == UiLanguage::English ? "2" : kMetricSnapZone);
    }

    const auto& contour = prefs.default_contour_option;
    // The bound is checked before the type indexes kContourTypes. This return ends the whole
    // function, so a step unrelated to the contour belongs above it.
    if (!contour || contour->type >= std::size(kContourTypes)) return;
    ElementAttributes pairs = {{"ContourType", kContourTypes[contour->type]}};
    if (parse_dom_version(context.dom_version) >= kContourExtrasVersion) {
        for (const auto& [name, value] : kContourExtras) pairs.emplace_back(name, value);
    }
    // Looked up only after the checks above, so a document without a usable contour gets no empty
    // TextWrapPreference from here.
    Element& wrap = settings_element(part, "TextWrapPreference");
    Element* option = wrap.child("ContourOption");
    if (!option) {
        wrap.children.push_back(Element{"ContourOption", {}, {}, std::nullopt});
        // Taken after the push, since growing the list may move its elements.
        option = &wrap.children.back();
    }
    // An attribute already present keeps its position and takes the new value; a missing one goes
    // to the end. Attributes not named in pairs stay as they are.
    for (auto& [name, value] : pairs) {
        auto same = std::ranges::find(option->attributes, name, &ElementAttribute::first);
        if (same != option->attributes.end()) {
            same->second = std::move(value);
        } else {
            option->attributes.emplace_back(std::move(name), std::move(value));
        }
    }
}

}  // namespace quib
