#include "idml/spreads/graphic_attributes.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/member_attributes.hpp"
#include "idml/spreads/overprint.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

// What KeptGraphicAttributes keeps while page items are written.
struct KeptGraphics {
    // An enumeration code without a name, in the tracker that counts it.
    struct UnknownCode {
        Tracker* tracker = nullptr;
        AttributeListKind kind = AttributeListKind::None;
        std::uint32_t id = 0;
        std::uint32_t code = 0;
    };

    // Where a group's kept result stood in for working it out again, the
    // codes of every member below it (through member groups) went uncounted.
    // Reuses are counted per group as they come, and members' codes when the
    // groups are worked out; the sums are counted when nothing more can be
    // reused, in time and memory linear in the groups and members met.
    class GroupReuses {
    public:
        // A member met in working out the group, with the codes that working
        // out its own attributes counts; one without codes is left out.
        void add_member(const PageItem& group, const PageItem& member, std::vector<UnknownCode> codes) {
            if (codes.empty()) return;
            const std::size_t at = entry(member);
            if (entries_[at].codes.empty()) entries_[at].codes = std::move(codes);
            link(at, group);
        }
        // A member group met in working out the group: reuses of the group
        // count for the members below the member group too.
        void add_member_group(const PageItem& group, const PageItem& member) {
            if (const auto found = index_.find(&member); found != index_.end()) link(found->second, group);
        }
        // The group's kept result stood in once more. A group with no member
        // of codes below it has nothing to count.
        void reuse(const PageItem& group) {
            if (const auto found = index_.find(&group); found != index_.end()) ++entries_[found->second].reuses;
        }
        // Counts each member's codes once per reuse of each group around it,
        // and forgets everything.
        void count() {
            constexpr std::uint64_t kOpen = UINT64_MAX;
            std::vector<std::uint64_t> around(entries_.size(), kOpen);
            std::vector<std::size_t> path;
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                path.clear();
                std::size_t at = i;
                for (; at != kNone && around[at] == kOpen; at = entries_[at].group) path.push_back(at);
                std::uint64_t sum = at == kNone ? 0 : around[at];
                for (auto step = path.rbegin(); step != path.rend(); ++step) {
                    sum += entries_[*step].reuses;
                    around[*step] = sum;
                }
            }
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                for (const UnknownCode& c : entries_[i].codes) {
                    c.tracker->note_unknown_code(c.kind, c.id, c.code, around[i]);
                }
            }
            index_.clear();
            entries_.clear();
        }

    private:
        static constexpr std::size_t kNone = SIZE_MAX;
        struct Entry {
            std::size_t group = kNone;  // the entry of the group whose member it is
            std::uint64_t reuses = 0;
            std::vector<UnknownCode> codes;
        };

        std::size_t entry(const PageItem& item) {
            const auto [found, fresh] = index_.try_emplace(&item, entries_.size());
            if (fresh) entries_.emplace_back();
            return found->second;
        }
        void link(std::size_t member, const PageItem& group) {
            const std::size_t at = entry(group);
            entries_[member].group = at;
        }

        HashMap<const PageItem*, std::size_t> index_;
        std::vector<Entry> entries_;
    };

    std::uint32_t open = 0;  // KeptGraphicAttributes alive
    const PageItem* item = nullptr;
    std::shared_ptr<const std::vector<GraphicAttribute>> attributes;
    GroupReuses reuses;  // while any is open
};

