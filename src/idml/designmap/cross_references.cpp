// CrossReferenceFormat elements with their building blocks.
#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Kinds without a name here, such as 1 and 2, give nothing, and the caller then skips the block.
std::optional<std::string_view> block_type_name(std::uint32_t kind) {
    switch (kind) {
        case 0: return "CustomStringBuildingBlock";
        case 3: return "PageNumberBuildingBlock";
        case 4: return "FullParagraphBuildingBlock";
        case 5: return "ParagraphNumberBuildingBlock";
        case 6: return "ParagraphTextBuildingBlock";
        case 7: return "BookmarkNameBuildingBlock";
        default: return std::nullopt;
    }
}

}  // namespace

void write_cross_reference_formats(const WriterContext& context, XmlWriter& writer) {
    for (const auto& [uid, format] : context.document.cross_reference_formats) {
        // Without a claimed Self the whole format is skipped, its building blocks included, since
        // their Selves are built from it.
        const AttributeText* claimed =
            context.selves.claim(format_object_ref(uid), {kSelfTaken, "cross-reference format", uid});
        if (!claimed) continue;
        // A reference into the claimed text, still read after the blocks below have made further
        // claims, so those claims must not move or free it.
        const std::string& self = claimed->str();
        writer.start_element("CrossReferenceFormat");
        writer.set_attribute("Self", *claimed);
        writer.set_attribute("Name", format.name);
        if (format.character_style_uid == 0) writer.set_attribute("AppliedCharacterStyle", "n");
        // Positions count every block, written or not.
        for (std::size_t n = 0; n < format.building_blocks.size(); ++n) {
            // With blocks of kinds 0, 1 and 3, the second is skipped and the other two get Selves
            // ending in BuildingBlock0 and BuildingBlock2.
            const BuildingBlock& block = format.building_blocks[n];
            const auto type = block_type_name(block.block_type);
            if (!type) continue;
            const AttributeText* block_self =
                context.selves.claim(self + "BuildingBlock" + std::to_string(n),
                                     {kSelfTaken, "building block", static_cast<std::uint32_t>(n), "cross-reference format", uid});
            // A block whose Self is refused is dropped alone; the rest of the format is still
            // written.
            if (!block_self) continue;
            writer.start_element("BuildingBlock");
            writer.set_attribute("Self", *block_self);
            writer.set_attribute("BlockType", *type);
            if (block.plain) writer.set_attribute("AppliedCharacterStyle", "n");
            // The prefix is added here, so a built-in custom_text must be held without it or it
            // would appear twice.
            writer.set_attribute("CustomText", block.custom_text_builtin
                                                   ? "$ID/" + block.custom_text
                                                   : block.custom_text);
            // `plain` is tested a second time so that CustomText stays between the character style
            // and the delimiter attributes.
            if (block.plain) {
                writer.set_attribute("AppliedDelimiter", "$ID/");
                writer.set_attribute("IncludeDelimiter", "false");
            }
            writer.end_element();
        }
        writer.end_element();
    }
}

}  // namespace quib
