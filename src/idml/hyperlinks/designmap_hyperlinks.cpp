// Destinations, page-item sources, hyperlinks and bookmarks in designmap.xml.
#include <algorithm>

#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/hyperlinks/story_text.hpp"
#include "idml/lookup.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

// Code 2000 writes "n" for a destination that cannot be found; 2004 has no border colour.
constexpr std::uint32_t kTypeWithoutDestination = 2000;
constexpr std::uint32_t kTypeWithoutBorderColour = 2004;
constexpr unsigned kMaxBookmarkDepth = 64;

bool is_story_kind(DestinationKind kind) {
    return kind == DestinationKind::Text || kind == DestinationKind::Paragraph;
}

bool is_page_kind(DestinationKind kind) {
    return kind == DestinationKind::DocumentPage || kind == DestinationKind::ExternalPage;
}

// Page destinations first, then URL destinations, then the others.
int destination_group(DestinationKind kind) {
    switch (kind) {
        case DestinationKind::DocumentPage: return 0;
        case DestinationKind::Url: return 1;
        default: return 2;
    }
}

std::string self_id(const HyperlinkDestination& destination) {
    return destination_self_id(destination.kind, destination.name, destination.uid);
}

std::optional<std::string_view> view_setting_name(std::uint32_t code) {
    switch (code) {
        case 0: return "Fixed";
        case 1: return "FitWindow";
        default: return std::nullopt;
    }
}

std::string format_bound(double value) {
    // The one value the shortest form would spell out in 257 digits.
    return value == 1e256 ? std::string("1e+256") : format_number(value);
}

void set_view_attributes(XmlWriter& writer, const HyperlinkDestination& destination) {
    if (auto name = view_setting_name(destination.view_setting)) {
        writer.set_attribute("ViewSetting", *name);
    }
    if (destination.zoom_in_range) {
        writer.set_attribute("ViewPercentage", format_number(100 * destination.zoom));
    }
}

void write_view_bounds(XmlWriter& writer, const std::array<double, 4>& bounds) {
    // Stored left, top, right, bottom.
    writer.start_element("Properties");
    writer.write_empty_element("ViewBounds", {{"Top", format_bound(bounds[1])},
                                              {"Left", format_bound(bounds[0])},
                                              {"Bottom", format_bound(bounds[3])},
                                              {"Right", format_bound(bounds[2])}});
    writer.end_element();
}

void write_destination(const WriterContext& context, XmlWriter& writer,
                       const HyperlinkDestination& destination) {
    if (is_story_kind(destination.kind)) return;
    // The application writes a URL destination once per hyperlink to it.
    const AttributeText* self = context.selves.claim(
        self_id(destination), {"destination name taken", "hyperlink destination", destination.uid},
        destination.kind == DestinationKind::Url ? SelfRepeats::within_kind : SelfRepeats::never);
    if (!self) return;
    switch (destination.kind) {
        case DestinationKind::DocumentPage:
            writer.start_element("HyperlinkPageDestination");
            writer.set_attribute("Self", *self);
            writer.set_attribute("Name", destination.name);
            writer.set_attribute("NameManually", "true");
            // Only a destination whose page is written is a candidate.
            if (auto page = reference_if_written(context, Target::page, destination.page_uid)) {
                writer.set_attribute("DestinationPage", *page);
            }
            set_view_attributes(writer, destination);
            break;
        case DestinationKind::Url:
            writer.start_element("HyperlinkURLDestination");
            writer.set_attribute("Self", *self);
            writer.set_attribute("Name", destination.name);
            writer.set_attribute("DestinationURL", destination.url);
            break;
        case DestinationKind::ExternalPage: {
            const std::uint64_t page = std::uint64_t{destination.page_index} + 1;
            writer.start_element("HyperlinkExternalPageDestination");
            writer.set_attribute("Self", *self);
            if (destination.view_setting == 0 && destination.document_file_name) {
                writer.set_attribute("Name", *destination.document_file_name + " - Page " +
                                                 std::to_string(page) + " [Fixed]");
            }
            writer.set_attribute("DestinationPageIndex", std::to_string(page));
            set_view_attributes(writer, destination);
            break;
        }
        case DestinationKind::Text:
        case DestinationKind::Paragraph: return;
    }
    writer.set_attribute("Hidden", boolean_text(destination.hidden));
    if (destination.unique_key) {
        writer.set_attribute("DestinationUniqueKey", std::to_string(*destination.unique_key));
    }
    if (is_page_kind(destination.kind) && destination.view_bounds) {
        write_view_bounds(writer, *destination.view_bounds);
    }
    writer.end_element();
}

