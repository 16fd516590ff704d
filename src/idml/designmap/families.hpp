// The element families that designmap.xml holds itself, each written into
// the open Document element in the order the designmap writer calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "idml/element.hpp"

namespace quib {

// "true" or "false", the IDML booleans.
inline std::string_view boolean_text(bool value) { return value ? "true" : "false"; }

struct WriterContext;
struct MojikumiSettings;
struct NamedGrid;
struct SectionPageRange;
class XmlWriter;

// KinsokuTable, MojikumiTable, NumberingList, NamedGrid and MotionPreset.
void write_composition_tables(const WriterContext& context, XmlWriter& writer);
void write_numbering_lists(const WriterContext& context, XmlWriter& writer);
void write_named_grids(const WriterContext& context, XmlWriter& writer);
void write_motion_presets(const WriterContext& context, XmlWriter& writer);
// "NamedGrid/" and the escaped name ("$ID/" before a built-in one).
std::string named_grid_self_id(const NamedGrid& grid);
// The based-on set and the aki overrides, into the open MojikumiTable.
void write_mojikumi_table(XmlWriter& writer, const MojikumiSettings& settings);
// The header set of an index sort option's header group id, if any.
std::optional<std::string_view> index_header_set_name(std::string_view option_name,
                                                      std::string_view group_id);

// One document preference block (EndnoteOption, WatermarkPreference, ...),
// written only when the default values or its own rule call for it.
void write_document_preferences(const WriterContext& context, XmlWriter& writer,
                                std::string_view element_name);
// An element with type="enumeration" and the text.
Element enumeration_property_element(std::string_view name, std::string_view text);

void write_text_variables(const WriterContext& context, XmlWriter& writer);

// Layer (all but the first stored one), Section and DocumentUser.
void write_layers(const WriterContext& context, XmlWriter& writer);
void write_sections(const WriterContext& context, XmlWriter& writer);
// One Section per range; the n-th range takes the n-th alternate layout length.
void write_section_elements(const WriterContext& context, XmlWriter& writer,
                            std::span<const SectionPageRange> ranges,
                            std::span<const std::uint64_t> alternate_layout_lengths);
void write_document_users(const WriterContext& context, XmlWriter& writer);

void write_cross_reference_formats(const WriterContext& context, XmlWriter& writer);

// ColorGroup, ABullet, IndexingSortOption, Assignment and Article.
void write_colour_groups(const WriterContext& context, XmlWriter& writer);
void write_bullets(const WriterContext& context, XmlWriter& writer);
void write_sort_options(const WriterContext& context, XmlWriter& writer);
void write_assignments(const WriterContext& context, XmlWriter& writer);
void write_articles(const WriterContext& context, XmlWriter& writer);

}  // namespace quib
