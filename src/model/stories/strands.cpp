/*
 * Collects a story's text with everything laid over it, cuts the text into ranges and gives each
 * to its owner. read_strands goes from the story to its strands, their blocks and the run records,
 * adding to one StrandContents whose positions count characters. PositionMap and convert_positions
 * turn these into UTF-16 offsets, which cut_text_ranges needs because it compares them with the
 * size of the UTF-16 text. hand_out_text_ranges then moves the pieces into objects that must
 * already be in the story. The reader's text_objects_read set spans calls, so a strand or block is
 * read once per Reader.
 */
#include "model/stories/strands.hpp"

#include <algorithm>
#include <queue>
#include <set>

#include "database.hpp"
#include "keyed_hash.hpp"
#include "model/cursor.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"
#include "model/stories/story.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStrandListChunk = 0x223;
constexpr std::uint32_t kBlockListChunk = 0x261;
constexpr std::uint32_t kBlockChunk = 0x262;
constexpr std::uint32_t kXmlStrandClass = 0x2B8;
constexpr std::uint32_t kHyperlinkStrandClass = 0xCA1C;

// The first UID is stored by itself ahead of a counted list. It is put back in front, so the
// result keeps file order and has at least one entry.
Expected<std::vector<std::uint32_t>> read_strand_list(Reader& reader, std::uint32_t story_uid) {
    auto chunk = reader.require_chunk(story_uid, kStrandListChunk);
    if (!chunk) return pass_error(chunk);
    Cursor c = reader.cursor(*chunk);
    if (auto skipped = c.skip_bytes(6); !skipped) return pass_error(skipped);
    auto first = c.read_u32();
    if (!first) return pass_error(first);
    auto rest = c.read_u32_list();
    if (!rest) return pass_error(rest);
    rest->insert(rest->begin(), *first);
    return std::move(*rest);
}

// The caller has already read the run's length, so the cursor must stand at the style UID.
Expected<AttributeRun> read_attribute_run(Reader& reader, std::uint32_t story_uid, Cursor& c,
                                          std::uint64_t length) {
    auto style = c.read_u32();
    if (!style) return pass_error(style);
    auto count = c.read_u16();
    if (!count) return pass_error(count);
    AttributeRun run;
    run.length = length;
    run.style_uid = *style;
    auto list = warn_attribute_list_story_text(
        reader, story_uid,
        parse_attribute_list(c, *count, decode_attribute_value, AttributeListKind::Text,
                             reader.tracker()));
    // Without a list the run is still kept with its length and style. Runs are placed by the sum
    // of the lengths before them, so dropping one would move those that follow.
    if (list) run.attributes = SharedAttributeList(std::move(*list));
    return run;
}

// A marker has no position of its own in the record: the markers of one run share the run's start.
Expected<void> read_markers(Cursor& c, std::uint64_t position, StrandContents& out) {
    auto count = c.read_u16();
    if (!count) return pass_error(count);
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto marker_class = c.read_u32();
        if (!marker_class) return pass_error(marker_class);
        auto marker_uid = c.read_u32();
        if (!marker_uid) return pass_error(marker_uid);
        out.markers.push_back({position, *marker_class, *marker_uid});
    }
    return {};
}

Expected<void> read_tracked_changes(Cursor& c, std::uint64_t position, std::uint64_t length,
                                    StrandContents& out) {
    auto count = c.read_u16();
    if (!count) return pass_error(count);
    TrackedChangeRange range;
    range.position = position;
    range.length = length;
    for (std::uint16_t i = 0; i < *count; ++i) {
        if (auto flag = c.read_string_flag(); !flag) return pass_error(flag);
        auto user = c.read_tagged_string();
        if (!user) return pass_error(user);
        auto type = c.read_u16();
        if (!type) return pass_error(type);
        auto high = c.read_u32();
        if (!high) return pass_error(high);
        auto low = c.read_u32();
        if (!low) return pass_error(low);
        // Two more bytes end each change; without this skip the next change would start in the
        // wrong place.
        if (auto skipped = c.skip_bytes(2); !skipped) return skipped;
        // The high half is stored first: high 1 and low 2 give 0x100000002. It is widened before
        // the shift, since shifting a 32-bit value by 32 bits is undefined.
        range.changes.push_back({std::move(*user), (std::uint64_t{*high} << 32) | *low, *type});
    }
    // A run with a count of 0 leaves no range behind.
    if (!range.changes.empty()) out.tracked_changes.push_back(std::move(range));
    return {};
}

