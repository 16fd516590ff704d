#include "fileio.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "memory_budget.hpp"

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

InputBytes::InputBytes(InputBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapping_size_(std::exchange(other.mapping_size_, 0)) {}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
    if (this != &other) {
        InputBytes gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapping_size_ = std::exchange(other.mapping_size_, 0);
    }
    return *this;
}

InputBytes::~InputBytes() {
    if (mapping_ != nullptr) ::munmap(mapping_, mapping_size_);
}

// Grows an InputBytes and reads into it.
class InputFill {
public:
    explicit InputFill(InputBytes& out) : out_(out) {}

    // Room for at least `capacity` bytes; the bytes read so far are kept. A
    // mapping grows in place, or moves with its pages: no byte is copied.
    std::expected<void, OsError> reserve(std::uint64_t capacity) {
        if (capacity <= out_.capacity_) return {};
        if (capacity > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) {
            return std::unexpected(OsError{ENOMEM});
        }
        if (out_.mapping_ != nullptr) return grow(round_up(static_cast<std::size_t>(capacity), kSmallPage));
        const bool huge = capacity >= kHugePage;
        const std::size_t length = round_up(static_cast<std::size_t>(capacity),
                                            huge ? kHugePage : kSmallPage);
        const std::size_t slack = huge ? kHugePage : 0;
        void* mapping = ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return std::unexpected(OsError{errno});
        auto* start = static_cast<std::uint8_t*>(mapping);
        if (huge) {
            // Huge pages need a 2 MiB boundary: the unused head and tail go back.
            const auto address = reinterpret_cast<std::uintptr_t>(mapping);
            const std::size_t head = round_up(address, kHugePage) - address;
            if (head != 0) ::munmap(mapping, head);
            if (slack - head != 0) ::munmap(start + head + length, slack - head);
            start += head;
            mapping = start;
            // Only a hint: without huge pages the mapping works as it is.
            (void)::madvise(mapping, length, MADV_HUGEPAGE);
        }
        out_.data_ = start;
        out_.capacity_ = length;
        out_.mapping_ = mapping;
        out_.mapping_size_ = length;
        return {};
    }

    // Reads until `target` bytes are held (at most the capacity) or the input
    // ends; true when it ended.
    std::expected<bool, OsError> read_up_to(int fd, std::uint64_t target) {
        const std::size_t goal = static_cast<std::size_t>(std::min<std::uint64_t>(target, out_.capacity_));
        while (out_.size_ < goal) {
            const ssize_t n = ::read(fd, out_.data_ + out_.size_, goal - out_.size_);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(OsError{errno});
            }
            if (n == 0) return true;
            out_.size_ += static_cast<std::size_t>(n);
        }
        return false;
    }

    std::size_t size() const { return out_.size_; }
    std::size_t capacity() const { return out_.capacity_; }
    Bytes bytes() const { return out_.bytes(); }

private:
    std::expected<void, OsError> grow(std::size_t length) {
        void* grown = ::mremap(out_.mapping_, out_.mapping_size_, length, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) return std::unexpected(OsError{errno});
        if (length >= kHugePage) (void)::madvise(grown, length, MADV_HUGEPAGE);
        out_.data_ = static_cast<std::uint8_t*>(grown);
        out_.capacity_ = length;
        out_.mapping_ = grown;
        out_.mapping_size_ = length;
        return {};
    }

    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kSmallPage = 4096;

    static std::size_t round_up(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

    InputBytes& out_;
};

namespace {

// Reads on into a small buffer, dropping what it reads, until the stream ends
// or `held` and what was read pass `limit`: true when they passed it.
std::expected<bool, OsError> runs_past(int fd, std::uint64_t held, std::uint64_t limit) {
    std::uint8_t buffer[kStreamReadBuffer];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(OsError{errno});
        }
        if (n == 0) return false;
        held += static_cast<std::uint64_t>(n);
        if (held > limit) return true;
    }
}

}  // namespace

