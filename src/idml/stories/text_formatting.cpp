#include "idml/stories/text_formatting.hpp"

namespace quib {

// The attribute tables are not written yet: ranges carry their styles only.
TextFormatting map_range_formatting(const WriterContext&, const AttributeList&) { return {}; }

std::string applied_paragraph_style(const WriterContext&, std::optional<std::uint32_t>) {
    return "ParagraphStyle/$ID/NormalParagraphStyle";
}

std::string applied_character_style(const WriterContext&, std::optional<std::uint32_t>) {
    return "CharacterStyle/$ID/[No character style]";
}

bool attribute_lists_equal(const AttributeList& a, const AttributeList& b) {
    if (a.kind != b.kind || a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].id != b.entries[i].id) return false;
        if (!(a.entries[i].value == b.entries[i].value)) return false;
    }
    return true;
}

}  // namespace quib
