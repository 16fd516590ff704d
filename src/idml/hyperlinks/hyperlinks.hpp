// The hyperlink family of designmap.xml: destinations, page-item sources,
// hyperlinks and the bookmark tree, written only when what they point to is
// in the package; and the index with its topics.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "idml/context.hpp"
#include "keyed_hash.hpp"
#include "model/hyperlinks/hyperlink.hpp"

namespace quib {

class XmlWriter;
struct Index;

// The destinations the story parts write: those of every story and of the
// XML story at the positions the content writer walks or in nested texts.
UidSet collect_story_destination_ids(const WriterContext& context);
// The text sources the story parts write: those the content writer opens
// in each story's text and the XML story's, nested texts included.
UidSet collect_story_source_ids(const WriterContext& context);

// What the hyperlink writers resolve references through, built once.
struct HyperlinkTargets {
    UidSet story_destinations;
    // Grows by the page-item sources as they are written.
    UidSet sources;
    // The destinations that may be named, in writing order.
    std::vector<const HyperlinkDestination*> candidates;
    HashMap<std::uint32_t, const HyperlinkDestination*> candidate_by_uid;
    HashMap<std::uint32_t, const HyperlinkDestination*> candidate_by_key;
    // The first document destination of each UID, for bookmarks.
    HashMap<std::uint32_t, const HyperlinkDestination*> destination_by_uid;
};

// A page destination whose page is not written, and a destination whose
// hyperlinks and bookmarks would repeat its long name past the budget of
// repeated bytes, is left out, with a warning: the hyperlinks and
// bookmarks find no destination.
HyperlinkTargets collect_hyperlink_targets(const WriterContext& context);

void write_hyperlink_destinations(const WriterContext& context, XmlWriter& writer,
                                  const HyperlinkTargets& targets);
void write_hyperlink_page_item_sources(const WriterContext& context, XmlWriter& writer,
                                       HyperlinkTargets& targets);
void write_hyperlinks(const WriterContext& context, XmlWriter& writer,
                      const HyperlinkTargets& targets);
void write_bookmarks(const WriterContext& context, XmlWriter& writer,
                     const HyperlinkTargets& targets);

// The four above, in this order, with targets of their own.
void write_hyperlink_family(const WriterContext& context, XmlWriter& writer);

// "Index" with the Topic tree of the topics the ids hold; topics are
// written without recursion.
void write_index(const WriterContext& context, XmlWriter& writer, const Index& index);

}  // namespace quib
