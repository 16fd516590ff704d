/*
 * Builds the XML text of a story part and of the backing story part. Both start a package root,
 * claim the story's Self, write the attributes of the story element and then its content; a story
 * that cannot claim its Self leaves just the root. A normal story also gets properties,
 * preferences, grid data, style mappings and a link between attributes and content. Explicit
 * attributes are set first and defaults fill the gaps afterwards, so the order of those calls
 * decides which value wins.
 */
#include "idml/stories/story_part.hpp"

#include <variant>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/link.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/import_options.hpp"
#include "idml/stories/story_services.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Compared with the DOM version being written, whereas the next constant is compared with the
// document's own major version.
constexpr DomVersion kAiAttributesVersion{21, 5};
constexpr std::uint32_t kEndnoteStoryVersion = 13;
// In points, for documents that measure text in Q.
constexpr std::string_view kQOpticalMarginSize = "9.2125984251969";

// The document's own version, with the gates of the story element.
bool written_after_11_1(const Document& document) {
    // So 11.1 fails, while 11.2 and 12.0 pass.
    return document.version_major > 11 ||
           (document.version_major == 11 && document.version_minor >= 2);
}

// Sets each default whose name the open start tag does not carry yet.
void fill_defaults(const WriterContext& context, XmlWriter& writer, std::string_view path) {
    // Must run after the explicit attributes and before the start tag is closed, since it looks at
    // the attributes still pending on the writer.
    const auto defaults = cached_element_defaults(context.element_defaults, path);
    for (const auto& [name, value] : *defaults) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
}

// True as soon as one matching entry holds "Q"; other units or a missing entry give false.
bool measures_text_in_q(const Document& document) {
    for (const PreferenceEntry& entry : document.preferences.entries) {
        if (entry.element == "ViewPreference" && entry.attribute == "TextSizeMeasurementUnits" &&
            entry.value == "Q") {
            return true;
        }
    }
    return false;
}

// Writes StoryPreference and gives whether its frame type is a frame grid.
bool write_story_preference(const WriterContext& context, XmlWriter& writer, const Story& story) {
    // A missing record still writes the element, with fixed values in place of stored ones.
    const std::optional<StoryPreferenceRecord>& record = story.story_preference;
    writer.start_element("StoryPreference");
    if (!record) {
        // With a record, 0 gives "false" and 1 gives "true". Any larger value sets nothing here,
        // so the attribute is left to the defaults below.
        writer.set_attribute("OpticalMarginAlignment", "false");
    } else if (record->optical_margin_alignment <= 1) {
        writer.set_attribute("OpticalMarginAlignment",
                             record->optical_margin_alignment == 1 ? "true" : "false");
    }
    if (record) {
        writer.set_attribute("OpticalMarginSize", format_number(record->optical_margin_size));
    } else {
        writer.set_attribute("OpticalMarginSize",
                             measures_text_in_q(context.document) ? kQOpticalMarginSize : "12");
    }

    const auto& orientation_and_type =
        record ? record->orientation_and_frame_type : std::nullopt;
    // These are the values for a story without stored orientation and type. When the pair is
    // stored, both are replaced or cleared by it.
    std::optional<std::string_view> frame_type = "TextFrameType";
    std::optional<std::string_view> orientation = "Horizontal";
    if (orientation_and_type) {
        const auto [stored_orientation, stored_type] = *orientation_and_type;
        // A type other than 0 or 1 clears the frame type, so no attribute is set for it here and
        // the function returns false.
        frame_type = stored_type == 0   ? std::optional<std::string_view>("TextFrameType")
                     : stored_type == 1 ? std::optional<std::string_view>("FrameGridType")
                                        : std::nullopt;
        // A stored 1 or 0 decides directly. Any other value defers to the story's own frame
        // orientation: horizontal, none when unknown, and vertical for the rest.
        if (stored_orientation == 1) {
            orientation = "Vertical";
        } else if (stored_orientation == 0) {
            orientation = "Horizontal";
        } else if (story.frame_orientation == kOrientationHorizontal) {
            orientation = "Horizontal";
        } else if (story.frame_orientation == kOrientationUnknown) {
            orientation = std::nullopt;
        } else {
            orientation = "Vertical";
        }
    }
    if (frame_type) writer.set_attribute("FrameType", *frame_type);
    if (orientation) writer.set_attribute("StoryOrientation", *orientation);
    // An absent direction is written as left to right and 1 as right to left; other values set
    // nothing and leave the attribute to the defaults.
    if (!story.direction) {
        writer.set_attribute("StoryDirection", "LeftToRightDirection");
    } else if (*story.direction == 1) {
        writer.set_attribute("StoryDirection", "RightToLeftDirection");
    }
    fill_defaults(context, writer, "Story/StoryPreference");
    writer.end_element();
    // Compares the computed optional, not the attribute that was finally written, so a frame type
    // supplied by the defaults does not count. An empty optional compares unequal.
    return frame_type == "FrameGridType";
}

