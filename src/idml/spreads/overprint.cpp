/*
 * Decides whether an item's overprint settings count and writes them as attributes. A table of
 * rows ties each overprint attribute to its swatch and tint, and its order is shared by the
 * sources kept on a style and the states kept for a group. An item's own values are looked up
 * first and its object style's second. Groups take their state from their members by recursion,
 * while style lists go through a separate collector that has no style to fall back on. Swatch
 * lookups by Self and style sources are worked out once and then kept.
 */
#include "idml/spreads/overprint.hpp"

#include <array>
#include <string>

#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/document_maps.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/member_attributes.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The order matters: row_index gives the place used in a style's overprint sources and in
// MemberAttributes::overprint, which holds fill, then stroke. The gap row must stay behind those
// two.
constexpr std::array<OverprintRow, 3> kRows = {{
    {"OverprintFill", "FillColor", "FillTint", 0x6E68, 0x6E69, 0x6E6A},
    {"OverprintStroke", "StrokeColor", "StrokeTint", 0x6E64, 0x6E66, 0x6E67},
    {"OverprintGap", "GapColor", "GapTint", 0x6E89, 0x6E8A, 0x6E8B},
}};
// Page items use only the first two rows, fill and stroke; the gap row serves lists passed to
// collect_overprint_attributes.
constexpr std::size_t kPageItemRows = 2;

// The stored overprint: 0 off, 1 on, any other number not valid; none for a
// value of another form.
std::optional<std::uint32_t> stored_overprint(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    return value ? attribute_value_integer(*value) : std::nullopt;
}

const char* bool_text(bool value) { return value ? "true" : "false"; }

// The key a Self id given as text has among the document's: a tint's
// splits at its last space, before its value, and finds its base by name.
std::optional<SwatchSelfKey> self_key_of_text(const SwatchUidsBySelf& map, std::string_view self) {
    constexpr std::string_view kTint = "Tint/";
    if (!self.starts_with(kTint)) return SwatchSelfKey(self);
    // For "Tint/Red 50" the last space is at 8, so the base is looked up as "Red" and the key's
    // second part is " 50", with its space. Taking the last space lets the base name contain
    // spaces.
    const std::size_t space = self.rfind(' ');
    if (space == std::string_view::npos || space < kTint.size()) return std::nullopt;
    const auto base = map.tint_bases.find(self.substr(kTint.size(), space - kTint.size()));
    if (base == map.tint_bases.end()) return std::nullopt;
    return SwatchSelfKey(base->second, self.substr(space));
}

// The first swatch in UID order with exactly that Self id.
std::optional<std::uint32_t> swatch_uid_by_self(const WriterContext& context,
                                                std::string_view self) {
    // Built on the first lookup and kept in the context, so later calls do not walk the document's
    // Self ids again.
    auto& map = context.swatch_uids_by_self;
    if (!map) {
        map.emplace();
        for (const auto& [uid, id] : context.document.self_ids) {
            // emplace does not replace an entry, so of several UIDs with the same Self the first
            // one met stays.
            map->uids.emplace(id.key(), uid);
            if (const TintBase* base = id.tint_base()) map->tint_bases.emplace(base->escaped_part, base);
        }
    }
    ++map->lookups;
    const std::optional<SwatchSelfKey> key = self_key_of_text(*map, self);
    const auto found = key ? map->uids.find(*key) : map->uids.end();
    if (found == map->uids.end()) return std::nullopt;
    return found->second;
}

// The state a group's members agree on: unset members do not count, and a
// mixed one or two that differ make the group mixed.
OverprintState members_overprint_state(const WriterContext& context, const PageItem& group,
                                       const OverprintRow& row) {
    std::optional<OverprintState> reference;
    // A member that is itself a group is resolved by the same recursion. On, Unset, On gives On;
    // On, Off gives Mixed; a group with no members, or only unset ones, gives Unset.
    for (const PageItem& member : group.children) {
        const OverprintState state = group_overprint_state(context, member, row);
        if (state == OverprintState::Unset) continue;
        if (state == OverprintState::Mixed) return state;
        if (!reference) {
            reference = state;
        } else if (*reference != state) {
            return OverprintState::Mixed;
        }
    }
    return reference.value_or(OverprintState::Unset);
}

