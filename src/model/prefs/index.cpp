// Index options and the index header setting. Their readers come with later
// work; until then the steps read nothing.
#include "model/prefs/steps.hpp"

namespace quib {

StepResult read_index_header_setting(PrefsStep&) { return {}; }
StepResult read_index_options_step(PrefsStep&) { return {}; }

}  // namespace quib
