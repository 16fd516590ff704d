// The UIDs of the bundled sample and the builders of its text side, shared by
// sample_document.cpp (root, layout, swatches) and sample_story.cpp (story,
// table, styles). Two files because the item and story builders each define
// the story class.
#pragma once

#include <cstdint>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::sample {

inline constexpr ByteOrder kOrder = ByteOrder::Little;

enum Uid : std::uint32_t {
    kInternalLayer = 0x04, kLayer, kSection, kLayerColour,
    kMaster = 0x10, kMasterLayer, kMasterPage,
    kSpread = 0x20, kSpreadLayer, kPage,
    kFirstFrame = 0x30, kFirstContent, kFirstFrameObject,
    kSecondFrame = 0x34, kSecondContent, kSecondFrameObject,
    kThread = 0x38,
    kPictureFrame = 0x40, kImage, kLink, kLinkResource, kImageStream,
    kBlack = 0x50, kPaper, kRegistration, kBlue,
    kNoParagraphStyle = 0x60, kBasicParagraph, kHeading, kBody,
    kNoCharacterStyle = 0x68, kEmphasis,
    kBasicTable = 0x70,
    kStory = 0x100,  // its strands and blocks take the UIDs up to 0x10B
    kTableAnchor = 0x120, kTable, kCellData, kCellBlock,
};

// The story with its strands, its table and the three text styles.
std::vector<ObjectSpec> text_objects();

}  // namespace quib::fixture::sample