void write_hyperlink(const WriterContext& context, XmlWriter& writer, const Hyperlink& link,
                     const AttributeText& source, const std::optional<AttributeText>& destination) {
    const AttributeText* self = context.selves.claim(format_object_ref(link.uid), {kSelfTaken, "hyperlink", link.uid});
    if (!self) return;
    writer.start_element("Hyperlink");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", link.name);
    writer.set_attribute("Source", source);
    if (link.highlight) {
        writer.set_attribute("Visible", "false");
        if (*link.highlight == 0) writer.set_attribute("Highlight", "None");
        if (*link.highlight == 1) writer.set_attribute("Highlight", "Invert");
        writer.set_attribute("Width", "Thin");
        writer.set_attribute("BorderStyle", "Solid");
    }
    writer.set_attribute("Hidden", boolean_text(link.hidden));
    if (link.destination_key) {
        writer.set_attribute("DestinationUniqueKey", std::to_string(*link.destination_key));
    }
    writer.start_element("Properties");
    if (link.highlight && link.type_code != kTypeWithoutBorderColour) {
        writer.start_element("BorderColor");
        writer.set_attribute("type", "enumeration");
        writer.write_text("Black");
        writer.end_element();
    }
    if (destination) {
        writer.start_element("Destination");
        writer.set_attribute("type", "object");
        writer.write_text(*destination);
        writer.end_element();
    }
    writer.end_element();
    writer.end_element();
}

// The destination a hyperlink names, when the package may name it.
const HyperlinkDestination* find_destination(const Hyperlink& link, const HyperlinkTargets& targets) {
    if (link.destination_uid) {
        if (auto it = targets.candidate_by_uid.find(*link.destination_uid);
            it != targets.candidate_by_uid.end()) {
            return it->second;
        }
    } else if (link.destination_key) {
        if (auto it = targets.candidate_by_key.find(*link.destination_key);
            it != targets.candidate_by_key.end()) {
            return it->second;
        }
    }
    return nullptr;
}

// The reference to a destination found in the targets, which hold no
// destination left out: designmap.xml writes it, or a story does where it
// holds it.
AttributeText destination_reference(const HyperlinkTargets& targets, const HyperlinkDestination& destination) {
    if (is_story_kind(destination.kind) && !targets.story_destinations.contains(destination.uid)) {
        return self_id(destination);
    }
    return AttributeText::checked_reference(self_id(destination));
}

// The hyperlinks write_hyperlinks writes, in its order (by UID): each that
// names no destination, or one the targets hold, or none found with the
// type that writes "n"; and whose source is one of `sources` (0 names
// none). `visit(link, source, destination)` gets the reference to the
// source and the destination found (null for none); it claims the
// hyperlink's Self, which only the first of a UID listed again can. A
// source not written is warned of as `kind` says; an empty kind warns
// nothing.
template <class Visit>
void for_each_hyperlink_to_write(const WriterContext& context, const HyperlinkTargets& targets,
                                 const UidSet& sources, std::string_view kind, Visit&& visit) {
    std::vector<const Hyperlink*> links;
    for (const Hyperlink& link : context.document.hyperlinks) links.push_back(&link);
    std::stable_sort(links.begin(), links.end(),
                     [](const Hyperlink* a, const Hyperlink* b) { return a->uid < b->uid; });
    for (const Hyperlink* link : links) {
        const HyperlinkDestination* destination = nullptr;
        if (!link->no_destination) {
            destination = find_destination(*link, targets);
            if (!destination && link->type_code != kTypeWithoutDestination) continue;
        }
        if (link->source_uid == 0) continue;
        const std::optional<AttributeText> source =
            reference_in(context, sources, link->source_uid, {kind, "hyperlink", link->uid, "source"});
        if (!source) continue;
        visit(*link, *source, destination);
    }
}

