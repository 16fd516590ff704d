/*
 * Builds documents around one long name and a chosen number of records that would repeat it. The
 * style fixtures share grouped_styles, which turns a list of names into the members of one group,
 * so a style's place in the list fixes its UID. named_destination starts from one frame, link and
 * URL destination, then adds records of a single kind; for the uses that cannot be written, one
 * tie between those records and the rest is left out or broken.
 */
#include "hostile_path_fixtures.hpp"

#include <string>
#include <utility>
#include <vector>

#include "hostile_chain_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "style_fixtures.hpp"

namespace quib::fixture::hostile_paths {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kIndexClass = 0x13004;
constexpr std::uint32_t kIndexSectionClass = 0x13005;
constexpr std::uint32_t kRootGroup = 0x20;
// Member i takes this plus i, so the first name in a list gets 0x1000 and the second 0x1001; the
// fixtures count on this to refer to a style before it is built.
constexpr std::uint32_t kFirstMember = 0x1000;
constexpr std::uint32_t kBookmarkListChunk = 0x13501;

// The styles as members of kGroup, named by `group_letters` letters, below
// the paragraph root group beside `more_members`, in a document whose
// story's one run applies `applied`.
ByteVec grouped_styles(styles::StyleObjects& styles, std::size_t group_letters, const std::vector<std::string>& names,
                       std::vector<std::uint32_t> more_members = {}, std::uint32_t applied = 0) {
    std::vector<std::uint32_t> members;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto uid = static_cast<std::uint32_t>(kFirstMember + i);
        members.push_back(uid);
        styles.text_style(uid, {.based_on = hostile_names::kBasicParagraphStyle, .name = names[i]});
    }
    styles.named_group(kGroup, hostile_names::letters(group_letters, 0), members);
    // Any style in `more_members` must already have been added to `styles` by the caller: only its
    // UID arrives here, and the objects are taken before this returns.
    std::vector<std::uint32_t> root{hostile_names::kBasicParagraphRoot, hostile_names::kBasicParagraphStyle};
    root.insert(root.end(), more_members.begin(), more_members.end());
    root.push_back(kGroup);
    styles.root_group(kRootGroup, kParagraphStyleRoot, root);
    // An `applied` of 0 stands for no choice, and the run then applies the basic paragraph style.
    return styles::document_applying_styles(
        {}, styles.take(), {{applied != 0 ? applied : hostile_names::kBasicParagraphStyle, 0}});
}

}  // namespace

ByteVec subtopics_named_alike(std::size_t alike) {
    std::vector<hyperlinks::TopicSpec> topics{{1, hostile_names::letters(4000, 0), "", {}}};
    for (std::size_t i = 0; i < alike; ++i) topics.push_back({2, "a", "", {}});
    topics.push_back({2, "b", "", {}});
    std::vector<ObjectSpec> index{
        {2, kIndexClass, chunk_run(kOrder, {{0x13005, hyperlinks::index_sections(kOrder, {3})}}), {}},
        {3, kIndexSectionClass, chunk_run(kOrder, {{0x13007, hyperlinks::index_topics(kOrder, 1, topics)}}), {}},
    };
    return styles::document_applying_styles({}, std::move(index), {{hostile_names::kBasicParagraphStyle, 0}});
}

ByteVec group_styles_named_alike(std::size_t alike, std::size_t group_letters) {
    // With `alike` 3, the members 0x1000 to 0x1002 are named "A" and 0x1003 is named "B".
    std::vector<std::string> names(alike, "A");
    names.push_back("B");
    styles::StyleObjects styles(kOrder);
    return grouped_styles(styles, group_letters, names);
}

ByteVec group_styles_left_out_for_references(std::size_t fillers) {
    std::vector<std::string> names{"s", "r"};
    // Two letters and more: no filler is named "s", "r" or "t".
    for (std::size_t i = 0; i < fillers; ++i) names.push_back("f" + hostile_names::short_name(i));
    names.push_back("t");
    constexpr std::uint32_t kNaming = 0x40;
    styles::StyleObjects styles(kOrder);
    // The next style is 0x1001, the UID "r" gets from its second place in `names`; moving "r" in
    // that list would make "x" name another style.
    styles.text_style(kNaming, {.next_style = kFirstMember + 1, .based_on = hostile_names::kBasicParagraphStyle,
                                .name = "x"});
    // Passing kNaming puts "x" in the root group, beside kGroup and not in it.
    return grouped_styles(styles, kGroupLetters, names, {kNaming}, kFirstMember);
}

