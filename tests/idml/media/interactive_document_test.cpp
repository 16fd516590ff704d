// A small interactive document built with the fixture builder, converted
// end to end by the quib binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "idml/values/values.hpp"
#include "indd_builder.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"
#include "run_quib.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using namespace fixture::items;
using namespace fixture::media;
using fixture::ByteVec;
using fixture::ByteWriter;

// Writes the number of UIDs and then the UIDs, all as 32-bit values in the given byte order:
// {0x40, 0x41} becomes 2, 0x40, 0x41, twelve bytes.
ByteVec uid_list(ByteOrder order, std::initializer_list<std::uint32_t> uids) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// The designmap.xml of the package that `quib convert` makes of the document.
std::string converted_designmap(const fixture::InddSpec& spec, std::string_view stem) {
    const std::string input = fixture::write_temp_file(fixture::build_indd(spec).bytes, stem);
    const std::string output = input + ".idml";
    const auto run = fixture::run_quib({"convert", input, output});
    // An EXPECT rather than an ASSERT: the ASSERT macros need a function that returns void, and
    // the temporary files still have to be removed after a failed run.
    EXPECT_EQ(run.status, 0) << run.err;
    const auto unzip = fixture::run_program({"unzip", "-p", output, "designmap.xml"});
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return unzip.out;
}

TEST(InteractiveDocumentTest, MotionPresetsReachTheDesignmap) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        SCOPED_TRACE(order == ByteOrder::Little ? "little" : "big");
        fixture::InddSpec spec;
        spec.set_document(order);
        // Object 30 names the two presets by UID, so its list has to agree with the UIDs of the
        // preset objects that follow it.
        spec.objects = {
            {1, 0xE01, fixture::chunk_run(order, {}), {}},
            {30, 0x2202, fixture::chunk_run(order, {{0x2053E, uid_list(order, {0x40, 0x41})}}), {}},
            {0x40, 0x20517,
             fixture::chunk_run(order, {{0x20532, motion_preset_chunk(order, "<m/>", "Fly-in", true)}}),
             {}},
            {0x41, 0x20517,
             fixture::chunk_run(order, {{0x20532, motion_preset_chunk(order, "", "Mine", false)}}),
             {}},
        };
        const std::string designmap = converted_designmap(spec, "motion");
        // The UID is written in hex after a "u". The preset built with the flag true gets the
        // "$ID/" prefix on its name, while "Mine", built with false, keeps its name bare.
        EXPECT_NE(designmap.find("<MotionPreset Self=\"u40\" Name=\"$ID/Fly-in\""), std::string::npos)
            << designmap;
        EXPECT_NE(designmap.find("<MotionPreset Self=\"u41\" Name=\"Mine\""), std::string::npos);
        // The preset's XML goes into a CDATA section, so its markup stays text and does not become
        // child elements of Contents.
        EXPECT_NE(designmap.find("<Contents><![CDATA[<m/>]]></Contents>"), std::string::npos);
    }
}

// Object UIDs of the interactive document.
enum : std::uint32_t {
    // Names without a value count on from the one before: kSpreadLayer is 101, kGotoPage 113,
    // kMovie 131. A group that grows must stay below the start of the next one, or two objects
    // would share a UID.
    kSpread = 100, kSpreadLayer, kPage, kPagesLayer, kItemLayer,
    kButton = 110, kUpGroup, kOverGroup, kGotoPage, kPlayMovie,
    kMultiState = 120, kFirstState, kSecondState,
    kMovieFrame = 130, kMovie, kPoster, kMovieLink, kMovieResource,
    kSoundFrame = 140, kSound,
    kAnimated = 150,
};

// The first type stands in the header as well, so the list must not be empty. Types {0, 1} give 0,
// 2 and then the entries (0, 1, key 1) and (1, 1, key 2), zeros after each. The keys count from 1
// just as in state_lists, so the two chunks pair up by key.
ByteVec state_table(ByteOrder order, std::initializer_list<std::uint32_t> types) {
    ByteWriter w(order);
    w.u32(*types.begin()).u32(static_cast<std::uint32_t>(types.size()));
    std::uint16_t key = 1;
    for (std::uint32_t type : types) w.u32(type).u16(1).u16(key++).zeros(2);
    return w.take();
}

// Lists keyed 1, 2, ... of one item each.
ByteVec state_lists(ByteOrder order, std::initializer_list<std::uint32_t> items) {
    // For {kUpGroup, kOverGroup} the zeros are followed by the count 2, then 1, 1, 111 and 2, 1,
    // 112: key, item count, item.
    ByteWriter w(order);
    w.zeros(8).u32(static_cast<std::uint32_t>(items.size()));
    std::uint32_t key = 1;
    for (std::uint32_t item : items) w.u32(key++).u32(1).u32(item);
    return w.take();
}

