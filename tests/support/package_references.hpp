// Whether a package's references name Selfs it holds: the corpus test's
// check (tests/corpus/checks/references.py) run on a package a test wrote,
// so that test packages and real ones answer to the same rules.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quib::fixture {

struct PackageReferences {
    // "PART ELEMENT@ATTRIBUTE VALUE" for each reference that names nothing.
    std::vector<std::string> dangling;
    // "SELF PART:ELEMENT ..." for each Self the package repeats where the
    // application's own exports never do.
    std::vector<std::string> repeated;
    // Anything else the check said (a package it could not read).
    std::string trouble;

    bool sound() const { return dangling.empty() && repeated.empty() && trouble.empty(); }
};

// One call per package: every hostile fixture's package can be held to it.
PackageReferences check_package_references(std::span<const std::uint8_t> package);

// The lines of a result, for a failure message.
std::string describe(const PackageReferences& references, std::size_t limit = 10);

}  // namespace quib::fixture
