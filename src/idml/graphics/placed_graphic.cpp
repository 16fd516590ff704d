/*
 * Writes the element of a graphic placed in a frame, with its attributes and child elements.
 * write_graphic_content is the entry: it claims the Self, opens the element, has write_start_tag
 * put every attribute on it and then calls the writers of the children in turn, some of them for
 * certain kinds only. Attributes must be complete before the first child is opened. Layers are
 * stored as a flat list with parent ids, and write_graphic_layers turns them into nested elements
 * under a limit of depth and of work. A stored code without a known name mostly leads to a missing
 * attribute rather than a guessed one.
 */
#include "idml/graphics/placed_graphic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/spreads/common_attributes.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/later.hpp"
#include "idml/spreads/link.hpp"
#include "idml/spreads/path_geometry.hpp"
#include "idml/spreads/text_wrap.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// A stored page number with this value counts as none, so PageNumber is not written.
constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
// The parent id of layers at the top level; write_graphic_layers starts its walk with the children
// of this id.
constexpr std::uint32_t kTopLevelParent = 0xFFFFFFFF;

std::string_view boolean_text(bool value) { return value ? "true" : "false"; }

std::string_view element_name(GraphicKind kind) {
    switch (kind) {
        case GraphicKind::Image: return "Image";
        case GraphicKind::Pdf: return "PDF";
        case GraphicKind::Eps: return "EPS";
        case GraphicKind::Svg: return "SVG";
        case GraphicKind::ImportedPage: return "ImportedPage";
    }
    return "Image";
}

// The minor version counts only when the major ones are equal: against 21.4, version 22.0 passes
// and 21.3 does not.
bool version_at_least(const Document& document, std::uint32_t major, std::uint32_t minor) {
    return document.version_major > major ||
           (document.version_major == major && document.version_minor >= minor);
}

// Either version is enough: a document of 20.0 whose record_version is 21.4 passes as well.
// Without a record_version the document's own version decides alone.
bool grouping_layer_gate(const Document& document) {
    if (version_at_least(document, 21, 4)) return true;
    if (!document.record_version) return false;
    const auto [major, minor] = *document.record_version;
    return major > 21 || (major == 21 && minor >= 4);
}

// The indexed flag matters for code 2 alone. Other codes give no name, and Space is then left out.
std::optional<std::string_view> colour_space_name(const ImageProperties& properties) {
    if (!properties.colour_space) return std::nullopt;
    switch (*properties.colour_space) {
        case 1: return "$ID/#Links_Grayscale";
        case 2: return properties.indexed ? "$ID/#Links_Indexed RGB" : "$ID/#Links_RGB";
        case 4: return "$ID/#Links_CMYK";
        default: return std::nullopt;
    }
}

// The resolution of the image at the size the frame shows it; none when a
// scale is zero or a value is not finite.
std::optional<std::array<double, 2>> effective_ppi(const Transform& own, const Transform& frame,
                                                    std::array<double, 2> actual) {
    // Multiplies the linear parts of the two matrices, own first and frame second; the
    // translations have no effect on scale. sx is the length of the image's x unit after the
    // mapping and sy the area factor divided by it, so rotation does not change either. With own
    // scale 0.5, an unscaled frame and 300 ppi, sx is 0.5, sy is 0.25 / 0.5 = 0.5, and the result
    // is 600 by 600.
    const double m11 = own[0] * frame[0] + own[1] * frame[2];
    const double m12 = own[0] * frame[1] + own[1] * frame[3];
    const double m21 = own[2] * frame[0] + own[3] * frame[2];
    const double m22 = own[2] * frame[1] + own[3] * frame[3];
    const double sx = std::hypot(m11, m12);
    // Written as a negated comparison so that NaN is turned away along with zero; sx must be known
    // to be positive before the division by it.
    if (!(sx > 0)) return std::nullopt;
    const double sy = std::abs(m11 * m22 - m12 * m21) / sx;
    if (!(sy > 0)) return std::nullopt;
    const std::array<double, 2> values{std::floor(actual[0] / sx + 0.5),
                                       std::floor(actual[1] / sy + 0.5)};
    if (!std::isfinite(values[0]) || !std::isfinite(values[1])) return std::nullopt;
    return values;
}

