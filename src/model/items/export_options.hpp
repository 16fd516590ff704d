// The accessibility and export settings of a page item or an object style, and the settings
// of an item's generated alternative text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/cursor.hpp"

namespace quib {

class Reader;

// Chunk 0x1E206, fields in stored order; codes are kept as stored.
struct ObjectExportOptions {
    std::uint32_t alt_text_source = 0;
    FlaggedString custom_alt_text;
    FlaggedString alt_metadata_namespace_prefix;
    FlaggedString alt_metadata_property_path;
    std::uint32_t actual_text_source = 0;
    FlaggedString custom_actual_text;
    FlaggedString actual_metadata_namespace_prefix;
    FlaggedString actual_metadata_property_path;
    std::uint32_t apply_tag_type = 0;

    bool operator==(const ObjectExportOptions&) const = default;
};

// What the writer uses for an object without export options: sources 5, tag type 0 and
// built-in empty texts throughout.
ObjectExportOptions default_object_export_options();

// An item's generated alternative text; object styles have no rectangle and both flags false.
struct AltTextSettings {
    std::optional<std::array<double, 4>> crop_sync_rect;  // stored order
    bool generation_error = false;
    bool ai_generated = false;

    bool operator==(const AltTextSettings&) const = default;
};

// None when the object has no chunk 0x1E206; a short or malformed record
// fails whole.
Expected<std::optional<ObjectExportOptions>> read_object_export_options(Reader& reader,
                                                                        std::uint32_t uid);

}  // namespace quib
