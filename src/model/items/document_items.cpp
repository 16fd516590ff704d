/*
 * Visits the page items of a document without recursion. The root lists are gathered first, from
 * spreads, master spreads, stories and the XML story in that order, and each is then walked to its
 * end with a stack of pointers. These point into the document, so `visit` must not cause its item
 * lists to change.
 */
#include "model/items/document_items.hpp"

#include <vector>

#include "model/document.hpp"

namespace quib {

namespace {

// The stack gives back the last item pushed, so pushing in reverse makes the first item of the
// list come out first.
void push_reversed(std::vector<const PageItem*>& stack, const std::vector<PageItem>& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) stack.push_back(&*it);
}

void push_story_items(std::vector<const std::vector<PageItem>*>& roots, const Story& story) {
    for (const auto& [position, items] : story.anchored_items) roots.push_back(&items);
    for (const auto& [position, table] : story.tables) {
        for (const TableCell& cell : table.cells) roots.push_back(&cell.items);
    }
}

}  // namespace

void for_each_document_item(const Document& document,
                            const std::function<void(const PageItem&)>& visit,
                            const StateFilter& states) {
    std::vector<const std::vector<PageItem>*> roots;
    for (const Spread& spread : document.spreads) roots.push_back(&spread.items);
    for (const Spread& spread : document.master_spreads) roots.push_back(&spread.items);
    for (const Story& story : document.stories) push_story_items(roots, story);
    if (document.xml_story) push_story_items(roots, *document.xml_story);

    std::vector<const PageItem*> stack;
    for (const std::vector<PageItem>* items : roots) {
        push_reversed(stack, *items);
        while (!stack.empty()) {
            const PageItem* item = stack.back();
            stack.pop_back();
            visit(*item);
            // Pushed last, walked first: members before the states' items.
            if (const FormField* form = item->form_field()) {
                for (auto state = form->states.rbegin(); state != form->states.rend(); ++state) {
                    // A state that is filtered out takes everything nested in its items with it.
                    // With children a and b and a state item s, the pushes are s, b, a and the
                    // visits a, b, s.
                    if (!states || states(*form, *state)) push_reversed(stack, state->items);
                }
            }
            push_reversed(stack, item->children);
        }
    }
}

}  // namespace quib