namespace {

using V = AttributeValue;

constexpr std::array<std::string_view, 27> kNames = {
    "FillColor",          "FillTint",               "StrokeColor",
    "StrokeWeight",       "MiterLimit",             "CornerOption",
    "CornerRadius",       "TopLeftCornerRadius",    "TopRightCornerRadius",
    "BottomLeftCornerRadius", "BottomRightCornerRadius", "TopLeftCornerOption",
    "TopRightCornerOption", "BottomLeftCornerOption", "BottomRightCornerOption",
    "StrokeType",         "StrokeAlignment",        "StrokeTint",
    "StrokeDashAndGap",   "StrokeCornerAdjustment", "GapColor",
    "GapTint",            "EndCap",                 "EndJoin",
    "LeftLineEnd",        "RightLineEnd",           "ArrowHeadAlignment"};

constexpr std::string_view kDashed = "StrokeStyle/$ID/Dashed";

struct GradientRow {
    std::string_view name;
    std::uint32_t id;
    std::string_view fallback;
};
constexpr std::array<GradientRow, 10> kGradientRows = {{
    {"GradientFillStart", 0x5520, "0 0"},
    {"GradientFillLength", 0x551F, "0"},
    {"GradientFillAngle", 0x551E, "0"},
    {"GradientStrokeStart", 0x5526, "0 0"},
    {"GradientStrokeLength", 0x5525, "0"},
    {"GradientStrokeAngle", 0x5524, "0"},
    {"GradientFillHiliteLength", 0x5522, "0"},
    {"GradientFillHiliteAngle", 0x5523, "0"},
    {"GradientStrokeHiliteLength", 0x5528, "0"},
    {"GradientStrokeHiliteAngle", 0x5529, "0"},
}};

bool is_graphic_name(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool is_dash_name(std::string_view name) {
    return name == "StrokeDashAndGap" || name == "StrokeCornerAdjustment";
}

const AttributeText* style_value(const ComparisonStyle& comparison, std::string_view name) {
    return comparison.style ? comparison.style->style_attribute(name) : nullptr;
}

bool not_enabled(const ComparisonStyle& comparison, std::string_view name) {
    return comparison.category_codes && category_not_enabled(name, *comparison.category_codes);
}

constexpr std::string_view kStrokeTypeName = "StrokeType";

// The rows whose values name a resource: a swatch, or for StrokeType a
// custom stroke style.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 4> kResourceRows = {{
    {"FillColor", 0x6E68}, {"StrokeColor", 0x6E64}, {"GapColor", 0x6E89}, {kStrokeTypeName, 0x6E6E}}};


// The resource that the style's value `text` of the row `name` names: its
// swatch, found once per style, or its custom stroke style.
NamedResource style_resource(const WriterContext& context, const ResolvedObjectStyle& style,
                             std::string_view name, std::string_view text) {
    if (name == kStrokeTypeName) {
        return style.stroke_style ? NamedResource{*style.stroke_style, name_use_kind::kStrokeStyle}
                                  : NamedResource{};
    }
    const std::span<const OverprintRow> rows = overprint_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].swatch_name != name) continue;
        const std::optional<std::uint32_t> swatch = style_overprint_sources(context, style)[i].swatch;
        return swatch ? NamedResource{*swatch, swatch_kind(text)} : NamedResource{};
    }
    return {};
}

// The code that mapping the row's value counts in the list's tracker, when
// the value has no name; as append_attributes_by_table counts it.
std::optional<std::uint32_t> unnamed_code(const WriterContext& context, const AttributeDescriptor& row,
                                          const AttributeValue& value) {
    if (!is_noted_kind(row.spec.kind)) return std::nullopt;
    // Only asked whether it has a name: a value made here is not written.
    const NameUseBudget::Unpaid unpaid(context.name_uses);
    if (convert_attribute_value(context, row.spec, value)) return std::nullopt;
    return attribute_value_code(value);
}

