// Numbering lists, articles and named grids: records the document lists
// by UID or finds by class.

#include "keyed_hash.hpp"
#include "model/reader.hpp"
#include "model/records/records.hpp"
#include "model/resources.hpp"
#include "model/records/settings.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

// Only the article list hangs off this object. Numbering lists start from the preference object,
// and named grids are found by their class.
constexpr std::uint32_t kRootUid = 1;
constexpr std::uint32_t kNumberingListUidsChunk = 0x1A49B;
constexpr std::uint32_t kNumberingListClass = 0x1A483;
constexpr std::uint32_t kNumberingListChunk = 0x1A49A;
constexpr std::uint32_t kArticleListChunk = 0x21B03;
constexpr std::uint32_t kArticleClass = 0x21B01;
constexpr std::uint32_t kArticleNameChunk = 0x13C;
constexpr std::uint32_t kArticleMembersChunk = 0x21B02;
constexpr std::uint32_t kNamedGridClass = 0xCD12;
// A grid without this name chunk is skipped, while one without the data chunk below is still
// returned, with its grid_data left as constructed.
constexpr std::uint32_t kNamedGridNameChunk = 0xCD28;
constexpr std::uint32_t kNamedGridDataChunk = 0xCD02;

// The first UID, then a 16-bit count of further UIDs.
Expected<std::vector<std::uint32_t>> read_numbering_list_uids(Cursor& c) {
    auto first = c.read_u32();
    if (!first) return std::unexpected(first.error());
    auto count = c.read_u16();
    if (!count) return std::unexpected(count.error());
    // The count leaves out the first UID: a count of 2 gives three UIDs, and a count of 0 still
    // gives one.
    std::vector<std::uint32_t> uids{*first};
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto uid = c.read_u32();
        if (!uid) return std::unexpected(uid.error());
        uids.push_back(*uid);
    }
    return uids;
}

// Reads the name first and the flags straight after it, so the place of the flags depends on the
// length of the name. The UID comes from the caller, because the chunk itself is not asked for it.
Expected<NumberingList> decode_numbering_list(const Reader& reader, std::uint32_t uid,
                                              Bytes chunk) {
    Cursor c = reader.cursor(chunk);
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    // All three bytes must be present, though the middle one is not used. A flag counts as set
    // only when its byte is exactly 1, so a 2 reads as false.
    auto flags = c.read_bytes(3);
    if (!flags) return std::unexpected(flags.error());
    NumberingList list;
    list.name = format_flagged_string(*name);
    list.uid = uid;
    list.continue_across_stories = (*flags)[0] == 1;
    list.continue_across_documents = (*flags)[2] == 1;
    return list;
}

// Takes the name chunk from the caller, which has already established that it exists, and looks up
// the members itself. An object without a members chunk gives an article with no members added,
// but a members chunk that cannot be read fails the whole article.
Expected<Article> decode_article(const Reader& reader, std::uint32_t uid, const Object& object,
                                 Bytes name_chunk) {
    Article article;
    article.uid = uid;
    Cursor c = reader.cursor(name_chunk);
    if (auto flag = c.read_string_flag(); !flag) return std::unexpected(flag.error());
    auto name = c.read_tagged_string();
    if (!name) return std::unexpected(name.error());
    article.name = std::move(*name);
    if (const std::optional<Bytes> members = find_chunk(object, kArticleMembersChunk)) {
        Cursor m = reader.cursor(*members);
        auto uids = m.read_u32_list();
        if (!uids) return std::unexpected(uids.error());
        article.members = std::move(*uids);
    }
    return article;
}

// Joins two chunks of the same object: the name chunk handed in, whose first four bytes are passed
// over, and the grid data fetched here. The name keeps its text and its built-in mark apart,
// unlike a numbering list's name, which is formatted into one string.
Expected<NamedGrid> decode_named_grid(Reader& reader, std::uint32_t uid, Bytes name_chunk) {
    Cursor c = reader.cursor(name_chunk);
    if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    NamedGrid grid;
    grid.uid = uid;
    grid.name = std::move(name->text);
    grid.name_builtin = name->builtin;
    auto data_chunk = reader.get_chunk(uid, kNamedGridDataChunk);
    if (!data_chunk) return std::unexpected(data_chunk.error());
    if (*data_chunk) {
        Cursor d = reader.cursor(**data_chunk);
        auto data = read_grid_data(d);
        if (!data) return std::unexpected(data.error());
        grid.grid_data = std::move(*data);
    }
    return grid;
}

}  // namespace

