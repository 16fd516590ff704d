#include "idml/spreads/graphic_attributes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/member_attributes.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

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

PageItemDefaults map_defaults(const WriterContext& context, const AttributeList& list) {
    PageItemDefaults mapped;
    const AttributeTable table = graphic_attribute_table();
    for (std::size_t row = 0; row < table.size(); ++row) {
        append_attributes_by_table(context, list, table.subspan(row, 1), mapped.pairs);
        mapped.ids.resize(mapped.pairs.size(), table[row].id);
    }
    return mapped;
}

// The page-item defaults without the ids the item sets itself. The defaults
// are mapped once per run; a tracked run maps each item's copy as it stands,
// so the tracker sees every lookup it saw before.
struct ItemDefaults {
    std::shared_ptr<const PageItemDefaults> source;
    std::vector<const AttributePair*> pairs;
};

ItemDefaults document_defaults(const WriterContext& context, const PageItem& item,
                               const ComparisonStyle& comparison) {
    const auto& base = context.document.preferences.page_item_base;
    if (!base || comparison.unresolved) return {};
    ItemDefaults defaults;
    if (base->tracker() || item.attributes.tracker()) {
        const AttributeList list = without_item_attributes(*base, item);
        defaults.source = std::make_shared<const PageItemDefaults>(map_defaults(context, list));
    } else {
        if (!context.page_item_defaults) {
            context.page_item_defaults =
                std::make_shared<const PageItemDefaults>(map_defaults(context, *base));
        }
        defaults.source = context.page_item_defaults;
    }
    const PageItemDefaults& mapped = *defaults.source;
    defaults.pairs.reserve(mapped.pairs.size());
    for (std::size_t i = 0; i < mapped.pairs.size(); ++i) {
        if (item.attributes.tracker() || !item.attributes.find(mapped.ids[i])) {
            defaults.pairs.push_back(&mapped.pairs[i]);
        }
    }
    return defaults;
}

