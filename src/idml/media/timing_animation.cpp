/*
 * Writes the TimingSetting of an owner and the AnimationSetting of an item. Timing takes two
 * passes: the first keeps the targets that can be referenced and drops groups and lists left
 * without one, and the second writes what was kept. Lists, groups and targets keep their source
 * numbers through both passes where their Self depends on them, as each Self extends that of its
 * parent. A code or value outside the accepted set costs its attribute and raises a warning, while
 * the element itself is still written.
 */
#include "idml/media/timing_animation.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/xml_writer.hpp"
#include "model/seen_uids.hpp"
#include "text.hpp"

namespace quib {

namespace {

// A code without a name here, such as 2, gives nullopt, and the caller then leaves TriggerEvent
// out with a warning.
std::optional<std::string_view> trigger_event_name(std::uint32_t code) {
    switch (code) {
        case 1: return "OnPageLoad";
        case 5: return "OnClick";
        case 6: return "OnRelease";
        case 7: return "OnRollover";
        default: return std::nullopt;
    }
}

// Code 1 has no name, although it lies between two that do; it is treated like any unknown code.
std::optional<std::string_view> design_option_name(std::uint32_t code) {
    switch (code) {
        case 0: return "FromCurrentAppearance";
        case 2: return "ToCurrentLocation";
        default: return std::nullopt;
    }
}

// Codes 1 to 3 give nullopt as well, so EaseType is left out for them.
std::optional<std::string_view> ease_type_name(std::uint32_t code) {
    switch (code) {
        case 0: return "NoEase";
        case 4: return "CustomEase";
        default: return std::nullopt;
    }
}

// Each pair holds the name looked up in the model and the element written for it. The order here
// is the order of the elements in the output, whatever order the model has.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPropertyArrays = {{
    {"Alpha_Amount", "OpacityArray"},
    {"Rotation_Z", "RotationArray"},
    {"Scale_X", "ScaleXArray"},
    {"Scale_Y", "ScaleYArray"},
}};

// Both ends count: 1 and 100 pass, 0 and 101 do not. Timing groups and animations share this
// range.
bool plays_in_range(std::uint32_t plays) { return plays >= 1 && plays <= 100; }

// Six significant digits, through text so that the rounding is the decimal one.
double six_significant_digits(double value) {
    // Precision 5 in scientific form means one digit before the point and five after it, six in
    // all: 1234.5678 becomes 1.23457e+03 and reads back as 1234.57. The text is far shorter than
    // the buffer.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::scientific, 5);
    // from_chars leaves its output untouched when it fails, so starting from `value` makes the
    // unrounded input the fallback.
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded;
}

std::string point_text(double x, double y) { return format_number(x) + " " + format_number(y); }

// The pointer leads into the caller's TimingSettings, so a KeptTarget must not outlive that
// object. The reference is held here because it is resolved in the first pass and written in the
// second.
struct KeptTarget {
    const TimingTarget* target;
    AttributeText reference;  // DynamicTarget
};

// `number` is the group's index in the source list, not among the kept groups. If group 0 is
// dropped, the next one is still written as TimingGroup1.
struct KeptGroup {
    std::size_t number;
    std::vector<KeptTarget> targets;
    std::uint32_t plays;
};

// Numbered by source index like its groups, so dropping a list leaves the Self of the later ones
// unchanged.
struct KeptList {
    std::size_t number;
    std::uint32_t trigger;
    std::vector<KeptGroup> groups;
};

// A timing group's Self as a warning names it: made of numbers but for the
// owner's Self, which is shown as any text is.
WarningText group_self_text(std::string_view owner_self, std::size_t list, std::size_t group) {
    return shown_text(owner_self) + "TimingSetting1TimingList" + decimal(list) + "TimingGroup" + decimal(group);
}

}  // namespace

// Fixed notation without a precision yields the shortest digits that read back, but can still be
// long: the smallest positive double takes 326 characters, which is why the buffer has 400.
std::string plain_decimal(double value) {
    // Handled apart so that the spelling, and the missing sign of a NaN, do not depend on
    // to_chars.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::array<char, 400> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), written.ptr);
}