std::string_view destination_use_name(DestinationUse use) {
    switch (use) {
        case DestinationUse::written_link: return "hyperlinks written";
        case DestinationUse::link_without_source: return "hyperlinks without a source";
        case DestinationUse::link_source_unwritten: return "hyperlinks from a source not written";
        case DestinationUse::written_bookmark: return "bookmarks written";
        case DestinationUse::bookmark_unlisted: return "bookmarks nothing lists";
        case DestinationUse::bookmark_below_lost: return "bookmarks below one whose destination is lost";
    }
    return "?";
}

ByteVec named_destination(DestinationUse use, std::size_t count, std::size_t name_letters) {
    // Hyperlinks reach the destination through kUrlKey, which its header carries, while bookmarks
    // name it by UID.
    constexpr std::uint32_t kFrame = 0x400, kUrlKey = 7, kLostBookmark = 0x440, kLostDestination = 0x9999;
    constexpr std::uint32_t kNoSource = 0, kSourceNotWritten = 0x7777;
    const ByteOrder o = kOrder;
    items::ItemDocument doc(o);
    doc.item(kFrame, items::kFrameClass, {});
    doc.object(kItemSource, kHyperlinkPageItemSourceClass,
               {{0x13505, hyperlinks::source_header(o, "Item")}, {0x13525, u32s(o, {kFrame})}});
    doc.object(kUrlDestination, kUrlDestinationClass,
               {{0x13509, hyperlinks::destination_header(o, hostile_names::letters(name_letters, 0), false, kUrlKey)}});
    doc.object(kLink, kHyperlinkClass, {{0x13502, hyperlinks::hyperlink_record(o, 16, kItemSource, kUrlKey, 0, "Link")}});
    std::vector<std::uint32_t> more;
    // One set of UIDs serves whichever case runs. With `count` up to 26,487 the last is 0x7776, so
    // kSourceNotWritten stays clear of them.
    for (std::size_t i = 0; i < count; ++i) more.push_back(static_cast<std::uint32_t>(kFirstMember + i));
    const auto links_from = [&](std::uint32_t source) {
        for (const std::uint32_t uid : more) {
            doc.object(uid, kHyperlinkClass, {{0x13502, hyperlinks::hyperlink_record(o, 16, source, kUrlKey, 0, "L")}});
        }
    };
    // This sets only the child's side, the parent it names; the listing of the child by that
    // parent or by the document is made separately.
    const auto bookmarks_below = [&](std::uint32_t parent) {
        for (const std::uint32_t uid : more) {
            doc.object(uid, kBookmarkClass, {{0x13547, hyperlinks::bookmark_record(o, "B", parent, {}, kUrlDestination)}});
        }
    };
    // The document's top-level bookmarks, after two lists that are not read.
    const auto list_bookmarks = [&](const std::vector<std::uint32_t>& top) {
        doc.chunk(1, kBookmarkListChunk, join({zeros(6), counted(o, {}), counted(o, {}), counted(o, top)}));
    };
    switch (use) {
        case DestinationUse::written_link: links_from(kItemSource); break;
        case DestinationUse::link_without_source: links_from(kNoSource); break;
        case DestinationUse::link_source_unwritten: links_from(kSourceNotWritten); break;
        case DestinationUse::written_bookmark:
            bookmarks_below(0);
            list_bookmarks(more);
            break;
        // These are the same records as for written_bookmark, but list_bookmarks is not called, so
        // nothing points to them.
        case DestinationUse::bookmark_unlisted: bookmarks_below(0); break;
        case DestinationUse::bookmark_below_lost:
            bookmarks_below(kLostBookmark);
            // The lost bookmark lists `more` as its children and is itself listed at the top, so
            // the listing is complete and its destination is the one thing that dangles.
            doc.object(kLostBookmark, kBookmarkClass,
                       {{0x13547, hyperlinks::bookmark_record(o, "Lost", 0, more, kLostDestination)}});
            list_bookmarks({kLostBookmark});
            break;
    }
    return hostile_chains::with_frames_on_spread(doc, {kFrame});
}

}  // namespace quib::fixture::hostile_paths
