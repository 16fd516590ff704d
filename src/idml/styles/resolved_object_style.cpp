#include "idml/styles/resolved_object_style.hpp"

#include <algorithm>
#include <deque>

#include "idml/context.hpp"
#include "idml/styles/name_clashes.hpp"
#include "idml/styles/object_style_element.hpp"
#include "idml/styles/transparency.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/tables/cell_grid.hpp"

namespace quib {

namespace {

using TransparencyEntries = ResolvedObjectStyle::TransparencyEntries;

// What a style states itself: its element's attributes and text-frame
// attributes, taken once when the style is first met.
struct OwnRecords {
    const ObjectStyle* style = nullptr;
    bool root = false;
    ElementAttributes attributes;
    ElementAttributes frame;
};

ElementAttributes frame_attributes(Element element) {
    Element* frame = element.child("TextFramePreference");
    return frame ? std::move(frame->attributes) : ElementAttributes{};
}

// The style's entries that the transparency writer reads, the first of each id.
TransparencyEntries own_transparency(const ObjectStyle& style) {
    TransparencyEntries entries;
    for (const AttributeEntry& entry : style.transparency_attributes.entries()) {
        if (transparency_reads_from_style(entry.id)) entries.emplace_back(entry.id, &entry.value);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
    return entries;
}

// The custom stroke style that the StrokeType of the style's chain names:
// that of its own list where its element states a custom one, else its
// base's.
std::optional<std::uint32_t> named_stroke_style(const OwnRecords& own, const ResolvedObjectStyle* base) {
    constexpr std::uint32_t kStrokeType = 0x6E6E;
    const auto stated = std::find_if(own.attributes.begin(), own.attributes.end(),
                                     [](const auto& pair) { return pair.first == "StrokeType"; });
    if (stated == own.attributes.end()) return base ? base->stroke_style : std::nullopt;
    const AttributeText& text = stated->second;
    if (!text.starts_with("DashedStrokeStyle/") && !text.starts_with("StripedStrokeStyle/")) return std::nullopt;
    const AttributeValue* value = own.style->attributes.find_unnoted(kStrokeType);
    const auto* pair = value ? value->get<AttributeValue::UnsignedPair>() : nullptr;
    if (!pair || pair->first == 0) return std::nullopt;
    return pair->first;
}

// The style's own entries before the base's.
std::shared_ptr<const TransparencyEntries> merge_transparency(
    TransparencyEntries own, const std::shared_ptr<const TransparencyEntries>& base) {
    if (own.empty()) return base;
    if (!base) return std::make_shared<const TransparencyEntries>(std::move(own));
    TransparencyEntries merged;
    merged.reserve(own.size() + base->size());
    auto a = own.begin();
    auto b = base->begin();
    while (a != own.end() || b != base->end()) {
        if (b == base->end() || (a != own.end() && a->first <= b->first)) {
            if (b != base->end() && b->first == a->first) ++b;
            merged.push_back(*a++);
        } else {
            merged.push_back(*b++);
        }
    }
    return std::make_shared<const TransparencyEntries>(std::move(merged));
}

}  // namespace

// A package's object styles resolved along their BasedOn chains: each style
// once, from its base's record, so the cost is the styles plus the uses
// whatever the depth. A style's base is its BasedOn style, else (a missing
// one) the root style; a chain ends at the root or at a style met again.
class ObjectStyleChains {
public:
    explicit ObjectStyleChains(const WriterContext& context)
        : context_(context), root_(find_root_object_style(context)) {}

    std::shared_ptr<const ResolvedObjectStyle> resolve(const ObjectStyle& requested);

private:
    // A resolved style and the text-frame attributes its chain gives: those
    // of the styles with text-frame settings and of the root.
    struct Level {
        std::shared_ptr<const ResolvedObjectStyle> resolved;
        StyleAttributes chain_frame;
    };

    const ObjectStyle* base_of(const ObjectStyle& style) const;
    OwnRecords own_records(const ObjectStyle& style) const;
    Level merge(const OwnRecords& own, const Level* base);
    StyleAttributes merge_attributes(const ElementAttributes& own, const StyleAttributes* base);
    std::uint32_t slot_of(const std::string& name);

