/*
 * Builds story objects and chunk bytes for tests, and turns written story content into short
 * strings that tests can compare. On the input side, inline_story lays text, markers, owners and
 * tracked changes out as parallel strands over the same characters, with positioned_block filling
 * the gaps between runs. On the output side, written_content captures the XML for a list of
 * ranges, and outline condenses such XML into a shape, a plain text and a first fault. The
 * functions keep no state between calls.
 */
#include "inline_fixtures.hpp"

#include <algorithm>

#include "hyperlink_fixtures.hpp"
#include "idml/stories/content.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"
#include "story_markup.hpp"

namespace quib::fixture::stories {

// The partner text gets one ASCII character per counterpart, so its size in bytes is also the next
// character position. Two endnote ranges and one endnote give two 0x04 characters and an "e":
// markers at 0 and 1, then a range of length 1 at 2.
Document with_endnote_partners(Document document, Story story, const std::vector<TextRange>& ranges) {
    Story partners;
    partners.uid = kEndnotePartnerStory;
    TextRange text;
    for (const EndnoteRange& range : story.endnote_ranges) {
        partners.endnotes[text.text.size()] = EndnoteMarker{range.endnote_uid, range.uid};
        text.text += '\x04';
    }
    for (const auto& [position, endnote] : story.endnotes) {
        partners.endnote_ranges.push_back({text.text.size(), 1, endnote.endnote_uid, endnote.uid});
        text.text += 'e';
    }
    // Without endnotes on either side the partner story is still added, but has no text range.
    if (!text.text.empty()) partners.text_ranges = {text};
    story.text_ranges = ranges;
    // The story is moved away here, so both loops over its endnotes have to run first.
    document.stories.push_back(std::move(story));
    document.stories.push_back(std::move(partners));
    return document;
}

namespace {

constexpr std::uint32_t kMarkerRunKind = 0x209;
constexpr std::uint32_t kOwnerRunKind = 0x2A4;
constexpr std::uint32_t kChangeRunKind = 0xA466;
constexpr std::uint32_t kTextDestinationClass = 0x13504;
constexpr std::uint32_t kFrameClass = 0x6201;

// Runs at their positions, each gap before one filled by `gap`, and the
// rest up to `total`.
template <class Item, class Run, class Gap>
BlockSpec positioned_block(std::uint32_t uid, std::uint32_t kind, std::uint32_t total,
                           std::vector<Item> items, Run&& run, Gap&& gap) {
    // A stable sort keeps items at the same position in the caller's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.position < b.position; });
    BlockSpec block{uid, kind, {}, total};
    std::uint32_t at = 0;
    for (const Item& item : items) {
        // A run's place follows from the lengths before it. With a total of 10 and one item of
        // length 2 at 3, the block gets a gap of 3, the run, and a gap of 5. Items must not
        // overlap: one that starts before `at` gets no gap and would land later than asked.
        if (item.position > at) block.runs.push_back(gap(item.position - at));
        RunSpec spec = run(item);
        at = item.position + spec.length;
        block.runs.push_back(std::move(spec));
    }
    if (total > at) block.runs.push_back(gap(total - at));
    return block;
}

}  // namespace

ByteVec note_chunk(ByteOrder order, std::string_view user, std::uint64_t created,
                   std::uint64_t modified, std::optional<std::uint32_t> count) {
    const std::u16string units = utf16_units(user);
    ByteWriter w(order);
    // `count` replaces only the number written, so a test can make it disagree with the units that
    // follow. An empty name writes no segments, and the dates then start at byte 4.
    w.u32(count.value_or(static_cast<std::uint32_t>(units.size())));
    if (!units.empty()) w.bytes(encode_text_segments(order, units));
    // The high half comes first in either byte order: 0x100000002 is written as 1, then 2. A
    // single little-endian 64-bit value would put the low half first.
    w.u32(static_cast<std::uint32_t>(created >> 32)).u32(static_cast<std::uint32_t>(created));
    w.u32(static_cast<std::uint32_t>(modified >> 32)).u32(static_cast<std::uint32_t>(modified));
    return w.take();
}

ByteVec text_variable_chunk(ByteOrder order, std::string_view name) {
    return encode_string(order, name, false);
}

ByteVec page_reference_chunk(ByteOrder order, std::size_t size, bool current_page,
                             std::uint32_t topic) {
    ByteWriter w(order);
    w.u32(current_page ? 1 : 7).u16(0).u32(1).u32(0);
    ByteVec data = w.take();
    // Padded to at least 30 bytes so that the copy to bytes 26 to 29 stays inside the buffer; the
    // last resize cuts it to the size asked for.
    data.resize(std::max<std::size_t>(size, 30), 0);
    // The topic is written whole or not at all. At size 28 the two bytes from 26 on stay zero
    // instead of holding half a topic.
    if (size >= 30) {
        ByteWriter t(order);
        t.u32(topic);
        std::copy(t.data().begin(), t.data().end(), data.begin() + 26);
    }
    // A size under 14 also cuts into the fixed fields above.
    data.resize(size);
    return data;
}

ObjectSpec text_destination_object(ByteOrder order, std::uint32_t uid, std::string_view name) {
    ByteWriter code(order);
    code.u32(0).u16(0);
    return object_of(order, uid, kTextDestinationClass,
                       {{0x13508, hyperlinks::destination_header(order, name)}, {0x13526, code.take()}});
}

ObjectSpec rectangle_object(ByteOrder order, std::uint32_t uid) {
    ByteWriter contents(order);
    contents.zeros(8).u32(0);  // an empty content list after its header
    return object_of(order, uid, kFrameClass, {{0x15B, contents.take()}});
}

// Strands and blocks take UIDs at fixed offsets: text at uid + 1 and + 2, markers at + 3 and + 4,
// owners at + 5 and + 6, changes at + 7 and + 8. An absent kind leaves its two numbers unused, so
// callers should keep uid to uid + 8 free of other objects.
StorySpec inline_story(ByteOrder order, std::uint32_t uid, std::string_view text,
                       const std::vector<MarkerAt>& markers, const std::vector<OwnerAt>& owners,
                       const std::vector<ChangesAt>& changes) {
    const std::uint32_t total = characters_of(text);
    // Each kind in a strand of its own: every strand numbers from 0.
    StorySpec story{uid, kStoryClass, {}, {}};
    story.strands.push_back({uid + 1, kTextStrandClass, {}, true});
    story.strands.back().blocks.push_back({uid + 2, 0x202, {text_run(order, text)}, total});
    const auto add_strand = [&](std::uint32_t strand_uid, BlockSpec block) {
        story.strands.push_back({strand_uid, kTextStrandClass, {std::move(block)}, true});
    };
    if (!markers.empty()) {
        // Markers at one position share a run.
        std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>>>
            runs;
        for (const MarkerAt& marker : markers) {
            // Only neighbours in the list are merged, so markers of one position must be listed
            // next to each other. Positions 4, 4, 9 give two runs, the first with two entries.
            if (runs.empty() || runs.back().first != marker.position) {
                runs.push_back({marker.position, {}});
            }
            runs.back().second.emplace_back(marker.marker_class, marker.uid);
        }
        // Gives each group a member called `position`, which positioned_block sorts and places by.
        struct Run {
            std::uint32_t position;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        };
        std::vector<Run> items;
        for (auto& [position, entries] : runs) items.push_back({position, std::move(entries)});
        add_strand(uid + 3, positioned_block(
            uid + 4, kMarkerRunKind, total, std::move(items),
            [&](const Run& run) { return marker_run(order, 1, run.entries); },
            [&](std::uint32_t length) { return marker_run(order, length, {}); }));
    }
    if (!owners.empty()) {
        add_strand(uid + 5, positioned_block(
            uid + 6, kOwnerRunKind, total, owners,
            [&](const OwnerAt& owner) {
                return owner_run(order, owner.length, owner.owner, owner.cell_key);
            },
            [&](std::uint32_t length) { return owner_run(order, length, uid, 0); }));
    }
    if (!changes.empty()) {
        add_strand(uid + 7, positioned_block(
            uid + 8, kChangeRunKind, total, changes,
            [&](const ChangesAt& change) {
                return change_run(order, change.length, change.changes);
            },
            [&](std::uint32_t length) { return change_run(order, length, {}); }));
    }
    return story;
}

// Starts count UTF-16 units, not bytes: from 5, the texts "ab" and "c" start at 5 and 7, and a
// character outside the basic plane moves the next start by 2. Without `paragraphs` every range
// has paragraph index 0.
std::vector<TextRange> consecutive_ranges(std::initializer_list<std::string> texts,
                                          std::uint64_t start, bool paragraphs) {
    std::vector<TextRange> out;
    std::uint64_t index = 0;
    for (const std::string& text : texts) {
        TextRange range;
        range.text = text;
        range.start = start;
        range.paragraph_index = paragraphs ? index++ : 0;
        start += utf16_length(text);
        out.push_back(std::move(range));
    }
    return out;
}

std::string written_content(const WriterContext& context, const std::vector<TextRange>& ranges,
                            const Story& story) {
    XmlWriter writer;
    writer.start_element("Root");
    write_story_content(context, writer, ranges, story, "u1", true);
    const std::string xml = writer.finish_xml();
    const std::string flat = without_indentation(xml.substr(xml.find("<Root")));
    // The position just after the root's start tag, where the content begins.
    const std::size_t open = flat.find('>') + 1;
    // A root that received nothing is written as "<Root />" and has no end tag to search for.
    if (flat.compare(open - 3, 3, " />") == 0) return "";
    return flat.substr(open, flat.rfind("</Root>") - open);
}

namespace {

std::string attribute_of(std::string_view tag, std::string_view name) {
    // The leading space makes the whole name match, so asking for "Type" does not find
    // "ChangeType". The value is returned as written, with entities left in place, and an absent
    // attribute gives an empty string.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return "";
    const std::size_t from = at + key.size();
    return std::string(tag.substr(from, tag.find('"', from) - from));
}

std::string short_name(std::string_view name, std::string_view tag) {
    if (name == "ParagraphStyleRange") return "P";
    if (name == "CharacterStyleRange") return "C";
    if (name == "Br") return "|";
    if (name == "Note") return "note";
    if (name == "Footnote") return "fn";
    if (name == "EndnoteRange") return "er";
    if (name == "Endnote") return "en";
    if (name == "TextVariableInstance") return "var";
    if (name == "Change") {
        const std::string type = attribute_of(tag, "ChangeType");
        return type == "InsertedText" ? "ins" : type == "DeletedText" ? "del" : "chg";
    }
    return std::string(name);
}

}  // namespace

// Scans the XML once with a stack of open elements; each one gathers the shape of its children and
// hands it to its parent when it closes. A paragraph and character range holding the Content "a"
// and a Br give the shape "P(C(a |))" and the text "a" followed by a carriage return.
Outline outline(std::string_view xml) {
    Outline out;
    struct Open {
        std::string name;
        std::string shown;
        std::string shape;
        bool nested_text = false;  // a note, footnote or deleted text begins here
        bool paragraph = false;
    };
    // The nameless bottom entry collects the top-level shapes and is never popped, so open.back()
    // is valid throughout.
    std::vector<Open> open{{"", "", "", false, false}};
    const auto fault = [&](std::string text) {
        if (out.fault.empty()) out.fault = std::move(text);
    };
    const auto in_nested_text = [&] {
        return std::any_of(open.begin(), open.end(), [](const Open& o) { return o.nested_text; });
    };
    const auto add = [&](const std::string& item) {
        std::string& shape = open.back().shape;
        if (!shape.empty()) shape += " ";
        shape += item;
    };
    std::size_t i = xml.starts_with("<?xml") ? xml.find("?>") + 2 : 0;
    std::string content;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            // Text after the last tag runs to the end of the input. Text directly inside anything
            // but Content, such as indentation, is skipped.
            const std::size_t next = std::min(xml.find('<', i), xml.size());
            if (open.back().name == "Content") content += unescape_xml_text(xml.substr(i, next - i));
            i = next;
            continue;
        }
        const std::size_t close = xml.find('>', i);
        const std::string_view tag = xml.substr(i, close - i + 1);
        i = close + 1;
        if (tag.starts_with("<?")) {
            // A processing instruction inside Content counts as part of its text, exactly as
            // written.
            content += tag;
            continue;
        }
        if (tag.starts_with("</")) {
            const std::string name(tag.substr(2, tag.size() - 3));
            // A stray end tag is reported and dropped with the stack left as it was, so scanning
            // goes on.
            if (open.size() < 2 || open.back().name != name) {
                fault("unbalanced " + name);
                continue;
            }
            // Popped before its shape is added, so that add() writes to the parent.
            Open done = std::move(open.back());
            open.pop_back();
            if (name == "Content") {
                if (content.empty()) fault("empty Content");
                if (!in_nested_text()) out.text += content;
                add(content);
                content.clear();
            } else {
                add(done.shown + "(" + done.shape + ")");
            }
            continue;
        }
        const std::string name(tag.substr(1, tag.find_first_of(" />", 1) - 1));
        const bool empty = tag.ends_with("/>");
        const std::string shown = short_name(name, tag);
        if (name == "Content" && empty) fault("empty Content");
        if (name == "Br" && !in_nested_text()) out.text += "\r";
        // Text below these elements stays out of `out.text`, however deep it lies.
        const bool nested = name == "Note" || name == "Footnote" || shown == "del";
        if (name == "ParagraphStyleRange") {
            // Looks outward only as far as the nearest nested text. A paragraph in a footnote may
            // therefore sit inside the paragraph that holds the footnote, while one directly
            // inside another is a fault.
            for (auto it = open.rbegin(); it != open.rend() && !it->nested_text; ++it) {
                if (it->paragraph) fault("nested ParagraphStyleRange");
            }
        }
        if (empty) {
            // These three stand bare only when self-closed; other childless elements show empty
            // parentheses.
            add(shown == "|" || shown == "en" || shown == "var" ? shown : shown + "()");
            continue;
        }
        open.push_back({name, shown, "", nested, name == "ParagraphStyleRange"});
    }
    // Names the innermost open element. What unclosed elements gathered never reaches the bottom
    // entry, so it is absent from the shape.
    if (open.size() > 1) fault("unclosed " + open.back().name);
    out.shape = open.front().shape;
    return out;
}

}  // namespace quib::fixture::stories