// A spread with a button of two states that goes to a page and plays the
// movie, a multi-state object, a movie with poster and link, a sound, an
// animated rectangle, and a timing list naming the animated item, the movie
// and the sound.
ItemDocument interactive_document(ByteOrder o) {
    using namespace fixture;
    using namespace fixture::items;
    using namespace fixture::media;
    ItemDocument doc(o);
    doc.list_spreads({kSpread});
    // The first layer of the list is never written; the items stand on the second.
    for (std::uint32_t layer : {kPagesLayer, kItemLayer}) doc.object(layer, kLayerClass, {{0x304, zeros(18)}});
    doc.chunk(1, 0x301, counted(o, {kPagesLayer, kItemLayer}));
    // The spread lists its page and the top-level items. State groups, behaviours, the movie and
    // the sound are reached through their owners instead.
    doc.spread(kSpread, kSpreadLayer, kItemLayer,
               {kPage, kButton, kMultiState, kMovieFrame, kSoundFrame, kAnimated});
    // One list of two groups with three targets in all. They name the movie and the sound
    // themselves, not the frames around them.
    doc.chunk(kSpread, 0x2056D,
              timing_chunk(o, {{1, {{{{kAnimated, 0, 0, 0.5}, {kMovie, 0, 0, 0}}, 1},
                                    {{{kSound, 0, 0, 1}}, 2}}}}));
    doc.page(kPage);

    const ByteVec square = f64s(o, {0, 0, 20, 20});
    doc.object(kButton, 0x1450C,
               {{0x14521, state_table(o, {0, 1})},
                {0x14526, state_lists(o, {kUpGroup, kOverGroup})},
                {0x15601, behaviour_groups(o, {{0x15602, {kGotoPage, kPlayMovie}}})}});
    doc.item(kUpGroup, kGroupClass, {});
    doc.item(kOverGroup, kGroupClass, {});
    doc.object(kGotoPage, 0x15625,
               {{0x156DE, behaviour_chunk(o, "Next", false, 1, u32s(o, {0, 0, 2}))}});
    // The behaviour refers to kMovie and not to kMovieFrame, so the MovieItem it yields has to
    // match the Self of the Movie element.
    doc.object(kPlayMovie, 0x1562C,
               {{0x1562C, behaviour_chunk(o, "Play", false, 1, u32s(o, {kMovie, 0}))}});

    // Uses the same two state chunks as the button, which is why the test expects four State
    // elements: two from each object.
    doc.object(kMultiState, 0x145D8,
               {{0x14521, state_table(o, {0, 1})},
                {0x14526, state_lists(o, {kFirstState, kSecondState})}});
    doc.item(kFirstState, kGroupClass, {});
    doc.item(kSecondState, kGroupClass, {});

    doc.item(kMovieFrame, kFrameClass, {kMovie});
    // The file path is reached in two steps: the movie names kMovieLink, and that link names
    // kMovieResource, which holds the URI. The name "Clip" comes from the playback chunk and the
    // poster from the list of children.
    doc.object(kMovie, kMovieClass,
               {{0x1633, square},
                {0x8CBC, join({zeros(8), u32s(o, {kMovieLink})})},
                {0x14004, playback_chunk(o, {{0x14006, 1}}, 0, {}, {{0x14000, "Clip"}})},
                {0x15B, counted(o, {kPoster}, true)}});
    doc.object(kPoster, 0x1702, {{0x1633, square}});
    doc.object(kMovieLink, 0x8C44, {{0x8C9B, link_object_chunk(o, kMovieResource)}});
    doc.object(kMovieResource, 0x8C46, {{0x8C92, link_resource_chunk(o, "file:C:/Movies/clip.mp4")}});

    doc.item(kSoundFrame, kFrameClass, {kSound});
    doc.object(kSound, kSoundClass, {{0x1633, square}});

    doc.item(kAnimated, kFrameClass, {});
    doc.chunk(kAnimated, 0x2055F, animation_chunk(o, AnimationSpec{}));
    return doc;
}

struct Converted {
    std::string spread;      // the spread part
    std::string validation;  // the schema tool's lines for spread parts
    std::string warnings;
};

