/*
 * Writes what stands behind two marker characters of story text: text variable instances and
 * anchored page items. Both writers look the position up in the story's maps and return false when
 * nothing is there, which leaves the character to the caller. For a variable, the displayed text
 * is computed first, then weighed against a budget of name uses, then the Self is claimed, and
 * only after that is the element written. Anchored items are handed to the page item writer.
 */
#include "idml/stories/inline_objects.hpp"

#include <string_view>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/stories/inline_lookups.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kFileNameVariable = 0xCAA6;
constexpr std::uint32_t kChapterNumberVariable = 0xCAA9;
constexpr std::uint32_t kRunningHeaderVariable = 0xCAAA;
constexpr std::string_view kInddExtension = ".indd";

// The file name without a lower-case ".indd" ending.
std::string file_name_result(std::string_view name) {
    // For example "Report.indd" becomes "Report", while "Report.INDD" stays whole because the
    // comparison is case-sensitive.
    if (name.size() >= kInddExtension.size() && name.ends_with(kInddExtension)) {
        name.remove_suffix(kInddExtension.size());
    }
    return std::string(name);
}

// Takes the first matching preference entry; none when the document has no such entry, which
// leaves the variable without a result.
std::optional<std::string> chapter_number(const WriterContext& context) {
    for (const PreferenceEntry& entry : context.document.preferences.entries) {
        if (entry.element == "ChapterNumberPreference" && entry.attribute == "ChapterNumber") {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace

// The variable is found by the marker's name, not its uid, and the first variable of that name
// wins. None means the caller writes the instance without ResultText, not that the instance is
// dropped.
std::optional<std::string> text_variable_result(const WriterContext& context, const Story& story,
                                                const TextVariableMarker& marker) {
    const auto& names = story_inline_lookups(context).text_variables;
    const auto found = names.find(marker.name);
    if (found == names.end()) return std::nullopt;
    const TextVariable& variable = context.document.text_variables[found->second];
    const auto& settings = variable.settings;
    // Copied up front because settings may be absent; the cases that read text_before check
    // settings themselves first.
    const std::string text_after = settings ? settings->text_after : std::string();
    switch (variable.variable_type) {
        case kFileNameVariable:
            // The default file-name settings: no path and no extension.
            if (!variable.default_settings) return std::nullopt;
            return file_name_result(context.document_name);
        case kChapterNumberVariable: {
            // A nonzero first_value gives no result, as does a variable without settings.
            if (!settings || settings->first_value != 0) return std::nullopt;
            const auto number = chapter_number(context);
            if (!number) return std::nullopt;
            // With "Chapter " before, "3" as the number and "." after, the result is "Chapter 3.".
            return settings->text_before + *number + text_after;
        }
        case kRunningHeaderVariable:
            if (!settings) return std::nullopt;
            // The placeholder text is computed just for stories that a master spread's text frame
            // shows; a story elsewhere gets no result.
            if (!story_inline_lookups(context).master_spread_stories.contains(story.uid)) {
                return std::nullopt;
            }
            // A variable named "Title" with empty surrounding texts yields "<Title>".
            return settings->text_before + "<" + variable.name + ">" + text_after;
        default:
            return std::nullopt;
    }
}

// True means the marker character is used up, even when the instance itself was left out by the
// budget or by a Self that could not be claimed. False is returned solely when no variable marker
// sits at the position.
bool write_text_variable(ContentWalk& walk, std::uint64_t position) {
    const auto found = walk.story.text_variables.find(position);
    if (found == walk.story.text_variables.end()) return false;
    const TextVariableMarker& marker = found->second;
    const WriterContext& context = walk.context;
    // An instance repeats its variable's name in its Name and, where the
    // variable is written, in AssociatedTextVariable, and its text: an
    // instance the budget of name uses cannot pay is left out, with every
    // other of its variable (of its marker, for a name no variable has).
    // What it writes is weighed first and paid once its Self is its own.
    const auto& variables = story_inline_lookups(context).text_variables;
    const auto variable = variables.find(marker.name);
    // The budget counts per variable, so instances sharing a name draw on the same uid; a name
    // without a variable falls back to the marker's own uid.
    const std::uint32_t uid =
        variable == variables.end() ? marker.uid : context.document.text_variables[variable->second].uid;
    NameUseBudget& budget = context.name_uses;
    // Checked before the strings are built, so a variable already refused costs no further
    // encoding or lookups.
    if (budget.refuses(uid)) return true;
    const std::string name = encode_control_chars_as_aid(marker.name);
    const std::optional<std::string> result = text_variable_result(context, walk.story, marker);
    const std::optional<AttributeText> associated = text_variable_reference(context, marker.uid, marker.name);
    const std::optional<NameUseBudget::Quote> cost =
        budget.quote(uid, {name, associated ? std::string_view(associated->str()) : std::string_view(),
                           result ? std::string_view(*result) : std::string_view()},
                     name_use_kind::kTextVariable);
    if (!cost) return true;
    const AttributeText* self =
        context.selves.claim(format_object_ref(marker.uid), {kSelfTaken, "text variable instance", marker.uid});
    if (!self) return true;
    // Settled after the claim succeeded, so an instance dropped for its Self does not use up
    // budget. prepare_element also waits until here, so a dropped instance does not disturb the
    // walk's output.
    budget.settle(*cost);
    walk.prepare_element();
    XmlWriter& writer = walk.writer;
    writer.start_element("TextVariableInstance");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", name);
    if (result) writer.set_attribute("ResultText", *result);
    if (associated) writer.set_attribute("AssociatedTextVariable", *associated);
    writer.end_element();
    return true;
}

bool write_anchored_items(ContentWalk& walk, std::uint64_t position) {
    const auto found = walk.story.anchored_items.find(position);
    // An entry with an empty item list counts as absent, so the character is left in the text.
    if (found == walk.story.anchored_items.end() || found->second.empty()) return false;
    walk.prepare_element();
    for (const PageItem& item : found->second) {
        write_page_item(walk.context, walk.writer, item, false, kIdentityTransform);
    }
    return true;
}

}  // namespace quib