// One run record of a block; `position` is the run's start in its strand.
Expected<void> read_run(Reader& reader, std::uint32_t story_uid, std::uint32_t kind, Cursor& c,
                        std::uint64_t position, std::uint64_t length, StrandContents& out) {
    switch (kind) {
    case kTextRunKind: {
        // `length` counts characters while out.text holds UTF-16 units, so a character stored as a
        // surrogate pair adds two units. This is why positions need converting later.
        auto units = c.read_text_segments(length);
        if (!units) return pass_error(units);
        out.text.insert(out.text.end(), units->begin(), units->end());
        return {};
    }
    case kCharacterRunKind:
    case kParagraphRunKind: {
        auto run = read_attribute_run(reader, story_uid, c, length);
        if (!run) return pass_error(run);
        // Both kinds have the same layout and differ only in the list they join. Their position is
        // not stored, as the order of the list implies it.
        auto& runs = kind == kParagraphRunKind ? out.paragraph_runs : out.character_runs;
        runs.push_back(std::move(*run));
        return {};
    }
    case kMarkerRunKind:
        return read_markers(c, position, out);
    case kOwnerRunKind: {
        auto owner = c.read_u32();
        if (!owner) return pass_error(owner);
        auto key = c.read_u32();
        if (!key) return pass_error(key);
        out.owner_ranges.push_back({position, length, *owner, *key});
        return {};
    }
    case kTrackedChangeRunKind:
        return read_tracked_changes(c, position, length, out);
    // This kind is known and carries nothing to read; its own case keeps it from being noted as an
    // unknown kind.
    case kSilentRunKind:
        return {};
    default:
        // An unknown kind is no error: read_block has already cut the record out by its byte
        // length and still moves the position on by the run's length.
        if (reader.tracker()) reader.tracker()->note_strand_run_kind(kind);
        return {};
    }
}

// A strand or block named again is left out, so that repeated names cannot
// multiply the text.
bool first_reading(Reader& reader, ProgramText what, std::uint32_t uid) {
    // The insert tests and marks in one step. Strands and blocks share the set, so a UID read as a
    // strand also counts as read when it is named as a block.
    if (reader.text_objects_read.insert(uid).second) return true;
    reader.push_listed_again(what, uid);
    return false;
}

Expected<void> read_block(Reader& reader, std::uint32_t story_uid, std::uint32_t block_uid,
                          std::uint64_t position, StrandContents& out) {
    // A repeated block counts as success without content. The caller still adds its stored length,
    // so the blocks after it keep their positions.
    if (!first_reading(reader, "block", block_uid)) return {};
    auto chunk = reader.require_chunk(block_uid, kBlockChunk);
    if (!chunk) return pass_error(chunk);
    Cursor c = reader.cursor(*chunk);
    // The kind is stored once per block and holds for each of its runs.
    auto kind = c.read_u32();
    if (!kind) return pass_error(kind);
    if (auto skipped = c.skip_bytes(4); !skipped) return skipped;
    auto runs = c.read_u16();
    if (!runs) return pass_error(runs);
    for (std::uint16_t i = 0; i < *runs; ++i) {
        auto record_length = c.read_u32();
        if (!record_length) return pass_error(record_length);
        // Each record gets a cursor over its own bytes, so what a run leaves unread does not shift
        // the next record, and a run cannot read on into its neighbour.
        auto record = c.read_bytes(*record_length);
        if (!record) return pass_error(record);
        Cursor rc = reader.cursor(*record);
        auto length = rc.read_u32();
        if (!length) return pass_error(length);
        if (auto run = read_run(reader, story_uid, *kind, rc, position, *length, out); !run) {
            return run;
        }
        // Runs lie end to end: starting at 10, lengths 5 and 3 put the runs at 10 and 15.
        position += *length;
    }
    return {};
}

Expected<void> read_strand_blocks(Reader& reader, std::uint32_t story_uid, Bytes block_list,
                                  StrandContents& out) {
    Cursor c = reader.cursor(block_list);
    auto count = c.read_u16();
    if (!count) return pass_error(count);
    // Positions start at 0 again in each strand, so markers, owners and attributes from different
    // strands lie over the same text.
    std::uint64_t position = 0;
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto length = c.read_u32();
        if (!length) return pass_error(length);
        auto block_uid = c.read_u32();
        if (!block_uid) return pass_error(block_uid);
        if (auto block = read_block(reader, story_uid, *block_uid, position, out); !block) {
            return block;
        }
        // The stored length moves the next block, whatever its runs add up to.
        position += *length;
    }
    return {};
}

}  // namespace

