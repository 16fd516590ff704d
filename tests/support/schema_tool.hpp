// Whether the schema tool (jing) can validate packages here, and what a
// test that validates does when it cannot.
#pragma once

#include <optional>
#include <string>

namespace quib::fixture {

// Why the schema tool cannot run here, or nothing when it can.
std::optional<std::string> schema_tool_missing();

// True under CI, whose script (.ci/run) sets QUIB_CI: there a validating
// test that cannot validate fails, so that CI never passes unvalidated.
bool under_ci();

}  // namespace quib::fixture

// In the body of a test that validates: without the schema tool, skips the
// rest of the test with the reason, or fails it under CI.
#define QUIB_REQUIRE_SCHEMA_TOOL()                                                               \
    do {                                                                                         \
        if (const auto quib_missing_tool = ::quib::fixture::schema_tool_missing()) {            \
            if (::quib::fixture::under_ci()) FAIL() << *quib_missing_tool << ", which CI needs"; \
            GTEST_SKIP() << *quib_missing_tool;                                                  \
        }                                                                                        \
    } while (false)
