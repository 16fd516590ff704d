// The audit's engine: the whole conversion run once with a tracker, then the
// object database walked again and compared with what the conversion read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "tracker.hpp"
#include "warnings.hpp"

namespace quib {

// A class id; absent when the UID-to-class table has no entry (sorts first).
using AuditClass = std::optional<std::uint32_t>;

struct ReadCounts {
    std::uint64_t objects = 0;
    std::uint64_t read = 0;
    bool operator==(const ReadCounts&) const = default;
};

struct AttributeUse {
    std::uint64_t occurrences = 0;
    bool looked_up = false;
    bool operator==(const AttributeUse&) const = default;
};

struct AuditReport {
    // The conversion's warnings, the reader's first; empty when it failed.
    WarningList warnings;
    std::optional<std::string> conversion_error;
    std::map<AuditClass, ReadCounts> classes;
    // Objects never read whose data is neither empty nor a chunk run.
    std::map<AuditClass, std::uint64_t> byte_streams;
    // Per (class, tag): objects holding the tag, and those whose (UID, tag) was looked up.
    std::map<std::pair<AuditClass, std::uint32_t>, ReadCounts> chunks;
    std::map<std::pair<AttributeListKind, std::uint32_t>, AttributeUse> attributes;
    std::map<std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>, std::uint64_t> unknown_codes;
    std::map<std::uint32_t, std::uint64_t> strand_kinds;
};

// Fails only on a fault of the header or the object tree, or on a record
// that cannot be read; a conversion that fails is part of the report.
Expected<AuditReport> run_audit(Bytes input, std::string_view document_name);

}  // namespace quib
