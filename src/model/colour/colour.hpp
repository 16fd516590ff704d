// Colours, swatches, inks, gradients and the other colour records of a document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/cursor.hpp"

namespace quib {

class Reader;
struct DocumentResources;

// A colour only the user interface shows (layers, guides, pages), on the 0..1 RGB scale.
struct UiColour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// A page's colour: its master's, none, an RGB UI colour, or not stated (nothing is written).
struct PageColour {
    enum class Kind { UseMasterColor, Nothing, Rgb, Unset };
    Kind kind = Kind::Unset;
    UiColour rgb;  // for Rgb
};

// Colour spaces of `Colour::space`.
inline constexpr std::uint32_t kSpaceRgb = 0;
inline constexpr std::uint32_t kSpaceCmyk = 1;
inline constexpr std::uint32_t kSpaceLab = 2;
inline constexpr std::uint32_t kSpaceHsb = 3;
inline constexpr std::uint32_t kSpaceOther = 4;

// Override kinds of `Colour::kind` and `Tint::kind`.
inline constexpr std::uint32_t kOverrideBlack = 2;

// The alternate colour of a swatch; space code 3 stands for none.
struct AlternateColour {
    std::uint32_t space_code = 0;  // stored numbering: 6 CMYK, 7 LAB
    std::vector<double> values{};
};

// The three low bits of a swatch's flag word.
struct SwatchFlags {
    bool editable = false;
    bool removable = false;
    bool visible = false;
};

SwatchFlags decode_swatch_flags(std::uint32_t word);

struct Colour {
    std::string name{};  // empty for an unnamed colour
    std::vector<double> values{};  // as stored: RGB and CMYK in 0..1, LAB as L, a, b
    std::optional<AlternateColour> alternate{};
    std::optional<std::uint32_t> swatch_creator_id{};
    std::uint32_t space = kSpaceOther;  // 0 RGB, 1 CMYK, 2 LAB, 3 HSB, 4 other
    std::uint32_t space_code = 0;       // as stored: 5 RGB, 6 CMYK, 7 LAB, 14 HSB
    std::uint32_t uid = 0;
    std::uint32_t model = 0;  // 0 process, 1 spot, 2 registration, 3 mixed-ink model
    std::uint32_t kind = 0;   // 1 paper, 2 black, 3 registration, 4 hidden reserved
    bool builtin = false;
    bool editable = false;
    bool removable = false;
    bool visible = false;
};

// The ink and spot colour lists of the object a mixed ink takes them from: read
// once per document and shared by the group and every member that names it.
struct MixedInkLists {
    std::vector<std::uint32_t> ink_uids{};
    std::vector<std::uint32_t> colour_uids{};
    // Places in the stored ink list whose UID repeats an earlier one. They are
    // left out of ink_uids, and the amounts at the same places with them.
    std::vector<std::size_t> repeated_inks{};
};

struct MixedInk {
    std::string name{};
    std::shared_ptr<const MixedInkLists> lists = std::make_shared<const MixedInkLists>();
    std::vector<double> values{};  // the amount of each ink, fractions of 1
    std::optional<std::uint32_t> parent_uid{};  // the group of a member
    std::optional<std::uint32_t> swatch_creator_id{};
    std::uint32_t uid = 0;
    bool group = false;  // a mixed-ink group rather than a single mixed ink
    bool editable = false;
    bool removable = false;
    bool visible = false;

    const std::vector<std::uint32_t>& ink_uids() const { return lists->ink_uids; }
    const std::vector<std::uint32_t>& colour_uids() const { return lists->colour_uids; }
};

// The lists that mixed inks take from an object, by the object's UID; none
// where the object holds no mixed-ink model.
using MixedInkListCache =
    HashMap<std::uint32_t, Expected<std::optional<std::shared_ptr<const MixedInkLists>>>>;

// A tint object as read, before it has a name.
struct TintSource {
    double value = 0;  // a percentage
    std::uint32_t uid = 0;
    std::uint32_t base_uid = 0;  // never 0
    std::uint32_t kind = 0;
};

// A tint's base colour as its tints name it, kept once per name and shared
// by every tint that shows it: one name is one base.
struct TintBase {
    std::string colour_part{};   // the colour's name, in brackets for the black colour
    std::string escaped_part{};  // as a Self id holds it
};

// A Self id as the key of a map, without a tint's text built: a tint's is
// its shared base and its own escaped " {value}%", any other id its text.
// No other kind of Self id starts as a tint's does, and one name is one base,
// so two keys are equal exactly when the ids' texts are.
struct SwatchSelfKey {
    SwatchSelfKey(std::string_view whole) : text(whole) {}
    SwatchSelfKey(const std::string& whole) : text(whole) {}
    SwatchSelfKey(const char* whole) : text(whole) {}
    SwatchSelfKey(const TintBase* tint_base, std::string_view tail) : base(tint_base), text(tail) {}

