// The per-object readers of the hyperlink family and their dispatch.
#include <algorithm>

#include "idml/spreads/link.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/items/link.hpp"
#include "model/items/read_cache.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

// Reads the objects of the hyperlink family and files the results in the document's resources.
// read_hyperlink_object loads an object, picks a reader by class and stores what it gives. The
// readers pull chunks out of the object and report one of three outcomes: an error, an empty
// result when a needed chunk is absent or not of a handled form, or a record. Destinations take
// one more step, in which an external page gets its document's file name from its link through a
// cache. Uids of other objects are otherwise stored as read, without being resolved.
constexpr std::uint32_t kTextDestinationHeader = 0x13508;
constexpr std::uint32_t kPageDestinationHeader = 0x13507;
constexpr std::uint32_t kExternalDestinationHeader = 0x13580;
constexpr std::uint32_t kOtherDestinationHeader = 0x13509;
constexpr std::uint32_t kTextDestinationCode = 0x13526;
constexpr std::uint32_t kPageViewChunk = 0x13527;
constexpr std::uint32_t kExternalPageIndexChunk = 0x1B8;
constexpr std::uint32_t kExternalLinkChunk = 0x1359F;
constexpr std::uint32_t kUrlChunk = 0x100B;

constexpr std::uint32_t kHyperlinkChunk = 0x13502;
constexpr std::uint32_t kAppearanceChunk = 0x13553;
// The same number as kExternalLinkChunk, so the class of the object decides the meaning: in a
// hyperlink only its presence counts, in an external page destination it carries the link's uid.
constexpr std::uint32_t kNoDestinationChunk = 0x1359F;

constexpr std::uint32_t kTextSourceChunk = 0x13504;
constexpr std::uint32_t kTextSourceStyleChunk = 0x1352E;
constexpr std::uint32_t kTocAnchorChunk = 0x135B7;
constexpr std::uint32_t kPageItemSourceChunk = 0x13505;
constexpr std::uint32_t kPageItemChunk = 0x13525;
constexpr std::uint32_t kBookmarkChunk = 0x13547;
constexpr std::uint32_t kCrossReferenceFormatChunk = 0x13593;

// Both limits are inclusive and are factors, not percentages: 0.05 is 5 % and 40 is 4000 %.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 40.0;
constexpr std::size_t kAppearanceSize = 18;

// Keeps "could not be read" apart from "nothing to keep here": the outer level carries the error,
// the inner one may be empty without any failure.
template <class T>
using Found = Expected<std::optional<T>>;

template <class T>
Found<T> none() {
    return std::optional<T>{};
}

std::uint32_t destination_header_chunk(std::uint32_t class_id) {
    switch (class_id) {
        case kTextDestinationClass: return kTextDestinationHeader;
        case kPageDestinationClass: return kPageDestinationHeader;
        case kExternalPageDestinationClass: return kExternalDestinationHeader;
        // Takes in URL destinations along with every class not named above.
        default: return kOtherDestinationHeader;
    }
}

// Byte 0 the hidden flag, byte 1 not read, the name, then a key when 4 bytes remain.
Expected<void> read_destination_header(const Object& object, Bytes chunk,
                                       HyperlinkDestination& destination) {
    Cursor c = object_cursor(object, chunk);
    auto hidden = c.read_u8();
    if (!hidden) return failed(hidden.error());
    if (auto skipped = c.skip_bytes(1); !skipped) return failed(skipped.error());
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    destination.hidden = *hidden != 0;
    destination.name = std::move(name->text);
    // The key is optional. The length test makes the unchecked read valid, and a chunk that ends
    // after the name leaves the field at its default.
    if (c.remaining() >= 4) destination.unique_key = *c.read_u32();
    return {};
}

// Page, zoom, view setting and, when 32 bytes remain, the view bounds.
Expected<void> read_page_view(const Object& object, Bytes chunk,
                              HyperlinkDestination& destination) {
    Cursor c = object_cursor(object, chunk);
    auto page = c.read_u32();
    if (!page) return failed(page.error());
    auto zoom = c.read_f64();
    if (!zoom) return failed(zoom.error());
    auto view = c.read_u32();
    if (!view) return failed(view.error());
    destination.page_uid = *page;
    destination.zoom = *zoom;
    // NaN fails both comparisons.
    destination.zoom_in_range = *zoom >= kMinZoom && *zoom <= kMaxZoom;
    destination.view_setting = *view;
    // Four doubles of 8 bytes make up the 32, so the reads in the loop cannot run out of data.
    // With less left, the bounds stay unset and the rest of the view still counts.
    if (c.remaining() >= 32) {
        std::array<double, 4> bounds{};
        for (double& value : bounds) value = *c.read_f64();
        destination.view_bounds = bounds;
    }
    return {};
}

