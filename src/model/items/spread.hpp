// Spreads and master spreads with their pages, guides and page items.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "model/colour/colour.hpp"
#include "model/items/item.hpp"
#include "model/records/records.hpp"

namespace quib {

class Reader;

struct PageMargins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool own = false;  // false: the page takes its master's margins
};

// Column positions, two per column: one list shared by the page that holds
// it and every page that takes it from that page as its master.
class ColumnPositions {
public:
    ColumnPositions() = default;
    ColumnPositions(std::vector<double> positions)
        : list_(std::make_shared<const std::vector<double>>(std::move(positions))) {}
    ColumnPositions(std::initializer_list<double> positions) : ColumnPositions(std::vector<double>(positions)) {}

    const std::vector<double>& values() const {
        static const std::vector<double> kNone;
        return list_ ? *list_ : kNone;
    }
    std::size_t size() const { return values().size(); }
    // The same list for every page that shares it.
    const void* identity() const { return list_.get(); }
    bool operator==(const ColumnPositions& other) const { return values() == other.values(); }
    bool operator==(const std::vector<double>& other) const { return values() == other; }

private:
    std::shared_ptr<const std::vector<double>> list_;
};

struct PageColumns {
    ColumnPositions positions;
    double gutter = 0;
    bool own = false;  // false: the page takes its master's columns
    std::optional<std::uint16_t> direction;
};

struct Page {
    std::uint32_t uid = 0;
    Transform transform = kIdentityTransform;
    std::array<double, 4> bounds{};  // left, top, right, bottom
    std::optional<std::uint32_t> applied_master;
    Transform master_page_transform = kIdentityTransform;
    std::optional<PageMargins> margins;
    std::optional<PageColumns> columns;
    std::optional<GridData> grid;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> override_list;
    std::vector<std::uint32_t> tab_order;
    std::optional<bool> use_master_grid;
    std::optional<std::uint32_t> grid_starting_point;
    std::optional<std::uint32_t> layout_rule;
    PageColour page_colour{PageColour::Kind::UseMasterColor, {}};
};

// The properties in which an object overrides its master: marker and ids.
struct OverriddenProps {
    std::uint32_t marker = 0;
    std::vector<std::uint32_t> ids;
};

struct Guide {
    std::uint32_t uid = 0;
    std::uint32_t layer = 0;
    double location = 0;
    std::uint32_t page = 0;  // a UID that names no page of the spread: a spread guide
    bool horizontal = false;
    double view_threshold = 0;
    std::uint32_t colour = 0;
    bool fit_to_page = false;
    std::optional<std::uint32_t> guide_type;
    std::optional<double> guide_zone;
    bool locked = false;
    std::optional<OverriddenProps> overrides;
};

struct Spread {
    std::uint32_t uid = 0;
    Transform transform = kIdentityTransform;
    std::uint32_t binding_location = 0;
    std::optional<std::pair<std::string, std::string>> name;  // master spreads: prefix, base name
    std::vector<Page> pages;
    std::vector<PageItem> items;
    std::vector<Guide> guides;
    // Line art and text, then gradient and mesh.
    std::optional<std::pair<double, double>> flattener_resolutions;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> page_transition;  // type, direction
    std::optional<std::uint16_t> page_shuffle;
    std::optional<std::uint16_t> show_master_items;
    std::optional<std::uint32_t> primary_text_story;
    TimingSettings timing;
};

// Serves spreads and master spreads alike.
Expected<Spread> read_spread(Reader& reader, std::uint32_t uid);

// Gives each page the margins and columns of its applied master; cannot fail.
void resolve_master_page_settings(std::vector<Spread>& spreads, std::vector<Spread>& master_spreads);

std::vector<MotionPreset> read_motion_presets(Reader& reader);

}  // namespace quib
