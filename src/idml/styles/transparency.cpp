/*
 * Turns transparency attributes into trees of setting elements, leaving out values that the base
 * already gives. It serves object styles, which are compared with the root style, and items, which
 * are compared with their applied style if they have one. Both go through
 * write_transparency_settings, which walks a table of rows once, by category and effect, and adds
 * the gradient stops from separate list attributes. Numbers outside a row's range are not written
 * but handed back as notes, which warn_range_notes turns into warnings. The name arrays, the enums
 * and the table have to keep the same order.
 */
#include "idml/styles/transparency.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

using namespace rows;
using V = AttributeValue;

// Indexed by the values of Category, so the two must keep the same order.
constexpr std::array<std::string_view, 3> kCategories = {
    "TransparencySetting", "StrokeTransparencySetting", "FillTransparencySetting"};
// Indexed by the values of Effect, both for element names and for the settings named in range
// notes.
constexpr std::array<std::string_view, 9> kEffects = {
    "BlendingSetting",  "DropShadowSetting", "FeatherSetting",
    "InnerShadowSetting", "OuterGlowSetting", "InnerGlowSetting",
    "BevelAndEmbossSetting", "SatinSetting", "GradientFeatherSetting"};
// One list attribute per category, in the order of kCategories. These ids have no row in the
// table, so code that goes through the rows must add them separately.
constexpr std::array<std::uint32_t, 3> kStopLists = {0x1EB8C, 0x1EB95, 0x1EB9E};

enum Category : std::uint8_t { kAll, kStroke, kFill };
// The values are also loop positions in write_transparency_settings, and rows_grouped relies on
// them staying below 16.
enum Effect : std::uint8_t {
    kBlending,
    kDropShadow,
    kFeather,
    kInnerShadow,
    kOuterGlow,
    kInnerGlow,
    kBevel,
    kSatin,
    kGradientFeather
};
// Has the type of the loop counter and array index it is used with.
constexpr std::size_t kGradientFeatherEffect = kGradientFeather;

constexpr std::array<EnumerationEntry, 16> kBlendModes = {{
    {0, "Normal"},      {1, "Multiply"},    {2, "Screen"},      {3, "Overlay"},
    {4, "SoftLight"},   {5, "HardLight"},   {6, "ColorDodge"},  {7, "ColorBurn"},
    {8, "Darken"},      {9, "Lighten"},     {10, "Difference"}, {11, "Exclusion"},
    {12, "Hue"},        {13, "Saturation"}, {14, "Color"},      {15, "Luminosity"},
}};
constexpr std::array<EnumerationEntry, 2> kShadowModes = {{{0, "None"}, {1, "Drop"}}};
// Codes 1 and 2 have no name here.
constexpr std::array<EnumerationEntry, 2> kFeatherModes = {{{0, "None"}, {3, "Standard"}}};

// Both ends belong to the range. It is constexpr so that the rows can be built at compile time.
constexpr ValueSpec range(double lo, double hi) {
    ValueSpec spec = kind(ValueKind::NumberInRange);
    spec.min = lo;
    spec.max = hi;
    return spec;
}

constexpr ValueSpec kBlend = enumeration(kBlendModes);
// Serves the Spread rows as well, which have the same limits of 0 and 100.
constexpr ValueSpec kOpacity = range(0, 100);
constexpr ValueSpec kOffset = range(-1000, 1000);
constexpr ValueSpec kSize = range(0, 1000);
constexpr ValueSpec kAngle = range(-180, 180);
constexpr ValueSpec kSwatch = kSelfIdReference;
constexpr ValueSpec kPair = kPoint;

// Maps one attribute id to an XML attribute of one effect element. A row marked style_only is
// written for object styles and ignored for items.
struct TransparencyRow {
    Category category;
    Effect effect;
    std::string_view name;
    std::uint32_t id;
    ValueSpec spec;
    bool style_only = false;
};

// These ids have names because row_text treats them specially or refers to them.
constexpr std::uint32_t kKnockedOut = 0x1EB6F;
constexpr std::uint32_t kDropShadowColour = 0x10837;
constexpr std::uint32_t kInnerShadowApplied = 0x1084D;
constexpr std::uint32_t kInnerShadowColour = 0x1084E;