PageItemDefaults map_defaults(const WriterContext& context, const AttributeList& base) {
    // Mapped once for every item: an item that writes a value pays for it.
    const NameUseBudget::Unpaid unpaid(context.name_uses);
    PageItemDefaults mapped;
    // A tracked list is mapped through an untracked copy, once: each item
    // notes its own share (note_default_lookups).
    std::optional<AttributeList> copy;
    if (base.tracker()) copy.emplace(base.entries(), base.kind());
    const AttributeList& list = copy ? *copy : base;
    const AttributeTable table = graphic_attribute_table();
    for (std::size_t row = 0; row < table.size(); ++row) {
        append_attributes_by_table(context, list, table.subspan(row, 1), mapped.pairs);
        mapped.ids.resize(mapped.pairs.size(), table[row].id);
        if (!copy) continue;
        if (const AttributeValue* value = list.find_unnoted(table[row].id)) {
            mapped.rows.push_back({table[row].id, unnamed_code(context, table[row], *value)});
        }
    }
    for (const auto& [name, value] : mapped.pairs) {
        mapped.resources.push_back(graphic_value_resource(list, name, value));
    }
    return mapped;
}

const PageItemDefaults& mapped_defaults(const WriterContext& context, const AttributeList& base) {
    if (!context.page_item_defaults) {
        context.page_item_defaults = std::make_shared<const PageItemDefaults>(map_defaults(context, base));
    }
    return *context.page_item_defaults;
}

// What mapping the base list without the item's own ids would note: each
// of the item's ids that the base list holds, looked up in the item's list;
// each row left, looked up in the base list, and its code without a name.
void note_default_lookups(const AttributeList& base, const PageItem& item, const PageItemDefaults& mapped) {
    if (item.attributes.tracker()) {
        for (const AttributeEntry& entry : item.attributes.entries()) {
            if (base.find_unnoted(entry.id)) item.attributes.find(entry.id);
        }
    }
    Tracker* tracker = base.tracker().get();
    if (!tracker) return;
    for (const PageItemDefaults::Row& row : mapped.rows) {
        if (item.attributes.find_unnoted(row.id)) continue;
        tracker->note_attribute_lookup(base.kind(), row.id);
        if (row.unknown_code) tracker->note_unknown_code(base.kind(), row.id, *row.unknown_code);
    }
}

// The page-item defaults without the ids the item sets itself. The defaults
// are mapped once per package; a tracker sees what mapping them for each
// item saw.
struct ItemDefaults {
    std::shared_ptr<const PageItemDefaults> source;
    std::vector<const AttributePair*> pairs;
};

ItemDefaults document_defaults(const WriterContext& context, const PageItem& item,
                               const ComparisonStyle& comparison) {
    const auto& base = context.document.preferences.page_item_base;
    if (!base || comparison.unresolved) return {};
    const PageItemDefaults& mapped = mapped_defaults(context, *base);
    note_default_lookups(*base, item, mapped);
    ItemDefaults defaults;
    defaults.source = context.page_item_defaults;
    defaults.pairs.reserve(mapped.pairs.size());
    for (std::size_t i = 0; i < mapped.pairs.size(); ++i) {
        if (!item.attributes.find_unnoted(mapped.ids[i])) defaults.pairs.push_back(&mapped.pairs[i]);
    }
    return defaults;
}

// The codes without a name that working out a member's graphic attributes
// counts: those of its own list and those of its defaults. None in an
// untracked run, at the cost of two looks.
std::vector<KeptGraphics::UnknownCode> member_unknown_codes(const WriterContext& context, const PageItem& item) {
    const auto& base = context.document.preferences.page_item_base;
    const bool base_tracked = base && base->tracker();
    if (item.form_field() || (!item.attributes.tracker() && !base_tracked)) return {};
    std::vector<KeptGraphics::UnknownCode> codes;
    if (Tracker* tracker = item.attributes.tracker().get()) {
        for (const AttributeDescriptor& row : graphic_attribute_table()) {
            const AttributeValue* value = item.attributes.find_unnoted(row.id);
            if (!value) continue;
            if (const auto code = unnamed_code(context, row, *value)) {
                codes.push_back({tracker, item.attributes.kind(), row.id, *code});
            }
        }
    }
    if (!base_tracked || comparison_style(context, item).unresolved) return codes;
    for (const PageItemDefaults::Row& row : mapped_defaults(context, *base).rows) {
        if (row.unknown_code && !item.attributes.find_unnoted(row.id)) {
            codes.push_back({base->tracker().get(), base->kind(), row.id, *row.unknown_code});
        }
    }
    return codes;
}

