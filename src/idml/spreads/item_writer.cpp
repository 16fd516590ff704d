/*
 * Writes one page item, and everything nested in it, as a tree of XML elements. The entry point
 * claims the item's id, picks the element name, sets the attributes of the start tag, and then
 * emits child elements in a fixed order before it recurses into group members and form states.
 * Attributes go from specific to general: the item's own values come first, and later steps fill
 * only the names still unset. Each level hands its composed transform down to what it contains.
 * The writer context carries the state shared between items: claimed ids, the endnote story set,
 * default export options and the stack of anchored settings.
 */
#include "idml/spreads/item_writer.hpp"

#include <memory>

#include "idml/attrs/export_option.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/graphics/placed_graphic.hpp"
#include "idml/media/behaviours.hpp"
#include "idml/media/media_item.hpp"
#include "idml/media/timing_animation.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/spreads/common_attributes.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/frame_fitting.hpp"
#include "idml/spreads/later.hpp"
#include "idml/spreads/member_attributes.hpp"
#include "idml/spreads/path_geometry.hpp"
#include "idml/spreads/text_frame_options.hpp"
#include "idml/spreads/text_wrap.hpp"
#include "idml/object_refs.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Indexed by the numeric form kind, so the order is part of the format: kind 1 gives "CheckBox". A
// kind past the end is written as "Button" by page_item_element_name.
constexpr const char* kFormElements[] = {"Button",   "CheckBox",       "RadioButton",
                                         "TextBox",  "ComboBox",       "SignatureField",
                                         "MultiStateObject"};
// Indexed directly by the ShapeType value, without a range check, so the order and length must
// match that enum.
constexpr const char* kShapeElements[] = {"Rectangle", "Oval", "Polygon", "GraphicLine"};

const char* bool_text(bool value) { return value ? "true" : "false"; }

// Sets the pairs whose names the start tag does not hold yet.
template <class Pairs>
void fill_unset(XmlWriter& writer, const Pairs& pairs) {
    // Values already on the tag win, so this has to run after the explicit set_attribute calls and
    // while the start tag is still open.
    for (const auto& [name, value] : pairs) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
}

// The set of endnote story ids is built on the first ask and kept in the context, so later frames
// cost one lookup instead of a walk over the stories. Stories added or changed after that first
// ask would not be seen.
bool is_endnote_story(const WriterContext& context, std::uint32_t story) {
    if (!context.endnote_story_ids) {
        UidSet ids;
        for (const Story& s : context.document.stories) {
            if (s.is_endnote_story) ids.insert(s.uid);
        }
        context.endnote_story_ids.emplace(std::move(ids));
    }
    return context.endnote_story_ids->contains(story);
}

// The minor number counts only within major 21: 21.4 and 22.0 pass, while 21.3 and 20.9 do not.
bool at_least_21_4(std::uint32_t major, std::uint32_t minor) {
    return major > 21 || (major == 21 && minor >= 4);
}

// Either version is enough: a document marked 20.0 whose record version is 21.4 still gets the
// attributes. Without a record version the document's own version decides alone.
bool writes_before_grouping(const Document& document) {
    if (at_least_21_4(document.version_major, document.version_minor)) return true;
    return document.record_version &&
           at_least_21_4(document.record_version->first, document.record_version->second);
}

