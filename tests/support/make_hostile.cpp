// Writes the hostile documents at the sizes that cost seconds before the
// repairs, for measuring quib on them: make_hostile FOLDER.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "hostile_audit_fixtures.hpp"
#include "hostile_chain_fixtures.hpp"
#include "hostile_copy_fixtures.hpp"
#include "hostile_failure_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "hostile_hash_fixtures.hpp"
#include "hostile_item_fixtures.hpp"
#include "hostile_lookup_fixtures.hpp"
#include "hostile_missing_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_once_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "hostile_resource_fixtures.hpp"
#include "hostile_share_fixtures.hpp"
#include "hostile_warning_fixtures.hpp"
#include "nested_link_fixtures.hpp"

namespace {

// Binary mode keeps the bytes as they are on platforms that would otherwise translate line ends.
// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// line is printed. A file of the same name is overwritten, and the size printed is that of the
// vector.
void write(const std::string& path, const quib::fixture::ByteVec& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s %zu bytes\n", path.c_str(), bytes.size());
}

}  // namespace

// Checks its one argument, then builds and writes the documents one after another in a fixed
// order. Sizes are written out here, and file names often repeat them, so a changed argument needs
// its file name changed with it.
int main(int argc, char** argv) {
    // An option is no folder: "--help" would otherwise fill ./--help.
    const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
    // The count is tested first, so argv[1] is looked at only when it was given. "--help" begins
    // with a dash too and so comes in here: it prints to stdout and returns 0, while "-x" or a
    // wrong number of arguments prints to stderr and returns 2.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(help ? stdout : stderr, "usage: make_hostile FOLDER\n");
        return help ? 0 : 2;
    }
    // The folder must exist already, since opening a file stream creates no directories. A slash
    // is put between it and each file name.
    const std::string folder = argv[1];
    using namespace quib::fixture::hostile;
    using namespace quib::fixture::hostile_names;
    using quib::fixture::hostile_aims::Aim;
    // The unqualified builders are found through the using directives above. From small to large
    // both arguments double, so a cost that follows their product grows fourfold: 2,000 times
    // 131,072 is 262,144,000, and 4,000 times 262,144 is 1,048,576,000.
    write(folder + "/repeated_class_entries_small.indd", repeated_class_entries(2000, 128 * 1024));
    write(folder + "/repeated_class_entries_large.indd", repeated_class_entries(4000, 256 * 1024));
    write(folder + "/interleaved_record_locations_small.indd", interleaved_record_locations(2000));
    write(folder + "/interleaved_record_locations_large.indd", interleaved_record_locations(5000));
    write(folder + "/repeated_layer.indd", repeated_layer(20000, 512 * 1024));
    write(folder + "/many_spreads.indd", many_spreads(900000));
    write(folder + "/absent_and_repeated_entries.indd", absent_and_repeated_entries(450000));
    write(folder + "/damaged_story_frames.indd", damaged_story_frames(5000));
    write(folder + "/deep_topic_chains.indd", deep_topic_chains(36, 100, 1000));
    write(folder + "/deep_style_groups.indd", deep_style_groups(100, 18000));
    write(folder + "/styles_without_names.indd", styles_without_names(10000));
    write(folder + "/wide_style_group.indd", wide_style_group(40000));
    write(folder + "/deep_styled_table.indd", deep_styled_table(240, 240, 1300));
    write(folder + "/deep_xml_elements.indd", deep_xml_elements(2300, 100));
    write(folder + "/wide_topic_fan.indd", wide_topic_fan(100000));
    write(folder + "/referenced_deep_topic.indd", referenced_deep_topic(50000, 4, 1000));
    write(folder + "/links_to_a_long_named_destination.indd",
          quib::fixture::nested_links::links_to_a_long_named_destination(44000, 4000));
    write(folder + "/repeated_story_small.indd", repeated_story(130000, 2000));
    write(folder + "/repeated_story_large.indd", repeated_story(920000, 2000));
    write(folder + "/layer_repeated_after_first.indd", layer_repeated_after_first(400000, 512));
    write(folder + "/repeated_section.indd", repeated_section(900000, 2000));
    // One builder makes two opposite shapes here, by where the large arguments stand: 1, 46,000,
    // 46,000 for the repeated content and 4,000, 1, 200,000 for the shared one. The path content
    // files below follow the same pattern.
    write(folder + "/repeated_frame_content.indd", repeated_frame_content(1, 46000, 46000));
    write(folder + "/shared_frame_content.indd", repeated_frame_content(4000, 1, 200000));
    write(folder + "/repeated_path_content.indd", repeated_path_content(1, 25000, 25000));
    write(folder + "/shared_path_content.indd", repeated_path_content(4000, 1, 200000));
    // The same builder gives a long thread and a shorter one listed many times over. The product
    // of the arguments is 8,000 for the first and 300,000 for the second, so the second has fewer
    // frames but the larger product.
    write(folder + "/thread_of_8000_frames.indd", threaded_frames(8000, 1));
    write(folder + "/thread_listed_over_and_over.indd", threaded_frames(2000, 150));
    write(folder + "/repeated_grid_and_index.indd", repeated_grid_and_index());
    write(folder + "/repeated_list_members.indd", repeated_list_members(60000, 2000));
    using namespace quib::fixture::hostile_warnings;
    // These four builders come through the using directive just above, which adds to the two
    // earlier ones. A function of the same name and parameters in two of those namespaces would
    // make an unqualified call ambiguous. The later groups use aliases and mostly qualify their
    // calls.
    write(folder + "/repeated_group_members.indd", repeated_group_members(280000, 3000));
    write(folder + "/cut_short_text_variables.indd", cut_short_text_variables(58000));
    write(folder + "/many_warning_kinds.indd", many_warning_kinds(16000));
    write(folder + "/repeats_in_many_lists.indd", repeats_in_many_lists(200, 3900));
    namespace items = quib::fixture::hostile_items;
    namespace output = quib::fixture::hostile_output;
    // Here `items` is an alias of hostile_items, not the namespace that link_fixtures.cpp calls by
    // that name. Deep and flat documents come in equal counts, so their times can be set side by
    // side. From 6,000 to 54,000 the count grows ninefold: a linear cost grows nine times, a
    // quadratic one 81 times.
    write(folder + "/deep_groups_6000.indd", items::deep_groups(6000));
    write(folder + "/flat_group_6000.indd", items::flat_group(6000));
    write(folder + "/deep_groups_54000.indd", items::deep_groups(54000));
    write(folder + "/flat_group_54000.indd", items::flat_group(54000));
    write(folder + "/minimal_frames_6000.indd", items::minimal_frames(6000));
    write(folder + "/minimal_frames_54000.indd", items::minimal_frames(54000));
    write(folder + "/quoted_character_styles.indd", output::quoted_character_styles(121000));
    write(folder + "/quoted_group_table.indd", output::quoted_group_table(33));
    write(folder + "/quoted_group_table_large.indd", output::quoted_group_table(250));
    write(folder + "/quoted_colour_names.indd", output::quoted_colour_names(78000));
    // The colour, font family, numbering list and contents style names each come at two sizes, to
    // show how the cost follows the argument. For the colour it goes from 2,000 to 77,000, which
    // is 38.5 times.
    write(folder + "/long_colour_name.indd", output::long_colour_name(2000));
    write(folder + "/long_colour_name_large.indd", output::long_colour_name(77000));
    write(folder + "/long_font_family_name.indd", output::long_font_family_name(8800));
    write(folder + "/long_font_family_name_large.indd", output::long_font_family_name(77000));
    write(folder + "/long_font_family_names.indd", output::long_font_family_names(76000));
    write(folder + "/long_language_names.indd", output::long_language_names(76000));
    write(folder + "/long_numbering_list_names.indd", output::long_numbering_list_names(54000));
    write(folder + "/long_numbering_list_names_large.indd", output::long_numbering_list_names(73000));
    write(folder + "/long_toc_style_name.indd", output::long_toc_style_name(10000));
    write(folder + "/long_toc_style_name_large.indd", output::long_toc_style_name(16600));
    write(folder + "/long_text_variable_text.indd", output::long_text_variable_text(40000));
    // BasedOn chains used by many objects.
    namespace chains = quib::fixture::hostile_chains;
    // Doubling the chain tells linear from quadratic work. If each of n chained styles were
    // followed to its base anew, the steps would be n(n + 1)/2: 500,500 for 1,000 styles and
    // 2,001,000 for 2,000.
    write(folder + "/object_style_chain_1000.indd", chains::object_style_chain(1000));
    write(folder + "/object_style_chain_2000.indd", chains::object_style_chain(2000));
    write(folder + "/cell_style_chain_4000.indd", chains::cell_style_chain(4000));
    write(folder + "/cell_style_chain_20000.indd", chains::cell_style_chain(20000));
    write(folder + "/table_style_chain_20000.indd", chains::table_style_chain(20000));
    // Resources that name one long name in the resource parts themselves.
    namespace resources = quib::fixture::hostile_resources;
    // The file name gives both arguments, in the order of the call. Their products are 180,000 for
    // the first and 100,000 for the second.
    write(folder + "/gradient_stops_3x60000.indd", resources::gradient_stops(3, 60000));
    write(folder + "/gradient_stops_2x50000.indd", resources::gradient_stops(2, 50000));
    write(folder + "/colour_groups_40000.indd", resources::colour_groups(40000));
    write(folder + "/colour_group_entries_500000.indd", resources::colour_group_entries(500000, 100));
    write(folder + "/mixed_ink_members_3000.indd", resources::mixed_ink_members(3000));
    write(folder + "/composite_font_entries_28000.indd", resources::composite_font_entries(28000));
    write(folder + "/bullets_of_a_long_family_175000.indd", resources::bullets_of_a_long_family(175000));
    // Many objects referring to one object's long data.
    namespace copies = quib::fixture::hostile_copies;
    write(folder + "/tints_of_long_colour_2000.indd", copies::tints_of_a_long_named_colour(2000));
    write(folder + "/tints_of_long_colour_10000.indd", copies::tints_of_a_long_named_colour(10000));
    write(folder + "/tints_of_long_colour_20000.indd", copies::tints_of_a_long_named_colour(20000));
    // Only the second argument changes between these two, from 1,000 to 10,000, so a difference in
    // time comes from it alone. The referring families below likewise keep 1,000 and change 2 to
    // 14.
    write(folder + "/master_columns.indd", copies::master_columns_on_many_pages(250000, 1000));
    write(folder + "/master_columns_large.indd", copies::master_columns_on_many_pages(250000, 10000));
    write(folder + "/referring_families.indd", copies::families_referring_to_a_long_named_family(1000, 2));
    write(folder + "/referring_families_large.indd", copies::families_referring_to_a_long_named_family(1000, 14));
    write(folder + "/long_section_strings.indd", copies::long_section_strings_over_many_pages(60000, 25000));
    write(folder + "/long_master_prefix.indd", copies::master_of_many_pages_with_a_long_prefix(25500, 60000));
    // Uses that each counted a long run, scanned every cell or a long list.
    namespace links = quib::fixture::nested_links;
    using links::LongRunUse;
    // LongRunUse picks the kind of use, and the run size stays 1,400,000 for three of these files.
    // Work that counted the whole run for each of 17,000 uses would take 23,800,000,000 steps,
    // which is why the run and the uses are both large.
    write(folder + "/long_run_text_sources.indd", links::long_run_uses(LongRunUse::TextSources, 1400000, 17000));
    write(folder + "/long_run_endnote_ranges.indd",
          links::long_run_uses(LongRunUse::EndnoteRanges, 1400000, 19000));
    write(folder + "/long_run_xml_markers.indd", links::long_run_uses(LongRunUse::BareXmlMarkers, 1400000, 60000));
    // The same kind of use with both arguments at 80,000: a far shorter run than above, under more
    // uses.
    write(folder + "/bare_xml_markers_80000.indd", links::long_run_uses(LongRunUse::BareXmlMarkers, 80000, 80000));
    // A table of 245 by 245 has 60,025 cells, so checking every cell for each of 14,000 sources
    // would take 840,350,000 checks.
    write(folder + "/sources_fitting_no_cell.indd", links::sources_fitting_no_cell(245, 245, 14000));
    write(folder + "/long_text_variable_instances.indd",
          output::named_uses(output::NamedKind::text_variable, 40000, 1, letters(65333, 0)));
    write(folder + "/long_category_list.indd", chains::long_category_list(500000, 5200));
    // One link with a long URI, named by many images.
    write(folder + "/images_sharing_a_long_link.indd", images_sharing_a_long_link(26000, 60000));
    // One shared object of many chunks asked for one chunk per user.
    namespace lookups = quib::fixture::hostile_lookups;
    using lookups::ChunkAsker;
    // ChunkAsker picks which kind of object asks, and the other two arguments set the sizes. A
    // full search of the chunks for each asker would visit 20,000 times 235,000 chunks, or
    // 4,700,000,000. The sizes differ from asker to asker, so the times of these files are not
    // directly comparable.
    write(folder + "/chunks_of_a_before_grouping_layer.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::before_grouping_layer, 20000, 235000));
    write(folder + "/chunks_of_a_frame_content.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::frame_content, 20000, 230000));
    write(folder + "/chunks_of_a_thread_frame.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::thread_of_frame, 20000, 230000));
    write(folder + "/chunks_of_a_wrap_contour.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::text_wrap_contour, 20000, 150000));
    write(folder + "/chunks_of_a_toc_holder.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::toc_holder, 9000, 190000));
    write(folder + "/chunks_of_a_page_colour.indd",
          lookups::shared_object_of_many_chunks(ChunkAsker::page_colour, 10000, 200000));
    // One long attribute list searched per cell or per frame.
    write(folder + "/cell_record_100x100.indd", lookups::table_sharing_a_long_cell_record(100, 100, 10000));
    write(folder + "/cell_record_150x150.indd", lookups::table_sharing_a_long_cell_record(150, 150, 30000));
    write(folder + "/cell_record_200x200.indd", lookups::table_sharing_a_long_cell_record(200, 200, 60000));
    write(folder + "/fitting_list_of_30000_frames.indd", lookups::frames_fitting_by_a_long_style_list(30000, 60000, 0));
    // The counterpart of the line above: one frame instead of 30,000, with the third argument
    // raised from 0 to 60,000. The load no longer comes from the number of frames.
    write(folder + "/fitting_lists_of_one_frame.indd", lookups::frames_fitting_by_a_long_style_list(1, 60000, 60000));
    // A document-wide collection searched per item or range.
    write(folder + "/colours_10000_frames.indd", lookups::frames_over_many_colours(10000, 10000, false));
    write(folder + "/colours_15000_frames.indd", lookups::frames_over_many_colours(15000, 15000, false));
    write(folder + "/colours_16000_grouped_frames.indd", lookups::frames_over_many_colours(14000, 16000, true));
    write(folder + "/empty_font_styles.indd", lookups::empty_font_styles_on_a_large_family(20000, 65535));
    // One object's data shared by many referrers, or one record by many objects.
    namespace shares = quib::fixture::hostile_shares;
    // This builder is in hostile_lookups, unlike the rest of the group. The file name gives the
    // second argument. Both arguments grow tenfold from this file to the next, so their product
    // grows a hundredfold, from 10,000,000 to 1,000,000,000.
    write(folder + "/contour_of_10000_points.indd", lookups::frames_wrapping_one_contour(1000, 10000, 0));
    write(folder + "/contour_of_100000_points.indd", lookups::frames_wrapping_one_contour(10000, 100000, 0));
    // The second argument stays at 60,000 and only the first grows, from 10,000 to 45,000, so work
    // done once for the shared list should not grow with it. The paragraph lists below are built
    // on the same plan.
    write(folder + "/row_list_of_10000_rows.indd", shares::rows_sharing_a_long_list(10000, 60000));
    write(folder + "/row_list_of_45000_rows.indd", shares::rows_sharing_a_long_list(45000, 60000));
    write(folder + "/paragraph_list_of_10000_ranges.indd", shares::ranges_sharing_a_long_paragraph_list(10000, 60000));
    write(folder + "/paragraph_list_of_60000_ranges.indd", shares::ranges_sharing_a_long_paragraph_list(60000, 60000));
    write(folder + "/stroke_styles_sharing_a_record_600.indd", shares::stroke_styles_sharing_one_record(600, 64, 16000));
    write(folder + "/stroke_styles_sharing_a_record_2000.indd", shares::stroke_styles_sharing_one_record(2000, 64, 16000));
    // A byte that once stopped the lossy decoder: run it under a CPU limit.
    write(folder + "/link_named_by_a_stray_byte.indd", shares::link_named_by_a_stray_byte());
    // Frames under one long page-item base list, flat or in nested groups,
    // and families sharing one long name: the audit's tracked run and the
    // name budget once worked each out per user.
    namespace audit = quib::fixture::hostile_audit;
    // Members are set by name, and one left out, such as `.depth` here, takes its default. Frames
    // times entries is 160,000,000 here, 360,000,000 in the next file and 2,000,000,000 in the
    // third.
    write(folder + "/base_list_4000_frames.indd", audit::frames_under_a_base_list({.frames = 4000, .entries = 40000}));
    write(folder + "/base_list_6000_frames.indd", audit::frames_under_a_base_list({.frames = 6000, .entries = 60000}));
    write(folder + "/base_list_20000_frames.indd",
          audit::frames_under_a_base_list({.frames = 20000, .entries = 100000}));
    // This file and the next have the same 2,000 frames and 2,000 entries and differ only in
    // depth, 99 against 1, so that the cost of nesting can be read off by itself.
    write(folder + "/base_list_in_99_groups.indd",
          audit::frames_under_a_base_list({.frames = 2000, .entries = 2000, .depth = 99}));
    write(folder + "/base_list_in_one_group.indd",
          audit::frames_under_a_base_list({.frames = 2000, .entries = 2000, .depth = 1}));
    // The builder of the referring families again, now with 40,000 in place of 1,000 as its first
    // argument. The alias `copies` stands for the same namespace.
    write(folder + "/families_of_one_long_name_40000.indd",
          quib::fixture::hostile_copies::families_referring_to_a_long_named_family(40000, 2));
    // One broken chain of records named by many records, or shared by many tables as their cell data.
    namespace failures = quib::fixture::hostile_failures;
    // The file name gives the chain first, the call gives it second: 2,500 records name a chain of
    // 16,384. Both double in the next file, so records times chain goes from 40,960,000 to
    // 163,840,000.
    write(folder + "/broken_chain_16384_named_2500.indd", failures::records_naming_a_broken_chain(2500, 16384, true));
    write(folder + "/broken_chain_32768_named_5000.indd", failures::records_naming_a_broken_chain(5000, 32768, true));
    write(folder + "/broken_chain_65535_named_5000.indd", failures::records_naming_a_broken_chain(5000, 65535, true));
    // Only the last argument differs from the file before, so the two show what that switch
    // changes at equal size.
    write(folder + "/broken_chain_65535_named_5000_unclassed.indd",
          failures::records_naming_a_broken_chain(5000, 65535, false));
    // The chain stays at 65,535 while the records go from 5,000 above to 20,000 and then 55,000.
    // Work done once per chain stays level over these files, while work done per record grows
    // elevenfold from first to last.
    write(folder + "/broken_chain_65535_named_20000.indd", failures::records_naming_a_broken_chain(20000, 65535, true));
    write(folder + "/broken_chain_65535_named_55000.indd", failures::records_naming_a_broken_chain(55000, 65535, true));
    // The file names give only the first argument, but the second grows too: 16,384, 32,768 and
    // then 65,535, one short of another doubling. The product therefore grows about fourfold at
    // each step.
    write(folder + "/broken_cell_data_2000_tables.indd", failures::tables_sharing_a_broken_cell_data(2000, 16384));
    write(folder + "/broken_cell_data_4000_tables.indd", failures::tables_sharing_a_broken_cell_data(4000, 32768));
    write(folder + "/broken_cell_data_8000_tables.indd", failures::tables_sharing_a_broken_cell_data(8000, 65535));
    // Objects the database holds no data for: many named once, or one named by every frame (and
    // its control, whose object holds its data).
    namespace missing = quib::fixture::hostile_missing;
    write(folder + "/spreads_without_data_900000.indd", missing::spreads_without_data(900000));
    // The switch in the last argument makes the control, which has the same 40,000 frames. This
    // pair is written out by hand because the helper below chooses its control by Aim and not by a
    // bool.
    write(folder + "/frames_naming_a_missing_layer_40000.indd", missing::frames_naming_a_missing_layer(40000, false));
    write(folder + "/frames_naming_a_missing_layer_40000_control.indd",
          missing::frames_naming_a_missing_layer(40000, true));
    // Names and UIDs aimed at the hashes of the program's tables, and what
    // happens once too often; each beside its control of the same size.
    namespace hashes = quib::fixture::hostile_hashes;
    namespace once = quib::fixture::hostile_once;
    using hashes::NamedKind;
    // Calls `build` twice, once for each Aim, and writes the results under the same name, the
    // second with "_control" added. Each result is a temporary that is freed before the next one
    // is built, so the two are not held together. A builder given here must take the Aim it is
    // passed and keep its other arguments equal, or the two files cannot be compared.
    const auto pair = [&](const std::string& name, const std::function<quib::fixture::ByteVec(Aim)>& build) {
        write(folder + "/" + name + ".indd", build(Aim::aimed));
        write(folder + "/" + name + "_control.indd", build(Aim::control));
    };
    // NamedKind means hashes::NamedKind from here on; the enum used for the text variable
    // instances above was qualified with `output`. The number in each file name is the count
    // passed to the builder, and the counts differ by kind, so a file is best compared with its
    // own control.
    pair("registry_xml_tags_54000", [](Aim aim) { return hashes::registry_named(NamedKind::xml_tag, 54000, aim); });
    pair("registry_character_styles_30000",
         [](Aim aim) { return hashes::registry_named(NamedKind::character_style, 30000, aim); });
    pair("registry_colours_20000", [](Aim aim) { return hashes::registry_named(NamedKind::colour, 20000, aim); });
    pair("library_xml_attributes_110000",
         [](Aim aim) { return hashes::library_named(NamedKind::xml_attribute, 110000, aim); });
    pair("library_xml_tags_48000", [](Aim aim) { return hashes::library_named(NamedKind::xml_tag, 48000, aim); });
    pair("library_text_variables_34000",
         [](Aim aim) { return hashes::library_named(NamedKind::text_variable, 34000, aim); });
    pair("library_document_users_110000",
         [](Aim aim) { return hashes::library_named(NamedKind::document_user, 110000, aim); });
    pair("library_font_styles_42000", [](Aim aim) { return hashes::library_named(NamedKind::font_style, 42000, aim); });
    pair("library_tinted_colours_17500",
         [](Aim aim) { return hashes::library_named(NamedKind::tinted_colour, 17500, aim); });
    pair("library_composite_fonts_17000",
         [](Aim aim) { return hashes::library_named(NamedKind::composite_font, 17000, aim); });
    pair("bucket_xml_tags_41000", [](Aim aim) { return hashes::xml_tags_of_bucket_uids(41000, aim); });
    pair("bucket_frames_listed_again", [](Aim aim) { return hashes::frames_listed_again(20700, 550000, aim); });
    pair("bucket_pages_in_tab_orders", [](Aim aim) { return hashes::pages_named_by_tab_orders(10000, 300000, aim); });
    // From this pair to the next only the tables grow, 4,000 to 18,000 or 4.5 times, over the same
    // 65,535. The line feed pairs below keep 160 and raise the other argument sixfold.
    pair("shared_cell_data_4000_tables", [](Aim aim) { return once::tables_sharing_a_cell_data(4000, 65535, aim); });
    pair("shared_cell_data_18000_tables", [](Aim aim) { return once::tables_sharing_a_cell_data(18000, 65535, aim); });
    pair("line_feed_attributes_small", [](Aim aim) { return once::attributes_named_by_line_feeds(160, 2000, aim); });
    pair("line_feed_attributes", [](Aim aim) { return once::attributes_named_by_line_feeds(160, 12000, aim); });
    pair("long_style_in_backing_story",
         [](Aim aim) { return once::long_named_style_in_backing_story(112000, 4000, aim); });
    // One object style's long-named swatches, applied by every frame.
    pair("style_swatches_40000", [](Aim aim) { return output::style_swatches(40000, 40, aim); });
    // Among few swatches, whose Self texts are compared rather than hashed.
    pair("style_swatches_few_40000", [](Aim aim) { return output::style_swatches(40000, 1, aim); });
    // A 65,000-letter colour that page items write from the defaults or a
    // member's style, or compare with their style's and do not write.
    using output::ItemUse;
    // Made once and used by all the long-colour files below. The lambdas capture it by reference,
    // which holds because it lives until main returns.
    const std::string colour_name = letters(65000, 0);
    write(folder + "/defaults_long_colour_2000.indd", output::item_uses(ItemUse::defaults, 2000, colour_name));
    write(folder + "/groups_long_colour_2000.indd", output::item_uses(ItemUse::group_member, 2000, colour_name));
    write(folder + "/equal_fills_long_colour_2000.indd", output::item_uses(ItemUse::equal_fill, 2000, colour_name));
    // Shorter names under more items: 8,000 times 600 is 4,800,000 letters, against 130,000,000
    // for 2,000 items with the 65,000-letter name.
    write(folder + "/equal_fills_600_letters_8000.indd",
          output::item_uses(ItemUse::equal_fill, 8000, letters(600, 0)));
    // Many page items naming it: 12,000 groups, whose first writing passes
    // the ceiling paying its uses until the budget refuses them; 30,000 to
    // 44,000 frames taking it from the defaults, whose parts grow to near
    // the ceiling. Each beside its control naming a short colour.
    const auto named_or_short = [&](Aim aim) { return aim == Aim::aimed ? colour_name : std::string("Short"); };
    // The helper above returns the long name for Aim::aimed and "Short" for the control, so the
    // two files have the same number of groups and differ only in the colour's name.
    pair("groups_long_colour_12000",
         [&](Aim aim) { return output::item_uses(ItemUse::group_member, 12000, named_or_short(aim)); });
    // Four counts, each with its control, make eight files. The inner lambda captures `frames` by
    // reference, which holds because `pair` calls it before the loop moves on.
    for (const std::size_t frames : {30000, 36000, 40000, 44000}) {
        pair("defaults_long_colour_" + std::to_string(frames),
             [&](Aim aim) { return output::item_uses(ItemUse::defaults, frames, named_or_short(aim)); });
    }
    // The style-swatch shape beside page-item defaults of three short
    // colours, as every real document has, and in groups of one frame.
    pair("style_swatches_defaults_40000",
         [](Aim aim) { return output::style_swatches(40000, 7, aim, {.defaults = true}); });
    // Half the frames of the pair above, with `.grouped` set as well. Above, `.grouped` is left
    // out and takes its default.
    pair("style_swatches_defaults_grouped_20000",
         [](Aim aim) { return output::style_swatches(20000, 7, aim, {.defaults = true, .grouped = true}); });
    // 8,000 text variable instances naming a 600-letter variable that no
    // variable is, each its own marker.
    write(folder + "/missing_variable_instances_8000.indd",
          output::instances_naming({.name = letters(600, 0), .markers = 8000}));
    // The same 2,000 items and colour as the equal fills above, with only the ItemUse changed, so
    // the two can be compared directly.
    write(folder + "/equal_shadows_long_colour_2000.indd",
          output::item_uses(ItemUse::equal_shadow, 2000, colour_name));
    return 0;
}
