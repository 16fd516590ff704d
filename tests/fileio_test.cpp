#include "fileio.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "temporary_files.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::slurp;

ByteVec pattern(std::size_t n) {
    ByteVec v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return v;
}

// Writes `bytes` into a new FIFO from another thread while the caller reads it.
class Fifo {
public:
    explicit Fifo(ByteVec bytes) : path_(fixture::temp_path("fifo")) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            const int fd = ::open(path_.c_str(), O_WRONLY);
            if (fd < 0) return;
            (void)write_all(fd, bytes);
            ::close(fd);
        });
    }
    ~Fifo() {
        writer_.join();
        ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::thread writer_;
};

bool same_bytes(const Expected<InputBytes>& read, const ByteVec& bytes) {
    return read && std::ranges::equal(read->bytes(), bytes);
}

TEST(FileIoTest, RegularFilesByTheirSizeStreamsUpToALimit) {
    // Past the probe, past a huge page, and an odd tail, so growth and copies show.
    for (std::size_t n : {std::size_t{100000}, std::size_t{3} << 20 | 77}) {
        const ByteVec bytes = pattern(n);
        const std::string path = fixture::write_temp_file(bytes, "regular");
        auto read = read_file(path, nullptr, 1000);  // the limit is for streams only
        ASSERT_TRUE(read) << fixture::error_text(read);
        EXPECT_TRUE(same_bytes(read, bytes)) << n;
        ::unlink(path.c_str());
        {
            Fifo fifo(bytes);
            read = read_file(fifo.path(), nullptr, bytes.size());
            ASSERT_TRUE(read) << fixture::error_text(read);
            EXPECT_TRUE(same_bytes(read, bytes)) << n;
        }
        {
            Fifo fifo(bytes);
            EXPECT_EQ(fixture::error_text(read_file(fifo.path(), nullptr, bytes.size() - 1)),
                      "input is larger than " + std::to_string(n - 1) + " bytes");
        }
    }
    EXPECT_EQ(fixture::error_text(read_file("/dev/zero", nullptr, std::uint64_t{1} << 20)),
              "input is larger than 1 MiB");
    EXPECT_EQ(kMaxStreamInput, std::uint64_t{4} << 30);
    EXPECT_EQ(fixture::error_text(read_file("/no/such/file")), "No such file or directory (os error 2)");
    EXPECT_EQ(fixture::error_text(read_file("/")), "Is a directory (os error 21)");
    // An empty file, and a regular file that gives no size.
    const std::string empty = fixture::write_temp_file({}, "empty");
    auto read = read_file(empty);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 0u);
    ::unlink(empty.c_str());
    read = read_file("/proc/self/status");
    ASSERT_TRUE(read) << fixture::error_text(read);
    EXPECT_GT(read->size(), 0u);
}

// A stream's buffer doubles up to its limit and stops there: it never grows
// to hold a byte past the limit (at 4 GiB that growth copied all 4 GiB), and
// a stream of exactly the limit is held in the limit rounded up to a page.
TEST(FileIoTest, StreamBuffersGrowToTheLimitAndNoFurther) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Rule {
        std::uint64_t capacity;
        std::uint64_t limit;
        std::uint64_t grown;
    };
    const Rule rules[] = {
        {kInputProbeBytes, kMaxStreamInput, 65536},
        {65536, kMaxStreamInput, 131072},
        {kMaxStreamInput / 2, kMaxStreamInput, kMaxStreamInput},
        {kMaxStreamInput, kMaxStreamInput, kMaxStreamInput},
        {3 * kMiB, 5 * kMiB, 5 * kMiB},
        {kInputProbeBytes, 10000, 10000},
        {12288, 10000, 12288},
        {0, 100, 100},
    };
    for (const Rule& r : rules) {
        EXPECT_EQ(grown_stream_capacity(r.capacity, r.limit), r.grown) << r.capacity << " of " << r.limit;
    }
    // From the first page to 4 GiB in 17 steps, the last one onto the limit.
    std::uint64_t capacity = kInputProbeBytes;
    int steps = 0;
    while (capacity < kMaxStreamInput && steps < 100) {
        const std::uint64_t next = grown_stream_capacity(capacity, kMaxStreamInput);
        EXPECT_GT(next, capacity);
        EXPECT_LE(next, kMaxStreamInput);
        capacity = next;
        ++steps;
    }
    EXPECT_EQ(capacity, kMaxStreamInput);
    EXPECT_EQ(steps, 17);

    for (const std::uint64_t limit : {std::uint64_t{8192}, std::uint64_t{100000}, 3 * kMiB + 77}) {
        SCOPED_TRACE(limit);
        {
            Fifo fifo(pattern(limit));
            auto read = read_file(fifo.path(), nullptr, limit);
            ASSERT_TRUE(read) << fixture::error_text(read);
            EXPECT_EQ(read->size(), limit);
            EXPECT_LE(read->capacity(), (limit + 4095) / 4096 * 4096);
        }
        Fifo fifo(pattern(limit + 1));
        EXPECT_EQ(fixture::error_text(read_file(fifo.path(), nullptr, limit)),
                  "input is larger than " + std::to_string(limit) + " bytes");
    }
}

