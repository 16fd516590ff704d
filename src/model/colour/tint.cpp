// Tints: colour objects without a swatch name of their own that show a
// named colour at a percentage.

#include "idml/format.hpp"
#include "idml/names.hpp"
#include "keyed_hash.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kSwatchNameChunk = 0x1F10;
constexpr std::uint32_t kBaseChunk = 0x117;
constexpr std::uint32_t kTintChunk = 0x1F24;

}  // namespace

// With an empty colour part the result starts with the space. self_id relies on this: it passes an
// empty part to get just the tint's own piece, which then follows the colour's escaped name.
std::string tint_display_name(std::string_view colour_part, double value) {
    std::string name(colour_part);
    name += ' ';
    name += format_number(value);
    name += '%';
    return name;
}

// A colour of kind kOverrideBlack is shown in square brackets, so a name of X gives [X] before the
// percentage. read_tints builds the shared base by the same rule, and the two must stay alike or
// this name would differ from Tint::name for the same tint.
std::string tint_name(double value, const Colour& colour) {
    return tint_display_name(colour.kind == kOverrideBlack ? "[" + colour.name + "]" : colour.name,
                             value);
}

std::string SwatchSelfId::text() const {
    // Without a base, own_ is the whole id; with one it is the tail after "Tint/" and the colour's
    // escaped name.
    if (!base_) return own_;
    std::string text = "Tint/";
    text.reserve(text.size() + base_->escaped_part.size() + own_.size());
    text += base_->escaped_part;
    text += own_;
    return text;
}

bool SwatchSelfId::operator==(std::string_view whole) const {
    if (!base_) return own_ == whole;
    constexpr std::string_view kTint = "Tint/";
    const std::string_view part = base_->escaped_part;
    // Compares in place instead of building text(). The size test comes first because it keeps
    // substr in range and makes the three pieces cover the whole exactly: pieces of 5, 3 and 4
    // bytes need 12, so the prefix and the ending cannot overlap.
    return whole.size() == kTint.size() + part.size() + own_.size() && whole.starts_with(kTint) &&
           whole.substr(kTint.size(), part.size()) == part && whole.ends_with(own_);
}

std::string Tint::name() const { return tint_display_name(base ? base->colour_part : "", value); }

// A tint's own part of its Self id: " {value}%" escaped, as escaping goes
// byte by byte.
SwatchSelfId Tint::self_id() const { return SwatchSelfId(base, escape_name(tint_display_name("", value))); }

std::shared_ptr<const TintBase> shared_tint_base(TintBases& bases, std::string colour_part) {
    auto found = bases.find(colour_part);
    if (found == bases.end()) {
        // The escaped copy has to be made before the next statement moves colour_part away.
        std::string escaped = escape_name(colour_part);
        auto base = std::make_shared<const TintBase>(TintBase{std::move(colour_part), std::move(escaped)});
        found = bases.emplace(base->colour_part, std::move(base)).first;
    }
    return found->second;
}

Expected<std::optional<TintSource>> read_tint_source(std::uint32_t uid, const Object& object) {
    if (find_chunk(object, kSwatchNameChunk)) return std::optional<TintSource>{};
    const auto base_chunk = find_chunk(object, kBaseChunk);
    const auto tint_chunk = find_chunk(object, kTintChunk);
    if (!base_chunk || !tint_chunk) return std::optional<TintSource>{};
    Cursor base = object_cursor(object, *base_chunk);
    auto base_uid = base.read_u32();
    if (!base_uid) return failed(base_uid.error());
    // The percentage comes first as a double and the kind follows it, so both are read through one
    // cursor in this order. A chunk too short for them is an error even when the tint would be
    // dropped below for its base UID or value.
    Cursor c = object_cursor(object, *tint_chunk);
    auto value = c.read_f64();
    if (!value) return failed(value.error());
    auto kind = c.read_u32();
    if (!kind) return failed(kind.error());
    // A value that is not a number is not below 0 and is kept.
    if (*base_uid == 0 || *value < 0) return std::optional<TintSource>{};
    return std::optional<TintSource>{TintSource{*value, uid, *base_uid, *kind}};
}

std::vector<Tint> read_tints(Reader& reader, DocumentResources& resources) {
    std::vector<TintSource> sources = std::move(resources.tint_sources);
    resources.tint_sources.clear();
    // The first named colour of each UID, found once for every tint.
    HashMap<std::uint32_t, const Colour*> named;
    for (const Colour& colour : resources.colours) {
        // emplace keeps the entry already there, so with a repeated UID the first named colour
        // wins. The map points into resources.colours, which must not change until the loop below
        // ends.
        if (!colour.name.empty()) named.emplace(colour.uid, &colour);
    }
    // Every tint of one colour shares its name: one base per colour.
    HashMap<std::uint32_t, std::shared_ptr<const TintBase>> base_of_colour;
    TintBases bases;
    std::vector<Tint> tints;
    for (const TintSource& source : sources) {
        const auto base = named.find(source.base_uid);
        if (base == named.end()) {
            reader.push_warning("tint without a named base", [&] {
                return "tint " + decimal(source.uid) + ": left out: base colour " +
                       decimal(source.base_uid) + " has no name";
            });
            continue;
        }
        auto& shared = base_of_colour[source.base_uid];
        if (!shared) {
            const Colour& colour = *base->second;
            shared = shared_tint_base(bases, colour.kind == kOverrideBlack ? "[" + colour.name + "]" : colour.name);
        }
        Tint tint;
        tint.base = shared;
        tint.value = source.value;
        tint.uid = source.uid;
        tint.base_uid = source.base_uid;
        tint.kind = source.kind;
        // The id is recorded under the tint's own UID; a tint left out above gets none here.
        resources.self_ids[source.uid] = tint.self_id();
        tints.push_back(std::move(tint));
    }
    return tints;
}

}  // namespace quib
