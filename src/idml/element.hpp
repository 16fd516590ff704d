// An XML element tree node: default values, merged elements and extra
// elements written under Properties.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/attribute_text.hpp"

namespace quib {

// One (name, value) attribute; order is kept and a name may occur twice.
using ElementAttribute = std::pair<std::string, AttributeText>;
using ElementAttributes = std::vector<ElementAttribute>;

// Copies are deep.
struct Element {
    std::string name;
    // In order; a name may occur twice, lookups take the first.
    ElementAttributes attributes;
    std::vector<Element> children;
    // Absent, not empty, when there is none; a reference's text where the
    // element is a value of type "object".
    std::optional<AttributeText> text;

    // The value of the first attribute of that name.
    const std::string* attribute(std::string_view attribute_name) const {
        for (const auto& [key, value] : attributes) {
            if (key == attribute_name) return &value.str();
        }
        return nullptr;
    }
    // The first child of that name.
    const Element* child(std::string_view child_name) const {
        for (const auto& c : children) {
            if (c.name == child_name) return &c;
        }
        return nullptr;
    }
    Element* child(std::string_view child_name) {
        return const_cast<Element*>(std::as_const(*this).child(child_name));
    }

    bool operator==(const Element&) const = default;
};

}  // namespace quib
