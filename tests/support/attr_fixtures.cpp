#include "attr_fixtures.hpp"

namespace quib::fixture::attrs {

AttributeList attribute_list(std::vector<AttributeEntry> entries, SharedTracker tracker,
                             AttributeListKind kind) {
    return AttributeList(std::move(entries), kind, std::move(tracker));
}

namespace {

// Records by field name, so that fields other developers add in between change nothing here.
FontFamily family(std::string name, bool builtin, std::vector<std::string> styles) {
    FontFamily f;
    f.name = std::move(name);
    f.builtin = builtin;
    for (std::string& style : styles) {
        Font font;
        font.style_name = std::move(style);
        f.fonts.push_back(std::move(font));
    }
    return f;
}

CompositeFont composite(std::string name, bool builtin, std::uint32_t uid) {
    CompositeFont font;
    font.name = std::move(name);
    font.builtin = builtin;
    font.uid = uid;
    return font;
}

CjkTable cjk(std::string name, bool builtin, std::uint8_t kind, std::uint32_t uid,
             bool with_settings) {
    CjkTable table;
    table.name = std::move(name);
    table.builtin = builtin;
    table.is_mojikumi = kind == 1;
    table.uid = uid;
    if (with_settings) table.settings = MojikumiSettings{};
    return table;
}

StrokeStyle stroke_style(std::string name, bool dashed, std::uint32_t uid) {
    StrokeStyle style;
    style.name = std::move(name);
    style.dashed = dashed;
    style.uid = uid;
    return style;
}

}  // namespace

Document attribute_document() {
    Document document;
    document.version_major = 16;
    document.version_minor = 0;
    document.self_ids[kRedSwatch] = "Color/Red";
    document.font_families[kMinionFamily] = family("Minion Pro", false, {"Bold", "Regular"});
    document.font_families[kBuiltInFamily] = family("Myriad", true, {"Semibold"});
    document.font_families[kCompositeFamily] = family("Comp<0041>", false, {"W3"});
    document.font_families[kEmptyFamily] = family("Empty", false, {});
    document.composite_fonts = {composite("CompB", false, 0x90), composite("CompA", true, 0x91),
                                composite("CompA", false, 0x92)};
    NumberingList list;
    list.name = "List:1";
    list.uid = kNumberingList;
    document.numbering_lists = {list};
    document.language_names = {{kEnglish, "English: USA"}, {kNeutral, "Neutral"}};
    document.cell_styles[kCellStyle].uid = kCellStyle;
    document.cell_styles[kCellStyle].name = "Head:er";
    document.text_styles[kCharacterStyle].uid = kCharacterStyle;
    document.text_styles[kCharacterStyle].name = "Emphasis";
    document.stroke_styles = {stroke_style("My:Dash", true, kDashedStyle),
                              stroke_style("Stripes", false, kStripedStyle)};
    document.cjk_tables = {
        cjk("kHardKinsokuName", true, 0, kHardKinsoku, false),
        cjk("kMojikumiDefaultName3", true, 1, kUnnamedBuiltIn, false),
        cjk("Moji:1", false, 1, kMojikumiWithSettings, true),
        cjk("Bare", false, 1, kMojikumiWithout, false),
        cjk("Kin", false, 0, kKinsokuTable, false),
    };
    return document;
}

}  // namespace quib::fixture::attrs
