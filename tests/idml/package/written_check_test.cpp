// Nothing written is taken back from under a reference: once the parts are
// finished, every Self claimed or reserved stands in one of them. A writer
// that left out a required attribute after the element's Self was claimed
// would leave every reference to it dangling; the run fails instead, with
// one line, status 1 and nothing left behind, and the sanitized build stops
// there so that fuzzing finds whatever reaches it.
//
// The test seam (QUIB_TEST_LEAVE_OUT="ELEMENT@ATTRIBUTE", in the sanitized
// build and its plain copy only) has every part's writer leave that
// attribute out as such a writer would, on real documents that name each
// kind from other elements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "convert.hpp"
#include "idml/archive/sink.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

// Only a build with the seams uses what follows.
#ifdef QUIB_TEST_SEAMS
struct SeamCase {
    std::string_view kind;
    std::string_view seam;      // the attribute left out
    std::string_view document;  // below the corpus folder
    std::string_view first;     // the owner the failure names first
};

constexpr std::string_view kLayers =
    "Starou__SimpleIDML/tests__regressiontests__IDML__4-pages-layers-with-guides.indd";
constexpr std::string_view kLists = "chrlsdrwn12__client_MTC_CRC_sample_xml1st_InDesignServer/template.indd";

constexpr SeamCase kSeamCases[] = {
    {"colour", "Color@Name", kLayers, "colour"},
    {"paragraph style", "ParagraphStyle@Name", kLayers, "style"},
    // A layer requires nothing but its Self.
    {"layer", "Layer@Self", kLayers, "layer"},
    {"numbering list", "NumberingList@Name", kLists, "numbering list"},
    {"XML tag", "XMLTag@Name", kLayers, "XML tag"},
};

// The one line of the failure, as a regular expression.
std::string failure_line(const SeamCase& c) {
    return "package not written: [0-9]+ Selfs? claimed and not written, the first of " + std::string(c.first) +
           " [0-9]+";
}

std::string corpus_document(std::string_view name) {
    const char* corpus = std::getenv("QUIB_CORPUS");
    if (corpus == nullptr || !std::filesystem::is_directory(corpus)) return {};
    const std::filesystem::path path = std::filesystem::path(corpus) / name;
    return std::filesystem::is_regular_file(path) ? path.string() : std::string();
}

// quib as it runs for users, with the seam where one is given.
fixture::RunResult convert_plain(const std::string& input, const std::string& output, std::string_view seam) {
    std::vector<std::string> argv{"env"};
    if (!seam.empty()) argv.push_back("QUIB_TEST_LEAVE_OUT=" + std::string(seam));
    argv.insert(argv.end(), {QUIB_PLAIN_BINARY, "convert", input, output});
    return fixture::run_program(argv);
}
#endif

TEST(WrittenCheck, ARequiredAttributeLeftOutAfterTheClaimFailsTheRun) {
#ifndef QUIB_TEST_SEAMS
    GTEST_SKIP() << "the test seams are built with the sanitized build only";
#else
    std::vector<std::string> controlled;
    for (const SeamCase& c : kSeamCases) {
        SCOPED_TRACE(c.kind);
        const std::string input = corpus_document(c.document);
        if (input.empty()) GTEST_SKIP() << "QUIB_CORPUS does not hold " << c.document;
        const std::string output = fixture::temp_path("seam.idml");
        // The document converts as it is.
        if (std::ranges::find(controlled, input) == controlled.end()) {
            controlled.push_back(input);
            const fixture::RunResult control = convert_plain(input, output, "");
            EXPECT_EQ(control.status, 0) << control.err;
            EXPECT_TRUE(std::filesystem::exists(output));
            std::filesystem::remove(output);
        }
        const fixture::RunResult failed = convert_plain(input, output, c.seam);
        EXPECT_EQ(failed.status, 1);
        ASSERT_TRUE(failed.err.ends_with("\n")) << failed.err;
        const std::string line = failed.err.substr(0, failed.err.size() - 1);
        EXPECT_EQ(line.find('\n'), std::string::npos) << failed.err;
        EXPECT_TRUE(std::regex_match(line, std::regex(failure_line(c)))) << line;
        EXPECT_FALSE(std::filesystem::exists(output));
#ifdef QUIB_STOP_ON_BROKEN_INVARIANT
        // The sanitized build stops on it, in the conversion itself.
        const std::string bytes = fixture::slurp(input);
        const std::string seam(c.seam);
        EXPECT_DEATH(
            {
                ::setenv("QUIB_TEST_LEAVE_OUT", seam.c_str(), 1);
                MemorySink sink;
                (void)convert_document(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                       "seam.indd", sink);
            },
            failure_line(c));
#endif
    }
#endif
}

}  // namespace
}  // namespace quib
