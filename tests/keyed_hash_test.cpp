// The one keyed hash of quib's tables: the library's SipHash-1-3 under a key
// drawn once per run, which only QUIB_HASH_KEY fixes; every hashed container
// of src/ hashes with it, so UIDs aimed at a table's bucket count spread over
// its buckets.
#include <gtest/gtest.h>

#include <highwayhash/c_bindings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "hostile_chain_fixtures.hpp"
#include "hostile_copy_fixtures.hpp"
#include "hostile_failure_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "hostile_item_fixtures.hpp"
#include "hostile_lookup_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "hostile_reference_fixtures.hpp"
#include "hostile_resource_fixtures.hpp"
#include "hostile_self_fixtures.hpp"
#include "hostile_share_fixtures.hpp"
#include "hostile_warning_fixtures.hpp"
#include "hostile_written_self_fixtures.hpp"
#include "idml/selves.hpp"
#include "indd_builder.hpp"
#include "keyed_hash.hpp"
#include "run_quib.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// Fixed keys make the comparisons below repeatable, as the run's own key usually differs from run
// to run. The second one is also what the variable's 32 hex digits must yield further down.
constexpr HashKey kHashKeyA{{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull}};
constexpr HashKey kHashKeyB{{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}};

// The reference value: calls the library's C binding directly, so a mistake in quib's own wrappers
// cannot hide in both sides of a comparison.
std::uint64_t library_siphash13(const HashKey& key, std::string_view bytes) {
    const std::uint64_t words[2] = {key.words[0], key.words[1]};
    return SipHash13C(words, bytes.data(), bytes.size());
}

