// The one place a test asks whether it can run a check that rests on what
// lies outside the clone: the schema tool (jing), the format's schema and
// the package tools of the shared folder beside the clone. A test that
// cannot run such a check still runs its other checks, then ends skipped
// with the reason; under CI (QUIB_CI) the same absence fails it, so that CI
// never passes unchecked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quib::fixture {

enum class SharedCheck : std::uint8_t {
    schema_tool,  // jing on PATH, and the schema it validates against
    schema,       // the schema's files alone, read by the tests themselves
    package_tool, // a tool of the shared folder's tools/
};

// Why the check cannot run here, or nothing when it can. `tool` names the
// shared tool for SharedCheck::package_tool.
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

// Records that a check could not run: under CI a failure naming what is
// missing; else the test is marked skipped with the reason (once per test)
// and goes on with its other checks. Inline, as the test framework is the
// tests' own and not the fixture builders'.
inline void note_check_missing(const std::string& reason) {
    if (under_ci()) {
        ADD_FAILURE() << reason << ", which CI needs";
        return;
    }
    static const ::testing::TestInfo* noted = nullptr;
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (current != nullptr && current == noted) return;
    noted = current;
    GTEST_SKIP() << reason;
}

// Whether the check can run; where it cannot, notes why as above.
inline bool can_check(SharedCheck check, std::string_view tool = {}) {
    if (const auto missing = check_missing(check, tool)) {
        note_check_missing(*missing);
        return false;
    }
    return true;
}

// The part's text is valid against its schema (by the part's path in the
// package), where the schema tool runs; else noted as above.
inline void expect_part_valid(std::string_view part, std::string_view text) {
    if (!can_check(SharedCheck::schema_tool)) return;
    const SchemaVerdict verdict = validate_text(schema_of_part(part), text);
    EXPECT_TRUE(verdict.valid) << part << "\n" << verdict.message;
}

// Why jing cannot run here, or nothing: kept for callers that only ask.
std::optional<std::string> schema_tool_missing();

}  // namespace quib::fixture

// In the body of a test that cannot do anything without the check: ends
// the test at once, skipped with the reason, or failed under CI.
#define QUIB_REQUIRE_SHARED_CHECK(...)                                                           \
    do {                                                                                         \
        if (const auto quib_missing = ::quib::fixture::check_missing(__VA_ARGS__)) {            \
            if (::quib::fixture::under_ci()) FAIL() << *quib_missing << ", which CI needs";      \
            GTEST_SKIP() << *quib_missing;                                                       \
        }                                                                                        \
    } while (false)
#define QUIB_REQUIRE_SCHEMA_TOOL() QUIB_REQUIRE_SHARED_CHECK(::quib::fixture::SharedCheck::schema_tool)
