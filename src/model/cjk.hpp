// Mojikumi and kinsoku tables.
#pragma once

#include <cstdint>
#include <string>

namespace quib {

struct CjkTable {
    std::string name;
    bool builtin = false;
    std::uint8_t kind = 0;  // 0 kinsoku, 1 mojikumi
    std::uint32_t uid = 0;
};

}  // namespace quib
