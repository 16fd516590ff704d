// A fixture converted in the test's own process, as `quib convert` would:
// its warnings, its parts and the package's bytes, so that a test can look
// at a part and hold the whole package to the reference check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "error.hpp"
#include "idml/package/package.hpp"
#include "indd_builder.hpp"

namespace quib::fixture {

struct ConvertedFixture {
    std::vector<std::string> warnings;  // the reader's, then the writer's
    PackageParts parts;                 // every part but "mimetype"
    std::vector<std::uint8_t> package;
};

Expected<ConvertedFixture> convert_fixture(const ByteVec& bytes);

}  // namespace quib::fixture
