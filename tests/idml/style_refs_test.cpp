/*
 * Checks how a style's uid is turned into the text that refers to it: a qualified name with its
 * group path, an escaped reference, a based-on value, or an estimate of the bytes the name will
 * take. The tests share one document whose styles and groups each bring a special case, such as a
 * colon in a name or a name too long to be written. A writer context built on that document gives
 * the functions the group paths and the written styles. The document therefore has to be complete
 * before the context is made and has to outlive it.
 */
#include "idml/style_refs.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/styles/reference_budget.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kHeadStyle = 10;    // paragraph "Head" in Book:Titles
constexpr std::uint32_t kPercent = 11;      // paragraph "50%"
constexpr std::uint32_t kReturn = 12;       // paragraph "a\rb"
constexpr std::uint32_t kColon = 13;        // paragraph "Body:Text", ungrouped
constexpr std::uint32_t kEmphasis = 14;     // character "Emphasis"
constexpr std::uint32_t kNoParagraph = 15;  // built-in "[No paragraph style]"
constexpr std::uint32_t kBuiltIn = 16;      // built-in paragraph "NormalParagraphStyle"
constexpr std::uint32_t kNoCharacter = 17;  // built-in "[No character style]"
constexpr std::uint32_t kCell = 20;         // cell "Head:er" in Book
constexpr std::uint32_t kObject = 30;       // built-in object style "[None]"
constexpr std::uint32_t kTooLong = 18;      // paragraph of 5,000 letters, left out
constexpr std::uint32_t kQuoted = 19;       // paragraph "\"Q\" & <R>" and a TAB, in Book

// The uids are map keys as well as fields, so both are set from one argument and cannot drift
// apart.
Document reference_document() {
    Document d;
    const auto text = [&](std::uint32_t uid, std::string name, bool paragraph, bool builtin) {
        TextStyle& s = d.text_styles[uid];
        s.uid = uid;
        s.name = std::move(name);
        s.is_paragraph = paragraph;
        s.builtin = builtin;
    };
    text(kHeadStyle, "Head", true, false);
    text(kPercent, "50%", true, false);
    text(kReturn, "a\rb", true, false);
    text(kColon, "Body:Text", true, false);
    text(kEmphasis, "Emphasis", false, false);
    text(kNoParagraph, "[No paragraph style]", true, true);
    text(kBuiltIn, "NormalParagraphStyle", true, true);
    text(kNoCharacter, "[No character style]", false, true);
    // The style is in the document and in a group, but its name is too long to be written.
    // References to it have to behave as if the uid were unknown.
    text(kTooLong, std::string(5000, 'x'), true, false);
    text(kQuoted, "\"Q\" & <R>\t", true, false);
    d.cell_styles[kCell] = {kCell, "Head:er", false, std::nullopt, {}};
    d.object_styles[kObject] = {kObject, "[None]", true};
    // A root is given only for the groups at the top. The others are reached through the member
    // list of their parent, which holds groups and styles alike by uid.
    const auto group = [&](std::uint32_t uid, std::string name, std::vector<std::uint32_t> members,
                           std::optional<std::uint32_t> root = std::nullopt) {
        d.style_groups[uid] = {std::move(name), std::move(members), root, 0, std::nullopt, uid};
    };
    // The root group has no name and adds nothing to a path: "50%" is a direct member and gets no
    // prefix. Head is reached through 101 and 102, which gives Book:Titles:Head.
    group(100, "", {101, kPercent, kReturn, kTooLong}, kParagraphStyleRoot);
    group(101, "Book", {102, kQuoted});
    group(102, "Titles", {kHeadStyle});
    group(103, "", {104}, kCellStyleRoot);
    // The colon in the group name has to be told from the colon that separates a group from its
    // member, so it is escaped in the path.
    group(104, "Bo:ok", {kCell});
    // Belongs to no root, and its path is still its own name.
    group(105, "Loose", {});
    return d;
}

