// Table-of-contents styles (class 0x11605), found by class among all objects.
#include <algorithm>

#include "database.hpp"
#include "keyed_hash.hpp"
#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTocStyleChunk = 0x11605;

// An entry stores no length of its own, so the next one is found only by consuming each field in
// order, the dropped ones too. Besides its four strings an entry takes 22 bytes; a field read with
// the wrong width would shift all that follows.
Expected<TocStyleEntry> read_toc_entry(Cursor& c) {
    TocStyleEntry entry;
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    entry.name = std::move(name->text);
    entry.builtin = name->builtin;
    // A second string follows the name. It is not kept, but it must be read to reach the format
    // style.
    if (auto dropped = c.read_flag_and_string(); !dropped) return std::unexpected(dropped.error());
    auto format_style = c.read_u32();
    if (!format_style) return std::unexpected(format_style.error());
    entry.format_style = *format_style;
    auto level = c.read_u16();
    if (!level) return std::unexpected(level.error());
    entry.level = *level;
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    auto position = c.read_u16();
    if (!position) return std::unexpected(position.error());
    entry.page_number_position = *position;
    auto page_number_style = c.read_u32();
    if (!page_number_style) return std::unexpected(page_number_style.error());
    entry.page_number_style = *page_number_style;
    auto separator = c.read_counted_utf16_string();
    if (!separator) return std::unexpected(separator.error());
    entry.separator = std::move(*separator);
    auto separator_style = c.read_u32();
    if (!separator_style) return std::unexpected(separator_style.error());
    entry.separator_style = *separator_style;
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    if (auto dropped = c.read_counted_utf16_string(); !dropped) return std::unexpected(dropped.error());
    // These last two bytes belong to the entry; without the skip, the next entry's name would be
    // read two bytes early.
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    return entry;
}

// Fields up to the dropped string after the title.
Expected<TocStyle> read_toc_head(Cursor& c, std::uint32_t uid) {
    TocStyle style;
    style.uid = uid;
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    style.name = std::move(name->text);
    style.builtin = name->builtin;
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    auto book = c.read_u16();
    if (!book) return std::unexpected(book.error());
    // Only the value 1 turns the setting on; 0, 2 or anything else leaves it off. The bookmark
    // setting below follows the same rule but is stored in 32 bits.
    style.include_book_documents = *book == 1;
    auto bookmarks = c.read_u32();
    if (!bookmarks) return std::unexpected(bookmarks.error());
    style.create_bookmarks = *bookmarks == 1;
    auto title_style = c.read_u32();
    if (!title_style) return std::unexpected(title_style.error());
    style.title_style = *title_style;
    auto title = c.read_flag_and_string();
    if (!title) return std::unexpected(title.error());
    style.title = std::move(title->text);
    // Leaves the cursor at the first option code, where read_toc_styles goes on reading.
    if (auto dropped = c.read_flag_and_string(); !dropped) return std::unexpected(dropped.error());
    return style;
}

}  // namespace

// Version 8 gives 2, versions 9 to 12 give 3 and 13 gives 4. The entry count follows the options
// directly, so a count one too low would make read_toc take an option code for the number of
// entries.
std::size_t toc_option_count(std::uint32_t version_major) {
    if (version_major < 9) return 2;
    if (version_major <= 12) return 3;
    return 4;
}

Expected<std::vector<TocStyleEntry>> read_toc(Cursor& cursor) {
    auto count = cursor.read_u16();
    if (!count) return std::unexpected(count.error());
    std::vector<TocStyleEntry> entries;
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto entry = read_toc_entry(cursor);
        if (!entry) return std::unexpected(entry.error());
        entries.push_back(std::move(*entry));
    }
    // Leftover bytes mean that the fields were not where they were expected, so the entries are
    // rejected as a whole even though each of them decoded. A count of zero passes only if nothing
    // follows it.
    if (cursor.remaining() != 0) return corrupt("TOC entries do not fill the chunk");
    return entries;
}

std::vector<TocStyle> read_toc_styles(Reader& reader, std::uint32_t version_major) {
    std::vector<TocStyle> styles;
    // Takes a UID once even if uid_classes lists it again; one that failed is not tried a second
    // time.
    HashSet<std::uint32_t> read;
    const auto left_out = [&](std::uint32_t uid, const Error& error) {
        reader.push_warning("TOC style left out", [&] {
            return "TOC style " + decimal(uid) + " left out: " + shown_error(error);
        });
    };
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        if (class_id != kTocStyleClass || !read.insert(uid).second) continue;
        auto chunk = reader.get_chunk(uid, kTocStyleChunk);
        if (!chunk) {
            left_out(uid, chunk.error());
            continue;
        }
        // An object of the class without the chunk is passed over without a warning.
        if (!*chunk) continue;
        // One cursor runs through the head, the options and the entries, so each part starts where
        // the one before it stopped.
        Cursor c = reader.cursor(**chunk);
        auto style = read_toc_head(c, uid);
        if (!style) {
            left_out(uid, style.error());
            continue;
        }
        const std::size_t options = toc_option_count(version_major);
        // A short chunk ends the options early. With three expected and four bytes left, two are
        // read and the entries stay empty. The length test is also what allows the result of
        // read_u16 to be used unchecked.
        while (style->options.size() < options && c.remaining() >= 2) {
            style->options.push_back(*c.read_u16());
        }
        if (c.remaining() >= 2) {
            // Broken entries do not cost the style: its head and options are kept, with an empty
            // entry list.
            if (auto entries = read_toc(c)) {
                style->entries = std::move(*entries);
            } else {
                reader.push_warning("TOC style entries left out", [&] {
                    return "TOC style " + decimal(uid) + ": entries left out";
                });
            }
        }
        styles.push_back(std::move(*style));
    }
    // UIDs are unique here, so the order of the result does not depend on that of uid_classes.
    std::stable_sort(styles.begin(), styles.end(),
                     [](const TocStyle& a, const TocStyle& b) { return a.uid < b.uid; });
    return styles;
}

}  // namespace quib
