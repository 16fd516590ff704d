/*
 * Writes the behaviours of one form item as XML elements, one for each behaviour whose Self can be
 * claimed. write_behaviour_elements drives the work: it opens the element, lets
 * write_kind_attributes add what depends on the kind, adds the name, enabled flag and event, and
 * closes with the Properties child. Because attributes belong in the start tag, a kind's
 * Properties value is handed back and held until the last attribute is set. A zoom, operation or
 * event code without a known name costs its attribute and raises a warning, while the element
 * itself is still written.
 */
#include "idml/media/behaviours.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/object_refs.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/ui/ui_language.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

using K = BehaviourKindIndex;

// The first of three consecutive event codes; event_name reaches the other two by adding 1 and 2,
// so changing this value moves all three.
constexpr std::uint32_t kMouseDown = 0x15602;
// Stripped from a built-in name before the lookup, so the keys of kLocalizedNames stand without
// it.
constexpr std::string_view kBuiltinPrefix = "$$$/Forms Action/";

struct LocalizedName {
    std::string_view key;
    std::string_view english;
    std::string_view korean;
    std::string_view chinese;
};

// Empty: the language has no display name for the key, and no Name is written.
constexpr std::array<LocalizedName, 17> kLocalizedNames = {{
    {"GoTo Anchor", "Go To Destination", "대상으로 이동", ""},
    {"GoTo Next Page", "", "다음 페이지로 이동", "跳至下一頁"},
    {"GoTo Next View", "", "다음 보기로 이동", ""},
    {"GoTo First Page", "", "첫 페이지로 이동", "跳至第一頁"},
    {"GoTo Previous Page", "", "이전 페이지로 이동", "跳至上一頁"},
    {"SwitchToMSOState", "", "상태로 이동", "跳至狀態"},
    {"SwitchToNextMSOState", "", "다음 상태로 이동", "跳至下一個狀態"},
    {"SwitchToPrevMSOState", "", "이전 상태로 이동", "跳至上一個狀態"},
    {"Movie", "", "", "影片"},
    {"Sound", "", "", "聲音"},
    {"GoTo URL", "", "", "前往 URL"},
    {"GoTo Page", "", "", "跳至頁面"},
    {"Open File", "", "", "開啟檔案"},
    {"Reset Form", "", "", "清除表格"},
    {"Print Form", "", "", "列印表格"},
    {"Submit Form", "", "", "送出表格"},
    {"Show/Hide Fields", "", "", "顯示/隱藏欄位"},
}};

// Looks up the text after the prefix by exact match. "$$$/Forms Action/GoTo Page" gives "跳至頁面" for
// Chinese, but nothing for English or Korean, whose cells in that row are empty. The result views
// the constant table, not `text`, so it may outlive the argument.
std::optional<std::string_view> builtin_display_name(std::string_view text, UiLanguage language) {
    // The choice of column below treats whatever is neither English nor Korean as Chinese, so
    // other languages must be turned away here. A new language needs a column, a place in this
    // test and a branch there.
    if (language != UiLanguage::English && language != UiLanguage::Korean &&
        language != UiLanguage::Chinese) {
        return std::nullopt;
    }
    if (!text.starts_with(kBuiltinPrefix)) return std::nullopt;
    const std::string_view rest = text.substr(kBuiltinPrefix.size());
    for (const LocalizedName& name : kLocalizedNames) {
        if (name.key != rest) continue;
        const std::string_view shown = language == UiLanguage::English  ? name.english
                                       : language == UiLanguage::Korean ? name.korean
                                                                        : name.chinese;
        if (shown.empty()) return std::nullopt;
        return shown;
    }
    return std::nullopt;
}

std::optional<std::string_view> zoom_name(std::uint32_t code) {
    switch (code) {
        case 0: return "InheritZoom";
        case 2: return "FitWindow";
        default: return std::nullopt;
    }
}

std::optional<std::string_view> event_name(std::uint32_t code) {
    switch (code) {
        case kMouseDown: return "MouseDown";
        case kMouseDown + 1: return "MouseUp";
        case kMouseDown + 2: return "MouseEnter";
        default: return std::nullopt;
    }
}

// All three sorts of code share one warning kind; `what` tells them apart in the message.
void warn_code(const WriterContext& context, const Behaviour& behaviour, ProgramText what,
               std::uint32_t code) {
    push_writer_warning(context, "behaviour code unknown", [&] {
        return "behaviour " + decimal(behaviour.uid) + ": " + what + " code " +
               decimal(code) + " is not known; left out";
    });
}

