// Behaviour elements: every kind from its data chunk through the record to
// the element, the codes without a name, other form fields and the
// localized built-in names.
#include <gtest/gtest.h>

#include "designmap_fixtures.hpp"
#include "expect_error.hpp"
#include "idml/media/behaviours.hpp"
#include "indd_builder.hpp"
#include "media_fixtures.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::designmap;
using namespace fixture::media;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Written;

// A document whose page item 0x30 places the movie 0x70 (the sound 0x71 is
// not written), with the fields 0x51 to 0x53 and the multi-state object 0x60
// that behaviours name (0x54 and 0x61 are not written).
Document document_with_movie(std::optional<std::string> black_swatch = std::nullopt) {
    // Version 16 is the only version these tests run against, so the expected elements hold for
    // that one.
    Document document = fixture::document_of_version(16);
    Spread spread;
    PageItem item;
    item.uid = 0x30;
    MediaItem movie;
    movie.uid = 0x70;
    item.media = {movie};
    spread.items = {item};
    // A bare item with nothing but a UID is enough here. Behaviours can name a field or a
    // multi-state object as soon as its UID is among the written items, and these four are given
    // no form field kind at all.
    for (std::uint32_t uid : {0x51u, 0x52u, 0x53u, 0x60u}) spread.items.emplace_back().uid = uid;
    document.spreads = {spread};
    // The black swatch's name tells the writer the document's language, which picks the texts of
    // built-in names. Left at std::nullopt the document has no language, which does not matter to
    // behaviours with plain names.
    document.xmp_black_swatch_name = std::move(black_swatch);
    return document;
}

// Writes the behaviours as those of item 0x30, which warnings show in decimal as item 48. Form
// code 0 lets them through as a button's; code 1, a check box, has them refused. The lookups run
// over the whole document, so it must hold whatever the behaviours are meant to find.
Written behaviours_of(const Document& document, std::uint32_t form_code,
                      const std::vector<Behaviour>& behaviours) {
    return write_into_document(document, [&](const WriterContext& c, XmlWriter& w) {
        write_behaviour_elements(c, w, 0x30, form_code, behaviours);
    });
}

