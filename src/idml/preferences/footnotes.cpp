// The FootnoteOption element: the document's footnote options, or fixed
// defaults when it stores none.
#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/preferences/part.hpp"
#include "idml/style_refs.hpp"
#include "idml/typed.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Builds one FootnoteOption element and appends it to the settings list. A document that holds
// footnote options has its stored values converted, and a code without a name here leaves its
// attribute or child out; a document without them gets fixed defaults. Both paths fill an
// attribute list and a Properties child of typed elements. The attributes and children of the two
// rules share their suffixes, each joined to the rule's prefix, so the same steps run once per
// rule.
struct RuleNames {
    const char* prefix;
    const char* default_width;
};
// Width is the one default that differs between the rules, 72 against 288, so it sits in the table
// while the others are literals in defaults_element. stored_element spells out the same two
// prefixes itself, so a change here must be made there too.
constexpr RuleNames kRules[] = {{"Rule", "72"}, {"ContinuingRule", "288"}};

// Null means the code has no name here. stored_element then writes no FootnoteNumberingStyle child
// instead of putting a substitute in its place.
const char* numbering_style_text(std::uint32_t code) {
    switch (code) {
        case 0xCA07: return "Arabic";
        case 0xCA0A: return "Symbols";
        case 0xCA58: return "Asterisks";
        default: return nullptr;
    }
}

const char* restart_numbering_text(std::uint16_t code) {
    switch (code) {
        case 0: return "DontRestart";
        case 1: return "PageRestart";
        default: return nullptr;
    }
}

// The accepted codes are not contiguous: 2 falls to the default, gives null and so leaves
// ShowPrefixSuffix out.
const char* prefix_suffix_text(std::uint16_t code) {
    switch (code) {
        case 0: return "NoPrefixSuffix";
        case 1: return "PrefixSuffixReference";
        case 3: return "PrefixSuffixBoth";
        default: return nullptr;
    }
}

// Two stored flags make one value: 1 and 0 give SuperscriptMarker, 0 and 1 give RubyMarker, 0 and
// 0 give NormalMarker. Both flags set, or a flag above 1, gives null and no MarkerPositioning
// child.
const char* marker_positioning_text(std::uint16_t superscript, std::uint16_t ruby) {
    if (superscript == 1 && ruby == 0) return "SuperscriptMarker";
    if (superscript == 0 && ruby == 1) return "RubyMarker";
    if (superscript == 0 && ruby == 0) return "NormalMarker";
    return nullptr;
}

// Searches the table in order and takes the first entry with the code. An unknown code gives
// nullopt, on which add_rule leaves the rule's Type out.
std::optional<std::string> stroke_style_name(std::uint32_t code) {
    for (const EnumerationEntry& entry : standard_stroke_type_table()) {
        if (entry.code == code) return std::string(entry.name);
    }
    return std::nullopt;
}

const char* bool_text(bool value) { return value ? "true" : "false"; }

// "Rule" and "Tint" give "RuleTint"; "ContinuingRule" and "Tint" give "ContinuingRuleTint".
std::string rule_name(const char* prefix, std::string_view suffix) {
    return std::string(prefix) + std::string(suffix);
}