// The row's place in kRows, and among a style's overprint sources.
std::size_t row_index(const OverprintRow& row) {
    // The loop stops at the last row without comparing it, so the result is always a valid index.
    std::size_t at = 0;
    while (at + 1 < kRows.size() && kRows[at].overprint_id != row.overprint_id) ++at;
    return at;
}

// The row's place among the page items' rows, where a group's state is kept.
std::optional<std::size_t> kept_overprint_slot(const OverprintRow& row) {
    // The gap row is at place 2 and gets no slot, as the kept array has room for two states.
    const std::size_t at = row_index(row);
    return at < kPageItemRows ? std::optional(at) : std::nullopt;
}

}  // namespace

std::span<const OverprintRow> overprint_rows() { return kRows; }

// True only if both the document version and the record version, where there is one, lie before
// 21.4. A 20.0 document with a 21.5 record version is not below; without a record version it is.
bool below_overprint_version(const Document& document) {
    constexpr DomVersion kFirst{21, 4};
    if (DomVersion{document.version_major, document.version_minor} >= kFirst) return false;
    return !document.record_version ||
           DomVersion{document.record_version->first, document.record_version->second} < kFirst;
}

bool swatch_has_ink(const WriterContext& context, std::uint32_t uid) {
    return swatches_with_ink(context).contains(uid);
}

const ResolvedObjectStyle::OverprintSources& style_overprint_sources(const WriterContext& context,
                                                                    const ResolvedObjectStyle& style) {
    // Worked out once per resolved style and stored on it, since every item using the style asks
    // for the same sources.
    if (!style.overprint_sources) {
        ResolvedObjectStyle::OverprintSources sources;
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const OverprintRow& row = kRows[i];
            ResolvedObjectStyle::OverprintSource& source = sources[i];
            if (const AttributeText* self = style.style_attribute(row.swatch_name)) {
                source.swatch = swatch_uid_by_self(context, *self);
                // A swatch text that matches no swatch of the document leaves the ink flag false.
                source.ink = source.swatch && swatch_has_ink(context, *source.swatch);
            }
            if (const AttributeText* tint = style.style_attribute(row.tint_name)) source.tint = read_real_text(*tint);
            source.overprint = style.style_attribute(row.name);
        }
        style.overprint_sources = sources;
    }
    return *style.overprint_sources;
}

// Overprint has an effect when the swatch has ink and the tint is not zero. Swatch and tint are
// looked up separately, so an item's own tint can be combined with the style's swatch.
bool overprint_has_effect(const WriterContext& context, const PageItem& item,
                          const ResolvedObjectStyle* style, const OverprintRow& row) {
    const ResolvedObjectStyle::OverprintSource* styled =
        style ? &style_overprint_sources(context, *style)[row_index(row)] : nullptr;
    bool ink = false;
    const AttributeValue* own = item.attributes.find(row.swatch_id);
    // An own swatch value that is not an integer counts as absent, and the style decides.
    if (auto uid = own ? attribute_value_integer(*own) : std::nullopt) {
        ink = swatch_has_ink(context, *uid);
    } else if (styled) {
        ink = styled->ink;
    }
    const AttributeValue* own_tint = item.attributes.find(row.tint_id);
    // The item's own tint hides the style's: with an own tint of 0 the answer is false even if the
    // style has 50.
    if (auto tint = own_tint ? real_or_integer(*own_tint) : std::nullopt) return ink && *tint != 0;
    if (styled && styled->tint) return ink && *styled->tint != 0;
    return ink;
}

