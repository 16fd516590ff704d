// Builders of spread, page, guide and page-item objects for the tests of
// their readers and writers, in either byte order.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indd_builder.hpp"
#include "model/document.hpp"
#include "opened_indd.hpp"
#include "record_fixtures.hpp"  // flagged

namespace quib::fixture {

// Chunk data in one byte order.
ByteVec u16s(ByteOrder order, std::initializer_list<std::uint16_t> values);
ByteVec u32s(ByteOrder order, std::initializer_list<std::uint32_t> values);
ByteVec f64s(ByteOrder order, std::initializer_list<double> values);
// A 32-bit count and the values; after an 8-byte header when asked.
ByteVec counted(ByteOrder order, const std::vector<std::uint32_t>& values, bool header = false);
ByteVec matrix(ByteOrder order, const std::array<double, 6>& m);
ByteVec join(std::initializer_list<ByteVec> parts);
ByteVec zeros(std::size_t n);

// Class ids of the objects these tests build.
inline constexpr std::uint32_t kRootClass = 0xE01;
inline constexpr std::uint32_t kSpreadClass = 0x501;
inline constexpr std::uint32_t kMasterSpreadClass = 0x1401;
inline constexpr std::uint32_t kSpreadLayerClass = 0x301;
inline constexpr std::uint32_t kLayerClass = 0x302;
inline constexpr std::uint32_t kPageClass = 0x50F;
inline constexpr std::uint32_t kGuideClass = 0x3301;
inline constexpr std::uint32_t kGroupClass = 0x401;
inline constexpr std::uint32_t kFrameClass = 0x6201;
inline constexpr std::uint32_t kFrameContentClass = 0x263;
inline constexpr std::uint32_t kTextFrameObjectClass = 0x227;
inline constexpr std::uint32_t kStoryClass = 0x201;

// A document being put together: objects by UID, each a class and chunks.
class ItemDocument {
public:
    explicit ItemDocument(ByteOrder order) : order(order) {}

    ByteOrder order;
    std::uint32_t version_major = 16;
    std::uint32_t version_minor = 0;

    // Adds the object, or adds the chunks to an object already there.
    void object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks = {});
    void chunk(std::uint32_t uid, std::uint32_t tag, ByteVec data);
    // A class table entry without a record.
    void class_only(std::uint32_t uid, std::uint32_t class_id);
    // A spread (or master spread) with one spread layer object `layer_object`
    // on layer `layer` (no chunk 0x302 when 0) listing the children.
    void spread(std::uint32_t uid, std::uint32_t layer_object, std::uint32_t layer,
                const std::vector<std::uint32_t>& children, bool master = false);
    // A page with bounds (0, 0, 100, 200) and the transform.
    void page(std::uint32_t uid, std::array<double, 6> transform = {1, 0, 0, 1, 0, 0});
    // A group or frame with a content list.
    void item(std::uint32_t uid, std::uint32_t class_id, const std::vector<std::uint32_t>& contents);
    // A frame showing a story through a content object and a frame object;
    // the thread object lists the frame objects of its thread in order.
    void text_frame(std::uint32_t uid, std::uint32_t content, std::uint32_t frame_object,
                    std::uint32_t thread);
    void thread(std::uint32_t uid, std::uint32_t story, const std::vector<std::uint32_t>& frames);
    // Root lists.
    void list_spreads(const std::vector<std::uint32_t>& uids);
    void list_master_spreads(const std::vector<std::uint32_t>& uids);
    void list_stories(const std::vector<std::uint32_t>& uids);

    // An object whose data another family's builder made (a story, a style).
    void add(ObjectSpec object);

    std::unique_ptr<OpenedIndd> open() const;
    // The container's bytes, for a file; class-only entries are left out.
    ByteVec bytes() const;
    // What bytes() builds, for callers that add contiguous objects first.
    InddSpec indd_spec() const;

private:
    struct Spec {
        std::optional<std::uint32_t> class_id;
        std::vector<Chunk> chunks;
        bool record = true;
    };
    std::map<std::uint32_t, Spec> objects_;
    std::vector<ObjectSpec> added_;
};

// Reads the document and keeps what the test looks at.
struct ReadResult {
    std::unique_ptr<OpenedIndd> indd;
    Expected<Document> document;
    std::vector<std::string> warnings;
};
ReadResult read_item_document(const ItemDocument& doc);

// Reads one object's item tree in a fresh reader.
struct ItemResult {
    std::optional<PageItem> item;
    std::vector<std::string> warnings;
};
ItemResult read_one_item(const ItemDocument& doc, std::uint32_t uid, bool has_layer = false,
                         std::uint32_t layer = 0);

}  // namespace quib::fixture
