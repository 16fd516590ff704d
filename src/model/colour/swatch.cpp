// Colour swatches: the colour branch of the resource walk, which also sorts
// out mixed inks and tints, and the conversion of values to the IDML scale.
#include <cmath>
#include <memory>

#include "idml/names.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

// Reads objects of the colour class and sorts each into a tint source, a mixed ink or a plain
// colour. read_colour_object leads: it decodes the object with read_swatch, tries a tint if that
// finds no swatch, then offers the swatch to read_mixed_ink, and keeps it as a colour if that
// declines. Mixed inks of one group share their lists through a cache held in the resources.
// Colour values are stored unscaled, and convert_colour_values makes the scaled copy.
constexpr std::uint32_t kSwatchNameChunk = 0x1F10;
constexpr std::uint32_t kAlternateChunk = 0x1F0A;
constexpr std::uint32_t kColourChunk = 0x1F01;
constexpr std::uint32_t kModelChunk = 0x1F09;
constexpr std::uint32_t kOverrideChunk = 0x1F24;
constexpr std::uint32_t kParentChunk = 0x117;
// space_of_code has no case for 9 and returns kSpaceOther, so members are recognised by this raw
// code as well.
constexpr std::uint32_t kMixedInkMemberCode = 9;
constexpr std::uint32_t kModelMixedInk = 3;

// One layout serves both a swatch's own colour and its alternate, so the two are read by the same
// function.
struct CodedValues {
    std::uint32_t code = 0;
    std::vector<double> values;
};

// A 32-bit code, a 16-bit count and that many floats.
Expected<CodedValues> read_coded_values(const Object& object, Bytes chunk) {
    Cursor c = object_cursor(object, chunk);
    auto code = c.read_u32();
    if (!code) return failed(code.error());
    auto count = c.read_u16();
    if (!count) return failed(count.error());
    auto values = read_f64_run(c, *count);
    if (!values) return failed(values.error());
    return CodedValues{*code, std::move(*values)};
}

std::uint32_t space_of_code(std::uint32_t code) {
    switch (code) {
        case 5: return kSpaceRgb;
        case 6: return kSpaceCmyk;
        case 7: return kSpaceLab;
        case 14: return kSpaceHsb;
        default: return kSpaceOther;
    }
}

// The first 32-bit value of a chunk.
Expected<std::uint32_t> leading_u32(const Object& object, Bytes chunk) {
    Cursor c = object_cursor(object, chunk);
    return c.read_u32();
}

std::vector<double> scaled(const std::vector<double>& values, double factor) {
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values) out.push_back(v * factor);
    return out;
}

// HSB to RGB on the 0..255 scale. The sector is taken from the floor of the
// hue clamped before the conversion: casting NaN or a double out of range is
// undefined.
std::vector<double> hsb_to_rgb(double h, double s, double b) {
    // Hue counts whole turns, and fmod keeps its sign: -0.25 stays -0.25 and the next line makes
    // it 0.75.
    double h1 = std::fmod(h, 1.0);
    if (h1 < 0) h1 += 1;
    // Splits the turn into six sectors, with f the place inside one. Hue 0.5 with s and b at 1
    // gives x = 3, f = 0, p = 0 and q = 1, so sector 3 returns 0, 255, 255.
    const double x = h1 * 6;
    const double i = std::floor(x);
    const double f = x - i;
    const double p = b * (1 - s);
    const double q = b * (1 - s * f);
    const double t = b * (1 - s * (1 - f));
    std::uint32_t sector = 0;
    if (!std::isnan(i)) sector = i <= 0 ? 0 : i >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(i);
    // These starting values are the result for sector 5, which has no case of its own.
    double r = b, g = p, bl = q;
    switch (sector) {
        case 0: r = b; g = t; bl = p; break;
        case 1: r = q; g = b; bl = p; break;
        case 2: r = p; g = b; bl = t; break;
        case 3: r = p; g = q; bl = b; break;
        case 4: r = t; g = p; bl = b; break;
        default: break;
    }
    return {r * 255, g * 255, bl * 255};
}

}  // namespace

// Nothing is reserved from the count, so an inflated one fails at the first missing value without
// a large allocation. The cursor is left after the last value, and callers go on reading from
// there.
Expected<std::vector<double>> read_f64_run(Cursor& c, std::uint64_t count) {
    std::vector<double> values;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto value = c.read_f64();
        if (!value) return failed(value.error());
        values.push_back(*value);
    }
    return values;
}

SwatchFlags decode_swatch_flags(std::uint32_t word) {
    // The fields are filled by position, so their order in SwatchFlags is tied to this line. A
    // word of 5 gives true, true, false.
    return {(word & 4) != 0, (word & 1) != 0, (word & 2) != 0};
}