OverprintState group_overprint_state(const WriterContext& context, const PageItem& item,
                                     const OverprintRow& row) {
    if (std::holds_alternative<Group>(item.kind)) {
        const std::optional<std::size_t> slot = kept_overprint_slot(row);
        MemberAttributes* kept = slot ? kept_member_attributes(context, item) : nullptr;
        // A state kept earlier ends the recursion here, so the members are not visited again for
        // each enclosing group.
        if (kept && kept->overprint[*slot]) return *kept->overprint[*slot];
        const OverprintState state = members_overprint_state(context, item, row);
        if (kept) kept->overprint[*slot] = state;
        return state;
    }
    // A form field makes every group around it mixed, and write_overprint_attributes writes
    // nothing for the field itself.
    if (item.form_field()) return OverprintState::Mixed;
    std::shared_ptr<const ResolvedObjectStyle> style;
    if (item.applied_object_style) {
        style = resolve_applied_object_style(context, *item.applied_object_style);
    }
    // From 21.4 on, each item counts, even without ink. Below that, an item whose overprint has no
    // effect is Unset and does not hinder agreement among the other members.
    const bool counts = !below_overprint_version(context.document) ||
                        overprint_has_effect(context, item, style.get(), row);
    if (!counts) return OverprintState::Unset;
    if (auto stored = stored_overprint(item.attributes, row.overprint_id)) {
        // A stored number other than 0 or 1 makes the item mixed; the style is not asked.
        if (*stored > 1) return OverprintState::Mixed;
        return *stored == 1 ? OverprintState::On : OverprintState::Off;
    }
    // Without a stored value the style decides, and anything but "true" there, or no style at all,
    // means Off. Only a null style leaves the pointer unused.
    const AttributeText* text = style ? style_overprint_sources(context, *style)[row_index(row)].overprint : nullptr;
    return text && *text == "true" ? OverprintState::On : OverprintState::Off;
}

void write_overprint_attributes(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item, std::string_view element,
                                const ResolvedObjectStyle* style,
                                const CategorySet* category_codes) {
    if (item.form_field()) return;
    for (const OverprintRow& row : overprint_rows().first(kPageItemRows)) {
        const AttributeText* style_text =
            style ? style_overprint_sources(context, *style)[row_index(row)].overprint : nullptr;
        if (element == "Group") {
            const OverprintState state = group_overprint_state(context, item, row);
            // Mixed and unset groups get no attribute, as there is no single value to write.
            if (state != OverprintState::On && state != OverprintState::Off) continue;
            const std::string_view text = bool_text(state == OverprintState::On);
            // A group whose style says nothing is compared with "false": members agreed on Off add
            // no attribute, members agreed on On write "true".
            const std::string_view reference =
                style_text ? std::string_view(*style_text) : std::string_view("false");
            if (text != reference) writer.set_attribute(row.name, text);
            continue;
        }
        // Unlike in group_overprint_state, the effect is required here whatever the document's
        // version.
        if (!overprint_has_effect(context, item, style, row)) continue;
        const bool not_enabled = category_codes && category_not_enabled(row.name, *category_codes);
        if (auto stored = stored_overprint(item.attributes, row.overprint_id)) {
            // An invalid stored number writes nothing, not even the "false" of a category that is
            // not enabled.
            if (*stored > 1) continue;
            const std::string_view text = bool_text(*stored == 1);
            // A value equal to the style's is left out, except when the category is not enabled:
            // then it is written even if equal.
            if (not_enabled || !style_text || *style_text != text) {
                writer.set_attribute(row.name, text);
            }
        } else if (not_enabled) {
            writer.set_attribute(row.name, "false");
        }
    }
}

// Takes values from the one list alone, for all three rows, and returns them as pairs instead of
// writing them.
std::vector<AttributePair> collect_overprint_attributes(const WriterContext& context,
                                                        const AttributeList& list,
                                                        bool root_style) {
    std::vector<AttributePair> pairs;
    if (list.entries().empty()) return pairs;
    const bool below = below_overprint_version(context.document);
    for (const OverprintRow& row : overprint_rows()) {
        const auto stored = stored_overprint(list, row.overprint_id);
        if (!stored || *stored > 1) continue;
        if (below) {
            // Below 21.4 the root style yields no pairs at all, whatever its list stores.
            if (root_style) continue;
            const AttributeValue* tint_value = list.find(row.tint_id);
            const auto tint = tint_value ? real_or_integer(*tint_value) : std::nullopt;
            const AttributeValue* swatch_value = list.find(row.swatch_id);
            const auto swatch = swatch_value ? attribute_value_integer(*swatch_value) : std::nullopt;
            // The swatch must be in this same list and have ink. A list that stores overprint but
            // no swatch gives no pair below 21.4.
            if (!swatch || !swatch_has_ink(context, *swatch)) continue;
            // Only a stored tint of 0 rules the row out; a missing tint does not.
            if (tint && *tint == 0) continue;
        }
        pairs.emplace_back(row.name, bool_text(*stored == 1));
    }
    return pairs;
}

}  // namespace quib
