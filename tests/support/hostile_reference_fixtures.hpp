// Documents each of whose packages would name, by one reference, an object
// the package does not write: the reference is to be left out with its
// warning, and the rest of the package kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_refs {

// Rectangle 100 and page 12 on spread 2 (layer object 3 on layer 5, layer 4
// listed first and not written), with one reference to what is not written:
enum class Dangling {
    DestinationPage,   // page destination 0x400 names page 0x9999; 0x401 names page 12
    AnimationPreset,   // the rectangle's animation names motion preset 0x7777
    TabOrder,          // page 12's tab order lists 100, then 0x7777
    OverrideList,      // page 12 overrides (0x8888, 0x9999), then (100, none)
    AppliedMaster,     // page 12 applies master 0x40, which is no master spread
    TimingTarget,      // spread 2's timing group names 100, then 0x7777
    ArticleMember,     // article 0x90 lists 100, then 0x7777
    PageItemSource,    // page-item source 0x410 names item 0x7777
    HyperlinkSource,   // hyperlink 0x420 to URL destination 0x430 names source 0x7777
    // The swatches below are beside ink 0x500, mixed ink "Lost" (0x510) whose
    // ink list names ink 0x9999, which the document lacks, and mixed ink
    // "Kept" (0x511) of ink 0x500 alone; a story's run applies character
    // style "Marked" (0x520).
    SwatchValue,       // "Marked" fills and strokes with "Lost"
    ColourGroupSwatch,  // colour group 0x530 lists "Kept", then "Lost"
    GradientStop,      // gradient "Ramp" (0x550) stops at "Lost", then at "Kept"
    SpotColour,        // mixed ink "Spot" (0x560) lists the unnamed colour 0x561, which nothing else names
};

std::string_view dangling_name(Dangling what);

ByteVec document_naming(Dangling what);

// Two of each swatch named alike, in the order of their UIDs: inks "Process
// Cyan" (0x500, 0x501), colours "Twin" (0x570, 0x571), their tints of 50 %
// (0x572, 0x573) and 0x571's of 30 % (0x574), mixed inks "Kept" (0x511,
// 0x512), gradients "Ramp" (0x580, 0x581, the second stopping at the second
// of each) and colour groups "Brand" (0x530, 0x531). A story's run applies
// "Marked" (0x520), which fills with colour 0x571 and strokes with tint 0x573.
ByteVec swatches_named_alike();

}  // namespace quib::fixture::hostile_refs