void write_image_attributes(XmlWriter& writer,
                            const PlacedGraphic& graphic, const Transform& frame) {
    // Image properties count only when the graphic also has a link; without one the pointer stays
    // null and neither Space nor a resolution is written.
    const ImageProperties* properties =
        graphic.link && graphic.image_properties ? &*graphic.image_properties : nullptr;
    if (properties) {
        if (auto space = colour_space_name(*properties)) writer.set_attribute("Space", *space);
        if (properties->resolution) {
            // Rounded to whole numbers first, and the effective resolution is computed from the
            // rounded values: a stored 299.7 enters effective_ppi as 300.
            const std::array<double, 2> actual{std::floor(properties->resolution->first + 0.5),
                                               std::floor(properties->resolution->second + 0.5)};
            writer.set_attribute("ActualPpi", format_number_list(actual));
            if (auto effective = effective_ppi(graphic.transform, frame, actual)) {
                writer.set_attribute("EffectivePpi", format_number_list(*effective));
            }
        }
    }
    writer.set_attribute("ImageRenderingIntent", "UseColorSettings");
}

// nullopt does not mean an empty policy here: the caller then keeps the value it has from the
// document preferences.
std::optional<std::string_view> policy_name(std::uint32_t code) {
    if (code == 1) return "IgnoreAll";
    if (code == 3) return "HonorAllProfiles";
    return std::nullopt;
}

// The document's preferences give the starting values, and the graphic's own policies override
// them one by one. The order of the two steps is what gives the graphic precedence. A policy found
// in neither place is not written.
void write_vector_policies(const WriterContext& context, XmlWriter& writer,
                           const PlacedGraphic& graphic) {
    const Preferences& preferences = context.document.preferences;
    std::optional<std::string_view> rgb;
    std::optional<std::string_view> cmyk;
    if (const std::string* text = preferences.find_entry("Document", "RGBPolicy")) {
        // The two entries treat unknown text differently: any RGB text other than "ColorPolicyOff"
        // means "HonorAllProfiles", while an unlisted CMYK text leaves the policy unset.
        rgb = *text == "ColorPolicyOff" ? "IgnoreAll" : "HonorAllProfiles";
    }
    if (const std::string* text = preferences.find_entry("Document", "CMYKPolicy")) {
        if (*text == "ColorPolicyOff" || *text == "CombinationOfPreserveAndSafeCmyk") cmyk = "IgnoreAll";
        if (*text == "ConvertToWorkingSpace" || *text == "PreserveEmbeddedProfiles") {
            cmyk = "HonorAllProfiles";
        }
    }
    if (graphic.vector_policies) {
        if (auto name = policy_name(graphic.vector_policies->rgb_policy)) rgb = name;
        if (auto name = policy_name(graphic.vector_policies->cmyk_policy)) cmyk = name;
    }
    writer.set_attribute("GrayVectorPolicy", "IgnoreAll");
    if (rgb) writer.set_attribute("RGBVectorPolicy", *rgb);
    if (cmyk) writer.set_attribute("CMYKVectorPolicy", *cmyk);
}

