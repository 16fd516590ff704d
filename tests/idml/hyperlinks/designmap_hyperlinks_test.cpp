// Destinations, page-item sources, hyperlinks, bookmarks and the index as
// designmap.xml holds them, from hand-built documents.
#include <gtest/gtest.h>

#include "designmap_fixtures.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/lookup.hpp"
#include "idml/xml_writer.hpp"

namespace quib {
namespace {

using namespace fixture::designmap;
using fixture::document_of_version;

// The page that page destinations name unless a test says otherwise.
constexpr std::uint32_t kDestinationPage = 0x30;

// Only a page destination gets a page here, and it reaches the markup only if the document also
// holds that page, so callers pair this helper with place_pages. With the key left as nullopt, no
// DestinationUniqueKey is expected in the output.
HyperlinkDestination destination(DestinationKind kind, std::uint32_t uid, std::string name,
                                 std::optional<std::uint32_t> key = std::nullopt) {
    HyperlinkDestination d;
    d.kind = kind;
    d.uid = uid;
    d.name = std::move(name);
    d.unique_key = key;
    if (kind == DestinationKind::DocumentPage) d.page_uid = kDestinationPage;
    return d;
}

// A spread holding the pages, so that page destinations may name them.
void place_pages(Document& document, std::initializer_list<std::uint32_t> uids) {
    Spread spread;
    // The number of spreads already stored keeps the UIDs apart: the first spread gets 0x600, the
    // second 0x601. place_item counts the same list from 0x800, so both helpers can serve one
    // document.
    spread.uid = 0x600 + static_cast<std::uint32_t>(document.spreads.size());
    for (const std::uint32_t uid : uids) {
        Page page;
        page.uid = uid;
        spread.pages.push_back(page);
    }
    document.spreads.push_back(std::move(spread));
}

// A story whose text holds the destination, as the story reader keeps it.
void place_in_story(Document& document, const HyperlinkDestination& d) {
    Story story;
    // Counted like the spreads: 0x900 for the first story, 0x901 for the second.
    story.uid = 0x900 + static_cast<std::uint32_t>(document.stories.size());
    TextRange text;
    text.text = "a";
    story.text_ranges.push_back(text);
    // Key 0 is the position of the single character "a". A text destination counts as written only
    // when some story's text holds its position, so without this character the links and bookmarks
    // that name it would be dropped.
    story.text_destinations[0].push_back(d);
    document.stories.push_back(std::move(story));
}

// A spread holding one page item, so that page-item sources on it are written.
void place_item(Document& document, std::uint32_t item_uid) {
    Spread spread;
    // Calling this after place_pages gives a UID such as 0x801, because that spread is already
    // counted.
    spread.uid = 0x800 + static_cast<std::uint32_t>(document.spreads.size());
    PageItem item;
    item.uid = item_uid;
    spread.items.push_back(item);
    document.spreads.push_back(std::move(spread));
}

// Adds the source but not its page item. Unless place_item is called with the same item UID, the
// source is expected to be left out along with the links that name it. The name uses the decimal
// UID, so 0x31 gives "S49".
void add_item_source(Document& document, std::uint32_t uid, std::uint32_t item_uid) {
    HyperlinkPageItemSource source;
    source.uid = uid;
    source.name = "S" + std::to_string(uid);
    source.page_item_uid = item_uid;
    document.hyperlink_page_item_sources.push_back(source);
}

// Leaves the destination open: the caller sets destination_uid, destination_key or no_destination.
// The name is built from the decimal UID, so 0x50 gives "H80", while Self is expected in
// hexadecimal as "u50".
Hyperlink link(std::uint32_t uid, std::uint32_t source, std::uint32_t type = 0) {
    Hyperlink h;
    h.uid = uid;
    h.name = "H" + std::to_string(uid);
    h.source_uid = source;
    h.type_code = type;
    return h;
}

// Handed to write_into_document, which returns the markup together with the warnings. One call
// writes destinations, page-item sources, hyperlinks and bookmarks, so the expected text of a
// bookmark test also holds the destination that the bookmarks use.
void write_family(const WriterContext& context, XmlWriter& writer) {
    write_hyperlink_family(context, writer);
}

// Compares the whole output, so order, attributes and omissions are all pinned. The groups come as
// page, URL, then external page; within a group a destination without a key precedes one with a
// key, so Q stands before P:1 with key 7.
TEST(HyperlinkDestinationWriterTest, PageUrlAndExternalDestinations) {
    Document document = document_of_version(16);
    // The colon is there for the escaping: Self is expected to hold "P%3a1" while Name keeps
    // "P:1".
    HyperlinkDestination page = destination(DestinationKind::DocumentPage, 0x10, "P:1", 7);
    page.page_uid = 0xAB;
    // A zoom is a factor and is written as a percentage, so 1.5 becomes ViewPercentage 150.
    page.zoom = 1.5;
    page.zoom_in_range = true;
    // The array runs left, top, right, bottom, whereas the attributes are written Top, Left,
    // Bottom, Right: 10, 20, 30, 1e256 gives Top 20, Left 10, Bottom 1e+256, Right 30.
    page.view_bounds = std::array<double, 4>{10, 20, 30, 1e256};
    HyperlinkDestination out_of_range = destination(DestinationKind::DocumentPage, 0x11, "Q");
    // zoom_in_range stays unset and the view setting is FitWindow, so no ViewPercentage is
    // expected for this value.
    out_of_range.zoom = 0.01;
    out_of_range.view_setting = 1;
    out_of_range.hidden = true;
    HyperlinkDestination url = destination(DestinationKind::Url, 0x12, "U", 3);
    // The ampersand must come out as an entity in the attribute, or the XML would not parse.
    url.url = "http://a.b/?x=1&y";
    // An external destination does not show its own name: Name is put together from the file name,
    // the page number and the view. The stored page index counts from 0, so 4 is written as 5 in
    // both Name and DestinationPageIndex, and Self uses the UID.
    HyperlinkDestination named = destination(DestinationKind::ExternalPage, 0x13, "ignored");
    named.document_file_name = std::make_shared<const std::string>("Other doc.indd");
    named.page_index = 4;
    named.zoom = 2;
    named.zoom_in_range = true;
    named.view_bounds = std::array<double, 4>{1, 2, 3, 4};
    HyperlinkDestination fit = destination(DestinationKind::ExternalPage, 0x14, "ignored", 1);
    fit.document_file_name = std::make_shared<const std::string>("x.indd");
    // With FitWindow the expected element carries no Name attribute, although a file name is set.
    fit.view_setting = 1;
    HyperlinkDestination text = destination(DestinationKind::Text, 0x15, "T");
    // Its page is not written: it is left out.
    HyperlinkDestination lost = destination(DestinationKind::DocumentPage, 0x16, "Lost");
    lost.page_uid = 0x99;
    // Stored order: external, URL, page: written by group, then key.
    document.hyperlink_destinations = {named, fit, url, text, lost, page, out_of_range};
    // The text destination belongs to the story part, so designmap.xml is expected to hold neither
    // an element nor a warning for it.
    place_in_story(document, text);
    // Both page UIDs used by the surviving destinations are placed; 0x99 is not, which is what
    // drops the one named Lost.
    place_pages(document, {kDestinationPage, 0xAB});
    const auto written = write_into_document(document, write_family);
    // Warnings give UIDs in decimal: 22 is 0x16, the destination, and 153 is 0x99, its page.
    EXPECT_EQ(written.warnings,
              std::vector<std::string>{"hyperlink destination 22: page 153 is not written; left out"});
    EXPECT_EQ(written.xml,
              "<HyperlinkPageDestination Self=\"HyperlinkPageDestination/Q\" Name=\"Q\" "
              "NameManually=\"true\" DestinationPage=\"u30\" ViewSetting=\"FitWindow\" Hidden=\"true\" />\n"
              "<HyperlinkPageDestination Self=\"HyperlinkPageDestination/P%3a1\" Name=\"P:1\" "
              "NameManually=\"true\" DestinationPage=\"uab\" ViewSetting=\"Fixed\" ViewPercentage=\"150\" "
              "Hidden=\"false\" DestinationUniqueKey=\"7\">\n"
              "\t<Properties>\n"
              "\t\t<ViewBounds Top=\"20\" Left=\"10\" Bottom=\"1e+256\" Right=\"30\" />\n"
              "\t</Properties>\n"
              "</HyperlinkPageDestination>\n"
              "<HyperlinkURLDestination Self=\"HyperlinkURLDestination/U\" Name=\"U\" "
              "DestinationURL=\"http://a.b/?x=1&amp;y\" Hidden=\"false\" DestinationUniqueKey=\"3\" />\n"
              "<HyperlinkExternalPageDestination Self=\"u13\" Name=\"Other doc.indd - Page 5 [Fixed]\" "
              "DestinationPageIndex=\"5\" ViewSetting=\"Fixed\" ViewPercentage=\"200\" Hidden=\"false\">\n"
              "\t<Properties>\n"
              "\t\t<ViewBounds Top=\"2\" Left=\"1\" Bottom=\"4\" Right=\"3\" />\n"
              "\t</Properties>\n"
              "</HyperlinkExternalPageDestination>\n"
              "<HyperlinkExternalPageDestination Self=\"u14\" DestinationPageIndex=\"1\" "
              "ViewSetting=\"FitWindow\" Hidden=\"false\" DestinationUniqueKey=\"1\" />");
}

// Runs one link at a time against the same five destinations and two sources, and checks whether
// the link is written and which destination it resolves to.
TEST(HyperlinkWriterTest, DestinationResolutionAndSources) {
    struct Case {
        const char* name;
        Hyperlink link;
        bool written;
        std::string destination;  // empty: no Destination element
    };
    // Takes the link by value and returns the changed copy, so it can be nested with by_key to set
    // both ways of naming a destination.
    const auto by_uid = [](Hyperlink h, std::uint32_t uid) {
        h.destination_uid = uid;
        return h;
    };
    const auto by_key = [](Hyperlink h, std::uint32_t key) {
        h.destination_key = key;
        return h;
    };
    // Key 9 belongs to none of the destinations, and an unmatched key can drop a link. The flag
    // has to win over the key, leaving the link written with empty Properties.
    Hyperlink none = link(0x50, 0x31);
    none.no_destination = true;
    none.destination_key = 9;
    // The UID is tried before the key: UID 0x11 with key 1 gives B, though key 1 alone gives A.
    // Key 1 is shared by page A and URL C, and pages are written first, so A is taken. Code 2000
    // keeps a link with an unknown destination and writes "n"; with code 2004 the same link is
    // dropped. A link also falls away when its source is 0, unknown or not written.
    const Case cases[] = {
        {"by UID", by_uid(link(0x50, 0x31), 0x11), true, "HyperlinkURLDestination/B"},
        {"by UID before key", by_key(by_uid(link(0x50, 0x31), 0x11), 1), true, "HyperlinkURLDestination/B"},
        {"by key", by_key(link(0x50, 0x31), 2), true, "HyperlinkURLDestination/B"},
        {"shared key: the first in writing order", by_key(link(0x50, 0x31), 1), true,
         "HyperlinkPageDestination/A"},
        {"text destination in a story", by_uid(link(0x50, 0x31), 0x13), true, "HyperlinkTextDestination/T"},
        {"text destination in no story", by_uid(link(0x50, 0x31), 0x14), false, ""},
        {"unknown, code 2000", by_key(link(0x50, 0x31, 2000), 99), true, "n"},
        {"unknown, other code", by_key(link(0x50, 0x31, 2004), 99), false, ""},
        {"no destination", none, true, ""},
        {"source 0", by_key(link(0x50, 0), 2), false, ""},
        {"source not written", by_key(link(0x50, 0x32), 2), false, ""},
        {"unknown source", by_key(link(0x50, 0x77), 2), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, since the placing helpers append and would otherwise pile
        // up spreads and stories.
        Document document = document_of_version(16);
        const HyperlinkDestination text = destination(DestinationKind::Text, 0x13, "T", 4);
        document.hyperlink_destinations = {destination(DestinationKind::Url, 0x11, "B", 2),
                                           destination(DestinationKind::DocumentPage, 0x10, "A", 1),
                                           destination(DestinationKind::Url, 0x12, "C", 1), text,
                                           destination(DestinationKind::Text, 0x14, "X", 5)};
        // Only 0x13 gets a story; 0x14 stays in the document's list alone, which is the difference
        // the two text destination cases rest on.
        place_in_story(document, text);
        place_pages(document, {kDestinationPage});
        place_item(document, 0x700);
        add_item_source(document, 0x31, 0x700);
        add_item_source(document, 0x32, 0x701);  // its item is not in the package
        document.hyperlinks = {c.link};
        const std::string xml = write_into_document(document, write_family).xml;
        // The source on the placed item is expected in every case, even when the link that names
        // it is left out. S49 is 0x31 in decimal.
        EXPECT_NE(xml.find("<HyperlinkPageItemSource Self=\"u31\" Name=\"S49\" SourcePageItem=\"u700\" "
                           "Hidden=\"false\" />"),
                  std::string::npos);
        EXPECT_EQ(xml.find("u701"), std::string::npos);
        // The space before Self keeps this from matching HyperlinkURLDestination and the other
        // longer element names.
        const std::size_t at = xml.find("<Hyperlink Self=");
        // An assertion rather than an expectation, because substr below would throw if a link were
        // expected but at were npos.
        ASSERT_EQ(at != std::string::npos, c.written) << xml;
        if (!c.written) continue;
        // Cut at the link, so that the destinations and sources written ahead of it cannot satisfy
        // the searches below.
        const std::string element = xml.substr(at);
        if (c.destination.empty()) {
            EXPECT_NE(element.find("<Properties />"), std::string::npos) << element;
        } else {
            EXPECT_NE(element.find("<Destination type=\"object\">" + c.destination + "</Destination>"),
                      std::string::npos)
                << element;
        }
    }
}

// The links are stored in the order 0x52, 0x51, 0x50 and expected in ascending UID order.
TEST(HyperlinkWriterTest, AppearanceAttributesAndOrder) {
    Document document = document_of_version(16);
    document.hyperlink_destinations = {destination(DestinationKind::Url, 0x11, "B", 2)};
    place_item(document, 0x700);
    add_item_source(document, 0x31, 0x700);
    Hyperlink invert = link(0x52, 0x31);
    invert.destination_key = 2;
    // Highlight 1 is written as Invert, and brings the other appearance attributes and a
    // BorderColor with it.
    invert.highlight = 1;
    invert.hidden = true;
    // Type code 2004 brings Visible, Width and BorderStyle but no BorderColor. Highlight 5 has no
    // written name, so the Highlight attribute is expected to be missing.
    Hyperlink odd = link(0x51, 0x31, 2004);
    odd.destination_key = 2;
    odd.highlight = 5;
    // Type code 0 and no highlight: none of the appearance attributes is expected.
    Hyperlink plain = link(0x50, 0x31);
    plain.destination_key = 2;
    document.hyperlinks = {invert, odd, plain};
    const std::string xml = write_into_document(document, write_family).xml;
    const std::string expected =
        "<Hyperlink Self=\"u50\" Name=\"H80\" Source=\"u31\" Hidden=\"false\" DestinationUniqueKey=\"2\">\n"
        "\t<Properties>\n"
        "\t\t<Destination type=\"object\">HyperlinkURLDestination/B</Destination>\n"
        "\t</Properties>\n"
        "</Hyperlink>\n"
        "<Hyperlink Self=\"u51\" Name=\"H81\" Source=\"u31\" Visible=\"false\" Width=\"Thin\" "
        "BorderStyle=\"Solid\" Hidden=\"false\" DestinationUniqueKey=\"2\">\n"
        "\t<Properties>\n"
        "\t\t<Destination type=\"object\">HyperlinkURLDestination/B</Destination>\n"
        "\t</Properties>\n"
        "</Hyperlink>\n"
        "<Hyperlink Self=\"u52\" Name=\"H82\" Source=\"u31\" Visible=\"false\" Highlight=\"Invert\" "
        "Width=\"Thin\" BorderStyle=\"Solid\" Hidden=\"true\" DestinationUniqueKey=\"2\">\n"
        "\t<Properties>\n"
        "\t\t<BorderColor type=\"enumeration\">Black</BorderColor>\n"
        "\t\t<Destination type=\"object\">HyperlinkURLDestination/B</Destination>\n"
        "\t</Properties>\n"
        "</Hyperlink>";
    // A substring search, since the destination and the page-item source are written before the
    // links.
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
}

// Bookmarks named by UID, each with its children, all on one page destination.
Document bookmark_document(const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& tree,
                           std::vector<std::uint32_t> top) {
    Document document = document_of_version(16);
    document.hyperlink_destinations = {destination(DestinationKind::DocumentPage, 0x10, "P")};
    place_pages(document, {kDestinationPage});
    // All bookmarks are created before any parent is set, because a child may come later in the
    // tree than the bookmark that lists it.
    for (const auto& [uid, children] : tree) {
        Bookmark b;
        b.uid = uid;
        b.name = "b" + std::to_string(uid);
        b.children = children;
        b.destination_uid = 0x10;
        document.bookmarks[uid] = b;
    }
    for (const auto& [uid, children] : tree) {
        for (std::uint32_t child : children) {
            // The contains check matters, as operator[] would create a bookmark for a UID that is
            // meant to be unknown, such as child 7. When two bookmarks list a child the later one
            // overwrites the parent: with 1 and 2 both listing 3, the parent of 3 ends up as 2.
            if (document.bookmarks.contains(child)) document.bookmarks[child].parent_uid = uid;
        }
    }
    document.bookmark_uids = std::move(top);
    return document;
}

// The Self ids of the written bookmarks, in document order, with their depth as dots.
std::string bookmark_outline(const std::string& xml) {
    std::string out;
    // The trailing space in the search text keeps out longer element names that begin the same
    // way.
    for (std::size_t at = xml.find("<Bookmark "); at != std::string::npos; at = xml.find("<Bookmark ", at + 1)) {
        const std::size_t line = xml.rfind('\n', at);
        // The distance from the line start equals the number of tabs. On the first line rfind
        // finds no line break, so the count starts from 0 instead.
        const std::size_t tabs = at - (line == std::string::npos ? 0 : line + 1);
        // The 7 skips Self="u, which leaves the bare hexadecimal digits: Self="u41" gives 41.
        const std::size_t self = xml.find("Self=\"u", at) + 7;
        if (!out.empty()) out += ' ';
        out += std::string(tabs, '.') + xml.substr(self, xml.find('"', self) - self);
    }
    return out;
}

// Each case compares the outline and the full list of warnings, so a bookmark dropped silently is
// told apart from one dropped with a warning.
TEST(BookmarkWriterTest, TreesCyclesAndDestinations) {
    struct Case {
        const char* name;
        Document document;
        std::string outline;
        std::vector<std::string> warnings{};
    };
    Document stray_parent = bookmark_document({{1, {}}, {2, {}}}, {1, 2});
    stray_parent.bookmarks[2].parent_uid = 1;  // 1 does not list it
    Document missing_destination = bookmark_document({{1, {2}}, {2, {}}, {3, {}}}, {1, 3});
    // No destination has UID 0x99, so bookmark 1 goes and takes its child 2 along; bookmark 3 at
    // the top level is untouched.
    missing_destination.bookmarks[1].destination_uid = 0x99;
    Document text_destination = bookmark_document({{1, {}}, {2, {}}}, {1, 2});
    text_destination.hyperlink_destinations.push_back(destination(DestinationKind::Paragraph, 0x20, "Q"));
    // The paragraph destination is in the document's list but in no story, so bookmark 1 is
    // dropped without a warning. The next document differs by placing it in a story.
    text_destination.bookmarks[1].destination_uid = 0x20;
    Document placed_text = bookmark_document({{1, {}}}, {1});
    placed_text.hyperlink_destinations.push_back(destination(DestinationKind::Paragraph, 0x20, "Q"));
    place_in_story(placed_text, placed_text.hyperlink_destinations.back());
    placed_text.bookmarks[1].destination_uid = 0x20;
    // Each stored parent is the last bookmark listing it; in a cycle the
    // top-level bookmark keeps none, so that it is not left to its child.
    Document cycle = bookmark_document({{1, {2}}, {2, {1}}}, {1});
    // Bookmark 2 lists 1, so bookmark_document has set 2 as the parent of 1. Clearing it makes 1 a
    // top-level bookmark again; it is then met a second time under 2, which gives the warning.
    cycle.bookmarks[1].parent_uid = 0;
    Document page_not_written = bookmark_document({{1, {}}, {2, {}}}, {1, 2});
    page_not_written.hyperlink_destinations.push_back(destination(DestinationKind::DocumentPage, 0x21, "Gone"));
    // Page 0x99 is not placed. The only warning expected is the destination's, with 33 for 0x21;
    // the bookmark goes without one of its own.
    page_not_written.hyperlink_destinations.back().page_uid = 0x99;
    page_not_written.bookmarks[1].destination_uid = 0x21;
    // When 1 and 2 both list 3, the first one walked keeps it: 3 and its child 4 appear under 1,
    // and the second listing only adds a warning, although the stored parent is 2. A child that is
    // also listed at the top, as in {2, 1}, is not a repeat and gives no warning.
    Case cases[] = {
        {"tree", bookmark_document({{1, {2, 3}}, {2, {4}}, {3, {}}, {4, {}}, {5, {}}}, {1, 5}),
         "1 .2 ..4 .3 5"},
        {"child listed at the top stays under its parent",
         bookmark_document({{1, {2}}, {2, {}}}, {2, 1}), "1 .2"},
        {"a parent that does not list it", std::move(stray_parent), "1 2"},
        {"unknown UIDs skipped", bookmark_document({{1, {7}}}, {9, 1}), "1"},
        {"cycle", std::move(cycle), "1 .2",
         {"bookmark 1 is listed more than once; left out"}},
        {"listed twice", bookmark_document({{1, {3}}, {2, {3}}, {3, {4}}, {4, {}}}, {1, 2}), "1 .3 ..4 2",
         {"bookmark 3 is listed more than once; left out"}},
        {"missing destination drops the subtree", std::move(missing_destination), "3"},
        {"paragraph destination in no story", std::move(text_destination), "2"},
        {"paragraph destination in a story", std::move(placed_text), "1"},
        {"page destination whose page is not written", std::move(page_not_written), "2",
         {"hyperlink destination 33: page 153 is not written; left out"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto written = write_into_document(c.document, write_family);
        EXPECT_EQ(bookmark_outline(written.xml), c.outline) << written.xml;
        EXPECT_EQ(written.warnings, c.warnings);
    }
}

TEST(BookmarkWriterTest, DepthLimitAndSelfCycle) {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> chain;
    // Bookmark 1 holds 2, 2 holds 3 and so on to 70, one level deeper each time.
    for (std::uint32_t uid = 1; uid <= 70; ++uid) chain.push_back({uid, {uid + 1}});
    // The loop made bookmark 70 list 71, which does not exist.
    chain.back().second.clear();
    const auto written = write_into_document(bookmark_document(chain, {1}), write_family);
    const std::string outline = bookmark_outline(written.xml);
    // Depths 0 to 64 are written: 65 bookmarks, the last u41.
    EXPECT_EQ(std::count(outline.begin(), outline.end(), ' '), 64);
    // The last one written is bookmark 65, which is 0x41, with 64 dots for its depth.
    EXPECT_EQ(outline.substr(outline.rfind(' ') + 1), std::string(64, '.') + "41");
    // Bookmarks 66 to 70 lie too deep and are dropped silently.
    EXPECT_TRUE(written.warnings.empty());

    Document own_child = bookmark_document({{1, {1}}}, {1, 1});
    // Without this, bookmark 1 would be its own parent and not count as top-level.
    own_child.bookmarks[1].parent_uid = 0;
    const auto self = write_into_document(own_child, write_family);
    EXPECT_EQ(bookmark_outline(self.xml), "1");
    // One warning comes from its own list of children, the other from the second entry in the
    // top-level list.
    EXPECT_EQ(self.warnings, (std::vector<std::string>{"bookmark 1 is listed more than once; left out",
                                                       "bookmark 1 is listed more than once; left out"}));
    EXPECT_EQ(self.xml, "<HyperlinkPageDestination Self=\"HyperlinkPageDestination/P\" Name=\"P\" "
                        "NameManually=\"true\" DestinationPage=\"u30\" ViewSetting=\"Fixed\" Hidden=\"false\" />\n"
                        "<Bookmark Self=\"u1\" Name=\"b1\" Destination=\"HyperlinkPageDestination/P\" />");
}

// The Index of a document that holds it, as the designmap writes it.
std::string written_index(const Index& index) {
    Document document;
    // The index is stored in the document first, and write_index gets that stored copy, so the
    // context and the index it writes belong together.
    document.index = index;
    const WriterContext context(document, "doc");
    XmlWriter writer;
    write_index(context, writer, *document.index);
    return writer.finish_xml();
}

TEST(IndexWriterTest, TopicsNestedAndEscaped) {
    Index empty;
    empty.uid = 0x1F4;
    // An index without topics is expected as a single self-closing element.
    EXPECT_NE(written_index(empty).find("<Index Self=\"u1f4\" />"), std::string::npos);

    Index index;
    index.uid = 0x1F4;
    // The second value is the sort order and the fourth holds the nested topics. The quotation
    // marks test the escaping, which is needed in Self as well as in Name.
    IndexTopic quoted{"say \"hi\"", "hi", {}, {}};
    IndexTopic apple{"Apple", "", {}, {IndexTopic{"Red", "r", {}, {quoted}}, IndexTopic{"Green", "", {}, {}}}};
    index.topics = {apple, IndexTopic{"Zed", "", {}, {}}};
    const std::string xml = written_index(index);
    // A topic's Self is its parent's Self followed by "Topicn" and its own name, so it grows with
    // depth: u1f4, u1f4TopicnApple, u1f4TopicnAppleTopicnRed. SortOrder is written even when it is
    // empty.
    const std::string expected =
        "<Index Self=\"u1f4\">\n"
        "\t<Topic Self=\"u1f4TopicnApple\" SortOrder=\"\" Name=\"Apple\">\n"
        "\t\t<Topic Self=\"u1f4TopicnAppleTopicnRed\" SortOrder=\"r\" Name=\"Red\">\n"
        "\t\t\t<Topic Self=\"u1f4TopicnAppleTopicnRedTopicnsay &quot;hi&quot;\" SortOrder=\"hi\" "
        "Name=\"say &quot;hi&quot;\" />\n"
        "\t\t</Topic>\n"
        "\t\t<Topic Self=\"u1f4TopicnAppleTopicnGreen\" SortOrder=\"\" Name=\"Green\" />\n"
        "\t</Topic>\n"
        "\t<Topic Self=\"u1f4TopicnZed\" SortOrder=\"\" Name=\"Zed\" />\n"
        "</Index>";
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
}

}  // namespace
}  // namespace quib
