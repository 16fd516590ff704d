// The one place a test asks whether it can run a check that rests on what
// lies outside the clone: the schema tool (jing), the format's schema and
// the package tools of the shared folder beside the clone. A test that
// cannot run such a check still runs its other checks, then ends skipped
// with the reason; under CI (QUIB_CI) the same absence fails it, so that CI
// never passes unchecked. The Python tests ask schema_tool.py, which gives
// the same answers in the same words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_quib.hpp"

namespace quib::fixture {

enum class SharedCheck : std::uint8_t {
    schema_tool,  // jing on PATH, and the schema it validates against
    schema,       // the schema's files alone, read by the tests themselves
    package_tool, // a tool of the shared folder's tools/
};

// Why the check cannot run here, naming all that is missing, or nothing
// when it can. `tool` names the shared tool for SharedCheck::package_tool.
std::optional<std::string> check_missing(SharedCheck check, std::string_view tool = {});

// The folder of the schema's parts, as the shared corpus lays it out.
std::string schema_folder();
// The path of a tool of the shared folder's tools/.
std::string shared_tool_path(std::string_view tool);

// True under CI, whose script (.ci/run) sets QUIB_CI.
bool under_ci();

// The schema file of a part, by the part's path in the package.
std::string schema_of_part(std::string_view part);

// Runs jing on the text against the schema file: the status and jing's words.
struct SchemaVerdict {
    bool valid = false;
    std::string message;
};
SchemaVerdict validate_text(const std::string& schema, std::string_view text);

// Whether the running test has already recorded a skip or failure that
// holds `text` (a failure's words begin with gtest's "Failed"): a reason is
// noted once per test, however many of its cases meet it, and afresh in
// each repeat of the test.
inline bool noted_in_test(std::string_view text) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return false;
    const ::testing::TestResult& result = *test->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.passed() && std::string_view(part.message()).find(text) != std::string_view::npos) return true;
    }
    return false;
}

// Records that a check could not run: under CI a failure naming what is
// missing; else the test is marked skipped with the reason, which gtest
// prints, and goes on with its other checks. Once per test and reason.
// `ends_test` makes the CI failure fatal, for a caller that returns at once
// (in SetUp, a non-fatal one would let the test body run). Inline, as the
// test framework is the tests' own and not the fixture builders'.
inline void note_check_missing(const std::string& reason, bool ends_test = false) {
    if (under_ci()) {
        if (ends_test) FAIL() << reason << ", which CI needs";
        if (!noted_in_test(reason)) ADD_FAILURE() << reason << ", which CI needs";
        return;
    }
    if (ends_test || !noted_in_test(reason)) GTEST_SKIP() << reason;
}

// Whether the check can run; where it cannot, notes why as above.
inline bool can_check(SharedCheck check, std::string_view tool = {}) {
    if (const auto missing = check_missing(check, tool)) {
        note_check_missing(*missing);
        return false;
    }
    return true;
}

// Whether a whole package can be validated with the shared folder's
// idml_validate.sh, which needs jing and the schema too; notes all that is
// missing.
inline bool can_validate_package() {
    const bool tool = can_check(SharedCheck::package_tool, "idml_validate.sh");
    return can_check(SharedCheck::schema_tool) && tool;
}

// Runs the shared folder's idml_validate.sh on the package, where
// can_validate_package() allows: one line per invalid part, then
// "N passed, N failed".
RunResult validate_package(const std::string& package);

// The part's text is valid against its schema (by the part's path in the
// package), where the schema tool runs; else noted as above.
inline void expect_part_valid(std::string_view part, std::string_view text) {
    if (!can_check(SharedCheck::schema_tool)) return;
    const SchemaVerdict verdict = validate_text(schema_of_part(part), text);
    EXPECT_TRUE(verdict.valid) << part << "\n" << verdict.message;
}

// A part of a package for expect_parts_valid: `label` names it in a
// failure (the case and the part).
struct PartText {
    std::string label;
    std::string part;
    std::string_view text;
};

// Runs jing once on the parts against the schema file, as validate_text;
// the message names each part by its label.
SchemaVerdict validate_texts(const std::string& schema, const std::vector<const PartText*>& parts);

// Each part is valid against its schema, where the schema tool runs; else
// noted as above. One run of the tool per schema, however many parts.
inline void expect_parts_valid(const std::vector<PartText>& parts) {
    if (!can_check(SharedCheck::schema_tool)) return;
    std::map<std::string, std::vector<const PartText*>> by_schema;
    for (const PartText& part : parts) by_schema[schema_of_part(part.part)].push_back(&part);
    for (const auto& [schema, group] : by_schema) {
        const SchemaVerdict verdict = validate_texts(schema, group);
        EXPECT_TRUE(verdict.valid) << schema << "\n" << verdict.message;
    }
}

// Why the package's parts cannot be validated here (jing or the schema is
// missing), or nothing: check_missing(SharedCheck::schema_tool), for callers
// that only ask.
std::optional<std::string> schema_tool_missing();

}  // namespace quib::fixture

// In the body or SetUp of a test that cannot do anything without the check:
// ends the test at once, skipped with the reason, or failed under CI.
#define QUIB_REQUIRE_SHARED_CHECK(...)                                                \
    do {                                                                              \
        if (const auto quib_missing = ::quib::fixture::check_missing(__VA_ARGS__)) { \
            ::quib::fixture::note_check_missing(*quib_missing, true);                 \
            return;                                                                   \
        }                                                                             \
    } while (false)
#define QUIB_REQUIRE_SCHEMA_TOOL() QUIB_REQUIRE_SHARED_CHECK(::quib::fixture::SharedCheck::schema_tool)