void write_article_children(const WriterContext& context, XmlWriter& writer,
                            const PageItem& item) {
    if (!item.article_children) return;
    // Only ids of the group's direct children can be listed in the attribute; the others are named
    // in one warning. An item without a list gets no attribute, while a list that is present but
    // empty, or left empty by the split, still reaches set_attribute.
    auto [in_group, not_in_group] = split_article_children(*item.article_children, item);
    if (!not_in_group.empty()) {
        push_writer_warning(context, "group article children not written", [&] {
            // The first few UIDs, so that the line keeps its end however many there are.
            constexpr std::size_t kNamedChildren = 10;
            WarningText list = decimal(not_in_group.front());
            // Starts at 1 because the first id is already in the text. With 12 ids, ten are named
            // and ", ..." follows; with exactly ten there is no ellipsis.
            for (std::size_t i = 1; i < std::min(not_in_group.size(), kNamedChildren); ++i) {
                list += ", " + decimal(not_in_group[i]);
            }
            if (not_in_group.size() > kNamedChildren) list += ", ...";
            return "group " + decimal(item.uid) + ": article children [" + list +
                   "] left out: not written in the group";
        });
    }
    writer.set_attribute("ArticleChildrenList",
                         reference_list(context, Target::page_item, in_group,
                                        {"article child not written", "group", item.uid, "article child"}));
}

// A field without a value sets nothing here, which leaves its name open for the element defaults
// that write_start_tag fills in afterwards.
void write_form_attributes(XmlWriter& writer, const FormField& form) {
    if (form.field_name) writer.set_attribute("Name", *form.field_name);
    if (form.description) writer.set_attribute("Description", *form.description);
    if (form.export_value) writer.set_attribute("ExportValue", *form.export_value);
    // Buttons and multi-state objects do not get their stored flag written, even when one is
    // present.
    if (form.required && form.kind != kButtonForm && form.kind != kMultiStateForm) {
        writer.set_attribute("Required", bool_text(*form.required));
    }
    if (form.multiline) writer.set_attribute("Multiline", bool_text(*form.multiline));
    if (form.scrollable) writer.set_attribute("Scrollable", bool_text(*form.scrollable));
    if (form.font_size) writer.set_attribute("FontSize", format_number(*form.font_size));
    if (form.applied_font) {
        writer.set_attribute("AppliedFont", *form.applied_font);
        // The style is written only together with a font; a style stored without a font is
        // dropped.
        if (form.font_style) writer.set_attribute("FontStyle", *form.font_style);
    }
}

// Sets attributes on the tag the caller has just started, so it must finish before the first child
// element is written. The order inside matters too: the graphic attributes precede the gradient
// fill, and the element defaults come last, because both fills skip names that are already set.
void write_start_tag(const WriterContext& context, XmlWriter& writer, const PageItem& item,
                     bool group_member, const std::string& element, const AttributeText& self) {
    const Document& document = context.document;
    writer.set_attribute("Self", self);
    write_article_children(context, writer, item);
    if (const TextFrame* frame = item.text_frame()) {
        writer.set_attribute("ParentStory", story_reference(context, "item", item.uid, frame->link.story));
        writer.set_attribute("PreviousTextFrame", frame_reference(context, "item", item.uid, frame->link.previous_frame));
        writer.set_attribute("NextTextFrame", frame_reference(context, "item", item.uid, frame->link.next_frame));
        writer.set_attribute("ContentType", "TextType");
        if (auto id = document.link_source_ids.find(item.uid); id != document.link_source_ids.end()) {
            writer.set_attribute("LinkResourceId", std::to_string(id->second));
        }
    }
    if (std::holds_alternative<Shape>(item.kind)) {
        // Either a placed graphic or the item's own flag makes the shape a graphic frame, so an
        // empty frame can still be written as "GraphicType".
        const bool graphic = !item.graphics.empty() || item.common.graphic_content;
        writer.set_attribute("ContentType", graphic ? "GraphicType" : "Unassigned");
    }
    write_graphic_and_overprint_attributes(context, writer, item, element);
    const std::optional<AttributeText> style =
        format_object_style_reference(context, item.applied_object_style);
    // When no style reference can be formed, items other than form fields name "n". A form field
    // gets no value here, so only the element defaults can still supply one.
    if (style) {
        writer.set_attribute("AppliedObjectStyle", *style);
    } else if (!item.form_field()) {
        writer.set_attribute("AppliedObjectStyle", "n");
    }
    // A member of a group or form state carries no layer of its own, and for the same reason its
    // locked flag is passed on as absent further down.
    if (!group_member && item.layer) {
        if (auto layer = layer_reference(context, *item.layer)) writer.set_attribute("ItemLayer", *layer);
    }
    // This is the item's own transform, relative to its parent. The composed transform is only
    // handed to nested content; writing it here would apply the parents' transforms twice.
    writer.set_attribute("ItemTransform", format_transform(item.transform));
    if (writes_before_grouping(document)) {
        if (item.common.before_grouping_layer) {
            if (auto layer = layer_reference(context, *item.common.before_grouping_layer)) {
                writer.set_attribute("BeforeGroupingLayerReference", *layer);
            }
        }
        // Written whether or not a layer reference was set above: as a signed 32-bit number, or as
        // -1 when the item stores no position.
        const auto position = item.common.before_grouping_layer_position;
        writer.set_attribute("BeforeGroupingLayerPosition",
                             position ? std::to_string(static_cast<std::int32_t>(*position)) : "-1");
    }
    write_item_common_attributes(context, writer, item.common,
                                 group_member ? std::nullopt : std::optional<bool>(item.common.locked));
    fill_gradient_attributes(context, writer, item);
    if (const FormField* form = item.form_field()) write_form_attributes(writer, *form);
    // Endnote frames have no defaults entry of their own name looked up; they share those of
    // "TextFrame".
    const std::string defaults_name = element == "EndnoteTextFrame" ? "TextFrame" : element;
    fill_unset(writer, *cached_element_defaults(context.element_defaults, defaults_name));
}

