// The command line as users meet it: the built binary, its output and exit status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <new>

#include "bytes.hpp"
#include "cost_growth.hpp"
#include "cli.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"
#include "text.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::run_quib;
using fixture::RunResult;

const std::string kUsage = std::string(kUsageText) + "\n";

// Bytes count up from the seed and wrap after 255, so a shifted, cut or swapped piece of data
// differs from the expected one.
ByteVec filled(std::size_t n, std::uint8_t seed) {
    ByteVec v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i);
    return v;
}

// The spec is kept beside the path so that a test can build the same file again and read its
// layout, such as the number of database pages.
struct SampleFile {
    std::string path;
    fixture::InddSpec spec;
};

// Takes two byte orders because the length in front of the XMP packet may differ from the order of
// the document itself. The sizes are chosen around the limits of the output: objects shows 24
// bytes of an object and dump shows 120 bytes of a chunk.
SampleFile sample_file(ByteOrder order, ByteOrder prefix_order = ByteOrder::Little) {
    SampleFile f;
    f.spec.set_document(order, 16, 4);
    // Chunks of 120 and 121 bytes lie on either side of dump's cut, and the last chunk is empty.
    // With 8 bytes of header for each of the four, the object is 32 + 7 + 120 + 121 = 280 bytes
    // long.
    f.spec.objects.push_back(
        {1, 0xe01,
         fixture::chunk_run(order, {{0x151, filled(7, 1)},
                                    {0x1B901, filled(120, 2)},
                                    {0x1234567, filled(121, 3)},
                                    {0x101, {}}}),
         {}});
    // No class and no valid chunk run: the listings must print a dash for the class, and dump must
    // say that the data is not chunked.
    f.spec.objects.push_back({2, std::nullopt, ByteVec(10, 0xFF), {}});
    f.spec.objects.push_back({3, 0x1d4, filled(25, 4), {}});
    f.spec.objects.push_back({4, 0x202, filled(70000, 5), {}});
    // This object comes before the packet and is not one, so the search for XMP has to go past it.
    f.spec.contiguous.push_back({1, {1, 2, 3}});
    f.spec.contiguous.push_back(
        {2, fixture::xmp_object_data(fixture::sample_xmp_packet(), prefix_order)});
    f.path = fixture::write_temp_file(fixture::build_indd(f.spec).bytes, "sample.indd");
    return f;
}

// Wrong usage gives status 2 and writes only to standard error, which sets it apart from a command
// that ran and failed with status 1. Command names are case-sensitive, and --help is accepted only
// alone.
TEST(CliTest, ArgumentsThatFitNoCommandPrintTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"info"}, {"dump", "a.indd"}, {"object", "a.indd"}, {"convert", "a.indd"},
        {"uids", "a.indd", "b"}, {"CONVERT", "a", "b"}, {"xmp"}, {"audit", "--csv", "a"},
        {"objects", "a", "b", "c"}, {"help"}, {"audit", "--tsv", "a", "b"}, {"--help", "info"},
        {"-h"},
    };
    for (const auto& args : cases) {
        RunResult r = run_quib(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.err, kUsage) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
    }
    // Descriptions start in the 36th column, the convert line's in the 38th.
    std::vector<std::string> lines;
    std::string text = kUsageText;
    // The last line has no line feed after it, so the end of the text stands in for one, and the
    // next start lies past the end and stops the loop. A line feed at the end of the usage text
    // would add an empty twelfth line and fail the count.
    for (std::size_t at = 0, next; at <= text.size(); at = next + 1) {
        next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        lines.push_back(text.substr(at, next - at));
    }
    ASSERT_EQ(lines.size(), 11u);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (i == 6) continue;  // the dump line has no description
        // Columns count from 1 and indexes from 0: two spaces at 33 and 34, then the description
        // at 35, the 36th column. The convert line is checked on its own below.
        EXPECT_EQ(lines[i].substr(33, 2), "  ") << lines[i];
        EXPECT_NE(lines[i][35], ' ') << lines[i];
    }
    EXPECT_EQ(lines[1].find("convert to IDML"), 37u);

    // Asked for, the usage goes to standard output and the run succeeds.
    RunResult help = run_quib({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, kUsage);
    EXPECT_EQ(help.err, "");
    // Every write to /dev/full fails for lack of space, so this shows that even the help text
    // reports a lost write instead of ending with status 0.
    RunResult full = run_quib({"--help"}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "No space left on device (os error 28)\n");
}

