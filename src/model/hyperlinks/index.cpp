// The document's index with its topic tree, and the index sort options.
#include "model/colour/colour_readers.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/records/settings.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

// Builds the index by walking from the index object to its list of sections, then to each
// section's topic chunk, whose flat run of levelled records is folded back into a tree. Topics of
// all sections that can be read are joined into one list in section order. The sort options come
// separately, from a chunk of a preference object. A section or sort record that fails to parse
// costs only itself and a warning, while a failing fetch of an index chunk ends the index read.
// Big-endian documents yield neither index nor options.
constexpr std::uint32_t kIndexClass = 0x13004;
constexpr std::uint32_t kIndexSectionClass = 0x13005;
constexpr std::uint32_t kIndexSectionListChunk = 0x13005;
constexpr std::uint32_t kIndexTopicsChunk = 0x13007;
constexpr std::uint32_t kIndexSortChunk = 0x1307E;


Expected<void> skip(Cursor& c, std::uint64_t n) { return c.skip_bytes(n); }

// The open topics of a section. Levels past the limit are counted but not kept.
class TopicStack {
public:
    // Counts every open level, including those past the limit, so it can exceed the size of open_,
    // which holds only the first kMaxIndexTopicLevel of them.
    std::size_t depth() const { return depth_; }

    // Closes topics from the innermost outwards until `depth` levels stay open. Each closed topic
    // moves into its parent's list, or into finished_ when it has no parent.
    void close_to(std::size_t depth) {
        while (depth_ > depth) {
            // A level past the limit has no entry in open_, so only the counter drops. With a
            // limit of 100 and depth 102, two passes merely count down, and the third pops the
            // topic of level 100.
            if (depth_ <= kMaxIndexTopicLevel) {
                IndexTopic topic = std::move(open_.back());
                // The pop must come before the target is chosen, so that open_.back() is the
                // parent and not the topic being closed.
                open_.pop_back();
                (open_.empty() ? finished_ : open_.back().topics).push_back(std::move(topic));
            }
            --depth_;
        }
    }

    // False when the topic lies too deep to be kept.
    bool push(IndexTopic topic) {
        // Counted even when the topic is dropped, so that the level check on the next record and
        // the later close_to still match the stored nesting.
        ++depth_;
        if (depth_ > kMaxIndexTopicLevel) return false;
        open_.push_back(std::move(topic));
        return true;
    }

    // Complete only after close_to(0), because topics still open are not in finished_ yet.
    std::vector<IndexTopic> take_finished() { return std::move(finished_); }

private:
    std::vector<IndexTopic> open_;
    std::vector<IndexTopic> finished_;
    std::size_t depth_ = 0;
};

}  // namespace

