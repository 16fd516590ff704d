// ColorGroup, ABullet, IndexingSortOption, Assignment and Article elements.
#include <string>

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/name_text.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/typed.hpp"
#include "idml/values/values.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Turns lists stored in the document into elements that designmap.xml holds itself. Each writer
// walks its list in stored order, builds a Self and claims it from the context's shared registry
// before it opens an element, so a refused claim skips the record and leaves no half-open tag. The
// Selves come from a UID, a name or a list position, and the positional ones change when a list is
// reordered. Colour groups and articles also drop repeated members with a warning and claim a
// further Self for each nested member. A bullet whose character type code has no text here is left
// out whole.
std::optional<std::string_view> bullet_character_type(std::uint32_t code) {
    switch (code) {
        case 0: return "UnicodeOnly";
        case 1: return "UnicodeWithFont";
        case 2: return "GlyphWithFont";
        default: return std::nullopt;
    }
}

// Written as the Name in place of the stored string when first_assignment_name_is_default is set.
constexpr std::string_view kUnassignedInCopyKey = "$ID/UnassignedInCopy";

}  // namespace

// Tries up to two Selves for a group: from DOM version 11.3 on, 11.3 included, the one made from
// its name, and otherwise, or when that is refused, the one made from its UID. If the UID form is
// refused as well, the group is left out together with its swatches.
void write_colour_groups(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    const bool named = parse_dom_version(context.dom_version) >= DomVersion{11, 3};
    // A package holds each Self once. Nothing names a group by its Self, so
    // a group named like an earlier one keeps its entries under its UID.
    for (std::size_t i = 0; i < document.colour_groups.size(); ++i) {
        const ColourGroup& group = document.colour_groups[i];
        const SelfOwner owner{kSelfTaken, "colour group", group.uid};
        const AttributeText* self = nullptr;
        if (named) {
            std::string by_name = "ColorGroup/" + escape_name(group.name);
            self = context.selves.claim_quietly(by_name, owner);
            // The claim above is a quiet one, so the clash is reported here, with the UID of the
            // first holder and the Self used instead. first is read without a check: a null from
            // claim_quietly has to mean that by_name has a holder.
            if (!self) {
                const SelfOwner* first = context.selves.holder(by_name);
                push_writer_list_warning(context, "colour group named again", [&] {
                    return "colour group " + decimal(group.uid) + " has the same name as " +
                           first->what + " " + decimal(first->uid.value_or(0)) + "; written as " +
                           object_ref_text(group.uid);
                });
            }
        }
        if (!self) self = context.selves.claim(format_object_ref(group.uid), owner);
        if (!self) continue;
        writer.start_element("ColorGroup");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", group.name);
        // The root is the group stored at index 0. If that one is skipped, no later group is
        // marked as root in its place.
        writer.set_attribute("IsRootColorGroup", boolean_text(i == 0));
        // Positions count every member, written or not. A repeat keeps its first
        // place, the one that swatches name as their group reference.
        SeenUids seen;
        // For the swatches {40, 41, 40, 42} the members written carry the positions 0, 1 and 3:
        // the repeat at position 2 is dropped, but k still moves past it.
        for (std::size_t k = 0; k < group.swatches.size(); ++k) {
            if (!seen.first_time(group.swatches[k])) {
                const std::uint32_t swatch = group.swatches[k];
                push_writer_list_warning(context, "colour group swatch listed again", [&] {
                    return listed_more_than_once("colour group swatch", swatch);
                });
                continue;
            }
            // Resolved before the member's Self is claimed, so a swatch that cannot be referenced
            // takes up no Self.
            const std::optional<AttributeText> swatch = swatch_reference_text(
                context, group.swatches[k], {"colour group swatch not written", "colour group", group.uid, "swatch"});
            if (!swatch) continue;
            // The prefix is the group's UID form even when the group itself goes by its name,
            // which keeps the members of two groups with one name apart.
            const AttributeText* member =
                context.selves.claim(format_object_ref(group.uid) + "ColorGroupSwatch" + hex(k),
                                     {kSelfTaken, "swatch", static_cast<std::uint32_t>(k), "colour group", group.uid});
            // The skips in this loop leave only the member out. The ColorGroup is already open and
            // is still closed below, so a group with no writable swatch comes out empty.
            if (!member) continue;
            writer.start_element("ColorGroupSwatch");
            writer.set_attribute("Self", *member);
            writer.set_attribute("SwatchItemRef", *swatch);
            writer.end_element();
        }
        writer.end_element();
    }
}

