#include "idml/name_uses.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/text.hpp"
#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/stories/inline_lookups.hpp"
#include "idml/stories/inline_objects.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/reference_budget.hpp"
#include "idml/typed.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// What one use of a resource costs past the free length, and its kind.
struct CostlyName {
    std::string_view kind;
    std::size_t cost = 0;
};
using CostlyNames = HashMap<std::uint32_t, CostlyName>;

// What the uses counted ask of each resource, by UID.
struct Asked {
    std::string_view kind;
    std::uint64_t bytes = 0;
};
using AskedBytes = std::map<std::uint32_t, Asked>;

void add_cost(CostlyNames& costly, std::uint32_t uid, std::string_view kind, std::size_t cost) {
    if (cost != 0) costly.try_emplace(uid, CostlyName{kind, cost});
}

void add_costly(CostlyNames& costly, std::uint32_t uid, std::string_view kind, std::string_view name) {
    add_cost(costly, uid, kind, written_reference_cost(name));
}

// What a use of a tint's Self id costs, as written_reference_cost of its
// name: its base's part weighed once for all the base's tints, then its own.
std::size_t tint_reference_cost(HashMap<const TintBase*, std::size_t>& weighed,
                                const SwatchSelfId& id) {
    const TintBase& base = *id.tint_base();
    const std::size_t size = base.escaped_part.size() + id.own().size();
    if (size <= kFreeReferenceNameBytes / kMaxWrittenBytesPerByte) return reference_name_cost(size);
    const auto [found, fresh] = weighed.try_emplace(&base, 0);
    if (fresh) found->second = written_value_bytes(base.escaped_part);
    return reference_name_cost(found->second + written_value_bytes(id.own()));
}

// The resources a use of which costs bytes, each with what one use costs.
CostlyNames find_costly_names(const Document& document) {
    CostlyNames costly;
    HashMap<const TintBase*, std::size_t> weighed_bases;
    for (const auto& [uid, id] : document.self_ids) {
        if (id.tint_base()) {
            add_cost(costly, uid, swatch_kind("Tint/"), tint_reference_cost(weighed_bases, id));
        } else {
            add_costly(costly, uid, swatch_kind(id.own()), name_after_kind(id.own()));
        }
    }
    // Families that refer to another share its record: its name is weighed once.
    HashMap<const FontFamily*, std::size_t> weighed_families;
    for (const auto& [uid, family] : document.font_families) {
        const auto [found, fresh] = weighed_families.try_emplace(&*family, 0);
        if (fresh) found->second = written_reference_cost(make_font_name_value(document, *family).text());
        add_cost(costly, uid, name_use_kind::kFontFamily, found->second);
    }
    for (const auto& [uid, name] : document.language_names) {
        add_costly(costly, uid, name_use_kind::kLanguage, make_language_value(name).text());
    }
    for (const NumberingList& list : document.numbering_lists) {
        add_costly(costly, list.uid, name_use_kind::kNumberingList,
                   name_after_kind(make_numbering_list_value(list.name).text()));
    }
    for (const StrokeStyle& style : document.stroke_styles) {
        add_costly(costly, style.uid, name_use_kind::kStrokeStyle, escape_name(style.name));
    }
    for (const CjkTable& table : document.cjk_tables) {
        if (!table.builtin) {
            add_costly(costly, table.uid,
                       table.is_mojikumi ? name_use_kind::kMojikumiTable : name_use_kind::kKinsokuTable,
                       escape_name(table.name));
        }
    }
    for (const TocStyle& style : document.toc_styles) {
        add_costly(costly, style.uid, name_use_kind::kTocStyle,
                   name_after_kind(toc_style_self_id(style)));
    }
    for (const NamedGrid& grid : document.named_grids) {
        add_costly(costly, grid.uid, name_use_kind::kNamedGrid,
                   name_after_kind(named_grid_self_id(grid)));
    }
    return costly;
}

