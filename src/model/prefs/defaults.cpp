// Page-item and text defaults, default styles, grid data, column rule and
// footnote columns, and the default contour option. Their readers come with
// later work; until then each step reads nothing and the record keeps its
// empty values.
#include "model/prefs/steps.hpp"

namespace quib {

StepResult read_page_item_defaults(PrefsStep&) { return {}; }
StepResult read_default_styles(PrefsStep&) { return {}; }
StepResult read_grid_data_preferences(PrefsStep&) { return {}; }
StepResult read_text_defaults(PrefsStep&) { return {}; }
StepResult read_column_rule_and_footnote_columns(PrefsStep&) { return {}; }
StepResult read_default_contour_option(PrefsStep&) { return {}; }

}  // namespace quib