// The other document's file name: the last segment of the path of the
// link the destination names, percent-decoded. Worked out once per link and
// shared by every destination that names it.
Expected<void> complete_external_destination(Reader& reader, HyperlinkDestination& destination) {
    // Other kinds, and external pages that name no link, succeed here with no file name.
    if (destination.kind != DestinationKind::ExternalPage || !destination.link_uid) return {};
    auto& names = item_read_cache(reader).link_file_names;
    // Presence in the map is what counts, not the pointer: a null entry records a link already
    // found to have no name, which spares reading it again.
    if (const auto kept = names.find(*destination.link_uid); kept != names.end()) {
        destination.document_file_name = kept->second;
        return {};
    }
    auto link = read_shared_link(reader, *destination.link_uid);
    // Returns before anything is cached, so the next destination naming this link tries the read
    // again.
    if (!link) return failed(link.error());
    std::shared_ptr<const std::string> name;
    if (link->link) {
        const std::string& path = link->link->resource_uri;
        const std::size_t slash = path.rfind('/');
        // A path without a slash is taken whole, and one that ends in a slash gives an empty
        // segment and therefore no name. Splitting comes before decoding so that an encoded slash
        // stays part of the name: "a/b%20c" gives "b c".
        const std::string_view segment =
            slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
        if (!segment.empty()) name = std::make_shared<const std::string>(percent_decode_lossy(segment));
    }
    // The map takes a copy of the pointer, so this must come before the move below; in the other
    // order a null name would be cached.
    names.emplace(*destination.link_uid, name);
    destination.document_file_name = std::move(name);
    return {};
}

}  // namespace

// The header is read before the chunks of the particular class, so a damaged header is an error
// even for a destination that would otherwise come back empty.
Found<HyperlinkDestination> read_hyperlink_destination(std::uint32_t uid, std::uint32_t class_id,
                                                       const Object& object) {
    const auto header = find_chunk(object, destination_header_chunk(class_id));
    if (!header) return none<HyperlinkDestination>();
    HyperlinkDestination destination;
    destination.uid = uid;
    if (auto ok = read_destination_header(object, *header, destination); !ok) {
        return failed(ok.error());
    }

    if (class_id == kTextDestinationClass) {
        const auto code = find_chunk(object, kTextDestinationCode);
        if (!code) return none<HyperlinkDestination>();
        // The code is a 16-bit value in bytes 4 and 5, so it needs at least 6 bytes. A shorter
        // chunk counts as a plain text destination.
        if (code->size() <= 5) {
            destination.kind = DestinationKind::Text;
        } else {
            const std::uint16_t value = load_u16(*code, 4, object.byte_order);
            // Codes other than 0 and 1 give an empty result, so the destination is left out
            // without an error.
            if (value > 1) return none<HyperlinkDestination>();
            destination.kind = value == 0 ? DestinationKind::Text : DestinationKind::Paragraph;
        }
        return std::optional{std::move(destination)};
    }

    if (class_id == kPageDestinationClass || class_id == kExternalPageDestinationClass) {
        const auto view = find_chunk(object, kPageViewChunk);
        if (!view) return none<HyperlinkDestination>();
        if (auto ok = read_page_view(object, *view, destination); !ok) return failed(ok.error());
        if (class_id == kPageDestinationClass) {
            destination.kind = DestinationKind::DocumentPage;
            return std::optional{std::move(destination)};
        }
        destination.kind = DestinationKind::ExternalPage;
        const auto index = find_chunk(object, kExternalPageIndexChunk);
        // The page index is required for an external page, while the link below is optional.
        if (!index || index->size() < 4) return none<HyperlinkDestination>();
        destination.page_index = load_u32(*index, 0, object.byte_order);
        const auto link = find_chunk(object, kExternalLinkChunk);
        if (link && link->size() >= 12) {
            const std::uint32_t link_uid = load_u32(*link, 8, object.byte_order);
            // A zero uid leaves the field unset, which makes complete_external_destination return
            // early instead of looking up object 0.
            if (link_uid != 0) destination.link_uid = link_uid;
        }
        return std::optional{std::move(destination)};
    }

    destination.kind = DestinationKind::Url;
    if (const auto url = find_chunk(object, kUrlChunk)) {
        Cursor c = object_cursor(object, *url);
        auto text = c.read_flag_and_string();
        if (!text) return failed(text.error());
        destination.url = std::move(text->text);
    } else {
        // Without a URL chunk the name serves as the URL. This covers only a missing chunk: one
        // that is present but unreadable fails the destination above.
        destination.url = destination.name;
    }
    return std::optional{std::move(destination)};
}

