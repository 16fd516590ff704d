#include "idml/name_text.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "attr_fixtures.hpp"
#include "converted_fixture.hpp"
#include "hostile_name_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/resources.hpp"
#include "idml/styles/styles_part.hpp"
#include "idml/values/values.hpp"
#include "model/document.hpp"
#include "run_quib.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {
// Its own scope: the folder's tests share one translation unit.
namespace name_texts {

using fixture::attrs::attribute_list;
using fixture::attrs::ref_value;
using fixture::attrs::text_value;

constexpr std::uint32_t kParagraphRoot = 1;
constexpr std::uint32_t kCharacterRoot = 2;
constexpr std::uint32_t kBody = 10;
constexpr std::uint32_t kEmphasis = 20;
constexpr std::uint32_t kTableRoot = 30;
constexpr std::uint32_t kGrid = 31;
constexpr std::uint32_t kCellRoot = 40;
constexpr std::uint32_t kEdge = 41;
constexpr std::uint32_t kFamily = 50;
constexpr std::uint32_t kBuiltInFamily = 51;
constexpr std::uint32_t kAppliedFont = 0x1B2B;
constexpr std::uint32_t kBulletsFont = 0x1A413;
constexpr std::uint32_t kBulletsFontStyle = 0x1A414;

// What an XML parser reads of character data: line ends as line feeds,
// then the references. Nothing when the text holds markup (an instruction).
std::optional<std::string> parsed_text(std::string_view raw) {
    if (raw.find('<') != std::string_view::npos) return std::nullopt;
    std::string lines;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            lines += raw[i];
        } else if (i + 1 == raw.size() || raw[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return decode_xml_entities(lines);
}

// What an XML parser reads of an attribute value: raw white space as spaces.
std::string parsed_attribute(std::string_view raw) {
    std::string spaced(raw);
    for (char& c : spaced) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return decode_xml_entities(spaced);
}

// The raw values of every attribute of that name, in order.
std::vector<std::string> raw_attributes(std::string_view xml, std::string_view name) {
    std::vector<std::string> values;
    const std::string key = " " + std::string(name) + "=\"";
    for (std::size_t at = xml.find(key); at != std::string_view::npos; at = xml.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        values.emplace_back(xml.substr(start, xml.find('"', start) - start));
    }
    return values;
}

std::set<std::string> parsed_attributes(std::string_view xml, std::string_view name) {
    std::set<std::string> values;
    for (const std::string& raw : raw_attributes(xml, name)) values.insert(parsed_attribute(raw));
    return values;
}

// The raw texts of every typed string of that element name.
std::vector<std::string> raw_strings(std::string_view xml, std::string_view element) {
    std::vector<std::string> texts;
    const std::string open = "<" + std::string(element) + " type=\"string\">";
    const std::string close = "</" + std::string(element) + ">";
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        texts.emplace_back(xml.substr(start, xml.find(close, start) - start));
    }
    return texts;
}

// The part from the element that `start` begins to that element's end.
std::string_view element_at(std::string_view xml, std::string_view start) {
    const std::size_t at = xml.find(start);
    if (at == std::string_view::npos) return {};
    const std::string_view tag = start.substr(1, start.find(' ') - 1);
    const std::size_t end = xml.find("</" + std::string(tag) + ">", at);
    return xml.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// The raw text of the element's one typed string of that name; "(none)"
// without one, "(more)" with several.
std::string raw_string(std::string_view element, std::string_view name) {
    const std::vector<std::string> texts = raw_strings(element, name);
    if (texts.size() != 1) return texts.empty() ? "(none)" : "(more)";
    return texts.front();
}

// The attribute of the first `tag` element whose attribute, as read, begins with `prefix`.
std::string defined_name(std::string_view xml, std::string_view tag, std::string_view attribute,
                         std::string_view prefix) {
    const std::string open = "<" + std::string(tag) + " ";
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const std::string_view start_tag = xml.substr(at, xml.find('>', at) - at);
        for (const std::string& raw : raw_attributes(start_tag, attribute)) {
            std::string name = parsed_attribute(raw);
            if (name.starts_with(prefix)) return name;
        }
    }
    return "(no " + std::string(tag) + ")";
}

TextStyle& add_text_style(Document& d, std::uint32_t uid, std::string name, bool paragraph, bool builtin,
                          std::optional<std::uint32_t> based_on) {
    TextStyle& s = d.text_styles[uid];
    s.uid = uid;
    s.name = std::move(name);
    s.is_paragraph = paragraph;
    s.builtin = builtin;
    s.based_on = based_on;
    return s;
}

void add_named_style(std::map<std::uint32_t, NamedStyle>& styles, std::uint32_t uid, std::string name,
                     bool builtin, std::optional<std::uint32_t> based_on) {
    NamedStyle& s = styles[uid];
    s.uid = uid;
    s.name = std::move(name);
    s.builtin = builtin;
    s.based_on = based_on;
}

FontFamily family_named(std::uint32_t uid, std::string name, bool builtin, std::string style) {
    FontFamily family;
    family.uid = uid;
    family.name = std::move(name);
    family.builtin = builtin;
    Font font;
    font.style_name = std::move(style);
    font.postscript_name = "PS";
    family.fonts.push_back(std::move(font));
    return family;
}

// Every style family's root based on by one style, and two font families
// (one built in) that styles and a composite font's entry name, all with
// `odd` in their names.
Document document_naming(const std::string& odd) {
    Document d;
    d.version_major = 16;
    d.version_minor = 4;
    add_text_style(d, kParagraphRoot, "[No P" + odd + "]", true, true, std::nullopt);
    add_text_style(d, kCharacterRoot, "[No C" + odd + "]", false, true, std::nullopt);
    add_text_style(d, kBody, "Body", true, false, kParagraphRoot).attributes = attribute_list({
        {kAppliedFont, ref_value(kFamily)},
        {kBulletsFont, ref_value(kFamily)},
        {kBulletsFontStyle, text_value("Bold" + odd)},
    });
    add_text_style(d, kEmphasis, "Emphasis", false, false, kCharacterRoot).attributes =
        attribute_list({{kAppliedFont, ref_value(kBuiltInFamily)}});
    add_named_style(d.table_styles, kTableRoot, "T" + odd, true, std::nullopt);
    add_named_style(d.table_styles, kGrid, "Grid", false, kTableRoot);
    add_named_style(d.cell_styles, kCellRoot, "C" + odd, true, std::nullopt);
    add_named_style(d.cell_styles, kEdge, "Edge", false, kCellRoot);
    d.font_families[kFamily] = family_named(kFamily, "Min" + odd, false, "Bold" + odd);
    d.font_families[kBuiltInFamily] = family_named(kBuiltInFamily, "My" + odd, true, "Semibold");
    CompositeFont composite;
    composite.name = "Comp";
    composite.uid = 60;
    CompositeFontEntry entry;
    entry.uid = 61;
    entry.name = "Kanji";
    entry.font_family = kFamily;
    entry.font_style = "W3";
    composite.entries.push_back(entry);
    d.composite_fonts.push_back(composite);
    return d;
}

struct NameCase {
    const char* what;
    std::string odd;
};

// A name text reads back as the Name it repeats, and holds no instruction:
// every BasedOn string names a style the part writes, and every font name a
// family or a font's style that Fonts.xml writes.
TEST(NameTextTest, ANameReadsAsTheNameItRepeats) {
    const NameCase cases[] = {
        {"plain", "x"},
        {"control character", std::string("x\x01y")},
        {"carriage return", "x\ry"},
        {"CR LF", "x\r\ny"},
        {"tab and line feed", "x\t\ny"},
        {"colon", "x:y"},
        {"backslash", "x\\y"},
        {"percent", "x%0dy"},
        {"markup", "x<&>\"y"},
        {"noncharacter", "x\xEF\xBF\xBEy"},
        {"byte that is no character", "x\xFFy"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = document_naming(c.odd);
        const WriterContext context(document, "doc");
        const std::string styles = write_styles_xml(context);
        const std::string fonts = write_fonts_xml(context);

        // Each text as a parser reads it, or why it cannot stand.
        const auto read = [](const std::string& raw) {
            if (raw.starts_with("(")) return raw;
            return parsed_text(raw).value_or("(markup) " + raw);
        };
        // Where each text stands, what it names and what it should read.
        struct Expected {
            std::string_view part;
            std::string_view element;
            std::string_view text;
            std::string name;
        };
        const std::string family = defined_name(fonts, "FontFamily", "Name", "Min");
        const Expected expected[] = {
            {styles, "<ParagraphStyle Self=\"ParagraphStyle/Body\"", "BasedOn",
             defined_name(styles, "ParagraphStyle", "Name", "$ID/[No P")},
            {styles, "<CharacterStyle Self=\"CharacterStyle/Emphasis\"", "BasedOn",
             defined_name(styles, "CharacterStyle", "Name", "$ID/[No C")},
            {styles, "<TableStyle Self=\"TableStyle/Grid\"", "BasedOn", defined_name(styles, "TableStyle", "Name", "$ID/T")},
            {styles, "<CellStyle Self=\"CellStyle/Edge\"", "BasedOn", defined_name(styles, "CellStyle", "Name", "$ID/C")},
            {styles, "<ParagraphStyle Self=\"ParagraphStyle/Body\"", "AppliedFont", family},
            {styles, "<ParagraphStyle Self=\"ParagraphStyle/Body\"", "BulletsFont", family},
            {styles, "<ParagraphStyle Self=\"ParagraphStyle/Body\"", "BulletsFontStyle",
             defined_name(fonts, "Font", "FontStyleName", "Bold")},
            {styles, "<CharacterStyle Self=\"CharacterStyle/Emphasis\"", "AppliedFont",
             defined_name(fonts, "FontFamily", "Name", "$ID/My")},
            {fonts, "<CompositeFontEntry ", "AppliedFont", family},
        };
        for (const Expected& e : expected) {
            EXPECT_EQ(read(raw_string(element_at(e.part, e.element), e.text)), e.name) << e.element << " " << e.text;
        }
        // So does every BasedOn string of the part, the defaults' too.
        const std::set<std::string> names = parsed_attributes(styles, "Name");
        for (const std::string& raw : raw_strings(styles, "BasedOn")) {
            EXPECT_TRUE(names.contains(read(raw))) << raw;
        }
    }
}

// A document read and converted whole, its roots named with a control
// character, returns and colons: the corpus check of names passes its
// package.
TEST(NameTextTest, AConvertedDocumentPassesTheCorpusCheckOfNames) {
    using fixture::hostile_names::kBasicCharacterRoot;
    using fixture::hostile_names::kBasicParagraphRoot;
    using fixture::styles::TextStyleRecordSpec;
    fixture::styles::StyleObjects objects(ByteOrder::Little);
    const auto text_style = [&](std::uint32_t uid, std::string name, bool paragraph, bool builtin,
                                std::uint32_t based_on) {
        TextStyleRecordSpec spec;
        spec.name = std::move(name);
        spec.paragraph = paragraph;
        spec.builtin = builtin;
        spec.based_on = based_on;
        objects.text_style(uid, spec);
    };
    text_style(0x200, "[No P\x01x:y]", true, true, 0);
    text_style(0x201, "Body", true, false, 0x200);
    text_style(0x202, "[No C\rx]", false, true, 0);
    text_style(0x203, "Emphasis", false, false, 0x202);
    objects.table_style(0x204, 0, "T\r\nx", true);
    objects.table_style(0x205, 0x204, "Grid");
    objects.cell_style(0x206, 0, "C:x\x01", true);
    objects.cell_style(0x207, 0x206, "Edge");
    const auto converted = fixture::convert_fixture(fixture::styles::document_applying_styles(
        {kBasicParagraphRoot, kBasicCharacterRoot}, objects.take(), {{0x201, 0x203}}));
    ASSERT_TRUE(converted) << display_error(converted.error());
    const std::string styles = converted->parts.at("Resources/Styles.xml");
    for (const char* own : {"<ParagraphStyle Self=\"ParagraphStyle/Body\"", "<CharacterStyle Self=\"CharacterStyle/Emphasis\"",
                            "<TableStyle Self=\"TableStyle/Grid\"", "<CellStyle Self=\"CellStyle/Edge\""}) {
        const std::string raw = raw_string(element_at(styles, own), "BasedOn");
        EXPECT_FALSE(raw.starts_with("(")) << own << " " << raw;
    }
    const std::string path = fixture::write_temp_file(converted->package, "names.idml");
    const fixture::RunResult check =
        fixture::run_program({"python3", QUIB_SOURCE_DIR "/tests/corpus/checks/names.py", path});
    ::unlink(path.c_str());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "");
}

// A pattern is no name: it keeps the story text's form.
TEST(NameTextTest, APatternKeepsItsInstructions) {
    Document document = document_naming("x");
    AttributeValue::StyleList list;
    list.count = 1;
    list.items = std::vector<GrepStyle>{GrepStyle{"a\x01" "b", kEmphasis}};
    document.text_styles.at(kBody).attributes = attribute_list({{0x1BBA, AttributeValue{list}}});
    const WriterContext context(document, "doc");
    const std::string styles = write_styles_xml(context);
    EXPECT_NE(styles.find("<GrepExpression type=\"string\">a<?ACE 1?>b</GrepExpression>"), std::string::npos)
        << styles;
}

}  // namespace name_texts
}  // namespace
}  // namespace quib
