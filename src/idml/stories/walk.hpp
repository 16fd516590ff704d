// The working state of one write_story_content call, shared with the
// writers of what sits inside the text (changes, notes, footnotes,
// endnotes, hyperlink sources, XML markup, tables, text variables,
// anchored items). A nested call has its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "idml/xml/markup_state.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

class XmlWriter;
struct Story;
struct WriterContext;

// A piece of the call's text: its range (for styles and attribute lists),
// its own text and start after cutting.
struct ContentPiece {
    const TextRange* range = nullptr;
    std::string text;
    std::uint64_t start = 0;
};

struct ContentWalk {
    ContentWalk(const WriterContext& context, XmlWriter& writer, const Story& story,
                std::string_view owner, bool top_level)
        : context(context), writer(writer), story(story), owner(owner), top_level(top_level) {}

    const WriterContext& context;
    XmlWriter& writer;
    const Story& story;
    std::string_view owner;  // Self id of the story or the table cell
    bool top_level = false;
    std::uint64_t range_start = 0;  // the call's range; positions outside it are ignored
    std::uint64_t range_end = 0;

    const ContentPiece* piece = nullptr;  // the piece being written
    std::string pending;  // characters since the last element, not yet written
    bool character_range_open = false;

    // Elements opened between ParagraphStyleRange and CharacterStyleRange,
    // innermost last, each with the position where it ends.
    struct OpenElement {
        std::uint64_t end = 0;
    };
    std::vector<OpenElement> paragraph_level;
    XmlMarkupState xml;  // the XML elements of the call

    // Writes the pending text as Content (line feeds as U+2028), opening
    // the piece's CharacterStyleRange first when it is not open. Nothing
    // when the pending text is empty.
    void write_pending();
    // What must precede any element inside the character range: the
    // pending text, and the CharacterStyleRange itself.
    void prepare_element();
    void open_character_range();
};

}  // namespace quib
