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
};

std::string_view dangling_name(Dangling what);

ByteVec document_naming(Dangling what);

}  // namespace quib::fixture::hostile_refs
