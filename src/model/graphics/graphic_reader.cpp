/*
 * Builds a PlacedGraphic from the chunks of one object. read_graphic settles the kind by class,
 * turns away repeats, and runs four stages that fill the same graphic: placement and content,
 * clipping and wrap, shared item settings, and file settings. The second stage depends on the
 * content found by the first, so their order matters. An error in fetching a chunk generally ends
 * the graphic, while absent or short chunks leave fields unset and several undecodable parts cost
 * a warning. The helpers for placement, links, shared settings and previews work from a uid and
 * need no PlacedGraphic.
 */
#include "model/graphics/graphic_reader.hpp"

#include <bit>
#include <string>

#include "database.hpp"
#include "model/cursor.hpp"
#include "model/graphics/graphic_lists.hpp"
#include "model/items/common.hpp"
#include "model/items/paths.hpp"
#include "model/items/text_wrap.hpp"
#include "model/prefs/attribute_lists.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kImageClass = 0x1702;
constexpr std::uint32_t kPdfClass = 0x2501;
constexpr std::uint32_t kEpsClass = 0x6601;
constexpr std::uint32_t kSvgClass = 0x6639;
constexpr std::uint32_t kImportedPageClass = 0x6607;
constexpr std::uint32_t kPreviewClass = 0x1708;
constexpr std::uint32_t kStreamClass = 0x129;

constexpr std::uint32_t kTransformChunk = 0x151;
constexpr std::uint32_t kBoundsChunk = 0x1633;
constexpr std::uint32_t kLinkChunk = 0x8CBC;
constexpr std::uint32_t kStreamChunk = 0x8C23;
constexpr std::uint32_t kPdfStreamChunk = 0x2521;
constexpr std::uint32_t kPreviewDisabledChunk = 0x8C1B;
constexpr std::uint32_t kPreviewChunk = 0x170D;
constexpr std::uint32_t kPreviewStreamChunk = 0x119;
constexpr std::uint32_t kClippingChunk = 0x2C1A;
constexpr std::uint32_t kContourChunk = 0x373D;
constexpr std::uint32_t kObjectStyleChunk = 0x1B916;
constexpr std::uint32_t kAttributeListChunk = 0x6E03;
constexpr std::uint32_t kImagePropertiesChunk = 0x1708;
constexpr std::uint32_t kProfileChunk = 0x7C0F;
constexpr std::uint32_t kVectorPoliciesChunk = 0x7C42;
constexpr std::uint32_t kPdfPageChunk = 0x251B;
constexpr std::uint32_t kLayersChunk = 0x177A;
constexpr std::uint32_t kLayerCompChunk = 0x9209;
constexpr std::uint32_t kIoSettingsChunk = 0x1714;
constexpr std::uint32_t kAlphaChannelChunk = 0x177C;
constexpr std::uint32_t kPageNumberChunk = 0x2505;

using Chunk = std::optional<Bytes>;

std::optional<GraphicKind> graphic_kind_of(std::optional<std::uint32_t> class_id) {
    if (!class_id) return std::nullopt;
    switch (*class_id) {
        case kImageClass: return GraphicKind::Image;
        case kPdfClass: return GraphicKind::Pdf;
        case kEpsClass: return GraphicKind::Eps;
        case kSvgClass: return GraphicKind::Svg;
        case kImportedPageClass: return GraphicKind::ImportedPage;
        default: return std::nullopt;
    }
}

// Makes absent and short chunks look alike, and guards the loads at fixed offsets that follow it.
// The size passed is usually one past the last byte used.
bool holds(const Chunk& chunk, std::size_t least) { return chunk && chunk->size() >= least; }

WarningText graphic_warning(std::uint32_t uid, ProgramText what, const Error& error) {
    return "graphic " + decimal(uid) + ": " + what + shown_error(error);
}

// The first 32-bit value of a chunk of at least 4 bytes.
Expected<std::optional<std::uint32_t>> first_word(Reader& reader, std::uint32_t uid,
                                                   std::uint32_t tag) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return pass_error(chunk);
    // Absent and short both mean no value. Zero is returned as a value, and callers that take it
    // for none test for it themselves.
    if (!holds(*chunk, 4)) return std::nullopt;
    return load_u32(**chunk, 0, reader.byte_order());
}

