// Whole-file reading and buffered writing on POSIX descriptors, so that the
// errno of every failure reaches the user unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"

namespace quib {

// Anything but a regular file (a pipe, a device) is read up to this many bytes.
inline constexpr std::uint64_t kMaxStreamInput = std::uint64_t{4} << 30;

// How much of an input is read before its check decides whether to read on.
inline constexpr std::size_t kInputProbeBytes = 4096;

// The whole bytes of an input, in memory that is not zero-filled before it
// is read into: a private anonymous mapping, aligned for huge pages when
// large, since first touches of fresh small pages cost more than the read.
class InputBytes {
public:
    InputBytes() = default;
    InputBytes(InputBytes&& other) noexcept;
    InputBytes& operator=(InputBytes&& other) noexcept;
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    ~InputBytes();

    Bytes bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    // The memory held for the bytes: at least their size, rounded up to pages.
    std::size_t capacity() const { return capacity_; }

private:
    friend class InputFill;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    void* mapping_ = nullptr;
    std::size_t mapping_size_ = 0;
};

// Looks at the first kInputProbeBytes of an input (fewer when it is shorter)
// and fails when they already show that the input cannot be used.
using InputCheck = Expected<void> (*)(Bytes first_bytes);

// A stream is read into one buffer, which grows in place (no byte is copied)
// to this capacity when `capacity` bytes fill it: twice as much, at least
// 64 KiB, and never past `limit`. At the limit it stays as it is.
std::uint64_t grown_stream_capacity(std::uint64_t capacity, std::uint64_t limit);

// Bytes a stream reads at a time past what its buffer holds: to tell whether
// it goes on beyond the limit.
inline constexpr std::size_t kStreamReadBuffer = 65536;

// A regular file is read by its size; anything else up to `stream_limit`
// bytes, beyond which it fails with "input is larger than 4 GiB" (the limit)
// and holds no more than the limit and one read buffer on the way. A stream
// that goes past the limit fails so even when memory runs out first. When
// `check` is given, it sees the first bytes before the rest is read, and its
// error ends the read. Other failures are the operating-system error, as Io.
Expected<InputBytes> read_file(const std::string& path, InputCheck check = nullptr,
                               std::uint64_t stream_limit = kMaxStreamInput);

// Writes every byte or reports the errno of the write that failed.
std::expected<void, OsError> write_all(int fd, std::span<const std::uint8_t> bytes);

// A new file in the folder of `target`, named from the start, so a finished
// output can be renamed over `target`; until then it is the output being
// written, which discard_pending_output removes. It has the permissions a
// plain create would give (0666 less the umask) or, when `target` is a
// regular file, those of `target`: its permission bits and, where the user
// may set them, its owner and group (a group not kept gets no more than
// others have). The set-id and sticky bits are not kept.
struct TempFile {
    std::string path;
    int fd = -1;
};
std::expected<TempFile, OsError> create_temp_file_beside(const std::string& target);

// True when both paths name one existing file (the same device and inode,
// links followed), however each path spells it.
bool same_file(const std::string& a, const std::string& b);

// Where a package goes.
// - A path that names an open descriptor of the run (/dev/stdout,
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N, also behind symbolic links) is
//   written through that descriptor, whatever it leads to: a file the shell
//   opened is written at its offset, or appended to.
// - A regular file, new or existing, reached directly or through symbolic
//   links, is written as a temporary file in the folder of the links' final
//   target, which only a complete package replaces (the links stay). The
//   temporary file has no name until it is complete where the file system
//   allows it (O_TMPFILE), so that no end of the run can leave it behind;
//   elsewhere it is named from the start (create_temp_file_beside), and
//   only SIGKILL leaves it.
// - Anything else the path reaches (a device, a named pipe) is written straight.
// An OutputFile not committed removes its temporary file when it goes.
class OutputFile {
public:
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    ~OutputFile();

    // The descriptor to write to; the caller closes it.
    int fd() const { return fd_; }
    // The temporary file's name while the package is written: empty when it
    // has none yet, and for a straight write.
    const std::string& temp_path() const { return temp_path_; }
    // The complete package takes the output's place; nothing for a straight write.
    std::expected<void, OsError> commit();

private:
    friend std::expected<OutputFile, OsError> open_output_file(const std::string& path);
    OutputFile(int fd, int unnamed, std::string temp_path, std::string final_path)
        : fd_(fd), unnamed_(unnamed), temp_path_(std::move(temp_path)), final_path_(std::move(final_path)) {}
    std::expected<void, OsError> commit_unnamed();

    int fd_;
    // The run's own descriptor of an unnamed temporary file, which commit names.
    int unnamed_;
    std::string temp_path_;
    std::string final_path_;
};
std::expected<OutputFile, OsError> open_output_file(const std::string& path);

// Removes the temporary file of the output being written, when it has a
// name; nothing otherwise. Safe in a signal handler, so that a run ended
// from outside (or by its memory budget) leaves no file behind.
void discard_pending_output() noexcept;

// Makes each signal that ends a run from outside (Ctrl-C, kill, a hang-up,
// a CPU limit) discard the pending output first, and then end the run as it
// would have: the caller sees the signal's status. A signal ignored when
// the run starts stays ignored.
void discard_pending_output_on_termination();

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