const AttributePair* find_default(const ItemDefaults& defaults, std::string_view name) {
    for (const AttributePair* pair : defaults.pairs) {
        if (pair->first == name) return pair;
    }
    return nullptr;
}

// The resource that one of the item's defaults names.
const NamedResource& default_resource(const ItemDefaults& defaults, const AttributePair& pair) {
    return defaults.source->resources[static_cast<std::size_t>(&pair - defaults.source->pairs.data())];
}

std::optional<std::string> gradient_value(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    if (!value) return std::nullopt;
    if (const auto x = real_or_integer(*value)) return format_number(*x);
    if (const auto* p = value->get<V::DoublePair>()) {
        return format_number(p->first) + " " + format_number(p->second);
    }
    return std::nullopt;
}

// Calls set(name, value) for each of the ten gradient attributes of one
// list, in their order: its stored value, or its default.
template <class Set>
void each_gradient_attribute(const AttributeList& list, Set&& set) {
    for (const GradientRow& row : kGradientRows) {
        const std::optional<std::string> value = gradient_value(list, row.id);
        set(row.name, value ? std::string_view(*value) : row.fallback);
    }
}

// The pairs every member shares byte for byte, taken a member at a time.
class SharedGradientAttributes {
public:
    void add(const std::vector<AttributePair>& member) {
        for (std::size_t row = 0; row < kGradientRows.size(); ++row) {
            if (dropped_[row]) continue;
            const AttributeText* value = find_pair(member, kGradientRows[row].name);
            if (!value || (first_[row] && *first_[row] != *value)) {
                dropped_[row] = true;
                first_[row].reset();
            } else if (!first_[row]) {
                first_[row] = *value;
            }
        }
    }
    std::vector<AttributePair> take() {
        std::vector<AttributePair> shared;
        for (std::size_t row = 0; row < kGradientRows.size(); ++row) {
            if (first_[row]) shared.emplace_back(kGradientRows[row].name, std::move(*first_[row]));
        }
        return shared;
    }

private:
    std::array<std::optional<std::string>, kGradientRows.size()> first_;
    std::array<bool, kGradientRows.size()> dropped_{};
};

// The values every member gives alike (numbers within same_value of the
// first member's), taken a member at a time; EPS text does not count for
// the corners.
class SharedGraphicAttributes {
public:
    void add(const std::vector<GraphicAttribute>& member, bool eps) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (dropped_[i]) continue;
            if (eps && kNames[i].find("Corner") != std::string_view::npos) continue;
            const auto found = std::find_if(member.begin(), member.end(),
                                            [&](const auto& a) { return a.name == kNames[i]; });
            if (found == member.end() ||
                (reference_[i] && !same_value(*reference_[i]->value, *found->value))) {
                dropped_[i] = true;
                reference_[i].reset();
            } else if (!reference_[i]) {
                reference_[i] = *found;
            } else {
                reference_[i]->full_tint = reference_[i]->full_tint && found->full_tint;
            }
        }
    }
    std::vector<GraphicAttribute> take() {
        std::vector<GraphicAttribute> shared;
        for (std::optional<GraphicAttribute>& reference : reference_) {
            if (reference) shared.push_back(std::move(*reference));
        }
        return shared;
    }

private:
    std::array<std::optional<GraphicAttribute>, kNames.size()> reference_;
    std::array<bool, kNames.size()> dropped_{};
};

// The kept graphic attributes while a KeptGraphicAttributes is open; none
// otherwise, when nothing is kept.
KeptGraphics* open_kept_graphics(const WriterContext& context) {
    KeptGraphics* kept = context.kept_graphics.get();
    return kept && kept->open != 0 ? kept : nullptr;
}

