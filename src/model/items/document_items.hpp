// Every page item a document holds, wherever it stands: on spreads and
// master spreads, anchored in stories and in the XML story, in table cells,
// inside groups and frames, and in the states of form fields.
#pragma once

#include <functional>

namespace quib {

struct Document;
struct FormField;
struct FormState;
struct PageItem;

// Whether the items of a form field's state are taken.
using StateFilter = std::function<bool(const FormField&, const FormState&)>;

// Calls `visit` once for each place an item stands, in document order, each
// item before its members. The items of a state are taken when `states`
// keeps the state, or always without a filter. The walk keeps its own stack:
// the reader bounds how deep items nest, not this walk.
void for_each_document_item(const Document& document,
                            const std::function<void(const PageItem&)>& visit,
                            const StateFilter& states = {});

}  // namespace quib
