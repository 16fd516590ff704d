// One document holding every family of designmap.xml: its children, with
// their Self ids, in the part's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designmap_fixtures.hpp"
#include "idml/designmap/designmap.hpp"

namespace quib {
namespace {

// "Name Self" of every child of the Document element (Self absent: the name alone).
std::vector<std::string> children_with_selves(const std::string& xml) {
    // Works on the text, not on a parsed tree, and so relies on the writer's indentation: a line
    // break, exactly one tab and "<" mark a direct child. Anything nested deeper has a second tab
    // and does not match.
    std::vector<std::string> children;
    for (std::size_t at = xml.find("\n\t<"); at != std::string::npos; at = xml.find("\n\t<", at + 1)) {
        // Three is the length of the matched marker, so start is the first character of the
        // element name.
        const std::size_t start = at + 3;
        // A child that spans several lines also has its end tag at this depth; skipping it keeps
        // the child from being listed twice.
        if (xml[start] == '/') continue;
        const std::size_t tag_end = xml.find('>', start);
        // The name ends at a space, at the slash of a self-closing tag or at the closing bracket,
        // whichever comes first.
        const std::size_t name_end = xml.find_first_of(" />", start);
        std::string child = xml.substr(start, name_end - start);
        const std::size_t self = xml.find(" Self=\"", start);
        // The search runs on to the end of the text, so a hit counts only inside this start tag.
        // Otherwise a child without Self would take the id of a nested or later element. No hit is
        // npos, which fails the comparison too.
        if (self < tag_end) {
            const std::size_t value = self + 7;
            child += " " + xml.substr(value, xml.find('"', value) - value);
        }
        children.push_back(child);
    }
    return children;
}

Document every_family() {
    // The version matters for the list of preference blocks: 16.0 has HTMLFXLExportPreference but
    // not yet Html5ExportPreference.
    Document d = fixture::document_of_version(16, 0);
    d.labels = {{"k", "v"}};
    CjkTable moji;
    moji.uid = 0x20;
    moji.name = "Moji";
    moji.is_mojikumi = true;
    CjkTable kinsoku;
    kinsoku.uid = 0x21;
    kinsoku.name = "Kin";
    // Mojikumi goes in first, though the kinsoku table is expected first.
    d.cjk_tables = {moji, kinsoku};
    NumberingList standard;
    // The document brings its own default list. Without it the writer would add one from the
    // defaults and warn, and the test expects no warnings.
    standard.name = "$ID/[Default]";
    NumberingList list;
    list.name = "List";
    d.numbering_lists = {standard, list};
    NamedGrid grid;
    grid.name = "Grid";
    d.named_grids = {grid};
    MotionPreset preset;
    preset.uid = 0x22;
    preset.name = {"Fly", false};
    d.motion_presets = {preset};
    TextVariable variable;
    variable.name = "Var";
    // A known kind without settings; an unknown one would leave a warning.
    variable.variable_type = 0xCAB5;
    d.text_variables = {variable};
    Layer first;
    first.uid = 0x30;
    // The layer marked as first in the list gets no Layer element: only u31 is expected, not u30.
    first.first_in_list = true;
    Layer second;
    second.uid = 0x31;
    d.layers = {first, second};
    Spread master;
    master.uid = 0x40;
    Spread spread;
    spread.uid = 0x41;
    PageItem item;
    item.uid = 0x42;
    spread.items = {item};
    d.master_spreads = {master};
    d.spreads = {spread};
    d.users = {{0, "Ann"}};
    CrossReferenceFormat format;
    format.name = "Page";
    // The format does not carry its uid; the map key supplies the Self id u50.
    d.cross_reference_formats[0x50] = format;
    Story story;
    story.uid = 0x60;
    d.stories = {story};
    d.style_mappings.paragraph = {{"A", "B", 0}};
    d.style_mappings.character = {{"C", "D", 0}};
    ColourGroup group;
    group.uid = 0x70;
    // The group's Self is built from its name, ColorGroup/Root, and not from the uid 0x70.
    group.name = "Root";
    d.colour_groups = {group};
    d.bullet_font_styles = {{0, 0x2022, 0, {"", false}}};
    d.index_sort_options = {{"Symbols", true, std::nullopt}};
    d.assignment_uids = {0x80};
    // The article's member is the page item placed on the spread above; the last number is the
    // article's own uid, giving u90.
    d.articles = {{"Art", {0x42}, 0x90}};
    return d;
}

TEST(DesignmapGoldenTest, EveryFamilyInOrder) {
    const Document document = every_family();
    const WriterContext context(document, "doc.indd");
    const std::string xml = write_designmap(context, "doc.indd");
    // The idPkg elements appear by name alone, since they only refer to other parts of the
    // package. The ids of the master spread, spread and story, u40, u41 and u60, are therefore not
    // in this list.
    EXPECT_EQ(children_with_selves(xml),
              (std::vector<std::string>{
                  "Properties",
                  "idPkg:Graphic",
                  "idPkg:Fonts",
                  "KinsokuTable KinsokuTable/Kin",
                  "MojikumiTable MojikumiTable/Moji",
                  "idPkg:Styles",
                  "NumberingList NumberingList/$ID/[Default]",
                  "NumberingList NumberingList/List",
                  "NamedGrid NamedGrid/Grid",
                  "MotionPreset u22",
                  "ConditionalTextPreference",
                  "idPkg:Preferences",
                  "EndnoteOption",
                  "TextFrameFootnoteOptionsObject",
                  "LinkedStoryOption",
                  "LinkedPageItemOption",
                  "WatermarkPreference",
                  "TaggedPDFPreference",
                  "AdjustLayoutPreference",
                  "HTMLFXLExportPreference",
                  "PublishExportPreference",
                  "TextVariable dTextVariablenVar",
                  "idPkg:Tags",
                  "Layer u31",
                  "idPkg:MasterSpread",
                  "idPkg:Spread",
                  "DocumentUser dDocumentUser0",
                  "CrossReferenceFormat u50",
                  "idPkg:BackingStory",
                  "idPkg:Story",
                  "ParaStyleMapping dParaStyleMapping0",
                  "CharStyleMapping dCharStyleMapping0",
                  "ColorGroup ColorGroup/Root",
                  "ABullet dABullet0",
                  "IndexingSortOption dIndexingSortOptionnSymbols",
                  "Assignment u80",
                  "Article u90",
              }));
    // The context collects warnings while the part is written, so this check must follow
    // write_designmap.
    EXPECT_TRUE(context.warnings.empty());
}

}  // namespace
}  // namespace quib
