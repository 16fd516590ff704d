// Documents that choose where their names and UIDs land in the program's
// hash tables, and documents whose cost is what happens once too often: a
// shared list walked per referrer, a warning over thousands of lines. Each
// is converted and audited in process, and held to a count that no machine
// and no build can move. An aimed shape is held to what the program's own
// tables reached under the key this run drew (keyed_hash.hpp's table
// counts, which test builds keep): the longest bucket of the hashed
// containers, or the longest probe of the Self registry's table. The bound
// is one an even spread keeps with overwhelming odds; a hash the document
// can aim at puts every name or UID of the shape into one bucket or one
// probe run, thousands long.
//
// The names and UIDs aim at the hashes as they stood when the shapes were
// made (hostile_aim_fixtures.hpp); the first test holds that they still
// share what those hashes give, so that a shape never passes for aiming at
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "audit/report.hpp"
#include "audit/run.hpp"
#include "convert.hpp"
#include "hostile_aim_fixtures.hpp"
#include "hostile_hash_fixtures.hpp"
#include "hostile_once_fixtures.hpp"
#include "idml/archive/sink.hpp"
#include "keyed_hash.hpp"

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
    // A table of the UIDs as the program kept them holds the aimed ones in one bucket.
    for (const Aim aim : {Aim::aimed, Aim::control}) {
        const std::vector<std::uint32_t> uids = aims::bucket_uids(3000, 3000, aim);
        std::unordered_set<std::uint32_t> table(uids.begin(), uids.end());
        std::size_t largest = 0;
        for (std::size_t b = 0; b < table.bucket_count(); ++b) largest = std::max(largest, table.bucket_size(b));
        EXPECT_EQ(largest == uids.size(), aim == Aim::aimed) << largest;
    }
}

// What one command's run reached.
struct Reached {
    table_counts::Counts tables;
    std::uint64_t warnings = 0;     // counted, shown or not
    std::size_t warning_lines = 0;  // the most lines one kept warning takes
};

void take_warnings(const WarningList& warnings, Reached& reached) {
    reached.warnings = warnings.count();
    for (const std::string& line : warnings) {
        const auto breaks = std::count_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; });
        reached.warning_lines = std::max(reached.warning_lines, static_cast<std::size_t>(breaks) + 1);
    }
}

// Converts or audits the document in process, as quib does, the package
// and the report dropped. The other commands reach no hashed table.
Reached run_command(std::string_view command, const fixture::ByteVec& bytes) {
    DiscardSink out;
    Reached reached;
    table_counts::take();
    if (command == "convert") {
        const Expected<WarningList> converted = convert_document(Bytes(bytes), "aimed.indd", out);
        EXPECT_TRUE(converted);
        if (converted) take_warnings(*converted, reached);
    } else {
        const Expected<AuditReport> report = run_audit(Bytes(bytes), "aimed.indd");
        EXPECT_TRUE(report && !report->conversion_error);
        if (report) {
            take_warnings(report->warnings, reached);
            EXPECT_TRUE(write_audit_text(*report, "aimed.indd", out));
        }
    }
    reached.tables = table_counts::take();
    return reached;
}

// What a shape aims at, and so what it is held to.
enum class Aimed {
    buckets,        // the longest bucket of a hashed container
    registry,       // the longest probe of the Self registry's table
    warnings,       // the warnings counted
    warning_lines,  // the lines one warning takes
};

std::size_t count_of(const Reached& reached, Aimed aimed) {
    switch (aimed) {
        case Aimed::buckets: return reached.tables.longest_bucket;
        case Aimed::registry: return reached.tables.longest_probe;
        case Aimed::warnings: return reached.warnings;
        case Aimed::warning_lines: return reached.warning_lines;
    }
    return 0;
}