// The import preference lists and the style mapping preferences.
std::vector<Element> story_properties(const WriterContext& context, const Story& story) {
    std::vector<Element> children;
    const StorySettings& settings = story.settings;
    // The import options are a variant holding one kind at a time, so at most one import list is
    // written; a variant holding neither kind adds nothing.
    if (const auto* word = std::get_if<WordImportOptions>(&settings.import_options)) {
        // An unknown code drops the whole list with a warning instead of writing part of it. The
        // rest of the story is still written.
        if (auto items = word_import_option_items(*word, context.document.version_major)) {
            children.push_back(list_property_node("WordRTFImportPreferences", *items));
        } else {
            push_writer_warning(context, "Word import options left out", [&] {
                return "story " + decimal(story.uid) +
                       ": Word import options with an unknown code left out";
            });
        }
    } else if (const auto* excel = std::get_if<ExcelImportOptions>(&settings.import_options)) {
        if (auto items = excel_import_option_items(*excel)) {
            children.push_back(list_property_node("ExcelImportPreferences", *items));
        } else {
            push_writer_warning(context, "Excel import options left out", [&] {
                return "story " + decimal(story.uid) +
                       ": Excel import options with an unknown code left out";
            });
        }
    }
    // Left out when both name lists are empty. If one has names, both are written, because the two
    // inner lists are told apart by position: first names, then second names.
    if (const auto& preferences = settings.style_mapping_preferences;
        preferences && (!preferences->first_names.empty() || !preferences->second_names.empty())) {
        const auto names = [](const std::vector<std::string>& list) {
            TypedList items;
            for (const std::string& name : list) items.push_back({"string", name});
            return items;
        };
        Element element;
        element.name = "StyleMappingPreferences";
        element.attributes.emplace_back("type", "list");
        element.children.push_back(list_property_node("ListItem", names(preferences->first_names)));
        element.children.push_back(list_property_node("ListItem", names(preferences->second_names)));
        children.push_back(std::move(element));
    }
    return children;
}

void write_linked_story_option(XmlWriter& writer, bool apply_style_mappings) {
    writer.start_element("LinkedStoryOption");
    writer.set_attribute("UpdateWhileSaving", "false");
    writer.set_attribute("WarnOnUpdateOfEditedStory", "true");
    writer.set_attribute("RemoveForcedLineBreaks", "false");
    // The one option that varies; the other three are constants.
    writer.set_attribute("ApplyStyleMappings", apply_style_mappings ? "true" : "false");
    writer.end_element();
}

}  // namespace

