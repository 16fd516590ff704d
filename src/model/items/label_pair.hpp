// One key and value of an object's label, shared by page items, behaviours
// and the document's own labels.
#pragma once

#include <string>

namespace quib {

struct LabelPair {
    std::string key;
    std::string value;

    bool operator==(const LabelPair&) const = default;
};

}  // namespace quib