// The order of the rows is also the order of the written attributes. Names such as "Opacity" recur
// in many groups, so a row is known by category, effect and name together. A new row belongs
// inside its group, and the count asserted below has to change with it.
constexpr TransparencyRow kRows[] = {
    {kAll, kBlending, "BlendMode", 0x10817, kBlend},
    {kAll, kBlending, "Opacity", 0x10816, kOpacity},
    {kAll, kBlending, "IsolateBlending", 0x10819, kBoolean},
    {kAll, kDropShadow, "Mode", 0x1081A, enumeration(kShadowModes)},
    {kAll, kDropShadow, "BlendMode", 0x1081F, kBlend},
    {kAll, kDropShadow, "Opacity", 0x1081E, kOpacity},
    {kAll, kDropShadow, "XOffset", 0x1081B, kOffset},
    {kAll, kDropShadow, "YOffset", 0x1081C, kOffset},
    {kAll, kDropShadow, "Size", 0x10820, kSize},
    {kAll, kDropShadow, "Spread", 0x1084A, kOpacity},
    {kAll, kDropShadow, "EffectColor", kDropShadowColour, kSwatch},
    {kAll, kDropShadow, "KnockedOut", kKnockedOut, kBoolean},
    {kAll, kFeather, "Mode", 0x10821, enumeration(kFeatherModes), true},
    {kAll, kInnerShadow, "Applied", kInnerShadowApplied, kBoolean},
    {kAll, kInnerShadow, "EffectColor", kInnerShadowColour, kSwatch},
    {kAll, kInnerShadow, "Opacity", 0x10850, kOpacity, true},
    {kAll, kInnerShadow, "Distance", 0x10852, kSize},
    {kAll, kInnerShadow, "Size", 0x10855, kSize},
    {kAll, kOuterGlow, "Applied", 0x10857, kBoolean},
    {kAll, kOuterGlow, "BlendMode", 0x10858, kBlend},
    {kAll, kOuterGlow, "Opacity", 0x10859, kOpacity},
    {kAll, kOuterGlow, "EffectColor", 0x1085B, kSwatch},
    {kAll, kOuterGlow, "Spread", 0x1085D, kOpacity},
    {kAll, kOuterGlow, "Size", 0x1085E, kSize},
    {kAll, kInnerGlow, "Applied", 0x1085F, kBoolean},
    {kAll, kInnerGlow, "BlendMode", 0x10860, kBlend},
    {kAll, kInnerGlow, "Size", 0x10866, kSize},
    {kAll, kBevel, "ShadowColor", 0x10875, kSwatch, true},
    {kAll, kGradientFeather, "Applied", 0x1EB8A, kBoolean},
    {kAll, kGradientFeather, "Angle", 0x1EB8D, kAngle},
    {kAll, kGradientFeather, "Length", 0x1EB8E, kNumber},
    {kAll, kGradientFeather, "GradientStart", 0x1EB8F, kPair},
    {kAll, kGradientFeather, "HiliteAngle", 0x1EB91, kNumber},
    {kAll, kGradientFeather, "HiliteLength", 0x1EB92, kNumber},
    {kStroke, kBlending, "BlendMode", 0x10892, kBlend, true},
    {kStroke, kOuterGlow, "Applied", 0x108AF, kBoolean, true},
    {kStroke, kOuterGlow, "Opacity", 0x108B1, kOpacity, true},
    {kStroke, kOuterGlow, "EffectColor", 0x108B3, kSwatch, true},
    {kStroke, kOuterGlow, "Spread", 0x108B5, kOpacity, true},
    {kStroke, kGradientFeather, "Applied", 0x1EB93, kBoolean},
    {kStroke, kGradientFeather, "Angle", 0x1EB96, kAngle},
    {kStroke, kGradientFeather, "Length", 0x1EB97, kNumber},
    {kStroke, kGradientFeather, "GradientStart", 0x1EB98, kPair},
    {kFill, kBlending, "BlendMode", 0x108D9, kBlend, true},
    {kFill, kBlending, "Opacity", 0x108D8, kOpacity},
    {kFill, kDropShadow, "Mode", 0x108DC, enumeration(kShadowModes), true},
    {kFill, kDropShadow, "XOffset", 0x108DD, kOffset, true},
    {kFill, kDropShadow, "YOffset", 0x108DE, kOffset, true},
    {kFill, kDropShadow, "UseGlobalLight", 0x108E5, kBoolean, true},
    {kFill, kInnerShadow, "Applied", 0x108EC, kBoolean, true},
    {kFill, kInnerShadow, "EffectColor", 0x108ED, kSwatch, true},
    {kFill, kInnerShadow, "Opacity", 0x108EF, kOpacity, true},
    {kFill, kInnerShadow, "Angle", 0x108F0, kAngle, true},
    {kFill, kInnerShadow, "Distance", 0x108F1, kSize, true},
    {kFill, kInnerShadow, "ChokeAmount", 0x108F3, kNumber, true},
    {kFill, kInnerShadow, "Size", 0x108F4, kSize, true},
    {kFill, kOuterGlow, "Applied", 0x108F6, kBoolean, true},
    {kFill, kOuterGlow, "BlendMode", 0x108F7, kBlend, true},
    {kFill, kOuterGlow, "EffectColor", 0x108FA, kSwatch, true},
    {kFill, kOuterGlow, "Size", 0x108FD, kSize, true},
    {kFill, kInnerGlow, "Applied", 0x108FE, kBoolean, true},
    {kFill, kInnerGlow, "BlendMode", 0x108FF, kBlend, true},
    {kFill, kInnerGlow, "Opacity", 0x1EB00, kOpacity, true},
    {kFill, kInnerGlow, "EffectColor", 0x1EB02, kSwatch, true},
    {kFill, kInnerGlow, "Size", 0x1EB05, kSize, true},
    {kFill, kBevel, "Applied", 0x1EB07, kBoolean, true},
    {kFill, kBevel, "Size", 0x1EB0C, kSize, true},
    {kFill, kBevel, "Soften", 0x1EB0D, kNumber, true},
    {kFill, kBevel, "Angle", 0x1EB0E, kAngle, true},
    {kFill, kBevel, "Altitude", 0x1EB0F, kNumber, true},
    {kFill, kBevel, "HighlightOpacity", 0x1EB13, kOpacity, true},
    {kFill, kBevel, "ShadowOpacity", 0x1EB16, kOpacity, true},
    {kFill, kSatin, "Applied", 0x1EB17, kBoolean, true},
    {kFill, kSatin, "EffectColor", 0x1EB18, kSwatch, true},
    {kFill, kSatin, "BlendMode", 0x1EB19, kBlend, true},
    {kFill, kSatin, "Opacity", 0x1EB1A, kOpacity, true},
    {kFill, kSatin, "Angle", 0x1EB1B, kAngle, true},
    {kFill, kSatin, "Distance", 0x1EB1C, kSize, true},
    {kFill, kSatin, "Size", 0x1EB1D, kSize, true},
    {kFill, kSatin, "InvertEffect", 0x1EB1E, kBoolean, true},
    {kFill, kGradientFeather, "Applied", 0x1EB9C, kBoolean},
    {kFill, kGradientFeather, "Angle", 0x1EB9F, kAngle},
    {kFill, kGradientFeather, "Length", 0x1EBA0, kNumber},
    {kFill, kGradientFeather, "GradientStart", 0x1EBA1, kPair},
};
static_assert(std::size(kRows) == 84);

