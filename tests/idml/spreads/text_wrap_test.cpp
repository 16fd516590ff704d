// The ContourOption of a page item's TextWrapPreference against the
// categories of its object style.
#include "idml/spreads/text_wrap.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/xml_writer.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;


// Each case writes one rectangle holding one image and compares the attribute names of the
// rectangle's ContourOption. Among these cases the option shrinks to ContourPathName just when the
// style's enabled_categories hold 0x37C9, 0x1B942 and 0x37C8 together and the style is not the
// root one. Leaving out 0x37C9, as the two-code case does, keeps all three names.
TEST(ItemContourOptionTest, StyleWithEveryWrapCategoryKeepsOnlyThePathName) {
    struct Case {
        const char* name;
        bool styled;
        bool root;
        std::optional<std::vector<std::uint32_t>> codes;
        std::vector<std::string> written;
    };
    const std::vector<std::string> typed = {"ContourType", "IncludeInsideEdges", "ContourPathName"};
    const Case cases[] = {
        {"no style", false, false, std::nullopt, typed},
        {"all three wrap categories", true, false, std::vector<std::uint32_t>{0x37C9, 0x1B942, 0x37C8},
         {"ContourPathName"}},
        {"two of the three", true, false, std::vector<std::uint32_t>{0x1B942, 0x37C8}, typed},
        {"no category codes", true, false, std::nullopt, typed},
        {"the root style compares without categories", true, true,
         std::vector<std::uint32_t>{0x1B942, 0x37C8, 0x37C9}, typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = swatch_document(16);
        ObjectStyle style = c.root ? root_object_style(kStyleUid) : object_style(kStyleUid, "Wrap");
        // nullopt is a state of its own, beside a list that lacks a code; both keep the full
        // option.
        style.enabled_categories = c.codes;
        document.object_styles.emplace(kStyleUid, std::move(style));
        const WriterContext context(document, "doc.indd");

        PageItem item;
        item.uid = 0x40;
        item.kind = Shape{ShapeType::Rectangle};
        item.layer = 0x30;
        if (c.styled) item.applied_object_style = kStyleUid;
        PlacedGraphic graphic;
        graphic.kind = GraphicKind::Image;
        graphic.uid = 0x41;
        // The contour settings are set on the graphic alone. The rectangle gets none of its own
        // here, yet both elements are expected to write a ContourOption.
        graphic.contour = ContourSettings{1, 1};
        item.graphics.push_back(graphic);

        XmlWriter writer;
        writer.start_element("Root");
        write_page_item(context, writer, item, false, kIdentityTransform);
        const std::string xml = writer.finish_xml();
        // This finds the first ContourOption of the output, so the rectangle's must come before
        // its Image element. Were it missing, the graphic's would be found instead and the order
        // check below would fail.
        const std::size_t option = xml.find("<ContourOption");
        ASSERT_NE(option, std::string::npos) << xml;
        ASSERT_LT(option, xml.find("<Image"));  // the item's, not the graphic's
        EXPECT_EQ(attribute_names(start_tag_attributes(xml, "ContourOption", option)), c.written) << xml;
        // The graphic's own option stays whole.
        const std::size_t own = xml.find("<ContourOption", xml.find("<Image"));
        ASSERT_NE(own, std::string::npos);
        EXPECT_EQ(attribute_value(start_tag_attributes(xml, "ContourOption", own), "ContourType"),
                  "DetectEdges");
    }
}

}  // namespace
}  // namespace quib