void write_timing_settings(const WriterContext& context, XmlWriter& writer, std::string_view owner_self,
                           const TimingSettings& timing) {
    const ReferenceSite site{"timing target not written", owner_self, std::nullopt, "timing target"};
    std::vector<KeptList> lists;
    for (std::size_t i = 0; i < timing.lists.size(); ++i) {
        KeptList list{i, timing.lists[i].trigger_event, {}};
        for (std::size_t j = 0; j < timing.lists[i].groups.size(); ++j) {
            const TimingGroup& group = timing.lists[i].groups[j];
            KeptGroup kept{j, {}, group.plays};
            // A target's Self is made of its UID: a repeat would write the same Self again.
            SeenUids seen;
            for (const TimingTarget& target : group.targets) {
                // `seen` starts anew for each group, so one target may stand in two groups: their
                // Selfs differ in the group part. A UID counts as seen even if its reference then
                // fails, so a repeat is reported as a repeat and not looked up again.
                if (!seen.first_time(target.target)) {
                    push_writer_list_warning(context, "timing target listed again", [&] {
                        return listed_more_than_once("timing target", target.target);
                    });
                } else if (auto reference = object_reference(context, Target::timing_target, target.target, site)) {
                    kept.targets.push_back({&target, std::move(*reference)});
                }
            }
            if (!kept.targets.empty()) list.groups.push_back(std::move(kept));
        }
        if (!list.groups.empty()) lists.push_back(std::move(list));
    }
    if (lists.empty()) return;

    writer.start_element("TimingSetting");
    for (const KeptList& list : lists) {
        // For the owner u10, list 0 and group 1 the chain runs u10TimingSetting1TimingList0, then
        // u10TimingSetting1TimingList0TimingGroup1, then the same with "i" and the target's UID in
        // hex.
        const AttributeText* claimed_list = context.selves.claim(
            std::string(owner_self) + "TimingSetting1TimingList" + std::to_string(list.number),
            {kSelfTaken, "timing list", static_cast<std::uint32_t>(list.number)});
        // Skips the groups too, since their Selfs are built on this one. Leaving before
        // start_element keeps starts and ends paired.
        if (!claimed_list) continue;
        const std::string& list_self = claimed_list->str();
        writer.start_element("TimingList");
        writer.set_attribute("Self", *claimed_list);
        if (const auto name = trigger_event_name(list.trigger)) {
            writer.set_attribute("TriggerEvent", *name);
        } else {
            push_writer_warning(context, "timing trigger unknown", [&] {
                return shown_text(owner_self) + ": trigger code " + decimal(list.trigger) +
                       " is not known; TriggerEvent left out";
            });
        }
        for (const KeptGroup& group : list.groups) {
            const AttributeText* claimed_group =
                context.selves.claim(list_self + "TimingGroup" + std::to_string(group.number),
                                     {kSelfTaken, "timing group", static_cast<std::uint32_t>(group.number)});
            if (!claimed_group) continue;
            const std::string& group_self = claimed_group->str();
            writer.start_element("TimingGroup");
            writer.set_attribute("Self", *claimed_group);
            if (plays_in_range(group.plays)) {
                writer.set_attribute("Plays", std::to_string(group.plays));
            } else {
                push_writer_warning(context, "timing group plays out of range", [&] {
                    return group_self_text(owner_self, list.number, group.number) + ": Plays " +
                           decimal(group.plays) + " left out";
                });
            }
            writer.set_attribute("PlaysLoop", "false");
            for (std::size_t k = 0; k < group.targets.size(); ++k) {
                const TimingTarget& target = *group.targets[k].target;
                const AttributeText* claimed_target = context.selves.claim(
                    group_self + "i" + hex(target.target), {kSelfTaken, "timing target", target.target});
                if (!claimed_target) continue;
                writer.start_element("TimingTarget");
                writer.set_attribute("Self", *claimed_target);
                writer.set_attribute("DynamicTarget", group.targets[k].reference);
                // 0 and 60 are accepted. A NaN fails both comparisons and so ends in the warning
                // branch.
                if (target.delay_seconds >= 0 && target.delay_seconds <= 60) {
                    writer.set_attribute("DelaySeconds", format_number(target.delay_seconds));
                } else {
                    push_writer_warning(context, "timing delay out of range", [&] {
                        return group_self_text(owner_self, list.number, group.number) + "i" +
                               number_text(hex, target.target) + ": DelaySeconds " +
                               number_text(plain_decimal, target.delay_seconds) + " left out";
                    });
                }
                writer.set_attribute("ReverseAnimation", "false");
                // Role and action are written as plain numbers, with no range check and no name
                // table.
                writer.set_attribute("TargetRole", std::to_string(target.role));
                writer.set_attribute("TargetAction", std::to_string(target.action));
                // Counts the kept targets, not the source ones: if the second of three was
                // dropped, the third gets 1. A target skipped for its Self still uses up its
                // number.
                writer.set_attribute("Placement", std::to_string(k));
                writer.end_element();
            }
            writer.end_element();
        }
        writer.end_element();
    }
    writer.end_element();
}