// The writer walks the rows once, so they must stay grouped by category,
// then effect.
constexpr bool rows_grouped() {
    for (std::size_t i = 1; i < std::size(kRows); ++i) {
        // Joins both positions into one number. The factor 16 is larger than the highest effect,
        // 8, so categories cannot overlap: the last effect of kAll gives 8 and the first of
        // kStroke gives 16. Equal numbers are rows of the same group and are allowed.
        const auto previous = kRows[i - 1].category * 16 + kRows[i - 1].effect;
        if (kRows[i].category * 16 + kRows[i].effect < previous) return false;
    }
    return true;
}
// A row out of its group would never match the loops in write_transparency_settings. The pass
// would stop at it, and neither that row nor those after it would be written.
static_assert(rows_grouped());

// What the checked range sees; other value forms pass.
std::optional<double> ranged_number(const AttributeValue& value) {
    // All four number forms end up as a double, so one comparison serves them all.
    if (const auto* d = value.get<V::Double>()) return d->value;
    if (const auto* i = value.get<V::Integer>()) return i->value;
    if (const auto* s = value.get<V::Short>()) return s->value;
    if (const auto* u = value.get<V::Unsigned>()) return u->value;
    return std::nullopt;
}

// Gives nothing both when the conversion fails and when its result is not text, so the caller
// handles the two alike.
std::optional<AttributeText> convert_text(const WriterContext& context, const ValueSpec& spec,
                                        const AttributeValue& value) {
    auto converted = convert_attribute_value(context, spec, value);
    if (!converted) return std::nullopt;
    if (auto* text = std::get_if<AttributeText>(&converted->content)) return std::move(*text);
    return std::nullopt;
}

