// The UIDs of the bundled sample and the builders of its text side, shared by
// sample_document.cpp (root, layout, swatches) and sample_story.cpp (story,
// table, styles).
#pragma once

#include <cstdint>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::sample {

inline constexpr ByteOrder kOrder = ByteOrder::Little;
// Short for the builders' many calls.
inline constexpr ByteOrder o = kOrder;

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
    kBasicTable = 0x70, kNoTableStyle, kNoCellStyle, kDefaultToc,
    kNoObjectStyle = 0x74, kGraphicsFrameStyle, kTextFrameStyle, kGridStyle,
    kCharacterRoot = 0x78, kParagraphRoot, kCellRoot, kTableRoot, kObjectRoot,
    kStory = 0x100,  // its strands and blocks take the UIDs up to 0x10B
    kTableAnchor = 0x120, kTable, kCellData, kCellBlock,
};

// The story with its strands, its table and every style: the document's
// own and those every real document holds, each family under its root group.
std::vector<ObjectSpec> text_objects();

}  // namespace quib::fixture::sample