// Rebuilds the tree from records in depth-first order, each carrying its level. Levels 1, 2, 2, 1
// give two top topics, the first with two children.
Expected<IndexSectionTopics> read_index_topics(Cursor& c) {
    // The number of top-level topics, checked once the tree is built. The count read after it
    // covers the records of all levels.
    auto expected = c.read_u32();
    if (!expected) return failed(expected.error());
    if (auto ok = skip(c, 2); !ok) return failed(ok.error());
    auto records = c.read_u32();
    if (!records) return failed(records.error());

    IndexSectionTopics result;
    TopicStack stack;
    for (std::uint32_t i = 0; i < *records; ++i) {
        if (auto ok = skip(c, 2); !ok) return failed(ok.error());
        auto level = c.read_u16();
        if (!level) return failed(level.error());
        // A topic may go at most one level below the one before it, so the first must be level 1.
        // Refusing 0 also keeps the subtraction in close_to(*level - 1u) from wrapping.
        if (*level == 0 || *level > stack.depth() + 1) {
            return corrupt("index topic of level " + std::to_string(*level));
        }
        if (auto ok = skip(c, 4); !ok) return failed(ok.error());
        IndexTopic topic;
        auto name = c.read_counted_utf16_string();
        if (!name) return failed(name.error());
        auto sort_order = c.read_counted_utf16_string();
        if (!sort_order) return failed(sort_order.error());
        auto references = c.read_u32();
        if (!references) return failed(references.error());
        // Bounds the count by the bytes left, 4 for each reference, which is why the loop below
        // can dereference read_u32 unchecked.
        if (*references > c.remaining() / 4) {
            return corrupt(std::to_string(*references) + " page references");
        }
        for (std::uint32_t r = 0; r < *references; ++r) {
            topic.page_references.push_back(*c.read_u32());
        }
        auto cross = c.read_u32();
        if (!cross) return failed(cross.error());
        if (*cross > c.remaining() / 4) return corrupt(std::to_string(*cross) + " cross references");
        // Cross references are passed over, not kept. The product is taken in 64 bits so that a
        // large count cannot wrap.
        if (auto ok = skip(c, std::uint64_t{*cross} * 4 + 4); !ok) return failed(ok.error());

        topic.name = std::move(*name);
        topic.sort_order = std::move(*sort_order);
        // Closes siblings and anything deeper, leaving the parent on top: a topic of level 3 after
        // one of level 5 closes levels 5, 4 and 3, then goes under the open level 2.
        stack.close_to(*level - 1u);
        if (!stack.push(std::move(topic))) result.nested_too_deep = true;
    }
    stack.close_to(0);
    result.topics = stack.take_finished();
    // A wrong top-level count or leftover bytes reject the whole section, since either means the
    // records were misread.
    if (result.topics.size() != *expected || c.remaining() != 0) {
        return corrupt(std::to_string(result.topics.size()) + " top topics, " +
                       std::to_string(*expected) + " expected, " + std::to_string(c.remaining()) +
                       " bytes left");
    }
    return result;
}

Expected<std::optional<Index>> read_index(Reader& reader) {
    if (reader.byte_order() == ByteOrder::Big) return std::optional<Index>{};
    const ObjectDatabase& db = reader.database();
    const std::vector<std::uint32_t> indexes = objects_of_class(db, kIndexClass);
    if (indexes.empty()) return std::optional<Index>{};
    if (indexes.size() > 1) reader.push_warning("more than one index; only the first is written");
    const std::uint32_t index_uid = indexes.front();

    Index index;
    index.uid = index_uid;
    auto list = reader.get_chunk(index_uid, kIndexSectionListChunk);
    if (!list) return failed(list.error());
    // An index without a section list is still returned, with its uid and no topics.
    if (!*list) return std::optional{std::move(index)};
    Cursor c = reader.cursor(**list);
    if (auto ok = skip(c, 2); !ok) return failed(ok.error());
    auto count = c.read_u16();
    if (!count) return failed(count.error());
    std::vector<std::uint32_t> sections;
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto uid = c.read_u32();
        if (!uid) return failed(uid.error());
        sections.push_back(*uid);
    }

    // A section listed again would copy its topics, and their Self ids.
    SeenUids seen;
    for (std::uint32_t section : sections) {
        // Entries of another class are passed over without a warning, and before they are marked
        // as seen.
        if (find_class_of_uid(db, section) != kIndexSectionClass) continue;
        if (!seen.first_time(section)) {
            reader.push_listed_again("index section", section);
            continue;
        }
        auto chunk = reader.get_chunk(section, kIndexTopicsChunk);
        if (!chunk) return failed(chunk.error());
        if (!*chunk) continue;
        Cursor topics_cursor = reader.cursor(**chunk);
        auto topics = read_index_topics(topics_cursor);
        // Each section has its own cursor, so a bad one can be dropped without disturbing the
        // rest.
        if (!topics) {
            reader.push_warning("index section left out", [&] {
                return "index section " + decimal(section) + " left out: " +
                       shown_error(topics.error());
            });
            continue;
        }
        if (topics->nested_too_deep) {
            reader.push_warning("index topics nested too deep", [&] {
                return "index section " + decimal(section) + ": topics nested more than " +
                       decimal(kMaxIndexTopicLevel) + " deep left out";
            });
        }
        for (IndexTopic& topic : topics->topics) index.topics.push_back(std::move(topic));
    }
    return std::optional{std::move(index)};
}