// Needs the element to be open already and without children. It writes attributes only, in a fixed
// order, and leaves the element open for the child writers.
void write_start_tag(const WriterContext& context, XmlWriter& writer, const PlacedGraphic& graphic,
                     const Transform& frame, const AttributeText& self) {
    const Document& document = context.document;
    writer.set_attribute("Self", self);
    if (graphic.page_number && *graphic.page_number != kNoPage) {
        // The stored number counts from 0 and the written one from 1. The sum is made in 64 bits
        // so that it cannot wrap.
        writer.set_attribute("PageNumber", std::to_string(std::uint64_t{*graphic.page_number} + 1));
    }
    switch (graphic.kind) {
        case GraphicKind::Image: write_image_attributes(writer, graphic, frame); break;
        case GraphicKind::Pdf:
        case GraphicKind::Eps: write_vector_policies(context, writer, graphic); break;
        case GraphicKind::Svg: writer.set_attribute("UseSVGAs", "EmbedCode"); break;
        case GraphicKind::ImportedPage: break;
    }
    writer.set_attribute("LocalDisplaySetting", "Default");
    if (graphic.link && graphic.link->resource_format) {
        writer.set_attribute("ImageTypeName", "$ID/" + *graphic.link->resource_format);
    }
    if (auto style = format_object_style_reference(context, graphic.applied_object_style)) {
        writer.set_attribute("AppliedObjectStyle", *style);
    }
    writer.set_attribute("ItemTransform", format_transform(graphic.transform));
    // The position is written whenever the gate is open, the reference only when layer_reference
    // returns one.
    if (grouping_layer_gate(document)) {
        if (graphic.common.before_grouping_layer) {
            if (auto layer = layer_reference(context, *graphic.common.before_grouping_layer)) {
                writer.set_attribute("BeforeGroupingLayerReference", *layer);
            }
        }
        const std::optional<std::uint32_t> position = graphic.common.before_grouping_layer_position;
        // The stored bits are read as signed, so 0xFFFFFFFF gives "-1", the same text as a missing
        // position.
        writer.set_attribute("BeforeGroupingLayerPosition",
                             position ? std::to_string(static_cast<std::int32_t>(*position)) : "-1");
    }
    // Placed graphics take no AllowOverrides in IDML, even on a master spread.
    ItemCommon common = graphic.common;
    // Cleared on the local copy; the graphic itself stays as it was read.
    common.allow_overrides.reset();
    write_item_common_attributes(context, writer, common, std::nullopt);
    if (graphic.kind == GraphicKind::Image) {
        // Declared outside the block so that the pairs outlive the unpaid scope. The scope must
        // end before the loop, because the pay call there is meant to count.
        std::vector<AttributePair> pairs;
        {
            // Only the fill is written, and only it pays.
            const NameUseBudget::Unpaid unpaid(context.name_uses);
            pairs = map_attributes_by_table(context, graphic.attributes, graphic_attribute_table());
        }
        for (const auto& [name, value] : pairs) {
            if (name != "FillColor") continue;
            const NamedResource resource = graphic_value_resource(graphic.attributes, name, value);
            // The fill is written only if the budget accepts this use of the name; otherwise the
            // image goes without FillColor.
            if (context.name_uses.pay(resource, name_after_kind(value))) writer.set_attribute(name, value);
        }
        // An image keeps only the fill half of the gradient settings.
        for (const AttributePair& pair : gradient_attribute_pairs(graphic.attributes)) {
            if (pair.first.starts_with("GradientFill")) writer.set_attribute(pair.first, pair.second);
        }
    }
    // Applies from major version 21 on, to images, PDFs and SVGs.
    if (document.version_major > 20 && graphic.kind != GraphicKind::Eps &&
        graphic.kind != GraphicKind::ImportedPage) {
        writer.set_attribute("FlexItemWidthMode", "FlexFixed");
        writer.set_attribute("FlexItemHeightMode", "FlexFixed");
    }
    if (graphic.kind == GraphicKind::Svg && version_at_least(document, 21, 2)) {
        writer.set_attribute("IsMathMLObject", "false");
    }
}