// What the group's members share, worked out once while items are written:
// a member's attributes are worked out for the group around it, and every
// group further out takes that group's result.
std::shared_ptr<const std::vector<GraphicAttribute>> group_graphic_attributes(const WriterContext& context,
                                                                             const PageItem& group) {
    KeptGraphics* graphics = open_kept_graphics(context);
    MemberAttributes* kept = graphics ? kept_member_attributes(context, group) : nullptr;
    if (kept && kept->graphic) {
        graphics->reuses.reuse(group);
        return kept->graphic;
    }
    SharedGraphicAttributes shared;
    for (const PageItem& member : group.children) {
        if (std::holds_alternative<Group>(member.kind)) {
            shared.add(*group_graphic_attributes(context, member), false);
            if (kept) graphics->reuses.add_member_group(group, member);
        } else {
            shared.add(item_graphic_attributes(context, member), std::holds_alternative<EpsText>(member.kind));
            if (kept) graphics->reuses.add_member(group, member, member_unknown_codes(context, member));
        }
    }
    auto attributes = std::make_shared<const std::vector<GraphicAttribute>>(shared.take());
    if (kept) kept->graphic = attributes;
    return attributes;
}

// The items whose gradients a group or form field shares: a group's and
// some fields' members, other fields' state items.
template <class Visit>
void visit_gradient_sources(const PageItem& item, Visit&& visit) {
    const FormField* form = item.form_field();
    if (!form || form->kind == 3 || form->kind == 4 || form->kind == 5) {
        for (const PageItem& member : item.children) visit(member);
        return;
    }
    for (const FormState& state : form->states) {
        for (const PageItem& member : state.items) visit(member);
    }
}

bool has_gradient_sources(const PageItem& item) {
    return std::holds_alternative<Group>(item.kind) || item.form_field();
}

std::shared_ptr<const std::vector<AttributePair>> member_gradient_attributes(
    const WriterContext& context, const PageItem& item) {
    MemberAttributes* kept = kept_member_attributes(context, item);
    if (kept && kept->gradient) return kept->gradient;
    SharedGradientAttributes shared;
    visit_gradient_sources(item, [&](const PageItem& source) {
        if (has_gradient_sources(source)) {
            shared.add(*member_gradient_attributes(context, source));
        } else {
            shared.add(gradient_attribute_pairs(source.attributes));
        }
    });
    auto attributes = std::make_shared<const std::vector<AttributePair>>(shared.take());
    if (kept) kept->gradient = attributes;
    return attributes;
}

}  // namespace

ComparisonStyle comparison_style(const WriterContext& context, const PageItem& item) {
    ComparisonStyle comparison;
    if (!item.applied_object_style) return comparison;
    const std::uint32_t uid = *item.applied_object_style;
    comparison.style = resolve_applied_object_style(context, uid);
    if (!comparison.style) {
        comparison.unresolved = true;
        return comparison;
    }
    const auto found = context.document.object_styles.find(uid);
    const bool root = found != context.document.object_styles.end() &&
                      is_root_object_style(found->second);
    if (!root && comparison.style->category_codes) {
        comparison.category_codes = &*comparison.style->category_codes;
    }
    return comparison;
}

std::span<const std::string_view> graphic_attribute_names() { return kNames; }

NamedResource graphic_value_resource(const AttributeList& list, std::string_view name, std::string_view text) {
    const auto row = std::find_if(kResourceRows.begin(), kResourceRows.end(),
                                  [&](const auto& r) { return r.first == name; });
    const AttributeValue* value = row == kResourceRows.end() ? nullptr : list.find_unnoted(row->second);
    if (!value) return {};
    if (name == kStrokeTypeName) {
        const auto* pair = value->get<V::UnsignedPair>();
        if (!pair || pair->first == 0) return {};
        return {pair->first, name_use_kind::kStrokeStyle};
    }
    const auto uid = attribute_value_integer(*value);
    return uid ? NamedResource{*uid, swatch_kind(text)} : NamedResource{};
}