// The item's ObjectExportOption. One that states nothing of its own is the
// same for every item of its owner kind, so it is built once per package.
std::shared_ptr<const std::optional<Element>> item_export_option(const WriterContext& context,
                                                                 const PageItem& item,
                                                                 ExportOptionOwner owner) {
    const auto build = [&] {
        return std::make_shared<const std::optional<Element>>(write_object_export_option(
            context.document.version_major, context.document.version_minor, item.export_options.get(),
            item.common.custom_size_type, item.common.alt_text, owner));
    };
    // This test must cover each input of build that differs from item to item. If build came to
    // read another item field that is not tested here, the first item's value would be kept and
    // given to every later item of that owner kind.
    if (item.export_options || item.common.custom_size_type || item.common.alt_text != AltTextSettings{}) {
        return build();
    }
    // Slot 1 is for groups and slot 0 for other page items. The pointer is set even when the
    // optional inside is empty, so the result "no element" is remembered as well.
    auto& kept = context.default_export_options[owner == ExportOptionOwner::Group ? 1 : 0];
    if (!kept) kept = build();
    return kept;
}

// A form field describes its shape by a bounding box, other items by their paths. With neither
// labels nor geometry the Properties element is left out instead of being written empty.
void write_first_properties(XmlWriter& writer, const PageItem& item) {
    if (const FormField* form = item.form_field()) {
        if (!form->bounds && item.labels.empty()) return;
        writer.start_element("Properties");
        write_label(writer, item.labels);
        if (form->bounds) {
            writer.write_empty_element("PathBoundingBox",
                                       {{"Left", format_number(form->bounds->min_x)},
                                        {"Top", format_number(form->bounds->min_y)},
                                        {"Right", format_number(form->bounds->max_x)},
                                        {"Bottom", format_number(form->bounds->max_y)}});
        }
        writer.end_element();
        return;
    }
    if (item.labels.empty() && item.paths.empty()) return;
    writer.start_element("Properties");
    write_label(writer, item.labels);
    if (!item.paths.empty()) write_path_geometry(writer, "PathGeometry", item.paths);
    writer.end_element();
}

