// Movie and Sound elements: attributes in order by kind and DOM version, the
// file path of the link, the name the media gives, and the children in order
// with the poster's composed transform and the transparency warnings.
#include "idml/media/media_item.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "idml/context.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "object_style_documents.hpp"
#include "written_xml.hpp"
#include "rnc_schema.hpp"
#include "schema_tool.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

// Wraps the element in a Root and returns the XML together with the warnings. Tests that don't
// care about version or placement get DOM version 16 and a parent that changes nothing.
Written write_media(const MediaItem& media, std::uint32_t major = 16,
                    const Transform& parent = kIdentityTransform) {
    return write_in_element(document_of_version(major), "Root",
                            [&](const WriterContext& context, XmlWriter& writer) {
                                write_media_item(context, writer, media, parent);
                            });
}

// The UID 0x2a appears in two forms in the expectations: as "u2a" in Self and as the decimal 42 in
// warnings.
MediaItem media_of(MediaKind kind) {
    MediaItem media;
    media.kind = kind;
    media.uid = 0x2a;
    return media;
}

// The "%20" makes the tests cover percent decoding as well as the change of slashes: the path has
// to come out as "C:\My Movies\clip.mov".
std::shared_ptr<const Link> movie_link() {
    Link link;
    link.uid = 0x30;
    link.resource_uri = "file:C:/My%20Movies/clip.mov";
    return std::make_shared<const Link>(std::move(link));
}

TEST(MediaItemWriterTest, AttributesByKindAndDomVersion) {
    MediaItem sound = media_of(MediaKind::Sound);
    sound.playback.stop_on_page_turn = true;
    const XmlAttributes s = start_tag_attributes(write_media(sound).xml, "Sound");
    // The whole list is compared, so this fixes the order and also what a sound without a name or
    // link leaves out: there is no Name and no FilePath.
    EXPECT_EQ(attribute_names(s),
              (std::vector<std::string>{"Self", "Description", "PlayOnPageTurn", "DoNotPrintPoster",
                                        "EmbedInPDF", "StopOnPageTurn", "SoundLoop", "ItemTransform",
                                        "Visible", "ParentInterfaceChangeCount",
                                        "TargetInterfaceChangeCount",
                                        "LastUpdatedInterfaceChangeCount", "OverriddenPageItemProps",
                                        "HorizontalLayoutConstraints", "VerticalLayoutConstraints",
                                        "LocalDisplaySetting"}));
    EXPECT_EQ(attribute_value(s, "Self"), "u2a");
    EXPECT_EQ(attribute_value(s, "StopOnPageTurn"), "true");

    MediaItem movie = media_of(MediaKind::Movie);
    movie.link = movie_link();
    movie.playback.loop = true;
    movie.playback.name = "Clip";
    // Set next to the media name to show which one wins: Name has to be "Clip", not "Frame name".
    movie.common.name = FlaggedString{"Frame name", false};
    // These lead the list in both versions. What follows differs: version 18 has no ShowControls,
    // ControllerSkin or ShowController.
    const std::vector<std::string> head{"Self", "Name", "Description", "FloatingWindowPosition",
                                        "FloatingWindowSize", "PlayOnPageTurn"};
    struct Case {
        std::uint32_t major;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {16, {"ShowControls", "FloatingWindow", "EmbedInPDF", "PlayMode", "CustomPoster", "FilePath",
              "ControllerSkin", "ShowController", "MovieLoop", "ItemTransform"}},
        {18, {"FloatingWindow", "EmbedInPDF", "PlayMode", "CustomPoster", "FilePath", "MovieLoop",
              "ItemTransform"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        const XmlAttributes m = start_tag_attributes(write_media(movie, c.major).xml, "Movie");
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        const std::vector<std::string> names = attribute_names(m);
        // Must be an ASSERT, since the next line takes expected.size() names from the start and
        // would run past the end of a shorter list. Attributes after ItemTransform are not
        // compared here.
        ASSERT_GE(names.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
        EXPECT_EQ(attribute_value(m, "Name"), "Clip");
        EXPECT_EQ(attribute_value(m, "FilePath"), "C:\\My Movies\\clip.mov");
        // The one loop flag drives two attributes: PlayMode turns to RepeatPlay and MovieLoop to
        // true. With the flag off, PlayMode is Once, as checked further down.
        EXPECT_EQ(attribute_value(m, "PlayMode"), "RepeatPlay");
        EXPECT_EQ(attribute_value(m, "MovieLoop"), "true");
        // An empty string means the attribute is there with an empty value; "(absent)" means it is
        // not written at all.
        EXPECT_EQ(attribute_value(m, "ControllerSkin"), c.major < 18 ? "" : "(absent)");
    }
    // Without a media name the item's own name is not written either.
    movie.playback.name.reset();
    movie.playback.loop = false;
    const XmlAttributes unnamed = start_tag_attributes(write_media(movie).xml, "Movie");
    EXPECT_EQ(attribute_value(unnamed, "Name"), "(absent)");
    EXPECT_EQ(attribute_value(unnamed, "PlayMode"), "Once");
}

TEST(MediaItemWriterTest, ChildrenInOrderWithThePosterInTheFrame) {
    MediaItem movie = media_of(MediaKind::Movie);
    movie.transform = {2, 0, 0, 2, 10, 10};
    movie.bounds = {0, 0, 40, 30};
    movie.path_geometry = {GeometryPath{{PathPoint{}, PathPoint{{40, 0}, {40, 0}, {40, 0}, 0}}, false}};
    movie.labels = {LabelPair{"k", "v"}};
    movie.text_wrap = TextWrap{};
    movie.text_wrap->mode = 3;
    // The value 150 lies outside the range for an opacity, so it must produce the warning at the
    // end of this test and no attribute.
    movie.attributes = attr_list({{0x1081E, float_value(150)}});
    movie.link = movie_link();
    PlacedGraphic poster;
    // The poster has a UID and a link of its own. The search below therefore asks for the Link
    // with Self "u30", which the poster's link could not satisfy by mistake.
    poster.uid = 0x2b;
    Link poster_link;
    poster_link.resource_uri = "file:/a.jpg";
    poster.link = std::make_shared<const Link>(std::move(poster_link));
    poster.image_properties = ImageProperties{std::pair{300.0, 300.0}, 2, true, std::nullopt};
    movie.graphic = poster;

    // The parent's scale of 0.5 undoes the movie's scale of 2, so the poster's 300 ppi stay 300 /
    // (2 * 0.5) = 300. Leaving out the parent would give 150, leaving out the movie's transform
    // 600.
    const Written written = write_media(movie, 16, {0.5, 0, 0, 0.5, 0, 0});
    const std::string& xml = written.xml;
    // Each search starts where the last one matched, so a child that is present but out of order
    // fails just like a missing one.
    std::size_t at = 0;
    for (std::string_view child : {"<Properties>", "<PathGeometry>", "<GraphicBounds Left=\"0\" Top=\"0\" Right=\"40\" Bottom=\"30\"",
                                   "<Label>", "</Properties>", "<TextWrapPreference",
                                   "<Image Self=\"u2b\"", "</Image>", "<Link Self=\"u30\"", "</Movie>"}) {
        const std::size_t found = xml.find(child, at);
        ASSERT_NE(found, std::string::npos) << child << " after " << at << " in " << xml;
        at = found;
    }
    // The poster sits in the movie's frame scaled by 2 and the parent's 0.5.
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "Image"), "EffectivePpi"), "300 300");
    // Comparing the complete list also shows that nothing else about the movie or its poster
    // raised a warning.
    EXPECT_EQ(written.warnings,
              std::vector<std::string>{
                  "media 42: DropShadowSetting Opacity 150 is outside the IDML range; left out"});
}

