#include "model/items/export_options.hpp"

namespace quib {

ObjectExportOptions default_object_export_options() {
    const FlaggedString empty_builtin{"", true};
    ObjectExportOptions options;
    options.alt_text_source = 5;
    options.custom_alt_text = empty_builtin;
    options.alt_metadata_namespace_prefix = empty_builtin;
    options.alt_metadata_property_path = empty_builtin;
    options.actual_text_source = 5;
    options.custom_actual_text = empty_builtin;
    options.actual_metadata_namespace_prefix = empty_builtin;
    options.actual_metadata_property_path = empty_builtin;
    options.apply_tag_type = 0;
    return options;
}

}  // namespace quib
