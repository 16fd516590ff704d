// Outputs that name an open descriptor of the run, as a shell hands them over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

const std::string kDescribedInput = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";

// Runs `script` with bash in a new folder, where $Q is quib and $IN the
// sample; the folder's file f afterwards, and the run.
struct ShellRun {
    fixture::RunResult run;
    std::string f;
};

ShellRun run_in_folder(const std::string& script, const std::string& folder, const std::string& as_user = "") {
    std::vector<std::string> argv;
    if (!as_user.empty()) argv = {"setpriv", "--reuid=" + as_user, "--regid=" + as_user, "--clear-groups"};
    const std::string body = "cd \"$1\" || exit 99; Q=$2; IN=$3; " + script;
    for (const std::string& arg : {std::string("bash"), std::string("-c"), body, std::string("bash"), folder,
                                   std::string(QUIB_BINARY), kDescribedInput}) {
        argv.push_back(arg);
    }
    ShellRun result{fixture::run_program(argv), ""};
    result.f = fixture::slurp(folder + "/f");
    return result;
}

std::string package_of_sample() {
    const std::string path = fixture::temp_path("described.idml");
    const fixture::RunResult r = fixture::run_quib({"convert", kDescribedInput, path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string package = fixture::slurp(path);
    std::filesystem::remove(path);
    return package;
}

// The package goes through the descriptor, whatever its name: at the
// offset the shell left, appended where the shell appends, between what
// the shell writes before and after, and only once it is complete.
TEST(FileIoDescriptorsTest, ADescriptorIsWrittenWhereTheShellPointsIt) {
    const std::string package = package_of_sample();
    ASSERT_TRUE(package.starts_with("PK"));
    struct Case {
        const char* name;
        const char* script;
        const char* before;  // f holds before, the package (when `package`), after
        bool package;
        const char* after;
        int status;
        const char* err;  // how standard error begins
    };
    const Case cases[] = {
        {"/dev/stdout between the shell's bytes",
         "{ printf HEAD; \"$Q\" convert \"$IN\" /dev/stdout; s=$?; printf TAIL; } > f; exit $s",
         "HEAD", true, "TAIL", 0, ""},
        {"/dev/stdout appended", "printf HEADER > f; \"$Q\" convert \"$IN\" /dev/stdout >> f", "HEADER", true, "",
         0, ""},
        {"/dev/fd/3 between the shell's bytes",
         "{ printf HEAD >&3; \"$Q\" convert \"$IN\" /dev/fd/3; s=$?; printf TAIL >&3; } 3> f; exit $s", "HEAD",
         true, "TAIL", 0, ""},
        {"/dev/fd/3 appended", "printf HEADER > f; \"$Q\" convert \"$IN\" /dev/fd/3 3>> f", "HEADER", true, "", 0,
         ""},
        {"/proc/self/fd/4 between the shell's bytes",
         "{ printf HEAD >&4; \"$Q\" convert \"$IN\" /proc/self/fd/4; s=$?; printf TAIL >&4; } 4> f; exit $s",
         "HEAD", true, "TAIL", 0, ""},
        {"/dev/stderr", "{ printf HEAD >&2; \"$Q\" convert \"$IN\" /dev/stderr; } 2> f", "HEAD", true, "", 0, ""},
        {"a symbolic link to /dev/stdout",
         "ln -s /dev/stdout link && { printf HEAD; \"$Q\" convert \"$IN\" link; s=$?; printf TAIL; } > f; exit $s",
         "HEAD", true, "TAIL", 0, ""},
        {"a conversion that fails once the output is open writes nothing",
         "head -c 8192 \"$IN\" > cut.indd; { printf HEAD; \"$Q\" convert cut.indd /dev/stdout; s=$?; printf TAIL; } > f; "
         "exit $s",
         "HEAD", false, "TAIL", 1, "file truncated: "},
        {"a descriptor open for reading only",
         "printf HEAD > f; \"$Q\" convert \"$IN\" /dev/fd/3 3< f", "HEAD", false, "", 1,
         "Bad file descriptor (os error 9)\n"},
        {"a descriptor not open", "printf HEAD > f; \"$Q\" convert \"$IN\" /dev/fd/9 9>&-", "HEAD", false, "", 1,
         "Bad file descriptor (os error 9)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fixture::temp_path("described");
        std::filesystem::create_directories(folder);
        const ShellRun r = run_in_folder(c.script, folder);
        EXPECT_EQ(r.run.status, c.status) << r.run.err;
        EXPECT_TRUE(r.run.err.starts_with(c.err)) << r.run.err;
        if (*c.err == '\0') {
            EXPECT_EQ(r.run.err, "");
        }
        const std::string expected = std::string(c.before) + (c.package ? package : "") + c.after;
        EXPECT_TRUE(r.f == expected) << r.f.size() << " bytes, not " << expected.size();
        std::filesystem::remove_all(folder);
    }
}

// A descriptor that leads to the input is still refused, and the input
// stays as it was.
TEST(FileIoDescriptorsTest, TheInputStaysRefusedThroughADescriptor) {
    const std::string folder = fixture::temp_path("described-input");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kDescribedInput, folder + "/f");
    const std::string input = fixture::slurp(folder + "/f");
    for (const char* script : {"\"$Q\" convert f /dev/stdout >> f", "\"$Q\" convert f /dev/fd/3 3>> f"}) {
        SCOPED_TRACE(script);
        const ShellRun r = run_in_folder(script, folder);
        EXPECT_EQ(r.run.status, 1);
        EXPECT_EQ(r.run.err, "output file is the input file\n");
        EXPECT_TRUE(r.f == input) << r.f.size() << " bytes";
    }
    std::filesystem::remove_all(folder);
}

// A user who may write a file but not its folder converts into it through
// the descriptor the shell opened: no temporary file is needed beside it.
TEST(FileIoDescriptorsTest, AWritableFileInAFolderNotWritable) {
    if (::geteuid() != 0) GTEST_SKIP() << "taking another user's part needs root";
    if (fixture::run_program({"setpriv", "--version"}).status != 0) GTEST_SKIP() << "no setpriv";
    const std::string package = package_of_sample();
    const std::string folder = fixture::temp_path("described-locked");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/f") << "earlier";
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(folder + "/f", std::filesystem::perms(0666));
    const ShellRun refused = run_in_folder("\"$Q\" convert \"$IN\" f", folder, "65534");
    if (refused.run.status == 99 || refused.run.err.find("Permission denied") == std::string::npos ||
        refused.run.err.find("sample.indd") != std::string::npos) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "the sample or quib cannot be reached as another user: " << refused.run.err;
    }
    EXPECT_EQ(refused.run.status, 1);
    EXPECT_EQ(refused.f, "earlier");
    const ShellRun r = run_in_folder("\"$Q\" convert \"$IN\" /dev/stdout > f", folder, "65534");
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_TRUE(r.f == package) << r.f.size() << " bytes";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quib