// Leaves the start tag open so that the caller can add children; the caller must end the element.
// The element name also selects the defaults, so "Story" and "XmlStory" can differ.
void write_story_element_attributes(const WriterContext& context, XmlWriter& writer,
                                    std::string_view element_name, const Story& story,
                                    const AttributeText& self) {
    const Document& document = context.document;
    writer.start_element(element_name);
    writer.set_attribute("Self", self);
    if (parse_dom_version(context.dom_version) >= kAiAttributesVersion) {
        writer.set_attribute("AiGeneratedStory", "false");
        writer.set_attribute("AiModelName", "$ID/");
        writer.set_attribute("AiDigitalSourceType", "$ID/");
        writer.set_attribute("AiFirstParty", "false");
        writer.set_attribute("AiTextContent", "$ID/");
    }
    if (written_after_11_1(document)) {
        // Runs before the defaults, so where both name an attribute, the version-dependent value
        // is kept.
        for (const auto& [name, value] : when_written_values(element_name, document.version_major)) {
            if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
        }
        // A document of major version 13 or more has already passed the outer check, so nesting
        // this gate excludes nothing.
        if (document.version_major >= kEndnoteStoryVersion) {
            writer.set_attribute("IsEndnoteStory", story.is_endnote_story ? "true" : "false");
        }
    }
    // The resource id is keyed by the story's uid and written just for "Story", so the backing
    // story carries none even if its uid is in the map.
    if (element_name == "Story") {
        if (auto id = document.link_source_ids.find(story.uid); id != document.link_source_ids.end()) {
            writer.set_attribute("LinkResourceId", std::to_string(id->second));
        }
    }
    writer.set_attribute("StoryTitle", story.title.value_or("$ID/"));
    // Both references are optional: when no style or grid can be resolved, the attribute is not
    // set here and the defaults may still supply it.
    if (auto toc = applied_toc_style(context, story.toc_style)) writer.set_attribute("AppliedTOCStyle", *toc);
    if (auto grid = applied_named_grid(context, story.named_grid)) {
        writer.set_attribute("AppliedNamedGrid", *grid);
    }
    // Last, so that defaults cannot displace a value set above.
    fill_defaults(context, writer, element_name);
}

std::string write_story_xml(const WriterContext& context, const Story& story) {
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Story", context.dom_version);
    // XML elements come again in every story part that holds them.
    context.selves.start_part();
    // A null result means the Self could not be claimed; the part is then finished with its root
    // and no story element.
    const AttributeText* self = context.selves.claim(format_object_ref(story.uid), {kSelfTaken, "story", story.uid});
    if (!self) return writer.finish_xml();
    write_story_element_attributes(context, writer, "Story", story, *self);

    const std::vector<Element> properties = story_properties(context, story);
    // Collected before writing so that no empty Properties element appears.
    if (!properties.empty()) {
        writer.start_element("Properties");
        for (const Element& child : properties) write_element_tree(writer, child);
        writer.end_element();
    }
    const bool frame_grid = write_story_preference(context, writer, story);
    // Grid data is written only when the preference really gave the frame grid type; stored data
    // on a plain text frame is skipped.
    if (frame_grid && story.grid_data) write_story_grid_data(context, writer, *story.grid_data);
    const StorySettings& settings = story.settings;
    // The option needs both a link and a stored choice; a choice without a link is ignored.
    if (settings.link && settings.linked_story_option) {
        write_linked_story_option(writer, *settings.linked_story_option);
    }
    writer.start_element("InCopyExportOption");
    fill_defaults(context, writer, "Story/InCopyExportOption");
    writer.end_element();

    // The claimed Self, not the raw uid, is the owner passed on to the style mappings and the
    // content, so it agrees with the Self on the element.
    const std::string& owner = self->str();
    write_story_style_mappings(context, writer, owner, settings.style_mappings);
    if (settings.link) write_link(context, writer, *settings.link, {"story", story.uid});

    // Remembers whether an extra XML element was opened around the content, because that decides
    // if one or two elements are ended below.
    const bool in_element = open_story_xml_element(context, writer, story);
    write_story_content(context, writer, story.text_ranges, story, owner, true);
    if (in_element) writer.end_element();
    writer.end_element();
    return writer.finish_xml();
}

// The story is optional: without one, or without its Self, the part still holds its root. Unlike a
// normal story, it gets attributes and content but no properties, preferences or link.
std::string write_backing_story_xml(const WriterContext& context) {
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "BackingStory", context.dom_version);
    context.selves.start_part();
    const auto& story = context.document.xml_story;
    if (const AttributeText* self =
            story ? context.selves.claim(format_object_ref(story->uid), {kSelfTaken, "story", story->uid}) : nullptr) {
        write_story_element_attributes(context, writer, "XmlStory", *story, *self);
        // Passes the same final flag as the normal story, so this too is a top-level content call.
        write_story_content(context, writer, story->text_ranges, *story, self->str(), true);
        writer.end_element();
    }
    return writer.finish_xml();
}

}  // namespace quib
