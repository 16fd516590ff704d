// Spread and master-spread parts, and the small element writers that page
// items and the designmap share.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quib {

struct WriterContext;
struct Spread;
struct LabelPair;
struct GridData;
class XmlWriter;

// The part of one spread ("idPkg:Spread") or master spread
// ("idPkg:MasterSpread"). For a spread, `page_counter` is the index of its
// first page into the page names and the context's page section entries, and
// is advanced by one per page; a master spread leaves it unchanged.
std::string write_spread_xml(const WriterContext& context, const Spread& spread, bool master,
                             std::uint64_t& page_counter, std::span<const std::string> page_names);

// One Label element with a KeyValuePair per pair; nothing for no pairs.
void write_label(XmlWriter& writer, std::span<const LabelPair> labels);

// One GridDataInformation element of a layout-grid record.
void write_grid_data_information(const WriterContext& context, XmlWriter& writer,
                                 const GridData& grid);

}  // namespace quib