// What the check of the first bytes saw, and whether it refuses them.
std::size_t g_checked_bytes = 0;
bool g_check_refuses = false;

Expected<void> probe_check(Bytes first) {
    g_checked_bytes = first.size();
    if (g_check_refuses) return std::unexpected(Error{Error::NotIndd{}});
    return {};
}

// The check sees the first page (or the whole of a shorter input) before
// anything more is read; its error ends the read at once, however long the
// input would go on.
TEST(FileIoTest, TheCheckSeesTheFirstBytesBeforeTheRest) {
    struct Case {
        const char* name;
        std::size_t size;
        bool fifo;
        bool refuses;
        std::size_t checked;
    };
    const Case cases[] = {
        {"short file", 100, false, false, 100},
        {"long file", 50000, false, false, kInputProbeBytes},
        {"long file refused", 50000, false, true, kInputProbeBytes},
        {"short stream", 100, true, false, 100},
        {"long stream", 50000, true, false, kInputProbeBytes},
        {"probe-sized stream", kInputProbeBytes, true, false, kInputProbeBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteVec bytes = pattern(c.size);
        g_checked_bytes = 0;
        g_check_refuses = c.refuses;
        Expected<InputBytes> read = std::unexpected(Error{Error::NotIndd{}});
        if (c.fifo) {
            Fifo fifo(bytes);
            read = read_file(fifo.path(), probe_check);
        } else {
            const std::string path = fixture::write_temp_file(bytes, "checked");
            read = read_file(path, probe_check);
            ::unlink(path.c_str());
        }
        EXPECT_EQ(g_checked_bytes, c.checked);
        if (c.refuses) {
            EXPECT_EQ(fixture::error_text(read), "not an INDD file");
        } else {
            EXPECT_TRUE(same_bytes(read, bytes));
        }
    }
    // An endless stream: before the check came first this read 4 GiB.
    g_check_refuses = true;
    EXPECT_EQ(fixture::error_text(read_file("/dev/zero", probe_check)), "not an INDD file");
    EXPECT_EQ(g_checked_bytes, kInputProbeBytes);
    g_check_refuses = false;
}

// Runs `body` in a new folder, once where unnamed temporary files are made
// (`named` false, unless the file system refuses them) and once where they
// are refused, so the temporary file is named from the start.
void for_each_temporary_kind(const std::function<void(const std::string& folder, bool named)>& body) {
    for (const bool refused : {false, true}) {
        const std::string folder = fixture::temp_path(refused ? "named" : "unnamed");
        std::filesystem::create_directories(folder);
        const bool ran = fixture::run_with_unnamed_files(refused, [&] {
            SCOPED_TRACE(refused ? "unnamed files refused" : "unnamed files allowed");
            body(folder, refused || !fixture::unnamed_files_allowed(folder));
        });
        EXPECT_TRUE(ran) << "this system cannot refuse unnamed files to a thread";
        std::filesystem::remove_all(folder);
    }
}

// An output that is not committed, however the run ends, leaves no
// temporary file and the earlier output as it was. A temporary file that
// can have no name has none while it is written.
TEST(FileIoTest, UncommittedOutputLeavesNothingBehind) {
    for_each_temporary_kind([](const std::string& folder, bool named) {
        const std::string target = folder + "/out.idml";
        const std::string written(reinterpret_cast<const char*>(pattern(10).data()), 10);
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(earlier ? "replacing an output" : "a new output");
            if (earlier) std::ofstream(target) << "earlier";
            const std::vector<std::string> before = fixture::names_in_folder(folder);
            {
                auto output = open_output_file(target);
                ASSERT_TRUE(output);
                if (named) {
                    ASSERT_FALSE(output->temp_path().empty());
                    EXPECT_TRUE(output->temp_path().starts_with(folder + "/.out.idml.")) << output->temp_path();
                    EXPECT_TRUE(std::filesystem::exists(output->temp_path()));
                } else {
                    EXPECT_EQ(output->temp_path(), "");
                    EXPECT_EQ(fixture::names_in_folder(folder), before);
                }
                ASSERT_TRUE(write_all(output->fd(), pattern(10)));
                ::close(output->fd());
            }
            EXPECT_EQ(fixture::names_in_folder(folder), before);
            if (earlier) {
                EXPECT_EQ(slurp(target), "earlier");
            }
            {
                auto output = open_output_file(target);
                ASSERT_TRUE(output);
                ASSERT_TRUE(write_all(output->fd(), pattern(10)));
                ::close(output->fd());
                ASSERT_TRUE(output->commit());
            }
            EXPECT_TRUE(slurp(target) == written);
            EXPECT_EQ(fixture::names_in_folder(folder), std::vector<std::string>{"out.idml"});
            std::filesystem::remove(target);
        }
    });
}