// Steps 2 to 5: where the graphic sits, its link and its file's bytes.
Expected<void> read_placement_and_content(Reader& reader, PlacedGraphic& graphic) {
    const std::uint32_t uid = graphic.uid;
    if (auto ok = read_item_placement(reader, uid, graphic.transform, graphic.bounds); !ok) {
        return pass_error(ok);
    }
    auto link = read_item_link(reader, uid);
    if (!link) return pass_error(link);
    // A link settles the content alone: its embedded bytes are taken as they are, possibly none,
    // and the graphic's own stream and preview are not tried.
    if (link->link) {
        graphic.link = std::move(link->link);
        graphic.content = std::move(link->embedded_bytes);
        return {};
    }

    // The other kinds have no stream read here, so without a link they leave this stage with no
    // content.
    if (graphic.kind == GraphicKind::Image || graphic.kind == GraphicKind::Pdf ||
        graphic.kind == GraphicKind::Eps) {
        const std::uint32_t tag = graphic.kind == GraphicKind::Pdf ? kPdfStreamChunk : kStreamChunk;
        auto stream = first_word(reader, uid, tag);
        if (!stream) return pass_error(stream);
        if (*stream) {
            auto bytes = read_stream_object(reader, **stream);
            if (!bytes) return pass_error(bytes);
            graphic.content = std::move(*bytes);
        }
    }
    // An image with no stream of its own falls back to the bytes of its preview, unless the
    // preview is disabled.
    if (graphic.kind == GraphicKind::Image && !graphic.content) {
        auto disabled = preview_disabled(reader, uid);
        if (!disabled) return pass_error(disabled);
        if (!*disabled) {
            // A preview that cannot be found only costs the fallback.
            auto preview = find_preview_stream(reader, uid);
            if (preview && *preview) {
                auto bytes = read_stream_object(reader, **preview);
                // The search may fail quietly, but once it names a stream, failing to read that
                // stream is an error.
                if (!bytes) return pass_error(bytes);
                graphic.content = std::move(*bytes);
            }
        }
    }
    return {};
}

// Steps 6 to 9: clipping, preview, wrap and contour.
Expected<void> read_clipping_and_wrap(Reader& reader, PlacedGraphic& graphic) {
    const std::uint32_t uid = graphic.uid;
    const ByteOrder order = reader.byte_order();
    auto clipping = reader.get_chunk(uid, kClippingChunk);
    if (!clipping) return pass_error(clipping);
    // The fields span bytes 0 to 25: the type at 0, two doubles at 4 and 12, a byte at 20, a
    // 16-bit index at 23 and the flags at 25. Bytes 21 and 22 are not read, which is why the index
    // sits at an odd offset.
    if (holds(*clipping, 26)) {
        const Bytes bytes = **clipping;
        ClippingSettings settings;
        settings.clipping_type = load_u32(bytes, 0, order);
        settings.tolerance = std::bit_cast<double>(load_u64(bytes, 4, order));
        settings.inset = std::bit_cast<double>(load_u64(bytes, 12, order));
        settings.threshold = bytes[20];
        // Signed, so 0xFFFF reads as -1.
        settings.index = static_cast<std::int16_t>(load_u16(bytes, 23, order));
        settings.flags = bytes[25];
        graphic.clipping = settings;
        // Type 0 has no path read for it. For the others the settings are already stored, so a
        // path that cannot be read costs the path alone.
        if (settings.clipping_type != 0) {
            if (auto path = read_path_geometry(reader, uid)) {
                graphic.clipping_path = std::move(*path);
            } else {
                reader.push_warning("graphic clipping path not read", [&] {
                    return "graphic " + decimal(uid) + ": clipping path not read (" +
                           shown_error(path.error()) + ")";
                });
            }
        }
    }

    // The preview's uid is recorded when no bytes were found, which is why the content stage has
    // to run first. A failed search leaves it unset without a warning.
    if (!graphic.content) {
        if (auto preview = find_preview_stream(reader, uid)) graphic.preview_uid = *preview;
    }

    auto wrap = read_text_wrap_path(reader, uid);
    if (!wrap) return pass_error(wrap);
    graphic.text_wrap = std::move(*wrap);

    auto contour = reader.get_chunk(uid, kContourChunk);
    if (!contour) return pass_error(contour);
    if (holds(*contour, 18)) {
        // Byte 17 is kept when it is 0 or 1, and anything larger becomes 2, so 7 is stored as 2.
        const std::uint8_t inside = (**contour)[17];
        graphic.contour = ContourSettings{load_u32(**contour, 0, order),
                                          static_cast<std::uint8_t>(inside <= 1 ? inside : 2)};
    }
    return {};
}

// Steps 10 to 12: the settings every item shares, the style and the attributes.
Expected<void> read_item_settings(Reader& reader, PlacedGraphic& graphic) {
    auto settings = read_shared_item_settings(reader, graphic.uid, "graphic");
    if (!settings) return pass_error(settings);
    graphic.common = std::move(settings->common);
    graphic.applied_object_style = settings->applied_object_style;
    graphic.attributes = std::move(settings->attributes);
    return {};
}

