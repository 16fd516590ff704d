#include "audit/run.hpp"

#include <algorithm>
#include <span>

#include "container.hpp"
#include "convert.hpp"
#include "database.hpp"
#include "idml/package/package.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "object.hpp"

namespace quib {

namespace {

// The conversion exactly as convert runs it, into a package that is thrown
// away. The document and the database are gone when it returns, and with
// them every reference to the tracker but the caller's.
Expected<WarningList> tracked_conversion(Bytes input, std::string_view document_name,
                                         const SharedTracker& tracker) {
    auto document = read_input_document(input, tracker);
    if (!document) return pass_error(document);
    const PackageCeiling ceiling = PackageCeiling::of_input(input.size());
    return join_warnings(*document, write_idml_package_for_audit(*document, document_name, ceiling));
}

// Counts every object of the database against what the conversion read, in
// one pass: the UIDs, the classes, the objects read and the chunks read are
// all sorted by UID, so each is walked once alongside the others.
class ObjectCounter {
public:
    ObjectCounter(AuditReport& report, const TrackerContents& seen) : report_(report), seen_(seen) {}

    void count(const Object& object) {
        const bool read = advance_to(seen_.objects_read, next_object_, object.uid) &&
                          seen_.objects_read[next_object_] == object.uid;
        ReadCounts& counts = report_.classes[object.class_id];
        ++counts.objects;
        if (read) ++counts.read;

        auto chunks = object_chunks(object);
        if (!chunks || chunks->empty()) {
            if (!read && !object.bytes().empty()) ++report_.byte_streams[object.class_id];
            return;
        }
        // The chunks read of this object, a run of the sorted pairs.
        const auto& pairs = seen_.chunks_read;
        while (next_chunk_ < pairs.size() && pairs[next_chunk_].first < object.uid) ++next_chunk_;
        std::size_t end = next_chunk_;
        while (end < pairs.size() && pairs[end].first == object.uid) ++end;
        const auto read_tags = std::span(pairs).subspan(next_chunk_, end - next_chunk_);
        next_chunk_ = end;

        // An object counts once per tag, however many of its chunks carry it.
        tags_.clear();
        for (const ChunkRef& chunk : *chunks) tags_.push_back(chunk.tag);
        std::sort(tags_.begin(), tags_.end());
        tags_.erase(std::unique(tags_.begin(), tags_.end()), tags_.end());
        auto next_read = read_tags.begin();
        for (std::uint32_t tag : tags_) {
            ReadCounts& tag_counts = chunk_counts(object.class_id, tag);
            ++tag_counts.objects;
            while (next_read != read_tags.end() && next_read->second < tag) ++next_read;
            if (next_read != read_tags.end() && next_read->second == tag) ++tag_counts.read;
        }
    }

    // The per-tag counts go into the report's map once, in key order.
    void finish() {
        std::vector<std::pair<ClassAndTag, ReadCounts>> sorted(chunk_counts_.begin(), chunk_counts_.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : sorted) report_.chunks.emplace_hint(report_.chunks.end(), std::move(entry));
        chunk_counts_.clear();
    }

private:
    using ClassAndTag = std::pair<AuditClass, std::uint32_t>;

    // Moves `at` to the first entry not below `uid`; false past the end.
    static bool advance_to(const std::vector<std::uint32_t>& sorted, std::size_t& at, std::uint32_t uid) {
        while (at < sorted.size() && sorted[at] < uid) ++at;
        return at < sorted.size();
    }

    ReadCounts& chunk_counts(const AuditClass& class_id, std::uint32_t tag) {
        return chunk_counts_[ClassAndTag{class_id, tag}];
    }

    AuditReport& report_;
    const TrackerContents& seen_;
    std::size_t next_object_ = 0;
    std::size_t next_chunk_ = 0;
    std::vector<std::uint32_t> tags_;
    HashMap<ClassAndTag, ReadCounts> chunk_counts_;
};

}  // namespace

Expected<AuditReport> run_audit(Bytes input, std::string_view document_name) {
    const SharedTracker tracker = new_tracker();
    auto converted = tracked_conversion(input, document_name, tracker);
    TrackerContents seen = tracker->take_contents();

    // A second database over the same bytes, with no tracker: a fault of the
    // header or the tree that stopped the conversion stops the audit here.
    auto header = parse_container_header(input);
    if (!header) return pass_error(header);
    auto db = open_database(*header);
    if (!db) return pass_error(db);

    AuditReport report;
    if (converted) {
        report.warnings = std::move(*converted);
    } else {
        report.conversion_error = display_error(converted.error());
    }
    ObjectCounter counter(report, seen);
    for (std::uint32_t uid : distinct_uids(*db)) {
        auto object = lookup_object(*db, uid);
        if (!object) return pass_error(object);
        if (*object) counter.count(**object);
    }
    counter.finish();
    for (const auto& [key, occurrences] : seen.attributes_present) {
        report.attributes.emplace_hint(report.attributes.end(), key,
                                       AttributeUse{occurrences, seen.attributes_looked_up.contains(key)});
    }
    report.unknown_codes = std::move(seen.unknown_codes);
    report.strand_kinds = std::move(seen.strand_run_kinds);
    return report;
}

}  // namespace quib
