/*
 * Builds small documents in which one object bears the caller's name and another refers to it by
 * UID, with one arrangement for each kind of reference. The pair, with any helper object, is
 * collected in a StyleObjects and then placed in a complete document that applies just the basic
 * paragraph style, so the name is reached through the reference and not through the text.
 * Numbering lists leave this path at once, because their references stand in paragraphs and
 * another builder makes the whole document.
 */
#include "hostile_typed_reference_fixtures.hpp"

#include <string>
#include <utility>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "model/styles/style.hpp"
#include "object_style_fixtures.hpp"
#include "style_fixtures.hpp"

namespace quib::fixture::hostile_typed_refs {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kNamed = 0x1000;
constexpr std::uint32_t kNaming = 0x1001;
// Also the UID of the TOC style, which is possible because a document is built for one kind alone.
constexpr std::uint32_t kKid = 0x1002;
constexpr std::uint32_t kCellRoot = 0x1010;
constexpr std::uint32_t kObjectStyleClass = 0x1B901;

std::vector<Chunk> object_style(std::uint32_t based_on, std::string_view name) {
    return {{0x1B907, styles::object_style_name_record(kOrder, based_on, name)}};
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name. The empty result is for values outside the enum.
std::string_view typed_kind_name(TypedKind kind) {
    switch (kind) {
        case TypedKind::paragraph_style: return "paragraph style";
        case TypedKind::character_style: return "character style";
        case TypedKind::object_style: return "object style";
        case TypedKind::table_style: return "table style";
        case TypedKind::cell_style: return "cell style";
        case TypedKind::numbering_list: return "numbering list";
        case TypedKind::style_group: return "style group";
        case TypedKind::toc_entry: return "TOC entry";
    }
    return "";
}

ByteVec named_in_typed_value(TypedKind kind, std::string_view name) {
    if (kind == TypedKind::numbering_list) {
        return hostile_output::named_uses(hostile_output::NamedKind::numbering_list, 2, 1, std::string(name));
    }
    using hostile_names::kBasicCharacterRoot;
    using hostile_names::kBasicParagraphRoot;
    using hostile_names::kBasicParagraphStyle;
    styles::StyleObjects o(kOrder);
    const std::string named(name);
    switch (kind) {
        case TypedKind::paragraph_style:
            o.text_style(kNamed, {.based_on = kBasicParagraphRoot, .name = named});
            o.text_style(kNaming, {.based_on = kNamed, .name = "Sub"});
            break;
        case TypedKind::character_style:
            o.text_style(kNamed, {.based_on = kBasicCharacterRoot, .paragraph = false, .name = named});
            o.text_style(kNaming, {.based_on = kNamed, .paragraph = false, .name = "Sub"});
            break;
        case TypedKind::object_style:
            o.object(kNamed, kObjectStyleClass, object_style(0, named));
            o.object(kNaming, kObjectStyleClass, object_style(kNamed, "Sub"));
            break;
        case TypedKind::table_style:
            o.table_style(kNamed, 0, named);
            o.table_style(kNaming, kNamed, "Sub");
            break;
        case TypedKind::cell_style:
            o.cell_style(kNamed, 0, named);
            o.cell_style(kNaming, kNamed, "Sub");
            break;
        // The name is reached indirectly here: "Sub" is based on "Kid", and "Kid" lies in the
        // named group, so the path to the base style runs through the group's name. "Sub" stands
        // beside the group in the root group, not in it.
        case TypedKind::style_group:
            o.cell_style(kKid, 0, "Kid");
            o.cell_style(kNaming, kKid, "Sub");
            o.named_group(kNamed, named, {kKid});
            o.root_group(kCellRoot, kCellStyleRoot, {kNamed, kNaming});
            break;
        case TypedKind::toc_entry: {
            o.text_style(kNamed, {.based_on = kBasicParagraphRoot, .name = named});
            // Both styles get the caller's name, unlike in the other kinds, where the second is
            // "Sub"; one entry then refers to a paragraph style and a character style that differ
            // in UID and sort but not in name.
            o.text_style(kNaming, {.based_on = kBasicCharacterRoot, .paragraph = false, .name = named});
            styles::TocStyleSpec toc;
            toc.options = {0, 0, 0, 0};
            toc.entries = std::vector<styles::TocEntrySpec>{
                {.name = named, .format_style = kNamed, .page_number_style = kNaming}};
            o.toc_style(kKid, toc);
            break;
        }
        // Not reached, since this kind has returned above; the case keeps the switch complete.
        case TypedKind::numbering_list: break;
    }
    return styles::document_applying_styles({}, o.take(), {{kBasicParagraphStyle, 0}});
}

}  // namespace quib::fixture::hostile_typed_refs