Element defaults_element(std::uint32_t version_major) {
    Element element{"FootnoteOption", {}, {}, std::nullopt};
    ElementAttributes& a = element.attributes;
    // Major version 12 is the first to get this attribute; 11 goes without. stored_element applies
    // the same limit, so the two must change together.
    if (version_major > 11) a.emplace_back("EnableStraddling", "true");
    a.insert(a.end(), {{"FootnoteTextStyle", fixed_reference("ParagraphStyle/$ID/NormalParagraphStyle")},
                       {"StartAt", "1"},
                       {"Prefix", ""},
                       {"Suffix", ""},
                       {"FootnoteMarkerStyle", fixed_reference("CharacterStyle/$ID/[No character style]")},
                       {"SeparatorText", "\t"},
                       {"SpaceBetween", "0"},
                       {"Spacer", "0"},
                       {"FootnoteMinimumFirstBaselineOffset", "0"},
                       {"EosPlacement", "false"},
                       {"NoSplitting", "false"}});
    for (const RuleNames& rule : kRules) {
        a.emplace_back(rule_name(rule.prefix, "On"), "true");
        a.emplace_back(rule_name(rule.prefix, "LineWeight"), "1");
        a.emplace_back(rule_name(rule.prefix, "Tint"), "100");
        a.emplace_back(rule_name(rule.prefix, "GapTint"), "100");
        a.emplace_back(rule_name(rule.prefix, "LeftIndent"), "0");
        a.emplace_back(rule_name(rule.prefix, "Width"), rule.default_width);
        a.emplace_back(rule_name(rule.prefix, "Offset"), "0");
    }
    Element properties{"Properties", {}, {}, std::nullopt};
    std::vector<Element>& p = properties.children;
    push_typed_element(p, "FootnoteNumberingStyle", "enumeration", "Arabic");
    push_typed_element(p, "RestartNumbering", "enumeration", "DontRestart");
    push_typed_element(p, "ShowPrefixSuffix", "enumeration", "NoPrefixSuffix");
    push_typed_element(p, "MarkerPositioning", "enumeration", "SuperscriptMarker");
    for (const RuleNames& rule : kRules) {
        // Writes one object-typed child for the current rule: the suffix "Type" under the prefix
        // "ContinuingRule" becomes ContinuingRuleType. It captures the loop's rule by reference,
        // so it has to stay inside the loop body.
        const auto fixed = [&](std::string_view suffix, std::string_view self) {
            push_typed_element(p, rule_name(rule.prefix, suffix), "object", fixed_resource_reference(self));
        };
        fixed("Type", "StrokeStyle/$ID/Solid");
        fixed("Color", "Color/Black");
        fixed("GapColor", "Swatch/None");
    }
    // p refers to the children of properties, which are moved away here, so further children must
    // be pushed before this line.
    element.children.push_back(std::move(properties));
    return element;
}

// Splits one rule over two targets: numbers and the on flag become attributes in a, while the
// stroke type and the colours become children in properties. The caller must not have moved either
// list away yet.
void add_rule(const WriterContext& context, const char* prefix, const FootnoteRule& rule,
              ElementAttributes& a, std::vector<Element>& properties) {
    a.emplace_back(rule_name(prefix, "On"), bool_text(rule.on));
    a.emplace_back(rule_name(prefix, "LineWeight"), format_number(rule.line_weight));
    a.emplace_back(rule_name(prefix, "Tint"), format_number(rule.tint));
    a.emplace_back(rule_name(prefix, "GapTint"), format_number(rule.gap_tint));
    a.emplace_back(rule_name(prefix, "LeftIndent"), format_number(rule.left_indent));
    a.emplace_back(rule_name(prefix, "Width"), format_number(rule.width));
    a.emplace_back(rule_name(prefix, "Offset"), format_number(rule.offset));
    // Two lookups have to succeed, from code to name and from name to reference. If either fails,
    // only the Type child is missing and the rest of the rule is still written.
    if (auto name = stroke_style_name(rule.stroke_type)) {
        if (auto type = builtin_stroke_style_reference(*name)) {
            push_typed_element(properties, rule_name(prefix, "Type"), "object", std::move(*type));
        }
    }
    // Only swatches the document names; a UID without a Self id, 0 among
    // them, writes nothing.
    const ReferenceSite site{"footnote rule colour not written", "footnote rule", {}, "colour"};
    if (auto colour = swatch_reference_text(context, rule.colour, site)) {
        push_typed_element(properties, rule_name(prefix, "Color"), "object", std::move(*colour));
    }
    if (auto gap = swatch_reference_text(context, rule.gap_colour, site)) {
        push_typed_element(properties, rule_name(prefix, "GapColor"), "object", std::move(*gap));
    }
}

