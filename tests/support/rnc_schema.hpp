// A reader of the IDML RELAX NG compact schema good enough for guard tests: which attributes
// and Properties children each element has, their enumeration types and the values of each
// enumeration. It follows the layout the authoring application generates, not all of RNC.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quib::fixture {

struct RncSchema {
    using Names = std::set<std::string, std::less<>>;
    std::map<std::string, Names, std::less<>> attributes;   // element -> attribute names
    std::map<std::string, Names, std::less<>> properties;   // element -> Properties children
    // (element, attribute) -> the named types of the attribute ("X_EnumValue", "xsd:boolean").
    std::map<std::pair<std::string, std::string>, Names> attribute_types;
    // Element name -> the named types inside it, for Properties children, with the shared
    // attribute groups ("X_TypeDef") it uses.
    std::map<std::string, Names, std::less<>> element_types;
    std::map<std::string, Names, std::less<>> enumerations;  // X_EnumValue -> values
    std::size_t files = 0;

    void read(std::string_view text);
};

// Every .rnc file below the folder; an empty schema (files 0) when there is none.
RncSchema load_rnc_schema(const std::string& folder);

}  // namespace quib::fixture
