// The one bound on the size of a package, whatever shape or names the
// document has: every byte the archive would hold counts, its ZIP
// structures too, and the count is kept while the parts are produced, so a
// run stops growing at the ceiling instead of after a part is built.
#pragma once

#include <cstdint>
#include <functional>

#include "error.hpp"

namespace quib {

struct PackageCeiling {
    std::uint64_t limit = UINT64_MAX;
    bool from_input = false;  // the limit is the input's; for the error's text

    // 20 times the input's bytes and 16 MiB: far above any real document
    // (1.4 times at most), and room for a small document's defaults.
    static PackageCeiling of_input(std::uint64_t input_bytes);
    // An explicit limit, for callers that choose their own.
    static PackageCeiling exactly(std::uint64_t limit) { return {limit, false}; }
    static PackageCeiling unbounded() { return {}; }
};

// "package larger than {limit} bytes, 20 times the input and 16 MiB; not
// written", as an Io error.
Error package_past_ceiling(const PackageCeiling& ceiling);

// The bytes counted so far for one rendering of a package against its
// ceiling. Bytes counted stay within the archive's final size, so the
// ceiling is passed only by a package that would truly pass it.
//
// Passing the ceiling ends the rendering: the count that passes it unwinds
// straight out of run(), whatever loop it is in, so no writer has to ask
// whether to go on. Outside run() a meter must never be passed.
class PackageMeter {
public:
    explicit PackageMeter(PackageCeiling ceiling = PackageCeiling::unbounded())
        : ceiling_(ceiling) {}

    const PackageCeiling& ceiling() const { return ceiling_; }
    std::uint64_t counted() const { return counted_; }
    // The bytes that may still be counted.
    std::uint64_t room() const { return ceiling_.limit - counted_; }

    // Counts the bytes; past the ceiling, ends the rendering.
    void add(std::uint64_t bytes) {
        if (bytes > ceiling_.limit - counted_) [[unlikely]] pass();
        counted_ += bytes;
    }
    // Takes back bytes counted for what the package no longer holds.
    void remove(std::uint64_t bytes) { counted_ -= bytes < counted_ ? bytes : counted_; }
    // Ends the rendering: for a writer whose bytes passed the room it had.
    [[noreturn]] void pass();

    // Renders through `render`; gives package_past_ceiling once the
    // ceiling is passed, wherever that happened. The one place the
    // rendering's end is caught: what `render` built unwinds as it goes.
    Expected<void> run(const std::function<void()>& render);

private:
    PackageCeiling ceiling_;
    std::uint64_t counted_ = 0;
};

}  // namespace quib
