// Footnote and endnote options. Their readers come with later work; until
// then the steps read nothing.
#include "model/prefs/steps.hpp"

namespace quib {

StepResult read_footnote_options_step(PrefsStep&) { return {}; }
StepResult read_endnote_options_step(PrefsStep&) { return {}; }

}  // namespace quib