// Most cases name a file that does not exist. If the file were opened before the UIDs were read,
// they would fail with the system's error instead of the one about the UID.
TEST(CliTest, UidArgumentsAreReadBeforeAnyFile) {
    SampleFile f = sample_file(ByteOrder::Little);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The first bad UID in argument order is the one reported. UIDs have 32 bits: 4294967295
    // passes and 4294967296 does not, while leading zeros do not count towards the limit. With
    // --full and a single argument after it, that argument is read as a UID, which is why the
    // message quotes the path. The object command takes no hexadecimal form, though dump does.
    const Case cases[] = {
        {{"dump", "/no/such/file", "1", "0X2A", "-1"}, "not a UID: 0X2A\n"},
        {{"dump", "/no/such/file", "U2A"}, "not a UID: U2A\n"},
        {{"dump", "/no/such/file", "-1"}, "not a UID: -1\n"},
        {{"dump", "/no/such/file", ""}, "not a UID: \n"},
        {{"dump", "/no/such/file", "u"}, "not a UID: u\n"},
        {{"dump", "/no/such/file", "0x"}, "not a UID: 0x\n"},
        {{"dump", "/no/such/file", "+"}, "not a UID: +\n"},
        {{"dump", "/no/such/file", "4294967296"}, "not a UID: 4294967296\n"},
        {{"dump", "/no/such/file", "1 "}, "not a UID: 1 \n"},
        {{"dump", "--full", f.path}, "not a UID: " + f.path + "\n"},
        {{"object", "/no/such/file", "0x2A"}, "not a UID: 0x2A\n"},
        {{"object", "/no/such/file", "u2A"}, "not a UID: u2A\n"},
        {{"object", f.path, "42"}, "no object with UID 42\n"},
        {{"dump", "/no/such/file", "4294967295", "0xFFFFFFFF", "0x000000002A"},
         "No such file or directory (os error 2)\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run_quib(c.args);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    }
    // Five spellings of one number, 2 * 16 + 10 = 42. The plus sign may also follow the 0x prefix,
    // and a repeated UID is printed again each time. An absent object is no failure for dump,
    // while the object command above ends with status 1 for it.
    RunResult five = run_quib({"dump", f.path, "0x2A", "u2a", "42", "+42", "0x+2a"});
    EXPECT_EQ(five.status, 0);
    std::string line = "== 42 (0x2a): no data\n";
    EXPECT_EQ(five.out, line + line + line + line + line);
}

// The length in the heading counts the 8-byte header of each of the four chunks as well as their
// data, so it is larger than the sum of the sizes listed below it.
std::string expected_dump(const ByteVec& bytes7, const ByteVec& b120, const ByteVec& b121, bool full) {
    std::string out = "== 1 (0x1) class 0xe01 len " + std::to_string(4 * 8 + 7 + 120 + 121) + "\n";
    out += "  0x00151     7: " + hex_bytes(bytes7) + "\n";
    out += "  0x1b901   120: " + hex_bytes(b120) + "\n";
    // Only the 121-byte chunk is cut, to 120 bytes and an ellipsis, and only without --full. Its
    // size column still gives the full 121.
    out += "  0x1234567   121: " + hex_bytes(full ? Bytes(b121) : Bytes(b121).first(120)) +
           (full ? "" : " ...") + "\n";
    out += "  0x00101     0: \n";
    return out;
}

TEST(CliTest, InspectionOutputsInBothByteOrders) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        SampleFile f = sample_file(order);
        const std::size_t packet = fixture::sample_xmp_packet().size();

        RunResult info = run_quib({"info", f.path});
        EXPECT_EQ(info.status, 0);
        // The page count comes from building the same spec a second time, so the builder must give
        // the same layout for the same spec.
        EXPECT_EQ(info.out, f.path + "\n" +
                                "  version       16.4\n" +
                                "  byte order    " + std::string(order == ByteOrder::Little ? "Little" : "Big") + "\n" +
                                "  master page   0 (sequence 2)\n" +
                                "  db pages      " + std::to_string(fixture::build_indd(f.spec).layout.db_pages) + "\n" +
                                "  objects       4 (5 tree entries)\n" +
                                "  contig objs   2\n" +
                                "  xmp bytes     " + std::to_string(packet) + "\n");

        RunResult uids = run_quib({"uids", f.path});
        EXPECT_EQ(uids.status, 0);
        EXPECT_EQ(uids.out, "1\t0xe01\n2\t-\n3\t0x1d4\n4\t0x202\n");

        RunResult objects = run_quib({"objects", f.path});
        EXPECT_EQ(objects.status, 0);
        std::vector<std::string> lines;
        // A line counts only if a line feed ends it: an unfinished last line would be missing here
        // and fail the count of four.
        for (std::size_t at = 0, next; (next = objects.out.find('\n', at)) != std::string::npos; at = next + 1) {
            lines.push_back(objects.out.substr(at, next - at));
        }
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], "2\t-\t10\t" + hex_bytes(ByteVec(10, 0xFF)));
        // The size column says 25 but only 24 bytes are printed, with no mark for the cut.
        EXPECT_EQ(lines[2], "3\t0x1d4\t25\t" + hex_bytes(Bytes(filled(25, 4)).first(24)));
        EXPECT_EQ(lines[3], "4\t0x202\t70000\t" + hex_bytes(Bytes(filled(24, 5))));

        RunResult dump = run_quib({"dump", f.path, "1", "2", "9"});
        EXPECT_EQ(dump.status, 0);
        EXPECT_EQ(dump.out, expected_dump(filled(7, 1), filled(120, 2), filled(121, 3), false) +
                                "== 2 (0x2) class - len 10\n  (not chunked)\n== 9 (0x9): no data\n");
        RunResult full = run_quib({"dump", "--full", f.path, "1"});
        EXPECT_EQ(full.out, expected_dump(filled(7, 1), filled(120, 2), filled(121, 3), true));

        RunResult object = run_quib({"object", f.path, "4"});
        EXPECT_EQ(object.status, 0);
        // The object command writes the raw bytes, zeros and line feeds included, so the expected
        // string is built from the whole range and not from a C string.
        const ByteVec data = filled(70000, 5);
        EXPECT_EQ(object.out, std::string(data.begin(), data.end()));
    }
}