// The reference to the item of a page-item source when the package writes
// it: only then is the source written. The item not written is warned of
// as `kind` says; an empty kind warns nothing.
std::optional<AttributeText> source_item_reference(const WriterContext& context,
                                                   const HyperlinkPageItemSource& source, std::string_view kind) {
    return object_reference(context, Target::page_item, source.page_item_uid,
                            {kind, "hyperlink page item source", source.uid, "page item"});
}

std::uint64_t pair_key(std::uint32_t parent, std::uint32_t child) {
    return (std::uint64_t{parent} << 32) | child;
}

// The walk write_bookmarks makes: the top-level bookmarks in the document's
// order, but one that its parent lists, which is left to the parent; below
// each bookmark written, its children down to kMaxBookmarkDepth. A bookmark
// is written where its destination is one the targets hold and the package
// writes, and once: listed again, it is passed over, warned of when `warn`.
// The visitor's `enter(bookmark, destination)` claims the bookmark and says
// whether it did, and `leave()` follows its children.
template <class Visitor>
class BookmarkWalk {
public:
    BookmarkWalk(const WriterContext& context, const HyperlinkTargets& targets, Visitor& visitor, bool warn)
        : context_(context), targets_(targets), visitor_(visitor), warn_(warn) {}

    void walk() {
        const auto& map = context_.document.bookmarks;
        HashSet<std::uint64_t> listed;
        for (const auto& [uid, bookmark] : map) {
            for (std::uint32_t child : bookmark.children) listed.insert(pair_key(uid, child));
        }
        for (std::uint32_t uid : context_.document.bookmark_uids) {
            const auto it = map.find(uid);
            if (it == map.end()) continue;
            const Bookmark& bookmark = it->second;
            if (map.contains(bookmark.parent_uid) && listed.contains(pair_key(bookmark.parent_uid, uid))) {
                continue;
            }
            visit(bookmark, 0);
        }
    }

private:
    void visit(const Bookmark& bookmark, unsigned depth) {
        const auto found = targets_.destination_by_uid.find(bookmark.destination_uid);
        if (found == targets_.destination_by_uid.end()) return;
        const HyperlinkDestination& destination = *found->second;
        if (is_story_kind(destination.kind) &&
            !targets_.story_destinations.contains(destination.uid)) {
            return;
        }
        if (!visited_.insert(bookmark.uid).second) {
            if (warn_) {
                push_writer_list_warning(context_, "bookmark listed again", [&] {
                    return listed_more_than_once("bookmark", bookmark.uid);
                });
            }
            return;
        }
        if (!visitor_.enter(bookmark, destination)) return;
        if (depth < kMaxBookmarkDepth) {
            const auto& map = context_.document.bookmarks;
            for (std::uint32_t child : bookmark.children) {
                if (auto it = map.find(child); it != map.end()) visit(it->second, depth + 1);
            }
        }
        visitor_.leave();
    }

    const WriterContext& context_;
    const HyperlinkTargets& targets_;
    Visitor& visitor_;
    bool warn_;
    UidSet visited_;
};

// Writes each bookmark the walk enters, around its children.
class BookmarkWriter {
public:
    BookmarkWriter(const WriterContext& context, XmlWriter& writer, const HyperlinkTargets& targets)
        : context_(context), writer_(writer), targets_(targets) {}

    bool enter(const Bookmark& bookmark, const HyperlinkDestination& destination) {
        const AttributeText* self =
            context_.selves.claim(format_object_ref(bookmark.uid), {kSelfTaken, "bookmark", bookmark.uid});
        if (!self) return false;
        writer_.start_element("Bookmark");
        writer_.set_attribute("Self", *self);
        writer_.set_attribute("Name", bookmark.name);
        writer_.set_attribute("Destination", destination_reference(targets_, destination));
        return true;
    }
    void leave() { writer_.end_element(); }

private:
    const WriterContext& context_;
    XmlWriter& writer_;
    const HyperlinkTargets& targets_;
};

