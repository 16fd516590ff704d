// The heap tuning and the stream reader in a process of their own, built
// without sanitizers even in the sanitizer build: a sanitizer's runtime
// reserves terabytes of address space, so neither an address-space limit
// nor the heap tuning (which the sanitizer build leaves out) could be tried
// in the test process. process_memory_test.cpp runs it.
//
//   memory_probe heap limited|blocked|free
//     limited: under an address-space limit 24 MiB above what the process
//     maps, below the reserve; blocked: a mapping sits 8 MiB above the
//     program break, so the break cannot grow by the reserve; free: neither.
//     Prints "tuned" or "untouched", then "ok" when the C library's own
//     behaviour is as it should be for that and 16 MiB of small blocks
//     could be had, else what went wrong.
//   memory_probe stream PATH LIMIT [ROOM]
//     Reads PATH with a stream limit of LIMIT bytes, under an address-space
//     limit ROOM bytes above what the process maps when ROOM is given.
//     Prints the error or "read N bytes", then "peak +N": how far the
//     process's largest mapped size rose meanwhile, in bytes.
//   memory_probe collapse read|audit PATH
//     Reserves the heap as quib's main does, then reads the document at
//     PATH as convert reads it, or audits it. Prints the error or "done",
//     then "collapsed" or "not collapsed": whether the run folded the
//     heap's start into huge pages.
//   memory_probe measure FIGURES PROGRAM ARGS...
//     Runs the program and writes "CPU PEAK" to the file FIGURES: its user
//     and system seconds and its largest resident set in bytes. A process
//     started straight from a large one (the sanitized test process) counts
//     that one's resident set as its own peak; one started from this small
//     process does not. Ends with the program's status.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audit/run.hpp"
#include "container.hpp"
#include "convert.hpp"
#include "fileio.hpp"
#include "model/document.hpp"
#include "process_memory.hpp"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::uintptr_t program_break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// A field of /proc/self/status, in bytes ("VmSize", "VmPeak").
std::uint64_t status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field + ":")) return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10) * 1024;
    }
    return 0;
}

bool limit_address_space(std::uint64_t room) {
    const rlimit limit{status_bytes("VmSize") + room, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Below the program break and near it: mapped blocks lie terabytes away.
bool in_heap(const void* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return address < program_break() && program_break() - address < 1024 * kMiB;
}

// What the C library does with its starting settings: the heap grows by the
// block and a 128 KiB pad, and a mapped block, once freed, raises the
// threshold so that the next block of its size comes from the heap.
std::string library_defaults_hold() {
    std::uintptr_t last = program_break();
    std::vector<void*> kept;
    for (int i = 0; i < 20; ++i) {
        kept.push_back(std::malloc(100000));
        if (kept.back() == nullptr) return "a 100,000-byte block could not be had";
        const std::uintptr_t now = program_break();
        if (now - last > kMiB) return "the heap grew by " + std::to_string(now - last) + " bytes at once";
        last = now;
    }
    void* volatile mapped = std::malloc(kMiB);
    if (in_heap(mapped)) return "a 1 MiB block came from the heap";
    std::free(mapped);
    void* volatile again = std::malloc(kMiB);
    const bool adjusted = in_heap(again);
    std::free(again);
    for (void* p : kept) std::free(p);
    if (!adjusted) return "the mapping threshold no longer adjusts itself";
    return "";
}

// 16 MiB in small blocks, each touched.
bool small_blocks_fit() {
    std::vector<char*> blocks;
    blocks.reserve(4096);
    bool fit = true;
    for (int i = 0; i < 4096 && fit; ++i) {
        char* block = static_cast<char*>(std::malloc(4096));
        fit = block != nullptr;
        if (fit) {
            std::memset(block, i, 4096);
            blocks.push_back(block);
        }
    }
    for (char* block : blocks) std::free(block);
    return fit;
}

int probe_heap(const std::string& mode) {
    if (mode == "limited" && !limit_address_space(24 * kMiB)) return 2;
    if (mode == "blocked") {
        const std::uintptr_t above = (program_break() + 8 * kMiB) & ~std::uintptr_t{4095};
        void* wall = ::mmap(reinterpret_cast<void*>(above), 4096, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (wall != reinterpret_cast<void*>(above)) return 2;
    }
    const std::uintptr_t before = program_break();
    quib::prepare_process_heap();
    quib::collapse_heap_start(quib::kHeapCollapseMinInput);
    const bool tuned = quib::heap_reserved();
    std::printf("%s\n", tuned ? "tuned" : "untouched");
    std::string fault;
    if (tuned) {
        // The reserve is in place, and blocks up to 4 MiB come from the heap.
        if (program_break() - before < 32 * kMiB) fault = "the heap was not reserved";
        void* volatile block = std::malloc(3 * kMiB);
        if (fault.empty() && !in_heap(block)) fault = "a 3 MiB block was mapped";
        std::free(block);
    } else {
        fault = library_defaults_hold();
    }
    if (fault.empty() && !small_blocks_fit()) fault = "16 MiB of small blocks did not fit";
    std::printf("%s\n", fault.empty() ? "ok" : fault.c_str());
    return 0;
}

int probe_stream(const std::string& path, std::uint64_t limit, std::uint64_t room) {
    if (room != 0 && !limit_address_space(room)) return 2;
    const std::uint64_t start = status_bytes("VmPeak");
    auto read = quib::read_file(path, nullptr, limit);
    const std::uint64_t peak = status_bytes("VmPeak");
    if (read) {
        std::printf("read %zu bytes\n", read->size());
    } else {
        std::printf("%s\n", quib::display_error(read.error()).c_str());
    }
    std::printf("peak +%llu\n", static_cast<unsigned long long>(peak - start));
    return 0;
}

int probe_collapse(const std::string& run, const std::string& path) {
    quib::prepare_process_heap();
    if (!quib::heap_reserved()) {
        std::printf("no reserve\n");
        return 0;
    }
    auto input = quib::read_file(path, quib::check_container_start);
    std::string outcome = "done";
    if (!input) {
        outcome = quib::display_error(input.error());
    } else if (run == "read") {
        auto document = quib::read_input_document(input->bytes());
        if (!document) outcome = quib::display_error(document.error());
    } else {
        auto report = quib::run_audit(input->bytes(), "probe");
        if (!report) outcome = quib::display_error(report.error());
    }
    std::printf("%s\n%s\n", outcome.c_str(), quib::heap_start_collapsed() ? "collapsed" : "not collapsed");
    return 0;
}

int measure(const std::string& figures, std::vector<char*> argv) {
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return 126;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ofstream(figures) << cpu << ' ' << static_cast<std::uint64_t>(usage.ru_maxrss) * 1024 << '\n';
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "measure") == 0) {
        return measure(argv[2], std::vector<char*>(argv + 3, argv + argc));
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "heap") return probe_heap(args[1]);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "stream") {
        return probe_stream(args[1], std::strtoull(args[2].c_str(), nullptr, 10),
                            args.size() == 4 ? std::strtoull(args[3].c_str(), nullptr, 10) : 0);
    }
    if (args.size() == 3 && args[0] == "collapse" && (args[1] == "read" || args[1] == "audit")) {
        return probe_collapse(args[1], args[2]);
    }
    std::fprintf(stderr,
                 "usage: memory_probe heap limited|blocked|free | stream PATH LIMIT [ROOM] | "
                 "collapse read|audit PATH | measure FIGURES PROGRAM ARGS...\n");
    return 2;
}