// Discarding removes the temporary file of the output being written, once:
// a file that takes its name afterwards stays, as does everything after a
// commit. An unnamed temporary file leaves it nothing to do.
TEST(FileIoTest, DiscardingRemovesOnlyThePendingTemporary) {
    for_each_temporary_kind([](const std::string& folder, bool named) {
        const std::string target = folder + "/out.idml";
        std::ofstream(target) << "earlier";
        discard_pending_output();  // nothing is being written
        EXPECT_EQ(fixture::names_in_folder(folder), std::vector<std::string>{"out.idml"});
        if (!named) {
            auto output = open_output_file(target);
            ASSERT_TRUE(output);
            ASSERT_TRUE(write_all(output->fd(), std::span(reinterpret_cast<const std::uint8_t*>("new"), 3)));
            ::close(output->fd());
            discard_pending_output();
            ASSERT_TRUE(output->commit());
            EXPECT_EQ(slurp(target), "new");
            return;
        }
        std::string temp;
        {
            auto output = open_output_file(target);
            ASSERT_TRUE(output);
            temp = output->temp_path();
            ASSERT_FALSE(temp.empty());
            ::close(output->fd());
            discard_pending_output();
            EXPECT_EQ(fixture::names_in_folder(folder), std::vector<std::string>{"out.idml"});
            std::ofstream(temp) << "another's";
        }
        EXPECT_EQ(slurp(temp), "another's");
        ::unlink(temp.c_str());
        {
            auto output = open_output_file(target);
            ASSERT_TRUE(output);
            temp = output->temp_path();
            ::close(output->fd());
            ASSERT_TRUE(output->commit());
            std::ofstream(temp) << "another's";
            discard_pending_output();
        }
        EXPECT_EQ(slurp(temp), "another's");
        EXPECT_EQ(slurp(target), "");
    });
}

// Writes "new" through open_output_file and commits it.
bool replace_output(const std::string& path) {
    auto output = open_output_file(path);
    if (!output) return false;
    const bool written = static_cast<bool>(write_all(output->fd(), std::span(reinterpret_cast<const std::uint8_t*>("new"), 3)));
    ::close(output->fd());
    return written && output->commit();
}

// The cases of ReplacedOutputsKeepTheirPermissions in `folder`.
void keep_permissions_cases(const std::string& folder) {
    const auto file_mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t{07777};
    };
    struct Case {
        const char* name;
        mode_t earlier;  // 0 for no earlier file
        bool through_link;
        mode_t after;
    };
    const Case cases[] = {
        {"private", 0600, false, 0600},
        {"read by the group", 0640, false, 0640},
        {"executable", 0755, false, 0755},
        {"read-only", 0444, false, 0444},
        {"set-id bits are not kept", 06750, false, 0750},
        {"private, through a symbolic link", 0600, true, 0600},
        {"new: 0666 less the umask", 0, false, 0640},
        {"new, through a dangling link", 0, true, 0640},
    };
    const mode_t mask = ::umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder + "/out.idml";
        const std::string link = folder + "/link.idml";
        std::filesystem::remove(target);
        std::filesystem::remove(link);
        if (c.earlier != 0) {
            std::ofstream(target) << "earlier";
            ASSERT_EQ(::chmod(target.c_str(), c.earlier), 0);
        }
        if (c.through_link) {
            ASSERT_EQ(::symlink("out.idml", link.c_str()), 0);
        }
        ASSERT_TRUE(replace_output(c.through_link ? link : target));
        EXPECT_EQ(slurp(target), "new");
        EXPECT_EQ(file_mode(target), c.after);
        EXPECT_EQ(std::filesystem::is_symlink(link), c.through_link);
    }
    ::umask(mask);

    if (::geteuid() != 0) return;
    // Root keeps another user's owner and group.
    const std::string target = folder + "/owned.idml";
    std::ofstream(target) << "earlier";
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(replace_output(target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A user replacing root's files in a folder open to all: the group's
    // bits fall to the others'.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    struct Owned {
        const char* name;
        mode_t earlier;
        mode_t after;
    };
    const Owned owned[] = {{"root.idml", 0640, 0600}, {"shared.idml", 0664, 0644}, {"open.idml", 0606, 0606}};
    for (const Owned& o : owned) {
        const std::string path = folder + "/" + o.name;
        std::ofstream(path) << "earlier";
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), o.earlier), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool replaced = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        for (const Owned& o : owned) replaced = replaced && replace_output(folder + "/" + o.name);
        ::_exit(replaced ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const Owned& o : owned) {
        SCOPED_TRACE(o.name);
        ASSERT_EQ(::stat((folder + "/" + o.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, o.after);
    }
}

// A replaced output keeps its permission bits, also when reached through a
// symbolic link; a new one gets 0666 less the umask. Run as root, the
// owner and group are kept; run as a user who may not keep them, the file
// is the user's and its group's bits are no more than others had.
TEST(FileIoTest, ReplacedOutputsKeepTheirPermissions) {
    for_each_temporary_kind([](const std::string& folder, bool) { keep_permissions_cases(folder); });
    if (::geteuid() != 0) GTEST_SKIP() << "owners and groups need root to set up";
}

}  // namespace
}  // namespace quib