// Steps 13 to 21: what the placed file brings and how it was imported.
Expected<void> read_file_settings(Reader& reader, PlacedGraphic& graphic) {
    const std::uint32_t uid = graphic.uid;
    const ByteOrder order = reader.byte_order();
    const bool image = graphic.kind == GraphicKind::Image;

    // The chunk is fetched for every kind but used for images, so a failed fetch ends the graphic
    // whatever its kind. The alpha channel name and page number below follow the same pattern with
    // their own kinds.
    auto properties = reader.get_chunk(uid, kImagePropertiesChunk);
    if (!properties) return pass_error(properties);
    if (image && *properties) graphic.image_properties = read_image_properties(order, **properties);

    auto profile = first_word(reader, uid, kProfileChunk);
    if (!profile) return pass_error(profile);
    graphic.profile = *profile;

    auto policies = reader.get_chunk(uid, kVectorPoliciesChunk);
    if (!policies) return pass_error(policies);
    if (holds(*policies, 16)) {
        const Bytes bytes = **policies;
        graphic.vector_policies = VectorPolicies{load_u32(bytes, 0, order), load_u32(bytes, 4, order),
                                                 load_u32(bytes, 8, order), load_u32(bytes, 12, order)};
    }

    auto pdf_page = reader.get_chunk(uid, kPdfPageChunk);
    if (!pdf_page) return pass_error(pdf_page);
    if (holds(*pdf_page, 12)) {
        const Bytes bytes = **pdf_page;
        // The single byte comes from offset 6; bytes 4, 5 and 7 are not used.
        graphic.pdf_page = PdfPageSettings{load_u32(bytes, 0, order), bytes[6], load_u32(bytes, 8, order)};
    }

    auto layers = reader.get_chunk(uid, kLayersChunk);
    if (!layers) return pass_error(layers);
    if (*layers) {
        // A broken layer list costs the layers and a warning, not the graphic.
        if (auto read = read_graphic_layers(order, reader.string_tag(), **layers)) {
            graphic.layers = std::move(*read);
        } else {
            reader.push_warning("graphic layers left out", [&] {
                return graphic_warning(uid, "layers left out: ", read.error());
            });
        }
    }

    auto comp = reader.get_chunk(uid, kLayerCompChunk);
    if (!comp) return pass_error(comp);
    if (holds(*comp, 8)) graphic.layer_comp = load_u32(**comp, 4, order);

    auto io = reader.get_chunk(uid, kIoSettingsChunk);
    if (!io) return pass_error(io);
    if (holds(*io, 9)) {
        Cursor c = reader.cursor(**io);
        // The chunk holds at least 9 bytes: the skip and both 16-bit reads fit.
        (void)c.skip_bytes(4);
        const std::uint16_t apply = *c.read_u16();
        (void)c.read_u16();
        auto alpha = c.read_flag_and_string();
        // A value above 1 is not taken as true: such a chunk, or one whose string cannot be read,
        // leaves the settings unset without a warning.
        if (alpha && apply <= 1) graphic.io_settings = ImageIoSettings{apply == 1, std::move(*alpha)};
    }

    auto alpha = reader.get_chunk(uid, kAlphaChannelChunk);
    if (!alpha) return pass_error(alpha);
    if (image && *alpha) {
        graphic.alpha_channel_name = read_optional_tagged_string(order, reader.string_tag(), **alpha);
    }

    auto page = first_word(reader, uid, kPageNumberChunk);
    if (!page) return pass_error(page);
    if (graphic.kind == GraphicKind::ImportedPage) graphic.page_number = *page;
    return {};
}

}  // namespace

// An absent chunk leaves the caller's transform or bounds as they came in, so both need usable
// values beforehand. A chunk that is present but cannot be read is an error.
Expected<void> read_item_placement(Reader& reader, std::uint32_t uid, Transform& transform,
                                   std::array<double, 4>& bounds) {
    auto matrix_chunk = reader.get_chunk(uid, kTransformChunk);
    if (!matrix_chunk) return pass_error(matrix_chunk);
    if (*matrix_chunk) {
        Cursor c = reader.cursor(**matrix_chunk);
        auto matrix = c.read_matrix();
        if (!matrix) return pass_error(matrix);
        transform = to_transform(*matrix);
    }
    auto bounds_chunk = reader.get_chunk(uid, kBoundsChunk);
    if (!bounds_chunk) return pass_error(bounds_chunk);
    if (*bounds_chunk) {
        Cursor c = reader.cursor(**bounds_chunk);
        // Values are written as they are read: if the third of the four fails, the first two have
        // already replaced the caller's.
        for (double& value : bounds) {
            auto read = c.read_f64();
            if (!read) return pass_error(read);
            value = *read;
        }
    }
    return {};
}