void set_zoom(const WriterContext& context, XmlWriter& writer, const Behaviour& behaviour) {
    if (const auto name = zoom_name(behaviour.kind.zoom)) {
        writer.set_attribute("ZoomSetting", *name);
    } else {
        warn_code(context, behaviour, "zoom", behaviour.kind.zoom);
    }
}

// Behaviours name only the page items and media that the package writes.
std::optional<AttributeText> behaviour_reference(const WriterContext& context, const Behaviour& behaviour,
                                               Target target, std::uint32_t uid, ProgramText what) {
    // An empty result means that the caller leaves the attribute out. The behaviour's UID and
    // `what` go along to identify the reference in a warning.
    return object_reference(context, target, uid,
                            {"behaviour reference not written", "behaviour", behaviour.uid, what});
}

// Called once for each value of `show`, to split one list in two. Fields 10 (show), 11 (hide), 10
// (show) give 10 once for `show` true and 11 for false, in stored order.
AttributeText field_refs(const WriterContext& context, const Behaviour& behaviour, bool show) {
    std::vector<AttributeText> refs;
    SeenUids seen;
    for (const ShowHideField& field : behaviour.kind.fields) {
        // The flag is tested first, so that an entry of the other list does not mark its UID as
        // seen. With the tests swapped, 10 (hide) followed by 10 (show) would lose the field from
        // the shown list.
        if (field.show != show || !seen.first_time(field.uid)) continue;
        auto reference = behaviour_reference(context, behaviour, Target::page_item, field.uid, "field");
        if (reference) refs.push_back(std::move(*reference));
    }
    return join_references(refs);
}

void set_state_object(const WriterContext& context, XmlWriter& writer, const Behaviour& behaviour) {
    if (auto reference = behaviour_reference(context, behaviour, Target::page_item, behaviour.kind.state_object,
                                             "multi-state object")) {
        writer.set_attribute("AssociatedMultiStateObject", *reference);
    }
}

// Reads the stored 32 bits as two's complement: 0xFFFFFFFF gives "-1", not "4294967295".
std::string signed_decimal(std::uint32_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

// The kind's attributes; gives the Properties value (name, text) of the
// kinds that have one.
std::optional<std::pair<std::string_view, std::string>> write_kind_attributes(
    const WriterContext& context, XmlWriter& writer, const Behaviour& behaviour) {
    const BehaviourKind& kind = behaviour.kind;
    switch (kind.index) {
        case K::GotoFirstPage:
        case K::GotoNextPage:
        case K::GotoPreviousPage:
        case K::GotoNextView: set_zoom(context, writer, behaviour); break;
        case K::GotoPage:
            set_zoom(context, writer, behaviour);
            // Page indexes count from zero and the attribute from one: index 0 gives "1". Widening
            // before the addition keeps a 32-bit index of 0xFFFFFFFF from wrapping to 0.
            writer.set_attribute("PageNumber", std::to_string(std::uint64_t{kind.page_index} + 1));
            break;
        case K::GotoAnchor:
            writer.set_attribute("AnchorName", "$ID/");
            set_zoom(context, writer, behaviour);
            writer.set_attribute("FilePath", kind.file_path);
            // Without a file path the item is "0" whatever anchor_item holds: 7 with an empty path
            // gives "0", with a path "7".
            return std::pair<std::string_view, std::string>{
                "AnchorItem", kind.file_path.empty() ? "0" : std::to_string(kind.anchor_item)};
        case K::GotoUrl:
        case K::SubmitForm:
            // Only an absent URL drops the attribute; one that is present but empty is still
            // written.
            if (kind.url) writer.set_attribute("URL", *kind.url);
            break;
        case K::OpenFile: writer.set_attribute("FilePath", kind.file_path); break;
        case K::ClearForm:
        case K::PrintForm: break;
        case K::ShowHideFields:
            // Both attributes are set even when no field falls in one of the lists.
            writer.set_attribute("FieldsToHide", field_refs(context, behaviour, false));
            writer.set_attribute("FieldsToShow", field_refs(context, behaviour, true));
            break;
        case K::GotoState:
            set_state_object(context, writer, behaviour);
            writer.set_attribute("GoBackOnRollOff", "false");
            return std::pair<std::string_view, std::string>{"Statetype", signed_decimal(kind.state)};
        case K::GotoNextState:
        case K::GotoPreviousState:
            set_state_object(context, writer, behaviour);
            writer.set_attribute("LoopsToNextOrPrevious", "true");
            break;
        case K::Movie:
            // Zero stands for no media item: it is not looked up, so it brings no reference
            // warning, and the attribute is left out.
            if (auto movie = kind.media_item == 0 ? std::nullopt : behaviour_reference(context, behaviour, Target::media_item, kind.media_item, "movie")) {
                writer.set_attribute("MovieItem", *movie);
            }
            if (kind.navigation_point) {
                writer.set_attribute("NavigationPointID", signed_decimal(*kind.navigation_point));
            }
            // A movie has a name for operation 0 alone, whereas a sound below also takes 1,
            // "Stop".
            if (kind.operation == 0) {
                writer.set_attribute("Operation", "Play");
            } else {
                warn_code(context, behaviour, "operation", kind.operation);
            }
            break;
        case K::Sound:
            if (auto sound = kind.media_item == 0 ? std::nullopt : behaviour_reference(context, behaviour, Target::media_item, kind.media_item, "sound")) {
                writer.set_attribute("SoundItem", *sound);
            }
            if (kind.operation <= 1) {
                writer.set_attribute("Operation", kind.operation == 0 ? "Play" : "Stop");
            } else {
                warn_code(context, behaviour, "operation", kind.operation);
            }
            break;
    }
    return std::nullopt;
}

}  // namespace