// A frame grid takes its character count size from the document's story
// grid; without a size there is nothing of its own to write.
void write_frame_grid(const WriterContext& context, XmlWriter& writer, const TextFrame& frame) {
    if (!frame.preferences || !frame.preferences->frame_grid) return;
    for (const GridDataPreference& grid : context.document.preferences.grid_data) {
        // The first matching entry decides: if it has no character count size, nothing is written,
        // even if a later entry has one.
        if (grid.element != "StoryGridDataInformation") continue;
        if (!grid.character_count_size) return;
        writer.write_empty_element("GridDataInformation",
                                   {{"GridView", "GridViewEnum"},
                                    {"CharacterCountLocation", "BottomAlign"},
                                    {"CharacterCountSize", format_number(*grid.character_count_size)}});
        return;
    }
}

void write_text_paths(const WriterContext& context, XmlWriter& writer, const PageItem& item) {
    for (const TextPath& path : item.text_paths) {
        // The id is claimed before anything is written, so a path whose id is already taken is
        // skipped whole and leaves no half-open element.
        const AttributeText* self = context.selves.claim(format_object_ref(path.uid), {kSelfTaken, "text path", path.uid});
        if (!self) continue;
        writer.start_element("TextPath");
        writer.set_attribute("Self", *self);
        writer.set_attribute("ParentStory", story_reference(context, "text path", path.uid, path.link.story));
        // The standard effects are four fixed attributes that are written together or not at all;
        // the fourth, PathSpacing, is set after FlipPathEffect.
        if (path.standard_effects) {
            writer.set_attribute("PathAlignment", "CenterPathAlignment");
            writer.set_attribute("TextAlignment", "BaselineTextAlignment");
            writer.set_attribute("PathEffect", "RainbowPathEffect");
        }
        writer.set_attribute("FlipPathEffect", path.flipped ? "Flipped" : "NotFlipped");
        if (path.standard_effects) writer.set_attribute("PathSpacing", "0");
        writer.set_attribute("StartBracket", format_number(path.start_bracket));
        writer.set_attribute("EndBracket", format_number(path.end_bracket));
        writer.set_attribute("PreviousTextFrame", frame_reference(context, "text path", path.uid, path.link.previous_frame));
        writer.set_attribute("NextTextFrame", frame_reference(context, "text path", path.uid, path.link.next_frame));
        writer.end_element();
    }
}

void write_eps_text(XmlWriter& writer, const EpsText& eps) {
    const auto& [left, top, right, bottom] = eps.bounds;
    writer.start_element("Properties");
    writer.write_empty_element("PathBoundingBox", {{"Left", format_number(left)},
                                                   {"Top", format_number(top)},
                                                   {"Right", format_number(right)},
                                                   {"Bottom", format_number(bottom)}});
    writer.end_element();
    writer.start_element("EPSTextData");
    // The data is written as base64, whose alphabet has no "]", so the text can never contain the
    // sequence that ends a CDATA section.
    writer.write_cdata(base64_encode(eps.data), kCdataSectionBytes);
    writer.end_element();
    // Stored as left, top, right, bottom but written as top, left, bottom, right, hence the
    // crossed indexes: {1, 2, 3, 4} gives Top 2, Left 1, Bottom 4, Right 3.
    const auto& a = eps.attribute_bounds;
    writer.write_empty_element("EPSTextAttributeBounds", {{"Top", format_number(a[1])},
                                                          {"Left", format_number(a[0])},
                                                          {"Bottom", format_number(a[3])},
                                                          {"Right", format_number(a[2])}});
}