    const TintBase* base = nullptr;
    std::string_view text;

    bool operator==(const SwatchSelfKey&) const = default;
    std::pair<const void*, std::string_view> hash_parts() const { return {base, text}; }
};

// A swatch's Self id: held whole, or for a tint its base's shared name and
// its own tail, the text built when it is written.
class SwatchSelfId {
public:
    SwatchSelfId() = default;
    SwatchSelfId(std::string whole) : own_(std::move(whole)) {}
    SwatchSelfId(const char* whole) : own_(whole) {}
    SwatchSelfId(std::shared_ptr<const TintBase> base, std::string escaped_tail)
        : base_(std::move(base)), own_(std::move(escaped_tail)) {}

    std::string text() const;
    SwatchSelfKey key() const { return {base_.get(), own_}; }
    // The base of a tint's id; none for an id held whole.
    const TintBase* tint_base() const { return base_.get(); }
    // The id held whole, or a tint's escaped tail.
    const std::string& own() const { return own_; }
    bool operator==(std::string_view whole) const;

private:
    std::shared_ptr<const TintBase> base_;
    std::string own_;
};

struct Tint {
    std::shared_ptr<const TintBase> base{};
    double value = 0;
    std::uint32_t uid = 0;
    std::uint32_t base_uid = 0;
    std::uint32_t kind = 0;  // 2 marks the black colour

    // "{colour} {value}%" and its Self id, built from the shared base.
    std::string name() const;
    SwatchSelfId self_id() const;
};

struct GradientStop {
    double location = 0;
    double midpoint = 0;  // absolute position of the midpoint to the next stop
    std::uint32_t colour_uid = 0;
};

struct Gradient {
    std::string name{};
    std::vector<GradientStop> stops{};
    std::uint32_t uid = 0;
    std::uint32_t type_code = 0;  // 2 radial, anything else linear
    bool builtin = false;
    bool editable = false;
    bool removable = false;
    bool visible = false;
};

struct Ink {
    std::optional<double> neutral_density{};  // only within 0.001..10
    std::string name{};
    bool builtin = false;
    double frequency = 0;
    double angle = 0;
    std::uint32_t uid = 0;
    std::uint32_t trap_order = 0;           // as stored plus 1
    std::uint8_t convert_to_process = 2;    // 0 false, 1 true, 2 not given
};

struct ColourGroup {
    std::string name{};
    std::vector<std::uint32_t> swatches{};
    std::uint32_t uid = 0;
};

struct PastedSmoothShade {
    std::vector<std::uint8_t> contents{};  // the shading data, every number big-endian
    std::optional<FlaggedString> name{};
    std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};  // a, b, c, d, tx, ty
    std::uint32_t uid = 0;
};

struct ConstantShade {
    std::optional<FlaggedString> name{};
    std::array<std::uint64_t, 3> contents_values{};  // 64-bit patterns as stored
    std::uint32_t uid = 0;
    std::uint32_t contents_word = 0;
};

struct StrokeStyle {
    std::string name{};
    std::vector<double> numbers{};  // dash array, or stripe edges in pairs
    std::uint32_t uid = 0;
    std::uint32_t end_cap = 0;             // dashed: 0 butt, 1 round, 2 projecting
    std::uint16_t corner_adjustment = 0;   // dashed: 3 dashes and gaps
    bool dashed = false;
};

// The RGB colour of a UI-colour object, or nothing when the UID names none.
Expected<std::optional<UiColour>> read_ui_colour(Reader& reader, std::uint32_t uid);

// A colour's values on the IDML scale: RGB times 255, CMYK times 100, HSB
// as RGB times 255, anything else unchanged.
std::vector<double> convert_colour_values(const Colour& colour);

// The display name of a tint: "{colour} {value}%", the black colour's name in brackets.
std::string tint_name(double value, const Colour& colour);
// "{colour_part} {value}%".
std::string tint_display_name(std::string_view colour_part, double value);

// The midpoint written on stop `after`, in per cent rounded to nine places.
double midpoint_percent(const GradientStop& before, const GradientStop& after);
// Whether IDML can hold a midpoint: 13 to 87 per cent, NaN never.
bool midpoint_in_range(double percent);

// The tint bases made so far, by colour part.
using TintBases = HashMap<std::string_view, std::shared_ptr<const TintBase>>;

// The base of a colour part: the one made before for that part, or a new one.
std::shared_ptr<const TintBase> shared_tint_base(TintBases& bases, std::string colour_part);

// Turns the tint sources of the resources into tints, adding their Self ids.
std::vector<Tint> read_tints(Reader& reader, DocumentResources& resources);
std::vector<StrokeStyle> read_stroke_styles(Reader& reader);
std::optional<ConstantShade> read_constant_shade(Reader& reader);
std::vector<PastedSmoothShade> read_pasted_smooth_shades(Reader& reader);

}  // namespace quib
