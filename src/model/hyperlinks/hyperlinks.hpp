// Readers of the hyperlink family: destinations, hyperlinks, their sources,
// bookmarks and cross-reference formats, each from one loaded object, and
// the index with its topics and sort options.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "model/cursor.hpp"
#include "model/hyperlinks/hyperlink.hpp"
#include "model/resources.hpp"
#include "object.hpp"

namespace quib {

class Reader;

inline constexpr std::uint32_t kHyperlinkClass = 0x13501;
inline constexpr std::uint32_t kHyperlinkTextSourceClass = 0x13502;
inline constexpr std::uint32_t kHyperlinkPageItemSourceClass = 0x13503;
inline constexpr std::uint32_t kTextDestinationClass = 0x13504;
inline constexpr std::uint32_t kPageDestinationClass = 0x13505;
inline constexpr std::uint32_t kUrlDestinationClass = 0x13506;
inline constexpr std::uint32_t kBookmarkClass = 0x1354C;
inline constexpr std::uint32_t kExternalPageDestinationClass = 0x13552;
inline constexpr std::uint32_t kCrossReferenceFormatClass = 0x1355E;
// The chunk whose presence makes a text source a cross-reference source.
inline constexpr std::uint32_t kCrossReferenceSourceChunk = 0x135A0;

// Each reader gives nothing when the chunk that identifies its record is
// absent, and an error when the data is short or a string is bad.
// `class_id` picks the header chunk; the story reader passes 0x13504 for
// destinations in its text. The external document's file name is left to
// the caller, which reads the link.
Expected<std::optional<HyperlinkDestination>> read_hyperlink_destination(std::uint32_t uid,
                                                                         std::uint32_t class_id,
                                                                         const Object& object);
Expected<std::optional<Hyperlink>> read_hyperlink(std::uint32_t uid, const Object& object,
                                                  std::uint32_t version_major);
Expected<std::optional<HyperlinkTextSource>> read_hyperlink_text_source(std::uint32_t uid,
                                                                        const Object& object);
Expected<std::optional<HyperlinkPageItemSource>> read_hyperlink_page_item_source(
    std::uint32_t uid, const Object& object);
Expected<std::optional<Bookmark>> read_bookmark(std::uint32_t uid, const Object& object);
Expected<std::optional<CrossReferenceFormat>> read_cross_reference_format(std::uint32_t uid,
                                                                          const Object& object);

// True the first time story text places the object (a hyperlink source,
// endnote range or text destination) in this document. A repeat, in the
// same story or another, pushes "story {story_uid}: {what} {uid} is named
// again; left out", counted by kind, and gives false: its Self is written
// once.
bool place_in_text_once(Reader& reader, std::uint32_t story_uid, ProgramText what,
                        std::uint32_t uid);

bool is_hyperlink_class(std::uint32_t class_id);
// The branch of read_resource_object for the classes of is_hyperlink_class.
Expected<void> read_hyperlink_object(Reader& reader, DocumentResources& resources,
                                     std::uint32_t uid, std::uint32_t class_id);

// Deeper topics are read, then left out with their page references.
inline constexpr unsigned kMaxIndexTopicLevel = 100;

struct IndexSectionTopics {
    std::vector<IndexTopic> topics;  // the top level, in stored order
    bool nested_too_deep = false;
};

// One chunk 0x13007 of an index section.
Expected<IndexSectionTopics> read_index_topics(Cursor& cursor);

// Chunk 0x1307E of the first preference object.
Expected<std::vector<IndexSortOption>> read_index_sort_record(Cursor& cursor);

}  // namespace quib