void write_form_states(const WriterContext& context, XmlWriter& writer, const PageItem& item,
                       const FormField& form, const Transform& composed, const std::string& self) {
    for (const FormState& state : form.states) {
        // A state that is turned away here is dropped with all its items; the warning is the only
        // trace of it.
        if (!writes_form_state(form, state)) {
            push_writer_warning(context, "form state type unknown", [&] {
                return "item " + decimal(item.uid) + ": state type " +
                       decimal(state.code) + " is not known; state left out";
            });
            continue;
        }
        // States of a multi-state object are numbered, so their code is written as a long. Other
        // form kinds write the name of the state type as an enumeration. The dereference below has
        // no check of its own and relies on writes_form_state having rejected codes without a
        // name.
        std::string type = "long";
        std::string text = std::to_string(state.code);
        if (form.kind != kMultiStateForm) {
            type = "enumeration";
            text = *form_state_type_name(state.code);
        }
        // The id is derived from the owner's id and the state code, so two states with the same
        // code in one item claim the same id. The later one is skipped together with its items.
        const AttributeText* state_self = context.selves.claim(
            self + "i" + hex(state.code), {kSelfTaken, "state", state.code, "item", item.uid});
        if (!state_self) continue;
        writer.start_element("State");
        writer.set_attribute("Self", *state_self);
        writer.set_attribute("Active", bool_text(state.active));
        writer.set_attribute("Enabled", bool_text(state.enabled));
        writer.start_element("Properties");
        writer.start_element("Statetype");
        writer.set_attribute("type", type);
        writer.write_text(text);
        writer.end_element();
        writer.end_element();
        // State items are written like group members: without a layer or locked flag, and placed
        // relative to the form field's composed transform.
        for (const PageItem& member : state.items) {
            write_page_item(context, writer, member, true, composed);
        }
        writer.end_element();
    }
}

}  // namespace

// Applies m first and then p, with points as row vectors and the translation in the last two
// places. Moving by (10, 20) and then doubling with a shift of (5, 5) gives a translation of (25,
// 45). With the arguments swapped it would be (15, 25), so callers must pass the inner transform
// first.
Transform compose_transform(const Transform& m, const Transform& p) {
    return {m[0] * p[0] + m[1] * p[2],        m[0] * p[1] + m[1] * p[3],
            m[2] * p[0] + m[3] * p[2],        m[2] * p[1] + m[3] * p[3],
            m[4] * p[0] + m[5] * p[2] + p[4], m[4] * p[1] + m[5] * p[3] + p[5]};
}

// The first list holds the ids that are direct children of the item, the second the rest. A
// grandchild counts as not in the group, since nested children are not searched.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> split_article_children(
    const std::vector<std::uint32_t>& article_children, const PageItem& item) {
    HashSet<std::uint32_t> members;
    for (const PageItem& child : item.children) members.insert(child.uid);
    std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> split;
    for (std::uint32_t uid : first_places(article_children)) {
        (members.contains(uid) ? split.first : split.second).push_back(uid);
    }
    return split;
}

// The name does more than label the element: it is also the key for the element defaults and the
// InCopyExportOption defaults, and it decides the owner kind of the export option. A text frame
// without a story is a plain "TextFrame", and a kind not matched by any test falls through to
// "Group".
std::string page_item_element_name(const WriterContext& context, const PageItem& item) {
    if (const TextFrame* frame = item.text_frame()) {
        return frame->link.story && is_endnote_story(context, *frame->link.story)
                   ? "EndnoteTextFrame"
                   : "TextFrame";
    }
    if (const Shape* shape = std::get_if<Shape>(&item.kind)) {
        return kShapeElements[static_cast<std::size_t>(shape->type)];
    }
    if (const FormField* form = item.form_field()) {
        return form->kind < std::size(kFormElements) ? kFormElements[form->kind] : "Button";
    }
    if (std::holds_alternative<EpsText>(item.kind)) return "EPSText";
    return "Group";
}

