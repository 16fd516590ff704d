// Chunks and objects of the style family, for the tests of the style readers
// and of Resources/Styles.xml.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "indd_builder.hpp"
#include "model/document.hpp"

namespace quib::fixture::styles {

// The name record (chunk 0x230) of a paragraph or character style. The name
// starts after the fixed fields, so P = 22 + padding.
struct TextStyleRecordSpec {
    std::uint32_t next_style = 0;
    std::uint32_t based_on = 0;
    std::size_t padding = 0;           // unread bytes after the based-on UID
    std::uint32_t preview_colour = 0;  // the UI-colour UID at P - 14
    std::uint32_t key = 0;
    std::uint16_t modifiers = 0;
    bool paragraph = true;
    bool imported = false;
    std::string name = "Body";
    bool builtin = false;
    ByteVec tail{};  // bytes after the name
};
ByteVec text_style_record(ByteOrder order, const TextStyleRecordSpec& spec);

// A tagged string of 36 Latin-1 characters as style unique ids are stored
// (little-endian documents).
ByteVec unique_id_string(std::string_view id);

// The name record of a table or cell style: four unread bytes, the based-on
// UID, four unread bytes, then the name.
ByteVec named_style_record(ByteOrder order, std::uint32_t based_on, std::string_view name,
                           bool builtin = false);

// A 16-bit entry count and the entries.
ByteVec counted_attribute_chunk(ByteOrder order, const std::vector<AttributeSpec>& entries);

// Chunk 0x28F0: the maps (type, tag, class and attribute pairs), then the
// trailing 16-bit values.
struct ExportTagMapSpec {
    std::string type;
    std::string tag;
    std::string class_name;
    std::vector<std::pair<std::string, std::string>> attributes{};
};
ByteVec export_tags_chunk(ByteOrder order, const std::vector<ExportTagMapSpec>& maps,
                          const std::vector<std::uint16_t>& trailing);

// Chunk 0x11605 of a TOC style.
struct TocEntrySpec {
    std::string name;
    bool builtin = false;
    std::uint32_t format_style = 0;
    std::uint16_t level = 1;
    std::uint16_t page_number_position = 0;
    std::uint32_t page_number_style = 0;
    std::string separator = "\t";
    std::uint32_t separator_style = 0;
};
struct TocStyleSpec {
    std::string name = "TOC";
    bool builtin = false;
    bool include_book_documents = false;
    bool create_bookmarks = true;
    std::uint32_t title_style = 0;
    std::string title = "Contents";
    std::vector<std::uint16_t> options{};
    std::optional<std::vector<TocEntrySpec>> entries{};  // none: no entry list at all
    ByteVec tail{};
};
ByteVec toc_style_chunk(ByteOrder order, const TocStyleSpec& spec);

// The members of a group as stored: an 8-byte header, a count and the UIDs.
ByteVec group_member_list(ByteOrder order, const std::vector<std::uint32_t>& members);

// A UI colour object's chunk 0x1F01 holding an RGB colour.
ByteVec rgb_ui_colour_chunk(ByteOrder order, double red, double green, double blue);

// Objects of the style family, each a chunk run in the document's order.
class StyleObjects {
public:
    explicit StyleObjects(ByteOrder order) : order_(order) {}

    ByteOrder order() const { return order_; }
    StyleObjects& object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks);
    // Class 0x205 with its name record and, when given, its attribute list.
    StyleObjects& text_style(std::uint32_t uid, const TextStyleRecordSpec& spec,
                             const std::vector<AttributeSpec>& attributes = {});
    // Class 0xB63F or 0x2021A.
    StyleObjects& table_style(std::uint32_t uid, std::uint32_t based_on, std::string_view name,
                              bool builtin = false,
                              const std::vector<AttributeSpec>& attributes = {});
    StyleObjects& cell_style(std::uint32_t uid, std::uint32_t based_on, std::string_view name,
                             bool builtin = false,
                             const std::vector<AttributeSpec>& attributes = {});
    // A named group (class 0xCA8B) and a family's root group (class 0xCA8C
    // with the family's root kind as its value).
    StyleObjects& named_group(std::uint32_t uid, std::string_view name,
                              const std::vector<std::uint32_t>& members);
    StyleObjects& root_group(std::uint32_t uid, std::uint32_t root_kind,
                             const std::vector<std::uint32_t>& members);
    StyleObjects& toc_style(std::uint32_t uid, const TocStyleSpec& spec);

    std::vector<ObjectSpec> take() { return std::move(objects_); }

private:
    ByteOrder order_;
    std::vector<ObjectSpec> objects_;
};

// A document of the objects every real document holds
// (hostile_names::document_basics) but those whose UIDs `left_out` names,
// with the objects `more` and one story (UID 0x100, listed by the root): a
// paragraph "ab" for each entry of `runs`, set in its paragraph and
// character style UIDs. The root lists `spreads`, when given, among `more`.
struct AppliedStyles {
    std::uint32_t paragraph = 0;
    std::uint32_t character = 0;
};
ByteVec document_applying_styles(const std::vector<std::uint32_t>& left_out,
                                 std::vector<ObjectSpec> more,
                                 const std::vector<AppliedStyles>& runs,
                                 const std::vector<std::uint32_t>& spreads = {});

// Reads the objects as a whole document (with an empty root object) of the
// version; the reader's warnings go to `warnings`.
Expected<Document> read_style_document(ByteOrder order, std::vector<ObjectSpec> objects,
                                       std::vector<std::string>* warnings = nullptr,
                                       std::uint32_t major = 16, std::uint32_t minor = 4);

}  // namespace quib::fixture::styles
