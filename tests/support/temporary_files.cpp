/*
 * Lets tests run code as if the file system had no unnamed files (O_TMPFILE), using a seccomp
 * filter that fails such opens with EOPNOTSUPP. An installed filter cannot be removed from its
 * thread, so run_with_unnamed_files gives each body a thread of its own.
 */
#include "temporary_files.hpp"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <thread>

#include "filter_architecture.hpp"

namespace quib::fixture {

namespace {

// The low 32 bits of a system call's argument, where the flags are.
constexpr unsigned argument_low(unsigned n) {
    // Arguments are 64 bits wide but the filter loads 32, so on big-endian machines the low half
    // lies 4 bytes further on.
    const unsigned offset = offsetof(seccomp_data, args) + 8 * n;
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? offset : offset + 4;
}

}  // namespace

bool refuse_unnamed_files_in_this_thread() {
    if (kFilterArchitecture == 0) return false;
    // O_TMPFILE contains the O_DIRECTORY bit. Left in, it would make the filter refuse ordinary
    // opens of folders too.
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
#ifdef SYS_open
    constexpr unsigned kOpen = SYS_open;
#else
    constexpr unsigned kOpen = 0xFFFFFFFF;  // no such call: openat only
#endif
    // Jumps count the instructions they skip.
    sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFilterArchitecture, 0, 7),  // else 9
        /* 2 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 2),  // else 6
        /* 4 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument_low(2)),
        /* 5 */ BPF_JUMP(BPF_JMP | BPF_JA, 2, 0, 0),  // 8
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kOpen, 0, 2),  // else 9
        /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument_low(1)),
        /* 8 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 1, 0),  // 10, else 9
        /* 9 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    // The kernel demands this of an unprivileged thread before it accepts a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// The file never gets a name, so closing it leaves nothing behind.
bool unnamed_files_allowed(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// False means the filter could not be installed and the body did not run. An exception that leaves
// the body ends the process.
bool run_with_unnamed_files(bool refused, const std::function<void()>& body) {
    bool ran = false;
    std::thread([&] {
        if (refused && !refuse_unnamed_files_in_this_thread()) return;
        ran = true;
        body();
    }).join();
    return ran;
}

std::vector<std::string> names_in_folder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::ranges::sort(names);
    return names;
}

}  // namespace quib::fixture
