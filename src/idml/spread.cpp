#include "idml/spread.hpp"

#include "idml/context.hpp"
#include "idml/xml.hpp"
#include "model/records.hpp"
#include "model/spread.hpp"

namespace quib {

// Writes the root only until pages and page items are read.
std::string write_spread_xml(const WriterContext& context, const Spread& spread, bool master,
                             std::uint64_t& page_counter, std::span<const std::string>) {
    if (!master) page_counter += spread.pages.size();
    return write_empty_package_part(master ? "MasterSpread" : "Spread", context.dom_version);
}

void write_label(XmlWriter& writer, std::span<const LabelPair> labels) {
    if (labels.empty()) return;
    writer.start_element("Label");
    for (const LabelPair& pair : labels) {
        writer.write_empty_element("KeyValuePair", {{"Key", pair.key}, {"Value", pair.value}});
    }
    writer.end_element();
}

// The grid's font style only; its sizes, scales, alignments and font come
// with the spread writer.
void write_grid_data_information(const WriterContext&, XmlWriter& writer, const GridData& grid) {
    writer.start_element("GridDataInformation");
    writer.set_attribute("FontStyle", grid.font_style);
    writer.end_element();
}

}  // namespace quib
