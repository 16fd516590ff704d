/*
 * Checks the XML written for spreads and master spreads, and for the grid data and labels inside
 * them. The builders at the top make one standard two-page spread and a document with the masters
 * and the layer it refers to. Two tests compare a whole part with its expected text; the others
 * change a few fields, write the part and look up single attributes with attribute(). Page numbers
 * run through a counter that the caller owns and that carries on from one spread to the next.
 */
#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::document_of_version;

// Bounds are left, top, right, bottom, and are written as top, left, bottom, right: "0 0 300 200".
// The page is 200 wide, so pages at -200 and 0 stand side by side and cover -200 to 200 across the
// spread.
Page page(std::uint32_t uid, double tx) {
    Page p;
    p.uid = uid;
    p.transform = {1, 0, 0, 1, tx, -100};
    p.bounds = {0, 0, 200, 300};
    return p;
}

// The page is given by its UID. A UID that no page of the spread has, such as 7, makes it a guide
// of the spread.
Guide guide(std::uint32_t uid, std::uint32_t page, double location, bool horizontal = false) {
    Guide g;
    g.uid = uid;
    g.page = page;
    g.location = location;
    g.horizontal = horizontal;
    return g;
}

// A closed path of 40 by 50. The item stands on layer 0x30, which document_with_masters()
// provides.
PageItem spread_rectangle(std::uint32_t uid) {
    PageItem item;
    item.uid = uid;
    item.class_id = 0x6201;
    item.kind = Shape{ShapeType::Rectangle};
    item.layer = 0x30;
    item.transform = {1, 0, 0, 1, 10, 20};
    GeometryPath path;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 50.0}, {40.0, 50.0}, {40.0, 0.0}}) {
        PathPoint p;
        // Both direction points lie on the anchor, so the sides are straight.
        p.anchor = p.left_direction = p.right_direction = {x, y};
        path.points.push_back(p);
    }
    item.paths.push_back(path);
    return item;
}

// A two-page spread with binding 1, margins and columns on the first page,
// a page guide, a spread guide and one rectangle.
Spread two_page_spread() {
    Spread spread;
    spread.uid = 0xd8;
    spread.binding_location = 1;
    spread.transform = {1, 0, 0, 1, 0, 500};
    spread.pages = {page(0xe0, -200), page(0xe1, 0)};
    // The second page is left without a master and is written with AppliedMaster "n".
    spread.pages[0].applied_master = 0xa5;
    // Left, top, right, bottom, as in a page's bounds; the written order is Top, Bottom, Left,
    // Right.
    spread.pages[0].margins = PageMargins{10, 20, 30, 40, true};
    // The positions are the start and end of each column: 0 to 80 and 92 to 170, with the gutter
    // of 12 between them. Four positions make a ColumnCount of 2.
    spread.pages[0].columns = PageColumns{{0, 80, 92, 170}, 12, true, 0};
    spread.guides = {guide(0xf0, 0xe0, 50), guide(0xf1, 0xe1, 60, true), guide(0xf2, 7, 100)};
    // Stored as a fraction and written as a percentage: 0.05 becomes ViewThreshold "5". The other
    // two guides have neither threshold nor colour, and their tags show none.
    spread.guides[0].view_threshold = 0.05;
    spread.guides[0].colour = 6;
    spread.items = {spread_rectangle(0xf5)};
    return spread;
}

// Each call has its own context and a counter that starts at 0; counter_out receives the counter's
// value after the write. A test that reads the warnings or starts from another count calls
// write_spread_xml itself.
std::string write(const Document& document, const Spread& spread, bool master,
                  std::uint64_t* counter_out = nullptr) {
    const WriterContext context(document, "doc.indd");
    std::uint64_t counter = 0;
    std::string xml = write_spread_xml(context, spread, master, counter);
    if (counter_out) *counter_out = counter;
    return xml;
}

