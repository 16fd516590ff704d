// What the story part writer takes from the writers of other parts: TOC
// style and named grid references, the grid element, style mappings and
// the XML element that holds a story's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "idml/attribute_text.hpp"
#include "model/records/records.hpp"
#include "model/styles/style.hpp"

namespace quib {

class XmlWriter;
struct Story;
struct WriterContext;

// AppliedTOCStyle: the Self id of the document's TOC style of that UID, else
// "n"; nothing (the attribute is not set) when the budget of name uses
// (NameUseBudget) cannot pay for it.
std::optional<AttributeText> applied_toc_style(const WriterContext& context,
                                             std::optional<std::uint32_t> uid);

// AppliedNamedGrid: "n" for none, the grid's Self id for a grid the document
// holds when the budget of name uses pays for it; nothing (the attribute is
// not set) otherwise.
std::optional<AttributeText> applied_named_grid(const WriterContext& context,
                                              const KindAndValue& named_grid);

// GridDataInformation of a frame-grid story.
void write_story_grid_data(const WriterContext& context, XmlWriter& writer, const GridData& grid);

// The story's ParaStyleMapping and CharStyleMapping elements.
void write_story_style_mappings(const WriterContext& context, XmlWriter& writer,
                                std::string_view owner, const StyleMappings& mappings);

// Opens the XMLElement whose content is this story, when the document's
// XML structure has one; the caller closes it after the text.
bool open_story_xml_element(const WriterContext& context, XmlWriter& writer, const Story& story);

}  // namespace quib