// With at most one key per bucket on average, a bucket of 32 keys is odds
// below 1 in 10^25 per table. The registry's table is at most half full,
// where a probe run is past 40 about once in 250 runs, and each step
// further about a fifth less likely: 256 is odds below 1 in 10^18.
constexpr std::size_t kEvenBucket = 32;
constexpr std::size_t kEvenProbe = 256;

TEST(HostileHashTest, AimedShapesReachWhatAnEvenSpreadReaches) {
    struct Case {
        const char* shape;
        std::function<fixture::ByteVec()> build;
        Aimed aimed;
        std::size_t bound;
    };
    const auto registry = [](NamedKind kind, std::size_t count) {
        return [=] { return hashes::registry_named(kind, count, Aim::aimed); };
    };
    const auto library = [](NamedKind kind, std::size_t count) {
        return [=] { return hashes::library_named(kind, count, Aim::aimed); };
    };
    constexpr std::size_t kTables = 100;
    constexpr std::size_t kEntries = 65535;
    const Case cases[] = {
        {"XML tags aimed at the Self registry", registry(NamedKind::xml_tag, 4000), Aimed::registry, kEvenProbe},
        {"character styles aimed at the Self registry", registry(NamedKind::character_style, 4000),
         Aimed::registry, kEvenProbe},
        {"colours aimed at the Self registry", registry(NamedKind::colour, 4000), Aimed::registry, kEvenProbe},
        {"attributes of one XML element aimed at the library's hash", library(NamedKind::xml_attribute, 3000),
         Aimed::buckets, kEvenBucket},
        {"document users aimed at the library's hash", library(NamedKind::document_user, 3000), Aimed::buckets,
         kEvenBucket},
        {"the styles of one family's fonts aimed at the library's hash", library(NamedKind::font_style, 3000),
         Aimed::buckets, kEvenBucket},
        {"XML tags aimed at the library's hash", library(NamedKind::xml_tag, 3000), Aimed::buckets, kEvenBucket},
        {"text variables aimed at the library's hash", library(NamedKind::text_variable, 3000), Aimed::buckets,
         kEvenBucket},
        {"colours that tints share, aimed at the library's hash", library(NamedKind::tinted_colour, 3000),
         Aimed::buckets, kEvenBucket},
        {"composite fonts aimed at the library's hash", library(NamedKind::composite_font, 3000), Aimed::buckets,
         kEvenBucket},
        {"XML tags of UIDs in one bucket", [] { return hashes::xml_tags_of_bucket_uids(3000, Aim::aimed); },
         Aimed::buckets, kEvenBucket},
        {"frames of UIDs in one bucket, listed again and again",
         [] { return hashes::frames_listed_again(3000, 6000, Aim::aimed); }, Aimed::buckets, kEvenBucket},
        {"pages of UIDs in one bucket, named by tab orders again and again",
         [] { return hashes::pages_named_by_tab_orders(3000, 6000, Aim::aimed); }, Aimed::buckets, kEvenBucket},
        // Each entry that a walk of the list meets again is a warning
        // counted; a later table adds two, its cell data's and its own.
        {"tables sharing one cell data of 65,535 entries",
         [] { return once::tables_sharing_a_cell_data(kTables, kEntries, Aim::aimed); }, Aimed::warnings,
         kEntries + 2 * kTables},
        {"attribute names of line feeds, apart by a character a Self drops",
         [] { return once::attributes_named_by_line_feeds(40, 2000, Aim::aimed); }, Aimed::warning_lines, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const fixture::ByteVec bytes = c.build();
        for (const char* command : {"convert", "audit"}) {
            SCOPED_TRACE(command);
            const Reached reached = run_command(command, bytes);
            EXPECT_LE(count_of(reached, c.aimed), c.bound);
            // Nor does any other table pile up.
            EXPECT_LE(reached.tables.longest_bucket, kEvenBucket);
            EXPECT_LE(reached.tables.longest_probe, kEvenProbe);
        }
    }
}

}  // namespace
}  // namespace quib::hostile_hash_tests
