// TextVariable elements with the preference element of each kind.

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/style_refs.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "text.hpp"
#include "warnings.hpp"

namespace quib {

namespace {

// These codes are compared with a variable's variable_type in three places: the type name, the
// choice of preference element and the defaults. A new kind needs an entry in variable_type_name,
// or its element goes out without VariableType and with a warning.
constexpr std::uint32_t kOutputDate = 0xCAA1;
constexpr std::uint32_t kCustomText = 0xCAA3;
constexpr std::uint32_t kFileName = 0xCAA6;
constexpr std::uint32_t kLastPageNumber = 0xCAA8;
constexpr std::uint32_t kChapterNumber = 0xCAA9;
constexpr std::uint32_t kMatchParagraphStyle = 0xCAAA;
constexpr std::uint32_t kModificationDate = 0xCAAB;
constexpr std::uint32_t kCreationDate = 0xCAAC;
constexpr std::uint32_t kXrefPageNumber = 0xCAB5;
constexpr std::uint32_t kXrefChapterNumber = 0xCAB6;
constexpr std::uint32_t kLiveCaption = 0xCAC0;

// Values of a settings record's first_value, whose meaning depends on the kind of variable: a
// number format for chapter numbers, a case change for matched paragraph styles.
constexpr std::uint32_t kArabicFormat = 0x4C15;
constexpr std::uint32_t kNoCaseChange = 0xCAC9;
constexpr std::uint32_t kSentenceCase = 0xCAD0;

// An empty result marks an unknown kind; write_text_variables then leaves out VariableType and
// adds a warning.
std::optional<std::string_view> variable_type_name(std::uint32_t kind) {
    switch (kind) {
        case kOutputDate: return "OutputDateType";
        case kCustomText: return "CustomTextType";
        case kFileName: return "FileNameType";
        case kLastPageNumber: return "LastPageNumberType";
        case kChapterNumber: return "ChapterNumberType";
        case kMatchParagraphStyle: return "MatchParagraphStyleType";
        case kModificationDate: return "ModificationDateType";
        case kCreationDate: return "CreationDateType";
        case kXrefPageNumber: return "XrefPageNumberType";
        case kXrefChapterNumber: return "XrefChapterNumberType";
        case kLiveCaption: return "LiveCaptionType";
        default: return std::nullopt;
    }
}

// U+3000 becomes the marker "^(" in the texts around a variable.
std::string replace_ideographic_spaces(std::string_view text) {
    // The three bytes of U+3000 in UTF-8.
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // Near the end substr returns fewer than three bytes, which cannot match, so no length
        // check is needed. For "a", U+3000, "b" the position goes 0, 1, 4, 5 and the result is
        // "a^(b".
        if (text.substr(at, kIdeographicSpace.size()) == kIdeographicSpace) {
            out += "^(";
            at += kIdeographicSpace.size();
        } else {
            // Copying byte by byte keeps other multibyte characters whole, and a match cannot
            // begin inside one, because 0xE3 is a lead byte in UTF-8.
            out += text[at++];
        }
    }
    return out;
}

// Sets TextBefore, one optional attribute and TextAfter, in that order. An empty name drops the
// middle attribute; an empty value does not, so a date without a format still gets Format="". The
// element must be open and have no children yet.
void set_texts(XmlWriter& writer, const TextVariableSettings& settings, std::string_view name,
               std::string_view value) {
    writer.set_attribute("TextBefore", replace_ideographic_spaces(settings.text_before));
    if (!name.empty()) writer.set_attribute(name, value);
    writer.set_attribute("TextAfter", replace_ideographic_spaces(settings.text_after));
}

// Format is written in all three cases. Stored settings supply the surrounding texts, the default
// flag alone takes them from a newly built settings record, and with neither the two text
// attributes are left out.
void write_date(XmlWriter& writer, const TextVariable& variable) {
    writer.start_element("DateVariablePreference");
    if (variable.settings) {
        set_texts(writer, *variable.settings, "Format", variable.format);
    } else if (variable.default_settings) {
        set_texts(writer, TextVariableSettings{}, "Format", variable.format);
    } else {
        writer.set_attribute("Format", variable.format);
    }
    writer.end_element();
}

// Without stored settings no preference element is written at all, even when the variable is
// flagged as having defaults.
void write_chapter_number(XmlWriter& writer, const TextVariable& variable) {
    if (!variable.settings) return;
    const TextVariableSettings& settings = *variable.settings;
    // Stays empty for a first_value other than 0 or kArabicFormat. The element and its surrounding
    // texts are then written without Format, as the empty name passed to set_texts drops it.
    std::string_view format;
    if (settings.first_value == 0) format = "Current";
    if (settings.first_value == kArabicFormat) format = "Arabic";
    writer.start_element("ChapterNumberVariablePreference");
    set_texts(writer, settings, format.empty() ? "" : "Format", format);
    writer.end_element();
}

// The element and its AppliedParagraphStyle are written for every variable of this kind; the other
// attributes depend on the stored settings and the default flag.
void write_match_paragraph_style(const WriterContext& context, XmlWriter& writer,
                                 const TextVariable& variable) {
    writer.start_element("MatchParagraphStylePreference");
    if (variable.settings) {
        set_texts(writer, *variable.settings, "", "");
    } else if (variable.default_settings) {
        set_texts(writer, TextVariableSettings{}, "", "");
    }
    // Presence is passed apart from the UID, so the 0 that stands in for a missing style is not
    // mistaken for a stored UID of 0.
    writer.set_attribute("AppliedParagraphStyle",
                         format_style_reference(context, variable.applied_style.has_value(),
                                                variable.applied_style.value_or(0), true));
    bool known_strategy = false;
    if (variable.settings) {
        const TextVariableSettings& settings = *variable.settings;
        // A third_value of 0 gives FirstOnPage and 1 gives LastOnPage. With 2 or more
        // SearchStrategy is left out, and the flag also helps decide on DeleteEndPunctuation
        // below.
        known_strategy = settings.third_value <= 1;
        if (known_strategy) {
            writer.set_attribute("SearchStrategy",
                                 settings.third_value == 0 ? "FirstOnPage" : "LastOnPage");
        }
        // Both 0 and kNoCaseChange mean that the case is kept. A value that matches neither this
        // test nor the next leaves ChangeCase out.
        if (settings.first_value == 0 || settings.first_value == kNoCaseChange) {
            writer.set_attribute("ChangeCase", "None");
        } else if (settings.first_value == kSentenceCase) {
            writer.set_attribute("ChangeCase", "Sentencecase");
        }
    }
    // The value is constant, but the attribute is conditional: a variable with third_value 5 and
    // no default flag does not get it, while the same variable with the flag does.
    if (variable.default_settings || known_strategy) {
        writer.set_attribute("DeleteEndPunctuation", "false");
    }
    writer.end_element();
}

// A custom text variable's text; empty for its defaults.
void write_custom_text(XmlWriter& writer, std::string_view text) {
    writer.start_element("CustomTextVariablePreference");
    writer.start_element("Properties");
    writer.start_element("Contents");
    writer.set_attribute("type", "string");
    // Without text the Contents element still carries its type attribute, and that is how an empty
    // string is written.
    if (!text.empty()) writer.write_text(text);
    writer.end_element();
    writer.end_element();
    writer.end_element();
}

// The preference element of the kinds that only write their defaults.
void write_defaults(XmlWriter& writer, std::uint32_t kind) {
    switch (kind) {
        case kCustomText:
            write_custom_text(writer, "");
            break;
        case kFileName:
            writer.write_empty_element("FileNameVariablePreference",
                                       {{"TextBefore", ""},
                                        {"IncludePath", "false"},
                                        {"IncludeExtension", "false"},
                                        {"TextAfter", ""}});
            break;
        case kLastPageNumber:
            writer.write_empty_element("PageNumberVariablePreference", {{"TextBefore", ""},
                                                                       {"Format", "Current"},
                                                                       {"TextAfter", ""},
                                                                       {"Scope", "SectionScope"}});
            break;
        case kLiveCaption:
            writer.write_empty_element("CaptionMetadataVariablePreference",
                                       {{"TextBefore", ""},
                                        {"MetadataProviderName", "$ID/#LinkInfoNameStr"},
                                        {"TextAfter", ""}});
            break;
        // Kinds such as the two cross-reference numbers also arrive here through
        // write_text_variables; they have no preference element to write.
        default:
            break;
    }
}

}  // namespace