// Spells out the message an integer stands for, lowest byte first whatever the machine's own
// order: 42043 is 0xA43B, so four bytes give 3B A4 00 00. At most 8 may be asked for, since a
// shift by 64 or more is undefined.
std::string little_endian_bytes(std::uint64_t value, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The variable as the test found it, put back when the test ends.
class HashKeyVariable {
public:
    // Copies the value, because the pointer from getenv may not outlast a later setenv. An empty
    // optional means the variable was not set, which differs from its being set to an empty text.
    HashKeyVariable() {
        if (const char* value = std::getenv("QUIB_HASH_KEY")) saved_ = value;
    }
    // Runs on an early return from a failed assertion too, so one test's key does not leak into
    // the next.
    ~HashKeyVariable() {
        if (saved_) {
            setenv("QUIB_HASH_KEY", saved_->c_str(), 1);
        } else {
            unsetenv("QUIB_HASH_KEY");
        }
    }
    // Changes this process's environment, overwriting an earlier value. The tests that call
    // draw_run_key see the change at once, and the runs of the binary get their key through the
    // variable alone.
    void set(const char* value) { setenv("QUIB_HASH_KEY", value, 1); }
    void clear() { unsetenv("QUIB_HASH_KEY"); }

private:
    std::optional<std::string> saved_;
};

bool same_hash_key(const HashKey& a, const HashKey& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}

// Each wrapper must hash exactly the bytes it stands for, with nothing added: text as it is, a
// 32-bit value as 4 bytes, and words as 8 bytes each followed by the text.
TEST(KeyedHashTest, EveryShapeOfKeyIsTheLibrarysSipHash13OfItsBytes) {
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += static_cast<char>('a' + i % 26);
    for (const HashKey& key : {kHashKeyA, kHashKeyB}) {
        // Texts of every length around the packet size, and past 255 bytes,
        // where the length byte wraps.
        for (std::size_t length = 0; length <= long_text.size(); length += length < 24 ? 1 : 69) {
            SCOPED_TRACE(length);
            const std::string_view text(long_text.data(), length);
            EXPECT_EQ(keyed_hash_bytes(text, key), library_siphash13(key, text));
        }
        // A default view has a null data pointer, and must still hash like an empty text.
        EXPECT_EQ(keyed_hash_bytes(std::string_view(), key), library_siphash13(key, ""));
        for (const std::uint64_t value : {0ull, 1ull, 42043ull, 0xFFFFFFFFull, 0x123456789ABCDEF0ull}) {
            SCOPED_TRACE(value);
            // The last value does not fit in 32 bits. The cast would cut it and the two sides
            // would hash different numbers, so it is left to the word form.
            if (value <= 0xFFFFFFFFull) {
                EXPECT_EQ(keyed_hash_u32(static_cast<std::uint32_t>(value), key),
                          library_siphash13(key, little_endian_bytes(value, 4)));
            }
            EXPECT_EQ(keyed_hash_words({value}, {}, key), library_siphash13(key, little_endian_bytes(value, 8)));
            // Words and text follow one another without a separator or a length: two words and a
            // name of six bytes make one message of 22 bytes.
            EXPECT_EQ(keyed_hash_words({value, ~value}, "a name", key),
                      library_siphash13(key, little_endian_bytes(value, 8) + little_endian_bytes(~value, 8) + "a name"));
        }
    }
}

// Both keys are constants, so the outcome is the same on each run and not a matter of chance. Even
// the empty text must depend on the key.
TEST(KeyedHashTest, DifferentKeysGiveDifferentHashes) {
    for (const std::uint32_t value : {0u, 1u, 7u, 42043u, 0xFFFFFFFFu}) {
        EXPECT_NE(keyed_hash_u32(value, kHashKeyA), keyed_hash_u32(value, kHashKeyB)) << value;
    }
    for (const char* text : {"", "a", "CharacterStyle/Em", "XML tag named at length"}) {
        EXPECT_NE(keyed_hash_bytes(text, kHashKeyA), keyed_hash_bytes(text, kHashKeyB)) << text;
    }
}

TEST(KeyedHashTest, TheKeyIsTheVariablesOnlyWhenItHolds32HexDigits) {
    HashKeyVariable variable;
    // The first 16 digits give word 0 and the last 16 give word 1, highest digit first, in either
    // case. That is how this text becomes the second constant key.
    variable.set("0123456789abcdefFEDCBA9876543210");
    const HashKey fixed = hash_detail::draw_run_key();
    EXPECT_TRUE(same_hash_key(fixed, kHashKeyB));
    // With a valid variable a second draw repeats the first, which is what makes a run
    // reproducible.
    EXPECT_TRUE(same_hash_key(hash_detail::draw_run_key(), fixed));

    // Anything else draws from the random source: no two draws alike.
    for (const char* value : {"", "0123456789abcdef", "0123456789abcdefFEDCBA98765432100",
                              "0123456789abcdefFEDCBA987654321g", " 123456789abcdefFEDCBA9876543210"}) {
        // The values are an empty text, 16 digits, 33 digits, 32 characters ending in a letter
        // that is no hex digit, and 32 beginning with a space, which the usual number parsers
        // would skip.
        SCOPED_TRACE(value);
        variable.set(value);
        const HashKey first = hash_detail::draw_run_key();
        const HashKey second = hash_detail::draw_run_key();
        EXPECT_FALSE(same_hash_key(first, second));
        // Two random draws differ from each other, but this also rules out a near miss being
        // trimmed into the fixed key, as cutting the 33 digits down to 32 would do.
        EXPECT_FALSE(same_hash_key(first, fixed));
    }
    variable.clear();
    EXPECT_FALSE(same_hash_key(hash_detail::draw_run_key(), hash_detail::draw_run_key()));
}

TEST(KeyedHashTest, TheContainersHashWithTheRunsKey) {
    // Checked when compiling: a container whose hasher went back to the library's default would
    // not build here.
    static_assert(std::is_same_v<HashSet<std::uint32_t>::hasher, KeyedHash<std::uint32_t>>);
    static_assert(std::is_same_v<HashMap<std::string, int>::hasher, KeyedHash<std::string>>);
    const HashSet<std::uint32_t> uids;
    // The expected values use the run's own key, so this holds whether it was drawn or given. All
    // the containers in a process must share that key.
    EXPECT_EQ(uids.hash_function()(42043), keyed_hash_u32(42043, run_hash_key()));
    // A 64-bit element is hashed as one 8-byte word, so 42043 in this set is a different message
    // from the 4 bytes hashed for the 32-bit set above.
    EXPECT_EQ(HashSet<std::uint64_t>().hash_function()(42043), keyed_hash_words({42043}, {}, run_hash_key()));
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // A pair is packed into one word, the first member in the upper half: {1, 2} becomes
    // 4294967298. The 1 has to be 64 bits wide before the shift, and {2, 1} gives another word.
    EXPECT_EQ(HashSet<Pair>().hash_function()(Pair{1, 2}), keyed_hash_words({(1ull << 32) | 2}, {}, run_hash_key()));
    HashMap<std::string, int> names{{"Em", 1}};
    EXPECT_EQ(names.hash_function()("Em"), keyed_hash_bytes("Em", run_hash_key()));
    // A text finds a string key without a copy of it.
    EXPECT_EQ(names.find(std::string_view("Em"))->second, 1);
}

// UIDs that are multiples of a table's bucket count all fall into one bucket
// of the library's own hash, which hashes an integer to itself.
template <class Set>
std::size_t largest_bucket_of_multiples(std::size_t count) {
    Set set;
    // Reserving first settles the bucket count before the keys are computed from it. With the
    // default load factor the table then takes all the elements without growing.
    set.reserve(count);
    const std::size_t buckets = set.bucket_count();
    // Starting at 1 leaves out zero and keeps the keys distinct. The product must fit the key
    // type: for 2000 keys of 32 bits, the bucket count may reach about 2.1 million before a key
    // wraps.
    for (std::size_t i = 1; i <= count; ++i) set.insert(static_cast<typename Set::key_type>(i * buckets));
    // If the table had grown, the keys would no longer be multiples of its bucket count and the
    // largest bucket would prove nothing.
    EXPECT_EQ(set.bucket_count(), buckets);
    std::size_t largest = 0;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) largest = std::max(largest, set.bucket_size(bucket));
    return largest;
}

