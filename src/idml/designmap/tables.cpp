// Composition tables, numbering lists, named grids and motion presets.
#include <algorithm>
#include <array>
#include <utility>

#include "idml/attrs/mappers.hpp"
#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Builtin names get the "$ID/" prefix, so a builtin table "Hard" becomes "$ID/Hard" and stays
// distinct from a user's table "Hard", both in Name and in the Self built from it.
std::string display_name(std::string_view name, bool builtin) {
    return builtin ? "$ID/" + std::string(name) : std::string(name);
}

// The Self joins the element name and the escaped display name, while Name holds the display name
// unescaped. Since the element name is part of the Self, a kinsoku and a mojikumi table may share
// a name.
void write_table(const WriterContext& context, XmlWriter& writer, const CjkTable& table,
                 std::string_view element) {
    const std::string name = display_name(table.name, table.builtin);
    const AttributeText* self =
        context.selves.claim(std::string(element) + "/" + escape_name(name),
                             {"composition table name taken", "composition table", table.uid});
    // The claim comes before start_element, so a refused table leaves no half-open element behind.
    if (!self) return;
    writer.start_element(element);
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", name);
    if (table.kinsoku) {
        writer.set_attribute("CantBeginLineChars", table.kinsoku->cant_begin_line_chars);
        writer.set_attribute("CantEndLineChars", table.kinsoku->cant_end_line_chars);
        writer.set_attribute("HangingPunctuationChars", table.kinsoku->hanging_punctuation_chars);
        writer.set_attribute("CantBeSeparatedChars", table.kinsoku->cant_be_separated_chars);
    }
    // This has to stay the last step before the end: it adds one more attribute to the open table
    // element and then opens children, after which the start tag can take no attributes.
    if (table.settings) write_mojikumi_table(writer, *table.settings);
    writer.end_element();
}

// Searched in order by index_header_set_name; the first member is the group id to match, the
// second the header set name to write.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kIndexHeaderSets = {{
    {"IDX_Basic", "BasicLatin"},
    {"IDX_Czech", "Czech"},
    {"IDX_Spanish", "Spanish"},
    {"IDX_Russian", "Russian"},
    {"IDX_AllHira", "HiraganaAll"},
    {"IDX_ChinesePinyin", "ChinesePinyin"},
    {"IDX_ChineseStroke", "ChineseStrokeCount"},
    {"IDX_KoreanConsonant", "KoreanConsonant"},
}};

}  // namespace

// Two passes over the same list put every kinsoku table before the first mojikumi table, and each
// kind keeps the document's order.
void write_composition_tables(const WriterContext& context, XmlWriter& writer) {
    const std::vector<CjkTable>& tables = context.document.cjk_tables;
    for (const CjkTable& table : tables) {
        if (!table.is_mojikumi) write_table(context, writer, table, "KinsokuTable");
    }
    for (const CjkTable& table : tables) {
        if (table.is_mojikumi) write_table(context, writer, table, "MojikumiTable");
    }
}

// Expects the table element to be open with no child yet, and leaves it open for the caller to
// end. Set 0 is written as "Nothing"; another number is looked up by a built key, so 3 asks for
// "kMojikumiDefaultName3". A key without a name leaves the attribute out and the rest is still
// written.
void write_mojikumi_table(XmlWriter& writer, const MojikumiSettings& settings) {
    if (settings.based_on_set == 0) {
        writer.set_attribute("BasedOnMojikumiSet", "Nothing");
    } else if (const auto name = kinsoku_mojikumi_idml_name(
                   "kMojikumiDefaultName" + std::to_string(settings.based_on_set))) {
        writer.set_attribute("BasedOnMojikumiSet", *name);
    }
    // Both wrapper elements are written even when there are no entries, which gives an empty list
    // rather than none.
    writer.start_element("Properties");
    writer.start_element("OverrideMojikumiAkiList");
    for (const MojikumiAkiEntry& entry : settings.entries) {
        writer.write_empty_element(
            "OverrideMojikumiAkiType",
            {{"TargetMojikumiClass", std::to_string(entry.target_class)},
             {"SideMojikumiClass", std::to_string(entry.side_class)},
             {"SideIsAfterTarget", boolean_text(entry.side_is_after_target)},
             {"Minimum", format_number(entry.minimum)},
             {"Desired", format_number(entry.desired)},
             {"Maximum", format_number(entry.maximum)},
             {"CompressionPriority", std::to_string(entry.compression_priority)},
             {"AkiDoesNotFloat", boolean_text(entry.aki_does_not_float)}});
    }
    writer.end_element();
    writer.end_element();
}

