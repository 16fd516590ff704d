/*
 * Walks a story's text and the texts nested in it without writing, and hands pieces, characters or
 * both to the caller's visitors. Each text is cut into pieces, shown to the visitors, then walked
 * once more to enter what is anchored in it, which leads back to the same routine one level
 * deeper. One nesting state is shared by all levels of a walk, and each public call starts with a
 * fresh one.
 */
#include "idml/stories/written_texts.hpp"

#include <vector>

#include "idml/context.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/xml_writer.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// Calls step(position, code, piece_begins) for each character of the pieces.
template <class Step>
void each_character(std::span<const ContentPiece> pieces, Step&& step) {
    for (const ContentPiece& piece : pieces) {
        std::uint64_t position = piece.start;
        // The byte index and the position advance separately: the index by the UTF-8 length, the
        // position by UTF-16 units. For "a", U+1F600, "b" in a piece starting at 10, the bytes are
        // 0, 1, 5 and the positions 10, 11, 13. An empty piece gives no step.
        for (std::size_t i = 0; i < piece.text.size();) {
            const Utf8Char c = next_text_character(piece.text, i);
            step(position, c.code, i == 0);
            i += c.length;
            position += c.code > 0xFFFF ? 2 : 1;
        }
    }
}

// The content writer's walk reduced to the texts it enters: which nested
// texts those are is the writer's own decision (NestedTextsAt), and what
// takes a character's place its taking_steps, each on a walk set up as
// the writer's is, nested as deep as the writer's would be.
class WrittenTextWalk {
public:
    using PieceVisit = std::function<void(std::span<const ContentPiece>)>;
    using CharacterVisit = std::function<void(const WalkedCharacter&)>;

    WrittenTextWalk(const WriterContext& context, const Story& story, const PieceVisit* pieces,
                    const CharacterVisit* characters)
        : context_(context), story_(story), visit_pieces_(pieces), visit_characters_(characters) {}

    void text(std::span<const TextRange> ranges, bool top_level) {
        XmlWriter unused;
        // Takes the constructor with an explicit nesting, so this walk counts depth in nesting_
        // and not in the context's own. Visitors get a pointer to this local walk, which is valid
        // only during their call.
        ContentWalk walk(context_, unused, story_, "", top_level, nesting_);
        const std::vector<ContentPiece> pieces = walked_pieces(walk, ranges);
        if (visit_pieces_ != nullptr) (*visit_pieces_)(pieces);
        if (visit_characters_ != nullptr) {
            each_character(pieces, [&](std::uint64_t position, char32_t code, bool piece_begins) {
                (*visit_characters_)(WalkedCharacter{position, code, piece_begins, &walk});
            });
        }
        // A second pass, so that the visitors see this whole text before any text nested in it.
        each_character(pieces, [&](std::uint64_t position, char32_t code, bool) {
            enter(NestedTextsAt(walk, position, code));
        });
    }

private:
    void enter(const NestedTextsAt& nested) {
        // Ends the recursion: nothing anchored at this position is entered, whatever its kind.
        if (nested.too_deep()) return;
        if (const std::vector<DeletedText>* deleted = nested.deleted()) {
            for (const DeletedText& text : *deleted) nested_text(text.text_ranges);
        }
        if (const Note* note = nested.note()) nested_text(note->text_ranges);
        if (const Footnote* footnote = nested.footnote()) nested_text(footnote->text_ranges);
        // The open-table test keeps a table anchored in its own cell from being entered again.
        if (const Table* anchored = nested.table(); anchored != nullptr && !nested.table_open()) {
            table(*anchored);
        }
    }

    void nested_text(std::span<const TextRange> ranges) {
        // Has to be a named local: it lives until the nested text is walked, so that deeper texts
        // see the raised level.
        const EnteredText level(nesting_);
        text(ranges, false);
    }

    void table(const Table& table) {
        // Passing the UID marks the table as open while its cells are walked. Cells count as
        // top-level texts, unlike notes and footnotes.
        const EnteredText level(nesting_, table.uid);
        for (const TableCell& cell : table.cells) {
            text(cell.text_ranges, true);
            // Runs after the cell's own text, because deleted text at its last paragraph mark is
            // not met in that walk.
            enter(NestedTextsAt::after_cell(story_, nesting_, cell.text_ranges));
        }
    }

    const WriterContext& context_;
    const Story& story_;
    const PieceVisit* visit_pieces_;
    const CharacterVisit* visit_characters_;
    TextNesting nesting_;
};

}  // namespace

// Needs walk to be set, since it is dereferenced without a test.
bool WalkedCharacter::taken() const { return taking_steps(*walk, position, code).any(); }

void for_each_written_text(const WriterContext& context, const Story& story,
                           const std::function<void(std::span<const ContentPiece>)>& visit) {
    WrittenTextWalk(context, story, &visit, nullptr).text(story.text_ranges, true);
}

void for_each_walked_character(const WriterContext& context, const Story& story,
                               const std::function<void(const WalkedCharacter&)>& visit) {
    WrittenTextWalk(context, story, nullptr, &visit).text(story.text_ranges, true);
}

void for_each_walked_text(const WriterContext& context, const Story& story,
                          const std::function<void(std::span<const ContentPiece>)>& visit_pieces,
                          const std::function<void(const WalkedCharacter&)>& visit_characters) {
    WrittenTextWalk(context, story, &visit_pieces, &visit_characters).text(story.text_ranges, true);
}

}  // namespace quib
