// Small mappers outside the tables: anchored-object settings, the kerning method of a text
// run, and the IDML names of the built-in kinsoku and mojikumi sets.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "model/attrs.hpp"
#include "model/prefs/anchored.hpp"

namespace quib {

// Up to ten pairs of an AnchoredObjectSetting element, in order; an absent field or a code
// IDML does not name gives no pair.
std::vector<AttributePair> anchored_object_setting_attributes(
    const AnchoredObjectSettings& settings);

// Sets KerningMethod from the run's KerningValue pair ("$ID/None" for "0", else
// "$ID/Manual"), in place or just before KerningValue; only when the run has a kerning
// method attribute and its kerning value is not the 1e8 marker.
void map_kerning_attributes(const AttributeList& list, std::vector<AttributePair>& pairs);

// "HardKinsoku" for "kHardKinsokuName" and so on; none for any other name.
std::optional<std::string_view> kinsoku_mojikumi_idml_name(std::string_view internal_name);

}  // namespace quib
