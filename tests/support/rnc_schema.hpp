// A reader of the IDML RELAX NG compact schema good enough for guard tests: which attributes
// and Properties children each element has, their enumeration types and the values of each
// enumeration. It follows the layout the authoring application generates, not all of RNC.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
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

// The numbers the schema bounds. An element named alike in several places (in several parts,
// or by several owners) is bounded by all of them: the tightest range, required where any
// place requires it.
struct RncNumbers {
    struct Bound {
        std::string type;  // "xsd:double", "xsd:int" or "xsd:short"
        double min;
        double max;
        bool required;  // an attribute the element cannot stand without
        bool list;      // an attribute holding a list of such numbers
        bool operator==(const Bound&) const = default;
    };
    // (element, site, attribute) with site "Attribute", "Text" (the element's typed text) or
    // "Item" (the ListItems of the element); the attribute empty for the last two. Attributes
    // of the integer types are bounded by their type where no facet bounds them; typed text
    // only by facets.
    using Site = std::tuple<std::string, std::string, std::string>;
    std::map<Site, Bound> bounds;
    // The text of each typed value's type ("short") -> the xsd types its values pair with.
    std::map<std::string, std::set<std::string>, std::less<>> typed;
    std::size_t files = 0;
};

// The schema's datatype.rnc and the parts beside it in the folder, each part read with its
// own definitions and the shared ones; an empty result (files 0) when there is none.
RncNumbers load_rnc_numbers(const std::string& folder);

// What each element may carry, in every place a part can hold it, reached from each part's
// start: the attributes it allows and those it requires (in every choice it offers). An
// element is keyed by its name where every place defines it alike; where places differ, and
// for "Properties" and the children of a Properties element, by the path of names from the
// nearest element keyed by name alone, or from the part's root ("/" first): the context.
struct RncElements {
    struct Row {
        std::set<std::string> allowed;
        std::set<std::string> required;
        bool operator==(const Row&) const = default;
    };
    // (context, element) -> row; the context is empty for an element keyed by name.
    std::map<std::pair<std::string, std::string>, Row> rows;
    std::size_t files = 0;
};

// As load_rnc_numbers reads the parts; an empty result (files 0) when there is none. A place
// that defines an element two ways in one context is an exception: the reading cannot key it.
RncElements load_rnc_elements(const std::string& folder);

}  // namespace quib::fixture
