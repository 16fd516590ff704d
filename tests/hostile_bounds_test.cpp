// Every shape that once multiplied the package, run through the program as
// users run it: names repeated per use (quotation marks that grow sixfold
// once escaped, names of thousands of letters), deep groups and minimal
// frames. Each ends within the package's ceiling, 20 times the input and
// 16 MiB, or fails with the ceiling's one line and leaves nothing behind;
// either way in bounded memory and warnings, and at a cost that grows with
// the input: about twice that of the same shape at half the size, where a
// walk or a copy per use costs four times, or about that of a control of
// its size that does its work but what is aimed. Every control ends as its
// shape does, and the frames are sized so that shape and control hold
// memory on one side of the heap reserve (cost_growth.hpp); where a count
// can hold a fault, it does. The audit, which runs the same conversion, and
// the inspection commands keep the same bounds on every shape, and `object`
// and `dump` the object that a shape's users share.
//
// The sizes keep the unsanitized test build (which is not optimised) quick:
// make_hostile writes the same shapes at about 4 MB, where
// tools/hostile_bounds.py measures the release build's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert.hpp"
#include "cost_growth.hpp"
#include "expect_error.hpp"
#include "hostile_audit_fixtures.hpp"
#include "hostile_chain_fixtures.hpp"
#include "hostile_copy_fixtures.hpp"
#include "hostile_failure_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "hostile_item_fixtures.hpp"
#include "hostile_lookup_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "hostile_resource_fixtures.hpp"
#include "hostile_share_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/names.hpp"
#include "indd_builder.hpp"
#include "measured_run.hpp"
#include "nested_link_fixtures.hpp"
#include "package_references.hpp"
#include "run_quib.hpp"