// The text attributes that name a resource, by id, sorted.
const std::vector<std::uint32_t>& resource_attribute_ids() {
    static const std::vector<std::uint32_t> ids = [] {
        constexpr std::array kResourceKinds{
            ValueKind::SelfIdReference,        ValueKind::SwatchOrTextColor,
            ValueKind::SwatchOrNone,           ValueKind::FontReference,
            ValueKind::FontFamilyName,         ValueKind::FontFamilyNameOrEmpty,
            ValueKind::NumberingListReference, ValueKind::LanguageReference,
            ValueKind::CjkTableReference,      ValueKind::StrokeTypeReference};
        std::vector<std::uint32_t> out;
        for (const AttributeDescriptor& row : text_attribute_table()) {
            const auto end = kResourceKinds.end();
            if (std::find(kResourceKinds.begin(), end, row.spec.kind) != end) out.push_back(row.id);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return ids;
}

void ask(AskedBytes& asked, std::uint32_t uid, std::string_view kind, std::uint64_t bytes) {
    Asked& entry = asked[uid];
    entry.kind = kind;
    entry.bytes += bytes;
}

void count_value(const CostlyNames& costly, const AttributeValue& value, AskedBytes& asked) {
    std::optional<std::uint32_t> uid = attribute_value_integer(value);
    // A stroke type names its stroke style first.
    if (const auto* pair = value.get<AttributeValue::UnsignedPair>()) uid = pair->first;
    if (!uid) return;
    if (const auto found = costly.find(*uid); found != costly.end()) {
        ask(asked, *uid, found->second.kind, found->second.cost);
    }
}

// Counts the value written for each resource id: the first entry's. A list
// longer than the ids, which many ranges may share, is searched per id, so a
// range costs no more than the ids.
void count_list(const CostlyNames& costly, const AttributeList& list, AskedBytes& asked) {
    const std::vector<std::uint32_t>& ids = resource_attribute_ids();
    if (list.size() > ids.size()) {
        for (const std::uint32_t id : ids) {
            if (const AttributeValue* value = list.find_unnoted(id)) count_value(costly, *value, asked);
        }
        return;
    }
    for (const AttributeEntry& entry : list.entries()) {
        if (!std::binary_search(ids.begin(), ids.end(), entry.id)) continue;
        if (list.find_unnoted(entry.id) == &entry.value) count_value(costly, entry.value, asked);
    }
}

void count_ranges(const CostlyNames& costly, const std::vector<TextRange>& ranges, AskedBytes& asked) {
    std::optional<std::uint64_t> paragraph;
    for (const TextRange& range : ranges) {
        // A paragraph's attributes are written once for its ranges.
        if (paragraph != range.paragraph_index) count_list(costly, *range.paragraph_attributes, asked);
        paragraph = range.paragraph_index;
        count_list(costly, *range.character_attributes, asked);
    }
}

// A text this long costs nothing, however it is written.
constexpr std::size_t kShortText = kFreeReferenceNameBytes / kMaxWrittenBytesPerByte;

// Whether a text variable's result could cost bytes: a result holds the
// document's name, or a variable's texts and name with at most a chapter
// number or two angle brackets.
bool long_variable_texts(const WriterContext& context) {
    constexpr std::size_t kMostAdded = 12;
    if (context.document_name.size() > kShortText) return true;
    return std::any_of(context.document.text_variables.begin(), context.document.text_variables.end(),
                       [&](const TextVariable& variable) {
                           std::size_t bytes = variable.name.size() + kMostAdded;
                           if (const auto& settings = variable.settings) {
                               bytes += settings->text_before.size() + settings->text_after.size();
                           }
                           return bytes > kShortText;
                       });
}

// What an instance of a known variable asks, by variable and by whether its
// story is shown on a master spread (a running header's result hangs on it).
// Worked out at the variable's first instance: the result text can be long
// and a variable can have many instances.
using VariableWeights = std::vector<std::optional<std::uint64_t>>;

// As the instance writes them: its Name, its variable's Self where a
// variable of the name is written, and its text.
std::uint64_t instance_bytes(const WriterContext& context, const Story& story,
                             const TextVariableMarker& marker, bool variable_written) {
    const std::optional<std::string> result = text_variable_result(context, story, marker);
    return written_reference_cost(encode_control_chars_as_aid(marker.name)) +
           (variable_written ? written_reference_cost(text_variable_self_id(marker.name)) : 0) +
           (result ? written_reference_cost(*result) : 0);
}

// A marker standing at several places is one instance: its Self is
// claimed at the first, and the others write nothing.
void count_text_variables(const WriterContext& context, const Story& story, bool long_texts,
                          VariableWeights& weights, HashSet<std::uint32_t>& markers, AskedBytes& asked) {
    if (story.text_variables.empty()) return;
    const auto& lookups = story_inline_lookups(context);
    const auto& variables = lookups.text_variables;
    const std::size_t on_master = lookups.master_spread_stories.contains(story.uid) ? 1 : 0;
    for (const auto& [at, marker] : story.text_variables) {
        if (!long_texts && marker.name.size() <= kShortText) continue;
        if (!markers.insert(marker.uid).second) continue;
        const auto variable = variables.find(marker.name);
        std::uint64_t bytes = 0;
        std::uint32_t uid = marker.uid;
        if (variable == variables.end()) {
            bytes = instance_bytes(context, story, marker, false);
        } else {
            uid = context.document.text_variables[variable->second].uid;
            if (weights.empty()) weights.resize(2 * context.document.text_variables.size());
            std::optional<std::uint64_t>& weight = weights[2 * variable->second + on_master];
            if (!weight) weight = instance_bytes(context, story, marker, true);
            bytes = *weight;
        }
        if (bytes != 0) ask(asked, uid, name_use_kind::kTextVariable, bytes);
    }
}

}  // namespace

NameUsesLeftOut names_past_use_budget(const WriterContext& context) {
    const Document& document = context.document;
    const CostlyNames costly = find_costly_names(document);
    const bool long_texts = long_variable_texts(context);
    AskedBytes asked;
    VariableWeights weights;
    HashSet<std::uint32_t> markers;
    const auto count_story = [&](const Story& story) {
        if (!costly.empty()) {
            for_each_range_list(story, [&](const std::vector<TextRange>& ranges) {
                count_ranges(costly, ranges, asked);
            });
            for (const std::optional<std::uint32_t> uid :
                 {story.toc_style, story.named_grid.state == KindAndValue::State::Value
                                       ? std::optional<std::uint32_t>(story.named_grid.value)
                                       : std::nullopt}) {
                const auto found = uid ? costly.find(*uid) : costly.end();
                if (found != costly.end()) ask(asked, *uid, found->second.kind, found->second.cost);
            }
        }
        count_text_variables(context, story, long_texts, weights, markers, asked);
    };
    for (const Story& story : document.stories) count_story(story);
    if (document.xml_story) count_story(*document.xml_story);
    NameUsesLeftOut past;
    PathBudget budget;
    for (const auto& [uid, entry] : asked) {
        if (entry.bytes > budget.left() || !budget.take(static_cast<std::size_t>(entry.bytes))) {
            past.emplace(uid, entry.kind);
        }
    }
    return past;
}

}  // namespace quib
