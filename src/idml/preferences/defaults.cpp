// The defaults for new frames and text, grid data, index options, snap zone,
// contour option and footnote options. These settings come with later work;
// until then each step adds nothing and the part keeps the embedded defaults.
#include "idml/preferences/part.hpp"

namespace quib {

void add_text_frame_preference_settings(const WriterContext&, PreferencesPart&) {}
void add_anchored_object_setting(const WriterContext&, PreferencesPart&) {}
void add_page_item_defaults(const WriterContext&, PreferencesPart&) {}
void add_text_defaults(const WriterContext&, PreferencesPart&) {}
void add_page_item_object_styles(const WriterContext&, PreferencesPart&) {}
void add_grid_data(const WriterContext&, PreferencesPart&) {}
void add_index_options(const WriterContext&, PreferencesPart&) {}
void add_snap_zone_and_contour_option(const WriterContext&, PreferencesPart&) {}
void add_footnote_option(const WriterContext&, PreferencesPart&) {}

}  // namespace quib