// `validate`: run the schema tool (a second JVM start per order buys nothing:
// both orders write the same part).
Converted convert(const ItemDocument& doc, bool validate) {
    const std::string input = fixture::write_temp_file(doc.bytes(), "interactive");
    const std::string output = input + ".idml";
    const auto run = fixture::run_quib({"convert", input, output});
    EXPECT_EQ(run.status, 0) << run.err;
    Converted converted;
    converted.warnings = run.err;
    // unzip matches the pattern against the part names and prints what it finds in one stream. The
    // document has a single spread, so the result parses as one XML document.
    converted.spread = fixture::run_program({"unzip", "-p", output, "Spreads/*.xml"}).out;
    // Without validation the field stays empty, which is also what the caller expects of a package
    // with no complaints.
    if (validate && fixture::can_validate_package()) {
        const std::string report = fixture::validate_package(output).out;
        // Splits the report into lines. A last line without a newline makes find return npos,
        // which min cuts to the size; at then passes the size and the loop ends. For "a\nb" the
        // lines are [0, 1) and [2, 3).
        for (std::size_t at = 0; at < report.size();) {
            const std::size_t end = std::min(report.find('\n', at), report.size());
            const std::string_view line = std::string_view(report).substr(at, end - at);
            if (line.starts_with("Spreads/")) converted.validation += std::string(line) + "\n";
            at = end + 1;
        }
    }
    // The package must outlive both the unzip call and the validation, which read it from disk.
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return converted;
}

// Walks the tree with a stack of its own instead of recursion. The map holds pointers into the
// tree, so the root must outlive it. The last child is popped first, so elements of one name are
// not in document order.
void collect(const Element& element, std::map<std::string, std::vector<const Element*>>& by_name) {
    std::vector<const Element*> stack{&element};
    while (!stack.empty()) {
        const Element* e = stack.back();
        stack.pop_back();
        by_name[e->name].push_back(e);
        for (const Element& child : e->children) stack.push_back(&child);
    }
}

TEST(InteractiveDocumentTest, ConvertsWithEveryReferenceResolved) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(fixture::order_name(order));
        const Converted converted = convert(interactive_document(order), order == ByteOrder::Little);
        EXPECT_EQ(converted.validation, "");
        const Element root = parse_values_xml(converted.spread);
        std::map<std::string, std::vector<const Element*>> by_name;
        collect(root, by_name);
        // Looking up a missing name adds an empty list to the map, which counts as 0 and gives the
        // later loops nothing to visit.
        const auto count = [&](const std::string& name) { return by_name[name].size(); };
        EXPECT_EQ(count("Button"), 1u) << converted.spread;
        EXPECT_EQ(count("State"), 4u);
        EXPECT_EQ(count("MultiStateObject"), 1u);
        EXPECT_EQ(count("GotoPageBehavior"), 1u);
        EXPECT_EQ(count("MovieBehavior"), 1u);
        EXPECT_EQ(count("Movie"), 1u);
        EXPECT_EQ(count("Sound"), 1u);
        EXPECT_EQ(count("AnimationSetting"), 1u);
        EXPECT_EQ(count("TimingTarget"), 3u);
        // The EXPECT above lets the test go on after a failure; this ASSERT stops it before the
        // first movie is taken from an empty list.
        ASSERT_EQ(count("Movie"), 1u);
        const Element& movie = *by_name["Movie"][0];
        EXPECT_EQ(*movie.attribute("Name"), "Clip");
        // The resource URI "file:C:/Movies/clip.mp4" loses its scheme and gets backslashes.
        EXPECT_EQ(*movie.attribute("FilePath"), "C:\\Movies\\clip.mp4");
        std::vector<std::string> children;
        for (const Element& child : movie.children) children.push_back(child.name);
        EXPECT_EQ(children, (std::vector<std::string>{"Properties", "TextWrapPreference", "Image", "Link"}));

        // The Self values are gathered in a pass of their own, because the map is ordered by
        // element name and a reference may come up before its target.
        std::set<std::string> selves;
        for (const auto& [name, elements] : by_name) {
            for (const Element* e : elements) {
                if (const std::string* self = e->attribute("Self")) selves.insert(*self);
            }
        }
        std::size_t references = 0;
        for (const auto& [name, elements] : by_name) {
            for (const Element* e : elements) {
                for (const char* attribute : {"DynamicTarget", "MovieItem", "SoundItem"}) {
                    const std::string* target = e->attribute(attribute);
                    if (!target) continue;
                    ++references;
                    EXPECT_TRUE(selves.contains(*target)) << name << " " << attribute << "=" << *target;
                }
            }
        }
        // Three DynamicTarget attributes from the timing targets and one MovieItem from the movie
        // behaviour. The count keeps the loop from passing just because it found no references.
        EXPECT_EQ(references, 4u);
        EXPECT_EQ(converted.warnings.find("left out"), std::string::npos) << converted.warnings;
    }
}

}  // namespace
}  // namespace quib
