// Byte sinks for package output: the buffered output file, a sink that
// discards (the audit's run) and one that keeps the bytes in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "error.hpp"
#include "fileio.hpp"

namespace quib {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual Expected<void> write(std::span<const std::uint8_t> bytes) = 0;
    virtual Expected<void> flush() = 0;
};

// Owns the buffered writer over the output file.
class FileSink final : public ByteSink {
public:
    explicit FileSink(BufferedWriter writer) : writer_(std::move(writer)) {}

    Expected<void> write(std::span<const std::uint8_t> bytes) override;
    Expected<void> flush() override;
    // Flushes and closes the file; the first failure is returned.
    Expected<void> close();

private:
    BufferedWriter writer_;
};

// Accepts and drops every byte, counting them.
class DiscardSink final : public ByteSink {
public:
    Expected<void> write(std::span<const std::uint8_t> bytes) override {
        written_ += bytes.size();
        return {};
    }
    Expected<void> flush() override { return {}; }
    std::uint64_t bytes_written() const { return written_; }

private:
    std::uint64_t written_ = 0;
};

// Keeps every byte; for tests and small in-memory archives.
class MemorySink final : public ByteSink {
public:
    Expected<void> write(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return {};
    }
    Expected<void> flush() override { return {}; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace quib
