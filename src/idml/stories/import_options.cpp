/*
 * Builds the typed lists that describe text and spreadsheet import options, and turns such a list
 * into an element node. The items carry a type and a value but no name, so their order is what
 * tells them apart. A builder gives no list at all when a stored code has no known name; otherwise
 * its result can go to list_property_node.
 */
#include "idml/stories/import_options.hpp"

#include <string>

namespace quib {

namespace {

// The newest versions add one flag to the Word list.
constexpr std::uint32_t kLastShortWordListVersion = 13;

// Any value but 0 counts as true, so 2 gives "true" as 1 does.
TypedItem flag(std::uint32_t value) { return {"boolean", value != 0 ? "true" : "false"}; }
TypedItem boolean(bool value) { return {"boolean", value ? "true" : "false"}; }
TypedItem enumeration(std::string_view name) { return {"enumeration", std::string(name)}; }

std::optional<std::string_view> page_break_name(std::uint32_t code) {
    if (code == 0) return "PageBreak";
    if (code == 2) return "None";
    return std::nullopt;
}

std::optional<std::string_view> style_clash_name(std::uint32_t code) {
    if (code == 0) return "ResolveClashUseExisting";
    if (code == 2) return "ResolveClashAutoRename";
    return std::nullopt;
}

std::optional<std::string_view> table_formatting_name(std::uint32_t code) {
    if (code == 0) return "ExcelFormattedTable";
    if (code == 1) return "ExcelUnformattedTable";
    return std::nullopt;
}

}  // namespace

std::optional<TypedList> word_import_option_items(const WordImportOptions& options,
                                                  std::uint32_t version_major) {
    // Values counted from 1, as the list names them.
    const auto value = [&](std::size_t n) { return options.values[n - 1]; };
    // Counted from 1, value(6) reads options.values[5].
    const auto page_break = page_break_name(value(6));
    const auto paragraph_clash = style_clash_name(value(12));
    const auto character_clash = style_clash_name(value(13));
    // One code without a name, such as page break code 1, gives up the whole list, since leaving
    // out a single item would shift those after it.
    if (!page_break || !paragraph_clash || !character_clash) return std::nullopt;
    TypedList items{flag(value(1)),
                    flag(value(2)),
                    enumeration(*page_break),
                    boolean(true),
                    enumeration("UnformattedTable"),
                    flag(value(9)),
                    flag(value(10)),
                    boolean(false),
                    enumeration(*paragraph_clash),
                    enumeration(*character_clash),
                    flag(value(15)),
                    flag(value(16)),
                    flag(value(17)),
                    flag(value(18))};
    // Goes in as the fifteenth item, ahead of the fixed tail: version 13 gives 19 items, version
    // 14 gives 20.
    if (version_major > kLastShortWordListVersion) items.push_back(boolean(false));
    items.push_back(boolean(true));
    items.push_back(boolean(true));
    items.push_back({"long", std::to_string(value(5))});
    items.push_back(boolean(false));
    items.push_back(boolean(false));
    return items;
}

std::optional<TypedList> excel_import_option_items(const ExcelImportOptions& options) {
    const auto formatting = table_formatting_name(options.table_formatting);
    if (!formatting) return std::nullopt;
    // The strings go in as s3, s1, s2, not in the order of their numbers.
    return TypedList{enumeration("Spreadsheet"), {"long", "3"},       boolean(false),
                     enumeration(*formatting),   boolean(true),       boolean(true),
                     {"string", options.s3},     {"string", options.s1}, {"string", options.s2},
                     {"long", "1"}};
}

// Each item becomes a ListItem child in list order; an empty list gives a node with its type
// attribute and no children.
Element list_property_node(std::string_view name, const TypedList& items) {
    Element node;
    node.name = std::string(name);
    node.attributes.emplace_back("type", "list");
    for (const TypedItem& item : items) {
        Element child;
        child.name = "ListItem";
        child.attributes.emplace_back("type", item.type);
        child.text = item.value;
        node.children.push_back(std::move(child));
    }
    return node;
}

}  // namespace quib
