// Dictionary composition, EPUB, HTML, fixed-layout EPUB, adjust-layout and
// publish export preferences. Their readers come with later work; until then
// the steps read nothing.
#include "model/prefs/steps.hpp"

namespace quib {

StepResult read_dictionary_composition(PrefsStep&) { return {}; }
StepResult read_epub_export(PrefsStep&) { return {}; }
StepResult read_html_export(PrefsStep&) { return {}; }
StepResult read_fixed_layout_epub_export(PrefsStep&) { return {}; }
StepResult read_adjust_layout(PrefsStep&) { return {}; }
StepResult read_publish_export(PrefsStep&) { return {}; }

}  // namespace quib
