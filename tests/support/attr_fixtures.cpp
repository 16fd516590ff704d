#include "attr_fixtures.hpp"

namespace quib::fixture {

AttributeList attribute_list(std::vector<AttributeEntry> entries, SharedTracker tracker,
                             AttributeListKind kind) {
    AttributeList list;
    list.entries = std::move(entries);
    list.tracker = std::move(tracker);
    list.kind = kind;
    return list;
}

Document attribute_document() {
    Document document;
    document.version_major = 16;
    document.version_minor = 0;
    document.self_ids[kRedSwatch] = "Color/Red";
    document.font_families[kMinionFamily] = {"Minion Pro", "", 0, false, {{"Bold"}, {"Regular"}}};
    document.font_families[kBuiltInFamily] = {"Myriad", "", 0, true, {{"Semibold"}}};
    document.font_families[kCompositeFamily] = {"Comp<0041>", "", 0, false, {{"W3"}}};
    document.font_families[kEmptyFamily] = {"Empty", "", 0, false, {}};
    document.composite_fonts = {{"CompB", false, 0x90, {}}, {"CompA", true, 0x91, {}},
                                {"CompA", false, 0x92, {}}};
    document.numbering_lists = {{"List:1", kNumberingList, false, false}};
    document.language_names = {{kEnglish, "English: USA"}, {kNeutral, "Neutral"}};
    document.cell_styles[kCellStyle] = {kCellStyle, "Head:er"};
    document.text_styles[kCharacterStyle] = {kCharacterStyle, "Emphasis"};
    document.stroke_styles = {{"My:Dash", true, kDashedStyle}, {"Stripes", false, kStripedStyle}};
    CjkTable hard{"kHardKinsokuName", true, 0, kHardKinsoku, std::nullopt};
    CjkTable unnamed{"kMojikumiDefaultName3", true, 1, kUnnamedBuiltIn, std::nullopt};
    CjkTable moji{"Moji:1", false, 1, kMojikumiWithSettings, MojikumiSettings{{}, 1}};
    CjkTable bare{"Bare", false, 1, kMojikumiWithout, std::nullopt};
    CjkTable kinsoku{"Kin", false, 0, kKinsokuTable, std::nullopt};
    document.cjk_tables = {hard, unnamed, moji, bare, kinsoku};
    return document;
}

}  // namespace quib::fixture
