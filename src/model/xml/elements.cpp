// The document's XML elements, built from the structure nodes of every story.
#include <algorithm>
#include <string>
#include <string_view>

#include "idml/names.hpp"
#include "keyed_hash.hpp"
#include "model/reader.hpp"
#include "model/seen_uids.hpp"
#include "model/xml/structure.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStoryClass = 0x201;
constexpr std::uint32_t kContentHolderClass = 0x2C65;
constexpr std::uint32_t kContentHolderChunk = 0x15B;

std::uint64_t key_id(const XmlElementKey& key) {
    return (std::uint64_t{key.first} << 32) | key.second;
}

// Where a node's parent chain ends. `length` counts the chain's entries,
// the node's own included, up to the root or up to where the walk stops.
struct Chain {
    bool reaches_root = false;
    std::size_t length = 0;
    std::string self_id;  // only for chains that reach the root within the depth limit
};

// Resolves every chain once: a node's result follows from its parent's, so
// a long chain costs time linear in its length, not quadratic.
class ChainResolver {
public:
    explicit ChainResolver(const XmlNodeMap& nodes) : nodes_(nodes) {}

    const Chain& resolve(const XmlStructureNode& start) {
        if (auto it = done_.find(key_id(start.key)); it != done_.end()) return it->second;
        // Walk up until a resolved node, a root, a missing parent or a node
        // already on this walk (a loop).
        std::vector<const XmlStructureNode*> path;
        HashMap<std::uint64_t, std::size_t> on_path;
        Chain base;  // what lies beyond path.back()
        std::size_t unresolved = 0;
        const XmlStructureNode* node = &start;
        while (true) {
            on_path.emplace(key_id(node->key), path.size());
            path.push_back(node);
            const auto parent = nodes_.find(node->parent);
            if (parent == nodes_.end()) break;  // no path, base stays empty
            if (parent->second.is_root) {
                base = Chain{true, 0, "d"};
                break;
            }
            const std::uint64_t id = key_id(parent->second.key);
            if (auto it = done_.find(id); it != done_.end()) {
                base = it->second;
                break;
            }
            if (auto it = on_path.find(id); it != on_path.end()) {
                // Every node of the loop walks round it once before it meets itself.
                const std::size_t loop = path.size() - it->second;
                for (std::size_t i = it->second; i < path.size(); ++i) {
                    done_[key_id(path[i]->key)] = Chain{false, loop, {}};
                }
                unresolved = it->second;
                base = Chain{false, loop, {}};
                path.resize(unresolved);
                break;
            }
            node = &parent->second;
        }
        for (std::size_t i = path.size(); i-- > 0;) {
            Chain chain{base.reaches_root, base.length + 1, {}};
            if (chain.reaches_root && chain.length <= kMaxXmlElementDepth) {
                chain.self_id = base.self_id + "i" + hex(path[i]->key.second);
            }
            base = done_[key_id(path[i]->key)] = std::move(chain);
        }
        return done_.at(key_id(start.key));
    }

private:
    const XmlNodeMap& nodes_;
    HashMap<std::uint64_t, Chain> done_;
};

// The page item a content holder names; none when its chunk does not hold one.
Expected<std::optional<std::uint32_t>> read_holder_item(Reader& reader, std::uint32_t holder) {
    auto chunk = reader.get_chunk(holder, kContentHolderChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() < 8) return std::nullopt;
    Cursor cursor = reader.cursor(Bytes(**chunk));
    auto skipped = cursor.skip_bytes(4);
    auto item = cursor.read_u32();
    if (!skipped || !item || *item == 0) return std::nullopt;
    return *item;
}

// Holders by UID, each read once however many elements name it.
using HolderItems = HashMap<std::uint32_t, Expected<std::optional<std::uint32_t>>>;

// Content of any other class, or of a UID without class, is kept as it
// stands: whether the package writes it is known only when it is written.
Expected<std::optional<XmlContent>> read_content(Reader& reader, const XmlStructureNode& node,
                                                 HolderItems& holders) {
    if (node.content == 0) return std::nullopt;
    const auto class_id = find_class_of_uid(reader.database(), node.content);
    if (class_id == kStoryClass) return XmlContent{XmlContentKind::Story, node.content};
    if (class_id == kContentHolderClass) {
        const auto& item = read_once(holders, node.content,
                                     [&] { return read_holder_item(reader, node.content); });
        if (!item) return std::unexpected(item.error());
        if (!*item) return std::nullopt;
        return XmlContent{XmlContentKind::Item, **item};
    }
    return XmlContent{XmlContentKind::Object, node.content, class_id};
}