// Goes from the preference object to its list of UIDs, then to the chunk of each UID, and keeps
// the order of that list. A chunk that cannot be fetched, or a damaged UID list, ends the call
// with an error. A list whose own record does not decode is dropped with a warning and the rest
// are still read.
Expected<std::vector<NumberingList>> read_numbering_lists(Reader& reader) {
    std::vector<NumberingList> lists;
    const std::optional<std::uint32_t> owner = find_preference_object(reader);
    if (!owner) return lists;
    auto chunk = reader.get_chunk(*owner, kNumberingListUidsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return lists;
    Cursor c = reader.cursor(**chunk);
    auto uids = read_numbering_list_uids(c);
    if (!uids) return std::unexpected(uids.error());
    SeenUids seen;  // a list named twice would be written twice under one Self
    for (std::uint32_t uid : *uids) {
        // The class is tested before the UID is recorded as seen, so an entry of another class is
        // passed over without a warning, however often it is listed.
        if (find_class_of_uid(reader.database(), uid) != kNumberingListClass) continue;
        if (!seen.first_time(uid)) {
            reader.push_listed_again("numbering list", uid);
            continue;
        }
        auto list_chunk = reader.get_chunk(uid, kNumberingListChunk);
        if (!list_chunk) return std::unexpected(list_chunk.error());
        // A list object without its record chunk is skipped silently; the warning below is for
        // records that exist but do not decode.
        if (!*list_chunk) continue;
        auto list = decode_numbering_list(reader, uid, **list_chunk);
        if (!list) {
            reader.push_list_warning("numbering list left out",
                                     [&] { return left_out_warning("numbering list", uid, list.error()); });
            continue;
        }
        lists.push_back(std::move(*list));
    }
    return lists;
}

// Returns a plain vector because no failure here stops the caller: an unreadable UID list gives a
// warning and no articles, and a failure in one article gives a warning and costs that article
// alone.
std::vector<Article> read_articles(Reader& reader) {
    std::vector<Article> articles;
    auto uids = reader.get_uid_list(kRootUid, kArticleListChunk);
    if (!uids) {
        reader.push_warning("articles left out: " + shown_error(uids.error()));
        return articles;
    }
    HashSet<std::uint32_t> taken;
    for (std::uint32_t uid : *uids) {
        if (find_class_of_uid(reader.database(), uid) != kArticleClass) continue;
        // The second of insert is false for a UID already in the set, so a repeated article is
        // kept at its first place and later mentions are dropped without a warning.
        if (!taken.insert(uid).second) continue;
        auto object = reader.get_object(uid);
        if (!object) {
            reader.push_list_warning("article left out",
                                     [&] { return left_out_warning("article", uid, object.error()); });
            continue;
        }
        // Checked before decoding because decode_article needs the chunk itself. An article
        // without a name gets a warning, where a named grid without one is skipped silently.
        const std::optional<Bytes> name_chunk = find_chunk(**object, kArticleNameChunk);
        if (!name_chunk) {
            reader.push_list_warning("article left out", [&] {
                return "article " + decimal(uid) + " left out: no name";
            });
            continue;
        }
        auto article = decode_article(reader, uid, **object, *name_chunk);
        if (!article) {
            reader.push_list_warning("article left out",
                                     [&] { return left_out_warning("article", uid, article.error()); });
            continue;
        }
        articles.push_back(std::move(*article));
    }
    return articles;
}

// No list names these grids, so the database is searched by class and the result follows the order
// objects_of_class gives.
std::vector<NamedGrid> read_named_grids(Reader& reader) {
    std::vector<NamedGrid> grids;
    for (const std::uint32_t uid : objects_of_class(reader.database(), kNamedGridClass)) {
        auto name_chunk = reader.get_chunk(uid, kNamedGridNameChunk);
        // Only a fetch that succeeded and found nothing is skipped here. A failed fetch must go on
        // to the next statement, which turns it into a warning.
        if (name_chunk && !*name_chunk) continue;
        // Puts a fetch error into the same Expected as a decode error, so one branch below reports
        // both. The double dereference relies on the check above having ruled out an absent chunk.
        auto grid = name_chunk ? decode_named_grid(reader, uid, **name_chunk)
                               : Expected<NamedGrid>(std::unexpected(name_chunk.error()));
        if (!grid) {
            reader.push_warning("named grid left out", [&] {
                return left_out_warning("named grid", uid, grid.error());
            });
            continue;
        }
        grids.push_back(std::move(*grid));
    }
    return grids;
}

}  // namespace quib
