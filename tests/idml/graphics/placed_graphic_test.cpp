// The content element of placed graphics: attributes by kind and gate, the
// children and their defaults, and the layer tree walk on hostile lists.
#include "idml/graphics/placed_graphic.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;

// Runs the writer inside a "Root" element and returns its XML together with the warnings. The
// frame matters to tests of effective resolution, which depends on the frame's scale; the identity
// default leaves that scale at 1.
Written write_graphic(const Document& document, const PlacedGraphic& graphic,
                      const Transform& frame = kIdentityTransform) {
    return write_in_element(document, "Root", [&](const WriterContext& context, XmlWriter& writer) {
        write_graphic_content(context, writer, graphic, frame);
    });
}

// The uid 0x1a2 is 418 in decimal, the number the warning tests expect in "graphic 418".
// Everything but kind and uid keeps its default, so a test shows the defaults for whatever it does
// not set.
PlacedGraphic graphic_of(GraphicKind kind) {
    PlacedGraphic graphic;
    graphic.kind = kind;
    graphic.uid = 0x1a2;
    return graphic;
}

std::shared_ptr<const Link> plain_link() {
    Link link;
    link.uid = 0x30;
    link.resource_uri = "file:/a.jpg";
    link.resource_format = "JPEG";
    return std::make_shared<const Link>(std::move(link));
}

