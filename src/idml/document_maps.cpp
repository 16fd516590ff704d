/*
 * Answers repeated lookups of styles, grids, fonts, swatches and dates from indexes that are built
 * at the first ask and kept on the writer context. Each public function gets the shared
 * DocumentMaps through maps_of, fills its own slot if needed and then only reads it. The indexes
 * hold pointers and views into the document, so its records must not move or change their keys
 * once a lookup has been made.
 */
#include "idml/document_maps.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "idml/format.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

// An unset optional means "not built yet", which differs from a built but empty index; without
// that difference, a document with no TOC styles would be indexed anew at every ask.
struct DocumentMaps {
    std::optional<HashMap<std::uint32_t, const TocStyle*>> toc_styles;
    std::optional<HashMap<std::uint32_t, const NamedGrid*>> named_grids;
    // Families are shared records: one map serves every UID that holds one.
    HashMap<const FontFamily*, HashMap<std::string_view, const Font*>>
        fonts_by_style;
    std::optional<UidSet> swatches_with_ink;
    std::optional<std::vector<XmpDate>> xmp_dates;
};

namespace {

DocumentMaps& maps_of(const WriterContext& context) {
    if (!context.document_maps) context.document_maps = std::make_shared<DocumentMaps>();
    return *context.document_maps;
}

// The first of each UID, in the collection's order.
template <class T>
HashMap<std::uint32_t, const T*> first_by_uid(const std::vector<T>& items) {
    HashMap<std::uint32_t, const T*> map;
    map.reserve(items.size());
    for (const T& item : items) {
#ifdef QUIB_TABLE_COUNTS
        ++toc_styles_and_grids_looked_at;
#endif
        // try_emplace does nothing when the key exists, so of two items with UID 7 the earlier one
        // stays.
        map.try_emplace(item.uid, &item);
    }
    return map;
}

template <class T>
const T* find_in(const HashMap<std::uint32_t, const T*>& map, std::uint32_t uid) {
    const auto found = map.find(uid);
    return found == map.end() ? nullptr : found->second;
}

// The comparison is exact: RGB 1, 1, 1 is blank, but RGB 1, 1, 0.99 is not. A nonzero model or
// another colour space is never blank.
bool blank_colour(const Colour& colour) {
    if (colour.model != 0 || (colour.space != kSpaceRgb && colour.space != kSpaceCmyk)) return false;
    const double blank = colour.space == kSpaceCmyk ? 0.0 : 1.0;
    return std::all_of(colour.values.begin(), colour.values.end(),
                       [&](double x) { return x == blank; });
}

}  // namespace

const TocStyle* find_toc_style(const WriterContext& context, std::uint32_t uid) {
    auto& map = maps_of(context).toc_styles;
    if (!map) map = first_by_uid(context.document.toc_styles);
    return find_in(*map, uid);
}

const NamedGrid* find_named_grid(const WriterContext& context, std::uint32_t uid) {
    auto& map = maps_of(context).named_grids;
    if (!map) map = first_by_uid(context.document.named_grids);
    return find_in(*map, uid);
}

const Font* find_font_of_style(const WriterContext& context, const FontFamily& family,
                               std::string_view style) {
    // Keyed by the record's address, not its name. The entry is new only at the first ask for this
    // family, so its fonts are walked once, even if it has none.
    auto [entry, fresh] = maps_of(context).fonts_by_style.try_emplace(&family);
    auto& fonts = entry->second;
    if (fresh) {
        for (const Font& font : family.fonts) fonts.try_emplace(font.style_name, &font);
    }
    const auto found = fonts.find(style);
    return found == fonts.end() ? nullptr : found->second;
}

const UidSet& swatches_with_ink(const WriterContext& context) {
    auto& set = maps_of(context).swatches_with_ink;
    if (set) return *set;
    const Document& document = context.document;
    // The blank colours are gathered first because the loop below goes over Self ids, which give a
    // UID but no colour values.
    UidSet blank;
    for (const Colour& colour : document.colours) {
        if (blank_colour(colour)) blank.insert(colour.uid);
    }
    set.emplace();
    for (const auto& [uid, self] : document.self_ids) {
        if (self == "Swatch/None" || self == "Color/Paper" || blank.contains(uid)) continue;
        set->insert(uid);
    }
    return *set;
}

std::span<const XmpDate> xmp_dates_by_day(const WriterContext& context) {
    auto& dates = maps_of(context).xmp_dates;
    // The returned span views the vector stored here, so it is valid only as long as the context's
    // maps are.
    if (!dates) dates = choosable_xmp_dates(context.document.xmp_dates);
    return *dates;
}

}  // namespace quib
