// Object styles (class 0x1B901): the name record and the companion chunks
// of frame fitting, attributes, transparency, text frames, story settings,
// contour, categories, anchoring, grids, export tags and transform.
#include <bit>
#include <functional>

#include "model/items/export_options.hpp"
#include "model/items/text_wrap.hpp"
#include "model/prefs/attribute_lists.hpp"
#include "model/reader.hpp"
#include "model/records/records.hpp"
#include "model/resources.hpp"
#include "model/styles/style_readers.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kNameChunk = 0x1B907;
constexpr std::uint32_t kFittingChunk = 0x1B956;
constexpr std::uint32_t kAttributesChunk = 0x1B92B;
constexpr std::uint32_t kTransparencyChunk = 0x1B92C;
// The same number as kObjectStyleRoot, but here it is a chunk tag and there a group's stored
// value.
constexpr std::uint32_t kTextFrameChunk = 0x1B924;
constexpr std::uint32_t kStoryPreferenceChunk = 0x285B;
constexpr std::uint32_t kStoryDirectionChunk = 0x50F28;
constexpr std::uint32_t kTextWrapChunk = 0x3776;
constexpr std::uint32_t kFlexLayoutChunk = 0x1E244;
constexpr std::uint32_t kContourChunk = 0x3777;
constexpr std::uint32_t kCategoriesChunk = 0x1B92E;
constexpr std::uint32_t kAppliedParagraphStyleChunk = 0x1B946;
constexpr std::uint32_t kApplyNextChunk = 0x1B94D;
constexpr std::uint32_t kAnchoredChunk = 0x2800;
constexpr std::uint32_t kTransformChunk = 0x1E234;

// Six doubles from offset 30: 30 + 6 * 8 = 78.
constexpr std::size_t kFlexLayoutSize = 78;
// The last byte read is at offset 17.
constexpr std::size_t kContourMinSize = 18;
constexpr std::size_t kStoryPreferenceMinSize = 16;

// Loads the eight bytes as an integer in the file's byte order, then reinterprets the bits. The
// callers compare the data's length with the offset first.
double load_f64(Bytes data, std::uint64_t offset, ByteOrder order) {
    return std::bit_cast<double>(load_u64(data, offset, order));
}

WarningText style_subject(std::uint32_t uid) { return "object style " + decimal(uid); }

// Chunks 0x1B956, 0x1B92B and 0x1B92C: absent is an empty list; a list that
// does not decode is left out with a warning.
Expected<AttributeList> read_style_list(Reader& reader, std::uint32_t uid, std::uint32_t tag,
                                        AttributeListKind kind, ProgramText suffix) {
    auto chunk = reader.get_chunk(uid, tag);
    // A failed chunk lookup goes up to the caller and ends the style; a list that does not decode
    // costs just that list.
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return AttributeList{};
    auto list = read_prefs_attribute_list_u16(reader.byte_order(), reader.string_tag(), **chunk,
                                              kind, reader.tracker());
    // The suffix tells the warning's reader which of the style's three lists was left out; the
    // main list has an empty one.
    auto kept = warn_attribute_list(reader, style_subject(uid) + suffix, std::move(list));
    return kept ? std::move(*kept) : AttributeList{};
}

// The 16-bit flags of the text-frame settings: true only for a stored 1.
bool flag_at(Bytes data, std::uint64_t offset, ByteOrder order) {
    return load_u16(data, offset, order) == 1;
}

// The record is the based-on UID, then the builtin flag with the name, then a shortcut that may be
// missing. A based-on of 0 is stored as it is and means none, unlike in NamedStyle, where it
// becomes an absent value.
Expected<void> read_name_record(Reader& reader, ObjectStyle& style, Bytes data) {
    Cursor c = reader.cursor(data);
    auto based_on = c.read_u32();
    if (!based_on) return std::unexpected(based_on.error());
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    style.based_on = *based_on;
    style.name = std::move(name->text);
    style.builtin = name->builtin;
    // A record that ends after the name has no shortcut.
    if (auto key = c.read_u32()) style.keyboard_shortcut = *key;
    return {};
}

