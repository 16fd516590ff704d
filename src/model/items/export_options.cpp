/*
 * Reads an object's export options from a single chunk: the alternative-text group, the
 * actual-text group and a tag type, in that order. Both groups go through read_text_group on the
 * same cursor, so the second starts where the first stopped. The defaults are built separately and
 * are not mixed into what is read.
 */
#include "model/items/export_options.hpp"

#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kExportOptionsChunk = 0x1E206;

// A code and three texts: the alternative-text and the actual-text groups
// share this shape.
Expected<void> read_text_group(Cursor& c, std::uint32_t& source,
                               std::initializer_list<FlaggedString*> texts) {
    // The texts are filled in the order of the pointer list, which must therefore match the stored
    // order. A failure can leave some of them already set, and the caller then drops the whole
    // result.
    auto code = c.read_u32();
    if (!code) return failed(code.error());
    source = *code;
    for (FlaggedString* text : texts) {
        auto read = c.read_flag_and_string();
        if (!read) return failed(read.error());
        *text = std::move(*read);
    }
    return {};
}

}  // namespace

// Both sources are set to 5 and every text to an empty string with its flag true. The reader below
// does not fall back on these values.
ObjectExportOptions default_object_export_options() {
    const FlaggedString empty_builtin{"", true};
    ObjectExportOptions options;
    options.alt_text_source = 5;
    options.custom_alt_text = empty_builtin;
    options.alt_metadata_namespace_prefix = empty_builtin;
    options.alt_metadata_property_path = empty_builtin;
    options.actual_text_source = 5;
    options.custom_actual_text = empty_builtin;
    options.actual_metadata_namespace_prefix = empty_builtin;
    options.actual_metadata_property_path = empty_builtin;
    options.apply_tag_type = 0;
    return options;
}

Expected<std::optional<ObjectExportOptions>> read_object_export_options(Reader& reader,
                                                                        std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kExportOptionsChunk);
    if (!chunk) return failed(chunk.error());
    // No chunk gives an empty optional, which keeps it apart from a damaged chunk, reported as an
    // error.
    if (!*chunk) return std::optional<ObjectExportOptions>{};
    Cursor c = reader.cursor(**chunk);
    ObjectExportOptions options;
    if (auto ok = read_text_group(c, options.alt_text_source,
                                  {&options.custom_alt_text, &options.alt_metadata_namespace_prefix,
                                   &options.alt_metadata_property_path});
        !ok) {
        return failed(ok.error());
    }
    if (auto ok = read_text_group(
            c, options.actual_text_source,
            {&options.custom_actual_text, &options.actual_metadata_namespace_prefix,
             &options.actual_metadata_property_path});
        !ok) {
        return failed(ok.error());
    }
    auto tag_type = c.read_u32();
    if (!tag_type) return failed(tag_type.error());
    options.apply_tag_type = *tag_type;
    return std::optional<ObjectExportOptions>{std::move(options)};
}

}  // namespace quib