std::uint64_t grown_stream_capacity(std::uint64_t capacity, std::uint64_t limit) {
    constexpr std::uint64_t kFirstGrowth = 65536;
    if (capacity >= limit) return capacity;
    if (capacity > limit / 2) return limit;
    return std::min(std::max(2 * capacity, kFirstGrowth), limit);
}

Expected<InputBytes> read_file(const std::string& path, InputCheck check,
                               std::uint64_t stream_limit) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_failure();
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return os_failure();
    // A regular file that gives no size (as some in /proc) is read as a stream.
    const bool regular = S_ISREG(st.st_mode) && st.st_size > 0;
    // By its size: a file that grows meanwhile is read as it was.
    const std::uint64_t size = regular ? static_cast<std::uint64_t>(st.st_size) : 0;

    InputBytes bytes;
    InputFill fill(bytes);
    const auto failed_os = [](OsError error) { return std::unexpected(Error::io(error)); };

    // The first bytes are checked before anything more is read, so that an
    // endless stream or a huge file that is not a document ends at once.
    const std::uint64_t probe = std::min<std::uint64_t>(regular ? size : stream_limit, kInputProbeBytes);
    if (auto room = fill.reserve(regular ? size : probe); !room) return failed_os(room.error());
    auto ended = fill.read_up_to(fd.get(), probe);
    if (!ended) return failed_os(ended.error());
    if (check != nullptr) {
        if (auto ok = check(fill.bytes()); !ok) return std::unexpected(ok.error());
    }
    if (regular) {
        if (!*ended) ended = fill.read_up_to(fd.get(), size);
        if (!ended) return failed_os(ended.error());
        budget_for_input(bytes.size());
        return bytes;
    }
    // A stream's buffer grows up to the limit itself. Whether the stream goes
    // on past the limit, or past what memory could hold, is read on into a
    // small buffer: past the limit is the error either way.
    std::optional<OsError> no_room;
    while (!*ended && fill.size() < stream_limit) {
        if (fill.size() == fill.capacity()) {
            auto room = fill.reserve(grown_stream_capacity(fill.capacity(), stream_limit));
            if (!room) {
                no_room = room.error();
                break;
            }
        }
        ended = fill.read_up_to(fd.get(), stream_limit);
        if (!ended) return failed_os(ended.error());
    }
    if (!*ended) {
        auto past = runs_past(fd.get(), fill.size(), stream_limit);
        if (!past) return failed_os(past.error());
        if (*past) {
            return std::unexpected(Error::io_message("input is larger than " + size_text(stream_limit)));
        }
        if (no_room) return failed_os(*no_room);
    }
    budget_for_input(bytes.size());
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

namespace {

// The name of the temporary file of the output being written, for
// discard_pending_output, which may run in a signal handler: a buffer that
// never moves, published by the flag once it holds the whole name.
char g_pending_name[PATH_MAX];
std::atomic<bool> g_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Holds back every signal while a temporary file gains or loses its name,
// so that a handler never meets a name that is not, or no longer, registered.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &saved_);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

private:
    sigset_t saved_;
};

// With signals held. A name the buffer cannot hold was refused by open.
void register_pending(const std::string& path) {
    if (path.size() >= sizeof g_pending_name) return;
    std::memcpy(g_pending_name, path.c_str(), path.size() + 1);
    g_pending.store(true, std::memory_order_release);
}

void forget_pending() { g_pending.store(false, std::memory_order_release); }

// Gives a new file the permission bits of the file it is to replace and,
// where the user may set them, its owner and group; failing that, the file
// stays the user's. A group not kept gets no more than others had, so that
// no one may do more with the file than before. The set-id and sticky bits
// are not kept.
void keep_permissions(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
    mode_t mode = replaced.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_gid != replaced.st_gid) {
        mode = (mode & ~mode_t{070}) | (mode & ((mode & 07) << 3));
    }
    // Should this fail, the file keeps the owner-only mode it was made with.
    (void)::fchmod(fd, mode);
}