// The table is indexed by form code, so its order matters: 6 gives "MultiState", and 7 or more the
// general "form field".
ProgramText form_field_kind_name(std::uint32_t code) {
    constexpr std::array<ProgramText, 7> kNames = {
        "Button", "CheckBox", "RadioButton", "TextBox", "ComboBox", "SignatureField", "MultiState"};
    return code < kNames.size() ? kNames[code] : "form field";
}

void write_behaviour_elements(const WriterContext& context, XmlWriter& writer, std::uint32_t item_uid,
                              std::uint32_t form_code, std::span<const Behaviour> behaviours) {
    // Tested before the form code, so a field without behaviours brings no warning.
    if (behaviours.empty()) return;
    // Code 0, the button, is the one form whose behaviours are written. Any other gets a single
    // warning for the whole item, however many behaviours it has.
    if (form_code != 0) {
        push_writer_warning(context, "form field behaviours not written", [&] {
            return "item " + decimal(item_uid) + ": behaviours of a " +
                   form_field_kind_name(form_code) + " left out";
        });
        return;
    }
    const UiLanguage language = guess_language_from_black_swatch(context.document.xmp_black_swatch_name);
    for (const Behaviour& behaviour : behaviours) {
        const AttributeText* self =
            context.selves.claim(format_object_ref(behaviour.uid), {kSelfTaken, "behaviour", behaviour.uid});
        // Skipped before the element is opened, so nothing is left to close.
        if (!self) continue;
        writer.start_element(behaviour_element_name(behaviour.kind.index));
        writer.set_attribute("Self", *self);
        // Must run before any child element is started, since it sets attributes on the element
        // just opened.
        const auto property = write_kind_attributes(context, writer, behaviour);
        // A name that is not built in is written as it stands; a built-in one holds a key, so it
        // appears only when the guessed language has a display text for it.
        if (!behaviour.name.builtin) {
            writer.set_attribute("Name", behaviour.name.text);
        } else if (const auto shown = builtin_display_name(behaviour.name.text, language)) {
            writer.set_attribute("Name", *shown);
        }
        writer.set_attribute("EnableBehavior", behaviour.enabled ? "true" : "false");
        if (const auto name = event_name(behaviour.event)) {
            writer.set_attribute("BehaviorEvent", *name);
        } else {
            warn_code(context, behaviour, "event", behaviour.event);
        }
        // Properties is opened only when it will hold a kind's value or labels, with the value
        // first.
        if (property || !behaviour.labels.empty()) {
            writer.start_element("Properties");
            if (property) {
                writer.start_element(property->first);
                // Fits both values that write_kind_attributes can return, AnchorItem and
                // Statetype, as each is a decimal integer; a kind returning other text would need
                // its own type.
                writer.set_attribute("type", "long");
                writer.write_text(property->second);
                writer.end_element();
            }
            write_label(writer, behaviour.labels);
            writer.end_element();
        }
        writer.end_element();
    }
}

}  // namespace quib
