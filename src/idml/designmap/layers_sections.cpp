// Layer, Section and DocumentUser elements.
#include <array>

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/page_sections.hpp"
#include "idml/ui/ui_language.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Defaults fill only the names the start tag does not hold yet.
void add_missing_attributes(XmlWriter& writer, const ElementAttributes& defaults) {
    // Looks at the start tag that is still pending, so callers run this after their own attributes
    // and before they start a child element or write text.
    for (const auto& [name, value] : defaults) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
}

// Codes without a case, such as 0x4C14 and 0x4C18 inside the range, give nullopt, and the section
// then gets no Properties element.
std::optional<std::string_view> page_number_style_text(std::uint32_t code) {
    switch (code) {
        case 0x4C12: return "Kanji";
        case 0x4C13: return "DoubleLeadingZeros";
        case 0x4C15: return "Arabic";
        case 0x4C16: return "UpperRoman";
        case 0x4C17: return "LowerRoman";
        case 0x4C19: return "LowerLetters";
        case 0x4C1A: return "SingleLeadingZeros";
        default: return std::nullopt;
    }
}

// The localized names of the unknown user, by the language guessed from the
// black swatch (English first).
constexpr std::array<std::array<std::string_view, 2>, 11> kUnknownUserNames = {{
    {"Unknown User Name", ""},
    {"Nom d'utilisateur inconnu", ""},
    {"Unbekannter Benutzername", ""},
    {"Onbekende gebruikersnaam", ""},
    {"Nome ut. sconosciuto", ""},
    {"알 수 없는 사용자 이름", ""},
    {"不明なユーザー名", ""},
    {"不明的使用者名稱", "未知用户名"},
    {"Neznámé jméno uživatele", ""},
    {"Nome de usuário desconhecido", ""},
    {"Неизвестное имя пользователя", ""},
}};

// Replaces a recognised localized name, so the output holds one key whatever the language.
constexpr std::string_view kUnknownUser = "$ID/Unknown User Name";
// Compared with name_flag only when the language is Absent; otherwise the name itself decides.
constexpr std::uint8_t kUnknownUserFlag = 2;

std::string written_user_name(const DocumentUser& user, UiLanguage language) {
    // The enum value is used as the row index of kUnknownUserNames, so the rows must stay in the
    // order of UiLanguage. A language beyond the last row fails the bounds check below and keeps
    // the stored name.
    const auto code = static_cast<std::size_t>(language);
    if (language == UiLanguage::Absent) {
        return user.name_flag == kUnknownUserFlag ? std::string(kUnknownUser) : user.name;
    }
    if (code < kUnknownUserNames.size()) {
        for (std::string_view name : kUnknownUserNames[code]) {
            // Most rows pad their second cell with an empty string. Without the empty check, a
            // user whose stored name is empty would match that padding and turn into the unknown
            // user.
            if (!name.empty() && name == user.name) return std::string(kUnknownUser);
        }
    }
    return user.name;
}

}  // namespace

void write_layers(const WriterContext& context, XmlWriter& writer) {
    // Looked up once for all layers; without defaults a layer simply keeps the attributes set
    // here.
    const auto defaults = cached_element_defaults(context.element_defaults, "Layer");
    for (const Layer& layer : context.document.layers) {
        if (layer.first_in_list) continue;
        const AttributeText* self = context.selves.claim(format_object_ref(layer.uid), {kSelfTaken, "layer", layer.uid});
        if (!self) continue;
        writer.start_element("Layer");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", layer.name);
        writer.set_attribute("Visible", boolean_text(layer.visible));
        writer.set_attribute("Locked", boolean_text(layer.locked));
        // A layer without a tail gets these four attributes only where the defaults supply them.
        if (layer.tail) {
            writer.set_attribute("IgnoreWrap", boolean_text(layer.tail->ignore_wrap));
            writer.set_attribute("LockGuides", boolean_text(layer.tail->lock_guides));
            writer.set_attribute("UI", boolean_text(layer.tail->ui));
            writer.set_attribute("Printable", boolean_text(layer.tail->printable));
        }
        // Has to come before Properties is started below, because the layer's start tag takes no
        // more attributes after that.
        if (defaults) add_missing_attributes(writer, *defaults);
        if (layer.tail && layer.tail->colour) {
            // The colour is converted before Properties is opened, so a colour that yields no
            // element does not leave an empty Properties behind.
            if (auto colour = ui_color_property("LayerColor", *layer.tail->colour)) {
                writer.start_element("Properties");
                write_element_tree(writer, *colour);
                writer.end_element();
            }
        }
        writer.end_element();
    }
}