// With the master spreads 0xa5 and 0xa6 that the pages apply, and layer
// 0x30 that the rectangle stands on.
Document document_with_masters(std::uint32_t major) {
    Document document = fixture::document_of_version(major);
    document.layers.emplace_back().uid = 0x30;
    // The masters have only a UID, which is enough for a page to name them.
    for (std::uint32_t uid : {0xa5u, 0xa6u}) {
        Spread master;
        master.uid = uid;
        document.master_spreads.push_back(master);
    }
    return document;
}

TEST(SpreadWriterTest, SpreadGolden) {
    const Document document = document_with_masters(16);
    std::uint64_t counter = 0;
    const std::string xml = write(document, two_page_spread(), false, &counter);
    // The counter moves on by one for each page. The document lists no spreads here, so the pages
    // are named by their position, "1" and "2".
    EXPECT_EQ(counter, 2u);
    // Guide locations are counted from the first page's corner at (-200, -100): 50 becomes 250,
    // the horizontal 60 becomes 160, and the spread guide's 100 becomes 300. PageIndex counts from
    // the binding and skips 0: with the binding at 1 the first page is -1 and the second is 1,
    // while 0 marks the spread's own guide, which is written inside the first page.
    EXPECT_EQ(xml, R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<idPkg:Spread xmlns:idPkg="http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging" DOMVersion="16.0">
	<Spread Self="ud8" PageCount="2" BindingLocation="1" ItemTransform="1 0 0 1 0 500" PageTransitionType="None" PageTransitionDirection="NotApplicable" AllowPageShuffle="false" FlattenerOverride="Default" ShowMasterItems="true" PageTransitionDuration="Medium">
		<FlattenerPreference ClipComplexRegions="false" ConvertAllStrokesToOutlines="false" ConvertAllTextToOutlines="false">
			<Properties>
				<RasterVectorBalance type="double">50</RasterVectorBalance>
			</Properties>
		</FlattenerPreference>
		<Page Self="ue0" Name="1" GeometricBounds="0 0 300 200" ItemTransform="1 0 0 1 -200 -100" AppliedMaster="ua5" MasterPageTransform="1 0 0 1 0 0" AppliedAlternateLayout="n" TabOrder="" OverrideList="" LayoutRule="Off" AppliedTrapPreset="TrapPreset/$ID/kDefaultTrapStyleName" SnapshotBlendingMode="IgnoreLayoutSnapshots" OptionalPage="false">
			<Properties>
				<PageColor type="enumeration">UseMasterColor</PageColor>
			</Properties>
			<Guide Self="uf0" Orientation="Vertical" Location="250" FitToPage="false" ViewThreshold="5" Locked="false" PageIndex="-1">
				<Properties>
					<GuideColor type="enumeration">Cyan</GuideColor>
				</Properties>
			</Guide>
			<Guide Self="uf2" Orientation="Vertical" Location="300" FitToPage="false" Locked="false" PageIndex="0" />
			<MarginPreference ColumnCount="2" ColumnGutter="12" Top="20" Bottom="40" Left="10" Right="30" ColumnDirection="Horizontal" ColumnsPositions="0 80 92 170" />
		</Page>
		<Page Self="ue1" Name="2" GeometricBounds="0 0 300 200" ItemTransform="1 0 0 1 0 -100" AppliedMaster="n" MasterPageTransform="1 0 0 1 0 0" AppliedAlternateLayout="n" TabOrder="" OverrideList="" LayoutRule="Off" AppliedTrapPreset="TrapPreset/$ID/kDefaultTrapStyleName" SnapshotBlendingMode="IgnoreLayoutSnapshots" OptionalPage="false">
			<Properties>
				<PageColor type="enumeration">UseMasterColor</PageColor>
			</Properties>
			<Guide Self="uf1" Orientation="Horizontal" Location="160" FitToPage="false" Locked="false" PageIndex="1" />
		</Page>
		<Rectangle Self="uf5" ContentType="Unassigned" AppliedObjectStyle="n" ItemLayer="u30" ItemTransform="1 0 0 1 10 20" Name="$ID/" Visible="true" Locked="false" ParentInterfaceChangeCount="" TargetInterfaceChangeCount="" LastUpdatedInterfaceChangeCount="" OverriddenPageItemProps="" HorizontalLayoutConstraints="FlexibleDimension FixedDimension FlexibleDimension" VerticalLayoutConstraints="FlexibleDimension FixedDimension FlexibleDimension" GradientFillStart="0 0" GradientFillLength="0" GradientFillAngle="0" GradientStrokeStart="0 0" GradientStrokeLength="0" GradientStrokeAngle="0" GradientFillHiliteLength="0" GradientFillHiliteAngle="0" GradientStrokeHiliteLength="0" GradientStrokeHiliteAngle="0" LocalDisplaySetting="Default" StoryTitle="$ID/">
			<Properties>
				<PathGeometry>
					<GeometryPathType PathOpen="false">
						<PathPointArray>
							<PathPointType Anchor="0 0" LeftDirection="0 0" RightDirection="0 0" />
							<PathPointType Anchor="0 50" LeftDirection="0 50" RightDirection="0 50" />
							<PathPointType Anchor="40 50" LeftDirection="40 50" RightDirection="40 50" />
							<PathPointType Anchor="40 0" LeftDirection="40 0" RightDirection="40 0" />
						</PathPointArray>
					</GeometryPathType>
				</PathGeometry>
			</Properties>
			<ObjectExportOption AltTextSourceType="SourceXMLStructure" ActualTextSourceType="SourceXMLStructure" CustomAltText="$ID/" CustomActualText="$ID/" ApplyTagType="TagFromStructure" ImageConversionType="JPEG" ImageExportResolution="Ppi300" GIFOptionsPalette="AdaptivePalette" GIFOptionsInterlaced="true" JPEGOptionsQuality="High" JPEGOptionsFormat="BaselineEncoding" ImageAlignment="AlignLeft" ImageSpaceBefore="0" ImageSpaceAfter="0" UseImagePageBreak="false" ImagePageBreak="PageBreakBefore" CustomImageAlignment="false" SpaceUnit="CssPixel" CustomLayout="false" CustomLayoutType="AlignmentAndSpacing" EpubType="$ID/" SizeType="DefaultSize" CustomSize="$ID/" PreserveAppearanceFromLayout="PreserveAppearanceDefault">
				<Properties>
					<AltMetadataProperty NamespacePrefix="$ID/" PropertyPath="$ID/" />
					<ActualMetadataProperty NamespacePrefix="$ID/" PropertyPath="$ID/" />
				</Properties>
			</ObjectExportOption>
			<TextWrapPreference Inverse="false" ApplyToMasterPageOnly="false" TextWrapSide="BothSides" TextWrapMode="None">
				<Properties>
					<TextWrapOffset Top="0" Left="0" Bottom="0" Right="0" />
				</Properties>
			</TextWrapPreference>
			<InCopyExportOption IncludeGraphicProxies="true" IncludeAllResources="false" />
		</Rectangle>
	</Spread>
</idPkg:Spread>)xml");
}

