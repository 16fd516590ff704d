// Print and booklet preferences and the booklet margins. Their readers come
// with later work; until then the steps read nothing.
#include "model/prefs/steps.hpp"

namespace quib {

StepResult read_print_preferences(PrefsStep&) { return {}; }
StepResult read_print_booklet_margins(PrefsStep&) { return {}; }

}  // namespace quib