Expected<StrandContents> read_strands(Reader& reader, std::uint32_t story_uid) {
    auto strands = read_strand_list(reader, story_uid);
    if (!strands) return pass_error(strands);
    StrandContents contents;
    for (std::uint32_t strand : *strands) {
        // A strand read before is left out before its record is walked again.
        if (reader.text_objects_read.contains(strand)) {
            // The UID is already in the set, so this call only reports the repetition.
            first_reading(reader, "strand", strand);
            continue;
        }
        auto record = check_record(reader.database(), strand);
        if (!record) return pass_error(record);
        // The order of the two tests matters: a strand whose record check comes back negative is
        // skipped without being marked as read.
        if (!*record || !first_reading(reader, "strand", strand)) continue;
        const auto class_id = find_class_of_uid(reader.database(), strand);
        if (class_id == kXmlStrandClass) contents.xml_strand = strand;
        // Both special classes still go on to the block list below. Of several XML strands the
        // last one is remembered.
        if (class_id == kHyperlinkStrandClass) {
            auto spans =
                collect_strand_hyperlink_spans(reader, story_uid, strand, contents.hyperlink_spans);
            if (!spans) return pass_error(spans);
        }
        auto blocks = reader.get_chunk(strand, kBlockListChunk);
        if (!blocks) return pass_error(blocks);
        // A strand without a block list is valid and adds no runs.
        if (!*blocks) continue;
        if (auto read = read_strand_blocks(reader, story_uid, **blocks, contents); !read) {
            return pass_error(read);
        }
    }
    return contents;
}

namespace {

// Needs i < text.size(). A surrogate without its partner is not a pair, so it counts as one
// character of one unit. The test of i + 1 must come before the read of the next unit.
bool is_pair_at(std::span<const std::uint16_t> text, std::size_t i) {
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
           text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
}

}  // namespace

// offsets_[k] is the unit where character k starts, with the end of the text as a last entry. For
// the units A, high, low, B the table is 0, 1, 3, 4. Without a pair it stays empty, and
// map_text_index takes that as the identity.
PositionMap::PositionMap(std::span<const std::uint16_t> text) : text_length_(text.size()) {
    std::size_t i = 0;
    while (i < text.size() && !is_pair_at(text, i)) ++i;
    if (i == text.size()) return;  // one unit per character: the identity
    offsets_.reserve(text.size() + 1);
    for (std::size_t k = 0; k < i; ++k) offsets_.push_back(k);
    for (; i < text.size(); ++i) {
        offsets_.push_back(i);
        if (is_pair_at(text, i)) ++i;
    }
    offsets_.push_back(text.size());
}

std::uint64_t PositionMap::map_text_index(std::uint64_t x) const {
    if (offsets_.empty()) return x;
    if (x < offsets_.size()) return offsets_[x];
    // A position past the end keeps its distance from it. With the table 0, 1, 3, 4 the end is
    // character 3 at unit 4; x = 5 lies two further and gives 5 - 4 + 4 + 1 = 6.
    return x - offsets_.size() + text_length_ + 1;
}

namespace {

// New start and length of a range given in characters.
template <class Range>
void convert_range(const PositionMap& positions, Range& range) {
    // Both ends are mapped before either field is overwritten, because the new length depends on
    // the pairs inside the range. With the table 0, 1, 3, 4, position 1 and length 1 become
    // position 1 and length 2.
    const std::uint64_t start = positions.map_text_index(range.position);
    const std::uint64_t end = positions.map_text_index(range.position + range.length);
    range.position = start;
    range.length = end - start;
}

// Run lengths through the cumulative sums of their list.
void convert_runs(const PositionMap& positions, std::vector<AttributeRun>& runs) {
    std::uint64_t sum = 0;
    for (AttributeRun& run : runs) {
        const std::uint64_t start = positions.map_text_index(sum);
        // The sum stays in characters, so it must take the old length before the next line
        // replaces it. With the table 0, 1, 3, 4, lengths 2 and 1 become 3 and 1.
        sum += run.length;
        run.length = positions.map_text_index(sum) - start;
    }
}

}  // namespace

// Works in place. Runs have only lengths and are converted as whole lists, markers have only a
// position, and the other three kinds have both.
void convert_positions(const PositionMap& positions, StrandContents& contents) {
    convert_runs(positions, contents.paragraph_runs);
    convert_runs(positions, contents.character_runs);
    for (MarkerEntry& marker : contents.markers) {
        marker.position = positions.map_text_index(marker.position);
    }
    for (OwnerRange& owner : contents.owner_ranges) convert_range(positions, owner);
    for (TrackedChangeRange& change : contents.tracked_changes) convert_range(positions, change);
    for (TextSpan& span : contents.hyperlink_spans) convert_range(positions, span);
}