// Looks up ids in the base: the root style's list, or an applied style's
// merged entries.
struct BaseLookup {
    // Held by reference, so the base must live as long as the lookup.
    const TransparencyBase& base;

    // Tells whether there is a base at all, which a null result from find cannot: there the base
    // may exist and merely lack the id.
    bool present() const { return base.style_list || base.item_style; }
    const AttributeValue* find(std::uint32_t id) const {
        // The root style's list goes first if both are set; the callers here set no more than one.
        if (base.style_list) return base.style_list->find(id);
        return base.item_style ? base.item_style->transparency_value(id) : nullptr;
    }
};

// Used by row_text as the value of KnockedOut where the attribute is absent.
const AttributeValue kTrue{V::Integer{1}};

// Gives the text to write for one row, or nothing if the row does not apply, the value is missing
// or unusable, or the base already says the same. The object_style flag changes several of these
// rules, so a change should be followed through for both cases.
std::optional<AttributeText> row_text(const WriterContext& context, const AttributeList& attrs,
                                    bool object_style,
                                    const BaseLookup& base,
                                    const TransparencyRow& row, std::vector<RangeNote>& notes) {
    if (row.style_only && !object_style) return std::nullopt;
    // An item states its inner shadow colour only if its own list also has Applied set to 1. The
    // value from the applied style is not consulted, so an absent Applied drops the colour too.
    if (!object_style && row.id == kInnerShadowColour) {
        const AttributeValue* applied = attrs.find(kInnerShadowApplied);
        const auto code = applied ? attribute_value_integer(*applied) : std::nullopt;
        if (code != 1u) return std::nullopt;
    }
    const AttributeValue* value = attrs.find(row.id);
    const AttributeValue* base_value = base.find(row.id);
    // An object style is written only where the root style has a value to compare with.
    if (object_style && !base_value) return std::nullopt;
    // With an applied style, an absent KnockedOut counts as true on either side. If the item has
    // none and the style says false, true is written; if both lack it, they are equal and nothing
    // is written.
    if (!object_style && row.id == kKnockedOut && base.present()) {
        if (!value) value = &kTrue;
        if (!base_value) base_value = &kTrue;
    }
    if (!value) return std::nullopt;
    if (row.spec.kind == ValueKind::NumberInRange) {
        const auto x = ranged_number(*value);
        // Written as a negated test so that NaN, which fails both comparisons, is caught too. For
        // an opacity, 100 passes and 100.5 becomes a note. This happens before the base is
        // compared, so a bad value is noted even if the base has the same one.
        if (x && !(*x >= row.spec.min && *x <= row.spec.max)) {
            notes.push_back({std::string(kEffects[row.effect]), std::string(row.name), *x});
            return std::nullopt;
        }
    }
    // Declared outside the block because the block has to end first: the unpaid guard must be gone
    // when the swatch is paid for below.
    std::optional<AttributeText> text;
    std::optional<AttributeText> base_text;
    {
        // Made to be compared: the value pays below, where it is written.
        const NameUseBudget::Unpaid unpaid(context.name_uses);
        text = convert_text(context, row.spec, *value);
        if (!text) {
            // Only the item's or style's own value is noted. A base value that does not convert
            // just leaves base_text empty, and the own value then counts as different.
            note_unconverted_value(attrs, row.id, row.spec.kind, *value);
            return std::nullopt;
        }
        if (base_value) base_text = convert_text(context, row.spec, *base_value);
    }
    // Texts are compared instead of raw values, so two number forms that convert to the same text
    // are equal.
    if (base_text && *base_text == *text) return std::nullopt;
    // Black is taken as given when the base has no usable drop shadow colour, so stating it would
    // add nothing. An item without any base does write it.
    if ((object_style || base.present()) && !base_text && row.id == kDropShadowColour &&
        *text == "Color/Black") {
        return std::nullopt;
    }
    if (row.spec.kind == ValueKind::SelfIdReference) {
        // Only now is the swatch name paid for, because from here on the text will be written. If
        // the payment is refused, the attribute is left out.
        const std::optional<std::uint32_t> swatch = attribute_value_integer(*value);
        const NamedResource resource = swatch ? NamedResource{*swatch, swatch_kind(*text)} : NamedResource{};
        if (!context.name_uses.pay(resource, name_after_kind(*text))) return std::nullopt;
    }
    return text;
}

