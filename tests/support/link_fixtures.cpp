/*
 * Builds documents in memory whose frames and page items refer to stories, other frames and
 * layers, and converts them to a package held in memory. The document builders start from the same
 * basic colours and styles, add objects under fixed UIDs and list their spreads in the root last.
 * A caller may add to the result, as frame_listed_again does to threaded_frames, and then pass it
 * to convert, which reads it, renders its parts and writes its package.
 */
#include "link_fixtures.hpp"

#include "hostile_name_fixtures.hpp"
#include "idml/archive/sink.hpp"
#include "model/reader.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::links {

namespace {

constexpr std::uint32_t kThreadObject = 9;
constexpr std::uint32_t kSpread = 2;
constexpr std::uint32_t kSpreadLayerObject = 3;

// A document holding the colours and styles that every real document holds
// and that the package's defaults name; their layers are not listed.
items::ItemDocument document_with_basics() {
    items::ItemDocument doc(ByteOrder::Little);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    return doc;
}

void add_layers(items::ItemDocument& doc, const std::vector<std::uint32_t>& uids) {
    for (std::uint32_t uid : uids) doc.object(uid, items::kLayerClass, {{0x304, zeros(18)}});
    doc.chunk(1, 0x301, counted(doc.order, uids));
}

// Item i of a thread: the item, its content object and its frame object,
// three UIDs apart from `first`.
std::uint32_t thread_item(std::uint32_t first, std::size_t i) {
    // With `first` 100 and i 2 the item is 106, its content object 107 and its frame object 108,
    // so neighbouring threes do not overlap.
    return first + 3 * static_cast<std::uint32_t>(i);
}

void add_threaded_frame(items::ItemDocument& doc, std::uint32_t item) {
    doc.text_frame(item, item + 1, item + 2, kThreadObject);
}

}  // namespace

items::ItemDocument threaded_frames(std::size_t frames, std::uint32_t story) {
    items::ItemDocument doc = document_with_basics();
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> frame_objects;
    // Two lists are gathered in the same order: the spread lists the items, the thread the frame
    // objects. Three frames give 100, 103, 106 and 102, 105, 108.
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint32_t item = thread_item(kFirstFrame, i);
        add_threaded_frame(doc, item);
        children.push_back(item);
        frame_objects.push_back(item + 2);
    }
    doc.thread(kThreadObject, story, frame_objects);
    add_layers(doc, {kUnwrittenLayer, kWrittenLayer});
    doc.spread(kSpread, kSpreadLayerObject, kWrittenLayer, children);
    doc.list_spreads({kSpread});
    return doc;
}

void add_story(items::ItemDocument& doc, std::uint32_t uid) {
    for (ObjectSpec& object : stories::story_objects(doc.order, stories::simple_story(doc.order, uid, "Thread"))) {
        doc.add(std::move(object));
    }
    doc.list_stories({uid});
}

items::ItemDocument frame_listed_again() {
    constexpr std::uint32_t kDamagedSpread = 20, kDamagedLayerObject = 21;
    items::ItemDocument doc = threaded_frames(3, 0x50);
    add_story(doc, 0x50);
    doc.spread(kDamagedSpread, kDamagedLayerObject, kWrittenLayer, {kFirstFrame});
    // Two bytes where the count of tab orders needs four.
    doc.chunk(kDamagedSpread, 0x14580, zeros(2));
    doc.list_spreads({kDamagedSpread, kSpread});
    return doc;
}

// Layer objects take the UIDs 30 + i, so `item_layers` can hold 30 entries (30 to 59) before one
// would meet the guide's UID 60. With no entries the page and the guide are still made, but no
// layer object lists them.
items::ItemDocument items_on_layers(const std::vector<std::uint32_t>& listed_layers,
                                    const std::vector<std::uint32_t>& item_layers,
                                    std::uint32_t active_layer) {
    constexpr std::uint32_t kPage = 12, kGuide = 60, kFirstItem = 100, kFirstLayerObject = 30;
    items::ItemDocument doc = document_with_basics();
    add_layers(doc, listed_layers);
    if (active_layer != 0) doc.chunk(1, 0x313, u32s(doc.order, {active_layer}));
    std::vector<std::uint32_t> layer_objects;
    for (std::size_t i = 0; i < item_layers.size(); ++i) {
        const auto item = kFirstItem + static_cast<std::uint32_t>(i);
        const auto layer_object = kFirstLayerObject + static_cast<std::uint32_t>(i);
        doc.item(item, items::kFrameClass, {});
        std::vector<std::uint32_t> children{item};
        if (i == 0) children = {kPage, kGuide, item};
        doc.object(layer_object, items::kSpreadLayerClass, {{0x303, counted(doc.order, children, true)}});
        if (item_layers[i] != 0) doc.chunk(layer_object, 0x302, u32s(doc.order, {item_layers[i]}));
        layer_objects.push_back(layer_object);
    }
    doc.page(kPage);
    doc.object(kGuide, items::kGuideClass, {{0x3308, zeros(40)}});
    doc.object(kSpread, items::kSpreadClass, {{0x503, counted(doc.order, layer_objects, true)}});
    doc.list_spreads({kSpread});
    return doc;
}

// When reading fails, `document` holds the error, and the warnings, parts and package stay empty.
// When writing fails, the error replaces the document that was read, while the reader's warnings
// and the rendered parts stay.
Conversion convert(const items::ItemDocument& doc) {
    const std::unique_ptr<OpenedIndd> indd = doc.open();
    Conversion out;
    Reader reader = indd->reader();
    out.document = read_document(reader, doc.version_major, doc.version_minor);
    if (!out.document) return out;
    out.warnings = out.document->warnings;
    constexpr std::string_view kName = "links.indd";
    const PackageCeiling ceiling = PackageCeiling::unbounded();
    out.parts = render_package_parts(*out.document, kName, ceiling).parts;
    MemorySink sink;
    Expected<WarningList> written = write_idml_package(*out.document, kName, ceiling, sink);
    if (!written) {
        out.document = std::unexpected(written.error());
        return out;
    }
    out.warnings.insert(out.warnings.end(), written->begin(), written->end());
    out.package = sink.bytes();
    return out;
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    // Searching on from `at + 1` counts overlapping matches too: "aa" stands twice in "aaa". An
    // empty `what` is found at every position and at the end, which gives the text's length plus
    // one.
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace quib::fixture::links