bool has_code(const CategorySet& codes, std::uint32_t code) { return codes.contains(code); }

const AttributeText* find_pair(const std::vector<AttributePair>& pairs, std::string_view name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::optional<double> real_or_integer(const AttributeValue& value) {
    if (const auto* d = value.get<V::Double>()) return d->value;
    if (const auto* i = value.get<V::Integer>()) return i->value;
    if (const auto* s = value.get<V::Short>()) return s->value;
    return std::nullopt;
}

namespace {

// Past this length a text is not copied to be read: a long value is shared
// by the items of a style or by the page-item defaults, and is nearly
// always a name, told at its first byte.
constexpr std::size_t kShortNumberText = 64;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#ifdef QUIB_TABLE_COUNTS
std::uint64_t g_number_text_bytes = 0;
#endif

// A long text read in place, as strtod reads it but for a value past the
// range of a double, which reads as no number.
std::optional<double> read_long_real_text(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), is_space);
    text.remove_prefix(static_cast<std::size_t>(first - text.begin()));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A number begins with a digit, a point, or the letters of "inf" or "nan".
    const char lead = text.empty() ? '\0' : static_cast<char>(text.front() | 0x20);
    if (!((lead >= '0' && lead <= '9') || lead == '.' || lead == 'i' || lead == 'n')) return std::nullopt;
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x') {
        format = std::chars_format::hex;
        text.remove_prefix(2);
    }
#ifdef QUIB_TABLE_COUNTS
    g_number_text_bytes += text.size();
#endif
    double x = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x, format);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -x : x;
}

}  // namespace

#ifdef QUIB_TABLE_COUNTS
std::uint64_t number_text_bytes_read() { return g_number_text_bytes; }
#endif

std::optional<double> read_real_text(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() > kShortNumberText) return read_long_real_text(text);
#ifdef QUIB_TABLE_COUNTS
    g_number_text_bytes += text.size();
#endif
    std::array<char, kShortNumberText + 1> copy;
    std::copy(text.begin(), text.end(), copy.begin());
    copy[text.size()] = '\0';
    char* end = nullptr;
    const double x = std::strtod(copy.data(), &end);
    if (end != copy.data() + text.size()) return std::nullopt;
    return x;
}

bool same_value(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const auto x = read_real_text(a);
    const auto y = read_real_text(b);
    if (!x || !y) return false;
    return std::fabs(*x - *y) <= 5e-7 * std::max(std::fabs(*x), std::fabs(*y));
}

bool category_not_enabled(std::string_view name, const CategorySet& codes) {
    constexpr std::uint32_t kFill = 0x1B933;
    constexpr std::uint32_t kStroke = 0x1B934;
    constexpr std::uint32_t kCornerA = 0x1B935;
    constexpr std::uint32_t kCornerB = 0x1B936;
    if (name == "FillColor" || name == "FillTint" || name == "OverprintFill") {
        return !has_code(codes, kFill);
    }
    if (name == "StrokeColor" || name == "OverprintStroke") return !has_code(codes, kStroke);
    if (name == "StrokeType" || name == "StrokeTint" || name == "GapColor" || name == "GapTint") {
        return !has_code(codes, kStroke) && !has_code(codes, kCornerA) &&
               !has_code(codes, kCornerB);
    }
    return !has_code(codes, kCornerA) && !has_code(codes, kCornerB);
}

bool has_full_tint(const PageItem& item, std::string_view name) {
    std::uint32_t id = 0;
    if (name == "FillTint") id = 0x6E69;
    if (name == "StrokeTint") id = 0x6E66;
    if (name == "GapTint") id = 0x6E8A;
    if (id == 0) return false;
    const AttributeValue* value = item.attributes.find(id);
    return value && real_or_integer(*value) == 100.0;
}