// Writes Profile, Contents, ClippingPathGeometry and GraphicBounds in this order. The first three
// depend on what the graphic holds, the bounds are there in every case.
void write_properties(XmlWriter& writer, const PlacedGraphic& graphic) {
    writer.start_element("Properties");
    if (graphic.kind == GraphicKind::Image) {
        // A missing profile counts as 0 and is written as "$ID/None". A code without a text here,
        // such as 2, gives no Profile element.
        const std::uint32_t profile = graphic.profile.value_or(0);
        std::optional<std::string_view> text;
        if (profile == 0) text = "$ID/None";
        if (profile == 1) text = "$ID/Use Document Default";
        if (profile == 3) text = "$ID/Embedded";
        if (text) {
            writer.start_element("Profile");
            writer.set_attribute("type", "string");
            writer.write_text(*text);
            writer.end_element();
        }
    }
    if (graphic.content) {
        writer.start_element("Contents");
        // Base64 contains neither "]" nor ">", so the content cannot end a CDATA section early.
        writer.write_cdata(base64_encode(*graphic.content), kCdataSectionBytes);
        writer.end_element();
    }
    if (!graphic.clipping_path.empty()) {
        write_path_geometry(writer, "ClippingPathGeometry", graphic.clipping_path);
    }
    // bounds is read in the order left, top, right, bottom.
    writer.write_empty_element("GraphicBounds", {{"Left", format_number(graphic.bounds[0])},
                                                 {"Top", format_number(graphic.bounds[1])},
                                                 {"Right", format_number(graphic.bounds[2])},
                                                 {"Bottom", format_number(graphic.bounds[3])}});
    writer.end_element();
}

void write_clipping_settings(XmlWriter& writer, const PlacedGraphic& graphic) {
    // The defaults are matched to the fields by position, so a change in the field order of
    // ClippingSettings would change their meaning without an error.
    const ClippingSettings settings =
        graphic.clipping.value_or(ClippingSettings{0, 2, 0, 25, -1, 2});
    constexpr std::array<std::string_view, 4> kTypes = {"None", "DetectEdges", "AlphaChannel",
                                                        "PhotoshopPath"};
    // Guards the index into kTypes below. A type of 4 or more leaves out the whole element, so the
    // test must come before start_element.
    if (settings.clipping_type >= kTypes.size()) return;
    writer.start_element("ClippingPathSettings");
    writer.set_attribute("UseHighResolutionImage", boolean_text((settings.flags & 0x2) != 0));
    writer.set_attribute("Threshold", std::to_string(settings.threshold));
    writer.set_attribute("Tolerance", format_number(settings.tolerance));
    writer.set_attribute("InsetFrame", format_number(settings.inset));
    // Index is left out for "AlphaChannel", whose channel is given by name below.
    if (settings.clipping_type != 2) writer.set_attribute("Index", std::to_string(settings.index));
    writer.set_attribute("ClippingType", kTypes[settings.clipping_type]);
    const bool invert = (settings.flags & 0x1) != 0;
    const bool restrict = (settings.flags & 0x8) != 0;
    // InvertPath and RestrictToFrame are written together or not at all, and only when both flags
    // agree: flags 0x9 give "true" twice, 0x0 gives "false" twice, and 0x1 or 0x8 alone give
    // neither attribute.
    if (invert == restrict) writer.set_attribute("InvertPath", boolean_text(invert));
    writer.set_attribute("IncludeInsideEdges", "false");
    if (invert == restrict) writer.set_attribute("RestrictToFrame", boolean_text(restrict));
    // "None" and "DetectEdges" take the empty name "$ID/". The other two types need a stored
    // channel or path name; if it is missing, AppliedPathName is left out.
    if (settings.clipping_type <= 1) {
        writer.set_attribute("AppliedPathName", "$ID/");
    } else if (settings.clipping_type == 2 && graphic.alpha_channel_name) {
        writer.set_attribute("AppliedPathName", *graphic.alpha_channel_name);
    } else if (settings.clipping_type == 3 && graphic.image_properties &&
               graphic.image_properties->clipping_path_name) {
        writer.set_attribute("AppliedPathName", *graphic.image_properties->clipping_path_name);
    }
    writer.end_element();
}