Found<Hyperlink> read_hyperlink(std::uint32_t uid, const Object& object,
                                std::uint32_t version_major) {
    const auto chunk = find_chunk(object, kHyperlinkChunk);
    if (!chunk) return none<Hyperlink>();
    Cursor c = object_cursor(object, *chunk);
    Hyperlink link;
    link.uid = uid;
    // Source, 2 bytes, hidden, then destination and type in the layout of the version.
    auto source = c.read_u32();
    if (!source) return failed(source.error());
    if (auto skipped = c.skip_bytes(2); !skipped) return failed(skipped.error());
    auto hidden = c.read_u16();
    if (!hidden) return failed(hidden.error());
    auto destination = c.read_u32();
    if (!destination) return failed(destination.error());
    // The two layouts place the type differently but meet again at the name. Before version 6 the
    // destination is at 8, the type at 16 and the name at 24; from 6 on the type moves up to 12
    // and the longer skip of 8 bytes again ends at 24.
    if (version_major < 6) {
        if (auto skipped = c.skip_bytes(4); !skipped) return failed(skipped.error());
    }
    auto type = c.read_u32();
    if (!type) return failed(type.error());
    if (auto skipped = c.skip_bytes(version_major < 6 ? 4 : 8); !skipped) {
        return failed(skipped.error());
    }
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    link.source_uid = *source;
    link.hidden = *hidden != 0;
    // The same four bytes mean different things by version: a key from 6 on, kept even when zero,
    // and before that an object uid, where zero means none and leaves the field unset.
    if (version_major >= 6) {
        link.destination_key = *destination;
    } else if (*destination != 0) {
        link.destination_uid = *destination;
    }
    link.type_code = *type;
    link.name = std::move(name->text);

    // Only the fixed form of the record names a highlight.
    if (const auto look = find_chunk(object, kAppearanceChunk);
        look && look->size() == kAppearanceSize) {
        // The fixed form has 1 in byte 2 and zeros everywhere else except bytes 6 and 10, which
        // may hold anything. Byte 10 is the highlight; any other pattern leaves it unset without
        // failing the hyperlink.
        bool fixed = (*look)[2] == 1;
        for (std::size_t i = 0; i < kAppearanceSize && fixed; ++i) {
            if (i != 2 && i != 6 && i != 10 && (*look)[i] != 0) fixed = false;
        }
        if (fixed) link.highlight = (*look)[10];
    }
    link.no_destination = find_chunk(object, kNoDestinationChunk).has_value();
    return std::optional{std::move(link)};
}

namespace {


// The strings vary in length, so each field is found only by reading the ones before it, and
// skipping one would misplace the rest. A failure at any field fails the whole text source that
// holds the anchor.
Expected<TocTextAnchor> read_toc_text_anchor(const Object& object, Bytes chunk) {
    Cursor c = object_cursor(object, chunk);
    TocTextAnchor anchor;
    auto kind = c.read_u32();
    if (!kind) return failed(kind.error());
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    auto marker = c.read_u32();
    if (!marker) return failed(marker.error());
    // Stored as counted UTF-16, unlike the anchor name, so the two string readers cannot be
    // swapped.
    auto page_number = c.read_counted_utf16_string();
    if (!page_number) return failed(page_number.error());
    auto level = c.read_u32();
    if (!level) return failed(level.error());
    anchor.anchor_kind = *kind;
    anchor.anchor_name = std::move(name->text);
    anchor.index_marker_id = *marker;
    anchor.page_number_text = std::move(*page_number);
    anchor.level = *level;
    return anchor;
}

// Byte 0 the hidden flag, bytes 1 to 5 not read, the name at 6.
Expected<FlaggedString> read_source_header(const Object& object, Bytes chunk, bool& hidden) {
    Cursor c = object_cursor(object, chunk);
    auto flag = c.read_u8();
    if (!flag) return failed(flag.error());
    if (auto skipped = c.skip_bytes(5); !skipped) return failed(skipped.error());
    // Set before the name is read, so the caller's flag changes even when the name then fails.
    // Both callers give up the whole record in that case.
    hidden = *flag != 0;
    return c.read_flag_and_string();
}

}  // namespace

