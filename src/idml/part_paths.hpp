// Where each part lies in the package: the renderer places the parts there,
// and the designmap names them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

inline constexpr std::string_view kContainerPath = "META-INF/container.xml";
inline constexpr std::string_view kDesignmapPath = "designmap.xml";
inline constexpr std::string_view kFontsPath = "Resources/Fonts.xml";
inline constexpr std::string_view kStylesPath = "Resources/Styles.xml";
inline constexpr std::string_view kPreferencesPath = "Resources/Preferences.xml";
inline constexpr std::string_view kGraphicPath = "Resources/Graphic.xml";
inline constexpr std::string_view kBackingStoryPath = "XML/BackingStory.xml";
inline constexpr std::string_view kTagsPath = "XML/Tags.xml";
std::string master_spread_part_path(std::uint32_t uid);  // "MasterSpreads/MasterSpread_u1f.xml"
std::string spread_part_path(std::uint32_t uid);         // "Spreads/Spread_u1f.xml"
std::string story_part_path(std::uint32_t uid);          // "Stories/Story_u1f.xml"

}  // namespace quib
