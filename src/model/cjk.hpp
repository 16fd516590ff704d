// Mojikumi and kinsoku tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quib {

// One spacing override of a mojikumi table.
struct MojikumiAkiEntry {
    std::uint16_t target_class = 0;
    std::uint16_t side_class = 0;
    double minimum = 0;
    double desired = 0;
    double maximum = 0;
    std::uint16_t compression_priority = 0;
    bool aki_does_not_float = false;
    bool side_is_after_target = false;

    bool operator==(const MojikumiAkiEntry&) const = default;
};

// The settings record of a mojikumi table (chunk 0x420A).
struct MojikumiSettings {
    std::vector<MojikumiAkiEntry> entries;
    std::uint16_t based_on_set = 0;  // the built-in set "kMojikumiDefaultName{}"

    bool operator==(const MojikumiSettings&) const = default;
};

struct CjkTable {
    std::string name;
    bool builtin = false;
    std::uint8_t kind = 0;  // 0 kinsoku, 1 mojikumi
    std::uint32_t uid = 0;
    std::optional<MojikumiSettings> settings;  // mojikumi tables that have the record
};

}  // namespace quib
