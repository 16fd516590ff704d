// Facts about the whole document that writers need while they write one part:
// style group paths, index topic Self ids, and the page items and swatches the
// package holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/context.hpp"
#include "keyed_hash.hpp"

namespace quib {

struct Document;
struct FormField;
struct FormState;
struct PageItem;
struct IndexTopic;

// For every style and style group below a root style group: the names of the
// groups above it, its own name last for a group. A UID listed in several
// groups keeps the path met first (roots by UID, members depth first); a
// style takes only the paths of groups of its own family. A style or group
// whose Self id would pass kMaxPathNameBytes, or whose path's repeated
// bytes would pass the budget, has no path: it goes to `too_long` with the
// reason, with every style and group below it. Only a style the Styles
// writer may write pays for its path: not one of `unwritten` (left out for
// its references by an earlier writing), nor one whose Self, as a part
// carries it, an earlier member of its group has. `left` receives what the
// budget keeps for the styles' references.
StyleGroupPaths build_style_group_paths(const Document& document,
                                        PathsLeftOut* too_long = nullptr,
                                        PathBudget* left = nullptr,
                                        const UidSet* unwritten = nullptr);

// For every page reference of the index: the Self id of its topic, the
// index's object reference followed by "Topicn" and the name of each topic
// on the way down ("u1f4TopicnAppleTopicnRed"). Names are not escaped. A
// topic is left out with all below it, with a warning to `warnings`, when
// `selves` holds its id as a part carries it (an earlier topic's, named
// alike or apart by a character the part drops), when its id would pass
// kMaxPathNameBytes or the budget of repeated path bytes, when its
// references would pass what the ids leave of that budget (past
// kFreeReferenceNameBytes each repeats the id's bytes; one for each
// page-reference marker of the stories that it lists), or when it is one
// of `left_out`. Each topic to be written takes its id's bytes and its
// references' together, walking the topics depth first; one left out takes
// nothing. The references of the package pay at most what the ids left
// (TopicSelfIds::pay). Every id made is reserved in `selves` for its topic
// (topic_self_owner), which the Index writer claims, and so is the index's
// own Self with the first.
TopicSelfIds build_topic_self_ids(const Document& document, SelfRegistry& selves,
                                  WarningList* warnings = nullptr, const TopicSet* left_out = nullptr);

// Who holds the Self of the index, reserved with the first topic's id,
// and the id of the topic-th topic of its ids.
SelfOwner index_self_owner(std::uint32_t index_uid);
SelfOwner topic_self_owner(std::uint32_t index_uid, std::size_t topic);

// The name of a form state's type ("Up", "Rollover", ...); none for a code
// without one.
std::optional<std::string_view> form_state_type_name(std::uint32_t code);

// Whether the item writer writes a state of the form: every state of a
// multi-state object, and the states of other forms whose type has a name.
bool writes_form_state(const FormField& form, const FormState& state);

// Calls `visit` once for each page item the package writes, wherever it
// stands (for_each_document_item), entering only the form states that
// writes_form_state keeps. The one decision of which items, graphics and
// media the package holds: every set of them is made from this walk.
void for_each_written_item(const Document& document,
                           const std::function<void(const PageItem&)>& visit);

// The movies and sounds of the written items. Built once per context.
const UidSet& cached_media_item_ids(const WriterContext& context);

// What the content of an XML element may name and the package holds: the
// stories, the written items with their placed graphics and media. Built
// once per context.
const UidSet& cached_xml_content_ids(const WriterContext& context);

// The mixed ink whose ink and spot colour lists a mixed ink writes: its
// group's, for a member of a group.
const MixedInk& mixed_ink_list_source(
    const MixedInk& mixed, const HashMap<std::uint32_t, const MixedInk*>& mixed_inks_by_uid);

// What decides whether a mixed ink is written: every UID of its source's
// lists names an ink or a colour of the document, as the indexes hold them.
template <class InkIndex, class ColourIndex>
bool mixed_ink_lists_resolve(const MixedInk& source, const InkIndex& inks, const ColourIndex& colours) {
    return std::ranges::all_of(source.ink_uids(), [&](std::uint32_t uid) { return inks.contains(uid); }) &&
           std::ranges::all_of(source.colour_uids(), [&](std::uint32_t uid) { return colours.contains(uid); });
}

// The UIDs of the swatches Resources/Graphic.xml writes, or writes once
// something names them (an unnamed colour or gradient, a pasted shade):
// every UID the reader gave a Self id, but a mixed ink whose lists do not
// resolve. What references to swatches check (Target::swatch).
UidSet collect_written_swatch_uids(const Document& document);

// The master spreads the package holds. Built once per context.
const UidSet& cached_master_spread_ids(const WriterContext& context);

// What an animation timing list may name: the written items, their media
// and the behaviours of their buttons. Built once per context.
const UidSet& collect_timing_target_ids(const WriterContext& context);

}  // namespace quib
