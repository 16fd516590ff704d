// TimingSetting and AnimationSetting elements of spreads and page items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/media/media.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// Targets the package does not write are dropped first (with a warning
// each), then the lists and groups they leave empty; nothing is written
// when no target remains.
void write_timing_settings(const WriterContext& context, XmlWriter& writer, std::string_view owner_self,
                           const TimingSettings& timing);

void write_animation_settings(const WriterContext& context, XmlWriter& writer, std::uint32_t item_uid,
                              const AnimationSettings& animation);

// The shortest plain decimal that reads back to the value; "NaN", "inf"
// and "-inf" for the others. For the warnings only.
std::string plain_decimal(double value);

}  // namespace quib