// Only the header chunk is required. The style, contents anchor and cross-reference chunks may
// each be absent, but one that is present and cut short fails the source.
Found<HyperlinkTextSource> read_hyperlink_text_source(std::uint32_t uid, const Object& object) {
    const auto header = find_chunk(object, kTextSourceChunk);
    if (!header) return none<HyperlinkTextSource>();
    HyperlinkTextSource source;
    source.uid = uid;
    auto name = read_source_header(object, *header, source.hidden);
    if (!name) return failed(name.error());
    source.name = std::move(name->text);

    if (const auto style = find_chunk(object, kTextSourceStyleChunk)) {
        // Two tests so that the error gives the offset of the piece that is missing: 0 for the
        // leading 8 bytes, 8 for the uid after them.
        if (style->size() < 8) return chunk_data_ends(0);
        if (style->size() < 12) return chunk_data_ends(8);
        const std::uint32_t style_uid = load_u32(*style, 8, object.byte_order);
        if (style_uid != 0) source.character_style_uid = style_uid;
    }
    if (const auto toc = find_chunk(object, kTocAnchorChunk)) {
        auto anchor = read_toc_text_anchor(object, *toc);
        if (!anchor) return failed(anchor.error());
        source.toc_anchor = std::move(*anchor);
    }
    // The chunk whose presence makes check_hyperlink_source treat a source as a cross-reference;
    // here its content is read for the format's uid.
    if (const auto format = find_chunk(object, kCrossReferenceSourceChunk)) {
        Cursor c = object_cursor(object, *format);
        if (auto skipped = c.skip_bytes(4); !skipped) return failed(skipped.error());
        // The two strings are not kept, but they vary in length and must be read to reach the uid
        // behind them.
        for (int i = 0; i < 2; ++i) {
            if (auto text = c.read_flag_and_string(); !text) return failed(text.error());
        }
        auto format_uid = c.read_u32();
        if (!format_uid) return failed(format_uid.error());
        // Stored as it stands, zero included, unlike the character style above.
        source.cross_reference_format_uid = *format_uid;
    }
    return std::optional{std::move(source)};
}

Found<HyperlinkPageItemSource> read_hyperlink_page_item_source(std::uint32_t uid,
                                                               const Object& object) {
    const auto header = find_chunk(object, kPageItemSourceChunk);
    const auto item = find_chunk(object, kPageItemChunk);
    // Both chunks are needed: a source that names no page item gives an empty result, while an
    // item chunk that is present but too short is an error.
    if (!header || !item) return none<HyperlinkPageItemSource>();
    HyperlinkPageItemSource source;
    source.uid = uid;
    auto name = read_source_header(object, *header, source.hidden);
    if (!name) return failed(name.error());
    source.name = std::move(name->text);
    if (item->size() < 4) return chunk_data_ends(0);
    source.page_item_uid = load_u32(*item, 0, object.byte_order);
    return std::optional{std::move(source)};
}

Found<Bookmark> read_bookmark(std::uint32_t uid, const Object& object) {
    const auto chunk = find_chunk(object, kBookmarkChunk);
    if (!chunk) return none<Bookmark>();
    Cursor c = object_cursor(object, *chunk);
    Bookmark bookmark;
    bookmark.uid = uid;
    auto name = c.read_flag_and_string();
    if (!name) return failed(name.error());
    if (auto skipped = c.skip_bytes(4); !skipped) return failed(skipped.error());
    auto parent = c.read_u32();
    if (!parent) return failed(parent.error());
    // A list of varying length, so the destination after it can be reached only by reading it in
    // full.
    auto children = c.read_u32_list();
    if (!children) return failed(children.error());
    auto destination = c.read_u32();
    if (!destination) return failed(destination.error());
    // The record is filled only after every read has succeeded. The parent and destination uids
    // are kept as read, zeros included, and nothing here checks that the objects they name exist.
    bookmark.name = std::move(name->text);
    bookmark.parent_uid = *parent;
    bookmark.children = std::move(*children);
    bookmark.destination_uid = *destination;
    return std::optional{std::move(bookmark)};
}