// Items on a master spread carry AllowOverrides; the movie or sound they
// hold must not, since the schema has it on neither.
TEST(MediaItemWriterTest, MediaOnAMasterSpreadFitTheSchema) {
    QUIB_REQUIRE_SHARED_CHECK(fixture::SharedCheck::schema);
    const fixture::RncSchema schema = fixture::load_rnc_schema(fixture::schema_folder() + "/MasterSpreads");
    // With an empty schema the lookups below would find no element, and no attribute would be
    // compared.
    ASSERT_NE(schema.files, 0u) << "no .rnc files below " << fixture::schema_folder() << "/MasterSpreads";
    for (MediaKind kind : {MediaKind::Movie, MediaKind::Sound}) {
        const std::string element = kind == MediaKind::Movie ? "Movie" : "Sound";
        SCOPED_TRACE(element);
        MediaItem media = media_of(kind);
        // The media gets a value of its own as well as the frame, so the test covers a writer that
        // would copy the common attributes to the media element.
        media.common.allow_overrides = false;
        media.playback.name = "Clip";
        media.link = movie_link();
        PageItem frame;
        frame.uid = 0x29;
        frame.kind = Shape{ShapeType::Rectangle};
        frame.common.allow_overrides = true;
        frame.media = {media};
        Spread master;
        master.uid = 0x28;
        master.items = {frame};
        Page page;
        page.uid = 0x27;
        master.pages = {page};

        Document document;
        document.version_major = 16;
        const WriterContext context(document, "doc.indd");
        std::uint64_t counter = 0;
        const Element root = parse_values_xml(write_spread_xml(context, master, true, counter));
        std::vector<const Element*> stack{&root};
        std::vector<std::string> checked;
        // Visits the written elements in no particular order and compares those the schema lists.
        // The names go into checked so that the test can tell afterwards what was really compared.
        while (!stack.empty()) {
            const Element* e = stack.back();
            stack.pop_back();
            for (const Element& child : e->children) stack.push_back(&child);
            const auto known = schema.attributes.find(e->name);
            if (known == schema.attributes.end()) continue;
            checked.push_back(e->name);
            for (const auto& [name, value] : e->attributes) {
                // Namespace declarations belong to XML itself and are not among the attributes the
                // schema lists.
                if (name.starts_with("xmlns:")) continue;
                EXPECT_TRUE(known->second.contains(name)) << e->name << " has no attribute " << name;
            }
        }
        // Guards against an empty success: if the media element or its frame were not written, or
        // were unknown to the schema, the loop would have skipped it without a failure.
        EXPECT_NE(std::find(checked.begin(), checked.end(), element), checked.end());
        EXPECT_NE(std::find(checked.begin(), checked.end(), "Rectangle"), checked.end());
        // The frame keeps its own, in a package of its own.
        const WriterContext again(document, "doc.indd");
        const XmlAttributes rectangle = start_tag_attributes(
            write_spread_xml(again, master, true, counter), "Rectangle");
        // Together with the schema check this shows that the attribute is dropped from the media
        // alone and not from page items in general.
        EXPECT_EQ(attribute_value(rectangle, "AllowOverrides"), "true");
    }
}

}  // namespace
}  // namespace quib