namespace {

// The running ends of a run list, in UTF-16 units.
std::vector<std::uint64_t> running_ends(const std::vector<AttributeRun>& runs) {
    std::vector<std::uint64_t> ends;
    ends.reserve(runs.size());
    std::uint64_t end = 0;
    for (const AttributeRun& run : runs) {
        end += run.length;
        ends.push_back(end);
    }
    return ends;
}

// Walks a run list along ascending positions: the first run whose running
// end exceeds the position.
class RunCursor {
public:
    explicit RunCursor(const std::vector<AttributeRun>& runs)
        : runs_(runs), ends_(running_ends(runs)) {}

    // The index only moves forward, so a smaller position than the last one would get the wrong
    // run. With ends 5, 5, 8, position 4 gives run 0 and position 5 gives run 2; from 8 on the
    // result is null.
    const AttributeRun* covering(std::uint64_t position) {
        while (index_ < ends_.size() && ends_[index_] <= position) ++index_;
        return index_ < runs_.size() ? &runs_[index_] : nullptr;
    }
    // Names the run last found, so it is meaningful only after covering() has returned one.
    std::size_t index() const { return index_; }
    const std::vector<std::uint64_t>& ends() const { return ends_; }

private:
    // Held by reference: the list must outlive the cursor and keep its size.
    const std::vector<AttributeRun>& runs_;
    std::vector<std::uint64_t> ends_;
    std::size_t index_ = 0;
};

// The owner ranges that hold each of a series of ascending positions; the
// first in list order wins.
class OwnerSweep {
public:
    // Indexes are sorted instead of the ranges themselves, so that an index still tells the place
    // in the list, which decides between overlapping owners.
    explicit OwnerSweep(const std::vector<OwnerRange>& owners) : owners_(owners) {
        by_start_.reserve(owners.size());
        for (std::size_t i = 0; i < owners.size(); ++i) by_start_.push_back(i);
        std::stable_sort(by_start_.begin(), by_start_.end(), [&](std::size_t a, std::size_t b) {
            return owners_[a].position < owners_[b].position;
        });
    }

    // Positions must ascend, as ranges are admitted and dropped for good. With range 0 over 4 to 8
    // and range 1 over 0 to 10, position 0 gives 1, position 4 gives 0 and position 8 gives 1
    // again.
    std::optional<std::size_t> owner_at(std::uint64_t position) {
        while (next_ < by_start_.size() && owners_[by_start_[next_]].position <= position) {
            const std::size_t i = by_start_[next_++];
            active_.insert(i);
            ends_.push({end_of(i), i});
        }
        // Dropping comes after admitting, so a range that lies wholly before the position, or is
        // empty, goes in and out within one call.
        while (!ends_.empty() && ends_.top().first <= position) {
            active_.erase(ends_.top().second);
            ends_.pop();
        }
        if (active_.empty()) return std::nullopt;
        // The set is ordered by list index, so its first element is the earliest in the list.
        return *active_.begin();
    }

private:
    std::uint64_t end_of(std::size_t i) const {
        const OwnerRange& owner = owners_[i];
        // An end that would pass the 64-bit limit is held at the maximum instead of wrapping to a
        // small number, which would end the range too early.
        return owner.length > UINT64_MAX - owner.position ? UINT64_MAX
                                                           : owner.position + owner.length;
    }

    using EndEntry = std::pair<std::uint64_t, std::size_t>;
    const std::vector<OwnerRange>& owners_;
    std::vector<std::size_t> by_start_;
    std::size_t next_ = 0;
    std::set<std::size_t> active_;
    // std::greater puts the smallest end on top, so dropping can stop at the first range that is
    // still open.
    std::priority_queue<EndEntry, std::vector<EndEntry>, std::greater<>> ends_;
};

}  // namespace