// Each case runs through reader and writer together, so a setting read at the wrong place shows up
// as a wrong attribute in the element. The class id picks the kind, and the chunk's name, event
// and enabled flag are the same throughout.
TEST(BehaviourWriterTest, EveryKindFromDataChunkToElement) {
    const Document document = document_with_movie();
    // The case table is built inside this loop because its settings are encoded in the byte order
    // under test.
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(fixture::order_name(order));
        // Every call starts a new writer, so no case's bytes can run into those of another.
        const auto w = [&] { return ByteWriter(order); };
        const ByteVec path = fixture::encode_string(order, "a/b.pdf", true);
        struct Case {
            std::uint32_t class_id;
            // Only the bytes that belong to the kind; behaviour_chunk adds the shared part with
            // the name. Empty for kinds without settings, such as ClearForm.
            ByteVec settings;
            std::string element;  // from the element name to the end of the kind's attributes
            std::string properties;  // the Properties child, or empty
            std::string warning = "";  // the one warning, or empty
        };
        // The shared attributes follow those of the kind in every element, so one tail serves the
        // whole table. MouseUp comes from event 0x15603, set on the record below.
        const std::string tail = " Name=\"Go\" EnableBehavior=\"true\" BehaviorEvent=\"MouseUp\"";
        // UIDs are hexadecimal in the XML and decimal in warnings: field 0x51 is written as "u51",
        // while the missing 0x54 is reported as field 84. Some values change on the way: a stored
        // page of 0 becomes PageNumber 1, state 0xFFFFFFFF is written as -1, and anchor 0x77 is
        // written as 119 but drops to 0 when the file path is empty. SubmitForm's settings are
        // read, yet none of them reaches the element.
        const Case cases[] = {
            {0x15613, w().u32(0).u32(0).take(), "GotoFirstPageBehavior Self=\"u50\" ZoomSetting=\"InheritZoom\"", ""},
            {0x15615, w().u32(0).u32(2).take(), "GotoNextPageBehavior Self=\"u50\" ZoomSetting=\"FitWindow\"", ""},
            {0x15616, w().u32(0).u32(2).take(), "GotoPreviousPageBehavior Self=\"u50\" ZoomSetting=\"FitWindow\"", ""},
            {0x156DD, w().u32(0).u32(0).take(), "GotoNextViewBehavior Self=\"u50\" ZoomSetting=\"InheritZoom\"", ""},
            {0x15625, w().u32(0).u32(0).u32(2).take(),
             "GotoPageBehavior Self=\"u50\" ZoomSetting=\"FitWindow\" PageNumber=\"1\"", ""},
            {0x156D3, fixture::join({path, w().u32(0x77).u32(0).take()}),
             "GotoAnchorBehavior Self=\"u50\" AnchorName=\"$ID/\" ZoomSetting=\"InheritZoom\" FilePath=\"a/b.pdf\"",
             "<AnchorItem type=\"long\">119</AnchorItem>"},
            {0x156D3, fixture::join({fixture::encode_string(order, "", false), w().u32(0x77).u32(0).take()}),
             "GotoAnchorBehavior Self=\"u50\" AnchorName=\"$ID/\" ZoomSetting=\"InheritZoom\" FilePath=\"\"",
             "<AnchorItem type=\"long\">0</AnchorItem>"},
            {0x1561B, fixture::encode_string(order, "https://x.org/?a&b", false),
             "GotoURLBehavior Self=\"u50\" URL=\"https://x.org/?a&amp;b\"", ""},
            {0x15678, path, "OpenFileBehavior Self=\"u50\" FilePath=\"a/b.pdf\"", ""},
            {0x1566E, fixture::join({w().u32(5).take(), fixture::encode_string(order, "x", true)}),
             "SubmitFormBehavior Self=\"u50\"", ""},
            {0x15664, {}, "ClearFormBehavior Self=\"u50\"", ""},
            {0x156F9, {}, "PrintFormBehavior Self=\"u50\"", ""},
            {0x15636, w().u32(3).u32(0x51).u32(1).u32(0x52).u32(0).u32(0x53).u32(1).take(),
             "ShowHideFieldsBehavior Self=\"u50\" FieldsToHide=\"u52\" FieldsToShow=\"u51 u53\"", ""},
            {0x15636, w().u32(1).u32(0x51).u32(1).take(),
             "ShowHideFieldsBehavior Self=\"u50\" FieldsToHide=\"\" FieldsToShow=\"u51\"", ""},
            // A field listed again keeps its first place.
            {0x15636, w().u32(5).u32(0x51).u32(1).u32(0x52).u32(0).u32(0x51).u32(1).u32(0x53).u32(1).u32(0x52).u32(0).take(),
             "ShowHideFieldsBehavior Self=\"u50\" FieldsToHide=\"u52\" FieldsToShow=\"u51 u53\"", ""},
            // Fields and multi-state objects not written are left out.
            {0x15636, w().u32(3).u32(0x51).u32(1).u32(0x54).u32(1).u32(0x52).u32(0).take(),
             "ShowHideFieldsBehavior Self=\"u50\" FieldsToHide=\"u52\" FieldsToShow=\"u51\"", "",
             "behaviour 80: field 84 is not written; left out"},
            {0x15643, w().u32(0x61).u32(0).u16(0).u16(0).u32(3).take(),
             "GotoNextStateBehavior Self=\"u50\" LoopsToNextOrPrevious=\"true\"", "",
             "behaviour 80: multi-state object 97 is not written; left out"},
            {0x1563F, w().u32(0x60).u32(0).u16(0).u16(0).u32(0xFFFFFFFF).take(),
             "GotoStateBehavior Self=\"u50\" AssociatedMultiStateObject=\"u60\" GoBackOnRollOff=\"false\"",
             "<Statetype type=\"long\">-1</Statetype>"},
            {0x15643, w().u32(0x60).u32(0).u16(0).u16(0).u32(3).take(),
             "GotoNextStateBehavior Self=\"u50\" AssociatedMultiStateObject=\"u60\" LoopsToNextOrPrevious=\"true\"", ""},
            {0x15660, w().u32(0x60).u32(0).u16(0).u16(0).u32(3).take(),
             "GotoPreviousStateBehavior Self=\"u50\" AssociatedMultiStateObject=\"u60\" LoopsToNextOrPrevious=\"true\"", ""},
            {0x1562C, w().u32(0x70).u32(0).u32(2).take(),
             "MovieBehavior Self=\"u50\" MovieItem=\"u70\" NavigationPointID=\"2\" Operation=\"Play\"", ""},
            // Media not written are left out.
            {0x1562C, w().u32(0x71).u32(0).take(), "MovieBehavior Self=\"u50\" Operation=\"Play\"", "",
             "behaviour 80: movie 113 is not written; left out"},
            {0x156F4, w().u32(0x70).u32(1).zeros(12).take(),
             "SoundBehavior Self=\"u50\" SoundItem=\"u70\" Operation=\"Stop\"", ""},
            {0x156F4, w().u32(0x71).u32(0).zeros(12).take(), "SoundBehavior Self=\"u50\" Operation=\"Play\"", "",
             "behaviour 80: sound 113 is not written; left out"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.element);
            const ByteVec chunk = behaviour_chunk(order, "Go", false, 1, c.settings);
            Cursor cursor(chunk, order, 2);
            // The chunk is built without the class id, so the reader has to be told which kind's
            // settings to expect.
            auto data = read_behaviour(cursor, c.class_id);
            // Ends the test on a failed read, before data is dereferenced.
            ASSERT_TRUE(data) << fixture::error_text(data);
            // The UID and the event are not taken from the chunk but set here: 0x50 gives Self
            // "u50" and the "behaviour 80" of the warnings.
            const Behaviour behaviour{data->kind, {}, data->name, 0x50, 0x15603, data->enabled};
            const Written written = behaviours_of(document, 0, {behaviour});
            const std::string name = c.element.substr(0, c.element.find(' '));
            // Without properties the element closes itself; with them it needs a closing tag,
            // whose name is the case's text up to its first space.
            const std::string expected =
                c.properties.empty()
                    ? "<" + c.element + tail + " />"
                    : "<" + c.element + tail + ">\n\t<Properties>\n\t\t" + c.properties +
                          "\n\t</Properties>\n</" + name + ">";
            EXPECT_EQ(written.xml, expected);
            // Compares the whole list, so a case that names no warning also fails if one turns up.
            EXPECT_EQ(written.warnings,
                      c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
        }
    }
}