// The standard sets come first as a control, showing that these keys really do collide: all 2000
// land in one bucket. Without that, a small bucket in quib's sets could mean only that the keys
// were harmless.
TEST(KeyedHashTest, UidsAtMultiplesOfTheBucketCountSpreadOverTheBuckets) {
    // The library's own table walks its one bucket at each insert: a few
    // thousand are enough to show it.
    constexpr std::size_t kUids = 2000;
    EXPECT_EQ(largest_bucket_of_multiples<std::unordered_set<std::uint32_t>>(kUids), kUids);
    EXPECT_EQ(largest_bucket_of_multiples<std::unordered_set<std::uint64_t>>(kUids), kUids);
    // At most one element per bucket on average: a bucket of 16 is odds
    // below one in a billion.
    EXPECT_LE(largest_bucket_of_multiples<HashSet<std::uint32_t>>(kUids), 16u);
    EXPECT_LE(largest_bucket_of_multiples<HashSet<std::uint64_t>>(kUids), 16u);
}

// The Self registry's table places every claim again as it grows, from the
// hashes it keeps beside the claims: each is still found, and refused to a
// second owner.
TEST(KeyedHashTest, TheSelfRegistryFindsEveryClaimAfterGrowing) {
    WarningList warnings;
    SelfRegistry selves(warnings);
    // Enough claims to make the table grow repeatedly from its starting size, which is the step
    // under test.
    constexpr std::uint32_t kClaims = 5000;
    for (std::uint32_t i = 1; i <= kClaims; ++i) {
        ASSERT_NE(selves.claim("Color/u" + std::to_string(i), {kSelfTaken, "colour", i}), nullptr);
    }
    std::size_t found = 0;
    for (std::uint32_t i = 1; i <= kClaims; ++i) {
        const SelfOwner* holder = selves.holder("Color/u" + std::to_string(i));
        // Finding some holder is not enough: the uid must be the one that claimed this name, or
        // claims mixed up during growth would go unnoticed.
        if (holder != nullptr && holder->uid == i) ++found;
    }
    EXPECT_EQ(found, kClaims);
    // The loops start at 1, so this name was not claimed. An empty answer shows that the lookup
    // does not match just anything of the same form.
    EXPECT_FALSE(selves.holds("Color/u0"));
    // The name belongs to uid 4999, so uid 1 is refused with null. The refusal adds the only
    // warning in the list, which also shows that the 5000 accepted claims added none.
    EXPECT_EQ(selves.claim("Color/u4999", {kSelfTaken, "colour", 1}), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

// The check that keeps the hash the only one: src/ names the library's hash
// and its hashed containers in the hash's own header alone.
TEST(KeyedHashTest, NoSourceButTheHashNamesTheLibrarysHash) {
    const std::filesystem::path src = std::filesystem::path(QUIB_SOURCE_DIR) / "src";
    // A plain search for the names within a line, with no parsing: a mention in a comment or a
    // string counts as a use as well.
    const auto names_other_hash = [](const std::string& line) {
        for (const char* name : {"unordered_map", "unordered_set", "unordered_multimap", "unordered_multiset",
                                 "std::hash", "_Hash_bytes"}) {
            if (line.find(name) != std::string::npos) return true;
        }
        return false;
    };
    std::vector<std::string> found;
    std::size_t sources = 0;
    bool seen_in_the_hash = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        ++sources;
        std::ifstream in(entry.path());
        // Matched by file name alone, wherever in the tree the header lies. Renaming it means
        // changing this line too.
        const bool the_hash = entry.path().filename() == "keyed_hash.hpp";
        std::string line;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            if (!names_other_hash(line)) continue;
            if (the_hash) {
                seen_in_the_hash = true;
            } else {
                // Collects each place as path, line number and text instead of stopping at the
                // first, so one failing run lists all that has to change.
                found.push_back(std::filesystem::relative(entry.path(), src).string() + ":" + std::to_string(number) +
                                ": " + line);
            }
        }
    }
    // Guards against an empty pass: if the walk reached few files or none, finding no offending
    // line would mean nothing.
    EXPECT_GT(sources, 100u);
    EXPECT_TRUE(seen_in_the_hash) << "the check finds nothing it could reject";
    std::ostringstream listed;
    for (const std::string& place : found) listed << place << "\n";
    EXPECT_TRUE(found.empty()) << "hash these with HashMap or HashSet (keyed_hash.hpp):\n" << listed.str();
}

