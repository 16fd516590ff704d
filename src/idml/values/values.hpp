// The embedded default-value documents (ObjectStyleValues, ElementValues, RootStyleValues,
// PreferenceValues), the small XML reader they are read with, and the lookups that turn their
// version blocks into the defaults of one element for one DOM major version.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "idml/element.hpp"

namespace quib {

// Reads a document; input it does not accept (unclosed elements, no element at all, a tag
// without ">", more than kMaxValuesDepth open elements) gives an empty Element.
Element parse_values_xml(std::string_view text);
inline constexpr std::size_t kMaxValuesDepth = 256;

// Resolves the five named entities and character references; anything else is kept as text.
std::string decode_xml_entities(std::string_view text);

// The two documents kept for the run, parsed on first use.
const Element& object_style_values();
const Element& element_values();

// Whether a block's first MinimumVersion and MaximumVersion admit the DOM major version; an
// unparsable bound excludes the block.
bool element_applies_to_version(const Element& block, std::uint32_t version);

// The merged defaults of the element a path names ("Spread" or "Spread/FlattenerPreference")
// from the ElementValues blocks of one kind ("Values" or "WhenWritten") that apply.
std::optional<Element> lookup_values(std::string_view kind, std::string_view path,
                                     std::uint32_t version);

// lookup_values kept for one run, for writers that ask for the same element's
// defaults once per style or item. A reference stays valid while the cache
// lives; the cache lives in the run's WriterContext, so the documents of one
// process (a fuzzer, the tests) do not pile up entries.
class ValuesCache {
public:
    const std::optional<Element>& lookup(std::string_view kind, std::string_view path,
                                         std::uint32_t version);

private:
    std::map<std::tuple<std::string, std::string, std::uint32_t>, std::optional<Element>, std::less<>>
        entries_;
};

// The attributes of lookup_values("Values", ...) without Present markers, or none.
ElementAttributes element_default_attributes(std::string_view path, std::uint32_t version);

// The attributes of lookup_values("WhenWritten", ...), or none.
ElementAttributes when_written_values(std::string_view path, std::uint32_t version);

// An element every designmap of the version carries (first Present is "true"), without its
// Present markers; none otherwise.
std::optional<Element> designmap_element_values(std::string_view path, std::uint32_t version);

// A copy of the entry of the first Keyed block for the tag whose key attribute has that value.
std::optional<Element> lookup_keyed_values(std::string_view tag, std::string_view key_value);

// Whether a block is a List block for the tag that applies to the version.
bool match_list_tag(const Element& block, std::string_view tag, std::uint32_t version);

// The children of every matching List block of ElementValues, in document order.
std::vector<Element> list_values(std::string_view tag, std::uint32_t version);

// The merged defaults of a root style (from RootStyleValues, parsed for this call).
Element root_style_values(std::string_view style_name, std::uint32_t version);

// The merged ObjectStyle defaults of every non-root object style.
Element lookup_object_style_values(std::uint32_t version);

// The merged preference elements, in order of first appearance (PreferenceValues, parsed for
// this call).
std::vector<Element> preference_values(std::uint32_t version);

// Merges defaults into a target in place: missing attributes are appended, a typed target
// (one with a type attribute) is taken whole, children merge by name.
void merge_element_defaults(Element& target, const Element& defaults);

// Walks down from the root by child names, creating missing children (Properties first, others
// last), and sets the pairs on the element reached, which it returns.
Element& set_path_attributes(Element& root, std::span<const std::string_view> names,
                             const ElementAttributes& pairs);

Element clone_element(const Element& element);

// List edits: each removes every match and keeps the order of the rest.
void keep_properties_children(Element& element);
void remove_attribute(ElementAttributes& attributes, std::string_view name);
void remove_present_attributes(ElementAttributes& attributes);
void remove_writing_direction(ElementAttributes& attributes);

// Element defaults of one package, computed once per path for the package's DOM major version
// and shared afterwards. The writer context holds one; lookups go through a guard so a context
// taken read-only can still fill it. Movable, not copyable.
class ElementDefaultsCache {
public:
    explicit ElementDefaultsCache(std::uint32_t dom_major)
        : dom_major_(dom_major), state_(std::make_unique<State>()) {}

    std::shared_ptr<const ElementAttributes> get(std::string_view path) const;
    std::uint32_t dom_major() const { return dom_major_; }
    std::size_t size() const;

private:
    struct State {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<const ElementAttributes>, std::less<>> entries;
    };
    std::uint32_t dom_major_;
    std::unique_ptr<State> state_;
};

// element_default_attributes(path, the cache's version), from the cache.
std::shared_ptr<const ElementAttributes> cached_element_defaults(const ElementDefaultsCache& cache,
                                                                 std::string_view path);

}  // namespace quib