// The element is written with defaults when the graphic has no settings of its own.
// AllowAutoEmbedding is "true" in both cases and does not come from the stored data.
void write_image_io_preference(XmlWriter& writer, const PlacedGraphic& graphic) {
    writer.start_element("ImageIOPreference");
    if (!graphic.io_settings) {
        writer.set_attribute("ApplyPhotoshopClippingPath", "true");
        writer.set_attribute("AllowAutoEmbedding", "true");
        writer.set_attribute("AlphaChannelName", "$ID/");
    } else {
        writer.set_attribute("ApplyPhotoshopClippingPath",
                             boolean_text(graphic.io_settings->apply_photoshop_clipping_path));
        writer.set_attribute("AllowAutoEmbedding", "true");
        writer.set_attribute("AlphaChannelName",
                             format_flagged_string(graphic.io_settings->alpha_channel));
    }
    writer.end_element();
}

void write_layer_options(const WriterContext& context, XmlWriter& writer,
                         const PlacedGraphic& graphic) {
    // A PDF gets the element even without layers, an image only when its layer options are set.
    // The early return also covers LayerCompOption, so an image's layer comp is not written
    // without those options.
    const bool written = graphic.kind == GraphicKind::Pdf ||
                         (graphic.kind == GraphicKind::Image && graphic.layers &&
                          graphic.layers->layer_options_set);
    if (!written) return;
    writer.start_element("GraphicLayerOption");
    writer.set_attribute("UpdateLinkOption", "KeepOverrides");
    if (graphic.layers) {
        // The prefix makes layer Selfs unique across graphics. In the graphic with UID 0x1a, layer
        // 5 asks for "u1aGraphicLayerOption1i5", and layer 7 inside it for the same text with "i7"
        // added.
        const GraphicLayersLeftOut left_out = write_graphic_layers(
            writer, context.selves, graphic.layers->entries, format_object_ref(graphic.uid) + "GraphicLayerOption1");
        // Both limits can be met by one graphic, and each then gives its own warning. The layers
        // that were written before stay in the output.
        if (left_out.too_deep) {
            push_writer_warning(context, "graphic layers nested too deep", [&] {
                return "graphic " + decimal(graphic.uid) + ": layers nested more than " +
                       decimal(kMaxGraphicLayerDepth) + " deep; left out";
            });
        }
        if (left_out.past_steps) {
            push_writer_warning(context, "graphic layers sharing ids", [&] {
                return "graphic " + decimal(graphic.uid) + ": layers sharing ids take up more than " +
                       decimal(kGraphicLayerStepsPerLayer) + " entries a layer; the rest left out";
            });
        }
    }
    writer.end_element();
    if (graphic.kind == GraphicKind::Image && graphic.layer_comp) {
        // The value is read as signed, so 0xFFFFFFFF is written as "-1".
        writer.write_empty_element(
            "LayerCompOption",
            {{"AppliedLayerComp", std::to_string(static_cast<std::int32_t>(*graphic.layer_comp))}});
    }
}

// Without page settings the element still names page 1 with the default crop and a transparent
// background. With settings, a value that has no known meaning here loses its attribute, not the
// element.
void write_pdf_attribute(XmlWriter& writer, const PlacedGraphic& graphic) {
    writer.start_element("PDFAttribute");
    if (!graphic.pdf_page) {
        writer.set_attribute("PageNumber", "1");
        writer.set_attribute("PDFCrop", "CropContentVisibleLayers");
        writer.set_attribute("TransparentBackground", "true");
    } else {
        const PdfPageSettings& page = *graphic.pdf_page;
        // Written as stored, without the shift by one that the graphic's own PageNumber gets.
        writer.set_attribute("PageNumber", std::to_string(page.page));
        std::optional<std::string_view> crop;
        // Codes 1 and 5, and those above 7, have no name here, so PDFCrop is left out for them.
        switch (page.crop) {
            case 0: crop = "CropContentVisibleLayers"; break;
            case 2: crop = "CropArt"; break;
            case 3: crop = "CropPDF"; break;
            case 4: crop = "CropTrim"; break;
            case 6: crop = "CropMedia"; break;
            case 7: crop = "CropContentAllLayers"; break;
            default: break;
        }
        if (crop) writer.set_attribute("PDFCrop", *crop);
        if (page.transparent_background <= 1) {
            writer.set_attribute("TransparentBackground",
                                 boolean_text(page.transparent_background == 1));
        }
    }
    writer.end_element();
}

