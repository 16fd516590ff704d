/*
 * Turns the paragraph and character style mappings of a document or story into childless elements
 * inside the element that is already open, paragraph mappings first. Both lists go through one
 * routine, which picks the rule name, marks group names, claims a Self on the shared context and
 * only then opens the element. A mapping with an unknown rule is reported and skipped, and the
 * rest of its list is still written. Table and cell mappings reach this code only as a count,
 * which becomes a single warning.
 */
#include "idml/designmap/style_mappings.hpp"

#include <span>
#include <string>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/styles/style.hpp"

namespace quib {

namespace {

// The Self is the parent's Self, the element name and the index: with parent "d", the third
// paragraph mapping gets "dParaStyleMapping2". The index also counts skipped mappings, so the
// numbers may have gaps.
void write_group(const WriterContext& context, XmlWriter& writer, std::string_view parent_self,
                 ProgramText group, std::span<const StyleMapping> mappings) {
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const StyleMapping& mapping = mappings[i];
        std::string_view rule;
        std::string source = mapping.source_name;
        std::string destination = mapping.destination_name;
        switch (mapping.rule) {
            case 0:
                rule = "StyleMappingRule";
                break;
            case 1:
                rule = "GroupMappingRule";
                // A group is named by its name plus ":*". Rule 1 maps group to group and marks
                // both sides; rule 2 maps one style to a group and marks only the destination.
                source += ":*";
                destination += ":*";
                break;
            case 2:
                rule = "StyleToGroupMappingRule";
                destination += ":*";
                break;
            default:
                push_writer_warning(context, "style mapping rule unknown", [&] {
                    return shown_text(parent_self) + ": " + group + " " +
                           decimal(i) + " with rule " + decimal(mapping.rule) +
                           " left out";
                });
                // This continues the loop over the mappings, not the switch, so no Self is claimed
                // for a mapping that is not written.
                continue;
        }
        const AttributeText* self =
            context.selves.claim(std::string(parent_self) + std::string(group.view()) + std::to_string(i),
                                 {kSelfTaken, "style mapping", static_cast<std::uint32_t>(i)});
        if (!self) continue;
        writer.start_element(group.view());
        writer.set_attribute("Self", *self);
        writer.set_attribute("SourceStyleName", source);
        writer.set_attribute("DestinationStyleName", destination);
        writer.set_attribute("MappingRuleType", rule);
        writer.end_element();
    }
}

}  // namespace

void write_style_mappings(const WriterContext& context, XmlWriter& writer,
                          std::string_view parent_self, const StyleMappings& mappings) {
    write_group(context, writer, parent_self, "ParaStyleMapping", mappings.paragraph);
    write_group(context, writer, parent_self, "CharStyleMapping", mappings.character);
    if (mappings.left_out_count != 0) {
        push_writer_warning(context, "table or cell style mappings left out", [&] {
            return shown_text(parent_self) + ": " + decimal(mappings.left_out_count) +
                   " table or cell style mappings left out";
        });
    }
}

}  // namespace quib
