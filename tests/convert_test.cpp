#include "convert.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "indd_builder.hpp"
#include "item_fixtures.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::run_quib;
using fixture::slurp;

TEST(ConvertTest, DocumentNameIsTheLastComponent) {
    const std::pair<std::string, std::string> cases[] = {
        {"a.indd", "a.indd"},         {"dir/a.indd", "a.indd"},    {"dir\\a.indd", "a.indd"},
        {"/abs/dir/a.indd", "a.indd"}, {"dir/a.indd/", "a.indd"},  {"dir/.", "dir"},
        {"dir/./.", "dir"},           {"dir/..", "dir/.."},        {"", ""},
        {"/", "/"},                   {".", "."},                  {"C:\\docs\\b.indd", "b.indd"},
        {"..", ".."},                 {"a/b\\c", "c"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(document_name_from_path(path), name) << path;
}

// Files in the folder other than the ones named: left-over temporary files.
std::vector<std::string> other_files(const std::string& folder, const std::vector<std::string>& known) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) found.push_back(name);
    }
    return found;
}

void write_bytes(const std::string& path, const ByteVec& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Folder {
    std::string path = fixture::temp_path("convert");
    Folder() { std::filesystem::create_directories(path); }
    std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

ByteVec document_bytes(ByteOrder order, std::vector<fixture::ObjectSpec> objects,
                       std::vector<fixture::Chunk> root = {}) {
    fixture::InddSpec spec;
    spec.set_document(order);
    spec.objects.push_back({1, 0xe01, fixture::chunk_run(order, root), {}});
    for (auto& o : objects) spec.objects.push_back(std::move(o));
    return fixture::build_indd(spec).bytes;
}

TEST(ConvertTest, WarningsInOrderAndAPackage) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        Folder folder;
        ByteWriter section(order);
        section.bytes(fixture::encode_string(order, "", false)).bytes(fixture::encode_string(order, "", false));
        section.u32(0).u32(1).u32(0x4C14).u32(1);
        ByteWriter sections(order);
        sections.u32(1).u32(41);
        std::string input = folder.file("doc.indd");
        write_bytes(input, document_bytes(
                               order,
                               {{30, 0x2202, fixture::chunk_run(order, {{0x533, ByteVec(100, 0)}}), {}},
                                {41, 0x4C03, fixture::chunk_run(order, {{0x4C02, section.take()}}), {}}},
                               {{0x4C01, sections.take()}}));
        std::string output = folder.file("doc.idml");
        auto r = run_quib({"convert", input, output});
        EXPECT_EQ(r.status, 0) << r.err;
        // The document holds none of the styles that every package holds.
        EXPECT_EQ(r.err,
                  "warning: document preferences of 100 bytes are not known; left out\n"
                  "warning: section 41: page number style 0x4c14 is not known; left out\n"
                  "warning: character style $ID/[No character style] is not in the document; written from the defaults\n"
                  "warning: paragraph style $ID/[No paragraph style] is not in the document; written from the defaults\n"
                  "warning: paragraph style $ID/NormalParagraphStyle is not in the document; written from the defaults\n"
                  "warning: object style $ID/[None] is not in the document; written from the defaults\n"
                  "warning: colour Black is not in the document; written from the defaults\n"
                  "warning: colour Paper is not in the document; written from the defaults\n");
        EXPECT_EQ(r.out, "");
        const std::string package = slurp(output);
        ASSERT_GT(package.size(), 100u);
        EXPECT_EQ(package.substr(30, 8), "mimetype");
        EXPECT_EQ(package.substr(38, 43), "application/vnd.adobe.indesign-idml-package");
        EXPECT_EQ(other_files(folder.path, {"doc.indd", "doc.idml"}), std::vector<std::string>{});
        // A plainly created file: read and write for the owner, as the umask allows the rest.
        struct stat st {};
        ASSERT_EQ(::stat(output.c_str(), &st), 0);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    }
}

TEST(ConvertTest, FailedConversionsLeaveNoFileAndKeepAnEarlierOne) {
    Folder folder;
    const std::string not_indd = folder.file("text.indd");
    std::ofstream(not_indd) << std::string(200, 'x');
    ByteWriter layers(ByteOrder::Little);
    layers.u32(1).u32(5);
    const std::string broken_path = folder.file("broken.indd");
    write_bytes(broken_path, document_bytes(ByteOrder::Little, {{5, 0x302, {}, {}}}, {{0x301, layers.take()}}));
    const std::string good_path = folder.file("good.indd");
    write_bytes(good_path, document_bytes(ByteOrder::Little, {}));
    const std::string earlier = folder.file("earlier.idml");
    std::ofstream(earlier) << "earlier output";

    struct Case {
        std::string input;
        std::string output;
        std::string err;
    };
    const Case cases[] = {
        {not_indd, folder.file("new.idml"), "not an INDD file\n"},
        {not_indd, earlier, "not an INDD file\n"},
        {broken_path, earlier, "corrupt database: object 5 has no chunk 0x304\n"},
        {folder.file("missing.indd"), folder.file("new.idml"), "No such file or directory (os error 2)\n"},
        {broken_path, folder.file("no/such/folder/out.idml"), "No such file or directory (os error 2)\n"},
        {good_path, folder.path, "Is a directory (os error 21)\n"},
    };
    for (const Case& c : cases) {
        auto r = run_quib({"convert", c.input, c.output});
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_FALSE(std::filesystem::exists(folder.file("new.idml")));
        EXPECT_EQ(slurp(earlier), "earlier output");
        EXPECT_EQ(other_files(folder.path, {"text.indd", "broken.indd", "good.indd", "earlier.idml"}),
                  std::vector<std::string>{});
    }
}

