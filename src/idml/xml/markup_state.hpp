// The XML markup state of one story content call: which elements span
// paragraph groups, which sit between ParagraphStyleRange and
// CharacterStyleRange, and the elements open at each level.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "keyed_hash.hpp"
#include "model/xml/structure.hpp"

namespace quib {

struct XmlMarkupState {
    struct ElementRange {
        XmlElementKey key{};
        std::uint64_t start = 0;  // position of the start marker
        std::uint64_t end = 0;    // position of the end marker
        bool spans_groups = false;
    };
    struct Spanning {
        XmlElementKey key{};
        std::uint64_t end = 0;  // position of the end marker
    };
    // Element ranges of a top-level call, by start position.
    std::vector<ElementRange> ranges;
    // Element key to paragraph-level (true) or story-level (false); an
    // element not entered is character-level. Filled by top-level calls.
    HashMap<XmlElementKey, bool> paragraph_level;
    // Story-level elements by the position after their start marker.
    HashMap<std::uint64_t, Spanning> story_level_opens;
    // Starts of pieces that are nothing but a story-level end marker and
    // are left out.
    HashSet<std::uint64_t> skipped_pieces;

    std::vector<Spanning> story_stack;                // open around ParagraphStyleRanges
    std::vector<XmlElementKey> paragraph_stack;       // open around CharacterStyleRanges
    std::vector<XmlElementKey> character_stack;       // open inside a CharacterStyleRange
};

}  // namespace quib
