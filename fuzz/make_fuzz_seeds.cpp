// Writes the seeds of the document fuzz targets: small documents from the
// fixture builder, at most 96 KB each, that between them reach the stories,
// tables, page items, styles, swatches, fonts, links, XML and hyperlinks.
// The smallest real documents are over 300 KB, and libFuzzer sizes its
// inputs by the largest seed.
//   make_fuzz_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "hostile_copy_fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "hostile_item_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_reference_fixtures.hpp"
#include "hostile_resource_fixtures.hpp"
#include "hostile_warning_fixtures.hpp"
#include "nested_link_fixtures.hpp"
#include "sample_document.hpp"

namespace {

using quib::fixture::ByteVec;

// Replaces whatever the path held. If the file cannot be opened, the stream is already in a failed
// state, the write does nothing and the result is false. Binary mode matters because the bytes are
// a document: a platform that translates line ends would otherwise alter them.
bool write(const std::string& path, const ByteVec& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Exit codes: 0 when the loop has gone through every seed, 1 when a seed could not be written, 2
// for a wrong command line.
int main(int argc, char** argv) {
    // A leading dash is taken for an option, so a call with --help prints the usage instead of
    // using that as a folder name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    // The folder has to exist already: opening a file for output does not create directories, so a
    // missing one ends the run at the first seed.
    const std::string folder = argv[1];
    namespace fx = quib::fixture;
    namespace links = quib::fixture::nested_links;
    namespace refs = quib::fixture::hostile_refs;
    // Every document is built in memory before the first file is written. The name on the left
    // becomes the file name, so it must be unique, or the later seed replaces the earlier one, and
    // must be usable in a path. The counts passed to the builders are small on purpose: raising
    // them makes the seed larger, and the largest one sets the input size for the fuzz targets. A
    // new builder gets its seed by adding a row here.
    const std::pair<std::string_view, ByteVec> seeds[] = {
        {"sample", fx::build_indd(fx::sample_document()).bytes},
        {"story", fx::hostile::repeated_story(2, 40)},
        {"sections", fx::hostile::repeated_section(3, 8)},
        {"threaded_frames", fx::hostile::threaded_frames(4, 1)},
        {"frame_content", fx::hostile::repeated_frame_content(3, 2, 4)},
        {"path_content", fx::hostile::repeated_path_content(3, 2, 4)},
        {"grid_and_index", fx::hostile::repeated_grid_and_index()},
        {"list_members", fx::hostile::repeated_list_members(2, 4)},
        {"image_on_a_hidden_layer", fx::hostile::image_on_a_layer_not_written()},
        {"behaviours", fx::hostile::behaviours_naming_items_not_written()},
        {"images_sharing_a_link", fx::hostile::images_sharing_a_long_link(3, 40)},
        {"groups", fx::hostile_items::deep_groups(6, 3)},
        {"flat_group", fx::hostile_items::flat_group(6)},
        {"xml_elements", fx::hostile_names::deep_xml_elements(4, 3)},
        {"topics", fx::hostile_names::deep_topic_chains(2, 3, 8)},
        {"style_groups", fx::hostile_names::deep_style_groups(3, 8)},
        {"styled_table", fx::hostile_names::deep_styled_table(3, 3, 8)},
        {"damaged_story_frames", fx::hostile_names::damaged_story_frames(3)},
        {"tints", fx::hostile_copies::tints_of_a_long_named_colour(3)},
        {"master_columns", fx::hostile_copies::master_columns_on_many_pages(3, 3)},
        {"gradients", fx::hostile_resources::gradient_stops(2, 3)},
        {"colour_groups", fx::hostile_resources::colour_group_entries(3, 2)},
        {"mixed_inks", fx::hostile_resources::mixed_ink_members(3)},
        {"composite_fonts", fx::hostile_resources::composite_font_entries(3)},
        {"bullets", fx::hostile_resources::bullets_of_a_long_family(3)},
        {"text_variables", fx::hostile_warnings::cut_short_text_variables(3)},
        {"warning_kinds", fx::hostile_warnings::many_warning_kinds(1)},
        {"dangling_page", refs::document_naming(refs::Dangling::DestinationPage)},
        {"swatches_named_alike", refs::swatches_named_alike()},
        {"links_in_text", links::linked_text_document(links::LinkPlace::StoryText)},
        {"links_in_cells", links::linked_text_document(links::LinkPlace::TableCell)},
        {"links_in_footnotes", links::linked_text_document(links::LinkPlace::Footnote)},
        {"links_in_notes", links::linked_text_document(links::LinkPlace::Note)},
        {"links_in_deleted_text", links::linked_text_document(links::LinkPlace::DeletedText)},
        {"endnotes", links::named_twice_document(links::NamedTwice::EndnoteRange)},
        {"cross_reference_format", links::not_written_document(links::NotWritten::CrossReferenceFormat)},
    };
    // Files are written in table order and the first failure ends the run; seeds written before it
    // stay in the folder.
    for (const auto& [name, bytes] : seeds) {
        // With the folder "seeds", the entry "story" goes to seeds/story.indd.
        const std::string path = folder + "/" + std::string(name) + ".indd";
        if (!write(path, bytes)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