// RGB 1 becomes 255 and CMYK 0.5 becomes 50. Lab and unknown spaces come back unchanged, as does
// HSB without exactly three values.
std::vector<double> convert_colour_values(const Colour& colour) {
    switch (colour.space) {
        case kSpaceRgb: return scaled(colour.values, 255);
        case kSpaceCmyk: return scaled(colour.values, 100);
        case kSpaceHsb:
            if (colour.values.size() == 3) {
                return hsb_to_rgb(colour.values[0], colour.values[1], colour.values[2]);
            }
            return colour.values;
        default: return colour.values;
    }
}

Expected<std::optional<Colour>> read_swatch(std::uint32_t uid, const Object& object) {
    const auto name_chunk = find_chunk(object, kSwatchNameChunk);
    const auto colour_chunk = find_chunk(object, kColourChunk);
    // Both chunks are needed. Their absence is not an error, because read_colour_object then tries
    // the object as a tint.
    if (!name_chunk || !colour_chunk) return std::optional<Colour>{};
    Colour colour;

    Cursor c = object_cursor(object, *name_chunk);
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    colour.name = std::move(name->text);
    colour.builtin = name->builtin;
    auto flags = c.read_u32();
    if (!flags) return failed(flags.error());
    const SwatchFlags decoded = decode_swatch_flags(*flags);
    colour.editable = decoded.editable;
    colour.removable = decoded.removable;
    colour.visible = decoded.visible;
    // The tail is optional: 8 bytes that are skipped and the 4 of the creator id. A shorter rest
    // is ignored.
    if (c.remaining() >= 12) {
        if (auto skipped = c.skip_bytes(8); !skipped) return failed(skipped.error());
        auto creator = c.read_u32();
        if (!creator) return failed(creator.error());
        colour.swatch_creator_id = *creator;
    }

    if (const auto alternate_chunk = find_chunk(object, kAlternateChunk)) {
        auto alternate = read_coded_values(object, *alternate_chunk);
        if (!alternate) return failed(alternate.error());
        colour.alternate = AlternateColour{alternate->code, std::move(alternate->values)};
    }

    auto stored = read_coded_values(object, *colour_chunk);
    if (!stored) return failed(stored.error());
    // The raw code is kept beside the space, since several codes share kSpaceOther and the
    // mixed-ink test needs the number.
    colour.space_code = stored->code;
    colour.space = space_of_code(stored->code);
    colour.values = std::move(stored->values);

    if (const auto model_chunk = find_chunk(object, kModelChunk)) {
        auto model = leading_u32(object, *model_chunk);
        if (!model) return failed(model.error());
        colour.model = *model;
    }
    // The value read lies in bytes 8 to 11, hence the minimum of 12. A shorter chunk leaves kind
    // as it was.
    if (const auto override_chunk = find_chunk(object, kOverrideChunk);
        override_chunk && override_chunk->size() >= 12) {
        colour.kind = load_u32(*override_chunk, 8, object.byte_order);
    }
    colour.uid = uid;
    return std::optional<Colour>{std::move(colour)};
}

namespace {

// The lists of a source object, each ink and spot colour kept at its first place.
Expected<std::optional<std::shared_ptr<const MixedInkLists>>> read_mixed_ink_lists(
    const Object& source, ListedAgain& repeats) {
    using Result = std::optional<std::shared_ptr<const MixedInkLists>>;
    const auto model_chunk = find_chunk(source, kModelChunk);
    if (!model_chunk) return Result{};
    Cursor c = object_cursor(source, *model_chunk);
    auto model = c.read_u32();
    if (!model) return failed(model.error());
    // An object of another model has no lists; this is an empty result, not an error.
    if (*model != kModelMixedInk) return Result{};
    // The ink list follows the model code in the same chunk, so the same cursor reads on.
    auto ink_uids = c.read_u32_list();
    if (!ink_uids) return failed(ink_uids.error());
    std::vector<std::uint32_t> colour_uids;
    if (const auto colours_chunk = find_chunk(source, 0x102D)) {
        Cursor list = object_cursor(source, *colours_chunk);
        auto read = list.read_u32_list();
        if (!read) return failed(read.error());
        colour_uids = std::move(*read);
    }

    auto lists = std::make_shared<MixedInkLists>();
    SeenUids inks;
    for (std::size_t place = 0; place < ink_uids->size(); ++place) {
        const std::uint32_t uid = (*ink_uids)[place];
        if (inks.first_time(uid)) {
            lists->ink_uids.push_back(uid);
        } else {
            // Places are recorded in rising order, which values_of_kept_inks relies on. Inks 7, 8,
            // 7 give ink_uids 7, 8 and repeated_inks 2.
            lists->repeated_inks.push_back(place);
            repeats.emplace_back(ProgramText("ink"), uid);
        }
    }
    SeenUids colours;
    for (std::uint32_t uid : colour_uids) {
        if (colours.first_time(uid)) {
            lists->colour_uids.push_back(uid);
        } else {
            // No place is kept here, as the amounts are matched to inks and not to spot colours.
            repeats.emplace_back(ProgramText("spot colour"), uid);
        }
    }
    return Result{std::move(lists)};
}

// The amounts without those at the places of repeated inks.
std::vector<double> values_of_kept_inks(const std::vector<double>& values,
                                        const std::vector<std::size_t>& repeated_inks) {
    if (repeated_inks.empty()) return values;
    std::vector<double> kept;
    // Both sequences rise, so one pass is enough. Amounts 10, 20, 30 with a repeated place 1 leave
    // 10, 30; places past the last amount have no effect.
    auto repeat = repeated_inks.begin();
    for (std::size_t place = 0; place < values.size(); ++place) {
        if (repeat != repeated_inks.end() && *repeat == place) {
            ++repeat;
            continue;
        }
        kept.push_back(values[place]);
    }
    return kept;
}

}  // namespace

