// Mojikumi and kinsoku tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "object.hpp"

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
    std::uint16_t based_on_set = 0;  // 0 for none, else the built-in set "kMojikumiDefaultName{}"

    bool operator==(const MojikumiSettings&) const = default;
};

// The character sets of a kinsoku table, in stored order.
struct KinsokuCharacters {
    std::string cant_begin_line_chars;
    std::string cant_end_line_chars;
    std::string third_chars;  // kept, not written
    std::string hanging_punctuation_chars;
    std::string cant_be_separated_chars;

    bool operator==(const KinsokuCharacters&) const = default;
};

struct CjkTable {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    bool is_mojikumi = false;  // every other table is a kinsoku table
    std::optional<KinsokuCharacters> kinsoku;
    std::optional<MojikumiSettings> settings;
};

// The classes whose objects are composition tables.
bool is_cjk_table_class(std::uint32_t class_id);

// Nothing when the object holds no name chunk.
Expected<std::optional<CjkTable>> read_mojikumi_table(std::uint32_t uid, std::uint32_t class_id,
                                                      const Object& object);
Expected<MojikumiSettings> read_mojikumi_settings(ByteOrder order, std::uint8_t string_tag,
                                                  Bytes chunk);

}  // namespace quib