void write_bullets(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    // n is the stored index and goes into the Self, so skipped bullets leave gaps: of three
    // records whose second has character type 7, the ones written use hex(0) and hex(2).
    for (std::size_t n = 0; n < document.bullet_font_styles.size(); ++n) {
        const BulletFontStyle& bullet = document.bullet_font_styles[n];
        const auto type = bullet_character_type(bullet.character_type);
        if (!type) continue;
        // The font stays "$ID/" only for font UID 0. A nonzero UID that is not among the font
        // families drops the whole bullet instead of falling back to this value.
        TypedValue font = make_string_value("$ID/");
        if (bullet.font_uid != 0) {
            const auto family = document.font_families.find(bullet.font_uid);
            if (family == document.font_families.end()) continue;
            font = make_font_name_value(document, *family->second);
        }
        const AttributeText* self =
            context.selves.claim("dABullet" + hex(n), {kSelfTaken, "bullet", static_cast<std::uint32_t>(n)});
        if (!self) continue;
        writer.start_element("ABullet");
        writer.set_attribute("Self", *self);
        writer.set_attribute("CharacterType", *type);
        writer.set_attribute("CharacterValue", std::to_string(bullet.character_value));
        write_properties(writer,
                         {{"BulletsFont", std::move(font)},
                          {"BulletsFontStyle", make_name_value(font_style_name_text(bullet.font_style.builtin,
                                                                                     bullet.font_style.text))}},
                         {});
        writer.end_element();
    }
}

void write_sort_options(const WriterContext& context, XmlWriter& writer) {
    const std::vector<IndexSortOption>& options = context.document.index_sort_options;
    for (std::size_t n = 0; n < options.size(); ++n) {
        const IndexSortOption& option = options[n];
        // The Self is made from the name alone, so two options with one name ask for the same
        // Self, and an option whose claim is refused is not written.
        const AttributeText* self =
            context.selves.claim("dIndexingSortOptionn" + option.name,
                                 {"sort option name taken", "index sort option", static_cast<std::uint32_t>(n)});
        if (!self) continue;
        writer.start_element("IndexingSortOption");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", "$ID/" + option.name);
        writer.set_attribute("Include", boolean_text(option.include));
        // Priority is the stored index, not a count of written options: if the second of three is
        // skipped, the others keep 0 and 2.
        writer.set_attribute("Priority", std::to_string(n));
        // HeaderType needs both a stored group id and a header set found for it under this
        // option's name; without either the attribute is left out.
        if (option.header_type) {
            if (const auto header = index_header_set_name(option.name, *option.header_type)) {
                writer.set_attribute("HeaderType", *header);
            }
        }
        writer.end_element();
    }
}

void write_assignments(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    if (document.assignment_uids.empty()) return;
    // The defaults are looked up once for the header's major version. When there are none, no
    // assignment is written at all, whatever UIDs are stored.
    const std::optional<Element> base = lookup_values("Values", "Assignment", document.version_major);
    if (!base) return;
    for (std::uint32_t uid : document.assignment_uids) {
        // Each assignment edits its own copy, so the Name and Self set for one do not carry over
        // to the next.
        Element assignment = *base;
        auto& attributes = assignment.attributes;
        // Only the first assignment's name is read: the unassigned-content one.
        if (uid == document.assignment_uids.front() && document.first_assignment_name) {
            // The default Name goes first, since inserting beside it would leave two attributes of
            // that name. With no stored name, the defaults stay as they are.
            std::erase_if(attributes, [](const auto& a) { return a.first == "Name"; });
            attributes.insert(attributes.begin(),
                              {"Name", document.first_assignment_name_is_default
                                           ? std::string(kUnassignedInCopyKey)
                                           : *document.first_assignment_name});
        }
        const AttributeText* self = context.selves.claim(format_object_ref(uid), {kSelfTaken, "assignment", uid});
        if (!self) continue;
        // Inserted last but at the front, so the order comes out as Self, then Name if it was
        // replaced, then the remaining defaults.
        attributes.insert(attributes.begin(), {"Self", *self});
        write_element_tree(writer, assignment);
    }
}

void write_articles(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    if (document.articles.empty()) return;
    for (const Article& article : document.articles) {
        const ReferenceSite site{"article member not written", "article", article.uid, "member"};
        const AttributeText* claimed =
            context.selves.claim(format_object_ref(article.uid), {kSelfTaken, "article", article.uid});
        if (!claimed) continue;
        // self and claimed point into the registry and are used while member Selves are being
        // claimed, so the registry must keep earlier texts in place as it grows.
        const std::string& self = claimed->str();
        writer.start_element("Article");
        writer.set_attribute("Self", *claimed);
        writer.set_attribute("Name", article.name);
        writer.set_attribute("ArticleExportStatus", "true");
        std::size_t j = 0;
        SeenUids seen;
        for (std::uint32_t member : article.members) {
            if (!seen.first_time(member)) {
                push_writer_list_warning(context, "article member listed again",
                                         [&] { return listed_more_than_once("article member", member); });
                continue;
            }
            std::optional<AttributeText> item = object_reference(context, Target::page_item, member, site);
            if (!item) continue;
            // Unlike swatch positions, places count only members whose reference resolved. For {7,
            // 7, 8, 9} with 8 unresolvable, 7 gets place 0 and 9 gets place 1. The count moves on
            // before the claim, so a refused member Self still uses up its place.
            const std::uint32_t place = static_cast<std::uint32_t>(j++);
            const AttributeText* member_self = context.selves.claim(
                self + "ArticleMember" + std::to_string(place), {kSelfTaken, "member", place, "article", article.uid});
            if (!member_self) continue;
            writer.start_element("ArticleMember");
            writer.set_attribute("Self", *member_self);
            writer.set_attribute("ItemRef", *item);
            writer.end_element();
        }
        writer.end_element();
    }
}

}  // namespace quib