TEST(SpreadWriterTest, MasterSpreadGolden) {
    // From version 8 on a master spread has a PrimaryTextFrame, "n" when it names none.
    Document document = document_with_masters(8);
    Spread spread = two_page_spread();
    // The spread now has the UID that its own first page applies as master, so that page refers to
    // the spread it stands in.
    spread.uid = 0xa5;
    // Prefix and base name are joined by a hyphen to "B-Body", and the prefix alone names both
    // pages.
    spread.name = std::pair{"B", "Body"};
    spread.items.clear();
    spread.pages[1].applied_master = 0xa6;
    std::uint64_t counter = 0;
    const std::string xml = write(document, spread, true, &counter);
    // Master pages take no page numbers, so the counter stays where it was.
    EXPECT_EQ(counter, 0u);
    // In a master, PageIndex is the page's position from 1, not its place at the binding: the same
    // guides that have -1 and 1 in a spread have 1 and 2 here. The binding itself is not written.
    EXPECT_EQ(xml, R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<idPkg:MasterSpread xmlns:idPkg="http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging" DOMVersion="8.0">
	<MasterSpread Self="ua5" PageCount="2" ItemTransform="1 0 0 1 0 500" Name="B-Body" NamePrefix="B" BaseName="Body" ShowMasterItems="true" OverriddenPageItemProps="" PrimaryTextFrame="n">
		<Properties>
			<PageColor type="enumeration">UseMasterColor</PageColor>
		</Properties>
		<Page Self="ue0" Name="B" GeometricBounds="0 0 300 200" ItemTransform="1 0 0 1 -200 -100" AppliedMaster="ua5" MasterPageTransform="1 0 0 1 0 0" AppliedAlternateLayout="n" TabOrder="" OverrideList="" LayoutRule="Off" AppliedTrapPreset="TrapPreset/$ID/kDefaultTrapStyleName" SnapshotBlendingMode="IgnoreLayoutSnapshots" OptionalPage="false">
			<Properties>
				<PageColor type="enumeration">UseMasterColor</PageColor>
			</Properties>
			<Guide Self="uf0" Orientation="Vertical" Location="250" FitToPage="false" ViewThreshold="5" Locked="false" PageIndex="1">
				<Properties>
					<GuideColor type="enumeration">Cyan</GuideColor>
				</Properties>
			</Guide>
			<Guide Self="uf2" Orientation="Vertical" Location="300" FitToPage="false" Locked="false" PageIndex="0" />
			<MarginPreference ColumnCount="2" ColumnGutter="12" Top="20" Bottom="40" Left="10" Right="30" ColumnDirection="Horizontal" ColumnsPositions="0 80 92 170" />
		</Page>
		<Page Self="ue1" Name="B" GeometricBounds="0 0 300 200" ItemTransform="1 0 0 1 0 -100" AppliedMaster="ua6" MasterPageTransform="1 0 0 1 0 0" AppliedAlternateLayout="n" TabOrder="" OverrideList="" LayoutRule="Off" AppliedTrapPreset="TrapPreset/$ID/kDefaultTrapStyleName" SnapshotBlendingMode="IgnoreLayoutSnapshots" OptionalPage="false">
			<Properties>
				<PageColor type="enumeration">UseMasterColor</PageColor>
			</Properties>
			<Guide Self="uf1" Orientation="Horizontal" Location="160" FitToPage="false" Locked="false" PageIndex="2" />
		</Page>
	</MasterSpread>
</idPkg:MasterSpread>)xml");
}


