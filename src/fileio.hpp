// Whole-file reading and buffered writing on POSIX descriptors, so that the
// errno of every failure reaches the user unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"

namespace quib {

std::expected<std::vector<std::uint8_t>, OsError> read_file(const std::string& path);

// Writes every byte or reports the errno of the write that failed.
std::expected<void, OsError> write_all(int fd, std::span<const std::uint8_t> bytes);

// A new file in the folder of `target`, created with the permissions a plain
// create would give, so a finished output can be renamed over `target`.
struct TempFile {
    std::string path;
    int fd = -1;
};
std::expected<TempFile, OsError> create_temp_file_beside(const std::string& target);

// True when both paths name one existing file (the same device and inode,
// links followed), however each path spells it.
bool same_file(const std::string& a, const std::string& b);

// Moves `from` over `to` in one step.
std::expected<void, OsError> rename_file(const std::string& from, const std::string& to);

void remove_file(const std::string& path);

// A byte sink with an 8,192-byte buffer over a descriptor it may own.
class BufferedWriter {
public:
    static constexpr std::size_t kBufferSize = 8192;

    explicit BufferedWriter(int fd, bool owns_fd = false);
    BufferedWriter(BufferedWriter&& other) noexcept;
    BufferedWriter& operator=(BufferedWriter&&) = delete;
    BufferedWriter(const BufferedWriter&) = delete;
    ~BufferedWriter();

    std::expected<void, OsError> write(std::span<const std::uint8_t> bytes);
    std::expected<void, OsError> write(std::string_view text);
    std::expected<void, OsError> flush();
    // Flushes, then closes an owned descriptor; the first failure is returned.
    std::expected<void, OsError> close();

    int fd() const { return fd_; }

private:
    int fd_;
    bool owns_fd_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace quib
