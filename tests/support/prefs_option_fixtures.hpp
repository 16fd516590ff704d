// Chunks of the preference object's option and default records, in either
// byte order: footnote, endnote and index options, the index header set, the
// page-item default tables and the grid data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indd_builder.hpp"
#include "model/prefs/prefs.hpp"

namespace quib::fixture::prefs {

// The 78 bytes of one footnote rule.
ByteVec footnote_rule_bytes(ByteOrder order, const FootnoteRule& rule);

// A footnote chunk: the fixed fields of `options`, its three texts, then a
// rule block of `block_size` bytes (172 or 174 carry the rule settings of
// `options`, any other size is filled with zeros).
ByteVec footnote_chunk(ByteOrder order, const FootnoteOptions& options, std::size_t block_size);

// An endnote chunk holding every field of `options` in stored order.
ByteVec endnote_chunk(ByteOrder order, const EndnoteOptions& options);

// An index options chunk holding `options`; `switch_byte` is written to each
// of the two leading switches and to byte 10 of the 14 switch bytes.
ByteVec index_options_chunk(ByteOrder order, const IndexOptions& options);

struct IndexHeaderSection {
    std::string sorting;
    std::string document;
    std::string ui;
    bool ui_builtin = false;
    std::uint16_t language = 0;
};

struct IndexHeaderGroup {
    std::string internal_name;
    bool internal_builtin = false;
    std::string ui_string;
    bool ui_builtin = false;
    std::string document_string;
    std::uint16_t visibility = 1;
    std::vector<IndexHeaderSection> sections;
};

// An index header chunk: the set's name (built in or not), its numbers, then
// the groups.
ByteVec index_header_chunk(ByteOrder order, std::string_view name, bool builtin,
                           const std::vector<IndexHeaderGroup>& groups);

// A triple table: 8 unread bytes, the count, then the triples.
ByteVec triple_table(ByteOrder order, std::uint32_t count,
                     const std::vector<PageItemDefaultTriple>& triples);

// A 34-byte page-item reference chunk naming the three UIDs.
ByteVec page_item_references_chunk(ByteOrder order, std::uint32_t first, std::uint32_t second,
                                   std::uint32_t third);

// A grid record (font UID, style, five doubles, four codes), with the story
// grid's 4 unread bytes and character count size when `count_size` is given.
ByteVec grid_data_chunk(ByteOrder order, std::uint32_t font_uid, std::string_view style,
                        double point_size, double horizontal_scale,
                        std::optional<double> count_size);

}  // namespace quib::fixture::prefs