void write_animation_settings(const WriterContext& context, XmlWriter& writer, std::uint32_t item_uid,
                              const AnimationSettings& a) {
    // Called only inside the warning lambdas below, which all need the same start of text.
    const auto item = [&] { return "item " + decimal(item_uid) + ": animation "; };
    writer.start_element("AnimationSetting");
    writer.set_attribute("TransformOffsets",
                         point_text(six_significant_digits(a.transform_offset_x),
                                    six_significant_digits(a.transform_offset_y)));
    // The lower end is 0.125, so a duration of 0 is left out with a warning, as is a NaN.
    if (a.duration >= 0.125 && a.duration <= 60) {
        writer.set_attribute("Duration", format_number(a.duration));
    } else {
        push_writer_warning(context, "animation duration out of range", [&] {
            return item() + "Duration " + number_text(plain_decimal, a.duration) + " left out";
        });
    }
    if (const auto name = design_option_name(a.design_option)) {
        writer.set_attribute("DesignOption", *name);
    } else {
        push_writer_warning(context, "animation design option unknown", [&] {
            return item() + "design option " + decimal(a.design_option) +
                   " is not known; left out";
        });
    }
    if (const auto name = ease_type_name(a.ease_type)) {
        writer.set_attribute("EaseType", *name);
    } else {
        push_writer_warning(context, "animation ease unknown", [&] {
            return item() + "ease code " + decimal(a.ease_type) + " is not known; left out";
        });
    }
    if (plays_in_range(a.plays)) {
        writer.set_attribute("Plays", std::to_string(a.plays));
    } else {
        push_writer_warning(context, "animation plays out of range", [&] {
            return item() + "Plays " + decimal(a.plays) + " left out";
        });
    }
    writer.set_attribute("PlaysLoop", "false");
    writer.set_attribute("InitiallyHidden", "false");
    writer.set_attribute("HiddenAfter", "false");
    writer.set_attribute("HasCustomSettings", a.has_custom_settings ? "true" : "false");

    writer.start_element("Properties");
    // Only a motion preset that designmap.xml writes.
    if (a.preset != 0) {
        if (auto preset = object_reference(context, Target::motion_preset, a.preset,
                                           {"animation preset not written", "item", item_uid, "motion preset"})) {
            writer.start_element("Preset");
            writer.set_attribute("type", "object");
            writer.write_text(*preset);
            writer.end_element();
        }
    }
    // The key-framed path wins: the plain points are written only if it is empty, never both.
    if (!a.motion_path.empty()) {
        writer.start_element("MotionPath");
        for (const KeyFramePoint& point : a.motion_path) {
            // Both direction points repeat the anchor, which makes the segments between the points
            // straight.
            const std::string text = point_text(point.x, point.y);
            writer.start_element("AnimationDataPathKeyFrameType");
            writer.set_attribute("KeyFrame", std::to_string(point.key_frame));
            writer.write_empty_element(
                "PathPoint", {{"Anchor", text}, {"LeftDirection", text}, {"RightDirection", text}});
            writer.end_element();
        }
        writer.end_element();
    } else if (!a.motion_path_points.empty()) {
        writer.start_element("MotionPathPoints");
        writer.set_attribute("PathOpen", "true");
        writer.start_element("PathPointArray");
        for (const MotionPathPoint& point : a.motion_path_points) {
            const std::string text = point_text(point.x, point.y);
            writer.write_empty_element(
                "PathPointType", {{"Anchor", text}, {"LeftDirection", text}, {"RightDirection", text}});
        }
        writer.end_element();
        writer.end_element();
    }
    for (const auto& [name, element] : kPropertyArrays) {
        // Only the first array of a given name counts. If it is empty the element is left out,
        // even when a later array of that name has values. Arrays with names outside the table are
        // passed over without a warning.
        const auto first = std::find_if(a.property_arrays.begin(), a.property_arrays.end(),
                                        [&](const PropertyArray& p) { return p.name == name; });
        if (first == a.property_arrays.end() || first->values.empty()) continue;
        writer.start_element(element);
        for (const KeyFrameValue& value : first->values) {
            writer.write_empty_element("AnimationDataKeyFrameType",
                                       {{"KeyFrame", std::to_string(value.key_frame)},
                                        {"Value", format_number(value.value)}});
        }
        writer.end_element();
    }
    writer.end_element();
    writer.end_element();
}

}  // namespace quib