Element stored_element(const WriterContext& context, const FootnoteOptions& options) {
    const Document& document = context.document;
    const std::optional<FootnoteRuleSettings>& rules = options.rule_settings;
    Element element{"FootnoteOption", {}, {}, std::nullopt};
    ElementAttributes& a = element.attributes;
    // The setting is optional in itself, so its presence is tested here and its value below: a
    // stored false is written as "false", while an unset one writes nothing.
    if (document.version_major > 11 && rules && rules->enable_straddling) {
        a.emplace_back("EnableStraddling", bool_text(*rules->enable_straddling));
    }
    a.emplace_back("StartAt", std::to_string(options.start_at));
    a.emplace_back("Prefix", options.prefix);
    a.emplace_back("Suffix", options.suffix);
    // The last argument selects the kind of style: true for the paragraph style of the text, false
    // for the character style of the marker.
    a.emplace_back("FootnoteTextStyle", format_style_reference(context, true, options.text_style, true));
    a.emplace_back("FootnoteMarkerStyle",
                   format_style_reference(context, true, options.marker_style, false));
    a.emplace_back("SeparatorText", options.separator_text);
    a.emplace_back("SpaceBetween", format_number(options.space_between));
    a.emplace_back("Spacer", format_number(options.spacer));
    // The rule settings are optional as a group. Without them this offset, NoSplitting and both
    // rules are left out, and no value from defaults_element stands in for them.
    if (rules) {
        a.emplace_back("FootnoteMinimumFirstBaselineOffset",
                       format_number(rules->minimum_first_baseline_offset));
    }
    // 0 gives "false" and 1 gives "true"; a larger value leaves the attribute out.
    if (options.eos_placement <= 1) a.emplace_back("EosPlacement", bool_text(options.eos_placement == 1));

    std::vector<Element> properties;
    const std::pair<const char*, const char*> enumerations[] = {
        {"FootnoteNumberingStyle", numbering_style_text(options.numbering_style)},
        {"RestartNumbering", restart_numbering_text(options.restart_numbering)},
        {"ShowPrefixSuffix", prefix_suffix_text(options.show_prefix_suffix)},
        {"MarkerPositioning", marker_positioning_text(options.superscript_marker, options.ruby_marker)},
    };
    // A null text marks a code without a name, and its child is skipped while the others are still
    // written in table order.
    for (const auto& [name, text] : enumerations) {
        if (text) push_typed_element(properties, name, "enumeration", text);
    }
    // add_rule also adds to properties, so this block must run before that list is moved into the
    // element below.
    if (rules) {
        a.emplace_back("NoSplitting", bool_text(rules->no_splitting));
        add_rule(context, "Rule", rules->rule, a, properties);
        add_rule(context, "ContinuingRule", rules->continuing_rule, a, properties);
    }
    // No empty Properties element is written when every enumeration is unnamed and no rule adds a
    // child.
    if (!properties.empty()) {
        element.children.push_back(Element{"Properties", {}, std::move(properties), std::nullopt});
    }
    return element;
}

}  // namespace

// Name and type are copied into owned strings, so a temporary such as the result of rule_name may
// be passed.
void push_typed_element(std::vector<Element>& elements, std::string_view name,
                        std::string_view type, AttributeText text) {
    Element element{std::string(name), {}, {}, std::move(text)};
    element.attributes.emplace_back("type", std::string(type));
    elements.push_back(std::move(element));
}

Element write_footnote_options(const WriterContext& context) {
    const Document& document = context.document;
    // The presence of the options decides, not their content: options that hold only zeros still
    // go through stored_element.
    if (const auto& options = document.preferences.footnote_options) {
        return stored_element(context, *options);
    }
    return defaults_element(document.version_major);
}

void add_footnote_option(const WriterContext& context, PreferencesPart& part) {
    part.settings.push_back(write_footnote_options(context));
}

}  // namespace quib
