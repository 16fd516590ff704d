// An XML element tree node: default values, merged elements and extra
// elements written under Properties.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quib {

struct Element {
    std::string name;
    // In order; a name may occur twice, lookups take the first.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;
    std::optional<std::string> text;  // absent, not empty, when there is none
};

}  // namespace quib