// Leaves the destinations out of the targets: no hyperlink or bookmark finds them.
void drop_destinations(HyperlinkTargets& targets,
                       const HashSet<const HyperlinkDestination*>& dropped) {
    if (dropped.empty()) return;
    const auto is_dropped = [&](const auto& entry) { return dropped.contains(entry.second); };
    std::erase_if(targets.candidates,
                  [&](const HyperlinkDestination* destination) { return dropped.contains(destination); });
    std::erase_if(targets.candidate_by_uid, is_dropped);
    std::erase_if(targets.candidate_by_key, is_dropped);
    std::erase_if(targets.destination_by_uid, is_dropped);
}

// A page destination names its page: one whose page is not written is left
// out, with the hyperlinks and bookmarks that name it.
void leave_out_destinations_without_page(const WriterContext& context, HyperlinkTargets& targets) {
    HashSet<const HyperlinkDestination*> dropped;
    for (const HyperlinkDestination& destination : context.document.hyperlink_destinations) {
        if (destination.kind != DestinationKind::DocumentPage) continue;
        if (object_reference(context, Target::page, destination.page_uid,
                             {"destination page not written", "hyperlink destination", destination.uid,
                              "page"})) {
            continue;
        }
        dropped.insert(&destination);
    }
    drop_destinations(targets, dropped);
}

// Every hyperlink and bookmark written repeats its destination's Self id,
// which holds the destination's whole name: a long name named by many cheap
// records would multiply. Past kFreeReferenceNameBytes each reference is
// paid from a budget of repeated bytes, destination by destination in
// writing order, counting the hyperlinks and bookmarks the writers will
// write that name it, by their own walks; one the budget cannot pay is
// left out with its references.
void leave_out_unpaid_destinations(const WriterContext& context, HyperlinkTargets& targets) {
    HashMap<const HyperlinkDestination*, std::size_t> costs;
    for (const HyperlinkDestination* destination : targets.candidates) {
        const std::size_t cost = reference_name_cost(attribute_value_bytes(self_id(*destination)));
        if (cost != 0) costs.emplace(destination, cost);
    }
    if (costs.empty()) return;
    HashMap<const HyperlinkDestination*, std::uint64_t> uses;
    // The sources written: the stories', and the page-item sources', which
    // designmap.xml writes before the hyperlinks.
    UidSet sources = targets.sources;
    for (const HyperlinkPageItemSource& source : context.document.hyperlink_page_item_sources) {
        if (source_item_reference(context, source, {})) sources.insert(source.uid);
    }
    UidSet claimed;
    for_each_hyperlink_to_write(context, targets, sources, {},
                                [&](const Hyperlink& link, const AttributeText&, const HyperlinkDestination* found) {
                                    if (claimed.insert(link.uid).second && found) ++uses[found];
                                });
    struct BookmarkUses {
        HashMap<const HyperlinkDestination*, std::uint64_t>& uses;
        bool enter(const Bookmark&, const HyperlinkDestination& destination) {
            ++uses[&destination];
            return true;
        }
        void leave() {}
    } bookmark_uses{uses};
    BookmarkWalk(context, targets, bookmark_uses, false).walk();
    PathBudget budget;
    HashSet<const HyperlinkDestination*> unpaid;
    for (const HyperlinkDestination* destination : targets.candidates) {
        const auto cost = costs.find(destination);
        const auto used = uses.find(destination);
        if (cost == costs.end() || used == uses.end() || budget.take_each(used->second, cost->second)) {
            continue;
        }
        unpaid.insert(destination);
        push_writer_warning(context, "destination name too long", [&] {
            return "hyperlink destination " + decimal(destination->uid) +
                   ": its hyperlinks and bookmarks would repeat its name past " +
                   decimal(kMaxRepeatedPathBytes) + " bytes; left out of them";
        });
    }
    drop_destinations(targets, unpaid);
}

}  // namespace

