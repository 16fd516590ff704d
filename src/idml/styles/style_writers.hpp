// The element writers of Resources/Styles.xml, by family: paragraph and
// character styles, their groups, table and cell styles, TOC styles and the
// object-style root. write_styles_xml (idml/styles/styles_part.cpp) puts them together.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/element.hpp"
#include "idml/typed.hpp"
#include "keyed_hash.hpp"

namespace quib {

class XmlWriter;
struct WriterContext;
struct Document;
struct NamedStyle;
struct StyleGroup;
struct TextStyle;

// What one text family (character or paragraph styles) has written so far.
struct TextFamilySets {
    HashSet<std::uint32_t> uids;
    std::set<std::string> references;
};

// One text or table family: its root kind and element names.
struct StyleFamily {
    std::uint32_t root_kind;
    std::string_view root_element;
    std::string_view style_element;
    std::string_view group_element;
    bool paragraph;  // text families: the styles' paragraph flag
};

// Whether the document's version, or its last-saved version, reaches
// (major, minor).
bool document_version_at_least(const Document& document, std::uint32_t major, std::uint32_t minor);

// Sets the attribute only when the open start tag does not hold it yet: the
// element defaults never replace the style's own values.
void set_attribute_if_absent(XmlWriter& writer, std::string_view name, const AttributeText& value);

// The root style of a family: built in, no BasedOn, a name beginning "[No ".
bool is_root_text_style(const TextStyle& style);

// One ParagraphStyle or CharacterStyle element.
void write_text_style(const WriterContext& context, XmlWriter& writer, const TextStyle& style,
                      std::string_view element_name);

// The merged RootStyleValues defaults of a root style: its attributes
// without the names given, its Properties children without those the
// entries name, and its other children.
struct RootStyleDefaults {
    ElementAttributes attributes;
    std::vector<Element> properties;
    std::vector<Element> others;
};
RootStyleDefaults merge_root_style_defaults(std::uint32_t version_major,
                                            std::string_view element_name,
                                            std::span<const std::string> left_out_names,
                                            const std::vector<PropertyEntry>& left_out_entries);

// SplitDocument, EmitCss and IncludeClass from the option codes (0 false,
// 1 true), each from the version that knows it.
std::vector<AttributePair> export_option_attributes(const Document& document,
                                                    std::span<const std::uint16_t> codes,
                                                    bool allow_split_document);

void remove_kerning_value(std::vector<AttributePair>& pairs);

// Below major 8, drops every TabList entry that is an empty list of records.
void drop_empty_tab_list(std::vector<PropertyEntry>& entries, std::uint32_t version_major);

// The members of a text family's group, depth first. A style is written
// once per family: a UID or reference text written before, or a style of
// the other family, is left out with a warning.
void write_text_style_group(const WriterContext& context, XmlWriter& writer,
                            const StyleGroup& group, const StyleFamily& family,
                            TextFamilySets& written);

// The members of a table or cell group, depth first; each Self id once.
void write_table_style_group(const WriterContext& context, XmlWriter& writer,
                             const StyleGroup& group, std::string_view style_element,
                             const std::map<std::uint32_t, NamedStyle>& styles,
                             std::set<std::string>& written);

// One TableStyle or CellStyle element.
void write_table_style(const WriterContext& context, XmlWriter& writer,
                       std::string_view element_name, const NamedStyle& style,
                       const std::map<std::uint32_t, NamedStyle>& styles);

// The default element first in a table or cell root group: "[None]" or
// "[No table style]" from the RootStyleValues defaults (and, for tables, the
// document's own "[No table style]" record).
void write_default_table_style(const WriterContext& context, XmlWriter& writer,
                               std::string_view element_name);

// The document's own record of the family's default style, if it has one.
const NamedStyle* find_default_table_style(const std::map<std::uint32_t, NamedStyle>& styles,
                                           std::string_view default_name);

// One TOCStyle element per TOC style of the document, in list order.
void write_toc_styles(const WriterContext& context, XmlWriter& writer);

// RootObjectStyleGroup with one ObjectStyle per object style, flat and in
// UID order.
void write_object_style_group(const WriterContext& context, XmlWriter& writer);

// The Self of a family's root group element, claimed: the root group's UID
// as an object reference, or the element name when the family has no root
// group; null when the package holds it already.
const AttributeText* claim_root_group_self(const WriterContext& context, std::uint32_t root_kind,
                                           std::string_view root_element);

// The family's root group: the first group in UID order of that root kind.
const StyleGroup* find_root_group(const Document& document, std::uint32_t root_kind);

}  // namespace quib