// Cuts the text wherever an owner or run may begin or end. Within a piece nothing changes, so
// looking up its start is enough to know its owner and both runs.
std::vector<OwnedTextRange> cut_text_ranges(const StrandContents& contents) {
    const std::uint64_t length = contents.text.size();
    RunCursor paragraphs(contents.paragraph_runs);
    RunCursor characters(contents.character_runs);

    std::vector<std::uint64_t> cuts{0, length};
    for (const OwnerRange& owner : contents.owner_ranges) {
        cuts.push_back(owner.position);
        cuts.push_back(owner.length > UINT64_MAX - owner.position ? UINT64_MAX
                                                                  : owner.position + owner.length);
    }
    cuts.insert(cuts.end(), paragraphs.ends().begin(), paragraphs.ends().end());
    cuts.insert(cuts.end(), characters.ends().begin(), characters.ends().end());
    // Limiting each cut to the text length drops what lies beyond it, and removing duplicates
    // prevents empty pieces. For length 10, paragraph ends 6 and 10, character ends 4 and 12 and
    // an owner over 4 to 6, the cuts are 0, 4, 6, 10. An empty text leaves the single cut 0 and so
    // no ranges.
    for (std::uint64_t& cut : cuts) cut = std::min(cut, length);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    OwnerSweep sweep(contents.owner_ranges);
    std::vector<OwnedTextRange> ranges;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Starts ascend because the cuts are sorted; both run cursors and the owner sweep depend
        // on that.
        const std::uint64_t start = cuts[i];
        const std::uint64_t end = cuts[i + 1];
        OwnedTextRange owned;
        TextRange& range = owned.range;
        range.start = start;
        range.text = utf16_to_string(std::span(contents.text).subspan(start, end - start));
        if (const AttributeRun* run = paragraphs.covering(start)) {
            range.paragraph_attributes = run->attributes;
            // Style UID 0 means no style, so the optional stays empty.
            if (run->style_uid != 0) range.paragraph_style = run->style_uid;
            // The index is that of the paragraph run, so pieces cut from one run share it.
            range.paragraph_index = paragraphs.index();
        }
        if (const AttributeRun* run = characters.covering(start)) {
            range.character_attributes = run->attributes;
            if (run->style_uid != 0) range.character_style = run->style_uid;
        }
        owned.owner = sweep.owner_at(start);
        ranges.push_back(std::move(owned));
    }
    return ranges;
}

// `owners` must be the list the ranges were cut with, since each range refers to it by index.
// Ranges are appended as they come, so each target keeps the order of the text.
void hand_out_text_ranges(Story& story, std::vector<OwnedTextRange> ranges,
                          const std::vector<OwnerRange>& owners) {
    // The first holder of each UID, in the order the owners are searched.
    HashMap<std::uint32_t, std::vector<TextRange>*> footnotes;
    HashMap<std::uint32_t, std::vector<TextRange>*> notes;
    HashMap<std::uint32_t, std::vector<TextRange>*> deleted;
    HashMap<std::uint32_t, Table*> tables;
    // The maps hold pointers into the story's containers, so nothing may be added to or removed
    // from these until the loop below is done. Filling the text_ranges vectors is fine, as the
    // pointers are to the vectors and not to their elements.
    for (auto& [position, footnote] : story.footnotes) {
        footnotes.emplace(footnote.uid, &footnote.text_ranges);
    }
    for (auto& [position, note] : story.notes) notes.emplace(note.uid, &note.text_ranges);
    for (auto& [position, list] : story.deleted_text) {
        for (DeletedText& text : list) deleted.emplace(text.uid, &text.text_ranges);
    }
    for (auto& [position, table] : story.tables) tables.emplace(table.uid, &table);
    // Cells by key, built when a table is first met.
    HashMap<const Table*, HashMap<std::uint32_t, std::vector<TextRange>*>>
        cells;

    auto find_in = [](auto& map, std::uint32_t uid) -> std::vector<TextRange>* {
        auto it = map.find(uid);
        return it == map.end() ? nullptr : it->second;
    };
    for (OwnedTextRange& owned : ranges) {
        if (!owned.owner) {
            story.text_ranges.push_back(std::move(owned.range));
            continue;
        }
        const OwnerRange& owner = owners[*owned.owner];
        std::vector<TextRange>* target = find_in(footnotes, owner.owner_uid);
        if (!target) target = find_in(notes, owner.owner_uid);
        if (!target) target = find_in(deleted, owner.owner_uid);
        // Tables are tried last because they alone need the cell key as well.
        if (!target && owner.owner_uid == story.uid) target = &story.text_ranges;
        if (!target) {
            auto table = tables.find(owner.owner_uid);
            // Text whose owner is not in the story is dropped here, and so is text with an unknown
            // cell key further down.
            if (table == tables.end()) continue;
            // try_emplace adds an empty cell map only on the first visit, and `fresh` tells that
            // it must be filled. Later ranges of the same table reuse it instead of walking the
            // cells again.
            auto [entry, fresh] = cells.try_emplace(table->second);
            if (fresh) {
                for (TableCell& cell : table->second->cells) {
                    entry->second.emplace(cell.cell_key, &cell.text_ranges);
                }
            }
            target = find_in(entry->second, owner.cell_key);
            if (!target) continue;
        }
        target->push_back(std::move(owned.range));
    }
}

}  // namespace quib