TEST(CliTest, InfoReportsFailingFilesAndBrokenDatabases) {
    SampleFile good = sample_file(ByteOrder::Little);
    // At 100 bytes the file is above the 37-byte minimum, so it fails on its signature and not on
    // its length.
    std::string not_indd = fixture::write_temp_file(ByteVec(100, 'x'), "text.indd");

    fixture::InddSpec spec;
    spec.objects.push_back({1, 1, {}, {}});
    fixture::BuiltIndd broken = fixture::build_indd(spec);
    broken.put_u32_le(936, 1);  // the directory names a master page
    std::string broken_path = fixture::write_temp_file(broken.bytes, "broken.indd");

    RunResult r = run_quib({"info", not_indd, broken_path, "/no/such.indd", good.path});
    // One bad file does not stop the rest. Files that cannot be read as documents go to standard
    // error and set status 1; a broken database is reported inside the file's own entry, on
    // standard output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, not_indd + ": not an INDD file\n/no/such.indd: No such file or directory (os error 2)\n");
    EXPECT_NE(r.out.find(broken_path + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("  objects       corrupt database: page 1 has type 0, expected 4\n"
                         "  contig objs   0\n  xmp bytes     0\n"),
              std::string::npos);
    EXPECT_NE(r.out.find(good.path + "\n  version"), std::string::npos);

    // Run alone, the broken database gives status 0, so the status 1 above came from the other two
    // files.
    RunResult alone = run_quib({"info", broken_path});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.err, "");
}

TEST(CliTest, XmpWritesThePacketExactly) {
    const std::string packet = fixture::sample_xmp_packet();
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (ByteOrder prefix : {ByteOrder::Little, ByteOrder::Big}) {
            SampleFile f = sample_file(order, prefix);
            RunResult r = run_quib({"xmp", f.path});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, packet);
            EXPECT_EQ(r.err, "");
        }
    }

    fixture::InddSpec bare;
    std::string no_packet = fixture::write_temp_file(fixture::build_indd(bare).bytes, "bare.indd");
    RunResult none = run_quib({"xmp", no_packet});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "the file has no XMP packet\n");

    fixture::InddSpec spec;
    spec.contiguous.push_back({3, fixture::xmp_object_data(packet, ByteOrder::Little)});
    fixture::BuiltIndd built = fixture::build_indd(spec);
    // The object is the last thing in the file, so its trailer can be found by counting back from
    // the end. Its identifier becomes 4 while the object was written with 3.
    built.put_u32_le(built.bytes.size() - 16, 4);  // the trailer's identifier
    std::string broken = fixture::write_temp_file(built.bytes, "trailer.indd");
    RunResult bad = run_quib({"xmp", broken});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "contiguous object at " + hex0x(built.layout.contiguous_offsets[0]) +
                           " has no matching trailer\n");

    SampleFile f = sample_file(ByteOrder::Little);
    RunResult full = run_quib({"xmp", f.path}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "No space left on device (os error 28)\n");
    RunResult uids_full = run_quib({"uids", f.path}, "/dev/full");
    EXPECT_EQ(uids_full.status, 1);
    EXPECT_EQ(uids_full.err, "No space left on device (os error 28)\n");

    // One byte below the 37 that the header check needs first.
    std::string short_file = fixture::write_temp_file(ByteVec(36, 0), "short.indd");
    RunResult truncated = run_quib({"xmp", short_file});
    EXPECT_EQ(truncated.err, "file truncated: need 37 bytes, got 36\n");
}

