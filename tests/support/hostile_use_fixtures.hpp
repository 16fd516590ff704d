// Hostile documents whose long names a writer must pay for only where it
// writes them, once for each writing: object styles compared with the
// defaults, object styles resolved for the page items that apply them,
// frames whose column rule their style gives, and table borders whose four
// sides name one swatch. Little-endian, with the document basics of
// hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_uses {

// The UIDs the documents give what they name.
inline constexpr std::uint32_t kFirstObjectStyle = 0x1000;
inline constexpr std::uint32_t kParagraphStyle = 0x800;
inline constexpr std::uint32_t kSwatch = 0x900;

// `count` object styles based on [None], the i-th named
// hostile_output::resource_name(name, i, count), that nothing applies.
ByteVec unapplied_object_styles(std::size_t count, const std::string& name);

// A paragraph style named `name`, and `count` object styles based on
// [None] that apply it, each applied by an empty frame of its own.
ByteVec object_styles_applying_a_paragraph_style(std::size_t count, const std::string& name);

// A version-19 document: a colour named `name`, an object style whose text
// frame settings draw a column rule in it (enabling the column-rule options
// when `enabled`), and `frames` text frames applying the style, each with a
// column rule of its own in the same colour, all threaded to one story.
ByteVec styled_column_rules(std::size_t frames, const std::string& name, bool enabled);

// Where bordered_by_one_swatch puts the borders.
enum class BorderHolder {
    tables,  // `count` 1 x 1 tables in one story
    styles,  // `count` table styles
};
// Which grouped border row names the swatch.
enum class BorderRow {
    stroke,  // Top/Left/Bottom/RightBorderStrokeColor
    gap,     // Top/Left/Bottom/RightBorderStrokeGapColor
};
// A colour named `name`, and `count` tables or table styles whose four
// borders' colours of the row are all that colour.
ByteVec bordered_by_one_swatch(BorderHolder holder, BorderRow row, std::size_t count,
                               const std::string& name);

}  // namespace quib::fixture::hostile_uses