    const WriterContext& context_;
    const ObjectStyle* root_;
    HashMap<std::uint32_t, Level> levels_;
    // Every value as the style that states it first keeps it; the styles
    // based on it that state the same value share it, and so do the items
    // that take it.
    std::shared_ptr<std::deque<AttributeText>> values_ = std::make_shared<std::deque<AttributeText>>();
    // Names by their number, and the strings the entries view.
    HashMap<std::string, std::uint32_t> slots_;
    std::vector<std::string_view> names_;
    // By name number, while one list is merged; cleared after.
    std::vector<const AttributeText*> base_values_;
    std::vector<std::uint8_t> taken_;
};

struct ResolvedStyles {
    explicit ResolvedStyles(const WriterContext& context)
        : objects(context), tables(make_table_style_context(context.document)) {}

    ObjectStyleChains objects;
    TableStyleContext tables;
};

namespace {

ResolvedStyles& resolved_styles(const WriterContext& context) {
    if (!context.resolved_styles) context.resolved_styles = std::make_shared<ResolvedStyles>(context);
    return *context.resolved_styles;
}

}  // namespace

const ObjectStyle* ObjectStyleChains::base_of(const ObjectStyle& style) const {
    const auto& styles = context_.document.object_styles;
    if (style.based_on != 0) {
        if (const auto base = styles.find(style.based_on); base != styles.end()) return &base->second;
    }
    return is_root_object_style(style) ? nullptr : root_;
}

OwnRecords ObjectStyleChains::own_records(const ObjectStyle& style) const {
    OwnRecords own{&style, is_root_object_style(style), {}, {}};
    // Not written here: the styles part pays where it writes the style, an
    // item where it writes a value it takes from it.
    const NameUseBudget::Unpaid unpaid(context_.name_uses);
    Element element = write_object_style(context_, style, own.root, ObjectStyleUse::resolved);
    own.attributes = std::move(element.attributes);
    own.frame = frame_attributes(std::move(element));
    return own;
}

std::uint32_t ObjectStyleChains::slot_of(const std::string& name) {
    const auto [at, fresh] = slots_.emplace(name, static_cast<std::uint32_t>(names_.size()));
    if (fresh) {
        names_.push_back(at->first);
        base_values_.push_back(nullptr);
        taken_.push_back(0);
    }
    return at->second;
}

StyleAttributes ObjectStyleChains::merge_attributes(const ElementAttributes& own,
                                                    const StyleAttributes* base) {
    StyleAttributes merged;
    merged.keep(values_);
    if (base) {
        for (const StyleAttributes::Entry& entry : base->entries()) base_values_[entry.slot] = entry.value;
    }
    for (const auto& [name, value] : own) {
        const std::uint32_t slot = slot_of(name);
        if (taken_[slot]) continue;
        taken_[slot] = 1;
        const AttributeText* same = base_values_[slot];
        const AttributeText* kept = same && *same == value ? same : &values_->emplace_back(value);
        merged.push_back({names_[slot], kept, slot});
    }
    if (base) {
        for (const StyleAttributes::Entry& entry : base->entries()) {
            if (!taken_[entry.slot]) merged.push_back(entry);
        }
    }
    for (const StyleAttributes::Entry& entry : merged.entries()) {
        taken_[entry.slot] = 0;
        base_values_[entry.slot] = nullptr;
    }
    return merged;
}

ObjectStyleChains::Level ObjectStyleChains::merge(const OwnRecords& own, const Level* base) {
#ifdef QUIB_TABLE_COUNTS
    ++object_styles_taken_up;
#endif
    const ObjectStyle& style = *own.style;
    const ResolvedObjectStyle* inherited = base ? base->resolved.get() : nullptr;
    auto resolved = std::make_shared<ResolvedObjectStyle>();
    if (inherited) {
        resolved->inset_spacing = inherited->inset_spacing;
        resolved->footnote_options = inherited->footnote_options;
        resolved->baseline_grid = inherited->baseline_grid;
    }
    // The nearest style that states a record gives it.
    if (const auto& s = style.text_frame_settings) {
        if (s->footnotes_span_across_columns && s->footnotes_minimum_spacing && s->footnotes_space_between) {
            resolved->footnote_options = ResolvedObjectStyle::FootnoteOptions{
                *s->footnotes_minimum_spacing, *s->footnotes_span_across_columns == 1,
                *s->footnotes_space_between};
        }
        if (s->use_custom_baseline_grid) {
            resolved->baseline_grid = ResolvedObjectStyle::BaselineGrid{
                s->use_custom_baseline_grid, s->baseline_grid_start, s->baseline_grid_increment,
                s->baseline_grid_relative_option, s->baseline_grid_colour};
        }
        if (s->inset_spacing) resolved->inset_spacing = s->inset_spacing;
    }
    resolved->category_codes = style.enabled_categories;
    resolved->style_attributes =
        merge_attributes(own.attributes, inherited ? &inherited->style_attributes : nullptr);
    resolved->transparency =
        merge_transparency(own_transparency(style), inherited ? inherited->transparency : nullptr);
    resolved->stroke_style = named_stroke_style(own, inherited);

    Level level;
    if (style.text_frame_settings || own.root) {
        level.chain_frame = merge_attributes(own.frame, base ? &base->chain_frame : nullptr);
    } else if (base) {
        level.chain_frame = base->chain_frame;
    }
    if (!level.chain_frame.empty()) {
        resolved->text_frame_attributes = level.chain_frame;
    } else {
        // No style of the chain gives them: the style's own element does, as
        // written for a style other than the root.
        const NameUseBudget::Unpaid unpaid(context_.name_uses);
        const ElementAttributes fallback =
            own.root ? frame_attributes(write_object_style(context_, style, false, ObjectStyleUse::resolved))
                     : own.frame;
        resolved->text_frame_attributes = merge_attributes(fallback, nullptr);
    }
    level.resolved = std::move(resolved);
    return level;
}

std::shared_ptr<const ResolvedObjectStyle> ObjectStyleChains::resolve(const ObjectStyle& requested) {
    if (const auto found = levels_.find(requested.uid); found != levels_.end()) {
        return found->second.resolved;
    }
    // Down the chain to a style already resolved, the end or a style met
    // again, taking each style's own records in the order of the chain.
    std::vector<OwnRecords> path;
    HashMap<std::uint32_t, std::size_t> place;  // of each style on the path
    const Level* after = nullptr;                          // the level past the path
    std::optional<std::size_t> repeated;                   // place of the style met again
    for (const ObjectStyle* style = &requested; style; style = base_of(*style)) {
        if (const auto found = levels_.find(style->uid); found != levels_.end()) {
            after = &found->second;
            break;
        }
        if (const auto [at, fresh] = place.emplace(style->uid, path.size()); !fresh) {
            repeated = at->second;
            break;
        }
        path.push_back(own_records(*style));
    }
    std::size_t tail = path.size();
    if (repeated) {
        // A style of the loop goes round it once, from itself. Going round
        // twice from the back gives each its whole round; the first time
        // round only leads in.
        const std::size_t first = *repeated;
        const std::size_t loop = path.size() - first;
        std::optional<Level> next;
        for (std::size_t k = 2 * loop; k-- > 0;) {
            const OwnRecords& own = path[first + k % loop];
            Level level = merge(own, next ? &*next : nullptr);
            if (k < loop) levels_.emplace(own.style->uid, level);
            next = std::move(level);
        }
        after = &levels_.at(path[first].style->uid);
        tail = first;
    }
    for (std::size_t i = tail; i-- > 0;) {
        after = &levels_.emplace(path[i].style->uid, merge(path[i], after)).first->second;
    }
    return levels_.at(requested.uid).resolved;
}

StyleAttributes::StyleAttributes(std::initializer_list<ElementAttribute> pairs)
{
    const auto own = std::make_shared<const ElementAttributes>(pairs);
    for (const auto& [name, value] : *own) entries_.push_back({name, &value, 0});
    keeper_ = own;
}

const AttributeText* StyleAttributes::find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return entry.value;
    }
    return nullptr;
}