// A reader that stops early (`head`, a pager that quits) closes the pipe
// while quib still writes: the command ends at once, with status 1 and no
// message ("Broken pipe" said nothing the user did not know). Every output
// here is larger than the pipe and the bytes read of it, so the write that
// fails is certain.
TEST(CliTest, APipeClosedEarlyEndsTheCommandWithoutAMessage) {
    constexpr ByteOrder order = ByteOrder::Little;
    fixture::InddSpec spec;
    spec.set_document(order);
    spec.objects.push_back({1, 0xe01, fixture::chunk_run(order, {{0x151, filled(7, 1)}}), {}});
    spec.objects.push_back({2, 0x202, fixture::chunk_run(order, {{0x201, filled(70000, 5)}}), {}});
    // Objects of classes no reader knows: long lists in uids, objects, dump and the audit.
    for (std::uint32_t uid = 3; uid < 600; ++uid) {
        // Each object gets a class of its own, so the audit has to list 597 classes, one for each
        // UID from 3 to 599, instead of one class with a large count.
        spec.objects.push_back({uid, 0x70000 + uid, fixture::chunk_run(order, {{0x101, filled(150, 2)}}), {}});
    }
    std::string packet = fixture::sample_xmp_packet();
    // The padding goes in before the closing marker, so the result is still a whole packet, just a
    // long one.
    packet.insert(packet.rfind("<?xpacket end"), std::string(8000, ' '));
    spec.contiguous.push_back({1, fixture::xmp_object_data(packet, order)});
    const std::string path = fixture::write_temp_file(fixture::build_indd(spec).bytes, "long.indd");

    std::vector<std::string> info{"info"};
    // One info entry is short, so the same path is given 40 times to make the output long enough.
    info.insert(info.end(), 40, path);
    std::vector<std::string> dump{"dump", path};
    for (int uid = 3; uid < 40; ++uid) dump.push_back(std::to_string(uid));
    const std::vector<std::string> commands[] = {
        info,
        {"uids", path},
        {"objects", path},
        {"object", path, "2"},
        dump,
        {"dump", "--full", path, "2"},
        {"xmp", path},
        {"audit", path},
        {"audit", "--tsv", path},
        {"convert", path, "/dev/stdout"},
    };
    constexpr std::size_t kFirstBytes = 100;
    for (const std::vector<std::string>& args : commands) {
        const std::string name = args[0] + " " + args[1];
        const RunResult r = fixture::run_quib_piped(args, kFirstBytes);
        // The reader takes exactly this many bytes and closes its end, so a smaller number would
        // mean that the command ended before the pipe was closed.
        EXPECT_EQ(r.out.size(), kFirstBytes) << name;
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, "") << name;
    }
}

// Writes what a call prints on standard error to a string.
template <class F>
std::string stderr_of(F call) {
    // Works on descriptor 2 itself, so output is caught whichever library layer writes it. The
    // order matters: the old descriptor is saved before it is replaced and put back after the
    // call, so the call must return normally and not throw.
    const std::string path = fixture::temp_path("stderr");
    const int saved = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    call();
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(path.c_str());
    return text;
}

TEST(CliTest, AllocationFailureEndsTheRunWithOneLine) {
    int status = -1;
    // The lambda needs its written return type: with only a throw in its body it would be deduced
    // as void.
    EXPECT_EQ(stderr_of([&] { status = run_guarded([]() -> int { throw std::bad_alloc(); }); }),
              "out of memory\n");
    EXPECT_EQ(status, 1);
    // A normal result passes through unchanged and prints nothing. The value 2 differs from the 1
    // of the failure, so the status left from the call above cannot pass for it.
    EXPECT_EQ(stderr_of([&] { status = run_guarded([] { return 2; }); }), "");
    EXPECT_EQ(status, 2);
}