// Escaping has two steps. In a qualified name, a colon that belongs to a name gets a backslash,
// and a separator does not. In a reference, percent signs, carriage returns and colons then become
// %25, %0d and %3a. So "Head:er" in group "Bo:ok" ends up as Bo\%3aok%3aHead\%3aer, where the
// backslash still marks the colons that are part of a name. TOC styles have no groups, and their
// colon gets no backslash.
TEST(StyleReferencesTest, QualifiedNamesAndReferences) {
    const Document document = reference_document();
    const WriterContext context(document, "doc");
    struct Case {
        const char* name;
        AttributeText got;
        std::string expected;
    };
    // In format_style_reference the first flag says whether to look the uid up at all, and the
    // last one asks for a paragraph or a character style. With the first flag false even an
    // existing style such as kEmphasis gives the default. An object style has no such default, so
    // an unknown uid gives no value, shown here as "none".
    const Case cases[] = {
        {"grouped name", qualify_style_name(context, kHeadStyle, "Head", false), "Book:Titles:Head"},
        {"grouped reference", format_style_reference(context, true, kHeadStyle, true),
         "ParagraphStyle/Book%3aTitles%3aHead"},
        {"percent", format_style_reference(context, true, kPercent, true), "ParagraphStyle/50%25"},
        {"carriage return", format_style_reference(context, true, kReturn, true),
         "ParagraphStyle/a%0db"},
        {"colon in a name", qualify_style_name(context, kColon, "Body:Text", false), "Body\\:Text"},
        {"colon in a reference", format_style_reference(context, true, kColon, true),
         "ParagraphStyle/Body\\%3aText"},
        {"built in", format_style_reference(context, true, kBuiltIn, true),
         "ParagraphStyle/$ID/NormalParagraphStyle"},
        // A UID that names no written style of the kind: the kind's default.
        {"a character style asked as a paragraph style",
         format_style_reference(context, true, kEmphasis, true),
         "ParagraphStyle/$ID/NormalParagraphStyle"},
        {"a paragraph style asked as a character style",
         format_style_reference(context, true, kHeadStyle, false),
         "CharacterStyle/$ID/[No character style]"},
        {"unknown paragraph style", format_style_reference(context, true, 999, true),
         "ParagraphStyle/$ID/NormalParagraphStyle"},
        {"a style left out for its long name", format_style_reference(context, true, kTooLong, true),
         "ParagraphStyle/$ID/NormalParagraphStyle"},
        {"UID 0", format_style_reference(context, true, 0, true),
         "ParagraphStyle/$ID/NormalParagraphStyle"},
        {"unknown UID", format_style_reference(context, true, 999, false),
         "CharacterStyle/$ID/[No character style]"},
        {"no lookup", format_style_reference(context, false, kEmphasis, false),
         "CharacterStyle/$ID/[No character style]"},
        {"cell style in a group",
         format_style_self_id(context, "CellStyle", document.cell_styles.at(kCell)),
         "CellStyle/Bo\\%3aok%3aHead\\%3aer"},
        {"group path", format_style_group_path(context, document.style_groups.at(102)),
         "Book:Titles"},
        {"group outside the roots", format_style_group_path(context, document.style_groups.at(105)),
         "Loose"},
        {"object style", format_object_style_reference(context, kObject).value_or("none"),
         "ObjectStyle/$ID/[None]"},
        {"unknown object style", format_object_style_reference(context, 999).value_or("none"),
         "none"},
        {"built-in TOC style", toc_style_self_id(TocStyle{1, "DefaultTOCStyleName", true}),
         "TOCStyle/$ID/DefaultTOCStyleName"},
        {"TOC style with a colon", toc_style_self_id(TocStyle{1, "a:b", false}), "TOCStyle/a%3ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got.str(), c.expected) << c.name;
}

// The estimate made before the package is written measures each name as
// the references that are written spell it, in an attribute value.
TEST(StyleReferencesTest, NamesMeasuredAsReferencesSpellThem) {
    // Two lengths have to agree: the estimate, which works from the raw name, and the size of the
    // finished reference without its "ParagraphStyle/" prefix. For "50%" both are 5, the length of
    // "50%25".
    const Document document = reference_document();
    const WriterContext context(document, "doc");
    // Each uid brings in another part of the calculation: a nested path, a percent sign, a
    // carriage return, a colon, the "$ID/" of a built-in style, and characters that XML has to
    // escape.
    for (const std::uint32_t uid : {kHeadStyle, kPercent, kReturn, kColon, kBuiltIn, kQuoted}) {
        const TextStyle& style = document.text_styles.at(uid);
        const std::string reference = format_style_reference(context, true, uid, true).str();
        EXPECT_EQ(escaped_qualified_name_bytes(context.style_group_paths, uid, style.name, style.builtin),
                  fixture::written_attribute_value(reference).size() - std::string_view("ParagraphStyle/").size())
            << reference;
    }
    // Quotes, ampersand, angle brackets and TAB pass through the reference unchanged. They are
    // escaped only when the attribute is written, which is why the loop above measures the written
    // value.
    EXPECT_EQ(format_style_reference(context, true, kQuoted, true), "ParagraphStyle/Book%3a\"Q\" & <R>\t");
    const NamedStyle& cell = document.cell_styles.at(kCell);
    // The cell reference, Bo\%3aok%3aHead\%3aer after the prefix, has no character that XML
    // escapes, so its plain size of 21 can be compared directly.
    EXPECT_EQ(escaped_qualified_name_bytes(context.style_group_paths, kCell, cell.name, cell.builtin),
              format_style_self_id(context, "CellStyle", cell).size() - std::string_view("CellStyle/").size());
}

// The type of the value depends on the style. The two "[No ... style]" built-ins are written as a
// string without the element name, and other styles as an object reference.
TEST(StyleReferencesTest, BasedOnValues) {
    const Document document = reference_document();
    const WriterContext context(document, "doc");
    struct Case {
        const char* name;
        std::uint32_t uid;
        bool paragraph;
        // No value means that the uid names no written style. This differs from
        // format_style_reference, which gives the kind's default for the same uid.
        std::optional<TypedValue> expected;
    };
    // A style of the wrong kind does give the default of the kind asked for, and that default
    // follows the same typing rule: an object for paragraphs, but a string for characters, whose
    // default is [No character style].
    const Case cases[] = {
        {"UID 0", 0, true, TypedValue{"string", "$ID/kSameStyleWithBracket"}},
        {"[No paragraph style]", kNoParagraph, true,
         TypedValue{"string", "$ID/[No paragraph style]"}},
        {"[No character style]", kNoCharacter, false,
         TypedValue{"string", "$ID/[No character style]"}},
        {"another built-in style", kBuiltIn, true,
         TypedValue{"object", "ParagraphStyle/$ID/NormalParagraphStyle"}},
        {"an ordinary style", kEmphasis, false, TypedValue{"object", "CharacterStyle/Emphasis"}},
        {"unknown", 999, true, std::nullopt},
        {"left out for its long name", kTooLong, true, std::nullopt},
        // The kind's default: the reference never names the other kind's style.
        {"a character style asked as a paragraph style", kEmphasis, true,
         TypedValue{"object", "ParagraphStyle/$ID/NormalParagraphStyle"}},
        {"a paragraph style asked as a character style", kHeadStyle, false,
         TypedValue{"string", "$ID/[No character style]"}},
    };
    for (const Case& c : cases) {
        // The last argument is the text to use for UID 0, and the other cases have to ignore it.
        EXPECT_EQ(make_based_on_value(context, c.uid, c.paragraph, "$ID/kSameStyleWithBracket"),
                  c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace quib