std::vector<GraphicAttribute> item_graphic_attributes(const WriterContext& context,
                                                      const PageItem& item) {
    if (item.form_field()) return {};
    if (std::holds_alternative<Group>(item.kind)) {
        return *group_graphic_attributes(context, item);
    }
    // Worked out to be compared and kept: a value pays where it is written.
    const NameUseBudget::Unpaid unpaid(context.name_uses);
    const ComparisonStyle comparison = comparison_style(context, item);
    const auto own = std::make_shared<const std::vector<AttributePair>>(
        map_attributes_by_table(context, item.attributes, graphic_attribute_table()));
    const ItemDefaults defaults = document_defaults(context, item, comparison);
    const bool eps = std::holds_alternative<EpsText>(item.kind);
    // A default or a style's value is shared with where it was made.
    const auto from_default = [&](std::string_view name, const AttributePair& pair) {
        return GraphicAttribute{name, SharedText(defaults.source, &pair.second), false,
                                default_resource(defaults, pair)};
    };
    const auto from_style = [&](std::string_view name, const AttributeText& styled) {
        return GraphicAttribute{name, comparison.style->style_attributes.shared(&styled), false,
                                style_resource(context, *comparison.style, name, styled)};
    };

    std::vector<GraphicAttribute> result;
    for (std::string_view name : kNames) {
        if (eps && name.find("Corner") != std::string_view::npos) continue;
        if (is_dash_name(name)) {
            const auto type = std::find_if(result.begin(), result.end(),
                                           [](const auto& a) { return a.name == kStrokeTypeName; });
            if (type == result.end() || *type->value != kDashed) continue;
        }
        if (const AttributeText* value = find_pair(*own, name)) {
            result.push_back({name, SharedText(own, value), has_full_tint(item, name),
                              graphic_value_resource(item.attributes, name, *value)});
            continue;
        }
        const AttributeText* styled = style_value(comparison, name);
        if (const AttributePair* pair = find_default(defaults, name)) {
            if (!comparison.style) {
                result.push_back(from_default(name, *pair));
            } else if (styled) {
                const bool use_style = !not_enabled(comparison, name) && same_value(*styled, pair->second);
                result.push_back(use_style ? from_style(name, *styled) : from_default(name, *pair));
            }
            continue;
        }
        if (styled) result.push_back(from_style(name, *styled));
    }
    return result;
}

namespace {

KeptGraphics& kept_graphics_of(const WriterContext& context) {
    if (!context.kept_graphics) context.kept_graphics = std::make_shared<KeptGraphics>();
    return *context.kept_graphics;
}

}  // namespace

KeptGraphicAttributes::KeptGraphicAttributes(const WriterContext& context, const PageItem& item)
    : kept_(kept_graphics_of(context)),
      previous_item_(kept_.item),
      previous_attributes_(std::move(kept_.attributes)) {
    ++kept_.open;
    kept_.item = item.attributes.tracker() ? nullptr : &item;
    kept_.attributes = nullptr;
}

KeptGraphicAttributes::~KeptGraphicAttributes() {
    kept_.item = previous_item_;
    kept_.attributes = std::move(previous_attributes_);
    if (--kept_.open == 0) kept_.reuses.count();
}

std::shared_ptr<const std::vector<GraphicAttribute>> kept_item_graphic_attributes(
    const WriterContext& context, const PageItem& item) {
    KeptGraphics* kept = context.kept_graphics.get();
    if (!kept || kept->item != &item) {
        return std::make_shared<const std::vector<GraphicAttribute>>(item_graphic_attributes(context, item));
    }
    if (!kept->attributes) {
        kept->attributes = std::make_shared<const std::vector<GraphicAttribute>>(item_graphic_attributes(context, item));
    }
    return kept->attributes;
}

