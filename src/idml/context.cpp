/*
 * Prepares the state that the part writers share, before a part is written. The constructor's
 * steps feed one another, so their order counts: building the style paths draws on a byte budget,
 * what is left of it decides which styles are left out for their references, and it then becomes
 * the budget for the references themselves. Clashing style names, trap presets and the uses of
 * resource names come last, as they take the context itself and can read what is already filled
 * in.
 */
#include "idml/context.hpp"

#include <map>

#include "idml/lookup.hpp"
#include "idml/name_uses.hpp"
#include "idml/names.hpp"
#include "idml/styles/name_clashes.hpp"
#include "idml/styles/reference_budget.hpp"
#include "idml/styles/styles_part.hpp"
#include "idml/version.hpp"
#include "idml/xml/xml_element.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// The kind of style a UID left out for its long name is, for its warning.
ProgramText style_kind(const Document& document, std::uint32_t uid) {
    // The four maps are tried in turn; a UID in none of them gets the general word.
    if (document.style_groups.contains(uid)) return "style group";
    if (document.object_styles.contains(uid)) return "object style";
    if (document.table_styles.contains(uid)) return "table style";
    if (document.cell_styles.contains(uid)) return "cell style";
    return "style";
}

std::string document_dom_version(const Document& document) {
    std::optional<RecordVersion> record;
    if (document.record_version) {
        record = RecordVersion{document.record_version->first, document.record_version->second};
    }
    return format_dom_version(document.version_major, document.version_minor, record);
}

}  // namespace

// Members are initialised in the order the header declares them, not in the order of this list.
// element_defaults parses dom_version, and topic_self_ids uses selves and warnings, so those three
// must stay declared ahead of their users.
WriterContext::WriterContext(const Document& document, std::string_view document_name,
                             const UidSet* left_out_for_references,
                             const TopicSet* topics_left_out,
                             const NameUsesLeftOut* name_uses_left_out)
    : dom_version(document_dom_version(document)),
      document_name(document_name),
      document(document),
      page_sections(document),
      element_defaults(parse_dom_version(dom_version).major),
      topic_self_ids(build_topic_self_ids(document, selves, &warnings, topics_left_out)) {
    PathBudget left;
    // A writing again knows the styles it leaves out for their references:
    // they are not written, and their paths pay nothing.
    style_group_paths = build_style_group_paths(document, &long_named_styles, &left, left_out_for_references);
    // Weighed before the styles past the reference budget join long_named_styles, because the
    // estimate below needs these weights to find them.
    style_reference_weights =
        std::make_shared<const StyleReferenceWeights>(document, style_group_paths, long_named_styles);
    // The parameter hides the member of the same name, hence `this->`. A set that is given is
    // taken as it is, even an empty one; only a null pointer leads to the estimate.
    this->left_out_for_references = left_out_for_references
                                        ? *left_out_for_references
                                        : styles_past_reference_budget(document, *style_reference_weights, left);
    // emplace keeps an entry that is already there, so a style left out earlier keeps its first
    // reason.
    for (const std::uint32_t uid : this->left_out_for_references) {
        long_named_styles.emplace(uid, PathLeftOut::over_budget);
    }
    reference_budget = ReferenceBudget(left);
    // The ordered copy makes the warnings come by ascending UID, whatever order the hash map
    // iterates in.
    const std::map<std::uint32_t, PathLeftOut> left_out(long_named_styles.begin(),
                                                        long_named_styles.end());
    for (const auto& [uid, why] : left_out) {
        warnings.push_of_kind("style name too long", [&] {
            return path_left_out_warning(style_kind(document, uid) + " " + decimal(uid), why);
        });
    }
    // Both fields assigned from the result are still empty during this call.
    StylesNamedAlike named_alike = find_styles_named_alike(*this);
    styles_named_alike = std::move(named_alike.left_out);
    object_style_owners = std::move(named_alike.object_style_owners);
    reserve_trap_presets(*this);
    // As with the styles, a given set replaces the estimate.
    name_uses.leave_out(name_uses_left_out ? *name_uses_left_out : names_past_use_budget(*this));
    warn_unwritten_xml_content(*this);
}

void push_writer_warning(const WriterContext& context, WarningText text) {
    context.warnings.push(std::move(text));
}

}  // namespace quib