// The value of an attribute in the first start tag of the element after `from`.
std::string attribute(const std::string& xml, std::string_view element, std::string_view name,
                      std::size_t from = 0) {
    // The space after the name keeps "Page" from matching PageColor; it also means that an element
    // without attributes is not found.
    const std::size_t start = xml.find("<" + std::string(element) + " ", from);
    if (start == std::string::npos) return "(no element)";
    const std::size_t end = xml.find('>', start);
    // The leading space and the closing =" make the whole name match, so "Name" is not found
    // inside BaseName or NamePrefix.
    const std::size_t at = xml.find(" " + std::string(name) + "=\"", start);
    // The search runs on past the tag, so a hit behind its end belongs to a later element and
    // counts as absent.
    if (at == std::string::npos || at > end) return "(absent)";
    // The 3 stands for the space, the equals sign and the opening quote around the name.
    const std::size_t value = at + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

TEST(SpreadWriterTest, SpreadAttributeTables) {
    struct Case {
        std::optional<std::uint16_t> shuffle;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> transition;
        const char* allow;
        const char* type;
        const char* direction;
    };
    // A field that is not stored gets the default, but a stored value without a name leaves its
    // attribute out. The two halves of a transition are looked up separately: 0x205C9 has no type
    // name yet keeps its direction, and direction 12 has no name beside the type "None".
    const Case cases[] = {
        {std::nullopt, std::nullopt, "false", "None", "NotApplicable"},
        {0, std::pair{0x205C8u, 1u}, "true", "BlindsTransition", "Down"},
        {1, std::pair{0x205C9u, 13u}, "false", "(absent)", "HorizontalIn"},
        {2, std::pair{0u, 12u}, "(absent)", "None", "(absent)"},
    };
    const Document document = document_with_masters(16);
    for (const Case& c : cases) {
        Spread spread;
        // The spread has no pages, which must still give a part, with a PageCount of 0.
        spread.uid = 1;
        spread.page_shuffle = c.shuffle;
        spread.page_transition = c.transition;
        const std::string xml = write(document, spread, false);
        EXPECT_EQ(attribute(xml, "Spread", "AllowPageShuffle"), c.allow);
        EXPECT_EQ(attribute(xml, "Spread", "PageTransitionType"), c.type);
        EXPECT_EQ(attribute(xml, "Spread", "PageTransitionDirection"), c.direction);
        EXPECT_EQ(attribute(xml, "Spread", "PageCount"), "0");
    }
}

// An item listed again in a page's tab order keeps its first place. The
// tab order names only items the package writes, and the override list
// only pairs whose two sides it writes (a second side of none is "n").
TEST(SpreadWriterTest, PageListsNameWrittenItemsOnce) {
    Spread spread = two_page_spread();
    spread.items = {spread_rectangle(0xf5), spread_rectangle(0xf6), spread_rectangle(0xf7)};
    // The second 0xf5 and 0xf6 are dropped without a warning; 0x99 is no item of the document and
    // is dropped with one.
    spread.pages[0].tab_order = {0xf5, 0xf6, 0xf5, 0x99, 0xf6, 0xf7};
    // A pair is kept or left out as a whole: an unwritten item on either side removes both, so
    // 0xf6 with 0x98 and 0x97 with 0xf7 disappear. The 0 in the last pair stands for no second
    // side and is written as "n".
    spread.pages[0].override_list = {{0xf5, 0xf6}, {0xf6, 0x98}, {0x97, 0xf7}, {0xf7, 0}};
    Document document = document_with_masters(16);
    // Which items the package writes is decided by the document, not by the spread handed to the
    // writer, so the finished spread is stored there before the context is built.
    document.spreads = {spread};
    const WriterContext context(document, "doc.indd");
    std::uint64_t counter = 0;
    const std::string xml = write_spread_xml(context, spread, false, counter);
    EXPECT_EQ(attribute(xml, "Page", "TabOrder"), "uf5 uf6 uf7");
    EXPECT_EQ(attribute(xml, "Page", "OverrideList"), "uf5 uf6 uf7 n");
    // Warnings give UIDs in decimal: page 224 is 0xe0, and items 153, 152 and 151 are 0x99, 0x98
    // and 0x97.
    EXPECT_EQ(context.warnings.lines(),
              (std::vector<std::string>{"page 224: tab order item 153 is not written; left out",
                                        "page 224: override item 152 is not written; left out",
                                        "page 224: override item 151 is not written; left out"}));
}

// The document's two pages are named by their section; a page past them
// by its position.
TEST(SpreadWriterTest, PageNamesPastTheListAndTheCounter) {
    Document document = document_with_masters(16);
    Spread spread = two_page_spread();
    document.spreads = {spread};
    Section section;
    section.start_page_uid = spread.pages[0].uid;
    // This style numbers pages in lower-case Roman numerals.
    section.page_number_style = 19479;
    document.sections = {section};
    const WriterContext context(document, "doc.indd");
    // Starts as if one page had been written already. The first page here then takes the second
    // name of the document's list, "ii"; the next lies past the two listed pages and gets its
    // plain position, "3".
    std::uint64_t counter = 1;
    const std::string xml = write_spread_xml(context, spread, false, counter);
    EXPECT_EQ(counter, 3u);
    EXPECT_EQ(attribute(xml, "Page", "Name"), "ii");
    // Starting one character past the first page's opening bracket makes the search find the
    // second page.
    EXPECT_EQ(attribute(xml, "Page", "Name", xml.find("<Page ") + 1), "3");
}

TEST(SpreadWriterTest, MasterDefaultsAndPrimaryTextFrame) {
    Spread spread;
    spread.uid = 0xa5;
    spread.pages = {page(1, 0)};
    // Below version 8 the attribute does not exist, not even as "n".
    EXPECT_EQ(attribute(write(document_with_masters(7), spread, true), "MasterSpread", "PrimaryTextFrame"),
              "(absent)");
    const std::string xml = write(document_with_masters(8), spread, true);
    // A master without a stored name is called "A-Master", and its page takes the prefix "A".
    EXPECT_EQ(attribute(xml, "MasterSpread", "Name"), "A-Master");
    EXPECT_EQ(attribute(xml, "MasterSpread", "PrimaryTextFrame"), "n");
    EXPECT_EQ(attribute(xml, "Page", "Name"), "A");
    // Once a story is set, "n" would be wrong, so without a frame for it the attribute is left
    // out.
    spread.primary_text_story = 0x70;
    EXPECT_EQ(attribute(write(document_with_masters(8), spread, true), "MasterSpread", "PrimaryTextFrame"),
              "(absent)");
    PageItem group;
    group.uid = 0x60;
    group.kind = Group{};
    // Two threaded frames of the primary story inside a group. 0x61 comes first among the members
    // but follows 0x62 in the thread, so the frame to name is 0x62: the search must go into groups
    // and take the head of the thread, not the first frame it meets.
    for (std::uint32_t uid : {0x61u, 0x62u}) {
        PageItem frame;
        frame.uid = uid;
        TextFrame text;
        text.link.story = 0x70;
        if (uid == 0x61) text.link.previous_frame = 0x62;
        frame.kind = text;
        group.children.push_back(frame);
    }
    spread.items = {group};
    // Not named while the document does not hold (so the package does not write) the frame.
    EXPECT_EQ(attribute(write(document_with_masters(8), spread, true), "MasterSpread", "PrimaryTextFrame"),
              "(absent)");
    Document document = document_with_masters(8);
    // Replaces the bare master that has the same UID, 0xa5, so the document now holds the frames
    // and u62 can be named.
    document.master_spreads[0] = spread;
    EXPECT_EQ(attribute(write(document, spread, true), "MasterSpread", "PrimaryTextFrame"), "u62");
}

TEST(SpreadWriterTest, SectionDescriptors) {
    struct Case {
        std::uint32_t style;
        std::uint32_t major;
        bool written;
        const char* second;
        int longs;
    };
    // Whether a descriptor is written, what its second item is and how many numbers it has all
    // depend on the page number style and the version taken together. In the second row the second
    // item is the section prefix as a string, in the third the name of the numbering style.
    const Case cases[] = {
        {19480, 16, false, "", 0},
        {19482, 19, true, "<ListItem type=\"string\">S-</ListItem>", 1},
        {19479, 20, true, "<ListItem type=\"enumeration\">LowerRoman</ListItem>", 2},
    };
    for (const Case& c : cases) {
        Document document = document_with_masters(c.major);
        Spread spread = two_page_spread();
        document.spreads = {spread};
        Section section;
        section.uid = 9;
        section.section_prefix = "S-";
        // The carriage return in the marker is written as U+2029, the paragraph separator, whose
        // UTF-8 bytes are E2 80 A9.
        section.marker = "a\rb";
        section.page_number_style = c.style;
        document.sections = {section};
        const std::string xml = write(document, spread, false);
        const bool has = xml.find("<Descriptor type=\"list\">") != std::string::npos;
        EXPECT_EQ(has, c.written) << c.style;
        if (!c.written) continue;
        EXPECT_NE(xml.find(c.second), std::string::npos);
        // The literal is split after \xA9 because a hex escape takes in every hex digit that
        // follows, and "b" is one.
        EXPECT_NE(xml.find("<ListItem type=\"string\">a\xE2\x80\xA9" "b</ListItem>"), std::string::npos);
        std::size_t longs = 0;
        const std::size_t first_page_end = xml.find("</Page>");
        // Counts only within the first page. The loop also ends when nothing more is found, since
        // npos is larger than any position.
        for (std::size_t at = xml.find("type=\"long\""); at < first_page_end; at = xml.find("type=\"long\"", at + 1)) {
            ++longs;
        }
        EXPECT_EQ(longs, static_cast<std::size_t>(c.longs));
    }
}

TEST(SpreadWriterTest, GuidesOutsideThePagesAndRulerOrigins) {
    Document document = document_with_masters(16);
    Spread spread = two_page_spread();
    // The pages end at 200 on the right. Guide 1 lies just past that edge and is left out; guide 2
    // lies just inside and is written. Guide 3 belongs to the second page.
    spread.guides = {guide(1, 7, 200.000002), guide(2, 7, 199.9999999), guide(3, 0xe1, 50)};
    std::string xml = write(document, spread, false);
    EXPECT_EQ(xml.find("Self=\"u1\""), std::string::npos);
    EXPECT_NE(xml.find("<Guide Self=\"u2\""), std::string::npos);
    // Stepping back 8 characters from Self gets in front of the tag's opening "<Guide ", which is
    // 7 long, so attribute() finds this very guide. With ruler origin 0 its location counts from
    // the first page's left edge, 50 - (-200) = 250, although it stands on the second page.
    EXPECT_EQ(attribute(xml, "Guide", "Location", xml.find("Self=\"u3\"") - 8), "250");
    document.preferences.ruler_origin = 1;
    xml = write(document, spread, false);
    // With origin 1 the location stays 50; the second page's own left edge is at 0.
    EXPECT_EQ(attribute(xml, "Guide", "Location", xml.find("Self=\"u3\"") - 8), "50");
    document.preferences.ruler_origin = 2;
    xml = write(document, spread, false);
    EXPECT_EQ(attribute(xml, "Guide", "Location", xml.find("Self=\"u3\"") - 8), "50");
    // With origin 2 the spread guide keeps its stored location too; counted from the first page it
    // would be 399.9999999.
    EXPECT_EQ(attribute(xml, "Guide", "Location", xml.find("Self=\"u2\"") - 8), "199.9999999");
}

// Each page's guides in stored order, a spread guide in its stored place
// among the first page's own; "page:Self:PageIndex" per guide as written.
TEST(SpreadWriterTest, GuidesKeepTheirStoredOrder) {
    constexpr std::uint32_t kNoPage = 7;
    struct Case {
        const char* name;
        std::vector<Guide> guides;
        std::vector<std::string> written;
    };
    // A page's guides appear inside that page, so guide 4 follows all those of the first page
    // wherever it was stored. In the last case the guide at 900 lies beyond the pages and is not
    // written, and the guide at 100 still goes to the first page.
    const Case cases[] = {
        {"spread guide between two page guides",
         {guide(1, 0xe0, 50), guide(2, kNoPage, 100), guide(3, 0xe0, 60)},
         {"0:u1:-1", "0:u2:0", "0:u3:-1"}},
        {"spread guide first, second page's guide in between",
         {guide(2, kNoPage, 100), guide(1, 0xe0, 50), guide(4, 0xe1, 70), guide(3, 0xe0, 60)},
         {"0:u2:0", "0:u1:-1", "0:u3:-1", "1:u4:1"}},
        {"second page's guide stored first, spread guides last",
         {guide(4, 0xe1, 70), guide(1, 0xe0, 50), guide(5, kNoPage, 900), guide(2, kNoPage, 100)},
         {"0:u1:-1", "0:u2:0", "1:u4:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spread spread = two_page_spread();
        spread.guides = c.guides;
        const std::string xml = write(document_with_masters(16), spread, false);
        // Guides are written inside their page, so one found before the second page's start tag
        // belongs to the first.
        const std::size_t second_page = xml.find("<Page Self=\"ue1\"");
        std::vector<std::string> written;
        for (std::size_t at = xml.find("<Guide "); at != std::string::npos; at = xml.find("<Guide ", at + 1)) {
            const std::string self = attribute(xml, "Guide", "Self", at);
            written.push_back(std::string(at < second_page ? "0:" : "1:") + self + ":" +
                              attribute(xml, "Guide", "PageIndex", at));
        }
        EXPECT_EQ(written, c.written);
    }
}

TEST(SpreadWriterTest, FlattenerResolutionsAndMargins) {
    Document document = document_with_masters(16);
    Spread spread = two_page_spread();
    spread.pages[1].margins = PageMargins{};  // without columns: no MarginPreference
    // Five positions are two whole columns and one left over; the count rounds down to 2.
    spread.pages[0].columns->positions = {0, 1, 2, 3, 4};
    EXPECT_EQ(attribute(write(document, spread, false), "FlattenerPreference", "LineArtAndTextResolution"),
              "(absent)");
    // With this code and no stored resolutions both values are written as 400; without the code,
    // as just checked, there are none.
    document.version_record_second_code = 257;
    std::string xml = write(document, spread, false);
    EXPECT_EQ(attribute(xml, "FlattenerPreference", "LineArtAndTextResolution"), "400");
    EXPECT_EQ(attribute(xml, "FlattenerPreference", "GradientAndMeshResolution"), "400");
    document.version_record_second_code = 3;
    // Stored resolutions are written as they are, here with another code in the version record.
    spread.flattener_resolutions = std::pair{288.0, 144.0};
    xml = write(document, spread, false);
    EXPECT_EQ(attribute(xml, "FlattenerPreference", "LineArtAndTextResolution"), "288");
    EXPECT_EQ(attribute(xml, "MarginPreference", "ColumnCount"), "2");
    // Searching from the second page's Self passes over the first page's MarginPreference, which
    // is there.
    EXPECT_EQ(xml.find("<MarginPreference", xml.find("Self=\"ue1\"")), std::string::npos);
}

// The Page element only gives the grid data a parent to be written into. It is left open, since
// finish_xml closes what is still open.
std::string grid_xml(const Document& document, const GridData& grid) {
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element("Page");
    write_grid_data_information(context, writer, grid);
    return writer.finish_xml();
}

TEST(GridDataWriterTest, ScalesAlignmentsAndFont) {
    Document document = document_with_masters(16);
    GridData grid;
    // No font family has this UID yet, so no AppliedFont is written and the element closes itself.
    grid.font_uid = 0x33;
    grid.font_style = "Regular";
    grid.point_size = 12;
    grid.line_aki = 9;
    // Scales are stored as fractions and written as percentages, so 1.0 becomes "100". The
    // expected tag ends right after it, with no vertical scale and no alignments.
    grid.horizontal_scale = 1.0;
    grid.vertical_scale = 0.5;
    grid.alignment_codes = {3, 0, 3, 2};
    std::string xml = grid_xml(document, grid);
    EXPECT_NE(xml.find("<GridDataInformation FontStyle=\"Regular\" PointSize=\"12\" CharacterAki=\"0\" "
                       "LineAki=\"9\" HorizontalScale=\"100\" />"),
              std::string::npos)
        << xml;
    // Only the last code changes, from 2 to 1, and all three alignment attributes appear; with the
    // 2 not one of them was written.
    grid.alignment_codes = {3, 0, 3, 1};
    FontFamily family;
    family.name = "Minion Pro";
    // Now the font's name can be found. It is written as a child element, so the start tag ends in
    // ">" and no longer in "/>".
    document.font_families[0x33] = family;
    xml = grid_xml(document, grid);
    EXPECT_NE(xml.find("LineAlignment=\"LeftOrTopLineJustify\" GridAlignment=\"AlignEmCenter\" "
                       "CharacterAlignment=\"AlignEmCenter\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<AppliedFont type=\"string\">Minion Pro</AppliedFont>"), std::string::npos);
}

TEST(LabelWriterTest, PairsInOrderAndNothingForNone) {
    XmlWriter writer;
    writer.start_element("Item");
    // An empty list writes no Label element at all, so the expected text has just the one from the
    // next call.
    write_label(writer, std::vector<LabelPair>{});
    // A repeated key is kept, in its place, and an empty value is still written; the "<" is
    // escaped.
    write_label(writer, std::vector<LabelPair>{{"k", "v<"}, {"k", ""}});
    EXPECT_EQ(writer.finish_xml(), std::string(kXmlDeclaration) +
                                       "\n<Item>\n\t<Label>\n\t\t<KeyValuePair Key=\"k\" Value=\"v&lt;\" />\n"
                                       "\t\t<KeyValuePair Key=\"k\" Value=\"\" />\n\t</Label>\n</Item>");
}

}  // namespace
}  // namespace quib
