// Spread and master-spread parts, and the small element writers that page
// items and the designmap share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "idml/attribute_text.hpp"
#include "model/items/item.hpp"

namespace quib {

struct WriterContext;
struct Spread;
struct Page;
struct LabelPair;
struct GridData;
class XmlWriter;

// The part of one spread ("idPkg:Spread") or master spread
// ("idPkg:MasterSpread"). For a spread, `page_counter` is the index of its
// first page into the context's page sections, and is advanced by one per
// page; a master spread leaves it unchanged.
std::string write_spread_xml(const WriterContext& context, const Spread& spread, bool master,
                             std::uint64_t& page_counter);

// One Label element with a KeyValuePair per pair; nothing for no pairs.
void write_label(XmlWriter& writer, std::span<const LabelPair> labels);

// One GridDataInformation element: font style, sizes and akis, the scales
// when they are 1.0, the alignments when they are the standard ones, and
// the applied font when the document holds it.
void write_grid_data_information(const WriterContext& context, XmlWriter& writer,
                                 const GridData& grid);

// PrimaryTextFrame of a master spread: "n" without a primary story, else
// the first frame of that story on the spread; none when there is no such
// frame or it is not written.
std::optional<AttributeText> primary_text_frame_ref(const WriterContext& context, const Spread& spread);

// The box of the pages' corners in spread coordinates; NaN never wins.
std::optional<BoundingBox> pages_bounding_box(std::span<const Page> pages,
                                              std::optional<BoundingBox> start = std::nullopt);

}  // namespace quib