// An element whose names are still to be paid, at its depth below the root.
struct PendingElement {
    XmlElementKey key{};
    XmlElementKey parent{};
    std::size_t depth = 0;
    std::uint32_t tag = 0;
    XmlElement element{};
};

// The repeated bytes an element's names add to the package: its Self id,
// repeated again by every XMLAttribute Self, past kFreeXmlIdBytes each,
// and its tag's name in MarkupTag past kFreeReferenceNameBytes.
class XmlNameCosts {
public:
    std::uint64_t of(const XmlElement& element, std::uint32_t tag_uid) {
        const std::size_t id = element.self_id.size();
        const std::uint64_t id_cost = id > kFreeXmlIdBytes ? id - kFreeXmlIdBytes : 0;
        auto tag = tags_.find(tag_uid);
        if (tag == tags_.end()) {
            const std::size_t name = attribute_value_bytes(escape_name(element.tag));
            tag = tags_.emplace(tag_uid, reference_name_cost(name)).first;
        }
        return (std::uint64_t{element.attributes.size()} + 1) * id_cost + tag->second;
    }

private:
    HashMap<std::uint32_t, std::size_t> tags_;
};

// The attributes of an element, each name once: an attribute's Self is its
// element's id and its name, so a repeat would write that Self twice.
std::vector<std::pair<std::string, std::string>> distinct_attributes(
    Reader& reader, const XmlElementKey& key,
    const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::vector<std::pair<std::string, std::string>> kept;
    kept.reserve(attributes.size());
    HashSet<std::string_view> names;
    for (const auto& attribute : attributes) {
        if (names.insert(attribute.first).second) {
            kept.push_back(attribute);
            continue;
        }
        reader.push_warning("XML attribute named again", [&] {
            return "XML element " + format_xml_key(key) + ": attribute " + shown_text(attribute.first) +
                   " is named again; left out";
        });
    }
    return kept;
}

}  // namespace

Expected<XmlElementMap> build_xml_elements(
    Reader& reader, const HashMap<std::uint32_t, std::string>& tag_names) {
    const XmlNodeMap& nodes = reader.xml_node_placements;
    // Each tag's name once, shared by its elements.
    HashMap<std::uint32_t, XmlTagName> shared_names;
    for (const auto& [uid, name] : tag_names) shared_names.emplace(uid, XmlTagName(name));
    ChainResolver chains(nodes);
    HolderItems holders;
    std::vector<PendingElement> pending;
    for (const auto& [key, node] : nodes) {
        if (node.is_root) continue;
        const auto tag = shared_names.find(node.tag);
        if (tag == shared_names.end()) {
            reader.push_warning("XML element of an unknown tag", [&] {
                return "XML element " + format_xml_key(key) + " left out: tag " +
                       decimal(node.tag) + " unknown";
            });
            continue;
        }
        const Chain& chain = chains.resolve(node);
        if (chain.length > kMaxXmlElementDepth) {
            reader.push_warning("XML element nested too deep", [&] {
                return "XML element " + format_xml_key(key) + " left out: nested more than " +
                       decimal(kMaxXmlElementDepth) + " deep";
            });
            continue;
        }
        if (!chain.reaches_root) {
            reader.push_warning("XML element without a path to the root", [&] {
                return "XML element " + format_xml_key(key) + " left out: no path to the root";
            });
            continue;
        }
        auto content = read_content(reader, node, holders);
        if (!content) return std::unexpected(content.error());
        pending.push_back({key, node.parent, chain.length, node.tag,
                           XmlElement{chain.self_id, tag->second,
                                      distinct_attributes(reader, key, node.attributes), *content}});
    }

    // Parents are paid before their children: an element the budget cannot
    // pay is left out with everything below it.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto& a, const auto& b) { return a.depth < b.depth; });
    XmlElementMap elements;
    PathBudget budget;
    XmlNameCosts costs;
    HashSet<std::uint64_t> unpaid;
    for (PendingElement& p : pending) {
        if (unpaid.contains(key_id(p.parent))) {
            unpaid.insert(key_id(p.key));
            continue;
        }
        if (!budget.take(costs.of(p.element, p.tag))) {
            unpaid.insert(key_id(p.key));
            reader.push_warning("XML element left out for repeated names", [&] {
                return "XML element " + format_xml_key(p.key) +
                       " left out: names built from paths repeat more than " +
                       decimal(kMaxRepeatedPathBytes) + " bytes";
            });
            continue;
        }
        elements.emplace(p.key, std::move(p.element));
    }
    return elements;
}

}  // namespace quib
