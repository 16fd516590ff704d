// Stored forms of the document-level records (root object records, users,
// style mappings, CJK tables, text variables, numbering lists, named grids,
// articles), for the tests of their readers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indd_builder.hpp"
#include "opened_indd.hpp"

namespace quib::fixture::records {

struct MappingSpec {
    std::string source;
    std::string destination;
    std::uint32_t rule = 0;
};

// A style-mapping block of five groups.
ByteVec style_mapping_block(ByteOrder order, const std::array<std::vector<MappingSpec>, 5>& groups);

struct VersionRecordSpec {
    std::array<std::uint16_t, 5> words{};  // the second is first_code, the fifth second_code
    std::string text;
};

// Root chunk 0x1D8: a count, then the records.
ByteVec version_records(ByteOrder order, std::uint32_t count,
                        const std::vector<VersionRecordSpec>& records);

struct UserSpec {
    std::uint8_t flag = 0;
    std::string name;
    std::uint8_t script = 0;  // the byte after the name's string tag
};

// Root chunk 0xA443: a count, then the users.
ByteVec user_records(ByteOrder order, std::uint32_t count, const std::vector<UserSpec>& users);

// Root chunk 0x21D06: 4 unread bytes, a count, then (value, key) pairs.
ByteVec link_source_pairs(ByteOrder order, std::uint32_t count,
                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs);

struct AkiSpec {
    std::uint16_t target = 0;
    std::uint16_t side = 0;
    double minimum = 0;
    double desired = 0;
    double maximum = 0;
    std::uint16_t priority = 0;
    std::uint16_t does_not_float = 0;
    std::uint16_t side_after = 0;
};

// Chunk 0x420A: 8 bytes, the count, the entries, 8 bytes, the based-on set.
ByteVec mojikumi_settings(ByteOrder order, std::uint32_t count, const std::vector<AkiSpec>& entries,
                          std::uint16_t based_on);

// Chunk 0x4214: five unit counts, then the five texts as plain 16-bit units.
ByteVec kinsoku_characters(ByteOrder order, const std::array<std::string, 5>& texts);

// Chunk 0x28BD: name, format, kind, then the rest as given.
ByteVec text_variable(ByteOrder order, std::string_view name, std::string_view format,
                      std::uint32_t kind, const ByteVec& rest = {});

// The settings of a text variable: three values and the two texts.
ByteVec text_variable_settings(ByteOrder order, std::uint32_t first, std::uint32_t second,
                               std::uint32_t third, std::string_view before,
                               std::string_view after);

// The grid-data record of pages, stories and named grids.
ByteVec grid_data(ByteOrder order, std::uint32_t font_uid, std::string_view style, double size);

}  // namespace quib::fixture::records