// The input named again as the output, by a hard link, a symbolic link or
// another spelling: the run fails before it creates anything.
TEST(ConvertTest, OutputThatIsTheInputIsRefused) {
    Folder folder;
    const std::string input = folder.file("doc.indd");
    const ByteVec bytes = document_bytes(ByteOrder::Little, {});
    write_bytes(input, bytes);
    ASSERT_EQ(::link(input.c_str(), folder.file("hard.indd").c_str()), 0);
    ASSERT_EQ(::symlink("doc.indd", folder.file("soft.idml").c_str()), 0);
    const std::string original = slurp(input);
    for (const std::string& output :
         {input, folder.file("hard.indd"), folder.file("soft.idml"), folder.path + "/./doc.indd"}) {
        auto r = run_quib({"convert", input, output});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(r.err, "output file is the input file\n") << output;
        EXPECT_TRUE(slurp(input) == original) << output;
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file("soft.idml")));
        EXPECT_EQ(other_files(folder.path, {"doc.indd", "hard.indd", "soft.idml"}), std::vector<std::string>{});
    }
    // A hard link as the input and the original as the output are one file too.
    auto r = run_quib({"convert", folder.file("hard.indd"), input});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(slurp(input) == original);
}

// A small document in a folder of its own, converted into plain.idml there,
// and the warnings of that run.
struct PlainConversion {
    Folder folder;
    std::string input;
    std::string package;
    std::string warnings;
};

PlainConversion plain_conversion() {
    PlainConversion plain;
    plain.input = plain.folder.file("doc.indd");
    write_bytes(plain.input, document_bytes(ByteOrder::Little, {}));
    const fixture::RunResult r = run_quib({"convert", plain.input, plain.folder.file("plain.idml")});
    EXPECT_EQ(r.status, 0) << r.err;
    plain.package = slurp(plain.folder.file("plain.idml"));
    plain.warnings = r.err;
    return plain;
}

