// The audit report as text for people or as tab-separated rows for tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/run.hpp"
#include "error.hpp"
#include "idml/archive/sink.hpp"

namespace quib {

// "-" for the absent class, else "0x" and lower-case hexadecimal.
std::string format_class_id(const AuditClass& class_id);

using ClassEntry = std::map<AuditClass, ReadCounts>::value_type;

struct UnreadChunk {
    AuditClass class_id;
    std::uint32_t tag = 0;
    std::uint64_t objects = 0;
    bool operator==(const UnreadChunk&) const = default;
};

struct UnlookedAttribute {
    AttributeListKind kind = AttributeListKind::None;
    std::uint32_t id = 0;
    std::uint64_t occurrences = 0;
    bool operator==(const UnlookedAttribute&) const = default;
};

// The filters of the text report, in map order.
std::vector<const ClassEntry*> collect_unread_classes(const AuditReport& report);
std::vector<const ClassEntry*> collect_partly_read_classes(const AuditReport& report);
// Chunk tags never read in classes of which something was read: in an unread
// class every tag is unread, and the class is listed already.
std::vector<UnreadChunk> collect_unread_chunks_of_read_classes(const AuditReport& report);
std::vector<UnlookedAttribute> collect_unlooked_attributes(const AuditReport& report);

// Line by line to the sink; the first failed write ends it with its error.
Expected<void> write_audit_text(const AuditReport& report, std::string_view path, ByteSink& out);
Expected<void> write_audit_tsv(const AuditReport& report, ByteSink& out);

}  // namespace quib