// Reads groups of named entries and keeps one option per group. The strings have no fixed length,
// so even unwanted ones must be read to reach the next field.
Expected<std::vector<IndexSortOption>> read_index_sort_record(Cursor& c) {
    // No count is trusted ahead: every entry read consumes bytes, so a false
    // count fails at the first entry that is not there.
    auto groups = c.read_u32();
    if (!groups) return failed(groups.error());
    std::vector<IndexSortOption> options;
    const auto skip_string = [&](std::uint64_t before) -> Expected<void> {
        if (auto ok = skip(c, before); !ok) return ok;
        auto text = c.read_tagged_string();
        if (!text) return failed(text.error());
        return {};
    };
    const auto skip_units = [&]() -> Expected<void> {
        auto text = c.read_counted_utf16_string();
        if (!text) return failed(text.error());
        return {};
    };
    for (std::uint32_t g = 0; g < *groups; ++g) {
        IndexSortOption option;
        if (auto ok = skip(c, 1); !ok) return failed(ok.error());
        auto name = c.read_tagged_string();
        if (!name) return failed(name.error());
        auto include = c.read_u8();
        if (!include) return failed(include.error());
        if (auto ok = skip(c, 1); !ok) return failed(ok.error());
        auto selected = c.read_u16();
        if (!selected) return failed(selected.error());
        if (auto ok = skip(c, 2); !ok) return failed(ok.error());
        auto entries = c.read_u32();
        if (!entries) return failed(entries.error());
        for (std::uint32_t e = 0; e < *entries; ++e) {
            if (auto ok = skip(c, 1); !ok) return failed(ok.error());
            auto entry_name = c.read_tagged_string();
            if (!entry_name) return failed(entry_name.error());
            // `selected` counts from 0: with 3 entries and a value of 1, the second name becomes
            // the header type. A value past the last entry leaves header_type at its default.
            if (e == *selected) option.header_type = std::move(*entry_name);
            if (auto ok = skip_string(1); !ok) return failed(ok.error());
            if (auto ok = skip_units(); !ok) return failed(ok.error());
            if (auto ok = skip(c, 2); !ok) return failed(ok.error());
            auto subs = c.read_u32();
            if (!subs) return failed(subs.error());
            // Nothing in the sub-entries is kept; they are walked only to find where the next
            // entry starts.
            for (std::uint32_t s = 0; s < *subs; ++s) {
                if (auto ok = skip_units(); !ok) return failed(ok.error());
                if (auto ok = skip_units(); !ok) return failed(ok.error());
                if (auto ok = skip_string(1); !ok) return failed(ok.error());
                if (auto ok = skip(c, 2); !ok) return failed(ok.error());
            }
        }
        option.name = std::move(*name);
        option.include = *include != 0;
        options.push_back(std::move(option));
    }
    if (c.remaining() != 0) return corrupt(std::to_string(c.remaining()) + " bytes left");
    return options;
}

// Never fails: a missing object or chunk, a failed fetch or a big-endian document gives an empty
// list silently, and only a record that cannot be parsed adds a warning.
std::vector<IndexSortOption> read_index_sort_options(Reader& reader) {
    const std::optional<std::uint32_t> owner = find_preference_object(reader);
    if (!owner) return {};
    auto chunk = reader.get_chunk(*owner, kIndexSortChunk);
    if (!chunk || !*chunk) return {};
    if (reader.byte_order() == ByteOrder::Big) return {};
    Cursor c = reader.cursor(**chunk);
    auto options = read_index_sort_record(c);
    if (!options) {
        reader.push_warning("index sort options left out: " + shown_error(options.error()));
        return {};
    }
    return std::move(*options);
}

}  // namespace quib