// Outputs that are not regular files are written where they point: a device
// or a pipe straight, with no temporary file; the final target of a chain of
// symbolic links replaced, the links left as they are.
TEST(ConvertTest, OutputsAreWrittenWhereTheyPoint) {
    const PlainConversion plain = plain_conversion();
    const Folder& folder = plain.folder;
    const std::string& input = plain.input;
    const std::string& package = plain.package;
    ASSERT_TRUE(package.starts_with("PK"));

    auto r = run_quib({"convert", input, "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = slurp(pipe); });
    r = run_quib({"convert", input, pipe});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(piped == package);
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    std::filesystem::create_directories(folder.file("sub"));
    std::ofstream(folder.file("sub/target.idml")) << "earlier output";
    ASSERT_EQ(::chmod(folder.file("sub/target.idml").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("sub/target.idml", folder.file("first.idml").c_str()), 0);
    ASSERT_EQ(::symlink(folder.file("first.idml").c_str(), folder.file("second.idml").c_str()), 0);
    ASSERT_EQ(::symlink("sub/new.idml", folder.file("dangling.idml").c_str()), 0);
    for (const auto& [link, target] : {std::pair{"second.idml", "sub/target.idml"},
                                       std::pair{"dangling.idml", "sub/new.idml"}}) {
        r = run_quib({"convert", input, folder.file(link)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(slurp(folder.file(target)) == package) << target;
    }
    for (const char* link : {"first.idml", "second.idml", "dangling.idml"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file(link))) << link;
    }
    // The replaced file stays private; the new one is as the umask makes it.
    ASSERT_EQ(::stat(folder.file("sub/target.idml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.file("sub/new.idml").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    EXPECT_EQ(other_files(folder.path, {"doc.indd", "plain.idml", "pipe", "sub", "first.idml",
                                        "second.idml", "dangling.idml"}),
              std::vector<std::string>{});
    EXPECT_EQ(other_files(folder.file("sub"), {"target.idml", "new.idml"}), std::vector<std::string>{});
}

// The standard output reached by its names: a pipe or a socket behind them
// gets the package straight, byte for byte what a file gets, and so does a
// regular file behind them. The links' text ("pipe:[N]") names nothing to
// write to.
TEST(ConvertTest, StandardOutputIsWrittenWhateverItIs) {
    const PlainConversion plain = plain_conversion();
    const Folder& folder = plain.folder;
    const std::string& input = plain.input;
    const std::string& package = plain.package;
    ASSERT_TRUE(package.starts_with("PK"));

    for (const auto kind : {fixture::StdoutKind::Pipe, fixture::StdoutKind::Socket}) {
        for (const char* path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
            const fixture::RunResult r = fixture::run_quib_piped({"convert", input, path}, std::nullopt, kind);
            EXPECT_EQ(r.status, 0) << path << ": " << r.err;
            EXPECT_EQ(r.err, plain.warnings) << path;
            EXPECT_TRUE(r.out == package) << path << ": " << r.out.size() << " bytes";
        }
    }
    // A process substitution is a pipe on a descriptor of its own.
    const fixture::RunResult substituted = fixture::run_program(
        {"bash", "-c", "\"$0\" convert \"$1\" >(cat) || exit 1; wait $!", QUIB_BINARY, input});
    EXPECT_EQ(substituted.status, 0) << substituted.err;
    EXPECT_EQ(substituted.err, plain.warnings);
    EXPECT_TRUE(substituted.out == package) << substituted.out.size() << " bytes";

    const fixture::RunResult into_file = run_quib({"convert", input, "/dev/stdout"});
    EXPECT_EQ(into_file.status, 0) << into_file.err;
    EXPECT_TRUE(into_file.out == package) << into_file.out.size() << " bytes";
    EXPECT_EQ(other_files(folder.path, {"doc.indd", "plain.idml"}), std::vector<std::string>{});
}

// Past the file-size limit the write fails with its error, and the run
// removes its temporary file, rather than dying of SIGXFSZ and leaving it.
TEST(ConvertTest, FileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile) {
    Folder folder;
    const std::string input = folder.file("doc.indd");
    write_bytes(input, document_bytes(ByteOrder::Little, {}));
    const fixture::RunResult r = fixture::run_program(
        {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" convert \"$1\" \"$2\"", QUIB_BINARY, input,
         folder.file("out.idml")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "File too large (os error 27)\n");
    EXPECT_EQ(other_files(folder.path, {"doc.indd"}), std::vector<std::string>{});
}

// Minimal frames in the innermost of a chain of frames `depth` deep:
// records of some 77 bytes, each written as lines of a hundred tabs, so a
// small input makes a package past 20 times its size and 16 MiB. (Frames,
// not groups: a group's attributes cost more to work out than its lines.)
ByteVec nested_frames(std::uint32_t frames, std::uint32_t depth) {
    using namespace fixture::items;
    constexpr std::uint32_t kSpread = 10;
    constexpr std::uint32_t kSpreadLayer = 11;
    constexpr std::uint32_t kOutermost = 100;
    const std::uint32_t first_frame = kOutermost + depth;
    ItemDocument doc(ByteOrder::Little);
    doc.list_spreads({kSpread});
    doc.spread(kSpread, kSpreadLayer, 0, {kOutermost});
    std::vector<std::uint32_t> innermost;
    for (std::uint32_t f = 0; f < frames; ++f) {
        innermost.push_back(first_frame + f);
        doc.item(first_frame + f, kFrameClass, {});
    }
    for (std::uint32_t level = 0; level < depth; ++level) {
        doc.item(kOutermost + level, kFrameClass,
                 level + 1 == depth ? innermost : std::vector<std::uint32_t>{kOutermost + level + 1});
    }
    return doc.bytes();
}

// A package past the ceiling fails with one line before any byte is
// written: no output, no temporary file, an earlier output unchanged. The
// audit reports the conversion as failed.
TEST(ConvertTest, APackagePastTheCeilingLeavesNothingBehind) {
    Folder folder;
    const std::string input = folder.file("nested.indd");
    // 0.9 MB in, 40.7 MB out past a ceiling of 35.2 MB.
    const ByteVec bytes = nested_frames(12000, 99);
    write_bytes(input, bytes);
    const std::string earlier = folder.file("earlier.idml");
    std::ofstream(earlier) << "earlier output";
    const std::string line = "package larger than " +
                             std::to_string(20 * bytes.size() + (std::size_t{16} << 20)) +
                             " bytes, 20 times the input and 16 MiB; not written";
    // Unsanitized: each run renders 35 MB before it stops.
    const auto run = [](std::vector<std::string> args) {
        args.insert(args.begin(), QUIB_PLAIN_BINARY);
        return fixture::run_program(args);
    };
    for (const std::string& output : {folder.file("new.idml"), earlier}) {
        const fixture::RunResult r = run({"convert", input, output});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(r.err, line + "\n") << output;
        EXPECT_FALSE(std::filesystem::exists(folder.file("new.idml")));
        EXPECT_EQ(slurp(earlier), "earlier output");
        EXPECT_EQ(other_files(folder.path, {"nested.indd", "earlier.idml"}), std::vector<std::string>{});
    }
    // Into a pipe through /dev/stdout, which cannot be taken back: not a byte.
    const fixture::RunResult piped = fixture::run_program_piped({QUIB_PLAIN_BINARY, "convert", input, "/dev/stdout"});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, line + "\n");
    EXPECT_EQ(piped.out.size(), 0u);
    const fixture::RunResult audit = run({"audit", input});
    EXPECT_EQ(audit.status, 0) << audit.err;
    EXPECT_NE(audit.out.find("conversion failed: " + line + "\n"), std::string::npos) << audit.out;
}

}  // namespace
}  // namespace quib