namespace quib::hostile_bounds_tests {
namespace {

namespace items = fixture::hostile_items;
namespace output = fixture::hostile_output;
namespace chains = fixture::hostile_chains;
namespace resources = fixture::hostile_resources;
namespace copies = fixture::hostile_copies;
namespace links = fixture::nested_links;
namespace lookups = fixture::hostile_lookups;
namespace shares = fixture::hostile_shares;
using links::LongRunUse;
using lookups::ChunkAsker;

constexpr std::size_t kMebibyte = std::size_t{1} << 20;

std::size_t ceiling_of(std::size_t input) { return 20 * input + 16 * kMebibyte; }

std::string ceiling_line(std::size_t input) {
    return "package larger than " + std::to_string(ceiling_of(input)) +
           " bytes, 20 times the input and 16 MiB; not written\n";
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using Measured = fixture::MeasuredRun;

// Runs quib as users run it, from a small process that measures it.
Measured run_measured(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QUIB_PLAIN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return fixture::run_measured(QUIB_MEMORY_PROBE, argv);
}

enum class Ends { written, past_ceiling };

// What the CPU figure of a run strays by: its start and the first touch of
// its memory. The sanitized build's plain quib is unoptimised and takes
// some twice as long for the same work.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kRunNoise = 0.5;
#else
constexpr double kRunNoise = 0.2;
#endif

void expect_bounded(const Measured& measured) {
    EXPECT_GT(measured.peak_bytes, 0u);
    EXPECT_LT(measured.peak_bytes, 512 * kMebibyte);
    EXPECT_LE(lines(measured.run.err), 250u);
}

// Runs a command on a shape and on its control (the same command on the
// same shape at half the size, or on one of the same size that does the
// shape's work but what is aimed), in turns: the shape's run, its cost held
// to grow with the input, and within the bounds. The control ends as the
// shape does, or the two costs are not alike (cost_growth.hpp).
Measured run_against(const std::vector<std::string>& shape_args, const std::vector<std::string>& control_args) {
    Measured shape;
    Measured control;
    EXPECT_TRUE(fixture::grows_within(
        [&] {
            shape = run_measured(shape_args);
            return shape.cpu_seconds;
        },
        [&] {
            control = run_measured(control_args);
            return control.cpu_seconds;
        },
        {.factor = 3.0, .noise = kRunNoise}));
    EXPECT_EQ(control.run.status, shape.run.status) << "the control ends otherwise: " << control.run.err;
    expect_bounded(shape);
    return shape;
}

// A run whose cost a count holds instead, within the bounds.
Measured run_bounded(const std::vector<std::string>& args) {
    const Measured measured = run_measured(args);
    expect_bounded(measured);
    return measured;
}

std::string line_at(const std::string& text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return text.substr(start, text.find('\n', start) - start);
}

// The audit reports the conversion's end as convert meets it, and its
// warnings; the inspection commands end by their own word, those of one
// object on the `shared` one. Each against the same command on `control`.
// `audit_alike` says whether the control's conversion ends as the shape's
// does; where it does not, a count holds the audit's cost, and the run is
// only bounded here.
void expect_other_commands_bounded(const std::string& input, const std::string& control, std::size_t input_bytes,
                                   Ends ends, std::size_t least_warnings, std::optional<std::uint32_t> shared,
                                   bool audit_alike = true) {
    {
        SCOPED_TRACE("audit");
        const Measured audit =
            audit_alike ? run_against({"audit", input}, {"audit", control}) : run_bounded({"audit", input});
        ASSERT_EQ(audit.run.status, 0) << audit.run.err;
        EXPECT_EQ(audit.run.err, "");
        EXPECT_EQ(line_at(audit.run.out, 0), input);
        if (ends == Ends::written) {
            EXPECT_TRUE(line_at(audit.run.out, 1).starts_with("objects: ")) << line_at(audit.run.out, 1);
            const std::size_t warnings = audit.run.out.find("\nwarnings (");
            ASSERT_NE(warnings, std::string::npos);
            EXPECT_GE(std::stoull(audit.run.out.substr(warnings + 11)), least_warnings);
        } else {
            const std::string ceiling = ceiling_line(input_bytes);
            EXPECT_EQ(line_at(audit.run.out, 1), "conversion failed: " + ceiling.substr(0, ceiling.size() - 1));
        }
    }
    for (const char* command : {"info", "uids", "objects", "xmp"}) {
        SCOPED_TRACE(command);
        const Measured measured = run_against({command, input}, {command, control});
        if (std::string_view(command) == "xmp") {
            // The shapes carry no XMP packet.
            EXPECT_EQ(measured.run.status, 1);
            EXPECT_EQ(measured.run.err, "the file has no XMP packet\n");
        } else {
            EXPECT_EQ(measured.run.status, 0) << measured.run.err;
            EXPECT_EQ(measured.run.err, "");
            EXPECT_FALSE(measured.run.out.empty());
        }
    }
    if (!shared) return;
    for (const char* command : {"object", "dump"}) {
        SCOPED_TRACE(command);
        const Measured measured =
            run_against({command, input, std::to_string(*shared)}, {command, control, std::to_string(*shared)});
        EXPECT_EQ(measured.run.status, 0) << measured.run.err;
        EXPECT_EQ(measured.run.err, "");
        EXPECT_FALSE(measured.run.out.empty());
    }
}

// A fresh folder holding a shape's bytes, and where its package goes.
struct ShapeFiles {
    std::string folder;
    std::string input;
    std::string package;
};

ShapeFiles write_shape(const fixture::ByteVec& bytes, const std::string& stem) {
    const std::string folder = fixture::temp_path(stem);
    std::filesystem::create_directories(folder);
    ShapeFiles files{folder, folder + "/shape.indd", folder + "/shape.idml"};
    std::ofstream(files.input, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return files;
}

// A package written beside its input alone, within the ceiling, whose references hold.
void expect_sound_package(const ShapeFiles& files, std::size_t input_bytes) {
    const std::string written = fixture::slurp(files.package);
    EXPECT_LE(written.size(), ceiling_of(input_bytes));
    const fixture::PackageReferences references = fixture::check_package_references(
        std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
    EXPECT_EQ(files_in(files.folder), (std::vector<std::string>{"shape.idml", "shape.indd"}));
}

struct Shape {
    const char* label;
    // The shape, or its control: the same at half the size, unless the label
    // names another.
    std::function<fixture::ByteVec(bool control)> build;
    Ends ends;
    std::size_t least_warnings;  // the shape's own warnings, at least
    std::optional<std::uint32_t> shared = std::nullopt;  // what its users share, for object and dump
};

TEST(HostileBoundsTest, EveryShapeEndsWithinTheCeilingOrFailsLeavingNothing) {
    const std::vector<Shape> shapes = {
        {"character styles named by quotation marks",
         [](bool half) { return output::quoted_character_styles(half ? 6000 : 12000); }, Ends::written, 1},
        {"a table whose style groups are named by quotation marks",
         [](bool half) { return output::quoted_group_table(half ? 42 : 60); }, Ends::written, 1},
        {"colours named by 999 quotation marks",
         [](bool half) { return output::quoted_colour_names(half ? 4000 : 8000); }, Ends::written, 1},
        {"a colour named by 60,000 quotation marks",
         [](bool half) { return output::long_colour_name(half ? 4000 : 8000); }, Ends::written, 1},
        {"a font family of 60,000 letters",
         [](bool half) { return output::long_font_family_name(half ? 4000 : 8000); }, Ends::written, 1},
        {"font families of 4,000 letters",
         [](bool half) { return output::long_font_family_names(half ? 4000 : 8000); }, Ends::written, 1},
        {"languages of 4,000 letters",
         [](bool half) { return output::long_language_names(half ? 4000 : 8000); }, Ends::written, 1},
        {"numbering lists of 8,000 letters",
         [](bool half) { return output::long_numbering_list_names(half ? 4000 : 8000); }, Ends::written, 1},
        {"a TOC style of 20,000 letters", [](bool half) { return output::long_toc_style_name(half ? 750 : 1500); },
         Ends::written, 1},
        {"a text variable's text of 4,000 letters",
         [](bool half) { return output::long_text_variable_text(half ? 2000 : 4000); }, Ends::written, 1},
        // Frames as many as a run holds within its heap reserve, and no more:
        // past it (some 4,500 frames under 99 groups, 6,000 in one) a run
        // touches fresh pages and costs several times as much for the same work.
        {"minimal frames", [](bool half) { return items::minimal_frames(half ? 2000 : 4000); }, Ends::written, 0},
        {"frames in one group", [](bool half) { return items::flat_group(half ? 2000 : 4000); }, Ends::written, 0},
        // Against the same frames in one group: every ancestor once worked out
        // afresh what its members share, ten times the frames' own cost.
        {"frames under 99 nested groups, against the same frames in one group",
         [](bool control) { return control ? items::flat_group(3500) : items::deep_groups(3500); }, Ends::written,
         0},
        // 45 times the input as written: past the ceiling, and so is the
        // control. Both write past the heap reserve.
        {"more frames under 99 nested groups", [](bool half) { return items::deep_groups(half ? 10000 : 20000); },
         Ends::past_ceiling, 0},
        // BasedOn chains used by many objects.
        {"500 object styles in one chain, a frame applying each",
         [](bool half) { return chains::object_style_chain(half ? 250 : 500); }, Ends::written, 0},
        {"cells applying the deepest of 4,000 cell styles in one chain",
         [](bool half) { return half ? chains::cell_style_chain(2000, 40, 20) : chains::cell_style_chain(4000, 40, 40); },
         Ends::written, 0},
        {"a table applying the deepest of 4,000 table styles in one chain",
         [](bool half) {
             return half ? chains::table_style_chain(2000, 40, 20) : chains::table_style_chain(4000, 40, 40);
         },
         Ends::written, 0},
        // Resources that name a long name in the resource parts themselves,
        // each hundreds of times past the ceiling if written whole.
        {"gradient stops naming a colour of 60,000 quotation marks",
         [](bool half) { return resources::gradient_stops(2, half ? 1500 : 3000); }, Ends::past_ceiling, 0},
        {"colour groups listing that colour", [](bool half) { return resources::colour_groups(half ? 1000 : 2000); },
         Ends::past_ceiling, 0},
        {"colour-group entries naming 100 tints of it",
         [](bool half) {
             return half ? resources::colour_group_entries(10000, 50) : resources::colour_group_entries(20000, 100);
         },
         Ends::past_ceiling, 0},
        {"mixed-ink members writing their group's lists, which name it",
         [](bool half) { return resources::mixed_ink_members(half ? 150 : 300); }, Ends::past_ceiling, 0},
        {"composite-font entries of a family of 60,000 quotation marks",
         [](bool half) { return resources::composite_font_entries(half ? 500 : 1000); }, Ends::past_ceiling, 0},
        {"bullets naming a family of 60,000 ampersands",
         [](bool half) { return resources::bullets_of_a_long_family(half ? 2500 : 5000); }, Ends::past_ceiling, 0},
        // Many objects referring to one object's long data, which none copies.
        {"300 tints of a colour named by 60,000 quotation marks",
         [](bool half) { return copies::tints_of_a_long_named_colour(half ? 150 : 300); }, Ends::past_ceiling, 0},
        // Each page writes what it takes: half the size keeps the 200 pages.
        {"a master's 20,000 column positions on 200 pages",
         [](bool half) { return copies::master_columns_on_many_pages(half ? 10000 : 20000, 200); }, Ends::written, 0},
        // Half as many families pass the ceiling too: with shorter names they would not.
        {"400 families referring to one of 65,000-letter names",
         [](bool half) { return copies::families_referring_to_a_long_named_family(half ? 200 : 400, 1); },
         Ends::past_ceiling, 0},
        // Each page's name holds the prefix: half the size keeps its 2,000 letters.
        {"a section's 2,000-letter prefix and marker over 2,000 pages",
         [](bool half) { return copies::long_section_strings_over_many_pages(2000, half ? 1000 : 2000); },
         Ends::written, 0},
        {"a master of 2,500 pages named by 6,000 quotation marks",
         [](bool half) {
             return half ? copies::master_of_many_pages_with_a_long_prefix(1250, 3000)
                         : copies::master_of_many_pages_with_a_long_prefix(2500, 6000);
         },
         Ends::past_ceiling, 0},
        // Uses that each counted a long run, scanned every cell or a long list.
        {"text sources spread over a run of 600,000 letters",
         [](bool half) {
             return half ? links::long_run_uses(LongRunUse::TextSources, 300000, 4000)
                         : links::long_run_uses(LongRunUse::TextSources, 600000, 8000);
         },
         Ends::written, 0},
        {"endnote ranges spread over a run of 600,000 letters",
         [](bool half) {
             return half ? links::long_run_uses(LongRunUse::EndnoteRanges, 300000, 4000)
                         : links::long_run_uses(LongRunUse::EndnoteRanges, 600000, 8000);
         },
         Ends::written, 0},
        {"bare XML markers at the start of a run of 600,000 letters",
         [](bool half) {
             return half ? links::long_run_uses(LongRunUse::BareXmlMarkers, 300000, 4000)
                         : links::long_run_uses(LongRunUse::BareXmlMarkers, 600000, 8000);
         },
         Ends::written, 1},
        {"text sources past the text of a story holding 20,000 cells",
         [](bool half) {
             return half ? links::sources_fitting_no_cell(50, 200, 4000) : links::sources_fitting_no_cell(100, 200, 8000);
         },
         Ends::written, 1},
        {"30,000 instances of a text variable of 65,333 letters",
         [](bool half) {
             return half ? output::named_uses(output::NamedKind::text_variable, 15000, 1, std::string(32666, 'v'))
                         : output::named_uses(output::NamedKind::text_variable, 30000, 1, std::string(65333, 'v'));
         },
         Ends::written, 1},
        {"an object style listing 200,000 categories, applied by 2,000 frames",
         [](bool half) {
             return half ? chains::long_category_list(100000, 1000) : chains::long_category_list(200000, 2000);
         },
         Ends::written, 0},
        // One link object named by many graphics.
        {"2,000 images naming one link of 60,000 quotation marks",
         [](bool half) {
             return half ? fixture::hostile::images_sharing_a_long_link(1000, 30000)
                         : fixture::hostile::images_sharing_a_long_link(2000, 60000);
         },
         Ends::written, 1},
        // One object of many chunks, of which every user asks one; one list
        // or collection that every use searches; one object's data that many
        // referrers share.
        {"500 text frames of one content object of 5,000 chunks",
         [](bool half) {
             return half ? lookups::shared_object_of_many_chunks(ChunkAsker::frame_content, 250, 2500)
                         : lookups::shared_object_of_many_chunks(ChunkAsker::frame_content, 500, 5000);
         },
         Ends::written, 0, lookups::kSharedObject},
        // Each frame writes the contour's points: half the size keeps 1,000.
        {"100 frames wrapping one contour of 1,000 points and 5,000 chunks",
         [](bool half) { return lookups::frames_wrapping_one_contour(half ? 50 : 100, 1000, half ? 2500 : 5000); },
         Ends::written, 0, lookups::kSharedObject},
        {"30 x 30 cells taking one record of 1,000 entries",
         [](bool half) {
             return half ? lookups::table_sharing_a_long_cell_record(21, 21, 500)
                         : lookups::table_sharing_a_long_cell_record(30, 30, 1000);
         },
         Ends::written, 0},
        // The frames' own lists are their input: half the size keeps them 20.
        {"20 frames of 1,000 fitting entries applying a style of 1,000 more",
         [](bool half) {
             return half ? lookups::frames_fitting_by_a_long_style_list(20, 500, 500)
                         : lookups::frames_fitting_by_a_long_style_list(20, 1000, 1000);
         },
         Ends::written, 0, lookups::kSharedObject},
        {"1,000 frames in a group over 1,000 colours",
         [](bool half) {
             return half ? lookups::frames_over_many_colours(500, 500, true)
                         : lookups::frames_over_many_colours(1000, 1000, true);
         },
         Ends::written, 0},
        {"1,000 ranges of an empty font style on a family of 2,000 fonts",
         [](bool half) {
             return half ? lookups::empty_font_styles_on_a_large_family(500, 1000)
                         : lookups::empty_font_styles_on_a_large_family(1000, 2000);
         },
         Ends::written, 0, lookups::kSharedObject},
        {"200 rows sharing a list of 60,000 bytes",
         [](bool half) {
             return half ? shares::rows_sharing_a_long_list(100, 30000) : shares::rows_sharing_a_long_list(200, 60000);
         },
         Ends::written, 0, shares::kSharedRowTable},
        {"500 ranges of one paragraph whose list holds 60,000 bytes",
         [](bool half) {
             return half ? shares::ranges_sharing_a_long_paragraph_list(250, 30000)
                         : shares::ranges_sharing_a_long_paragraph_list(500, 60000);
         },
         Ends::written, 0, shares::kSharedParagraphBlock},
        // A lead byte that starts no UTF-8 sequence, in a name the lossy
        // decoder reads; of no size to halve, its control is itself.
        {"a link whose resource URI holds the bytes a, 0xFF, c",
         [](bool) { return shares::link_named_by_a_stray_byte(); }, Ends::written, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        const fixture::ByteVec bytes = shape.build(false);
        const ShapeFiles files = write_shape(bytes, "bounds");
        const ShapeFiles half = write_shape(shape.build(true), "bounds_half");
        const Measured measured =
            run_against({"convert", files.input, files.package}, {"convert", half.input, half.package});
        const fixture::RunResult& run = measured.run;
        if (shape.ends == Ends::written) {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_GE(lines(run.err), shape.least_warnings) << run.err;
            expect_sound_package(files, bytes.size());
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, ceiling_line(bytes.size()));
            EXPECT_EQ(files_in(files.folder), std::vector<std::string>{"shape.indd"});
        }
        std::filesystem::remove(files.package);
        expect_other_commands_bounded(files.input, half.input, bytes.size(), shape.ends, shape.least_warnings,
                                      shape.shared);
        std::filesystem::remove_all(files.folder);
        std::filesystem::remove_all(half.folder);
    }
}

// One broken chain of 65,535 records named by many records, or shared by
// many tables as their cell data: each command walks it once, not once per
// record or table that names it, and costs about twice half as many
// records naming a chain half as long. A run ends by its own word: status
// 0, or 1 and one line; a convert that fails leaves nothing behind.
struct FailureShape {
    const char* label;
    std::function<fixture::ByteVec(bool half)> build;  // the shape, or the same at half the size
    bool converts;
};

TEST(HostileBoundsTest, ABrokenChainIsWalkedOnceUnderEveryCommand) {
    namespace failures = fixture::hostile_failures;
    const std::vector<FailureShape> shapes = {
        {"2,000 records with classes naming the chain",
         [](bool half) {
             return failures::records_naming_a_broken_chain(half ? 1000 : 2000, half ? 32767 : 65535, true);
         },
         false},
        {"2,000 records without classes naming the chain",
         [](bool half) {
             return failures::records_naming_a_broken_chain(half ? 1000 : 2000, half ? 32767 : 65535, false);
         },
         true},
        {"2,000 tables sharing the chain as their cell data",
         [](bool half) {
             return failures::tables_sharing_a_broken_cell_data(half ? 1000 : 2000, half ? 32767 : 65535);
         },
         true},
    };
    // Each command with its input, and where a package goes.
    const auto runs_of = [](const ShapeFiles& files) {
        const std::string& input = files.input;
        const std::string chain = std::to_string(failures::kBrokenChain);
        return std::vector<std::vector<std::string>>{
            {"convert", input, files.package}, {"audit", input}, {"info", input}, {"uids", input},
            {"objects", input}, {"xmp", input}, {"object", input, chain}, {"dump", input, chain}};
    };
    for (const FailureShape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        const fixture::ByteVec bytes = shape.build(false);
        const ShapeFiles files = write_shape(bytes, "failures");
        const ShapeFiles half = write_shape(shape.build(true), "failures_half");
        const std::vector<std::vector<std::string>> runs = runs_of(files);
        const std::vector<std::vector<std::string>> half_runs = runs_of(half);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::vector<std::string>& args = runs[i];
            SCOPED_TRACE(args[0]);
            const Measured measured = run_against(args, half_runs[i]);
            if (args[0] == "convert") {
                EXPECT_EQ(measured.run.status, shape.converts ? 0 : 1) << measured.run.err;
            }
            if (measured.run.status != 0) {
                EXPECT_EQ(measured.run.status, 1);
                EXPECT_EQ(lines(measured.run.err), 1u) << measured.run.err;
            }
        }
        if (shape.converts) {
            expect_sound_package(files, bytes.size());
        } else {
            EXPECT_EQ(files_in(files.folder), std::vector<std::string>{"shape.indd"});
        }
        std::filesystem::remove_all(files.folder);
        std::filesystem::remove_all(half.folder);
    }
}

// The audit's tracked run costs what the conversion costs, within three
// times: frames under one long page-item base list, flat or deep in nested
// groups, once cost the audit seconds where the conversion took hundredths.
// And families sharing one long name weigh it once, not once per family.
namespace audit_costs {

namespace audit = fixture::hostile_audit;

TEST(HostileBoundsTest, AuditCostsWhatTheConversionCosts) {
    struct Case {
        const char* label;
        fixture::ByteVec bytes;
    };
    const Case cases[] = {
        {"1,500 frames under a base list of 15,000 entries",
         audit::frames_under_a_base_list({.frames = 1500, .entries = 15000})},
        {"1,000 frames in 99 nested groups under a base list of 1,000 entries",
         audit::frames_under_a_base_list({.frames = 1000, .entries = 1000, .depth = 99})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ShapeFiles files = write_shape(c.bytes, "audit_costs");
        const std::string& input = files.input;
        const std::string& folder = files.folder;
        // The audit is the shape, the conversion its control.
        const Measured audited = run_against({"audit", input}, {"convert", input, files.package});
        const Measured convert = run_measured({"convert", input, files.package});
        std::filesystem::remove_all(folder);
        expect_bounded(convert);
        ASSERT_EQ(convert.run.status, 0) << convert.run.err;
        ASSERT_EQ(audited.run.status, 0) << audited.run.err;
        EXPECT_EQ(line_at(audited.run.out, 1).rfind("objects: ", 0), 0u) << line_at(audited.run.out, 1);
    }
}

// Families that refer to one family share its record, and the estimate of
// the name uses a package makes, which every convert and audit runs first,
// weighs its name once: the bytes weighed, a count, are those of a single
// family's document whatever number of families refer to it. Weighed per
// family, 40,000 families weigh 2.6 GB and cost seconds. Through the
// program the shape writes its families up to the ceiling and fails,
// leaving nothing, where the control with an 8-letter name is written: the
// count holds that cost, and the runs are only bounded; the inspection
// commands, which write nothing, against that control.
TEST(HostileBoundsTest, FamiliesSharingALongNameWeighItOnce) {
    const auto weighed = [](std::size_t families) {
        const fixture::ByteVec bytes = copies::families_referring_to_a_long_named_family(families, 0);
        const Expected<Document> document = read_input_document(Bytes(bytes));
        EXPECT_TRUE(document) << fixture::error_text(document);
        if (!document) return std::uint64_t{0};
        const std::uint64_t before = bytes_weighed();
        const WriterContext context(*document, "shape.indd");
        return bytes_weighed() - before;
    };
    const std::uint64_t one = weighed(1);
    const std::uint64_t many = weighed(2000);
    RecordProperty("bytes_weighed", std::to_string(one) + " for 1 family, " + std::to_string(many) + " for 2,000");
    EXPECT_GE(one, 65000u);
    EXPECT_EQ(many, one);

    const fixture::ByteVec bytes = copies::families_referring_to_a_long_named_family(40000, 0);
    const ShapeFiles files = write_shape(bytes, "audit_costs");
    const ShapeFiles control = write_shape(copies::families_referring_to_a_long_named_family(40000, 0, 8), "audit_costs");
    const std::string& input = files.input;
    const std::string& folder = files.folder;
    const Measured convert = run_bounded({"convert", input, files.package});
    EXPECT_EQ(convert.run.status, 1);
    EXPECT_EQ(convert.run.err, ceiling_line(bytes.size()));
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"shape.indd"});
    expect_other_commands_bounded(input, control.input, bytes.size(), Ends::past_ceiling, 0, std::nullopt, false);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(control.folder);
}

}  // namespace audit_costs

}  // namespace
}  // namespace quib::hostile_bounds_tests