const AttributeText* find_default(const ItemDefaults& defaults, std::string_view name) {
    for (const AttributePair* pair : defaults.pairs) {
        if (pair->first == name) return &pair->second;
    }
    return nullptr;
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
                (reference_[i] && !same_value(reference_[i]->value, found->value))) {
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

// Whether working out a member's graphic attributes maps a list that a
// tracker watches: the tracker counts each mapping, so such results are
// worked out afresh each time, as they always were.
bool maps_tracked_list(const WriterContext& context, const PageItem& member) {
    if (member.form_field()) return false;
    const auto& base = context.document.preferences.page_item_base;
    return member.attributes.tracker() || (base && base->tracker());
}

struct GroupGraphicAttributes {
    std::shared_ptr<const std::vector<GraphicAttribute>> attributes;
    bool tracked = false;
};

GroupGraphicAttributes group_graphic_attributes(const WriterContext& context,
                                                const PageItem& group) {
    MemberAttributes* kept = kept_member_attributes(context, group);
    if (kept && kept->graphic) return {kept->graphic, false};
    SharedGraphicAttributes shared;
    bool tracked = false;
    for (const PageItem& member : group.children) {
        if (std::holds_alternative<Group>(member.kind)) {
            const GroupGraphicAttributes inner = group_graphic_attributes(context, member);
            tracked = tracked || inner.tracked;
            shared.add(*inner.attributes, false);
        } else {
            tracked = tracked || maps_tracked_list(context, member);
            shared.add(item_graphic_attributes(context, member),
                       std::holds_alternative<EpsText>(member.kind));
        }
    }
    auto attributes = std::make_shared<const std::vector<GraphicAttribute>>(shared.take());
    if (kept && !tracked) kept->graphic = attributes;
    return {std::move(attributes), tracked};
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

std::optional<double> read_real_text(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double x = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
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

AttributeList without_item_attributes(const AttributeList& list, const PageItem& item) {
    std::vector<AttributeEntry> kept;
    for (const AttributeEntry& entry : list.entries()) {
        if (!item.attributes.find(entry.id)) kept.push_back(entry);
    }
    return AttributeList(std::move(kept), list.kind(), list.tracker());
}

std::vector<GraphicAttribute> item_graphic_attributes(const WriterContext& context,
                                                      const PageItem& item) {
    if (item.form_field()) return {};
    if (std::holds_alternative<Group>(item.kind)) {
        return *group_graphic_attributes(context, item).attributes;
    }
    const ComparisonStyle comparison = comparison_style(context, item);
    const std::vector<AttributePair> own =
        map_attributes_by_table(context, item.attributes, graphic_attribute_table());
    const ItemDefaults defaults = document_defaults(context, item, comparison);
    const bool eps = std::holds_alternative<EpsText>(item.kind);

    std::vector<GraphicAttribute> result;
    for (std::string_view name : kNames) {
        if (eps && name.find("Corner") != std::string_view::npos) continue;
        if (is_dash_name(name)) {
            const auto type = std::find_if(result.begin(), result.end(),
                                           [](const auto& a) { return a.name == "StrokeType"; });
            if (type == result.end() || type->value != kDashed) continue;
        }
        if (const AttributeText* value = find_pair(own, name)) {
            result.push_back({std::string(name), *value, has_full_tint(item, name)});
            continue;
        }
        const AttributeText* styled = style_value(comparison, name);
        if (const AttributeText* value = find_default(defaults, name)) {
            if (!comparison.style) {
                result.push_back({std::string(name), *value, false});
            } else if (styled) {
                const bool use_style = !not_enabled(comparison, name) && same_value(*styled, *value);
                result.push_back({std::string(name), use_style ? *styled : *value, false});
            }
            continue;
        }
        if (styled) result.push_back({std::string(name), *styled, false});
    }
    return result;
}

KeptGraphicAttributes::KeptGraphicAttributes(const WriterContext& context, const PageItem& item)
    : context_(context),
      previous_item_(context.kept_graphic_item),
      previous_attributes_(std::move(context.kept_graphic_attributes)) {
    context.kept_graphic_item = item.attributes.tracker() ? nullptr : &item;
    context.kept_graphic_attributes = nullptr;
}

KeptGraphicAttributes::~KeptGraphicAttributes() {
    context_.kept_graphic_item = previous_item_;
    context_.kept_graphic_attributes = std::move(previous_attributes_);
}

std::shared_ptr<const std::vector<GraphicAttribute>> kept_item_graphic_attributes(
    const WriterContext& context, const PageItem& item) {
    if (context.kept_graphic_item != &item) {
        return std::make_shared<const std::vector<GraphicAttribute>>(item_graphic_attributes(context, item));
    }
    if (!context.kept_graphic_attributes) {
        context.kept_graphic_attributes =
            std::make_shared<const std::vector<GraphicAttribute>>(item_graphic_attributes(context, item));
    }
    return context.kept_graphic_attributes;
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
            if (a.name == "StrokeType") dashed = a.value == kDashed;
        }
    }
    // Whether a compared value differs from what the style gives.
    const auto differs = [&](std::string_view name, std::string_view value) {
        const AttributeText* styled = style_value(comparison, name);
        return !styled || !same_value(*styled, value);
    };

    for (const auto& [name, value] :
         map_attributes_by_table(context, item.attributes, graphic_attribute_table())) {
        if (is_dash_name(name) && !dashed) continue;
        if (!is_graphic_name(name) || not_enabled(comparison, name) ||
            has_full_tint(item, name) || !comparison.style || differs(name, value)) {
            writer.set_attribute(name, value);
        }
    }
    if (!group) {
        const bool eps = element == "EPSText";
        for (const AttributePair* pair : document_defaults(context, item, comparison).pairs) {
            const auto& [name, value] = *pair;
            if (eps && name.find("Corner") != std::string::npos) continue;
            if ((is_dash_name(name) && !dashed) || !is_graphic_name(name)) continue;
            if (!comparison.style) {
                writer.set_attribute(name, value);
                continue;
            }
            if (!style_value(comparison, name)) continue;
            if (not_enabled(comparison, name) || differs(name, value)) {
                writer.set_attribute(name, value);
            }
        }
        return;
    }
    const GroupGraphicAttributes shared = group_graphic_attributes(context, item);
    for (const GraphicAttribute& a : *shared.attributes) {
        if (!comparison.style || not_enabled(comparison, a.name) || a.full_tint ||
            differs(a.name, a.value)) {
            writer.set_attribute(a.name, a.value);
        }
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
