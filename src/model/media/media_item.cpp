/*
 * Assembles one movie or sound from its UID by running a chain of readers, each filling its own
 * part of a MediaItem. The class test comes before the once-only test, so an object of another
 * class never reaches first_listing. Placement, link, poster, path, shared settings and wrap are
 * required to read: the first error among them ends the whole item. Playback records and labels
 * are softer, since one that cannot be decoded leaves the default value and a warning.
 */
#include "model/media/media_item.hpp"

#include <string>

#include "database.hpp"
#include "model/graphics/graphic_reader.hpp"
#include "model/items/labels.hpp"
#include "model/items/paths.hpp"
#include "model/items/text_wrap.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kMovieClass = 0x14801;
constexpr std::uint32_t kSoundClass = 0x14F01;

constexpr std::uint32_t kPlaybackChunk = 0x14004;
constexpr std::uint32_t kContentListChunk = 0x15B;

WarningText media_name(std::uint32_t uid) { return "media " + decimal(uid); }

// Turns both kinds of partial success into warnings. A record that fails to decode yields default
// settings, while one whose strings were not read keeps the switches decoded before them.
MediaPlayback read_playback(Reader& reader, std::uint32_t uid, Bytes chunk) {
    auto record = read_media_record(reader.byte_order(), reader.string_tag(), chunk);
    if (!record) {
        reader.push_warning("media playback settings left out", [&] {
            return media_name(uid) + ": playback settings left out: " +
                   shown_error(record.error());
        });
        return {};
    }
    if (!record->strings_read) {
        reader.push_warning("media playback strings left out", [&] {
            return media_name(uid) + ": playback settings of unknown layout; strings left out";
        });
    }
    return std::move(*record);
}

// The first graphic of the content list; the UIDs after it are not looked at.
Expected<std::optional<PlacedGraphic>> read_poster(Reader& reader, std::uint32_t uid) {
    auto contents = reader.get_uid_list_after_header(uid, kContentListChunk);
    if (!contents) return pass_error(contents);
    for (std::uint32_t content : *contents) {
        auto graphic = read_graphic(reader, content);
        if (!graphic) return pass_error(graphic);
        // An empty optional means this content is no graphic, so the search goes on; with a
        // graphic in second place, a third UID is never read.
        if (*graphic) return graphic;
    }
    return std::nullopt;
}

}  // namespace

Expected<std::optional<MediaItem>> read_media(Reader& reader, std::uint32_t uid) {
    const std::optional<std::uint32_t> class_id = find_class_of_uid(reader.database(), uid);
    // An empty class_id compares unequal to both constants, so a UID without a known class also
    // ends here as none.
    if (class_id != kMovieClass && class_id != kSoundClass) return std::nullopt;
    if (!reader.first_listing("media", uid)) return std::nullopt;
    MediaItem media;
    media.uid = uid;
    media.kind = class_id == kMovieClass ? MediaKind::Movie : MediaKind::Sound;

    if (auto ok = read_item_placement(reader, uid, media.transform, media.bounds); !ok) {
        return pass_error(ok);
    }
    auto link = read_item_link(reader, uid);
    if (!link) return pass_error(link);
    // The media file's bytes are not carried into the package.
    media.link = std::move(link->link);

    auto playback = reader.get_chunk(uid, kPlaybackChunk);
    if (!playback) return pass_error(playback);
    // Two layers are unwrapped: the outer one reports a failed fetch, the inner one an absent
    // chunk, which leaves playback at its defaults without a warning.
    if (*playback) media.playback = read_playback(reader, uid, **playback);

    auto poster = read_poster(reader, uid);
    if (!poster) return pass_error(poster);
    media.graphic = std::move(*poster);

    auto paths = read_path_geometry(reader, uid);
    if (!paths) return pass_error(paths);
    media.path_geometry = std::move(*paths);

    auto settings = read_shared_item_settings(reader, uid, "media");
    if (!settings) return pass_error(settings);
    media.common = std::move(settings->common);
    media.applied_object_style = settings->applied_object_style;
    media.attributes = std::move(settings->attributes);

    auto wrap = read_text_wrap_path(reader, uid);
    if (!wrap) return pass_error(wrap);
    media.text_wrap = std::move(*wrap);

    if (auto labels = read_item_labels(reader, uid, class_id)) {
        media.labels = std::move(*labels);
    } else {
        reader.push_warning("media label left out", [&] {
            return media_name(uid) + ": label left out: " + shown_error(labels.error());
        });
    }
    return media;
}

}  // namespace quib
