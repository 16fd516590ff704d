// The playback record of a movie or sound: settings by key, then texts.
#include "model/media/media.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kName = 0x14000;
constexpr std::uint32_t kDescription = 0x14002;
constexpr std::uint32_t kCustomPoster = 0x14003;
constexpr std::uint32_t kEmbedInPdf = 0x14004;
constexpr std::uint32_t kPlayOnPageTurn = 0x14006;
constexpr std::uint32_t kControllerSkin = 0x14008;
constexpr std::uint32_t kShowController = 0x1400C;
constexpr std::uint32_t kStopOnPageTurn = 0x1400D;
constexpr std::uint32_t kLoop = 0x1400E;

// The pointer refers into the caller's record and is valid only while that record stays in place.
// A null result marks a key that is not stored.
bool* setting_of(MediaPlayback& record, std::uint32_t key) {
    switch (key) {
        case kCustomPoster: return &record.custom_poster;
        case kEmbedInPdf: return &record.embed_in_pdf;
        case kPlayOnPageTurn: return &record.play_on_page_turn;
        case kShowController: return &record.show_controller;
        case kStopOnPageTurn: return &record.stop_on_page_turn;
        case kLoop: return &record.loop;
        default: return nullptr;
    }
}

}  // namespace

// The record has four parts in a fixed order: counted settings, counted 8-byte entries that are
// skipped, four marker words, and counted texts. Each part's start depends on the full length of
// the one before it.
Expected<MediaPlayback> read_media_record(ByteOrder order, std::uint8_t string_tag, Bytes chunk) {
    Cursor c(chunk, order, string_tag);
    MediaPlayback record;
    auto settings = c.read_u32();
    if (!settings) return std::unexpected(settings.error());
    // Each setting takes 6 bytes, so a false count runs out of data.
    for (std::uint32_t i = 0; i < *settings; ++i) {
        auto key = c.read_u32();
        if (!key) return std::unexpected(key.error());
        auto value = c.read_u16();
        if (!value) return std::unexpected(value.error());
        // Only the value 1 turns a setting on; 0 or 2 turns it off. The value has been consumed by
        // now, so an unknown key is passed over without losing the position, and a repeated key
        // takes its last value.
        if (bool* flag = setting_of(record, *key)) *flag = *value == 1;
    }
    auto skipped = c.read_u32();
    if (!skipped) return std::unexpected(skipped.error());
    // Passed over in one step; a short run fails where its first incomplete entry starts.
    if (std::uint64_t{*skipped} * 8 > c.remaining()) {
        return chunk_data_ends(c.position() + c.remaining() / 8 * 8);
    }
    if (auto ok = c.skip_bytes(std::uint64_t{*skipped} * 8); !ok) return std::unexpected(ok.error());
    bool markers_clear = true;
    for (int i = 0; i < 4; ++i) {
        auto marker = c.read_u32();
        if (!marker) return std::unexpected(marker.error());
        markers_clear = markers_clear && *marker == 0;
    }
    // A non-zero marker is not an error: the settings read so far are returned and strings_read
    // stays false, which the caller can report.
    if (!markers_clear) return record;
    auto texts = c.read_u32();
    if (!texts) return std::unexpected(texts.error());
    for (std::uint32_t i = 0; i < *texts; ++i) {
        auto key = c.read_u32();
        if (!key) return std::unexpected(key.error());
        auto text = c.read_flag_and_string();
        if (!text) return std::unexpected(text.error());
        if (*key == kName) record.name = std::move(text->text);
        if (*key == kDescription) record.description = std::move(text->text);
        if (*key == kControllerSkin) record.controller_skin = std::move(text->text);
    }
    record.strings_read = true;
    return record;
}

}  // namespace quib