Expected<std::optional<MixedInk>> read_mixed_ink(const Colour& colour, const Object& object,
                                                 const Object* parent, MixedInkListCache& cache,
                                                 ListedAgain& repeats) {
    // The lists come from the object itself unless it is a member of a group, in which case they
    // come from the parent.
    const Object* source = &object;
    std::optional<std::uint32_t> parent_uid;
    const auto parent_chunk = find_chunk(object, kParentChunk);
    const bool member =
        parent_chunk && colour.space == kSpaceOther && colour.space_code == kMixedInkMemberCode;
    if (member) {
        auto uid = leading_u32(object, *parent_chunk);
        if (!uid) return failed(uid.error());
        parent_uid = *uid;
        // A member without a loaded parent is declined, and read_colour_object then keeps it as a
        // plain colour.
        if (!parent) return std::optional<MixedInk>{};
        source = parent;
    } else if (colour.model != kModelMixedInk) {
        return std::optional<MixedInk>{};
    }

    // Every member of a group takes the group's lists: read them once.
    const auto& lists = read_once(cache, source->uid,
                                  [&] { return read_mixed_ink_lists(*source, repeats); });
    if (!lists) return failed(lists.error());
    if (!*lists) return std::optional<MixedInk>{};

    MixedInk ink;
    ink.name = colour.name;
    ink.lists = **lists;
    // The amounts are the swatch's own but follow the ink order of the source, so the places
    // repeated there are dropped here.
    ink.values = values_of_kept_inks(colour.values, (**lists)->repeated_inks);
    ink.parent_uid = parent_uid;
    ink.swatch_creator_id = colour.swatch_creator_id;
    ink.uid = colour.uid;
    ink.group = !member && find_chunk(object, kOverrideChunk).has_value();
    ink.editable = colour.editable;
    ink.removable = colour.removable;
    ink.visible = colour.visible;
    return std::optional<MixedInk>{std::move(ink)};
}

Expected<void> read_colour_object(Reader& reader, DocumentResources& resources,
                                  std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return failed(object.error());
    auto swatch = read_swatch(uid, **object);
    if (!swatch) return failed(swatch.error());
    if (!*swatch) {
        auto tint = read_tint_source(uid, **object);
        if (!tint) return failed(tint.error());
        if (*tint) resources.tint_sources.push_back(**tint);
        return {};
    }
    Colour& colour = **swatch;

    // Stays null unless the swatch is a member whose parent is a different object of the colour
    // class.
    SharedObject parent;
    if (const auto parent_chunk = find_chunk(**object, kParentChunk);
        parent_chunk && colour.space == kSpaceOther && colour.space_code == kMixedInkMemberCode) {
        auto parent_uid = leading_u32(**object, *parent_chunk);
        if (!parent_uid) return failed(parent_uid.error());
        if (*parent_uid != uid &&
            find_class_of_uid(reader.database(), *parent_uid) == kColourClass) {
            auto loaded = reader.get_object(*parent_uid);
            if (!loaded) return failed(loaded.error());
            parent = std::move(*loaded);
        }
    }
    ListedAgain repeats;
    auto mixed = read_mixed_ink(colour, **object, parent.get(), resources.mixed_ink_lists, repeats);
    // Reported before the error check, so that repeats found ahead of a failure are not lost.
    for (const auto& [kind, uid] : repeats) reader.push_listed_again(kind, uid);
    if (!mixed) return failed(mixed.error());
    if (*mixed) {
        // Uses the name and group mark before the next line moves the mixed ink away.
        resources.self_ids[uid] = mixed_ink_self_id((*mixed)->name, (*mixed)->group);
        resources.mixed_inks.push_back(std::move(**mixed));
        return {};
    }

    // Code 3 itself gets here when a member had no usable parent. The warning does not stop the
    // colour from being stored below.
    if (colour.model >= kModelMixedInk) {
        reader.push_warning("colour model unknown", [&] {
            return "colour " + decimal(uid) + ": colour model code " +
                   decimal(colour.model) + " is not known; left out";
        });
    }
    resources.self_ids[uid] = color_self_id(colour.name, uid);
    resources.colours.push_back(std::move(colour));
    return {};
}

}  // namespace quib