// The search resumes one character after each match. Callers end a tag name with a space, as in
// "<GraphicLayer ", so that "<GraphicLayerOption" is not counted as well.
std::size_t count_of(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(PlacedGraphicWriterTest, ImageAttributesNeedALink) {
    Document document;
    PlacedGraphic image = graphic_of(GraphicKind::Image);
    image.image_properties = ImageProperties{std::pair{299.6, 300.2}, 2, true, std::nullopt};

    // Resolution and the other image properties are set here and still produce no attributes:
    // without a link, Space, ActualPpi, EffectivePpi and ImageTypeName are missing from the exact
    // list below, while the gradient fill attributes stay.
    const Written unlinked = write_graphic(document, image);
    const XmlAttributes bare = start_tag_attributes(unlinked.xml, "Image");
    EXPECT_EQ(attribute_names(bare),
              (std::vector<std::string>{"Self", "ImageRenderingIntent", "LocalDisplaySetting",
                                        "ItemTransform", "Name", "Visible", "GradientFillStart",
                                        "GradientFillLength", "GradientFillAngle",
                                        "GradientFillHiliteLength", "GradientFillHiliteAngle"}))
        << unlinked.xml;
    EXPECT_EQ(count_of(unlinked.xml, "<Link "), 0u);

    image.link = plain_link();
    // The frame scales by 0.5 across and 0.25 down. The stored 299.6 and 300.2 are rounded to 300
    // first and divided afterwards, giving 600 and 1200; dividing first would give 599 and 1201.
    const Written linked = write_graphic(document, image, {0.5, 0, 0, 0.25, 10, 10});
    const XmlAttributes tag = start_tag_attributes(linked.xml, "Image");
    EXPECT_EQ(attribute_value(tag, "Space"), "$ID/#Links_Indexed RGB");
    EXPECT_EQ(attribute_value(tag, "ActualPpi"), "300 300");
    EXPECT_EQ(attribute_value(tag, "EffectivePpi"), "600 1200");
    EXPECT_EQ(attribute_value(tag, "ImageTypeName"), "$ID/JPEG");
    EXPECT_EQ(count_of(linked.xml, "<Link "), 1u);

    // Graphics on master spreads take no AllowOverrides.
    image.common.allow_overrides = true;
    // "(absent)" is how these tests see an attribute that was not written, as opposed to one
    // written with an empty value.
    EXPECT_EQ(attribute_value(start_tag_attributes(write_graphic(document, image).xml, "Image"), "AllowOverrides"),
              "(absent)");

    // A frame scaled to no height has no effective resolution.
    const Written flat = write_graphic(document, image, {1, 0, 0, 0, 0, 0});
    // EffectivePpi holds both axes in one value, so a vertical scale of 0, which cannot be divided
    // by, drops the whole attribute even though the horizontal scale is 1. ActualPpi does not
    // depend on the frame and stays.
    const XmlAttributes flat_tag = start_tag_attributes(flat.xml, "Image");
    EXPECT_EQ(attribute_value(flat_tag, "ActualPpi"), "300 300");
    EXPECT_EQ(attribute_value(flat_tag, "EffectivePpi"), "(absent)");
}

// Entries present in the list supply the start point, the angle and the highlight length, the last
// from an integer rather than a double. The length and highlight angle have no entry and are
// written as 0 instead of being left out. The stroke entry is ignored for images.
TEST(PlacedGraphicWriterTest, ImagesKeepOnlyTheGradientFillPairs) {
    const Document document;
    PlacedGraphic image = graphic_of(GraphicKind::Image);
    image.attributes = AttributeList({
        {0x5520, AttributeValue{AttributeValue::DoublePair{3, 4}}},
        {0x551E, AttributeValue{AttributeValue::Double{45}}},
        {0x5522, AttributeValue{AttributeValue::Integer{7}}},
        {0x5526, AttributeValue{AttributeValue::DoublePair{1, 1}}},  // a stroke row
    });
    const XmlAttributes tag = start_tag_attributes(write_graphic(document, image).xml, "Image");
    const std::pair<const char*, const char*> expected[] = {
        {"GradientFillStart", "3 4"},      {"GradientFillLength", "0"},
        {"GradientFillAngle", "45"},       {"GradientFillHiliteLength", "7"},
        {"GradientFillHiliteAngle", "0"},  {"GradientStrokeStart", "(absent)"},
        {"GradientStrokeAngle", "(absent)"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(attribute_value(tag, name), value) << name;

    // The same list on a PDF shows that the gradient attributes depend on the kind of graphic, not
    // just on the entries being there.
    PlacedGraphic pdf = graphic_of(GraphicKind::Pdf);
    pdf.attributes = image.attributes;
    EXPECT_EQ(attribute_value(start_tag_attributes(write_graphic(document, pdf).xml, "PDF"), "GradientFillStart"),
              "(absent)");
}

// Stored page numbers count from 0 and written ones from 1, so page 0 gives "1". The value
// 0xFFFFFFFF means no page; adding 1 to it would wrap to 0.
TEST(PlacedGraphicWriterTest, PageNumberAndGates) {
    struct Case {
        const char* name;
        GraphicKind kind;
        std::uint32_t major;
        std::uint32_t minor;
        std::optional<std::uint32_t> page;
        std::string page_number;
        std::string flex;
        std::string mathml;
        std::string grouping_position;
    };
    // The gates compare major and minor together. Version 22.0 passes the grouping gate although
    // its minor is 0, and 20.9 fails although its minor is 9. IsMathMLObject starts for SVG
    // between 21.1 and 21.2, while FlexItemWidthMode is there for SVG in both.
    const std::vector<Case> cases = {
        {"imported page 0", GraphicKind::ImportedPage, 21, 4, 0u, "1", "(absent)", "(absent)", "-1"},
        {"no page", GraphicKind::ImportedPage, 16, 0, 0xFFFFFFFFu, "(absent)", "(absent)", "(absent)",
         "(absent)"},
        {"SVG of 21.2", GraphicKind::Svg, 21, 2, std::nullopt, "(absent)", "FlexFixed", "false",
         "(absent)"},
        {"SVG of 21.1", GraphicKind::Svg, 21, 1, std::nullopt, "(absent)", "FlexFixed", "(absent)",
         "(absent)"},
        {"image of 20", GraphicKind::Image, 20, 9, std::nullopt, "(absent)", "(absent)", "(absent)",
         "(absent)"},
        {"EPS of 22", GraphicKind::Eps, 22, 0, std::nullopt, "(absent)", "(absent)", "(absent)", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = c.major;
        document.version_minor = c.minor;
        PlacedGraphic graphic = graphic_of(c.kind);
        graphic.page_number = c.page;
        const Written written = write_graphic(document, graphic);
        // Kinds without a branch of their own fall through to "ImportedPage", so a case of a new
        // kind needs a branch here or the lookup searches for the wrong element.
        const std::string name = c.kind == GraphicKind::Svg   ? "SVG"
                                 : c.kind == GraphicKind::Eps ? "EPS"
                                 : c.kind == GraphicKind::Image ? "Image"
                                                                 : "ImportedPage";
        const XmlAttributes tag = start_tag_attributes(written.xml, name);
        EXPECT_EQ(attribute_value(tag, "PageNumber"), c.page_number);
        EXPECT_EQ(attribute_value(tag, "FlexItemWidthMode"), c.flex);
        EXPECT_EQ(attribute_value(tag, "IsMathMLObject"), c.mathml);
        EXPECT_EQ(attribute_value(tag, "BeforeGroupingLayerPosition"), c.grouping_position);
    }
}

TEST(PlacedGraphicWriterTest, ChildrenByKind) {
    Document document;
    struct Case {
        GraphicKind kind;
        std::string name;
        std::vector<std::string> children;
    };
    const std::vector<Case> cases = {
        {GraphicKind::Image, "Image",
         {"Properties", "ClippingPathSettings", "ImageIOPreference", "TextWrapPreference"}},
        {GraphicKind::Pdf, "PDF",
         {"Properties", "ClippingPathSettings", "GraphicLayerOption", "TextWrapPreference",
          "PDFAttribute"}},
        {GraphicKind::Eps, "EPS", {"Properties", "ClippingPathSettings", "TextWrapPreference"}},
        {GraphicKind::Svg, "SVG", {"Properties", "TextWrapPreference"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written written = write_graphic(document, graphic_of(c.kind));
        std::vector<std::string> children;
        // Names are looked up in this fixed order, so the comparison shows which children exist,
        // not the order they have in the XML. The expected lists must follow the order given here.
        for (std::string_view name : {"Properties", "ClippingPathSettings", "ImageIOPreference",
                                      "GraphicLayerOption", "TextWrapPreference", "PDFAttribute"}) {
            // A tag name is followed by a space when it has attributes and by ">" when it has
            // none. Searching for both forms matches the whole name and not a longer one that
            // starts the same way.
            if (count_of(written.xml, std::string("<").append(name).append(" ")) +
                    count_of(written.xml, std::string("<").append(name).append(">")) >
                0) {
                children.emplace_back(name);
            }
        }
        EXPECT_EQ(children, c.children) << written.xml;
    }
    // A PDF with no layer data still gets a GraphicLayerOption, which then carries a single
    // attribute.
    const Written pdf = write_graphic(document, graphic_of(GraphicKind::Pdf));
    EXPECT_EQ(attribute_names(start_tag_attributes(pdf.xml, "GraphicLayerOption")),
              (std::vector<std::string>{"UpdateLinkOption"}));
    // PDFAttribute writes page 1 although the graphic has no page number set, unlike the
    // PageNumber attribute of the element itself, which is left out in that case.
    EXPECT_EQ(start_tag_attributes(pdf.xml, "PDFAttribute"),
              (XmlAttributes{{"PageNumber", "1"},
                             {"PDFCrop", "CropContentVisibleLayers"},
                             {"TransparentBackground", "true"}}));
    // The clipping settings were never set on this graphic, so these are the defaults: type None
    // with index -1 and the empty path name "$ID/".
    const XmlAttributes clipping = start_tag_attributes(pdf.xml, "ClippingPathSettings");
    EXPECT_EQ(clipping, (XmlAttributes{{"UseHighResolutionImage", "true"},
                                       {"Threshold", "25"},
                                       {"Tolerance", "2"},
                                       {"InsetFrame", "0"},
                                       {"Index", "-1"},
                                       {"ClippingType", "None"},
                                       {"InvertPath", "false"},
                                       {"IncludeInsideEdges", "false"},
                                       {"RestrictToFrame", "false"},
                                       {"AppliedPathName", "$ID/"}}));
}

// The type decides where the path name comes from: type 2 uses the alpha channel name and has no
// Index, type 3 uses the image's clipping path name, and type 1 writes just "$ID/". For the flags,
// 0x9 makes InvertPath and RestrictToFrame true and 0 makes them false, but 0x1 or 0x8 alone
// leaves both attributes out.
TEST(PlacedGraphicWriterTest, ClippingFlagsAndPathNames) {
    Document document;
    struct Case {
        std::uint32_t type;
        std::uint8_t flags;
        std::string invert;
        std::string restrict;
        std::string index;
        std::string path;
    };
    const std::vector<Case> cases = {
        {1, 0x9, "true", "true", "3", "$ID/"},
        {1, 0x1, "(absent)", "(absent)", "3", "$ID/"},
        {1, 0x8, "(absent)", "(absent)", "3", "$ID/"},
        {2, 0x0, "false", "false", "(absent)", "Alpha"},
        {3, 0x0, "false", "false", "3", "Path 1"},
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message, for example 109 for type 1 with
        // flags 0x9.
        SCOPED_TRACE(c.type * 100 + c.flags);
        PlacedGraphic image = graphic_of(GraphicKind::Image);
        image.clipping = ClippingSettings{c.type, 1, 0, 10, 3, c.flags};
        image.alpha_channel_name = "Alpha";
        // The optional must hold a value before its path name can be set on the next line.
        image.image_properties = ImageProperties{};
        image.image_properties->clipping_path_name = "Path 1";
        const XmlAttributes tag =
            start_tag_attributes(write_graphic(document, image).xml, "ClippingPathSettings");
        EXPECT_EQ(attribute_value(tag, "InvertPath"), c.invert);
        EXPECT_EQ(attribute_value(tag, "RestrictToFrame"), c.restrict);
        EXPECT_EQ(attribute_value(tag, "IncludeInsideEdges"), "false");
        EXPECT_EQ(attribute_value(tag, "Index"), c.index);
        EXPECT_EQ(attribute_value(tag, "AppliedPathName"), c.path);
    }
    PlacedGraphic beyond = graphic_of(GraphicKind::Image);
    beyond.clipping = ClippingSettings{4, 0, 0, 0, 0, 0};
    // Type 4 is past the types in the table above, and the whole element is dropped rather than
    // written with a default type.
    EXPECT_EQ(count_of(write_graphic(document, beyond).xml, "ClippingPathSettings"), 0u);
}

// GrayVectorPolicy is IgnoreAll in each case, even with no preferences and no policies, while RGB
// and CMYK are left out when nothing settles them. A document preference is enough by itself:
// ColorPolicyOff becomes IgnoreAll and PreserveEmbeddedProfiles becomes HonorAllProfiles. In the
// last case RGB has no preference, so its value comes from the graphic's own policies, whereas
// neither source gives CMYK a usable one.
TEST(PlacedGraphicWriterTest, VectorPoliciesFromPreferencesAndGraphic) {
    struct Case {
        const char* name;
        std::vector<PreferenceEntry> entries;
        std::optional<VectorPolicies> policies;
        std::string rgb;
        std::string cmyk;
    };
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt, "(absent)", "(absent)"},
        {"preferences",
         {{"Document", "RGBPolicy", "ColorPolicyOff"}, {"Document", "CMYKPolicy", "PreserveEmbeddedProfiles"}},
         std::nullopt, "IgnoreAll", "HonorAllProfiles"},
        {"graphic overrides",
         {{"Document", "RGBPolicy", "Other"}, {"Document", "CMYKPolicy", "ConvertToWorkingSpace"}},
         VectorPolicies{0, 2, 0, 1}, "HonorAllProfiles", "IgnoreAll"},
        {"unknown CMYK text", {{"Document", "CMYKPolicy", "Other"}}, VectorPolicies{0, 3, 0, 9},
         "HonorAllProfiles", "(absent)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.preferences.entries = c.entries;
        PlacedGraphic pdf = graphic_of(GraphicKind::Pdf);
        pdf.vector_policies = c.policies;
        const XmlAttributes tag = start_tag_attributes(write_graphic(document, pdf).xml, "PDF");
        EXPECT_EQ(attribute_value(tag, "GrayVectorPolicy"), "IgnoreAll");
        EXPECT_EQ(attribute_value(tag, "RGBVectorPolicy"), c.rgb);
        EXPECT_EQ(attribute_value(tag, "CMYKVectorPolicy"), c.cmyk);
    }
}

// The three content bytes form one full base64 group, so "/9j/" has no padding. Bounds are stored
// as left, top, right, bottom; the distinct 10.5 and 20 would show a swap of the last two.
TEST(PlacedGraphicWriterTest, ContentsProfileAndBounds) {
    Document document;
    PlacedGraphic image = graphic_of(GraphicKind::Image);
    image.content = std::make_shared<const std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF});
    image.profile = 3;
    image.bounds = {0, 0, 10.5, 20};
    const Written written = write_graphic(document, image);
    EXPECT_NE(written.xml.find("<Profile type=\"string\">$ID/Embedded</Profile>"), std::string::npos)
        << written.xml;
    EXPECT_NE(written.xml.find("<Contents><![CDATA[/9j/]]></Contents>"), std::string::npos);
    EXPECT_EQ(start_tag_attributes(written.xml, "GraphicBounds"),
              (XmlAttributes{{"Left", "0"}, {"Top", "0"}, {"Right", "10.5"}, {"Bottom", "20"}}));

    // Profile 3 is written as "$ID/Embedded", but 2 writes no Profile element at all, not an empty
    // one.
    image.profile = 2;
    EXPECT_EQ(count_of(write_graphic(document, image).xml, "<Profile"), 0u);
}

// Each pair is an id and its parent's id, with 0xFFFFFFFF as the parent of a top layer. List order
// is kept and ids may repeat or refer to layers listed later, which the walk tests rely on.
std::vector<GraphicLayer> layers_of(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ids) {
    std::vector<GraphicLayer> layers;
    for (const auto& [id, parent] : ids) {
        GraphicLayer layer;
        layer.name.text = std::string("L").append(std::to_string(id));
        layer.id = id;
        layer.parent_id = parent;
        layers.push_back(layer);
    }
    return layers;
}

// Calls the layer walk directly, without a graphic around it. Each call has a fresh registry, so
// Self values from an earlier call cannot make a layer look like a duplicate. The warnings are
// discarded; callers that need to know what was dropped pass left_out.
std::string write_layers(const std::vector<GraphicLayer>& layers, GraphicLayersLeftOut* left_out = nullptr) {
    XmlWriter writer;
    WarningList warnings;
    // The registry is built on the warning list, so the list has to be declared first and outlive
    // it.
    SelfRegistry selves(warnings);
    writer.start_element("Root");
    const GraphicLayersLeftOut left = write_graphic_layers(writer, selves, layers, "u1a2GraphicLayerOption1");
    if (left_out) *left_out = left;
    // Whatever the walk left out, it closed what it opened.
    writer.start_element("AfterLayers");
    writer.end_element();
    return writer.finish_xml();
}

TEST(GraphicLayerWalkTest, NestingSelfPathsAndCycles) {
    constexpr std::uint32_t kTop = 0xFFFFFFFF;
    // Layer 7 is listed before its parent 3, so the walk cannot depend on parents coming first.
    // Each level adds "i" and the layer's id to the Self of its parent.
    const std::string nested = write_layers(layers_of({{7, 3}, {3, kTop}, {9, kTop}}));
    EXPECT_EQ(count_of(nested, "<GraphicLayer "), 3u);
    const std::size_t three = nested.find("Self=\"u1a2GraphicLayerOption1i3\"");
    const std::size_t seven = nested.find("Self=\"u1a2GraphicLayerOption1i3i7\"");
    const std::size_t nine = nested.find("Self=\"u1a2GraphicLayerOption1i9\"");
    ASSERT_NE(three, std::string::npos) << nested;
    ASSERT_NE(seven, std::string::npos);
    ASSERT_NE(nine, std::string::npos);
    EXPECT_LT(three, seven);
    EXPECT_LT(seven, nine);
    // Layer 7 sits inside layer 3: its element closes before layer 9 opens.
    EXPECT_LT(nested.find("</GraphicLayer>", seven), nine);

    // Own parent, mutual parents, a negative id: none is written.
    const std::string cycles = write_layers(layers_of({{5, 5}, {6, 8}, {8, 6}, {0x80000001, kTop}}));
    // Layers 5, 6 and 8 cannot be reached from a top layer, so a walk that starts there never
    // meets them. The last entry is a top layer and is left out for its id alone: read as signed,
    // 0x80000001 is -2147483647.
    EXPECT_EQ(count_of(cycles, "<GraphicLayer"), 0u);
    // A layer under a written layer of its own id is its own ancestor.
    const std::string same_id = write_layers(layers_of({{4, kTop}, {4, 4}}));
    // Taking up the second layer's children would find that same layer again without end, so just
    // the first is written.
    EXPECT_EQ(count_of(same_id, "<GraphicLayer "), 1u);
}

// A chain 100,000 layers long and a ladder of 16 levels end with bounded
// output, the walk taking up each entry at most once: a walk over the list
// per layer takes it up once per level written, and a ladder walked per copy
// doubles with every level.
TEST(GraphicLayerWalkTest, HostileListsEndQuicklyWithBoundedOutput) {
    std::vector<GraphicLayer> chain;
    for (std::uint32_t id = 1; id <= 100000; ++id) {
        GraphicLayer layer;
        layer.id = id;
        // Each layer is the child of the one before it, so the nesting is as deep as the list is
        // long.
        layer.parent_id = id == 1 ? 0xFFFFFFFF : id - 1;
        chain.push_back(layer);
    }
    // Two layers per id, each level under the last: the second of each id
    // has the first's Self and is left out.
    constexpr std::uint32_t kLevels = 16;
    // Walking the children again for each copy would write 2 + 4 + ... + 2^16 = 131,070 layers
    // from these 32 entries.
    std::vector<GraphicLayer> ladder;
    for (std::uint32_t level = 1; level <= kLevels; ++level) {
        for (int copy = 0; copy < 2; ++copy) {
            GraphicLayer layer;
            layer.id = level;
            layer.parent_id = level == 1 ? 0xFFFFFFFF : level - 1;
            ladder.push_back(layer);
        }
    }
    struct Walked {
        std::string xml;
        GraphicLayersLeftOut left_out;
        std::uint64_t steps = 0;
    };
    const auto walk = [](const std::vector<GraphicLayer>& layers) {
        Walked walked;
        // The step counter lives outside the walk and must be reset before each one, or the steps
        // of an earlier list would count against this one's limit.
        graphic_layer_steps = 0;
        walked.xml = write_layers(layers, &walked.left_out);
        walked.steps = graphic_layer_steps;
        const std::size_t after = walked.xml.find("<AfterLayers");
        // EXPECT is used because the lambda returns a value, and the ASSERT macros need a function
        // returning void.
        EXPECT_NE(after, std::string::npos);
        // A layer left open would enclose AfterLayers, and its closing tag would then come after
        // this point.
        EXPECT_EQ(walked.xml.find("</GraphicLayer>", after), std::string::npos);
        return walked;
    };
    const Walked chain_walk = walk(chain);
    EXPECT_LE(chain_walk.steps, chain.size());
    EXPECT_TRUE(chain_walk.left_out.too_deep);
    // The chain has one layer per level, so the number written equals the depth limit.
    EXPECT_EQ(count_of(chain_walk.xml, "<GraphicLayer "), kMaxGraphicLayerDepth);

    const Walked ladder_walk = walk(ladder);
    EXPECT_LE(ladder_walk.steps, ladder.size());
    EXPECT_FALSE(ladder_walk.left_out.too_deep);
    EXPECT_EQ(count_of(ladder_walk.xml, "<GraphicLayer "), kLevels);
    EXPECT_LT(ladder_walk.xml.size(), 100000u);

    // Layers sharing an id, each under its own parent, over the children
    // of that id: the children are written under the first, and the others
    // walk nothing again.
    constexpr std::uint32_t kShared = 3000;
    // Ids 1 to 3000 are the parents and 3001 to 6000 the children, so the shared id 6001 collides
    // with neither.
    constexpr std::uint32_t kFanId = 2 * kShared + 1;
    std::vector<GraphicLayer> fan = layers_of({});
    std::vector<GraphicLayer> ancestors = layers_of({{1, 0xFFFFFFFF}});
    // Each round adds a top layer, a layer with the shared id under it, and a child of that shared
    // id. Walking the children under each of the 3,000 shared layers would take 9,000,000 steps.
    for (std::uint32_t n = 0; n < kShared; ++n) {
        fan.push_back(layers_of({{n + 1, 0xFFFFFFFF}})[0]);
        fan.push_back(layers_of({{kFanId, n + 1}})[0]);
        fan.push_back(layers_of({{kShared + 1 + n, kFanId}})[0]);
        // The same, whose shared id's children name the ancestor of all:
        // no walk can write them, and each would take all of them up.
        ancestors.push_back(layers_of({{n + 2, 1}})[0]);
        ancestors.push_back(layers_of({{kFanId, n + 2}})[0]);
        ancestors.push_back(layers_of({{1, kFanId}})[0]);
    }
    const Walked fan_walk = walk(fan);
    EXPECT_LE(fan_walk.steps, fan.size());
    EXPECT_FALSE(fan_walk.left_out.past_steps);
    // Nothing is lost: the 3,000 parents, the 3,000 shared layers, whose Self values differ by
    // parent, and the 3,000 children written once make 9,000.
    EXPECT_EQ(count_of(fan_walk.xml, "<GraphicLayer "), 3 * kShared);

    const Walked ancestors_walk = walk(ancestors);
    // Here nothing gets written that would mark the children as done, so the step limit has to end
    // the walk. It grows with the list, and the bound allows one step beyond it.
    EXPECT_LE(ancestors_walk.steps, kGraphicLayerStepsPerLayer * ancestors.size() + 1);
    EXPECT_TRUE(ancestors_walk.left_out.past_steps);
}

TEST(GraphicLayerWalkTest, DeepLayersWarnOncePerGraphic) {
    Document document;
    PlacedGraphic pdf = graphic_of(GraphicKind::Pdf);
    pdf.layers = GraphicLayers{};
    // The chain is 150 layers long, so 50 lie beyond the limit, yet the test expects a single
    // warning for the graphic and not one per layer.
    for (std::uint32_t id = 1; id <= 150; ++id) {
        GraphicLayer layer;
        layer.id = id;
        layer.parent_id = id == 1 ? 0xFFFFFFFF : id - 1;
        pdf.layers->entries.push_back(layer);
    }
    const Written written = write_graphic(document, pdf);
    EXPECT_EQ(written.warnings,
              (std::vector<std::string>{"graphic 418: layers nested more than 100 deep; left out"}));
    EXPECT_EQ(count_of(written.xml, "<GraphicLayer "), 100u);

    // Layers sharing an id whose children no walk can write: the walk ends
    // at its steps, with one warning.
    pdf.layers->entries = layers_of({{1, 0xFFFFFFFF}});
    // This makes 61 entries, so the limit is 4 * 61 = 244 steps. Each of the 20 layers with id 100
    // would take up the same 20 children, 400 steps, which passes it. The new entries replaced the
    // deep chain, so no depth warning is expected.
    for (std::uint32_t n = 0; n < 20; ++n) {
        for (const GraphicLayer& layer : layers_of({{n + 2, 1}, {100, n + 2}, {1, 100}})) {
            pdf.layers->entries.push_back(layer);
        }
    }
    const Written shared = write_graphic(document, pdf);
    EXPECT_EQ(shared.warnings, (std::vector<std::string>{
                                   "graphic 418: layers sharing ids take up more than 4 entries a layer; the rest left out"}));
}

}  // namespace
}  // namespace quib
