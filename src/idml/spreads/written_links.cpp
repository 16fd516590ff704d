/*
 * Answers which page items, stories and layers may be named in the output, and turns UIDs into
 * reference text. The sets are built from the document at the first question and kept in the
 * context, so later questions share them and do not see changes made to the document in between.
 * Items and stories that are not written become "n", whereas layers fall back to the first written
 * one. That difference is why layer_reference alone changes the shared state, to remember its
 * warning.
 */
#include "idml/spreads/written_links.hpp"

#include "idml/format.hpp"
#include "idml/spreads/item_writer.hpp"
#include "model/document.hpp"
#include "model/items/document_items.hpp"

namespace quib {

namespace {

WrittenLinks build_written_links(const Document& document) {
    WrittenLinks links;
    for_each_document_item(
        document, [&](const PageItem& item) { links.items.insert(item.uid); }, writes_form_state);
    for (const Story& story : document.stories) links.stories.insert(story.uid);
    // The XML story is held apart from the document's story list, so it has to be added here to be
    // nameable.
    if (document.xml_story) links.stories.insert(document.xml_story->uid);
    for (const Layer& layer : document.layers) {
        // A layer skipped here counts as not written: it cannot become first_layer, and a
        // reference to it is moved like one to an unknown UID.
        if (layer.first_in_list) continue;
        links.layers.insert(layer.uid);
        if (!links.first_layer) links.first_layer = layer.uid;
    }
    return links;
}

std::string reference_if(const UidSet& written, std::optional<std::uint32_t> uid) {
    // A missing UID and a UID outside the set give the same "n".
    return uid && written.contains(*uid) ? format_object_ref(*uid) : "n";
}

// Returns the record unguarded by const, so that layer_reference can set layer_warned;
// written_links hands out the same object as const.
WrittenLinks& links_of(const WriterContext& context) {
    if (!context.written_links) {
        context.written_links = std::make_shared<WrittenLinks>(build_written_links(context.document));
    }
    return *context.written_links;
}

}  // namespace

const WrittenLinks& written_links(const WriterContext& context) { return links_of(context); }

std::string story_reference(const WriterContext& context, std::optional<std::uint32_t> story) {
    return reference_if(written_links(context).stories, story);
}

std::string frame_reference(const WriterContext& context, std::optional<std::uint32_t> frame) {
    return reference_if(written_links(context).items, frame);
}

std::optional<std::string> layer_reference(const WriterContext& context, std::uint32_t layer) {
    WrittenLinks& links = links_of(context);
    if (links.layers.contains(layer)) return format_object_ref(layer);
    // With layers 5 and 7 written in that order, a reference to 9 warns and gives 5; a later one
    // to 10 gives 5 without a second warning.
    if (!links.layer_warned) {
        links.layer_warned = true;
        // Layer 0 is no layer: the warning names the UID only of a real one.
        const std::string moved = std::to_string(links.first_layer.value_or(0));
        push_writer_warning(
            context, !links.first_layer ? std::string("no layer is written; references to layers are left out")
                     : layer == 0 ? "an item is on no layer; items on no layer or on a layer not written name layer " + moved
                                  : "layer " + std::to_string(layer) +
                                        " is named but not written; references to it and to any other layer "
                                        "not written name layer " + moved);
    }
    if (!links.first_layer) return std::nullopt;
    return format_object_ref(*links.first_layer);
}

}  // namespace quib