const AttributeText* find_pair(const StyleAttributes& pairs, std::string_view name) {
    return pairs.find(name);
}

const AttributeValue* ResolvedObjectStyle::transparency_value(std::uint32_t id) const {
    if (!transparency) return nullptr;
    const auto at = std::lower_bound(transparency->begin(), transparency->end(), id,
                                     [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    return at != transparency->end() && at->first == id ? at->second : nullptr;
}

bool is_root_object_style(const ObjectStyle& style) {
    return style.builtin && style.name == "[None]" && style.based_on == 0;
}

const ObjectStyle* find_root_object_style(const WriterContext& context) {
    for (const auto& [uid, style] : context.document.object_styles) {
        if (is_root_object_style(style)) return &style;
    }
    return nullptr;
}

std::shared_ptr<const ResolvedObjectStyle> resolve_applied_object_style(
    const WriterContext& context, std::uint32_t applied) {
    // The item names the style that keeps the Self, and is written against it.
    const std::uint32_t uid = object_style_owning_self(context, applied);
    const auto style = context.document.object_styles.find(uid);
    if (style == context.document.object_styles.end()) return nullptr;
    return resolved_styles(context).objects.resolve(style->second);
}

const TableStyleContext& package_table_styles(const WriterContext& context) {
    return resolved_styles(context).tables;
}

}  // namespace quib