// The double sits unaligned at bytes 2 to 9, and bytes 10 and 11 are skipped. A longer chunk is
// accepted and its tail ignored; a shorter one leaves the preference absent.
std::optional<ObjectStoryPreference> story_preference(Bytes data, ByteOrder order) {
    if (data.size() < kStoryPreferenceMinSize) return std::nullopt;
    return ObjectStoryPreference{load_u16(data, 0, order), load_f64(data, 2, order),
                                 load_u16(data, 12, order), load_u16(data, 14, order)};
}

std::optional<FlexLayoutSettings> flex_layout(Bytes data, ByteOrder order) {
    // The length must match exactly, unlike the minimum sizes of the story and contour chunks: a
    // longer chunk is taken as absent too. The first 30 bytes are not read.
    if (data.size() != kFlexLayoutSize) return std::nullopt;
    return FlexLayoutSettings{load_f64(data, 30, order), load_f64(data, 38, order),
                              load_f64(data, 46, order), load_f64(data, 54, order),
                              load_f64(data, 62, order), load_f64(data, 70, order)};
}

std::optional<ContourOptionSettings> contour_option(Bytes data, ByteOrder order) {
    if (data.size() < kContourMinSize) return std::nullopt;
    // Values 0 and 1 are kept and the rest become 2, unknown: a stored 255 gives 2.
    const std::uint8_t inside = data[17];
    return ContourOptionSettings{load_u32(data, 0, order),
                                 static_cast<std::uint8_t>(inside <= 1 ? inside : 2)};
}

// Reads the chunk when present and hands its bytes to `use`.
template <typename F>
Expected<void> with_chunk(Reader& reader, std::uint32_t uid, std::uint32_t tag, F use) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    // The callback returns nothing, so it cannot fail the read. A chunk of unusable length ends as
    // an absent field or, for the text frame, a warning.
    if (*chunk) use(Bytes(**chunk));
    return {};
}

}  // namespace

// These are the lengths at which decode_text_frame_settings starts a further block of fields. A
// length between them is refused by read_object_style, so a new one has to be added here as well
// as decoded there.
bool is_known_text_frame_settings_size(std::size_t size) {
    return size == 106 || size == 142 || size == 162 || size == 222;
}

// The blocks below add up: a 162-byte chunk fills the first three and leaves the column rule
// fields absent. The function does not check that the length is a known one; below 106 bytes it
// returns settings with no field set.
TextFrameSettings decode_text_frame_settings(ByteOrder order, Bytes data) {
    TextFrameSettings s;
    const std::size_t n = data.size();
    const auto f64 = [&](std::uint64_t at) { return load_f64(data, at, order); };
    const auto u16 = [&](std::uint64_t at) { return load_u16(data, at, order); };
    const auto u32 = [&](std::uint64_t at) { return load_u32(data, at, order); };
    const auto flag = [&](std::uint64_t at) { return flag_at(data, at, order); };
    // The last field here, the 32-bit colour at 102, ends at byte 106.
    if (n >= 106) {
        s.fixed_column_width = f64(0);
        s.column_gutter = f64(8);
        s.inset_spacing = std::array<double, 4>{f64(34), f64(42), f64(50), f64(58)};
        s.column_count = u32(66);
        s.first_baseline_offset = u16(76);
        s.use_custom_baseline_grid = flag(82);
        s.baseline_grid_start = f64(84);
        s.baseline_grid_relative_option = u16(92);
        s.baseline_grid_increment = f64(94);
        s.baseline_grid_colour = u32(102);
    }
    // The fields at 32, 70 and 74 lie inside the first 106 bytes but are taken from the longer
    // layouts alone. A 106-byte chunk therefore leaves them absent, although it has bytes at those
    // offsets.
    if (n >= 142) {
        s.vertical_balance_columns = flag(32);
        s.use_fixed_column_width = flag(70);
        s.vertical_justification = u16(74);
        s.auto_sizing_type = u16(116);
        s.auto_sizing_reference_point = u16(118);
        s.use_minimum_height = flag(120);
        s.minimum_height = f64(122);
        s.use_minimum_width = flag(130);
        s.minimum_width = f64(132);
        s.use_no_line_breaks = flag(140);
    }
    // The double at 154 ends at byte 162; bytes 142 and 143 are skipped.
    if (n >= 162) {
        s.footnotes_span_across_columns = u16(144);
        s.footnotes_minimum_spacing = f64(146);
        s.footnotes_space_between = f64(154);
    }
    // The tint at 210 ends at byte 218, so the last four bytes of a 222-byte chunk are not read,
    // nor are bytes 202 to 209 between colour and tint.
    if (n >= 222) {
        s.column_rule_stroke_width = f64(190);
        s.column_rule_stroke_colour = u32(198);
        s.column_rule_stroke_tint = f64(210);
    }
    return s;
}