Expected<SharedLink> read_item_link(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kLinkChunk);
    if (!chunk) return pass_error(chunk);
    // The word used lies at offset 8, so 8 + 4 = 12 bytes are needed. A shorter or absent chunk
    // gives a default SharedLink and no error.
    if (!holds(*chunk, 12)) return SharedLink{};
    return read_shared_link(reader, load_u32(**chunk, 8, reader.byte_order()));
}

Expected<SharedItemSettings> read_shared_item_settings(Reader& reader, std::uint32_t uid,
                                                       ProgramText owner) {
    SharedItemSettings settings;
    const WarningText name = owner + " " + decimal(uid);
    // Common settings that cannot be read stay at their defaults with a warning, and the style and
    // attributes are still read.
    if (auto common = read_item_common(reader, uid)) {
        settings.common = std::move(*common);
    } else {
        reader.push_warning("graphic settings left out", [&] {
            return name + ": settings left out: " + shown_error(common.error());
        });
    }
    auto style = first_word(reader, uid, kObjectStyleChunk);
    if (!style) return pass_error(style);
    // Zero counts as no style, so the field stays unset.
    if (*style && **style != 0) settings.applied_object_style = **style;

    auto attributes = reader.get_chunk(uid, kAttributeListChunk);
    if (!attributes) return pass_error(attributes);
    if (*attributes) {
        auto list = warn_attribute_list(
            reader, name,
            read_prefs_attribute_list_u32(reader.byte_order(), reader.string_tag(), **attributes,
                                          AttributeListKind::PageItem, reader.tracker()));
        if (list) settings.attributes = std::move(*list);
    }
    return settings;
}

Expected<bool> preview_disabled(Reader& reader, std::uint32_t uid) {
    auto value = first_word(reader, uid, kPreviewDisabledChunk);
    if (!value) return pass_error(value);
    // An absent or short chunk means that the preview is not disabled.
    return *value && **value != 0;
}

// Takes two steps, from the item to its preview object and from there to the stream, and checks
// the class of each target before using its number. An absent target or one of another class gives
// none; a failed fetch is an error.
Expected<std::optional<std::uint32_t>> find_preview_stream(Reader& reader, std::uint32_t uid) {
    auto preview = first_word(reader, uid, kPreviewChunk);
    if (!preview) return pass_error(preview);
    if (!*preview || **preview == 0) return std::nullopt;
    if (find_class_of_uid(reader.database(), **preview) != kPreviewClass) return std::nullopt;
    auto stream = first_word(reader, **preview, kPreviewStreamChunk);
    if (!stream) return pass_error(stream);
    if (!*stream || find_class_of_uid(reader.database(), **stream) != kStreamClass) {
        return std::nullopt;
    }
    return **stream;
}

std::optional<std::string> read_optional_tagged_string(ByteOrder order, std::uint8_t string_tag,
                                                       Bytes chunk) {
    // The leading word takes 4 bytes and the string at least one more, hence 5. A zero word means
    // none, whatever follows it.
    if (chunk.size() < 5 || load_u32(chunk, 0, order) == 0) return std::nullopt;
    Cursor c(chunk, order, string_tag);
    (void)c.skip_bytes(4);
    auto text = c.read_flag_and_string();
    // Unreadable and empty text both become none, so a caller cannot tell them apart.
    if (!text || text->text.empty()) return std::nullopt;
    return std::move(text->text);
}

Expected<std::optional<PlacedGraphic>> read_graphic(Reader& reader, std::uint32_t uid) {
    const std::optional<GraphicKind> kind = graphic_kind_of(find_class_of_uid(reader.database(), uid));
    if (!kind) return std::nullopt;
    // Asked after the class test, so objects of other classes are not put to first_listing. A
    // false answer gives none, just as a foreign class does.
    if (!reader.first_listing("graphic", uid)) return std::nullopt;
    PlacedGraphic graphic;
    graphic.kind = *kind;
    graphic.uid = uid;
    // The graphic is local to this call, so the first error discards whatever earlier stages
    // filled in.
    if (auto ok = read_placement_and_content(reader, graphic); !ok) return pass_error(ok);
    if (auto ok = read_clipping_and_wrap(reader, graphic); !ok) return pass_error(ok);
    if (auto ok = read_item_settings(reader, graphic); !ok) return pass_error(ok);
    if (auto ok = read_file_settings(reader, graphic); !ok) return pass_error(ok);
    return graphic;
}

}  // namespace quib