void write_graphic_attributes(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, std::string_view element) {
    if (item.form_field()) return;
    const ComparisonStyle comparison = comparison_style(context, item);
    const bool group = element == "Group";
    bool dashed = false;
    if (!group) {
        const auto attributes = kept_item_graphic_attributes(context, item);
        for (const GraphicAttribute& a : *attributes) {
            if (a.name == kStrokeTypeName) dashed = *a.value == kDashed;
        }
    }
    // Whether a compared value differs from what the style gives.
    const auto differs = [&](std::string_view name, std::string_view value) {
        const AttributeText* styled = style_value(comparison, name);
        return !styled || !same_value(*styled, value);
    };
    // Each value set pays for the resource it names, once for this item;
    // one the budget refuses is not set.
    const auto set_paid = [&](std::string_view name, const AttributeText& value, const NamedResource& resource) {
        if (context.name_uses.pay(resource, name_after_kind(value))) writer.set_attribute(name, value);
    };
    // A group writes what its members share where the style does not give it.
    std::shared_ptr<const std::vector<GraphicAttribute>> shared;
    std::vector<std::string_view> shared_set;  // by the own pass
    if (group) shared = group_graphic_attributes(context, item);
    const auto shared_written = [&](std::string_view name) -> const GraphicAttribute* {
        if (!shared) return nullptr;
        for (const GraphicAttribute& a : *shared) {
            if (a.name != name) continue;
            const bool written = !comparison.style || not_enabled(comparison, a.name) || a.full_tint ||
                                 differs(a.name, *a.value);
            return written ? &a : nullptr;
        }
        return nullptr;
    };

    std::vector<AttributePair> own;
    {
        const NameUseBudget::Unpaid unpaid(context.name_uses);
        own = map_attributes_by_table(context, item.attributes, graphic_attribute_table());
    }
    for (const auto& [name, value] : own) {
        if (is_dash_name(name) && !dashed) continue;
        if (!is_graphic_name(name) || not_enabled(comparison, name) ||
            has_full_tint(item, name) || !comparison.style || differs(name, value)) {
            // A group's members' value takes the place of its own, written once.
            if (const GraphicAttribute* members = shared_written(name)) {
                set_paid(members->name, *members->value, members->resource);
                shared_set.push_back(members->name);
                continue;
            }
            set_paid(name, value, graphic_value_resource(item.attributes, name, value));
        }
    }
    if (!group) {
        const bool eps = element == "EPSText";
        const ItemDefaults defaults = document_defaults(context, item, comparison);
        for (const AttributePair* pair : defaults.pairs) {
            const auto& [name, value] = *pair;
            if (eps && name.find("Corner") != std::string::npos) continue;
            if ((is_dash_name(name) && !dashed) || !is_graphic_name(name)) continue;
            if (comparison.style) {
                if (!style_value(comparison, name)) continue;
                if (!not_enabled(comparison, name) && !differs(name, value)) continue;
            }
            set_paid(name, value, default_resource(defaults, *pair));
        }
        return;
    }
    for (const GraphicAttribute& a : *shared) {
        if (std::find(shared_set.begin(), shared_set.end(), a.name) != shared_set.end()) continue;
        if (shared_written(a.name)) set_paid(a.name, *a.value, a.resource);
    }
}

void fill_gradient_attributes(const WriterContext& context, XmlWriter& writer, const PageItem& item) {
    const auto fill = [&](std::string_view name, std::string_view value) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    };
    if (has_gradient_sources(item)) {
        const auto shared = member_gradient_attributes(context, item);
        for (const auto& [name, value] : *shared) fill(name, value);
        return;
    }
    each_gradient_attribute(item.attributes, fill);
}

std::vector<AttributePair> gradient_attribute_pairs(const AttributeList& list) {
    std::vector<AttributePair> pairs;
    each_gradient_attribute(list, [&](std::string_view name, std::string_view value) {
        pairs.emplace_back(std::string(name), std::string(value));
    });
    return pairs;
}

}  // namespace quib
