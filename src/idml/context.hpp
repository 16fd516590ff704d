// What every part writer of a package receives: the document, the texts and
// lookups several writers share, the writers' warnings and the caches that
// fill while the package is written.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/names.hpp"
#include "idml/selves.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/page_sections.hpp"
#include "idml/values/values.hpp"
#include "keyed_hash.hpp"
#include "model/colour/colour.hpp"
#include "model/prefs/anchored.hpp"
#include "warnings.hpp"

namespace quib {

struct AttributeLookups;  // maps of the attribute conversion (idml/attrs/lookups.hpp)
struct Document;
struct DocumentMaps;  // document-wide collections by UID or name (idml/document_maps.hpp)
struct IndexTopic;
struct InlineLookups;  // lookups of the inline story content (idml/stories/inline_lookups.hpp)
struct KeptGraphics;  // graphic attributes kept while items are written (idml/spreads/graphic_attributes.cpp)
struct KeptMemberAttributes;  // what groups take from their members (idml/spreads/member_attributes.hpp)
struct PageItem;
struct PageItemDefaults;  // the page-item defaults, mapped (idml/spreads/graphic_attributes.hpp)
struct ResolvedStyles;  // object, table and cell styles resolved along their BasedOn chains
class StyleReferenceWeights;  // what one reference to each style weighs (idml/styles/reference_budget.hpp)
struct WrittenEndnotes;  // the endnotes and endnote ranges written (idml/stories/endnote_ranges.hpp)
struct WrittenObjects;  // what references may name (idml/object_refs.hpp)

using StyleGroupPaths = HashMap<std::uint32_t, std::vector<std::string>>;
using UidSet = HashSet<std::uint32_t>;

using TopicSet = HashSet<const IndexTopic*>;

// The Self id of every index topic the package writes, once, in the order
// the Index writer meets them, and the topic of each page reference.
struct TopicSelfIds {
    std::vector<std::string> ids;
    std::vector<const IndexTopic*> topics;  // of each id
    HashMap<std::uint32_t, std::size_t> topic_of_reference;
    // What the page references may still repeat of the ids (by the index
    // of the id): the budget that the ids left.
    mutable ReferenceBudget references;

    bool empty() const { return topic_of_reference.empty(); }
    // Nothing when no topic holds the page reference.
    const std::string* find(std::uint32_t page_reference) const {
        const auto it = topic_of_reference.find(page_reference);
        return it == topic_of_reference.end() ? nullptr : &ids[it->second];
    }
    // The id that a PageReference names, paid from `references`; nothing
    // when no topic holds it or the budget cannot pay.
    const std::string* pay(std::uint32_t page_reference) const;
    // The topics of which a reference could not be paid.
    TopicSet past_budget() const;
};

// How deep the texts being written nest below a story's own text (deleted
// text, notes, footnotes, table cells), and the UIDs of the tables open
// around them, outermost first: a table anchored in its own cell is not
// written inside itself (NestedTextsAt, idml/stories/inline_steps.hpp).
struct TextNesting {
    std::uint32_t depth = 0;
    std::vector<std::uint32_t> open_tables;
};

// One per package. Writers take it const; the warnings and the caches are
// mutable, as the program writes one part at a time on one thread.
// The document's swatches by Self id; a tint's base by its escaped name.
struct SwatchUidsBySelf {
    HashMap<SwatchSelfKey, std::uint32_t> uids;
    HashMap<std::string_view, const TintBase*> tint_bases;
    std::uint64_t lookups = 0;  // texts looked up, each hashed or compared whole
};

struct WriterContext {
    // Fills every field from the document, in the order they are declared.
    // `left_out_for_references` and `topics_left_out`, when given, are the
    // styles and index topics to leave out for their references (what a
    // first writing of the package found); else an estimate chooses them.
    // `name_uses_left_out`, likewise, are the resources whose names' uses
    // to leave out (NameUseBudget).
    WriterContext(const Document& document, std::string_view document_name,
                  const UidSet* left_out_for_references = nullptr,
                  const TopicSet* topics_left_out = nullptr,
                  const NameUsesLeftOut* name_uses_left_out = nullptr);
    WriterContext(const WriterContext&) = delete;
    WriterContext& operator=(const WriterContext&) = delete;