// What a run leaves: the package, stderr and the audit's table.
struct RunOutputs {
    // The -1 stands until a run has filled in its exit status, so a status left unset does not
    // look like success.
    int convert_status = -1;
    std::string package;
    std::string convert_err;
    int audit_status = -1;
    std::string audit_out;
    std::string audit_err;
};

// Converts and then audits the same input with the variable set to `key`. The caller passes in the
// guard, so the key stays set after the return and is put back when the guard goes out of scope.
RunOutputs outputs_under_key(HashKeyVariable& variable, const char* key, const std::string& input) {
    variable.set(key);
    const std::string package = fixture::temp_path("two_keys") + ".idml";
    RunOutputs outputs;
    const fixture::RunResult convert = fixture::run_program({QUIB_PLAIN_BINARY, "convert", input, package});
    outputs.convert_status = convert.status;
    outputs.convert_err = convert.err;
    // A conversion that fails may leave no package. The field then stays empty, and two such runs
    // still compare equal if their statuses and messages agree.
    if (std::filesystem::exists(package)) outputs.package = fixture::slurp(package);
    // Removed before the next call, so that a package left by one key cannot be read as the result
    // of the other. Removing a file that does not exist is no error here.
    std::filesystem::remove(package);
    const fixture::RunResult audit = fixture::run_program({QUIB_PLAIN_BINARY, "audit", "--tsv", input});
    outputs.audit_status = audit.status;
    outputs.audit_out = audit.out;
    outputs.audit_err = audit.err;
    return outputs;
}

// The same bytes, whatever the key: nothing that is written follows the
// order in which a hashed table holds its keys.
void expect_same_under_two_keys(const std::string& input) {
    SCOPED_TRACE(input);
    HashKeyVariable variable;
    // Each key is 32 hex digits, as draw_run_key requires. Anything else would be replaced by a
    // random key, and a difference found here could not be repeated.
    const RunOutputs a = outputs_under_key(variable, "000102030405060708090a0b0c0d0e0f", input);
    const RunOutputs b = outputs_under_key(variable, "0123456789abcdeffedcba9876543210", input);
    // Only sameness is asked for, not success: a damaged document may be refused, as long as it is
    // refused alike under both keys.
    EXPECT_EQ(a.convert_status, b.convert_status);
    EXPECT_EQ(a.convert_err, b.convert_err);
    EXPECT_EQ(a.package.size(), b.package.size());
    // Compared inside EXPECT_TRUE so that a failure prints a short message and not two whole
    // packages. The sizes above give a first hint of the difference.
    EXPECT_TRUE(a.package == b.package) << "the packages differ";
    EXPECT_EQ(a.audit_status, b.audit_status);
    EXPECT_TRUE(a.audit_out == b.audit_out) << "the audits differ";
    EXPECT_EQ(a.audit_err, b.audit_err);
}

TEST(KeyedHashOutputTest, TheSampleIsTheSameUnderTwoKeys) {
    const std::string sample = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";
    expect_same_under_two_keys(sample);
    // Two runs that fail alike would satisfy the comparison, so the sample is run once more to
    // show that it converts and leaves real output. The guard inside the comparison has already
    // put the variable back by now.
    HashKeyVariable variable;
    const RunOutputs outputs = outputs_under_key(variable, "000102030405060708090a0b0c0d0e0f", sample);
    EXPECT_EQ(outputs.convert_status, 0);
    EXPECT_FALSE(outputs.package.empty());
    EXPECT_FALSE(outputs.audit_out.empty());
}

