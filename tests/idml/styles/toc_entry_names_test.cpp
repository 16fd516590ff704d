#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/styles/styles_part.hpp"
#include "idml/values/values.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {
// Its own scope: the folder's tests share one translation unit.
namespace toc_entry_names {

using namespace fixture::styles;

constexpr std::uint32_t kRootStyle = 9;
constexpr std::uint32_t kStyle = 10;
constexpr std::uint32_t kRootGroup = 101;
constexpr std::uint32_t kFirstGroup = 110;
constexpr std::uint32_t kToc = 50;
// U+E00B, between the names of the path a TOC entry stores.
const std::string kPathSeparator = "\xEE\x80\x8B";

void collect_names(const Element& e, std::string_view tag, std::vector<std::string>& names) {
    if (e.name == tag) {
        const std::string* name = e.attribute("Name");
        names.push_back(name ? *name : "(no Name)");
    }
    for (const Element& child : e.children) collect_names(child, tag, names);
}

struct EntryCase {
    const char* what;
    std::vector<std::string> groups;  // outermost first
    std::string style;
    bool builtin;
    std::string name;  // the Name the style and the entry both have
};

// A TOC entry names its paragraph style as the style's Name does: a colon
// within a group's or the style's name escaped, a backslash kept, "$ID/" in
// front of a built-in style, whatever its group.
TEST(TocEntryNameTest, AnEntryNamesItsStyleAsTheStylesNameDoes) {
    const EntryCase cases[] = {
        {"no colon", {"Heads"}, "BH", false, "Heads:BH"},
        {"a colon in the style's name", {"Titles"}, "chapter: title", false, "Titles:chapter\\: title"},
        {"a colon between capitals", {"Heads"}, "BM:TA", false, "Heads:BM\\:TA"},
        {"an escaped colon", {"Heads"}, "a\\:b", false, "Heads:a\\\\:b"},
        {"two backslashes", {"Back\\\\slash"}, "x\\\\y", false, "Back\\\\slash:x\\\\y"},
        {"colons in nested groups", {"Ti:tles", "Sub\\:heads"}, "Head", false,
         "Ti\\:tles:Sub\\\\:heads:Head"},
        {"a built-in style", {}, "[No para:graph style]", true, "$ID/[No para\\:graph style]"},
        {"a built-in style in a group", {"Ki:t"}, "Std:Head", true, "$ID/Ki\\:t:Std\\:Head"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        StyleObjects o(ByteOrder::Little);
        TextStyleRecordSpec root;
        root.name = "[No paragraph style]";
        root.builtin = true;
        o.text_style(kRootStyle, root);
        TextStyleRecordSpec style;
        style.name = c.style;
        style.builtin = c.builtin;
        o.text_style(kStyle, style);
        // Each group holds the next, the innermost the style.
        std::string path;
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            const bool innermost = i + 1 == c.groups.size();
            const auto uid = static_cast<std::uint32_t>(kFirstGroup + i);
            o.named_group(uid, c.groups[i], {innermost ? kStyle : uid + 1});
            path += c.groups[i] + kPathSeparator;
        }
        o.root_group(kRootGroup, kParagraphStyleRoot,
                     {kRootStyle, c.groups.empty() ? kStyle : kFirstGroup});
        TocStyleSpec toc;
        toc.options = {0, 0, 0, 0};
        toc.entries = std::vector<TocEntrySpec>{{path + c.style, c.builtin, kStyle}};
        o.toc_style(kToc, toc);
        auto document = read_style_document(ByteOrder::Little, o.take());
        ASSERT_TRUE(document) << display_error(document.error());
        const WriterContext context(*document, "toc");
        const Element part = parse_values_xml(write_styles_xml(context));

        std::vector<std::string> entries;
        collect_names(part, "TOCStyleEntry", entries);
        EXPECT_EQ(entries, std::vector<std::string>{c.name});
        std::vector<std::string> styles;
        collect_names(part, "ParagraphStyle", styles);
        const std::set<std::string> written(styles.begin(), styles.end());
        for (const std::string& entry : entries) {
            EXPECT_TRUE(written.contains(entry)) << entry << " among " << testing::PrintToString(styles);
        }
    }
}

}  // namespace toc_entry_names
}  // namespace
}  // namespace quib
