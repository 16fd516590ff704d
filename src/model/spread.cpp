#include "model/spread.hpp"

#include "model/reader.hpp"

namespace quib {

// Spreads, pages and page items are read by later work; until then a spread
// is its UID with every setting at its default.
Expected<Spread> read_spread(Reader&, std::uint32_t uid) {
    Spread spread;
    spread.uid = uid;
    return spread;
}

void resolve_master_page_settings(std::vector<Spread>&, std::vector<Spread>&) {}

Expected<std::vector<LabelPair>> decode_label_pairs(ByteOrder, std::uint8_t, Bytes,
                                                    std::uint64_t) {
    return std::vector<LabelPair>{};
}

}  // namespace quib
