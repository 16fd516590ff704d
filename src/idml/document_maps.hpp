// Document-wide collections that writers ask of once per item, text range or
// story, each indexed the first time it is asked, and facts about one object
// derived once: a lookup made per use never walks the collection.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "idml/context.hpp"
#include "model/xmp/xmp_date.hpp"

namespace quib {

struct Font;
struct FontFamily;
struct NamedGrid;
struct TocStyle;

#ifdef QUIB_TABLE_COUNTS
// The TOC styles and named grids that the lookups below looked at, for the
// tests: a walk of the lists per ask shows there in any build. Only test
// builds keep it, as they keep the tables' counts (keyed_hash.hpp).
inline std::uint64_t toc_styles_and_grids_looked_at = 0;
#endif

// The first TOC style of the UID in the document's order; null when none.
const TocStyle* find_toc_style(const WriterContext& context, std::uint32_t uid);

// The first named grid of the UID in the document's order; null when none.
const NamedGrid* find_named_grid(const WriterContext& context, std::uint32_t uid);

// The family's first font of that style name; null when none.
const Font* find_font_of_style(const WriterContext& context, const FontFamily& family,
                               std::string_view style);

// The swatches that print ink: every swatch with a Self id but "Swatch/None",
// "Color/Paper", and any UID of a plain RGB or CMYK colour whose components
// are all blank (0 for CMYK, 1 for RGB) or which has none.
const UidSet& swatches_with_ink(const WriterContext& context);

// The document's XMP dates that a time can be written in the zone of
// (choosable_xmp_dates): what the writers of changes, notes and links pass
// to format_filetime.
std::span<const XmpDate> xmp_dates_by_day(const WriterContext& context);

}  // namespace quib