void write_sections(const WriterContext& context, XmlWriter& writer) {
    const std::vector<SectionPageRange> ranges = section_page_ranges(context.document);
    const std::vector<std::uint64_t> lengths = alternate_layout_lengths(context.document).lengths;
    write_section_elements(context, writer, ranges, lengths);
}

// ranges and lengths run in parallel by index. A skipped range still advances n, so later sections
// keep their own length.
void write_section_elements(const WriterContext& context, XmlWriter& writer,
                            std::span<const SectionPageRange> ranges,
                            std::span<const std::uint64_t> lengths) {
    const Document& document = context.document;
    // Flattens the pages of all spreads in stored order, because range.first is an index across
    // the whole document. With spreads of one and two pages, index 1 is the first page of the
    // second spread.
    std::vector<std::uint32_t> page_uids;
    for (const Spread& spread : document.spreads) {
        for (const Page& page : spread.pages) page_uids.push_back(page.uid);
    }
    const std::optional<Element> defaults = lookup_values("Values", "Section", document.version_major);
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        const SectionPageRange& range = ranges[n];
        if (!range.section) continue;
        const Section& section = *range.section;
        const AttributeText* self =
            context.selves.claim(format_object_ref(section.uid), {kSelfTaken, "section", section.uid});
        if (!self) continue;
        writer.start_element("Section");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Length", std::to_string(range.length));
        writer.set_attribute("Name", section.section_prefix);
        writer.set_attribute("ContinueNumbering", boolean_text(section.continue_numbering));
        writer.set_attribute("IncludeSectionPrefix", boolean_text(section.include_section_prefix));
        writer.set_attribute("Marker", section.marker);
        // PageStart can be missing in two ways: the page does not resolve to a reference, or the
        // index lies past the last page, which is reported in the else branch. The section is
        // written in both cases.
        if (range.first < page_uids.size()) {
            if (auto page = object_reference(context, Target::page, page_uids[range.first],
                                             {"section first page not written", "section", section.uid,
                                              "first page"})) {
                writer.set_attribute("PageStart", *page);
            }
        } else {
            push_writer_warning(context, "section first page out of range", [&] {
                return "section " + decimal(section.uid) + ": first page index " +
                       decimal(range.first) + " is out of range; PageStart left out";
            });
        }
        // Alternate layouts are written from major version 8 on. AlternateLayout does not depend
        // on a length: when there are fewer lengths than ranges, only AlternateLayoutLength is
        // left out.
        if (document.version_major >= 8 && section.alternate_layout) {
            if (n < lengths.size()) {
                writer.set_attribute("AlternateLayoutLength", std::to_string(lengths[n]));
            }
            writer.set_attribute("AlternateLayout", format_flagged_string(*section.alternate_layout));
        }
        // Names already set above, such as Length or Marker, keep the section's own value; the
        // defaults supply the rest.
        if (defaults) add_missing_attributes(writer, defaults->attributes);
        // A section that continues the numbering gives no start of its own, so PageNumberStart
        // then appears only if the defaults carry it.
        if (!section.continue_numbering) {
            writer.set_attribute("PageNumberStart", std::to_string(section.page_number_start));
        }
        writer.set_attribute("SectionPrefix", section.section_prefix);
        // Properties is opened only for a known style code, as it would have no other content.
        if (const auto style = page_number_style_text(section.page_number_style)) {
            writer.start_element("Properties");
            writer.start_element("PageNumberStyle");
            writer.set_attribute("type", "enumeration");
            writer.write_text(*style);
            writer.end_element();
            writer.end_element();
        }
        writer.end_element();
    }
}

void write_document_users(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    // One language is guessed for the whole document and applied to every user, since the user
    // records are compared against that language's names only.
    const UiLanguage language = guess_language_from_black_swatch(document.xmp_black_swatch_name);
    for (std::size_t n = 0; n < document.users.size(); ++n) {
        // The Self follows the stored index, so a user that is skipped does not renumber the ones
        // after it.
        const AttributeText* self = context.selves.claim(document_user_self_id(n),
                                                         {kSelfTaken, "document user", static_cast<std::uint32_t>(n)});
        if (!self) continue;
        writer.start_element("DocumentUser");
        writer.set_attribute("Self", *self);
        writer.set_attribute("UserName", written_user_name(document.users[n], language));
        writer.end_element();
    }
}

}  // namespace quib
