#include "fileio.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace quib {

std::expected<std::vector<std::uint8_t>, OsError> read_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(OsError{errno});
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            OsError error{errno};
            ::close(fd);
            return std::unexpected(error);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::expected<void, OsError> write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(OsError{errno});
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::expected<TempFile, OsError> create_temp_file_beside(const std::string& target) {
    // A plain create of the target would fail on a folder; so does this.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return std::unexpected(OsError{EISDIR});
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Cut long names so the suffix cannot push the temporary name past the limit.
    const std::string base =
        (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
    std::random_device entropy;
    std::mt19937_64 random(entropy() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    for (int attempt = 0;; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        std::string path = folder + "." + base + suffix;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return TempFile{std::move(path), fd};
        if (errno != EEXIST || attempt == 100) return std::unexpected(OsError{errno});
    }
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::expected<void, OsError> rename_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(OsError{errno});
    return {};
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

BufferedWriter::BufferedWriter(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd) {
    buffer_.reserve(kBufferSize);
}

BufferedWriter::BufferedWriter(BufferedWriter&& other) noexcept
    : fd_(other.fd_), owns_fd_(other.owns_fd_), buffer_(std::move(other.buffer_)) {
    other.fd_ = -1;
    other.owns_fd_ = false;
}

BufferedWriter::~BufferedWriter() {
    if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

std::expected<void, OsError> BufferedWriter::write(std::span<const std::uint8_t> bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        if (auto flushed = flush(); !flushed) return flushed;
        if (bytes.size() >= kBufferSize) return write_all(fd_, bytes);
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
}

std::expected<void, OsError> BufferedWriter::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::expected<void, OsError> BufferedWriter::flush() {
    if (buffer_.empty()) return {};
    auto written = write_all(fd_, buffer_);
    buffer_.clear();
    return written;
}

std::expected<void, OsError> BufferedWriter::close() {
    auto flushed = flush();
    if (owns_fd_ && fd_ >= 0) {
        int rc = ::close(fd_);
        fd_ = -1;
        owns_fd_ = false;
        if (flushed && rc != 0) return std::unexpected(OsError{errno});
    }
    return flushed;
}

}  // namespace quib