// An absent value and one that is not a list of triples both give null. The pointer looks into the
// value, so it is good only as long as that value is.
const std::vector<std::array<double, 3>>* stop_list(const AttributeValue* value) {
    if (!value) return nullptr;
    const auto* list = value->get<V::DoubleTripleList>();
    return list ? &list->triples : nullptr;
}

// Builds the stops of one category, or none at all if they are the same as the base's or cannot be
// expressed. Each triple holds location, midpoint and opacity, in that order.
std::vector<Element> gradient_stops(const WriterContext& context, const AttributeList& own, const BaseLookup& base,
                                    std::size_t category, std::string_view owner) {
    const auto* stops = stop_list(own.find(kStopLists[category]));
    if (!stops) return {};
    if (const auto* base_stops = stop_list(base.find(kStopLists[category]))) {
        // Returns before any Self is claimed, so a list that is not written takes up no ids.
        if (*base_stops == *stops) return {};
    }
    // Two neighbours at the same location would make the midpoint formula below divide by zero, so
    // the whole list is given up.
    for (std::size_t i = 1; i < stops->size(); ++i) {
        if ((*stops)[i][0] == (*stops)[i - 1][0]) return {};
    }
    std::vector<Element> elements;
    // Follows the path of elements down to the stop. With owner "u12a" and the first category, the
    // first stop is "u12aTransparencySetting1GradientFeatherSetting1OpacityGradientStop0".
    const std::string prefix = std::string(owner) + std::string(kCategories[category]) + "1" +
                               std::string(kEffects[kGradientFeatherEffect]) +
                               "1OpacityGradientStop";
    for (std::size_t i = 0; i < stops->size(); ++i) {
        const auto& [location, midpoint, opacity] = (*stops)[i];
        const AttributeText* self = context.selves.claim(
            prefix + std::to_string(i), {kSelfTaken, "opacity gradient stop", static_cast<std::uint32_t>(i)});
        // A stop whose Self is taken is skipped, but the next one still measures its midpoint from
        // it, as that reads the list and not the written elements.
        if (!self) continue;
        Element stop{"OpacityGradientStop", {}, {}, std::nullopt};
        stop.attributes.emplace_back("Self", *self);
        stop.attributes.emplace_back("Opacity", format_number(opacity));
        // Turns the fraction into a percentage and rounds it to nine decimals, which removes
        // binary noise: 0.07 * 100 comes out as 7.000000000000001 and is written as 7.
        stop.attributes.emplace_back("Location",
                                     format_number(std::round(location * 100 * 1e9) / 1e9));
        if (i > 0) {
            const auto& previous = (*stops)[i - 1];
            // The midpoint is stored with the earlier stop as an absolute location, but written on
            // the later one as a percentage of the gap. With the previous stop at 0.2, its
            // midpoint at 0.5 and this stop at 0.8, it is (0.5 - 0.2) / (0.8 - 0.2) * 100 = 50.
            // The first stop has no gap before it and gets none.
            const double mid = (previous[1] - previous[0]) / (location - previous[0]) * 100;
            stop.attributes.emplace_back("Midpoint", format_number(mid));
        }
        elements.push_back(std::move(stop));
    }
    return elements;
}

}  // namespace