// Each variable comes paired with its Self from written_text_variables, so nothing is claimed in
// this loop. TextVariable is opened first, its attributes are set, and the preference element of
// its kind follows as a child.
void write_text_variables(const WriterContext& context, XmlWriter& writer) {
    for (const auto& [variable, self] : written_text_variables(context)) {
        // The encoded name is only for the attribute; the warning below shows the stored name
        // instead.
        const std::string name = encode_control_chars_as_aid(variable->name);
        writer.start_element("TextVariable");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", name);
        if (const auto type = variable_type_name(variable->variable_type)) {
            writer.set_attribute("VariableType", *type);
        }
        switch (variable->variable_type) {
            case kCreationDate:
            case kModificationDate:
            case kOutputDate:
                write_date(writer, *variable);
                break;
            case kChapterNumber:
                write_chapter_number(writer, *variable);
                break;
            case kMatchParagraphStyle:
                write_match_paragraph_style(context, writer, *variable);
                break;
            case kCustomText:
                // The stored text is the variable's content.
                if (!variable->format.empty()) {
                    // A stored text is written whether or not the default flag is set. An empty
                    // text gives an empty Contents with the flag and no preference element without
                    // it.
                    write_custom_text(writer, variable->format);
                } else if (variable->default_settings) {
                    write_defaults(writer, variable->variable_type);
                }
                break;
            default:
                // Reached by file name, last page number, live caption, cross-reference and
                // unknown kinds. Without the default flag they get no preference element, though
                // their VariableType is still written if known.
                if (variable->default_settings) write_defaults(writer, variable->variable_type);
                break;
        }
        writer.end_element();
        // A variable of unknown kind is kept with its Self and Name; the warning concerns only its
        // settings.
        if (!variable_type_name(variable->variable_type)) {
            push_writer_warning(context, "text variable settings left out", [&] {
                return "text variable " + shown_text(variable->name) + ": settings of kind " +
                       number_text(hex0x, variable->variable_type) + " left out";
            });
        }
    }
}

}  // namespace quib