    std::string dom_version;  // "major.minor", the DOMVersion of every part
    std::string document_name;
    const Document& document;
    // Styles and style groups left out for a Self id longer than
    // kMaxPathNameBytes or past the budget of repeated path bytes (their own
    // or their references'), and why.
    PathsLeftOut long_named_styles;
    StyleGroupPaths style_group_paths;
    // The styles of long_named_styles left out because their references
    // would pass the budget.
    UidSet left_out_for_references;
    // Object and TOC styles left out because an earlier style of their kind
    // has their Self; other references to them are those of a style not
    // written.
    UidSet styles_named_alike;
    // Of those object styles, the style kept with the Self that each one's
    // name gives: the items that apply one name that Self.
    HashMap<std::uint32_t, std::uint32_t> object_style_owners;
    // What the references of the styles written may still repeat of their
    // names; a style whose reference it cannot pay is named by the default.
    mutable ReferenceBudget reference_budget;
    // What it weighs of a reference to each style, weighed once per style.
    std::shared_ptr<const StyleReferenceWeights> style_reference_weights;
    // The package's bytes against its ceiling, set by the package writer
    // for each rendering. Every part's XmlWriter counts on it, and the
    // bytes that pass it end the rendering wherever they are written.
    mutable PackageMeter meter;
    mutable WarningList warnings;
    // What uses of resources' names (swatches, fonts, languages, ...) may
    // still repeat; the resources left out are refused from the start.
    mutable NameUseBudget name_uses{warnings};
    // Every Self the package writes, claimed before its element is written.
    mutable SelfRegistry selves{warnings};
    mutable ValuesCache values_cache;
    PageSections page_sections;
    // Each list of column positions as written, by its identity: pages share
    // their master's list.
    mutable HashMap<const void*, std::string> formatted_column_positions;
    ElementDefaultsCache element_defaults;  // for the DOM major version
    mutable std::shared_ptr<ResolvedStyles> resolved_styles;  // built on first use (resolved_object_style.hpp)
    TopicSelfIds topic_self_ids;
    // The anchored-object settings of the items whose members are being written, innermost last.
    mutable std::vector<AnchoredObjectSettings> anchored_settings_stack;
    // Built on first use (lookup.hpp), then unchanged.
    mutable std::optional<UidSet> timing_target_ids;
    mutable std::optional<UidSet> media_item_ids;
    mutable std::optional<UidSet> endnote_story_ids;  // built by the page-item writer
    mutable std::optional<UidSet> xml_content_ids;
    mutable std::optional<UidSet> master_spread_ids;
    mutable std::shared_ptr<WrittenObjects> written_objects;  // built on first use
    mutable std::shared_ptr<WrittenEndnotes> written_endnotes;  // built on first use
    mutable std::shared_ptr<const AttributeLookups> attribute_lookups;
    // Swatch Self id to its first UID, for values that object styles give as text.
    mutable std::optional<SwatchUidsBySelf> swatch_uids_by_self;
    mutable std::shared_ptr<DocumentMaps> document_maps;  // built on first use
    // Where the story writer is among nested texts.
    mutable TextNesting text_nesting;
    mutable std::shared_ptr<InlineLookups> inline_lookups;  // built on first use
    mutable std::shared_ptr<const PageItemDefaults> page_item_defaults;  // built on first use
    // The graphic attributes of the page item being written, kept from its
    // start tag to its frame options, which ask for them again, and the
    // reuses of groups' kept attributes (see KeptGraphicAttributes).
    mutable std::shared_ptr<KeptGraphics> kept_graphics;
    // What groups and form fields take from their members, per item, while
    // page items are written (see MemberAttributesScope).
    mutable std::shared_ptr<KeptMemberAttributes> member_attributes;
    // The ObjectExportOption of page items ([0]) and groups ([1]) that state
    // no export option of their own: the same for all of them, built once.
    mutable std::array<std::shared_ptr<const std::optional<Element>>, 2> default_export_options;
    // Link objects written so far, each with the kind and UID of the owner
    // that wrote it: a link named again is not written again (write_link).
    mutable HashMap<std::uint32_t, std::pair<ProgramText, std::uint32_t>> written_links;
};

// The one way writers report what they left out: a warning the document can
// give once at most.
void push_writer_warning(const WriterContext& context, WarningText text);
// A warning that can come once per object or list entry: past the first
// hundred of its kind it is only counted (WarningList::push_of_kind). `text`
// is a text, or a callable that makes it only when it is kept.
inline void push_writer_warning(const WriterContext& context, std::string_view kind, WarningText text) {
    context.warnings.push_of_kind(kind, std::move(text));
}
template <MakesWarningText Make>
void push_writer_warning(const WriterContext& context, std::string_view kind, Make&& make) {
    context.warnings.push_of_kind(kind, std::forward<Make>(make));
}
// The same, for an entry of a list of the document.
inline void push_writer_list_warning(const WriterContext& context, std::string_view kind, WarningText text) {
    push_writer_warning(context, kind, std::move(text));
}
template <MakesWarningText Make>
void push_writer_list_warning(const WriterContext& context, std::string_view kind, Make&& make) {
    push_writer_warning(context, kind, std::forward<Make>(make));
}

}  // namespace quib