// Returns the trees instead of writing them, together with the range notes gathered on the way.
// The owner is needed only for the Self of gradient stops.
TransparencySettings write_transparency_settings(const WriterContext& context,
                                                 const AttributeList& attrs, bool object_style,
                                                 const TransparencyBase& base,
                                                 std::string_view owner) {
    TransparencySettings result;
    const BaseLookup lookup{base};
    // The rows are grouped by category and effect, so one pass over them
    // serves every effect; names are built only for elements that are kept.
    const TransparencyRow* row = std::begin(kRows);
    const TransparencyRow* const rows_end = std::end(kRows);
    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        std::vector<Element> effects;
        for (std::size_t e = 0; e < kEffects.size(); ++e) {
            ElementAttributes attributes;
            // The pointer moves on for each row of the group, also when the row gives no text, so
            // that the next effect starts at its own first row.
            for (; row != rows_end && static_cast<std::size_t>(row->category) == c &&
                   static_cast<std::size_t>(row->effect) == e;
                 ++row) {
                if (auto text = row_text(context, attrs, object_style, lookup, *row,
                                         result.notes)) {
                    attributes.emplace_back(row->name, std::move(*text));
                }
            }
            std::vector<Element> stops;
            // Stops come from a list attribute and not from a row, so they are fetched separately
            // for this one effect.
            if (e == kGradientFeatherEffect) stops = gradient_stops(context, attrs, lookup, c, owner);
            // An effect is kept for its stops alone, even if none of its attributes differ from
            // the base.
            if (!attributes.empty() || !stops.empty()) {
                effects.push_back(Element{std::string(kEffects[e]), std::move(attributes),
                                          std::move(stops), std::nullopt});
            }
        }
        // A category without effects is dropped, so settings that match the base throughout give
        // an empty result.
        if (!effects.empty()) {
            result.categories.push_back(
                Element{std::string(kCategories[c]), {}, std::move(effects), std::nullopt});
        }
    }
    return result;
}

// Tells whether an id is among those the code above may look up in a base: those of all rows,
// style-only ones included, and the three stop lists.
bool transparency_reads_from_style(std::uint32_t id) {
    // Built once, on the first call, and sorted because the binary search depends on it.
    static const std::vector<std::uint32_t> ids = [] {
        std::vector<std::uint32_t> all(kStopLists.begin(), kStopLists.end());
        for (const TransparencyRow& row : kRows) all.push_back(row.id);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return std::binary_search(ids.begin(), ids.end(), id);
}

TransparencySettings write_object_style_transparency(const WriterContext& context,
                                                     const ObjectStyle& style,
                                                     const ObjectStyle& root) {
    // Documents before version 5 get neither elements nor range notes.
    if (context.document.version_major < 5) return {};
    return write_transparency_settings(context, style.transparency_attributes, true,
                                       TransparencyBase{&root.transparency_attributes, nullptr},
                                       format_object_ref(style.uid));
}

// Writes the settings of an item as children of the element that is open in the writer. The style
// may be null; there is then no base, and values are not compared with anything. The caller gets
// the notes and has to pass them on for warnings.
std::vector<RangeNote> write_transparency_elements(const WriterContext& context,
                                                   XmlWriter& writer, const AttributeList& attrs,
                                                   const ResolvedObjectStyle* style,
                                                   std::string_view owner) {
    const TransparencyBase base{nullptr, style};
    TransparencySettings settings = write_transparency_settings(context, attrs, false, base, owner);
    for (const Element& category : settings.categories) write_element_tree(writer, category);
    // The move is needed to avoid a copy, since a member of a local object is not moved by a plain
    // return.
    return std::move(settings.notes);
}

// NaN and the infinities can get here because the range test rejects them like any other number
// outside the limits. They need words of their own before the decimal formatter is called.
std::string format_range_value(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return format_plain_decimal(value);
}

void warn_range_notes(const WriterContext& context, const WarningText& owner,
                      std::span<const RangeNote> notes) {
    for (const RangeNote& note : notes) {
        // The message is built inside the lambda, so it costs nothing unless push_writer_warning
        // calls it.
        push_writer_warning(context, "setting out of range", [&] {
            return owner + ": " + shown_name(note.setting) + " " + shown_name(note.attribute) + " " +
                   number_text(format_range_value, note.value) + " is outside the IDML range; left out";
        });
    }
}

}  // namespace quib
