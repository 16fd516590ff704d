#include "audit/run.hpp"

#include <algorithm>

#include "container.hpp"
#include "convert.hpp"
#include "database.hpp"
#include "idml/package/package.hpp"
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

void count_object(AuditReport& report, const Object& object, const TrackerContents& seen) {
    const bool read = seen.objects_read.contains(object.uid);
    ReadCounts& counts = report.classes[object.class_id];
    ++counts.objects;
    if (read) ++counts.read;

    auto chunks = object_chunks(object);
    if (!chunks || chunks->empty()) {
        if (!read && !object.bytes().empty()) ++report.byte_streams[object.class_id];
        return;
    }
    // An object counts once per tag, however many of its chunks carry it.
    std::vector<std::uint32_t> tags;
    for (const ChunkRef& chunk : *chunks) tags.push_back(chunk.tag);
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    for (std::uint32_t tag : tags) {
        ReadCounts& tag_counts = report.chunks[{object.class_id, tag}];
        ++tag_counts.objects;
        if (seen.chunks_read.contains({object.uid, tag})) ++tag_counts.read;
    }
}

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
    for (std::uint32_t uid : distinct_uids(*db)) {
        auto object = lookup_object(*db, uid);
        if (!object) return pass_error(object);
        if (*object) count_object(report, **object, seen);
    }
    for (const auto& [key, occurrences] : seen.attributes_present) {
        report.attributes[key] = AttributeUse{occurrences, seen.attributes_looked_up.contains(key)};
    }
    report.unknown_codes = std::move(seen.unknown_codes);
    report.strand_kinds = std::move(seen.strand_run_kinds);
    return report;
}

}  // namespace quib
