// The readers of the colour family that read_resource_object dispatches to,
// and the per-object readers they are built from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.hpp"
#include "model/colour/colour.hpp"
#include "object.hpp"
#include "warnings.hpp"

namespace quib {

class Reader;
struct DocumentResources;

// Classes of the colour family and of the small records kept beside it.
inline constexpr std::uint32_t kColourClass = 0x1F05;
inline constexpr std::uint32_t kInkClass = 0x1F07;
inline constexpr std::uint32_t kColourGroupClass = 0x1F39;
inline constexpr std::uint32_t kGradientClass = 0x5503;
inline constexpr std::uint32_t kPastedSmoothShadeClass = 0x5533;
inline constexpr std::uint32_t kNoneSwatchClass = 0x6E0B;
inline constexpr std::uint32_t kXmlTagClass = 0xBF19;
inline constexpr std::uint32_t kRootStyleGroupClass = 0xCA8B;

// A cursor over chunk bytes of the object, in its byte order and string tag.
inline Cursor object_cursor(const Object& object, Bytes chunk) {
    return Cursor(chunk, object.byte_order, object.string_tag);
}

// `count` doubles read one after the other: a count past the data fails at
// the first double that does not fit, before anything sized by it is made.
Expected<std::vector<double>> read_f64_run(Cursor& c, std::uint64_t count);

// None when the object lacks chunk 0x1F10 or 0x1F01 (it is no colour).
Expected<std::optional<Colour>> read_swatch(std::uint32_t uid, const Object& object);
// None when the colour is an ordinary colour; `parent` is the group object of a member.
// A repeated ink or spot colour of the lists read for the first time adds
// its kind and UID to `repeats`, for the caller's counted list warnings.
using ListedAgain = std::vector<std::pair<ProgramText, std::uint32_t>>;
Expected<std::optional<MixedInk>> read_mixed_ink(const Colour& colour, const Object& object,
                                                 const Object* parent, MixedInkListCache& cache,
                                                 ListedAgain& repeats);
// None when the object is no tint.
Expected<std::optional<TintSource>> read_tint_source(std::uint32_t uid, const Object& object);
Expected<std::optional<Ink>> read_ink(std::uint32_t uid, const Object& object);
Expected<std::optional<Gradient>> read_gradient(std::uint32_t uid, const Object& object);
// None when the object has no chunk 0x13C.
Expected<std::optional<ColourGroup>> read_named_uid_list(std::uint32_t uid, const Object& object);
// The shading data of an axial shade, every number rewritten big-endian.
Expected<std::vector<std::uint8_t>> read_shading(ByteOrder order, std::uint8_t string_tag,
                                                 Bytes data);
std::optional<FlaggedString> read_shade_name(Reader& reader, std::uint32_t uid);

// The branches of read_resource_object; an error leaves the object out.
Expected<void> read_colour_object(Reader& reader, DocumentResources& resources, std::uint32_t uid);
Expected<void> read_ink_object(Reader& reader, DocumentResources& resources, std::uint32_t uid);
Expected<void> read_gradient_object(Reader& reader, DocumentResources& resources,
                                    std::uint32_t uid);
Expected<void> read_colour_group_object(Reader& reader, DocumentResources& resources,
                                        std::uint32_t uid);
Expected<void> read_xml_tag_object(Reader& reader, DocumentResources& resources, std::uint32_t uid);
Expected<void> read_root_style_group_object(Reader& reader, DocumentResources& resources,
                                            std::uint32_t uid);
Expected<void> read_style_group_object(Reader& reader, DocumentResources& resources,
                                       std::uint32_t uid);
bool is_style_group_class(std::uint32_t class_id);

}  // namespace quib