// The regular file at `target` that an output replaces, if any. A plain
// create of the target would fail on a folder; so does this.
std::expected<std::optional<struct stat>, OsError> file_to_replace(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return std::unexpected(OsError{EISDIR});
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

// The folder part of `target` with its slash ("" for a bare name).
std::string folder_of(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? "" : target.substr(0, slash + 1);
}

// Calls `claim` with hidden names beside `target`
// (".<name>.<16 hexadecimal digits>.tmp") until it takes one that is not
// taken; the name, or the error that is not EEXIST.
template <class Claim>
std::expected<std::string, OsError> claim_temp_name(const std::string& target, Claim claim) {
    const std::string folder = folder_of(target);
    // Cut long names so the suffix cannot push the temporary name past the limit.
    const std::string base = target.substr(folder.size()).substr(0, 200);
    std::random_device entropy;
    std::mt19937_64 random(entropy() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    for (int attempt = 0;; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        std::string path = folder + "." + base + suffix;
        if (claim(path)) return path;
        if (errno != EEXIST || attempt == 100) return std::unexpected(OsError{errno});
    }
}

// The link that gives the unnamed file `fd` a name: the kernel's own link
// to it under /proc, which anyone may link, unlike the descriptor itself.
std::string unnamed_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool link_unnamed(int fd, const std::string& path) {
    return ::linkat(AT_FDCWD, unnamed_link(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A file with no name in the folder of `target`, which no signal, not even
// SIGKILL, can leave behind; -1 where the file system refuses one, or where
// /proc, which names it at the end, is missing.
int create_unnamed_file_beside(const std::string& target, bool replaces) {
    const std::string folder = folder_of(target);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          replaces ? 0600 : 0666);
    if (fd < 0) return -1;
    struct stat st {};
    if (::lstat(unnamed_link(fd).c_str(), &st) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::expected<TempFile, OsError> create_temp_file_beside(const std::string& target) {
    auto replaced = file_to_replace(target);
    if (!replaced) return std::unexpected(replaced.error());
    // A file that replaces another is made for its owner alone, and opened
    // up to the other's permissions before a byte is written.
    int fd = -1;
    auto path = [&] {
        const SignalsHeld held;
        return claim_temp_name(target, [&](const std::string& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, *replaced ? 0600 : 0666);
            if (fd >= 0) register_pending(name);
            return fd >= 0;
        });
    }();
    if (!path) return std::unexpected(path.error());
    if (*replaced) keep_permissions(fd, **replaced);
    return TempFile{std::move(*path), fd};
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// Where a chain of symbolic links ends: at `path`, the path itself when it
// is not a link or does not exist; or at an open `descriptor` of the run,
// when a step of the chain is an entry of its descriptor folder.
struct LinkEnd {
    std::string path;
    int descriptor = -1;
};

// The descriptor that `path` names as an entry of the run's descriptor
// folder (/proc/self/fd, also as /dev/fd or /proc/<pid>/fd), or -1.
int descriptor_entry(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name.size() > 9 || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return -1;
    const std::string real(resolved);
    std::free(resolved);
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (real != own + "/fd" && real != own + "/task/" + std::to_string(::gettid()) + "/fd") return -1;
    int descriptor = 0;
    for (char c : name) descriptor = descriptor * 10 + (c - '0');
    return descriptor;
}

std::expected<LinkEnd, OsError> follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        if (const int descriptor = descriptor_entry(path); descriptor >= 0) return LinkEnd{"", descriptor};
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return LinkEnd{std::move(path)};
            return std::unexpected(OsError{errno});
        }
        if (!S_ISLNK(st.st_mode)) return LinkEnd{std::move(path)};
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
        if (!target.starts_with('/')) target = folder_of(path) + target;
        path = std::move(target);
    }
    return std::unexpected(OsError{ELOOP});
}

// A copy of a descriptor of the run for the package to go through, so that
// it goes wherever the descriptor leads, at its offset, appended when it
// appends: a file the shell opened is written as the shell meant it.
std::expected<int, OsError> writable_copy(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return std::unexpected(OsError{errno});
    if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0) return std::unexpected(OsError{EBADF});
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return std::unexpected(OsError{errno});
    return copy;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      unnamed_(std::exchange(other.unnamed_, -1)),
      temp_path_(std::move(other.temp_path_)),
      final_path_(std::move(other.final_path_)) {
    other.temp_path_.clear();
}

OutputFile::~OutputFile() {
    if (unnamed_ >= 0) ::close(unnamed_);
    if (temp_path_.empty()) return;
    const SignalsHeld held;
    discard_pending_output();
}

std::expected<void, OsError> OutputFile::commit() {
    if (unnamed_ >= 0) return commit_unnamed();
    if (temp_path_.empty()) return {};
    const SignalsHeld held;
    if (auto renamed = rename_file(temp_path_, final_path_); !renamed) return renamed;
    forget_pending();
    temp_path_.clear();
    return {};
}

// A new output takes its name in one step. An existing one is replaced
// through a temporary name that exists only from the link to the rename:
// there is no link that replaces.
std::expected<void, OsError> OutputFile::commit_unnamed() {
    const SignalsHeld held;
    if (!link_unnamed(unnamed_, final_path_)) {
        if (errno != EEXIST) return std::unexpected(OsError{errno});
        auto named = claim_temp_name(final_path_, [&](const std::string& name) {
            if (!link_unnamed(unnamed_, name)) return false;
            register_pending(name);
            return true;
        });
        if (!named) return std::unexpected(named.error());
        if (auto renamed = rename_file(*named, final_path_); !renamed) {
            discard_pending_output();
            return renamed;
        }
        forget_pending();
    }
    ::close(std::exchange(unnamed_, -1));
    return {};
}

std::expected<OutputFile, OsError> open_output_file(const std::string& path) {
    auto end = follow_links(path);
    if (!end) return std::unexpected(end.error());
    if (end->descriptor >= 0) {
        auto fd = writable_copy(end->descriptor);
        if (!fd) return std::unexpected(fd.error());
        return OutputFile(*fd, -1, "", "");
    }
    // A device or a named pipe, also behind links: the kernel follows them.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return std::unexpected(OsError{errno});
        return OutputFile(fd, -1, "", "");
    }
    const std::string& target = end->path;
    auto replaced = file_to_replace(target);
    if (!replaced) return std::unexpected(replaced.error());
    if (const int unnamed = create_unnamed_file_beside(target, replaced->has_value()); unnamed >= 0) {
        if (*replaced) keep_permissions(unnamed, **replaced);
        const int fd = ::fcntl(unnamed, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            const int error = errno;
            ::close(unnamed);
            return std::unexpected(OsError{error});
        }
        return OutputFile(fd, unnamed, "", target);
    }
    auto temp = create_temp_file_beside(target);
    if (!temp) return std::unexpected(temp.error());
    return OutputFile(temp->fd, -1, std::move(temp->path), target);
}

std::expected<void, OsError> rename_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(OsError{errno});
    return {};
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

void discard_pending_output() noexcept {
    if (g_pending.exchange(false, std::memory_order_acq_rel)) ::unlink(g_pending_name);
}

namespace {

// Leaves nothing behind, then ends the run by the signal that came, so that
// its caller sees the usual status.
void end_by_signal(int signal) {
    discard_pending_output();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

}  // namespace

void discard_pending_output_on_termination() {
    static constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2};
    struct sigaction handler {};
    handler.sa_handler = end_by_signal;
    // A second signal must not end the run halfway through the first's clean-up.
    ::sigfillset(&handler.sa_mask);
    for (const int signal : kSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &handler, nullptr);
    }
}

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
