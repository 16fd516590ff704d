/*
 * Checks how an object's export options become the attributes of one element, and how crop
 * coordinates become text. The first test fixes the attribute names and their order for a table of
 * versions and owners, building each expected list from shared name lists by joining and removal.
 * The second feeds a filled record through the same writer and compares the values and the
 * serialised Properties child. The last calls the coordinate formatter directly on ordinary and
 * extreme doubles.
 */
#include "idml/attrs/export_option.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "idml/xml_writer.hpp"

namespace quib {
namespace {

using Names = std::vector<std::string>;

// Keeps the element's own attribute order, so a comparison with an expected list also catches a
// misplaced attribute. A missing element gives an empty list, which looks the same as an element
// without attributes; the caller therefore compares presence first.
Names attribute_names(const std::optional<Element>& element) {
    Names names;
    if (element) {
        for (const auto& [name, value] : element->attributes) names.push_back(name);
    }
    return names;
}

// Rows 1 to 21 as the default record writes them (CustomImageConversion included).
const Names kBase = {
    "AltTextSourceType", "ActualTextSourceType", "CustomAltText", "CustomActualText",
    "ApplyTagType", "CustomImageConversion", "ImageConversionType", "ImageExportResolution",
    "GIFOptionsPalette", "GIFOptionsInterlaced", "JPEGOptionsQuality", "JPEGOptionsFormat",
    "ImageAlignment", "ImageSpaceBefore", "ImageSpaceAfter", "UseImagePageBreak",
    "ImagePageBreak", "CustomImageAlignment", "SpaceUnit", "CustomLayout", "CustomLayoutType",
};

// Works on a copy, so kBase stays whole for the other rows. std::erase removes by value and leaves
// the remaining twenty names in their order.
Names without_conversion() {
    Names names = kBase;
    std::erase(names, "CustomImageConversion");
    return names;
}

// The first list is taken by value and extended, so nested calls read left to right as the order
// of attributes in the element.
Names join(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(WriteObjectExportOption, AttributesByVersionAndOwner) {
    const Names ten = {"EpubType", "UseExistingImage", "CustomHeightType", "CustomHeight",
                       "CustomWidthType", "CustomWidth"};
    const Names later = {"EpubType", "SizeType", "CustomSize", "PreserveAppearanceFromLayout"};
    const Names aria = {"EpubAriaLabel", "EpubAriaLabelSourceType"};
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        ExportOptionOwner owner;
        std::optional<Names> expected;  // none: no element
    };
    using O = ExportOptionOwner;
    // Neighbouring rows sit on both sides of a version step. From 9.1 to 9.2 UseOriginalImage
    // appears at the end; at 10.0 it still comes last, after the six names of that version; at
    // 10.1 it is gone together with CustomImageConversion, and four other names follow the base.
    // The 21.4 rows differ by owner: a page item has all three late alt text names, a group or
    // object style just AltTextCropSyncRect.
    const std::vector<Case> cases = {
        {7, 5, O::PageItem, std::nullopt},
        {8, 0, O::PageItem, kBase},
        {8, 0, O::ObjectStyle, std::nullopt},
        {9, 1, O::PageItem, kBase},
        {9, 2, O::PageItem, join(kBase, {"UseOriginalImage"})},
        {10, 0, O::PageItem, join(join(kBase, ten), {"UseOriginalImage"})},
        {10, 1, O::PageItem, join(without_conversion(), later)},
        {21, 0, O::PageItem, join(join(without_conversion(), later), {"EpubAriaRole"})},
        {21, 1, O::PageItem, join(join(join(without_conversion(), later), {"EpubAriaRole"}), aria)},
        {21, 4, O::PageItem,
         join(join(join(without_conversion(), later), {"EpubAriaRole"}),
              join(aria, {"AIGeneratedAltText", "AltTextGenerationError", "AltTextCropSyncRect"}))},
        {21, 4, O::Group,
         join(join(join(without_conversion(), later), {"EpubAriaRole"}), join(aria, {"AltTextCropSyncRect"}))},
        {21, 4, O::ObjectStyle,
         join(join(join(without_conversion(), later), {"EpubAriaRole"}), join(aria, {"AltTextCropSyncRect"}))},
    };
    for (const Case& c : cases) {
        // The null record and the empty item value make the writer fall back to defaults, so a row
        // depends on version and owner alone.
        const auto element = write_object_export_option(c.major, c.minor, nullptr, std::nullopt,
                                                         AltTextSettings{}, c.owner);
        const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor) + " owner " +
                                  std::to_string(static_cast<int>(c.owner));
        ASSERT_EQ(element.has_value(), c.expected.has_value()) << label;
        if (c.expected) {
            EXPECT_EQ(attribute_names(element), *c.expected) << label;
        }
    }
}

TEST(WriteObjectExportOption, ValuesOfTheRecordAndTheItem) {
    ObjectExportOptions options;
    options.alt_text_source = 3;  // no name: left out
    options.actual_text_source = 6;
    // The flag beside a string decides the "$ID/" prefix: {"Alt", true} is written as "$ID/Alt",
    // {"Actual", false} as plain "Actual". An empty string with the flag set still yields "$ID/",
    // which the Properties check below covers.
    options.custom_alt_text = {"Alt", true};
    options.custom_actual_text = {"Actual", false};
    options.alt_metadata_namespace_prefix = {"dc", false};
    options.alt_metadata_property_path = {"title", true};
    options.actual_metadata_namespace_prefix = {"", true};
    options.actual_metadata_property_path = {"", false};
    options.apply_tag_type = 1;
    AltTextSettings alt;
    // The last two numbers probe the edges of the text form: negative zero keeps its sign, and
    // 1e-9 lies below the eighth decimal, so it is cut to 0.00000000.
    alt.crop_sync_rect = std::array<double, 4>{1, 2.25, -0.0, 1e-9};
    alt.ai_generated = true;
    const auto element = write_object_export_option(21, 4, &options, 3u, alt, ExportOptionOwner::PageItem);
    ASSERT_TRUE(element);
    // Gives a missing attribute its own text, so that it can't be confused with one written as an
    // empty string.
    const auto value = [&](std::string_view name) {
        const std::string* v = element->attribute(name);
        return v ? *v : std::string("(absent)");
    };
    EXPECT_EQ(value("AltTextSourceType"), "(absent)");
    EXPECT_EQ(value("ActualTextSourceType"), "SourceXMPAltText");
    EXPECT_EQ(value("CustomAltText"), "$ID/Alt");
    EXPECT_EQ(value("CustomActualText"), "Actual");
    EXPECT_EQ(value("ApplyTagType"), "TagArtifact");
    EXPECT_EQ(value("SizeType"), "RelativeToTextFlow");
    EXPECT_EQ(value("AIGeneratedAltText"), "true");
    EXPECT_EQ(value("AltTextGenerationError"), "false");
    EXPECT_EQ(value("AltTextCropSyncRect"), "1.00000000,2.25000000,-0.00000000,0.00000000");

    XmlWriter writer;
    write_element_tree(writer, element->children.at(0));
    const std::string xml = writer.finish_xml();
    // Drops everything up to the first line break, so the comparison starts at the Properties
    // element itself.
    EXPECT_EQ(xml.substr(xml.find('\n') + 1),
              "<Properties>\n"
              "\t<AltMetadataProperty NamespacePrefix=\"dc\" PropertyPath=\"$ID/title\" />\n"
              "\t<ActualMetadataProperty NamespacePrefix=\"$ID/\" PropertyPath=\"\" />\n"
              "</Properties>");

    // Same record and alt text settings, but owned by a group: the crop rectangle is set, yet its
    // attribute is written empty. The item value changes from 3 to 5, which moves SizeType from
    // RelativeToTextFlow to DefaultSize.
    const auto group = write_object_export_option(21, 4, &options, 5u, alt, ExportOptionOwner::Group);
    ASSERT_TRUE(group);
    EXPECT_EQ(*group->attribute("AltTextCropSyncRect"), "");
    EXPECT_EQ(*group->attribute("SizeType"), "DefaultSize");
}

TEST(FormatCropCoordinate, PlainDigitsCutToEightDecimals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        const char* text;
    };
    // The eight decimals are appended even to NaN and inf. NaN loses its sign while infinity keeps
    // it, and large values are spelled out in digits instead of an exponent.
    const std::vector<Case> cases = {
        {12.5, "12.50000000"},
        {3, "3.00000000"},
        {-0.0, "-0.00000000"},
        {0.123456789, "0.12345678"},  // cut, not rounded
        {0.999999999, "0.99999999"},
        {1e-7, "0.00000010"},
        {1e21, "1000000000000000000000.00000000"},
        {nan, "NaN.00000000"},
        {-nan, "NaN.00000000"},
        {inf, "inf.00000000"},
        {-inf, "-inf.00000000"},
        {5e-324, "0.00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_crop_coordinate(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace quib