TEST(BehaviourWriterTest, UnknownCodesOtherFormFieldsAndLabels) {
    const Document document = document_with_movie();
    Behaviour page;
    page.uid = 0x50;
    page.event = 0x15605;  // just above the three known events
    page.kind.index = BehaviourKindIndex::GotoPage;
    // A zoom code without a name costs only its attribute: the element is still written, without
    // ZoomSetting and with a warning.
    page.kind.zoom = 1;
    // An empty plain name is still written, as Name="". This differs from a built-in name without
    // a text, whose attribute is dropped.
    page.name = {"", false};
    page.labels = {{"k", "v"}};
    Behaviour movie;
    movie.uid = 0x51;
    movie.event = 0x15602;
    movie.kind.index = BehaviourKindIndex::Movie;
    movie.kind.media_item = 0x70;
    movie.kind.operation = 3;
    // The copy keeps the event and media item 0x70, so the sound element names the same UID as the
    // movie's. Operation codes 3 and 2 have no name for their kinds, and both elements lose their
    // Operation.
    Behaviour sound = movie;
    sound.uid = 0x52;
    sound.kind.index = BehaviourKindIndex::Sound;
    sound.kind.operation = 2;
    const Written w = behaviours_of(document, 0, {page, movie, sound});
    EXPECT_EQ(w.xml,
              "<GotoPageBehavior Self=\"u50\" PageNumber=\"1\" Name=\"\" EnableBehavior=\"false\">\n"
              "\t<Properties>\n"
              "\t\t<Label>\n"
              "\t\t\t<KeyValuePair Key=\"k\" Value=\"v\" />\n"
              "\t\t</Label>\n"
              "\t</Properties>\n"
              "</GotoPageBehavior>\n"
              "<MovieBehavior Self=\"u51\" MovieItem=\"u70\" Name=\"\" EnableBehavior=\"false\" "
              "BehaviorEvent=\"MouseDown\" />\n"
              "<SoundBehavior Self=\"u52\" SoundItem=\"u70\" Name=\"\" EnableBehavior=\"false\" "
              "BehaviorEvent=\"MouseDown\" />");
    // Warnings follow the order of writing: within behaviour 80 the zoom comes before the event,
    // and 87557 is 0x15605 in decimal.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "behaviour 80: zoom code 1 is not known; left out",
                              "behaviour 80: event code 87557 is not known; left out",
                              "behaviour 81: operation code 3 is not known; left out",
                              "behaviour 82: operation code 2 is not known; left out",
                          }));

    // For a check box the behaviours are dropped as a whole, with one warning for the item rather
    // than one for each behaviour or unknown code. An empty list has nothing to drop and must stay
    // silent.
    const Written check_box = behaviours_of(document, 1, {page, movie});
    EXPECT_EQ(check_box.xml, "");
    EXPECT_EQ(check_box.warnings,
              std::vector<std::string>{"item 48: behaviours of a CheckBox left out"});
    EXPECT_TRUE(behaviours_of(document, 1, {}).warnings.empty());
}

