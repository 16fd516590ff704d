#include "idml/stories/endnote_ranges.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/walk.hpp"
#include "idml/stories/written_texts.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// Closes the open EndnoteRange after what was opened inside it.
void end_endnote_range(ContentWalk& walk) {
    walk.write_pending();
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
    if (walk.endnote_range_written) walk.writer.end_element();
    walk.endnote_range_end.reset();
}

// An endnote range or an endnote where a story's walk would write it, and
// the UID it names: the range's endnote, the endnote's range.
struct Placed {
    bool range = false;
    std::uint32_t story = 0;
    std::uint32_t uid = 0;
    std::uint32_t names = 0;
};

// What the walks of the story's written texts place, in their order:
// ranges as step 2 opens them, endnotes at the characters that no step
// takes. Both come from the walk's own decisions, character by character.
void add_placed(const WriterContext& context, const Story& story, std::vector<Placed>& placed) {
    if (story.endnotes.empty() && story.endnote_ranges.empty()) return;
    std::optional<std::uint64_t> open_end;
    for_each_walked_character(context, story, [&](const WalkedCharacter& c) {
        // The walk closes what is open at the end of each piece.
        if (c.piece_begins) open_end.reset();
        const EndnoteRangeStep step = endnote_range_step(story, open_end, c.position);
        if (step.closes) open_end.reset();
        if (step.begins != nullptr) {
            open_end = c.position + step.begins->length;
            placed.push_back({true, story.uid, step.begins->uid, step.begins->endnote_uid});
        }
        if (c.code == kFootnoteMarker && !c.taken()) {
            if (const auto endnote = story.endnotes.find(c.position); endnote != story.endnotes.end()) {
                placed.push_back({false, story.uid, endnote->second.uid, endnote->second.endnote_uid});
            }
        }
    });
}

// Of the placed ranges and endnotes, those whose partner is placed and kept
// in turn: leaving one out leaves out every one that names it.
WrittenEndnotes keep_partnered(const WriterContext& context, const std::vector<Placed>& placed) {
    WrittenEndnotes written;
    // By the UID named: the ranges that name an endnote, the endnotes that name a range.
    HashMap<std::uint32_t, std::vector<std::uint32_t>> ranges_naming, endnotes_naming;
    for (const Placed& p : placed) {
        (p.range ? written.ranges : written.endnotes).insert(p.uid);
        (p.range ? ranges_naming : endnotes_naming)[p.names].push_back(p.uid);
    }
    // (is a range, UID) of what is left out, worked off one by one.
    std::vector<std::pair<bool, std::uint32_t>> leaving;
    for (const Placed& p : placed) {
        if (!(p.range ? written.endnotes : written.ranges).contains(p.names)) leaving.emplace_back(p.range, p.uid);
    }
    while (!leaving.empty()) {
        const auto [range, uid] = leaving.back();
        leaving.pop_back();
        if ((range ? written.ranges : written.endnotes).erase(uid) == 0) continue;
        const auto& naming = range ? endnotes_naming : ranges_naming;
        if (const auto found = naming.find(uid); found != naming.end()) {
            for (const std::uint32_t other : found->second) leaving.emplace_back(!range, other);
        }
    }
    UidSet warned_ranges, warned_endnotes;
    for (const Placed& p : placed) {
        if ((p.range ? written.ranges : written.endnotes).contains(p.uid)) continue;
        if (!(p.range ? warned_ranges : warned_endnotes).insert(p.uid).second) continue;
        push_writer_warning(context, "endnote range left out", [&] {
            const ProgramText what = p.range ? ProgramText("endnote range ") : ProgramText("endnote ");
            const ProgramText partner = p.range ? ProgramText("endnote ") : ProgramText("endnote range ");
            return "story " + decimal(p.story) + ": " + what + decimal(p.uid) +
                   " names " + partner + decimal(p.names) + ", which is not written; left out";
        });
    }
    return written;
}

}  // namespace

const WrittenEndnotes& written_endnotes(const WriterContext& context) {
    if (!context.written_endnotes) {
        std::vector<Placed> placed;
        for (const Story& story : context.document.stories) add_placed(context, story, placed);
        if (context.document.xml_story) add_placed(context, *context.document.xml_story, placed);
        context.written_endnotes = std::make_shared<WrittenEndnotes>(keep_partnered(context, placed));
    }
    return *context.written_endnotes;
}

bool writes_endnote_range(const WriterContext& context, const EndnoteRange& range) {
    const WrittenEndnotes& written = written_endnotes(context);
    return written.ranges.contains(range.uid) && written.endnotes.contains(range.endnote_uid);
}

bool writes_endnote(const WriterContext& context, const EndnoteMarker& endnote) {
    const WrittenEndnotes& written = written_endnotes(context);
    return written.endnotes.contains(endnote.uid) && written.ranges.contains(endnote.endnote_uid);
}

const EndnoteRange* endnote_range_at(const Story& story, std::uint64_t position) {
    const auto& ranges = story.endnote_ranges;
    const auto found = std::lower_bound(
        ranges.begin(), ranges.end(), position,
        [](const EndnoteRange& range, std::uint64_t p) { return range.position < p; });
    return found != ranges.end() && found->position == position ? &*found : nullptr;
}

EndnoteRangeStep endnote_range_step(const Story& story, std::optional<std::uint64_t> open_end,
                                    std::uint64_t position) {
    EndnoteRangeStep step;
    if (open_end) {
        if (*open_end != position) return step;
        step.closes = true;
    }
    step.begins = endnote_range_at(story, position);
    return step;
}

EndnoteRangeStep written_endnote_range_step(const WriterContext& context, const Story& story,
                                            std::optional<std::uint64_t> open_end,
                                            std::uint64_t position) {
    EndnoteRangeStep step = endnote_range_step(story, open_end, position);
    if (step.begins != nullptr && !writes_endnote_range(context, *step.begins)) step.begins = nullptr;
    return step;
}

void walk_endnote_range(ContentWalk& walk, std::uint64_t position) {
    const EndnoteRangeStep step =
        written_endnote_range_step(walk.context, walk.story, walk.endnote_range_end, position);
    if (step.closes) end_endnote_range(walk);
    const EndnoteRange* found = step.begins;
    if (found == nullptr) return;
    walk.write_pending();
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
    walk.open_character_range();
    // A range listed again steps as the first did, without an element.
    const AttributeText* self =
        walk.context.selves.claim(format_object_ref(found->uid), {kSelfTaken, "endnote range", found->uid});
    walk.endnote_range_written = self != nullptr;
    if (self) {
        walk.writer.start_element("EndnoteRange");
        walk.writer.set_attribute("Self", *self);
        walk.writer.set_attribute(
            "SourceEndnote",
            reference_if_in(written_endnotes(walk.context).endnotes, found->endnote_uid).value_or("n"));
    }
    walk.endnote_range_end = position + found->length;
    walk.endnote_range_began = position;
}

void close_endnote_range(ContentWalk& walk) {
    if (walk.endnote_range_end) end_endnote_range(walk);
}

}  // namespace quib
