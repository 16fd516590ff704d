// The attributes of a start tag in written XML, or of a parsed element, for
// tests that check what a writer set and in which order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/element.hpp"

namespace quib::fixture {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// The attributes of the first start tag of that name at or after `from`,
// in order, values as written; empty when there is no such tag.
inline XmlAttributes start_tag_attributes(std::string_view xml, std::string_view name,
                                          std::size_t from = 0) {
    XmlAttributes attributes;
    std::string open = "<";
    open += name;
    std::size_t start = xml.find(open, from);
    while (start != std::string_view::npos) {
        const char next = start + open.size() < xml.size() ? xml[start + open.size()] : '\0';
        if (next == ' ' || next == '>' || next == '/') break;
        start = xml.find(open, start + 1);
    }
    if (start == std::string_view::npos) return attributes;
    const std::size_t end = xml.find('>', start);
    std::size_t at = start + open.size() + 1;
    while (at < end) {
        const std::size_t eq = xml.find("=\"", at);
        if (eq == std::string_view::npos || eq > end) break;
        const std::size_t close = xml.find('"', eq + 2);
        attributes.emplace_back(std::string(xml.substr(at, eq - at)),
                                std::string(xml.substr(eq + 2, close - eq - 2)));
        at = close + 2;
    }
    return attributes;
}

// The value of an attribute, or "(absent)".
template <class Value>
std::string attribute_value(const std::vector<std::pair<std::string, Value>>& attributes, std::string_view name) {
    for (const auto& [n, v] : attributes) {
        if (n == name) return std::string(std::string_view(v));
    }
    return "(absent)";
}

template <class Value>
std::vector<std::string> attribute_names(const std::vector<std::pair<std::string, Value>>& attributes) {
    std::vector<std::string> names;
    for (const auto& [name, value] : attributes) names.push_back(name);
    return names;
}

// The value of an element's attribute, "(absent)" without one and "(no
// element)" without the element.
inline std::string attr(const Element* element, std::string_view name) {
    if (!element) return "(no element)";
    const std::string* value = element->attribute(name);
    return value ? *value : "(absent)";
}
inline std::string attr(const Element& element, std::string_view name) { return attr(&element, name); }

}  // namespace quib::fixture