// The table is asked first, so a listed group id wins even if it equals the option's name. A group
// named like the option itself gives "Nothing"; any other id gives nullopt, which lets the caller
// tell an unknown group from one without a header set.
std::optional<std::string_view> index_header_set_name(std::string_view option_name,
                                                      std::string_view group_id) {
    for (const auto& [id, header_set] : kIndexHeaderSets) {
        if (id == group_id) return header_set;
    }
    if (group_id == option_name) return "Nothing";
    return std::nullopt;
}

// The default values of paragraphs name the default list: when the document
// has none of that name, it is written first, as a new document holds it.
// Only a document that has lists, none of them the default, is warned of it.
// A list named like an earlier one is left out: its name names the first.
void write_numbering_lists(const WriterContext& context, XmlWriter& writer) {
    constexpr ProgramText kDefaultList = "$ID/[Default]";
    const std::vector<NumberingList>& lists = context.document.numbering_lists;
    // Used for both the default list and the document's own lists, so all of them claim their
    // Selfs in the same way and the earlier one keeps a shared name.
    const auto write_list = [&](const NumberingList& list) {
        const AttributeText* self = context.selves.claim(
            "NumberingList/" + escape_name(list.name), {"numbering list name taken", "numbering list", list.uid});
        if (!self) return;
        writer.start_element("NumberingList");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", list.name);
        writer.set_attribute("ContinueNumbersAcrossStories", boolean_text(list.continue_across_stories));
        writer.set_attribute("ContinueNumbersAcrossDocuments", boolean_text(list.continue_across_documents));
        writer.end_element();
    };
    // none_of is also true for an empty collection, hence the separate test for emptiness before
    // the warning.
    if (std::ranges::none_of(lists, [&](const NumberingList& list) { return list.name == kDefaultList; })) {
        if (!lists.empty()) {
            push_writer_warning(context, "numbering list " + kDefaultList +
                                             " is not in the document; written from the defaults");
        }
        // Only the name is set; the UID and both continue flags keep the values a new record
        // starts with.
        NumberingList standard;
        standard.name = kDefaultList.view();
        write_list(standard);
    }
    for (const NumberingList& list : lists) write_list(list);
}

// The "$ID/" prefix is added before escaping, so it passes through escape_name together with the
// name.
std::string named_grid_self_id(const NamedGrid& grid) {
    return "NamedGrid/" + escape_name(display_name(grid.name, grid.name_builtin));
}

// A grid that has no data of its own is written with the document's layout grid data, which is
// found once before the loop.
void write_named_grids(const WriterContext& context, XmlWriter& writer) {
    const Document& document = context.document;
    const GridData* layout_grid = nullptr;
    for (const GridDataPreference& preference : document.preferences.grid_data) {
        if (preference.element == "LayoutGridDataInformation") {
            // Points into the document's preferences and is not a copy; the first matching
            // preference wins, and the pointer stays null when there is none.
            layout_grid = &preference.grid;
            break;
        }
    }
    for (const NamedGrid& grid : document.named_grids) {
        const AttributeText* self =
            context.selves.claim(named_grid_self_id(grid), {"named grid name taken", "named grid", grid.uid});
        if (!self) continue;
        writer.start_element("NamedGrid");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", display_name(grid.name, grid.name_builtin));
        // Own data comes first, then the layout grid. When both are missing, the element is still
        // written with just its Self and Name.
        const GridData* data = grid.grid_data ? &*grid.grid_data : layout_grid;
        if (data) write_grid_data_information(context, writer, *data);
        writer.end_element();
    }
}

// The Self comes from the preset's UID, not its name, so two presets with the same name can both
// be written. The three lock attributes are constants and do not depend on the preset.
void write_motion_presets(const WriterContext& context, XmlWriter& writer) {
    for (const MotionPreset& preset : context.document.motion_presets) {
        const AttributeText* self =
            context.selves.claim(format_object_ref(preset.uid), {kSelfTaken, "motion preset", preset.uid});
        if (!self) continue;
        writer.start_element("MotionPreset");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", format_flagged_string(preset.name));
        writer.set_attribute("EditLocked", "false");
        writer.set_attribute("DeleteLocked", "false");
        writer.set_attribute("NameLocked", "false");
        writer.start_element("Properties");
        writer.start_element("Contents");
        // A CDATA section cannot contain "]]>", so contents with that sequence have to be spread
        // over more than one section.
        writer.write_split_cdata(preset.contents);
        writer.end_element();
        writer.end_element();
        writer.end_element();
    }
}

}  // namespace quib
