// The default XML tag names and tag colours of stories, tables, cells and
// images.
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kXmlTagChunk = 0xBF4F;

struct TagRow {
    const char* name;    // nullptr: the record is read and dropped
    const char* colour;
};

constexpr TagRow kTagRows[] = {
    {"DefaultStoryTagName", "DefaultStoryTagColor"},
    {"DefaultTableTagName", "DefaultTableTagColor"},
    {nullptr, nullptr},
    {"DefaultCellTagName", "DefaultCellTagColor"},
    {"DefaultImageTagName", "DefaultImageTagColor"},
};

}  // namespace

// Every short read and every colour that cannot be read end the preference read.
StepResult read_xml_tag_preferences(PrefsStep& step) {
    auto chunk = step.chunk(kXmlTagChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    for (const TagRow& row : kTagRows) {
        auto count = cursor.read_u32();
        if (!count) return std::unexpected(count.error());
        auto name = cursor.read_utf16_string(*count);
        if (!name) return std::unexpected(name.error());
        auto uid = cursor.read_u32();
        if (!uid) return std::unexpected(uid.error());
        if (!row.name) continue;
        step.push("XMLPreference", row.name, std::move(*name));
        auto colour = read_ui_colour(step.reader, *uid);
        if (!colour) return std::unexpected(colour.error());
        if (*colour) step.push_colour("XMLPreference", row.colour, **colour);
    }
    return {};
}

}  // namespace quib