UidSet collect_story_destination_ids(const WriterContext& context) {
    UidSet ids;
    const Document& document = context.document;
    for (const Story& story : document.stories) add_written_destination_ids(context, story, ids);
    if (document.xml_story) add_written_destination_ids(context, *document.xml_story, ids);
    return ids;
}

UidSet collect_story_source_ids(const WriterContext& context) {
    UidSet ids;
    const Document& document = context.document;
    for (const Story& story : document.stories) add_written_source_ids(context, story, ids);
    if (document.xml_story) add_written_source_ids(context, *document.xml_story, ids);
    return ids;
}

HyperlinkTargets collect_hyperlink_targets(const WriterContext& context) {
    const Document& document = context.document;
    HyperlinkTargets targets;
    targets.story_destinations = collect_story_destination_ids(context);
    targets.sources = collect_story_source_ids(context);
    for (const HyperlinkDestination& destination : document.hyperlink_destinations) {
        targets.destination_by_uid.emplace(destination.uid, &destination);
        if (!is_story_kind(destination.kind) ||
            targets.story_destinations.contains(destination.uid)) {
            targets.candidates.push_back(&destination);
        }
    }
    std::stable_sort(targets.candidates.begin(), targets.candidates.end(),
                     [](const HyperlinkDestination* a, const HyperlinkDestination* b) {
                         const int ga = destination_group(a->kind);
                         const int gb = destination_group(b->kind);
                         if (ga != gb) return ga < gb;
                         // No key sorts first.
                         return a->unique_key < b->unique_key;
                     });
    for (const HyperlinkDestination* destination : targets.candidates) {
        targets.candidate_by_uid.emplace(destination->uid, destination);
        if (destination->unique_key) {
            targets.candidate_by_key.emplace(*destination->unique_key, destination);
        }
    }
    leave_out_destinations_without_page(context, targets);
    leave_out_unpaid_destinations(context, targets);
    return targets;
}

void write_hyperlink_destinations(const WriterContext& context, XmlWriter& writer,
                                  const HyperlinkTargets& targets) {
    for (const HyperlinkDestination* destination : targets.candidates) {
        write_destination(context, writer, *destination);
    }
}

void write_hyperlink_page_item_sources(const WriterContext& context, XmlWriter& writer,
                                       HyperlinkTargets& targets) {
    const auto& sources = context.document.hyperlink_page_item_sources;
    if (sources.empty()) return;
    for (const HyperlinkPageItemSource& source : sources) {
        std::optional<AttributeText> item = source_item_reference(context, source, "hyperlink source item not written");
        if (!item) continue;
        const AttributeText* self = context.selves.claim(format_object_ref(source.uid),
                                                         {kSelfTaken, "hyperlink page item source", source.uid});
        if (!self) continue;
        writer.start_element("HyperlinkPageItemSource");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", source.name);
        writer.set_attribute("SourcePageItem", *item);
        writer.set_attribute("Hidden", boolean_text(source.hidden));
        writer.end_element();
        targets.sources.insert(source.uid);
    }
}

void write_hyperlinks(const WriterContext& context, XmlWriter& writer,
                      const HyperlinkTargets& targets) {
    for_each_hyperlink_to_write(
        context, targets, targets.sources, "hyperlink source not written",
        [&](const Hyperlink& link, const AttributeText& source, const HyperlinkDestination* found) {
            std::optional<AttributeText> destination;
            if (found) {
                destination = destination_reference(targets, *found);
            } else if (!link.no_destination) {
                destination = AttributeText("n");
            }
            write_hyperlink(context, writer, link, source, destination);
        });
}

void write_bookmarks(const WriterContext& context, XmlWriter& writer,
                     const HyperlinkTargets& targets) {
    BookmarkWriter bookmarks(context, writer, targets);
    BookmarkWalk(context, targets, bookmarks, true).walk();
}

void write_hyperlink_family(const WriterContext& context, XmlWriter& writer) {
    HyperlinkTargets targets = collect_hyperlink_targets(context);
    write_hyperlink_destinations(context, writer, targets);
    write_hyperlink_page_item_sources(context, writer, targets);
    write_hyperlinks(context, writer, targets);
    write_bookmarks(context, writer, targets);
}

}  // namespace quib