// Leaves the element open: the children are nested inside it, and write_graphic_layers closes it
// when their list is done. Bits 0x1, 0x4 and 0x8 of the flags are read; the adjustment and state
// attributes are constants.
void write_layer_start(XmlWriter& writer, const GraphicLayer& layer, const AttributeText& self) {
    writer.start_element("GraphicLayer");
    writer.set_attribute("Self", self);
    writer.set_attribute("Name", format_flagged_string(layer.name));
    writer.set_attribute("OriginalVisibility", boolean_text(layer.original_visible));
    writer.set_attribute("CurrentVisibility", boolean_text(layer.current_visible));
    writer.set_attribute("SeparatorLayer", boolean_text((layer.flags & 0x1) != 0));
    writer.set_attribute("AdjustmentLayer", "false");
    writer.set_attribute("FXLayer", boolean_text((layer.flags & 0x4) != 0));
    writer.set_attribute("Locked", boolean_text((layer.flags & 0x8) != 0));
    for (std::string_view name : {"HasViewState", "ViewState", "HasExportState", "ExportState",
                                  "HasPrintState", "PrintState"}) {
        writer.set_attribute(name, "false");
    }
    writer.set_attribute("Id", std::to_string(layer.id));
}

}  // namespace

// Walks the layers depth first with its own stack instead of recursion, so nesting in the data
// does not use up the call stack. Each list of children belongs to a parent id, not to one layer,
// so two layers with the same id share a list; what the first writes, the second no longer finds.
// The result tells the caller which limits were met.
GraphicLayersLeftOut write_graphic_layers(XmlWriter& writer, SelfRegistry& selves,
                                          const std::vector<GraphicLayer>& layers, const std::string& self_prefix) {
    // Children by parent id, in stored order, built once. A walk of a list
    // drops the entries no later walk can write (written, or never
    // writable), so layers sharing an id walk only what is left. A list is
    // open at most once at a time: its id is on the path while it is.
    HashMap<std::uint32_t, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < layers.size(); ++i) children[layers[i].parent_id].push_back(i);
    std::vector<std::size_t> none;
    const auto children_of = [&](std::uint32_t parent) -> std::vector<std::size_t>& {
        // A parent without children gets the shared empty list, which no walk adds to. The map
        // does not change once it is built, so the pointers kept in the levels stay valid.
        auto it = children.find(parent);
        return it == children.end() ? none : it->second;
    };

    struct Level {
        std::vector<std::size_t>* entries;
        // The list is read at next and compacted at kept in the same pass. kept cannot overtake
        // next, since each entry read is kept at most once, so no unread entry is overwritten.
        std::size_t next = 0;
        std::size_t kept = 0;  // entries a later walk may still write
        std::string self;
    };
    std::vector<bool> written(layers.size(), false);
    std::vector<std::uint32_t> path;  // ids from the top level down
    std::vector<Level> stack;
    // The bottom level has no GraphicLayer element of its own. So the stack is one longer than the
    // path, and closing code has to leave that level out.
    stack.push_back({&children_of(kTopLevelParent), 0, 0, self_prefix});
    GraphicLayersLeftOut left_out;
    // The limit grows with the number of layers. It counts every entry read, skipped ones
    // included, because shared ids can make the same entries come up again and again.
    const std::uint64_t max_steps = std::uint64_t{kGraphicLayerStepsPerLayer} * layers.size();
    std::uint64_t steps = 0;
    while (!stack.empty()) {
        Level& level = stack.back();
        // The end of a list: what a later walk cannot write is cut off, so a list of three of
        // which one was kept shrinks to one. This is tested before the step limit, so a walk that
        // ends exactly at the limit is not reported.
        if (level.next == level.entries->size()) {
            level.entries->resize(level.kept);
            stack.pop_back();
            if (!stack.empty()) {
                // Closes the layer whose children these were and takes its id off the path; both
                // were added when the level was pushed.
                writer.end_element();
                path.pop_back();
            }
            continue;
        }
        // Exactly max_steps entries are handled, and the next one stops the walk. The elements
        // still open are closed here, from index 1 because the bottom level opened none, so the
        // output stays well formed.
        if (steps++ == max_steps) {
            left_out.past_steps = true;
            for (std::size_t open = 1; open < stack.size(); ++open) writer.end_element();
            break;
        }
        // next moves on before any of the checks below, so each of them can simply continue
        // without reading the same entry again.
        const std::size_t index = (*level.entries)[level.next++];
#ifdef QUIB_TABLE_COUNTS
        ++graphic_layer_steps;
#endif
        const GraphicLayer& layer = layers[index];
        // A negative id, or an entry written before.
        if (layer.id >= 0x80000000 || written[index]) continue;
        // A layer that is its own ancestor here, or too deep here, may be
        // written where another layer of its parent's id stands.
        if (std::find(path.begin(), path.end(), layer.id) != path.end()) {
            (*level.entries)[level.kept++] = index;
            continue;
        }
        // path holds the ancestors, so a layer is allowed while there are fewer than
        // kMaxGraphicLayerDepth of them. A layer beyond that is kept in its list like one that
        // repeats an ancestor.
        if (path.size() >= kMaxGraphicLayerDepth) {
            left_out.too_deep = true;
            (*level.entries)[level.kept++] = index;
            continue;
        }
        // Marked before the claim, so an entry whose Self is refused is not tried again under
        // another parent. Its children are not visited from here either.
        written[index] = true;
        const AttributeText* self =
            selves.claim(level.self + "i" + std::to_string(layer.id), {kSelfTaken, "graphic layer", layer.id});
        if (!self) continue;
        path.push_back(layer.id);
        write_layer_start(writer, layer, *self);
        // The level reference may dangle after this push, as the vector can move its elements;
        // nothing uses it until the next turn takes back() anew. The layer's claimed Self becomes
        // the prefix of its children's.
        stack.push_back({&children_of(layer.id), 0, 0, self->str()});
    }
    return left_out;
}

