/*
 * Builds the ObjectExportOption element and its Properties child for a page item, a group or an
 * object style. The document version decides first whether there is an element at all, then which
 * attributes it carries. The source and tag codes, custom texts and metadata paths come from the
 * given options record, or from the default record when there is none, while the image and layout
 * attributes are constants. Crop coordinates are formatted one by one and joined into a single
 * attribute value. Attributes come out in the order they are added, and nothing is kept between
 * calls.
 */
#include "idml/attrs/export_option.hpp"

#include <charconv>
#include <cmath>

#include "idml/version.hpp"

namespace quib {
namespace {

// An unlisted code gives null, which makes add_code in write_object_export_option leave the
// attribute out.
const char* alt_text_source_name(std::uint32_t code) {
    switch (code) {
        case 0: return "SourceCustom";
        case 5: return "SourceXMLStructure";
        case 8: return "SourceDecorativeImage";
        default: return nullptr;
    }
}

// Close to the alternative text table but not interchangeable with it: 6 is known only here and 8
// only there, so a record with 8 as its actual text source gets no ActualTextSourceType.
const char* actual_text_source_name(std::uint32_t code) {
    switch (code) {
        case 0: return "SourceCustom";
        case 5: return "SourceXMLStructure";
        case 6: return "SourceXMPAltText";
        default: return nullptr;
    }
}

const char* apply_tag_type_name(std::uint32_t code) {
    switch (code) {
        case 0: return "TagFromStructure";
        case 1: return "TagArtifact";
        default: return nullptr;
    }
}

// Unlike the tables above, this one has a fallback: an absent code and an unlisted one such as 0
// or 1 both give "DefaultSize", so the result is never null and can go straight to add.
const char* size_type_name(std::optional<std::uint32_t> code) {
    if (code) {
        switch (*code) {
            case 2: return "FixedSize";
            case 3: return "RelativeToTextFlow";
            case 4: return "RelativeToTextSize";
            default: break;
        }
    }
    return "DefaultSize";
}

// The crop rectangle as one text, empty where the owner has none.
std::string crop_rect_text(const AltTextSettings& alt_text, ExportOptionOwner owner) {
    // A rectangle stored for a group or an object style is ignored here; only a page item's is
    // formatted.
    if (owner != ExportOptionOwner::PageItem || !alt_text.crop_sync_rect) return {};
    const auto texts = format_crop_rect(*alt_text.crop_sync_rect);
    std::string out;
    for (const std::string& text : texts) {
        // The comma goes in front of each text but the first, so four coordinates are joined by
        // three commas with none at either end.
        if (!out.empty()) out.push_back(',');
        out += text;
    }
    return out;
}

}  // namespace

Element metadata_property_element(std::string_view name, const FlaggedString& namespace_prefix,
                                   const FlaggedString& property_path) {
    Element element;
    element.name = std::string(name);
    element.attributes = {{"NamespacePrefix", format_flagged_string(namespace_prefix)},
                          {"PropertyPath", format_flagged_string(property_path)}};
    return element;
}

std::string format_crop_coordinate(double x) {
    std::string digits;
    if (std::isnan(x)) {
        digits = "NaN";
    } else if (std::isinf(x)) {
        digits = x < 0 ? "-inf" : "inf";
    } else {
        // Shortest round-trip digits in plain notation: at most 309 integer digits, or a
        // leading "0." and up to 1074 fraction digits for the smallest subnormal.
        char buffer[1100];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
        digits.assign(buffer, result.ptr);
    }
    // A whole number has no point: 5.0 arrives as "5", find gives npos, and substr(0, npos) keeps
    // the full text with an empty fraction. "NaN" and "inf" take the same path.
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // One resize does both the padding and the cutting: 0.1 ends as "0.10000000", while
    // 1.999999999 ends as "1.99999999" because its ninth digit is dropped.
    fraction.resize(8, '0');
    return whole + "." + fraction;
}

std::array<std::string, 4> format_crop_rect(const std::array<double, 4>& rect) {
    return {format_crop_coordinate(rect[0]), format_crop_coordinate(rect[1]),
            format_crop_coordinate(rect[2]), format_crop_coordinate(rect[3])};
}

std::optional<Element> write_object_export_option(std::uint32_t version_major,
                                                  std::uint32_t version_minor,
                                                  const ObjectExportOptions* options,
                                                  std::optional<std::uint32_t> custom_size_type,
                                                  const AltTextSettings& alt_text,
                                                  ExportOptionOwner owner) {
    const bool style = owner == ExportOptionOwner::ObjectStyle;
    // Object styles start one major version later than the other owners: at 8.x a page item or
    // group gets an element and a style gets none.
    if (version_major < 8 || (style && version_major == 8)) return std::nullopt;
    const ObjectExportOptions record = options ? *options : default_object_export_options();
    const DomVersion v{version_major, version_minor};
    const DomVersion v10{10, 0};
    // 10.0 sets both up_to_10 and exactly_10, so it receives the attributes of both conditions;
    // after_10 excludes it, which keeps EpubType from being added twice.
    const bool up_to_10 = v <= v10;
    const bool exactly_10 = v == v10;
    const bool after_10 = v > v10;
    const bool item = owner == ExportOptionOwner::PageItem;

    Element element;
    element.name = "ObjectExportOption";
    ElementAttributes& a = element.attributes;
    const auto add = [&](const char* name, std::string value) { a.emplace_back(name, std::move(value)); };
    const auto add_code = [&](const char* name, const char* text) {
        if (text) add(name, text);
    };
    add_code("AltTextSourceType", alt_text_source_name(record.alt_text_source));
    add_code("ActualTextSourceType", actual_text_source_name(record.actual_text_source));
    add("CustomAltText", format_flagged_string(record.custom_alt_text));
    add("CustomActualText", format_flagged_string(record.custom_actual_text));
    add_code("ApplyTagType", apply_tag_type_name(record.apply_tag_type));
    // From here to CustomLayoutType the values are fixed and don't depend on the record; only
    // CustomImageConversion depends on the version.
    if (up_to_10) add("CustomImageConversion", "false");
    add("ImageConversionType", "JPEG");
    add("ImageExportResolution", "Ppi300");
    add("GIFOptionsPalette", "AdaptivePalette");
    add("GIFOptionsInterlaced", "true");
    add("JPEGOptionsQuality", "High");
    add("JPEGOptionsFormat", "BaselineEncoding");
    add("ImageAlignment", "AlignLeft");
    add("ImageSpaceBefore", "0");
    add("ImageSpaceAfter", "0");
    add("UseImagePageBreak", "false");
    add("ImagePageBreak", "PageBreakBefore");
    add("CustomImageAlignment", "false");
    add("SpaceUnit", "CssPixel");
    add("CustomLayout", "false");
    add("CustomLayoutType", "AlignmentAndSpacing");
    if (exactly_10) {
        add("EpubType", "$ID/");
        add("UseExistingImage", "false");
        add("CustomHeightType", "DefaultHeight");
        add("CustomHeight", "$ID/");
        add("CustomWidthType", "DefaultWidth");
        add("CustomWidth", "$ID/");
    }
    if (after_10) {
        add("EpubType", "$ID/");
        add("SizeType", size_type_name(custom_size_type));
        add("CustomSize", "$ID/");
        add("PreserveAppearanceFromLayout", "PreserveAppearanceDefault");
    }
    // Three thresholds follow each other closely: 21.0 gets the role alone, later versions also
    // get the two label attributes, and 21.4 and up add the alternative text group.
    if (version_major > 20) add("EpubAriaRole", "$ID/");
    if (v > DomVersion{21, 0}) {
        add("EpubAriaLabel", "$ID/");
        add("EpubAriaLabelSourceType", "AutomaticARIALabel");
    }
    if (v >= DomVersion{21, 4}) {
        // Groups and object styles skip these two flags but still get AltTextCropSyncRect below,
        // with an empty value.
        if (item) {
            add("AIGeneratedAltText", alt_text.ai_generated ? "true" : "false");
            add("AltTextGenerationError", alt_text.generation_error ? "true" : "false");
        }
        add("AltTextCropSyncRect", crop_rect_text(alt_text, owner));
    }
    // Of the versions that get this far, UseOriginalImage is written from 9.2 up to and including
    // 10.0; major 8, 9.0 and 9.1 go without it.
    const bool early_9 = version_major == 9 && version_minor <= 1;
    if (up_to_10 && version_major != 8 && !early_9) add("UseOriginalImage", "false");

    Element properties;
    properties.name = "Properties";
    // Both metadata children are added for every owner and version that gets an element, also when
    // the record is the default one.
    properties.children.push_back(metadata_property_element(
        "AltMetadataProperty", record.alt_metadata_namespace_prefix,
        record.alt_metadata_property_path));
    properties.children.push_back(metadata_property_element(
        "ActualMetadataProperty", record.actual_metadata_namespace_prefix,
        record.actual_metadata_property_path));
    element.children.push_back(std::move(properties));
    return element;
}

}  // namespace quib
