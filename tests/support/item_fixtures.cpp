/*
 * Assembles small documents out of objects and chunks, and runs the model's readers over them.
 * Calls on ItemDocument gather objects by UID; indd_spec turns them into a sorted object list,
 * bytes builds the container from it, and open makes that container readable. read_item_document
 * and read_one_item start from open and return the result with the reader's warnings. Chunk data
 * is encoded with `order` when a builder method is called and the chunk run when the spec is made,
 * so `order` has to be settled before the first object is added.
 */
#include "item_fixtures.hpp"

#include <algorithm>

#include "model/items/item_reader.hpp"
#include "model/reader.hpp"

namespace quib::fixture {

ByteVec u16s(ByteOrder order, std::initializer_list<std::uint16_t> values) {
    ByteWriter w(order);
    for (std::uint16_t v : values) w.u16(v);
    return w.take();
}

ByteVec u32s(ByteOrder order, std::initializer_list<std::uint32_t> values) {
    ByteWriter w(order);
    for (std::uint32_t v : values) w.u32(v);
    return w.take();
}

ByteVec f64s(ByteOrder order, std::initializer_list<double> values) {
    ByteWriter w(order);
    for (double v : values) w.f64(v);
    return w.take();
}

// The values 7 and 9 with a header give 8 zero bytes, then 2, 7 and 9: 20 bytes in all.
ByteVec counted(ByteOrder order, const std::vector<std::uint32_t>& values, bool header) {
    ByteWriter w(order);
    if (header) w.zeros(8);
    w.u32(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t v : values) w.u32(v);
    return w.take();
}

ByteVec matrix(ByteOrder order, const std::array<double, 6>& m) {
    ByteWriter w(order);
    for (double v : m) w.f64(v);
    return w.take();
}

ByteVec join(std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

ByteVec zeros(std::size_t n) { return ByteVec(n, 0); }

// A repeated call replaces the class but appends the chunks, without dropping earlier ones of the
// same tag as chunk() does.
void ItemDocument::object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
    Spec& spec = objects_[uid];
    spec.class_id = class_id;
    for (Chunk& c : chunks) spec.chunks.push_back(std::move(c));
}

// May come before object() for the same UID: the entry then has no class until one is set.
void ItemDocument::chunk(std::uint32_t uid, std::uint32_t tag, ByteVec data) {
    Spec& spec = objects_[uid];
    // A later chunk of the same tag replaces the earlier one.
    std::erase_if(spec.chunks, [&](const Chunk& c) { return c.tag == tag; });
    spec.chunks.push_back({tag, std::move(data)});
}

void ItemDocument::class_only(std::uint32_t uid, std::uint32_t class_id) {
    Spec& spec = objects_[uid];
    spec.class_id = class_id;
    // No other method sets this back, so chunks given to this UID before or after are not written.
    spec.record = false;
}

// The spread reaches its children through the layer object: 0x503 lists that one object, and its
// 0x303 lists the children.
void ItemDocument::spread(std::uint32_t uid, std::uint32_t layer_object, std::uint32_t layer,
                          const std::vector<std::uint32_t>& children, bool master) {
    object(uid, master ? kMasterSpreadClass : kSpreadClass,
           {{0x503, counted(order, {layer_object}, true)}});
    object(layer_object, kSpreadLayerClass, {{0x303, counted(order, children, true)}});
    if (layer != 0) chunk(layer_object, 0x302, u32s(order, {layer}));
}

void ItemDocument::page(std::uint32_t uid, std::array<double, 6> transform) {
    object(uid, kPageClass,
           {{0x151, matrix(order, transform)}, {0x154, f64s(order, {0, 0, 100, 200})}});
}

void ItemDocument::item(std::uint32_t uid, std::uint32_t class_id,
                        const std::vector<std::uint32_t>& contents) {
    object(uid, class_id, {{0x15B, counted(order, contents, true)}});
}

void ItemDocument::text_frame(std::uint32_t uid, std::uint32_t content,
                              std::uint32_t frame_object, std::uint32_t thread) {
    item(uid, kFrameClass, {content});
    // Owner chain: frame object -> content object -> item.
    object(content, kFrameContentClass,
           {{0x15B, join({u32s(order, {0, uid}), counted(order, {frame_object})})},
            {0x2DE, matrix(order, {1, 0, 0, 1, 0, 0})}});
    // The last link of the chain has an empty content list. It only names the thread, whose object
    // has to be made with thread().
    object(frame_object, kTextFrameObjectClass,
           {{0x15B, join({u32s(order, {0, content}), counted(order, {})})},
            {0x220, u32s(order, {thread})}});
}

void ItemDocument::thread(std::uint32_t uid, std::uint32_t story,
                          const std::vector<std::uint32_t>& frames) {
    object(uid, 0x204, {{0x205, join({u32s(order, {story}), counted(order, frames)})}});
}

void ItemDocument::list_spreads(const std::vector<std::uint32_t>& uids) {
    // UID 1 is the root. Since chunk() replaces by tag, a second call sets a new list instead of
    // extending the first.
    chunk(1, 0x501, counted(order, uids));
}

void ItemDocument::list_master_spreads(const std::vector<std::uint32_t>& uids) {
    chunk(1, 0x1401, counted(order, uids));
}

void ItemDocument::list_stories(const std::vector<std::uint32_t>& uids) {
    chunk(1, 0x222, counted(order, uids));
}

// Kept apart from objects_ and not merged with it, so the UID must not be used in both, or the
// spec lists it twice.
void ItemDocument::add(ObjectSpec object) { added_.push_back(std::move(object)); }

InddSpec ItemDocument::indd_spec() const {
    InddSpec spec;
    spec.set_document(order, version_major, version_minor);
    bool has_root = false;
    for (const auto& [uid, object] : objects_) {
        if (uid == 1) has_root = true;
        if (!object.record) continue;
        // The root's class is filled in here, because the list methods create its entry through
        // chunk() alone.
        spec.objects.push_back({uid, uid == 1 ? std::optional<std::uint32_t>(kRootClass) : object.class_id,
                                chunk_run(order, object.chunks), {}});
    }
    spec.objects.insert(spec.objects.end(), added_.begin(), added_.end());
    // A document without root lists still gets a root object, with no chunks in it.
    if (!has_root) spec.objects.push_back({1, kRootClass, chunk_run(order, {}), {}});
    // The map is already in UID order, but the added objects and a default root were put at the
    // end.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return spec;
}

ByteVec ItemDocument::bytes() const { return build_indd(indd_spec()).bytes; }

std::unique_ptr<OpenedIndd> ItemDocument::open() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> classes_only;
    for (const auto& [uid, object] : objects_) {
        // The class is present here, as class_only() sets it together with clearing `record`.
        if (!object.record) classes_only.emplace_back(uid, *object.class_id);
    }
    auto opened = std::make_unique<OpenedIndd>(bytes());
    if (!classes_only.empty()) {
        auto& table = const_cast<ObjectDatabase&>(opened->db()).uid_classes;
        for (const auto& entry : classes_only) table.push_back(entry);
        // Brings the appended entries into UID order among those the container already had.
        std::sort(table.begin(), table.end());
    }
    return opened;
}

ReadResult read_item_document(const ItemDocument& doc) {
    // The document starts as an error because it can only be read once the container is open. The
    // result owns the container, which thus outlives this call.
    ReadResult result{doc.open(), corrupt("not read"), {}};
    Reader reader = result.indd->reader();
    result.document = read_document(reader, doc.version_major, doc.version_minor);
    result.warnings = reader.warnings();
    return result;
}

ItemResult read_one_item(const ItemDocument& doc, std::uint32_t uid, bool has_layer,
                         std::uint32_t layer) {
    auto indd = doc.open();
    Reader reader = indd->reader();
    // read_document gets the version as arguments; here it is bypassed, so the major version is
    // set on the reader directly.
    reader.version_major = doc.version_major;
    ItemResult result;
    result.item = read_item(reader, uid, has_layer, layer);
    // Taken after the read, so that warnings raised by it are included. The container is closed on
    // return, and only the item and warnings are handed back.
    result.warnings = reader.warnings();
    return result;
}

}  // namespace quib::fixture