Found<CrossReferenceFormat> read_cross_reference_format(std::uint32_t uid, const Object& object) {
    const auto chunk = find_chunk(object, kCrossReferenceFormatChunk);
    if (!chunk) return none<CrossReferenceFormat>();
    Cursor c = object_cursor(object, *chunk);
    CrossReferenceFormat format;
    format.uid = uid;
    // Byte 0 is the name's flag byte, not kept.
    if (auto skipped = c.skip_bytes(1); !skipped) return failed(skipped.error());
    // The flag byte was skipped by hand, so the plain tagged reader is used; read_flag_and_string
    // would take the string's first byte for the flag.
    auto name = c.read_tagged_string();
    if (!name) return failed(name.error());
    format.name = std::move(*name);
    auto style = c.read_u32();
    if (!style) return failed(style.error());
    format.character_style_uid = *style;
    if (auto skipped = c.skip_bytes(2); !skipped) return failed(skipped.error());
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    // Each block takes bytes, so a false count fails at the first one missing.
    for (std::uint32_t i = 0; i < *count; ++i) {
        BuildingBlock block;
        auto type = c.read_u32();
        if (!type) return failed(type.error());
        // Read instead of skipped because the plain flag below depends on these ten bytes.
        auto gap = c.read_bytes(10);
        if (!gap) return failed(gap.error());
        auto text = c.read_flag_and_string();
        if (!text) return failed(text.error());
        block.block_type = *type;
        // True only when all ten bytes are zero. A block with any other value is still kept, with
        // the flag cleared.
        block.plain = std::all_of(gap->begin(), gap->end(), [](std::uint8_t b) { return b == 0; });
        block.custom_text = std::move(text->text);
        block.custom_text_builtin = text->builtin;
        // Blocks stay in the order of the record.
        format.building_blocks.push_back(std::move(block));
    }
    return std::optional{std::move(format)};
}

// Keep this list in step with read_hyperlink_object: a class added here without a case there falls
// through to the destination reader and is looked up under the default header chunk.
bool is_hyperlink_class(std::uint32_t class_id) {
    switch (class_id) {
        case kHyperlinkClass:
        case kHyperlinkTextSourceClass:
        case kHyperlinkPageItemSourceClass:
        case kTextDestinationClass:
        case kPageDestinationClass:
        case kUrlDestinationClass:
        case kExternalPageDestinationClass:
        case kBookmarkClass:
        case kCrossReferenceFormatClass: return true;
        default: return false;
    }
}

namespace {

// Stores a found record with `keep`; an error leaves the object out.
template <class T, class Keep>
Expected<void> keep_found(Found<T> found, Keep keep) {
    if (!found) return failed(found.error());
    // An empty result stores nothing and still counts as success, so the caller cannot tell it
    // from a stored record by the return value.
    if (*found) keep(std::move(**found));
    return {};
}

}  // namespace

Expected<void> read_hyperlink_object(Reader& reader, DocumentResources& resources,
                                     std::uint32_t uid, std::uint32_t class_id) {
    auto loaded = reader.get_object(uid);
    if (!loaded) return failed(loaded.error());
    const Object& object = **loaded;
    switch (class_id) {
        case kHyperlinkClass:
            // The version goes along because the layout of the hyperlink record depends on it; no
            // other reader here needs it.
            return keep_found(read_hyperlink(uid, object, reader.version_major),
                              [&](Hyperlink&& link) { resources.hyperlinks.push_back(std::move(link)); });
        case kHyperlinkTextSourceClass:
            return keep_found(read_hyperlink_text_source(uid, object),
                              [&](HyperlinkTextSource&& source) {
                                  // Records kept by uid replace an earlier one when an object is
                                  // read again, whereas those appended to a list, such as
                                  // hyperlinks and destinations, would appear twice.
                                  resources.hyperlink_text_sources[uid] = std::move(source);
                              });
        case kHyperlinkPageItemSourceClass:
            return keep_found(read_hyperlink_page_item_source(uid, object),
                              [&](HyperlinkPageItemSource&& source) {
                                  resources.hyperlink_page_item_sources.push_back(std::move(source));
                              });
        case kBookmarkClass:
            return keep_found(read_bookmark(uid, object), [&](Bookmark&& bookmark) {
                resources.bookmarks[uid] = std::move(bookmark);
            });
        case kCrossReferenceFormatClass:
            return keep_found(read_cross_reference_format(uid, object),
                              [&](CrossReferenceFormat&& format) {
                                  resources.cross_reference_formats[uid] = std::move(format);
                              });
        // Every class without a case of its own is read as a destination; the class id is passed
        // on because it selects the header chunk and the form.
        default: break;
    }
    auto found = read_hyperlink_destination(uid, class_id, object);
    if (!found) return failed(found.error());
    if (!*found) return {};
    HyperlinkDestination& destination = **found;
    // Done before the destination is stored, so a link that cannot be read keeps the whole
    // destination out.
    if (auto completed = complete_external_destination(reader, destination); !completed) {
        return failed(completed.error());
    }
    // Checked for pages of this document only. The destination is stored all the same, with
    // zoom_in_range false to tell later code that the zoom is out of bounds.
    if (destination.kind == DestinationKind::DocumentPage && !destination.zoom_in_range) {
        reader.push_warning("destination zoom out of range", [&] {
            return "destination " + decimal(uid) +
                   ": view zoom is outside 5\u20134000 %; left out";
        });
    }
    resources.hyperlink_destinations.push_back(std::move(destination));
    return {};
}

}  // namespace quib
