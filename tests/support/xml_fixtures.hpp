// XML node objects and marker trees of the story XML structure, in either
// byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "indd_builder.hpp"
#include "model/xml/structure.hpp"

namespace quib::fixture::xml {

inline constexpr std::uint32_t kXmlNodeObjectTag = 0x16127;
inline constexpr std::uint32_t kXmlElementEntry = 0xBF34;
inline constexpr std::uint32_t kXmlRootEntry = 0xBF2F;

struct XmlNodeSpec {
    XmlElementKey key{};
    XmlElementKey parent{};
    std::uint32_t tag = 0;
    std::uint32_t content = 0;
    // Item 0x1032 is written when either marker is set; 0xFFFFFFFF stands for none.
    std::optional<std::uint32_t> start_marker{};
    std::optional<std::uint32_t> end_marker{};
    std::vector<std::pair<std::string, std::string>> attributes{};  // non-empty: the attribute header
    std::vector<XmlElementKey> children{};
    std::uint32_t plain_header = 22;  // header bytes without attributes: 22, 20 or 4
    bool root = false;
};

// The node record (item 0xBF0D).
ByteVec xml_node_record(ByteOrder order, const XmlNodeSpec& node);

// A node entry: the item count and the items (0x1032 markers, then 0xBF0D
// holding `record`).
ByteVec xml_node_entry(ByteOrder order, const XmlNodeSpec& node, const ByteVec& record);
ByteVec xml_node_entry(ByteOrder order, const XmlNodeSpec& node);

// Chunk 0x16127: the next object's UID, the skipped header and list, then
// one entry per (class, bytes).
ByteVec xml_node_chunk(ByteOrder order, std::uint32_t next,
                       const std::vector<std::pair<std::uint32_t, ByteVec>>& entries);
// The same with one entry per node, of the element or root class.
ByteVec xml_node_chunk(ByteOrder order, std::uint32_t next, const std::vector<XmlNodeSpec>& nodes);

struct MarkerRecordSpec {
    std::uint32_t offset = 0;
    std::uint32_t id = 0;
    std::uint16_t flags = 0;  // bit 1: a child after, bit 0: a child before
};

// Chunk 0xCA57: a non-zero first word, then the records in pre-order.
ByteVec xml_marker_tree(ByteOrder order, const std::vector<MarkerRecordSpec>& records);

inline constexpr std::uint32_t kXmlStrandClass = 0x2B8;
inline constexpr std::uint32_t kXmlNodeObjectClass = 0x2C6;

// The XML side of one story: the story object with chunk 0x16126 naming
// the first node object (none: no chunk), the strand of class 0x2B8 with
// its marker tree (none: no chunk), and the node objects, each chained to
// the next of the list unless a chunk is given for it.
struct XmlStorySpec {
    std::uint32_t story = 0x20;
    std::uint32_t strand = 0x21;
    std::optional<std::uint32_t> first_node = 0x30;
    std::optional<std::vector<MarkerRecordSpec>> markers{};
    std::vector<std::pair<std::uint32_t, std::vector<XmlNodeSpec>>> node_objects{};
    std::vector<std::pair<std::uint32_t, ByteVec>> raw_node_objects{};  // chunk 0x16127 as given
};
std::vector<ObjectSpec> xml_story_objects(ByteOrder order, const XmlStorySpec& spec);

// What the elements of tagged_content_document may name: a frame on the
// spread holding a placed image, an image that no frame holds (so not
// written), a content holder naming the frame and one naming an item the
// document does not hold.
inline constexpr std::uint32_t kTaggedFrame = 0x40;
inline constexpr std::uint32_t kTaggedImage = 0x41;
inline constexpr std::uint32_t kLooseImage = 0x42;
inline constexpr std::uint32_t kFrameHolder = 0x43;
inline constexpr std::uint32_t kLostItemHolder = 0x45;

// A whole little-endian document, with what every real document holds (so
// that its package can be held to resolve every reference): one spread
// and page with kTaggedFrame, and an XML story whose root node (key
// (1, 1)) holds one point element per entry of `contents`, tagged "item",
// with keys (1, 2), (1, 3), ... (Self di2, di3, ...) and that content UID.
ByteVec tagged_content_document(const std::vector<std::uint32_t>& contents);

}  // namespace quib::fixture::xml
