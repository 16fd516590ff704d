#include "idml/stories/written_texts.hpp"

#include <algorithm>
#include <vector>

#include "idml/stories/content.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/xml_writer.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

constexpr char32_t kFootnoteMarker = 0x0004;
constexpr char32_t kTableMarker = 0x0016;

// Calls step(position, code, piece_begins) for each character of the pieces.
template <class Step>
void each_character(std::span<const ContentPiece> pieces, Step&& step) {
    for (const ContentPiece& piece : pieces) {
        std::uint64_t position = piece.start;
        for (std::size_t i = 0; i < piece.text.size();) {
            const Utf8Char c = next_text_character(piece.text, i);
            step(position, c.code, i == 0);
            i += c.length;
            position += c.code > 0xFFFF ? 2 : 1;
        }
    }
}

// The content writer's walk reduced to the places where it enters a nested
// text; `depth` counts the levels as NestedTextScope does. What takes a
// character's place is decided by the writer's own taking_steps, on a walk
// set up as the writer's is.
class WrittenTextWalk {
public:
    using PieceVisit = std::function<void(std::span<const ContentPiece>)>;
    using CharacterVisit = std::function<void(const WalkedCharacter&)>;

    WrittenTextWalk(const WriterContext& context, const Story& story, const PieceVisit* pieces,
                    const CharacterVisit* characters)
        : context_(context), story_(story), visit_pieces_(pieces), visit_characters_(characters) {}

    void text(std::span<const TextRange> ranges, bool top_level, std::uint32_t depth) {
        XmlWriter unused;
        ContentWalk walk(context_, unused, story_, "", top_level);
        const std::vector<ContentPiece> pieces = walked_pieces(walk, ranges);
        if (visit_pieces_ != nullptr) (*visit_pieces_)(pieces);
        if (visit_characters_ != nullptr) {
            each_character(pieces, [&](std::uint64_t position, char32_t code, bool piece_begins) {
                (*visit_characters_)(WalkedCharacter{position, code, piece_begins, &walk});
            });
        }
        each_character(pieces, [&](std::uint64_t position, char32_t code, bool) {
            at(walk, position, code, depth);
        });
    }

private:
    void at(const ContentWalk& walk, std::uint64_t position, char32_t code, std::uint32_t depth) {
        deleted_texts(position, depth);
        if (const auto note = story_.notes.find(position); note != story_.notes.end()) {
            nested(note->second.text_ranges, false, depth);
        }
        if (taking_steps(walk, position, code).any()) return;
        if (code == kFootnoteMarker && !story_.endnotes.contains(position)) {
            if (const auto found = story_.footnotes.find(position); found != story_.footnotes.end()) {
                nested(found->second.text_ranges, false, depth);
            }
        } else if (code == kTableMarker) {
            table(position, depth);
        }
    }

    void nested(std::span<const TextRange> ranges, bool top_level, std::uint32_t depth) {
        if (depth < kMaxTextNesting) text(ranges, top_level, depth + 1);
    }

    void deleted_texts(std::uint64_t position, std::uint32_t depth) {
        const auto found = story_.deleted_text.find(position);
        if (found == story_.deleted_text.end()) return;
        for (const DeletedText& deleted : found->second) nested(deleted.text_ranges, false, depth);
    }

    void table(std::uint64_t position, std::uint32_t depth) {
        const auto found = story_.tables.find(position);
        if (found == story_.tables.end() || depth >= kMaxTextNesting) return;
        const Table& table = found->second;
        if (std::find(open_tables_.begin(), open_tables_.end(), table.uid) != open_tables_.end()) {
            return;
        }
        open_tables_.push_back(table.uid);
        for (const TableCell& cell : table.cells) {
            text(cell.text_ranges, true, depth + 1);
            if (const auto mark = final_paragraph_mark(cell.text_ranges)) {
                deleted_texts(*mark, depth + 1);
            }
        }
        open_tables_.pop_back();
    }

    const WriterContext& context_;
    const Story& story_;
    const PieceVisit* visit_pieces_;
    const CharacterVisit* visit_characters_;
    std::vector<std::uint32_t> open_tables_;
};

}  // namespace

bool WalkedCharacter::taken() const { return taking_steps(*walk, position, code).any(); }

void for_each_written_text(const WriterContext& context, const Story& story,
                           const std::function<void(std::span<const ContentPiece>)>& visit) {
    WrittenTextWalk(context, story, &visit, nullptr).text(story.text_ranges, true, 0);
}

void for_each_walked_character(const WriterContext& context, const Story& story,
                               const std::function<void(const WalkedCharacter&)>& visit) {
    WrittenTextWalk(context, story, nullptr, &visit).text(story.text_ranges, true, 0);
}

void for_each_walked_text(const WriterContext& context, const Story& story,
                          const std::function<void(std::span<const ContentPiece>)>& visit_pieces,
                          const std::function<void(const WalkedCharacter&)>& visit_characters) {
    WrittenTextWalk(context, story, &visit_pieces, &visit_characters).text(story.text_ranges, true, 0);
}

}  // namespace quib
