/*
 * Turns one media item into a complete Movie or Sound element, attributes first and child elements
 * after. The Self is claimed before the element opens, the kind then picks the movie or sound
 * attributes, and the attributes shared with other page items are laid over them. The children
 * come last: Properties, transparency, text wrap, the graphic with its own content, and the link.
 * The graphic supplies the contour inputs of the text wrap as well, and the claimed Self is handed
 * on to the transparency writer.
 */
#include "idml/media/media_item.hpp"

#include <string>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/graphics/placed_graphic.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/spreads/common_attributes.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/spreads/later.hpp"
#include "idml/spreads/link.hpp"
#include "idml/spreads/path_geometry.hpp"
#include "idml/spreads/text_wrap.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/styles/transparency.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"

namespace quib {

namespace {

const char* bool_text(bool value) { return value ? "true" : "false"; }

void write_sound_attributes(XmlWriter& writer, const MediaPlayback& playback,
                            const std::optional<std::string>& file_path) {
    writer.set_attribute("PlayOnPageTurn", bool_text(playback.play_on_page_turn));
    writer.set_attribute("DoNotPrintPoster", "false");
    writer.set_attribute("EmbedInPDF", bool_text(playback.embed_in_pdf));
    // An item without a link has no path, and FilePath is then left out rather than written empty.
    if (file_path) writer.set_attribute("FilePath", *file_path);
    writer.set_attribute("StopOnPageTurn", bool_text(playback.stop_on_page_turn));
    writer.set_attribute("SoundLoop", bool_text(playback.loop));
}

// The controller attributes left the DOM in version 18.
void write_movie_attributes(XmlWriter& writer, const MediaPlayback& playback,
                            const std::optional<std::string>& file_path, bool controls) {
    writer.set_attribute("FloatingWindowPosition", "Center");
    writer.set_attribute("FloatingWindowSize", "Full");
    writer.set_attribute("PlayOnPageTurn", bool_text(playback.play_on_page_turn));
    if (controls) writer.set_attribute("ShowControls", "false");
    writer.set_attribute("FloatingWindow", "false");
    writer.set_attribute("EmbedInPDF", bool_text(playback.embed_in_pdf));
    // One flag drives two attributes: with `loop` set, PlayMode is RepeatPlay and MovieLoop is
    // true; otherwise they are Once and false. They must not be set apart.
    writer.set_attribute("PlayMode", playback.loop ? "RepeatPlay" : "Once");
    writer.set_attribute("CustomPoster", bool_text(playback.custom_poster));
    if (file_path) writer.set_attribute("FilePath", *file_path);
    if (controls) {
        writer.set_attribute("ControllerSkin", playback.controller_skin);
        writer.set_attribute("ShowController", bool_text(playback.show_controller));
    }
    writer.set_attribute("MovieLoop", bool_text(playback.loop));
}

// PathGeometry appears only when the item has a path, while GraphicBounds is written in either
// case. The binding relies on the bounds being stored as left, top, right, bottom.
void write_properties(XmlWriter& writer, const MediaItem& media) {
    writer.start_element("Properties");
    if (!media.path_geometry.empty()) write_path_geometry(writer, "PathGeometry", media.path_geometry);
    const auto& [left, top, right, bottom] = media.bounds;
    writer.write_empty_element("GraphicBounds", {{"Left", format_number(left)},
                                                 {"Top", format_number(top)},
                                                 {"Right", format_number(right)},
                                                 {"Bottom", format_number(bottom)}});
    write_label(writer, media.labels);
    writer.end_element();
}

}  // namespace

void write_media_item(const WriterContext& context, XmlWriter& writer, const MediaItem& media,
                      const Transform& parent) {
    const MediaPlayback& playback = media.playback;
    // A failed claim returns before start_element, so the writer is left exactly as it was and no
    // element stays open.
    const AttributeText* claimed = context.selves.claim(format_object_ref(media.uid), {kSelfTaken, "media", media.uid});
    if (!claimed) return;
    const std::string& self = claimed->str();
    std::optional<std::string> file_path;
    if (media.link) file_path = file_uri_to_path(media.link->resource_uri);

    writer.start_element(media.kind == MediaKind::Movie ? "Movie" : "Sound");
    writer.set_attribute("Self", *claimed);
    if (playback.name) writer.set_attribute("Name", *playback.name);
    writer.set_attribute("Description", playback.description);
    if (media.kind == MediaKind::Movie) {
        // Version 17 still gets ShowControls, ControllerSkin and ShowController; version 18 and
        // later get none of them.
        const bool controls = parse_dom_version(context.dom_version).major < 18;
        write_movie_attributes(writer, playback, file_path, controls);
    } else {
        write_sound_attributes(writer, playback, file_path);
    }
    writer.set_attribute("ItemTransform", format_transform(media.transform));
    // The media's own name stands in for the item's; Name keeps its place.
    // Movie and Sound take no AllowOverrides, even on a master spread.
    ItemCommon common = media.common;
    // The changes are made on a copy, because `media` is const and its common attributes stay as
    // the model holds them.
    common.name.reset();
    common.allow_overrides.reset();
    if (playback.name) common.name = FlaggedString{*playback.name, false};
    write_item_common_attributes(context, writer, common, std::nullopt);
    // With no name of its own the media must not show the item's either, so any Name that the
    // common attributes wrote is taken out again.
    if (!playback.name) writer.remove_attribute("Name");
    writer.set_attribute("LocalDisplaySetting", "Default");
    if (auto style = format_object_style_reference(context, media.applied_object_style)) {
        writer.set_attribute("AppliedObjectStyle", *style);
    }

    write_properties(writer, media);
    // Stays null when no object style is applied, and the transparency writer then receives a null
    // pointer. The shared pointer holds the resolved style for the whole of that call.
    std::shared_ptr<const ResolvedObjectStyle> style;
    if (media.applied_object_style) {
        style = resolve_applied_object_style(context, *media.applied_object_style);
    }
    warn_range_notes(context, "media " + decimal(media.uid),
                     write_transparency_elements(context, writer, media.attributes, style.get(),
                                                 self));
    // Only a graphic can supply contour inputs; without one the text wrap is written with an empty
    // optional.
    std::optional<ContourOptionInputs> contour;
    if (media.graphic) contour = contour_option_inputs(context, *media.graphic);
    write_text_wrap_preference(writer, value_pointer(media.text_wrap), std::move(contour));
    if (media.graphic) {
        // ItemTransform above holds the media's transform alone, but the graphic content needs the
        // one composed with the frame's, so `parent` is applied here and nowhere else.
        write_graphic_content(context, writer, *media.graphic,
                              compose_transform(media.transform, parent));
    }
    if (media.link) write_link(context, writer, *media.link, {"media", media.uid});
    writer.end_element();
}

}  // namespace quib