// The claim comes first, because a graphic whose Self is refused must leave no trace in the
// output. frame is the transform of the frame around the graphic and is used for the effective
// resolution of images.
void write_graphic_content(const WriterContext& context, XmlWriter& writer,
                           const PlacedGraphic& graphic, const Transform& frame) {
    const AttributeText* self = context.selves.claim(format_object_ref(graphic.uid), {kSelfTaken, "graphic", graphic.uid});
    if (!self) return;
    writer.start_element(element_name(graphic.kind));
    write_start_tag(context, writer, graphic, frame, *self);
    write_properties(writer, graphic);
    // The calls fix the order of the children. SVGs have no clipping settings, only images have an
    // ImageIOPreference and only PDFs a PDFAttribute; the text wrap is written for every kind.
    if (graphic.kind != GraphicKind::Svg) write_clipping_settings(writer, graphic);
    if (graphic.kind == GraphicKind::Image) write_image_io_preference(writer, graphic);
    write_layer_options(context, writer, graphic);
    write_text_wrap_preference(writer, value_pointer(graphic.text_wrap), contour_option_inputs(context, graphic));
    if (graphic.link) write_link(context, writer, *graphic.link, {"graphic", graphic.uid});
    if (graphic.kind == GraphicKind::Pdf) write_pdf_attribute(writer, graphic);
    writer.end_element();
}

}  // namespace quib