// Bytes 0 to 7 are not read. Four 16-bit flags follow at 8, 10, 12 and 14, then four doubles at
// 16, 24, 32 and 40, flag i belonging to value i.
TransformAttributeSettings decode_four_optional_values(ByteOrder order, Bytes data) {
    TransformAttributeSettings values;
    // The order of these pointers is the stored order, with height before width; changing it would
    // assign the values to the wrong fields.
    std::optional<double>* fields[] = {&values.x, &values.y, &values.height, &values.width};
    if (data.size() < 10) return values;
    // A short chunk keeps the values it holds whole: with 40 bytes x, y and height can be read,
    // while width would end at 48 and stays absent.
    for (std::size_t i = 0; i < 4; ++i) {
        // Value i ends at 24 + 8i, past every flag.
        if (data.size() < 24 + 8 * i) break;
        // An unset flag skips its value without moving the later ones, which have fixed offsets.
        if (load_u16(data, 8 + 2 * i, order) != 1) continue;
        *fields[i] = load_f64(data, 16 + 8 * i, order);
    }
    return values;
}

std::optional<std::uint16_t> read_chunk_u16(ByteOrder order, Bytes data) {
    if (data.size() < 2) return std::nullopt;
    return load_u16(data, 0, order);
}

// An object without a name chunk gives an empty optional, not an error. After that, failures fall
// into three kinds: a failed chunk lookup or a broken name record or category list ends the read
// with an error, an attribute list, unknown text frame size or export options that do not read
// cost a warning, and a plain chunk of the wrong length leaves its field unset or at its default.
Expected<std::optional<ObjectStyle>> read_object_style(Reader& reader, std::uint32_t uid) {
    const ByteOrder order = reader.byte_order();
    auto name_chunk = reader.get_chunk(uid, kNameChunk);
    if (!name_chunk) return std::unexpected(name_chunk.error());
    if (!*name_chunk) return std::optional<ObjectStyle>{};
    ObjectStyle style;
    style.uid = uid;
    if (auto ok = read_name_record(reader, style, **name_chunk); !ok) {
        return std::unexpected(ok.error());
    }

    // One attribute list to read: its chunk, how its entries are decoded, the text for warnings,
    // and the member of the local style that receives it.
    struct ListRead {
        std::uint32_t tag;
        AttributeListKind kind;
        ProgramText suffix;
        AttributeList* target;
    };
    const ListRead lists[] = {
        {kFittingChunk, AttributeListKind::ObjectStyleFitting, ", frame fitting",
         &style.frame_fitting_attributes},
        {kAttributesChunk, AttributeListKind::ObjectStyle, "", &style.attributes},
        {kTransparencyChunk, AttributeListKind::ObjectStyleTransparency, ", transparency",
         &style.transparency_attributes},
    };
    for (const ListRead& l : lists) {
        auto list = read_style_list(reader, uid, l.tag, l.kind, l.suffix);
        if (!list) return std::unexpected(list.error());
        *l.target = std::move(*list);
    }

    // The callback runs inside this call, so its references to style, order and uid are still
    // valid.
    auto frame = with_chunk(reader, uid, kTextFrameChunk, [&](Bytes data) {
        if (is_known_text_frame_settings_size(data.size())) {
            style.text_frame_settings = decode_text_frame_settings(order, data);
        } else {
            reader.push_warning("object style text frame settings unknown", [&] {
                return style_subject(uid) + ": text frame settings of " +
                       decimal(data.size()) + " bytes are not known; left out";
            });
        }
    });
    if (!frame) return std::unexpected(frame.error());

    // Nothing is read here; the loop further down runs each callback when its chunk is present.
    // Each writes a different field, so the order of the entries does not matter.
    const std::pair<std::uint32_t, std::function<void(Bytes)>> plain_chunks[] = {
        {kStoryPreferenceChunk,
         [&](Bytes d) { style.story_preference = story_preference(d, order); }},
        {kStoryDirectionChunk, [&](Bytes d) { style.story_direction = read_chunk_u16(order, d); }},
        {kFlexLayoutChunk, [&](Bytes d) { style.flex_layout = flex_layout(d, order); }},
        {kContourChunk, [&](Bytes d) { style.contour_option = contour_option(d, order); }},
        {kAppliedParagraphStyleChunk,
         [&](Bytes d) {
             // A chunk under four bytes leaves the style absent rather than failing.
             if (d.size() >= 4) style.applied_paragraph_style = load_u32(d, 0, order);
         }},
        {kApplyNextChunk,
         [&](Bytes d) { style.apply_next_paragraph_style = read_chunk_u16(order, d); }},
        {kAnchoredChunk,
         [&](Bytes d) { style.anchored_object_setting = decode_anchored_object_settings(order, d); }},
        {kTransformChunk,
         [&](Bytes d) { style.transform_attributes = decode_four_optional_values(order, d); }},
    };
    auto wrap = read_text_wrap(reader, uid, kTextWrapChunk);
    if (!wrap) return std::unexpected(wrap.error());
    style.text_wrap = std::move(*wrap);

    // Must come before the loop: the anchored chunk's callback replaces this default, and setting
    // it afterwards would discard what was read.
    style.anchored_object_setting = default_anchored_object_settings();
    for (const auto& [tag, use] : plain_chunks) {
        if (auto ok = with_chunk(reader, uid, tag, use); !ok) return std::unexpected(ok.error());
    }

    // No chunk leaves the categories absent, which is distinct from a stored empty list, which
    // gives an empty set.
    auto categories = reader.get_chunk(uid, kCategoriesChunk);
    if (!categories) return std::unexpected(categories.error());
    if (*categories) {
        Cursor c = reader.cursor(**categories);
        auto codes = c.read_u32_list();
        if (!codes) return std::unexpected(codes.error());
        // The assignment converts the list to a CategorySet, which sorts it and drops repeats: 7,
        // 3, 7 becomes 3, 7.
        style.enabled_categories = std::move(*codes);
    }

    auto grid = read_kind_and_value(reader, uid);
    if (!grid) return std::unexpected(grid.error());
    style.applied_named_grid = *grid;

    auto exports = read_style_export_settings(reader, uid);
    if (!exports) return std::unexpected(exports.error());
    style.export_settings = std::move(*exports);

    // Export options that do not read are left out; the style stays.
    if (auto options = read_object_export_options(reader, uid)) {
        style.export_options = std::move(*options);
    } else {
        reader.push_warning("object style export options left out", [&] {
            return style_subject(uid) + ": export options left out: " +
                   shown_error(options.error());
        });
    }
    return std::optional<ObjectStyle>{std::move(style)};
}

Expected<void> read_object_style_object(Reader& reader, DocumentResources& resources,
                                        std::uint32_t uid) {
    auto style = read_object_style(reader, uid);
    if (!style) return std::unexpected(style.error());
    // An object without a name record leaves the map as it was; otherwise an entry already under
    // this UID is replaced.
    if (*style) resources.object_styles[uid] = std::move(**style);
    return {};
}

}  // namespace quib
