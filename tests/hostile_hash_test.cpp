// Documents that choose where their names and UIDs land in the program's
// hash tables, and documents whose cost is what happens once too often: a
// shared list walked per referrer, a warning over thousands of lines, a long
// reference built per use before a budget refuses it. Each shape is run
// beside its control, a document of the same size that differs only in
// what is aimed, under every command, and costs at most three times what
// its control costs, plus a run's noise (grows_within: in turns, again
// while past): a table that one file's names or UIDs can fill into one
// bucket makes the aimed run cost the square of the shape instead. Both end
// by their own word, convert with a sound package within the ceiling or one
// line and nothing left, in at most 250 lines.
//
// The names and UIDs aim at the hashes as they stood when the shapes were
// made (hostile_aim_fixtures.hpp); the first test holds that they still
// share what those hashes give, so that a shape never passes for aiming at
// nothing. The sizes keep the test build, whose quib is unoptimised, quick;
// make_hostile writes the same shapes at about 4 MB, where the release
// build is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "cost_growth.hpp"
#include "hostile_aim_fixtures.hpp"
#include "hostile_hash_fixtures.hpp"
#include "hostile_once_fixtures.hpp"
#include "indd_builder.hpp"
#include "measured_run.hpp"
#include "package_references.hpp"

namespace quib::hostile_hash_tests {
namespace {

namespace aims = fixture::hostile_aims;
namespace hashes = fixture::hostile_hashes;
namespace once = fixture::hostile_once;
using aims::Aim;
using hashes::NamedKind;

TEST(HostileHashTest, AimedNamesAndUidsShareWhatTheHashesGive) {
    for (const auto& [kind, length] : {std::pair{"XMLTag/", 17}, {"CharacterStyle/", 17}, {"Color/", 18}}) {
        SCOPED_TRACE(kind);
        for (const Aim aim : {Aim::aimed, Aim::control}) {
            const std::vector<std::string> names = aims::registry_names(kind, 300, length, aim);
            std::set<std::uint64_t> high;
            for (const std::string& name : names) {
                EXPECT_EQ(name.size(), static_cast<std::size_t>(length));
                high.insert(aims::registry_hash(kind + name) >> 32);
            }
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
            EXPECT_EQ(high.size(), aim == Aim::aimed ? 1u : names.size());
        }
    }
    for (const std::size_t length : {21u, 24u}) {
        for (const Aim aim : {Aim::aimed, Aim::control}) {
            const std::vector<std::string> names = aims::library_names(300, length, aim);
            std::set<std::size_t> values;
            for (const std::string& name : names) values.insert(std::hash<std::string>{}(name));
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
            EXPECT_EQ(values.size(), aim == Aim::aimed ? 1u : names.size()) << length;
        }
    }
    // A table of the UIDs as the program keeps them holds the aimed ones in one bucket.
    for (const Aim aim : {Aim::aimed, Aim::control}) {
        const std::vector<std::uint32_t> uids = aims::bucket_uids(3000, 3000, aim);
        std::unordered_set<std::uint32_t> table(uids.begin(), uids.end());
        std::size_t largest = 0;
        for (std::size_t b = 0; b < table.bucket_count(); ++b) largest = std::max(largest, table.bucket_size(b));
        EXPECT_EQ(largest == uids.size(), aim == Aim::aimed) << largest;
    }
}

constexpr std::size_t kMebibyte = std::size_t{1} << 20;
// What one small run's CPU figure may stray by.
constexpr double kRunNoise = 0.25;

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// quib as users run it, measured by the memory probe.
fixture::MeasuredRun run_probed(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QUIB_PLAIN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return fixture::run_measured(QUIB_MEMORY_PROBE, argv);
}

// A shape and its control, and the object that `object` and `dump` read.
struct AimedShape {
    const char* label;
    std::function<fixture::ByteVec(Aim)> build;
    std::uint32_t object;
    // Whether the control gives as many stderr lines, as where both give
    // the same warnings of names that differ only in their characters.
    bool same_lines = false;
    // How many times its control's CPU the aimed run may take.
    double factor = 3;
};

// How a run of either document must end, whatever its cost: within 512 MiB
// and 250 lines, by its own word; convert with a sound package within the
// ceiling, or one line and nothing left.
void expect_ends_by_its_word(const fixture::MeasuredRun& measured, const std::string& command,
                             std::size_t input_bytes, const std::string& package) {
    const fixture::RunResult& run = measured.run;
    EXPECT_GT(measured.peak_bytes, 0u);
    EXPECT_LT(measured.peak_bytes, 512 * kMebibyte);
    EXPECT_LE(line_count(run.err), 250u);
    if (command == "xmp") {
        // No shape carries an XMP packet.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "the file has no XMP packet\n");
    } else if (command == "convert" && run.status != 0) {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(line_count(run.err), 1u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(package));
    } else {
        EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
    }
    if (command != "convert" || run.status != 0) return;
    const std::string written = fixture::slurp(package);
    EXPECT_LE(written.size(), 20 * input_bytes + 16 * kMebibyte);
    const fixture::PackageReferences references = fixture::check_package_references(
        std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
    std::filesystem::remove(package);
}

void expect_costs_what_its_control_costs(const AimedShape& shape) {
    SCOPED_TRACE(shape.label);
    const std::string folder = fixture::temp_path("aimed");
    std::filesystem::create_directories(folder);
    std::size_t input_bytes = 0;
    for (const Aim aim : {Aim::control, Aim::aimed}) {
        const fixture::ByteVec bytes = shape.build(aim);
        input_bytes = std::max(input_bytes, bytes.size());
        std::ofstream(folder + (aim == Aim::aimed ? "/aimed.indd" : "/control.indd"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string object = std::to_string(shape.object);
    for (const std::string command : {"convert", "audit", "info", "uids", "objects", "xmp", "object", "dump"}) {
        SCOPED_TRACE(command);
        const auto args_of = [&](const std::string& side) {
            std::vector<std::string> args{command, folder + "/" + side + ".indd"};
            if (command == "convert") args.push_back(folder + "/" + side + ".idml");
            if (command == "object" || command == "dump") args.push_back(object);
            return args;
        };
        fixture::MeasuredRun aimed;
        fixture::MeasuredRun control;
        EXPECT_TRUE(fixture::grows_within(
            [&] {
                aimed = run_probed(args_of("aimed"));
                return aimed.cpu_seconds;
            },
            [&] {
                control = run_probed(args_of("control"));
                return control.cpu_seconds;
            },
            {.factor = shape.factor, .noise = kRunNoise}));
        for (const auto& [side, run] : {std::pair{"control", &control}, std::pair{"aimed", &aimed}}) {
            SCOPED_TRACE(side);
            expect_ends_by_its_word(*run, command, input_bytes, folder + "/" + side + ".idml");
        }
        if (shape.same_lines) {
            EXPECT_EQ(line_count(aimed.run.err), line_count(control.run.err));
        }
    }
    // Nothing but the two documents is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    std::filesystem::remove_all(folder);
}

TEST(HostileHashTest, NamesAimedAtTheHashesCostWhatOrdinaryNamesCost) {
    const AimedShape shapes[] = {
        {"XML tags aimed at the Self registry",
         [](Aim aim) { return hashes::registry_named(NamedKind::xml_tag, 12000, aim); }, hashes::kFirstNamed},
        {"character styles aimed at the Self registry",
         [](Aim aim) { return hashes::registry_named(NamedKind::character_style, 12000, aim); }, hashes::kFirstNamed},
        {"colours aimed at the Self registry",
         [](Aim aim) { return hashes::registry_named(NamedKind::colour, 10000, aim); }, hashes::kFirstNamed},
        {"attributes of one XML element aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::xml_attribute, 8000, aim); }, hashes::kFirstNamed},
        {"document users aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::document_user, 8000, aim); }, hashes::kFirstNamed},
        {"the styles of one family's fonts aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::font_style, 10000, aim); }, hashes::kFirstNamed},
        {"XML tags aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::xml_tag, 8000, aim); }, hashes::kFirstNamed},
        {"text variables aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::text_variable, 10000, aim); }, hashes::kFirstNamed},
        {"colours that tints share, aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::tinted_colour, 7000, aim); }, hashes::kFirstNamed},
        {"composite fonts aimed at the library's hash",
         [](Aim aim) { return hashes::library_named(NamedKind::composite_font, 9000, aim); }, hashes::kFirstNamed},
    };
    for (const AimedShape& shape : shapes) expect_costs_what_its_control_costs(shape);
}

TEST(HostileHashTest, UidsAimedAtOneBucketCostWhatOrdinaryUidsCost) {
    const AimedShape shapes[] = {
        {"XML tags of UIDs in one bucket", [](Aim aim) { return hashes::xml_tags_of_bucket_uids(11000, aim); },
         hashes::kXmlNodeObject},
        {"frames of UIDs in one bucket, listed again and again",
         [](Aim aim) { return hashes::frames_listed_again(5000, 20000, aim); }, hashes::kSpread, true},
        {"pages of UIDs in one bucket, named by tab orders again and again",
         [](Aim aim) { return hashes::pages_named_by_tab_orders(5000, 20000, aim); }, hashes::kSpread, true},
    };
    for (const AimedShape& shape : shapes) expect_costs_what_its_control_costs(shape);
}

TEST(HostileHashTest, WhatIsSharedOrRefusedCostsOnce) {
    const AimedShape shapes[] = {
        {"tables sharing one cell data of 65,535 entries",
         [](Aim aim) { return once::tables_sharing_a_cell_data(100, 65535, aim); }, once::kSharedCellData},
        {"attribute names of line feeds, apart by a character a Self drops",
         [](Aim aim) { return once::attributes_named_by_line_feeds(40, 2000, aim); }, once::kXmlNodeObject, true},
        // What this one wastes is a constant factor, a reference of 4,000
        // bytes built for each range and refused: the same work as the
        // control's is held closer.
        {"a style of 4,000 letters applied by every range of the XML backing story",
         [](Aim aim) { return once::long_named_style_in_backing_story(30000, 4000, aim); }, once::kLongStyle,
         false, 1.5},
    };
    for (const AimedShape& shape : shapes) expect_costs_what_its_control_costs(shape);
}

}  // namespace
}  // namespace quib::hostile_hash_tests
