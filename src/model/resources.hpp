// The document-level records found by class among all objects, and the
// smaller records of the root object.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/records/cjk.hpp"
#include "model/colour/colour.hpp"
#include "model/fonts/font.hpp"
#include "model/hyperlinks/hyperlink.hpp"
#include "model/records/records.hpp"
#include "model/styles/style.hpp"
#include "object.hpp"

namespace quib {

class Reader;

// A dictionary service of a language: its kind code and name.
struct LanguageVendor {
    std::uint8_t code = 0;
    std::string name;

    bool operator==(const LanguageVendor&) const = default;
};

// Opening then closing quote, two characters per text.
struct LanguageQuotes {
    std::string single_quotes;
    std::string double_quotes;

    bool operator==(const LanguageQuotes&) const = default;
};

struct Language {
    std::string name;
    std::uint32_t uid = 0;
    std::uint16_t language_id = 0;
    std::string primary_name;
    std::string sublanguage_name;
    std::optional<LanguageQuotes> quotes;
    LanguageVendor spelling_vendor;
    LanguageVendor hyphenation_vendor;

    bool operator==(const Language&) const = default;
};

struct XmlTag {
    std::string name;
    std::optional<UiColour> colour;
    std::uint32_t uid = 0;
};

struct TextVariableSettings {
    std::string text_before;
    std::string text_after;
    std::uint32_t first_value = 0;  // chapter number format, or match-style change case
    std::uint32_t second_value = 0;
    std::uint32_t third_value = 0;  // match-style search strategy: 0 first, 1 last on page

    bool operator==(const TextVariableSettings&) const = default;
};

struct TextVariable {
    std::string name;
    std::uint32_t uid = 0;
    std::string format;
    std::uint32_t variable_type = 0;
    std::optional<TextVariableSettings> settings;
    std::optional<std::uint32_t> applied_style;  // match-style variables only
    bool default_settings = false;               // the tail matches its kind's defaults
};

struct NumberingList {
    std::string name;
    std::uint32_t uid = 0;
    bool continue_across_stories = false;
    bool continue_across_documents = false;
};

struct IndexTopic {
    std::string name;
    std::string sort_order;
    std::vector<std::uint32_t> page_references;
    std::vector<IndexTopic> topics;
};

struct Index {
    std::uint32_t uid = 0;
    std::vector<IndexTopic> topics;
};

struct IndexSortOption {
    std::string name;
    bool include = false;
    std::optional<std::string> header_type;
};

struct Article {
    std::string name;
    std::vector<std::uint32_t> members;
    std::uint32_t uid = 0;
};

struct NamedGrid {
    std::string name;
    bool name_builtin = false;
    std::optional<GridData> grid_data;
    std::uint32_t uid = 0;
};

struct DocumentUser {
    std::uint8_t name_flag = 0;  // 2 marks the unknown user
    std::string name;

    bool operator==(const DocumentUser&) const = default;
};

struct VersionRecord {
    std::uint16_t first_code = 0;
    std::uint16_t second_code = 0;
    std::string text;
};

// What the walk over every object gathers, by the class of each object.
struct DocumentResources {
    std::map<std::uint32_t, TextStyle> text_styles;
    std::vector<Colour> colours;
    std::vector<MixedInk> mixed_inks;
    std::vector<TintSource> tint_sources;
    std::vector<Gradient> gradients;
    std::map<std::uint32_t, SwatchSelfId> self_ids;
    std::map<std::uint32_t, SharedFontFamily> font_families;
    std::map<std::uint32_t, std::string> language_names;
    std::vector<Language> languages;
    std::map<std::uint32_t, StyleGroup> style_groups;
    std::map<std::uint32_t, ObjectStyle> object_styles;
    std::map<std::uint32_t, NamedStyle> cell_styles;
    std::map<std::uint32_t, NamedStyle> table_styles;
    std::vector<TextVariable> text_variables;
    std::vector<Hyperlink> hyperlinks;
    std::map<std::uint32_t, HyperlinkTextSource> hyperlink_text_sources;
    std::vector<HyperlinkPageItemSource> hyperlink_page_item_sources;
    std::vector<HyperlinkDestination> hyperlink_destinations;
    std::map<std::uint32_t, Bookmark> bookmarks;
    std::map<std::uint32_t, CrossReferenceFormat> cross_reference_formats;
    std::vector<CompositeFont> composite_fonts;
    HashMap<std::uint32_t, CompositeFontEntry> composite_font_entries;
    std::vector<CjkTable> cjk_tables;
    std::vector<XmlTag> xml_tags;
    HashMap<std::uint32_t, std::string> xml_tag_names;
    std::vector<Ink> inks;
    HashMap<std::uint32_t, ColourGroup> colour_groups;
    FontReferences font_references;
    // Work of the walk, not carried into the document.
    MixedInkListCache mixed_ink_lists;
};

Expected<DocumentResources> read_resource_objects(Reader& reader);

// (32-bit value at 2, 16-bit value at 6) of a chunk whose first byte is 2.
std::optional<std::pair<std::uint32_t, std::uint16_t>> read_type2_pair(bool big_endian, Bytes chunk);

std::vector<NamedGrid> read_named_grids(Reader& reader);
std::vector<IndexSortOption> read_index_sort_options(Reader& reader);
Expected<std::optional<Index>> read_index(Reader& reader);
std::vector<Article> read_articles(Reader& reader);
Expected<std::vector<NumberingList>> read_numbering_lists(Reader& reader);

// Nothing when the object holds no chunk 0x28BD.
Expected<std::optional<TextVariable>> read_text_variable_settings(std::uint32_t uid,
                                                                  const Object& object);

// Leaves an object out by returning an error; what a branch stored stays.
Expected<void> read_resource_object(Reader& reader, DocumentResources& resources,
                                    std::uint32_t uid, std::uint32_t class_id);

}  // namespace quib