// Recursion follows members and state items, which the reader keeps within
// 100 levels.
void write_page_item(const WriterContext& context, XmlWriter& writer, const PageItem& item,
                     bool group_member, const Transform& parent) {
    // An item named twice is written once, where it comes first.
    const AttributeText* claimed = context.selves.claim(format_object_ref(item.uid), {kSelfTaken, "item", item.uid});
    // Leaves before anything is opened or recursed into, so the children of a repeated item are
    // not written from here either.
    if (!claimed) return;
    const std::string& self = claimed->str();
    const std::string element = page_item_element_name(context, item);
    const Transform composed = compose_transform(item.transform, parent);
    const FormField* form = item.form_field();
    const TextFrame* frame = item.text_frame();
    const Shape* shape = std::get_if<Shape>(&item.kind);
    // Lines are left out: they get neither frame fitting options nor an InCopyExportOption
    // element.
    const bool fitted_shape = shape && shape->type != ShapeType::GraphicLine;

    // Both scopes last until the function returns, so they stay open while members are written and
    // nest with the recursion. Locals are destroyed in reverse order, so swapping these two
    // declarations would break the closing order that KeptGraphicAttributes requires.
    const MemberAttributesScope members(context, item);
    const KeptGraphicAttributes kept(context, item);
    writer.start_element(element);
    write_start_tag(context, writer, item, group_member, element, *claimed);

    write_first_properties(writer, item);
    if (frame) write_frame_grid(context, writer, *frame);
    write_text_paths(context, writer, item);
    if (const EpsText* eps = std::get_if<EpsText>(&item.kind)) write_eps_text(writer, *eps);
    if (frame && frame->preferences) {
        write_text_frame_options(context, writer, item, *frame->preferences);
    }
    if (fitted_shape) write_frame_fitting_option(context, writer, item);
    // Form fields and EPS text get no ObjectExportOption. For the others the element is still left
    // out when the optional behind the shared pointer is empty.
    if (frame || shape || std::holds_alternative<Group>(item.kind)) {
        const ExportOptionOwner owner =
            element == "Group" ? ExportOptionOwner::Group : ExportOptionOwner::PageItem;
        if (const auto option = item_export_option(context, item, owner); *option) {
            write_element_tree(writer, **option);
        }
    }
    write_anchored_object_setting(context, writer, item, group_member);
    write_text_wrap_preference(writer, item.text_wrap.get(), item_contour_option_inputs(context, item));
    if (fitted_shape) {
        // The defaults are looked up under a combined key such as "Rectangle/InCopyExportOption".
        // An empty list means no element at all, not an empty one.
        const auto defaults =
            cached_element_defaults(context.element_defaults, element + "/InCopyExportOption");
        if (!defaults->empty()) {
            writer.start_element("InCopyExportOption");
            fill_unset(writer, *defaults);
            writer.end_element();
        }
    }
    // The transparency elements are written while the arguments of this call are evaluated, so the
    // call fixes their place in the output; what it returns is then reported as warnings.
    warn_range_notes(context, "item " + decimal(item.uid),
                     write_transparency_elements(context, writer, item, self));
    // A multi-state object writes its animation after its states and behaviours; other items write
    // theirs here, before their children.
    const bool multi_state = form && form->kind == kMultiStateForm;
    if (item.animation && !multi_state) {
        write_animation_settings(context, writer, item.uid, *item.animation);
    }
    if (form) write_timing_settings(context, writer, self, form->timing);
    // The item's own anchored setting was written above, before this push, so the entry is there
    // for its children only. It is popped before the form states, graphics and media are written.
    // Push and pop depend on the same condition and must stay paired, or later siblings would see
    // this item's settings.
    if (item.anchored_settings) context.anchored_settings_stack.push_back(*item.anchored_settings);
    for (const PageItem& member : item.children) {
        write_page_item(context, writer, member, true, composed);
    }
    if (item.anchored_settings) context.anchored_settings_stack.pop_back();
    if (form) {
        write_form_states(context, writer, item, *form, composed, self);
        write_behaviour_elements(context, writer, item.uid, form->kind, form->behaviours);
        if (multi_state && item.animation) {
            write_animation_settings(context, writer, item.uid, *item.animation);
        }
    }
    // Placed graphics and media come after children and states, and take the composed transform
    // because they sit inside this item.
    for (const PlacedGraphic& graphic : item.graphics) {
        write_graphic_content(context, writer, graphic, composed);
    }
    for (const MediaItem& media : item.media) write_media_item(context, writer, media, composed);
    writer.end_element();
}

}  // namespace quib
