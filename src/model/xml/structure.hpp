// The document's XML structure: the node objects that stories chain, the
// marker tree of a story's text, and the element tree built from the nodes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/cursor.hpp"
#include "warnings.hpp"

namespace quib {

class Reader;

using XmlElementKey = std::pair<std::uint32_t, std::uint32_t>;

// One node of a story's XML node chain.
struct XmlStructureNode {
    XmlElementKey key{};
    XmlElementKey parent{};
    std::uint32_t tag = 0;      // UID of the XML tag
    std::uint32_t content = 0;  // story or content holder; 0 for none
    std::optional<std::uint32_t> start_marker{};
    std::optional<std::uint32_t> end_marker{};
    std::vector<std::pair<std::string, std::string>> attributes{};  // stored order
    std::vector<XmlElementKey> children{};
    bool is_root = false;  // entry class 0xBF2F

    bool operator==(const XmlStructureNode&) const = default;
};

// What an element holds: a story, the page item that a content holder
// names, or an object of any other class named by its own UID (a placed
// graphic, a page item). The package names it only where it writes that
// UID as a Self; the writer decides.
enum class XmlContentKind : std::uint8_t { Story, Item, Object };

struct XmlContent {
    XmlContentKind kind = XmlContentKind::Story;
    std::uint32_t uid = 0;
    // For Object content, the class of `uid` (none when the UID has no
    // class), for the warning when the package does not write it.
    std::optional<std::uint32_t> class_id{};

    bool operator==(const XmlContent&) const = default;
};

// One element of the document's XML structure.
// An element's tag name: one text shared by every element of the tag.
class XmlTagName {
public:
    XmlTagName() = default;
    XmlTagName(std::string name) : name_(std::make_shared<const std::string>(std::move(name))) {}
    XmlTagName(const char* name) : XmlTagName(std::string(name)) {}

    const std::string& text() const {
        static const std::string kNone;
        return name_ ? *name_ : kNone;
    }
    operator std::string_view() const { return text(); }
    bool operator==(const XmlTagName& other) const { return text() == other.text(); }

private:
    std::shared_ptr<const std::string> name_;
};

struct XmlElement {
    std::string self_id{};  // "d", then "i" and each ancestor's b half, top-most first
    XmlTagName tag{};
    std::vector<std::pair<std::string, std::string>> attributes{};
    std::optional<XmlContent> content{};

    bool operator==(const XmlElement&) const = default;
};

using XmlElementMap = std::map<XmlElementKey, XmlElement>;
using XmlNodeMap = std::map<XmlElementKey, XmlStructureNode>;

// Chains deeper than this are left out: each Self id repeats its chain.
inline constexpr std::size_t kMaxXmlElementDepth = 100;

// Up to this many bytes an element's Self id, and each XMLAttribute's
// repeat of it, is free; the bytes past it are paid from the budget of
// repeated path bytes (real documents' ids are shorter by far). An
// attribute costs ten bytes of input at least: past this, a deep element
// with many attributes would multiply its file many times over.
inline constexpr std::size_t kFreeXmlIdBytes = 64;

// "(a, b)" in decimal, as the warnings name a key.
WarningText format_xml_key(const XmlElementKey& key);

// Marker id to character position, from chunk 0xCA57 of a story's text strand.
Expected<std::map<std::uint32_t, std::uint64_t>> read_xml_marker_tree(ByteOrder order,
                                                                     std::uint8_t string_tag,
                                                                     Bytes chunk);

// Appends the nodes of one node object (chunk 0x16127) and gives the UID of
// the next node object, 0 for none.
Expected<std::uint32_t> read_xml_node(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                      std::vector<XmlStructureNode>& nodes);

// Every node of the chain starting at `first_uid`, in reading order; the
// chain ends at UID 0, at an object without the chunk, or at a UID seen before.
Expected<std::vector<XmlStructureNode>> read_story_xml(ByteOrder order, std::uint8_t string_tag,
                                                       std::uint32_t first_uid, Reader& reader);

// The elements of every node in the reader's xml_node_placements whose
// chain reaches a root and whose tag is known. Content of any class is
// kept for the writer; only a content holder that cannot be read fails.
// The bytes their names repeat (see kFreeXmlIdBytes) are paid from a
// budget of kMaxRepeatedPathBytes, parents first; an element it cannot pay
// is left out with everything below it, with a warning.
Expected<XmlElementMap> build_xml_elements(
    Reader& reader, const HashMap<std::uint32_t, std::string>& tag_names);

}  // namespace quib
