#include "fileio.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace quib {

namespace {

// "4 GiB", "1 MiB" or "1000 bytes".
std::string size_text(std::uint64_t n) {
    if (n != 0 && n % (std::uint64_t{1} << 30) == 0) return std::to_string(n >> 30) + " GiB";
    if (n != 0 && n % (std::uint64_t{1} << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::unexpected<Error> os_failure() { return std::unexpected(Error::io(OsError{errno})); }

}  // namespace

Expected<std::vector<std::uint8_t>> read_file(const std::string& path, std::uint64_t stream_limit) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_failure();
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return os_failure();
    std::vector<std::uint8_t> bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        // By its size: a file that grows meanwhile is read as it was.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return os_failure();
            }
            if (n == 0) {
                bytes.resize(done);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_failure();
        }
        if (n == 0) break;
        if (static_cast<std::uint64_t>(n) > stream_limit - bytes.size()) {
            return std::unexpected(Error::io_message("input is larger than " + size_text(stream_limit)));
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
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

namespace {

// The path a chain of symbolic links ends at: the path itself when it is not
// a link or does not exist.
std::expected<std::string, OsError> final_link_target(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return std::unexpected(OsError{errno});
        }
        if (!S_ISLNK(st.st_mode)) return path;
        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0) return std::unexpected(OsError{errno});
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        if (!target.starts_with('/')) {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    return std::unexpected(OsError{ELOOP});
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), temp_path_(std::move(other.temp_path_)), final_path_(std::move(other.final_path_)) {
    other.fd_ = -1;
    other.temp_path_.clear();
}

OutputFile::~OutputFile() {
    if (!temp_path_.empty()) remove_file(temp_path_);
}

std::expected<void, OsError> OutputFile::commit() {
    if (temp_path_.empty()) return {};
    if (auto renamed = rename_file(temp_path_, final_path_); !renamed) return renamed;
    temp_path_.clear();
    return {};
}

std::expected<OutputFile, OsError> open_output_file(const std::string& path) {
    auto target = final_link_target(path);
    if (!target) return std::unexpected(target.error());
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = ::open(target->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return std::unexpected(OsError{errno});
        return OutputFile(fd, "", *target);
    }
    auto temp = create_temp_file_beside(*target);
    if (!temp) return std::unexpected(temp.error());
    return OutputFile(temp->fd, temp->path, *target);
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