// A movie behaviour names a movie wherever the package writes it: two
// levels into a button's state, or in an item anchored in the XML story;
// one in a state that is not written is left out with the warning.
TEST(BehaviourWriterTest, MoviesNamedWhereverTheyAreWritten) {
    Document document = document_with_movie();
    const auto with_movie = [](std::uint32_t uid, std::uint32_t movie) {
        PageItem item;
        item.uid = uid;
        item.media.emplace_back().uid = movie;
        return item;
    };
    // Movie 0x72 sits in item 0x43, inside 0x42, inside the state's own item 0x41, so a search of
    // only the top items of a state would miss it.
    PageItem state_item;
    state_item.uid = 0x41;
    state_item.children.emplace_back().uid = 0x42;
    state_item.children[0].children = {with_movie(0x43, 0x72)};
    FormField button;
    button.states.push_back(FormState{0, false, false, {state_item}});
    button.states.push_back(FormState{5, false, false, {with_movie(0x45, 0x74)}});  // no type name
    PageItem button_item;
    button_item.uid = 0x40;
    button_item.kind = std::move(button);
    document.spreads[0].items.push_back(std::move(button_item));
    Story xml_story;
    xml_story.uid = 0x80;
    xml_story.anchored_items[0] = {with_movie(0x44, 0x73)};
    document.xml_story = std::move(xml_story);

    std::vector<Behaviour> behaviours;
    for (const std::uint32_t movie : {0x72u, 0x73u, 0x74u}) {
        Behaviour& behaviour = behaviours.emplace_back();
        // Gives UIDs 0x52 to 0x54, so the last behaviour, the one whose movie 0x74 is missing, is
        // reported as behaviour 84 and movie 116.
        behaviour.uid = movie - 0x20;
        behaviour.event = 0x15602;
        behaviour.kind.index = BehaviourKindIndex::Movie;
        behaviour.kind.media_item = movie;
    }
    // The behaviours are written for item 0x30, which holds only movie 0x70. Finding 0x72 and 0x73
    // therefore shows that the lookup is not confined to the item's own media.
    const Written w = behaviours_of(document, 0, behaviours);
    const std::string tail = " Operation=\"Play\" Name=\"\" EnableBehavior=\"false\" BehaviorEvent=\"MouseDown\" />";
    EXPECT_EQ(w.xml, "<MovieBehavior Self=\"u52\" MovieItem=\"u72\"" + tail + "\n" +
                         "<MovieBehavior Self=\"u53\" MovieItem=\"u73\"" + tail + "\n" +
                         "<MovieBehavior Self=\"u54\"" + tail);
    EXPECT_EQ(w.warnings, std::vector<std::string>{"behaviour 84: movie 116 is not written; left out"});
}

TEST(BehaviourWriterTest, BuiltInNamesByDocumentLanguage) {
    struct Case {
        const char* language;
        std::optional<std::string> black_swatch;
        std::string name;
        // With std::nullopt the Name attribute is left out entirely; the raw key is never written
        // in its place.
        std::optional<std::string> written;
    };
    // A key is matched exactly, case included, after the prefix and its slash. "Show/Hide Fields"
    // has a slash of its own, so cutting the name at its last slash would lose it. The languages
    // do not cover the same keys: "GoTo Anchor" has a text in English but none in Chinese.
    const Case cases[] = {
        {"English", "Black", "$$$/Forms Action/GoTo Anchor", "Go To Destination"},
        {"English", "Black", "$$$/Forms Action/GoTo Next Page", std::nullopt},
        {"Korean", "검정", "$$$/Forms Action/SwitchToMSOState", "상태로 이동"},
        {"Chinese", "黑色", "$$$/Forms Action/Show/Hide Fields", "顯示/隱藏欄位"},
        {"Chinese", "黑色", "$$$/Forms Action/GoTo Anchor", std::nullopt},
        {"French", "Noir", "$$$/Forms Action/GoTo Anchor", std::nullopt},
        {"no language", std::nullopt, "$$$/Forms Action/GoTo Anchor", std::nullopt},
        {"case differs", "Black", "$$$/Forms Action/goto anchor", std::nullopt},
        {"no slash", "Black", "$$$/Forms ActionGoTo Anchor", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.name);
        Behaviour behaviour;
        behaviour.uid = 0x50;
        behaviour.event = 0x15602;
        // ClearForm has no attributes of its own, which leaves Name as the only part of the
        // element that varies between cases.
        behaviour.kind.index = BehaviourKindIndex::ClearForm;
        // The flag is true here, and the name comes out translated or not at all; names flagged
        // false in the other tests are written as they stand.
        behaviour.name = {c.name, true};
        const Written w = behaviours_of(document_with_movie(c.black_swatch), 0, {behaviour});
        const std::string expected_name = c.written ? " Name=\"" + *c.written + "\"" : "";
        EXPECT_EQ(w.xml, "<ClearFormBehavior Self=\"u50\"" + expected_name +
                             " EnableBehavior=\"false\" BehaviorEvent=\"MouseDown\" />");
    }
}

}  // namespace
}  // namespace quib
