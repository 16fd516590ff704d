// Spreads and master spreads with their pages and guides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "model/item.hpp"

namespace quib {

class Reader;

struct Page {
    std::uint32_t uid = 0;
};

struct Guide {
    std::uint32_t uid = 0;
};

struct Spread {
    std::uint32_t uid = 0;
    std::array<double, 6> transform{1, 0, 0, 1, 0, 0};
    std::optional<std::pair<std::string, std::string>> name;  // master spreads: prefix, base name
    std::vector<Page> pages;
    std::vector<PageItem> items;
    std::vector<Guide> guides;
};

// Serves spreads and master spreads alike.
Expected<Spread> read_spread(Reader& reader, std::uint32_t uid);

// Gives each page the margins and columns of its applied master; cannot fail.
void resolve_master_page_settings(std::vector<Spread>& spreads, std::vector<Spread>& master_spreads);

std::vector<MotionPreset> read_motion_presets(Reader& reader);

}  // namespace quib