// The system counts only children that have ended and been waited for, and the total grows over
// the life of the process. A single reading therefore means little; callers take one before and
// one after and use the difference.
double children_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A stream that is not a document fails on its first page, with the error a
// file of the same bytes gives, in every command that reads a document; an
// endless one no longer runs to the 4 GiB limit first: together they cost
// about what the same commands cost on a stream of the first page alone.
// Reading to the limit took tens of seconds for each. A document through a
// pipe is read whole.
TEST(CliTest, StreamsThatAreNotDocumentsEndAtTheirFirstPage) {
    const std::string out = fixture::temp_path("stream.idml");
    const auto piped = [](const std::string& producer, const std::string& command) {
        // The binary is passed as $0 and not pasted into the script, so its path needs no quoting.
        // It is the last command of the pipeline, which makes its exit status the one the shell
        // returns, whatever happens to the producer.
        return fixture::run_program({"/bin/sh", "-c", producer + " | exec \"$0\" " + command, QUIB_BINARY});
    };
    const std::string page = " | head -c 4096";
    struct Case {
        const char* name;
        std::function<RunResult()> run;
        std::function<RunResult()> first_page;  // the same command, on a stream of the first page
        std::string err;
    };
    // Only info puts the path in front of the error, since it can take several files. In the last
    // case both runs are the same, because three bytes are already less than a page.
    const Case cases[] = {
        {"info of /dev/zero", [&] { return run_quib({"info", "/dev/zero"}); },
         [&] { return piped("cat /dev/zero" + page, "info /dev/stdin"); }, "/dev/zero: not an INDD file\n"},
        {"convert of /dev/zero", [&] { return run_quib({"convert", "/dev/zero", out}); },
         [&] { return piped("cat /dev/zero" + page, "convert /dev/stdin " + out); }, "not an INDD file\n"},
        {"uids of /dev/zero", [&] { return run_quib({"uids", "/dev/zero"}); },
         [&] { return piped("cat /dev/zero" + page, "uids /dev/stdin"); }, "not an INDD file\n"},
        {"endless text through a pipe", [&] { return piped("yes", "xmp /dev/stdin"); },
         [&] { return piped("yes" + page, "xmp /dev/stdin"); }, "not an INDD file\n"},
        {"endless zeros through a pipe", [&] { return piped("cat /dev/zero", "objects /dev/stdin"); },
         [&] { return piped("cat /dev/zero" + page, "objects /dev/stdin"); }, "not an INDD file\n"},
        {"a short text through a pipe", [&] { return piped("printf abc", "info /dev/stdin"); },
         [&] { return piped("printf abc", "info /dev/stdin"); }, "/dev/stdin: file truncated: need 37 bytes, got 3\n"},
    };
    // The CPU time of every run, the producers' and the shell's included.
    const auto streams = [&] {
        const double before = children_cpu_seconds();
        for (const Case& c : cases) {
            const RunResult r = c.run();
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.err, c.err) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
        }
        return children_cpu_seconds() - before;
    };
    const auto first_pages = [&] {
        const double before = children_cpu_seconds();
        // Only the status is compared here, since these runs read /dev/stdin and their messages
        // may name another path.
        for (const Case& c : cases) EXPECT_EQ(c.first_page().status, 1) << c.name << ", first page";
        return children_cpu_seconds() - before;
    };
    // The measure is CPU time, not elapsed time, so waiting on other processes does not count.
    EXPECT_TRUE(fixture::grows_within(streams, first_pages));

    SampleFile good = sample_file(ByteOrder::Little);
    const RunResult file = run_quib({"info", good.path});
    const RunResult pipe = piped("cat '" + good.path + "'", "info /dev/stdin");
    // Must stop the test on failure: with no output, find would give npos and substr would throw
    // on it.
    ASSERT_EQ(pipe.status, 0) << pipe.err;
    // The first line is the path, which differs between the two runs, so both texts are compared
    // from the first line feed on.
    EXPECT_EQ(pipe.out.substr(pipe.out.find('\n')), file.out.substr(file.out.find('\n')));
}

}  // namespace
}  // namespace quib