// Holds a builder and not the finished bytes, so each document is made only when its turn comes
// and is freed before the next one.
struct KeyedShape {
    const char* label;
    std::function<fixture::ByteVec()> build;
};

// Runs the comparison over built documents with many repeated, alike-named, deeply nested or
// broken records, where an order taken from a hashed table would most likely reach the output.
// Some entries pass small counts of their own so that the whole list, with four runs of the binary
// per shape, stays affordable.
TEST(KeyedHashOutputTest, TheHostileShapesAreTheSameUnderTwoKeys) {
    namespace hostile = fixture::hostile;
    namespace items = fixture::hostile_items;
    namespace chains = fixture::hostile_chains;
    namespace copies = fixture::hostile_copies;
    namespace failures = fixture::hostile_failures;
    namespace lookups = fixture::hostile_lookups;
    namespace names = fixture::hostile_names;
    namespace output = fixture::hostile_output;
    namespace refs = fixture::hostile_refs;
    namespace resources = fixture::hostile_resources;
    namespace selves = fixture::hostile_selves;
    namespace shares = fixture::hostile_shares;
    namespace warnings = fixture::hostile_warnings;
    namespace written = fixture::hostile_written_selves;
    // Each shape at a size that fills its tables with a few hundred keys.
    const std::vector<KeyedShape> shapes = {
        {"repeated class entries", [] { return hostile::repeated_class_entries(50, 64); }},
        {"a repeated layer", [] { return hostile::repeated_layer(200, 64); }},
        {"many spreads", [] { return hostile::many_spreads(300); }},
        {"a repeated story", [] { return hostile::repeated_story(100, 50); }},
        {"a repeated section", [] { return hostile::repeated_section(100, 20); }},
        {"repeated frame content", [] { return hostile::repeated_frame_content(50, 5, 20); }},
        {"threaded frames", [] { return hostile::threaded_frames(50, 3); }},
        {"a repeated grid and index", [] { return hostile::repeated_grid_and_index(); }},
        {"repeated list members", [] { return hostile::repeated_list_members(50, 20); }},
        {"an image on a layer not written", [] { return hostile::image_on_a_layer_not_written(); }},
        {"behaviours naming items not written", [] { return hostile::behaviours_naming_items_not_written(); }},
        {"images sharing a long link", [] { return hostile::images_sharing_a_long_link(100, 300); }},
        {"frames in one group", [] { return items::flat_group(300); }},
        {"frames under nested groups", [] { return items::deep_groups(300, 20); }},
        {"an object style chain", [] { return chains::object_style_chain(100); }},
        {"a cell style chain", [] { return chains::cell_style_chain(100, 10, 10); }},
        {"a table style chain", [] { return chains::table_style_chain(100, 10, 10); }},
        {"a long category list", [] { return chains::long_category_list(500, 50); }},
        {"tints of a long-named colour", [] { return copies::tints_of_a_long_named_colour(100); }},
        {"master columns on many pages", [] { return copies::master_columns_on_many_pages(200, 50); }},
        {"families referring to a long-named family",
         [] { return copies::families_referring_to_a_long_named_family(50, 2); }},
        {"records naming a broken chain", [] { return failures::records_naming_a_broken_chain(100, 200, true); }},
        {"tables sharing a broken cell data", [] { return failures::tables_sharing_a_broken_cell_data(20, 200); }},
        {"frames over many colours", [] { return lookups::frames_over_many_colours(200, 200, true); }},
        {"empty font styles on a large family", [] { return lookups::empty_font_styles_on_a_large_family(50, 200); }},
        {"a table sharing a long cell record", [] { return lookups::table_sharing_a_long_cell_record(10, 10, 100); }},
        {"absent and repeated entries", [] { return names::absent_and_repeated_entries(500); }},
        {"damaged story frames", [] { return names::damaged_story_frames(200); }},
        {"deep XML elements", [] { return names::deep_xml_elements(300, 30); }},
        {"deep topic chains", [] { return names::deep_topic_chains(10, 20, 30); }},
        {"a referenced deep topic", [] { return names::referenced_deep_topic(300, 4, 30); }},
        {"deep style groups", [] { return names::deep_style_groups(30, 30); }},
        {"a wide style group", [] { return names::wide_style_group(500); }},
        {"a wide topic fan", [] { return names::wide_topic_fan(500); }},
        {"a deep styled table", [] { return names::deep_styled_table(10, 10, 30); }},
        {"styles naming a deep style", [] { return names::styles_naming_a_deep_style(200); }},
        {"styles without names", [] { return names::styles_without_names(300); }},
        {"quoted character styles", [] { return output::quoted_character_styles(300); }},
        {"quoted colour names", [] { return output::quoted_colour_names(300); }},
        {"long font family names", [] { return output::long_font_family_names(300); }},
        {"long language names", [] { return output::long_language_names(300); }},
        {"long numbering list names", [] { return output::long_numbering_list_names(300); }},
        {"numbering lists named alike", [] { return output::numbering_lists_named_alike(); }},
        {"text variables named alike", [] { return output::text_variables_named_alike(); }},
        {"swatches named alike", [] { return refs::swatches_named_alike(); }},
        {"gradient stops", [] { return resources::gradient_stops(5, 50); }},
        {"colour groups", [] { return resources::colour_groups(50); }},
        {"colour group entries", [] { return resources::colour_group_entries(200, 10); }},
        {"mixed-ink members", [] { return resources::mixed_ink_members(20); }},
        {"composite-font entries", [] { return resources::composite_font_entries(50); }},
        {"XML tags named alike", [] { return selves::xml_tags_named_alike(); }},
        {"named grids named alike", [] { return selves::named_grids_named_alike(); }},
        {"composite fonts named alike", [] { return selves::composite_fonts_named_alike(); }},
        {"fonts of one style name", [] { return selves::fonts_of_one_style_name(); }},
        {"a row list repeating a cell key", [] { return selves::row_list_repeating_a_cell_key(); }},
        {"stroke styles named alike", [] { return selves::stroke_styles_named_alike(); }},
        {"rows sharing a long list", [] { return shares::rows_sharing_a_long_list(50, 2000); }},
        {"ranges sharing a long paragraph list", [] { return shares::ranges_sharing_a_long_paragraph_list(50, 2000); }},
        {"repeated group members", [] { return warnings::repeated_group_members(50, 10); }},
        {"cut-short text variables", [] { return warnings::cut_short_text_variables(100); }},
        {"many warning kinds", [] { return warnings::many_warning_kinds(120); }},
        {"repeats in many lists", [] { return warnings::repeats_in_many_lists(50, 5); }},
        {"topics named alike", [] { return names::topics_named_alike("\x01"); }},
        {"XML attributes of line feeds", [] { return warnings::xml_attributes_of_line_feeds(50, 100); }},
        {"XML tags apart by a dropped character",
         [] { return written::named_apart_by(written::NamedKind::xml_tag, "Tag", "\x01"); }},
        {"colours apart by a dropped character",
         [] { return written::named_apart_by(written::NamedKind::colour, "Red", "\x01"); }},
    };
    for (const KeyedShape& shape : shapes) {
        // Names the shape in a failure message, as the file path alone would not tell which
        // builder made the document.
        SCOPED_TRACE(shape.label);
        const fixture::ByteVec bytes = shape.build();
        const std::string input = fixture::temp_path("two_keys") + ".indd";
        // The stream is a temporary, closed at the end of this statement. The bytes are therefore
        // on file before the runs below open it.
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        expect_same_under_two_keys(input);
        // Removed after each shape, so the documents do not pile up over the list.
        std::filesystem::remove(input);
    }
}

// Optional, as it depends on a folder given through the environment. It applies the same
// comparison to each document found there, at any depth.
TEST(KeyedHashOutputTest, TheCorpusIsTheSameUnderTwoKeys) {
    const char* corpus = std::getenv("QUIB_CORPUS");
    // The null check has to come first, since a path cannot be built from a null pointer. A path
    // that is no folder also skips the test instead of failing it.
    if (corpus == nullptr || !std::filesystem::is_directory(corpus)) GTEST_SKIP() << "QUIB_CORPUS names no folder";
    std::vector<std::string> documents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        // The extension is compared exactly, so a file ending in capitals is passed over.
        if (entry.is_regular_file() && entry.path().extension() == ".indd") documents.push_back(entry.path());
    }
    // The order of a directory walk is unspecified. Sorting gives the same sequence on each run,
    // so failures are listed alike.
    std::sort(documents.begin(), documents.end());
    // A folder that exists but holds no documents fails here, where the loop below would otherwise
    // pass without having compared anything.
    EXPECT_FALSE(documents.empty());
    for (const std::string& document : documents) expect_same_under_two_keys(document);
}

}  // namespace
}  // namespace quib
