// The placed-graphic reader: one content object of a frame (an image, PDF
// page, EPS, SVG or imported page) with its link, embedded bytes, clipping,
// wrap, layers and import settings.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <string_view>

#include "bytes.hpp"
#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// None for an object of another class, and with the warning "graphic {} is
// listed more than once; left out" for a graphic read before. Settings that
// cannot be read are left out with a warning; a failing fetch, a short
// transform or bounds chunk, or a failing link, stream or wrap is an error.
Expected<std::optional<PlacedGraphic>> read_graphic(Reader& reader, std::uint32_t uid);

// Shared by graphics and media items.
// The transform (chunk 0x151) and bounds (chunk 0x1633) of the object; each
// is left as given when its chunk is absent, and a short chunk is an error.
Expected<void> read_item_placement(Reader& reader, std::uint32_t uid, Transform& transform,
                                   std::array<double, 4>& bounds);
// The link that chunk 0x8CBC names; none when the chunk is absent or under
// 12 bytes, or the link object holds none; read once per document
// (read_shared_link).
Expected<SharedLink> read_item_link(Reader& reader, std::uint32_t uid);

struct SharedItemSettings {
    ItemCommon common;
    std::optional<std::uint32_t> applied_object_style;  // never 0
    AttributeList attributes;
};
// The common settings, object style and attribute list; settings or a list
// that cannot be read become "{owner} {uid}: settings left out: {}" and
// "{owner} {uid}: attribute list left out: {}", a failing fetch an error.
Expected<SharedItemSettings> read_shared_item_settings(Reader& reader, std::uint32_t uid,
                                                       ProgramText owner);

// The byte stream behind the graphic's preview object (chunk 0x170D).
Expected<std::optional<std::uint32_t>> find_preview_stream(Reader& reader, std::uint32_t uid);

// True when chunk 0x8C1B holds a first 32-bit value other than 0.
Expected<bool> preview_disabled(Reader& reader, std::uint32_t uid);

// A presence word, then a flagged string; none when absent, empty or unreadable.
std::optional<std::string> read_optional_tagged_string(ByteOrder order, std::uint8_t string_tag,
                                                       Bytes chunk);

}  // namespace quib
