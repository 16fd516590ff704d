// Hyperlinks whose sources lie in a table cell, a footnote, a note or
// deleted text keep their Hyperlink in designmap.xml, as those in the
// story's own text do; an object of story text named twice is written
// once. Whole documents, converted and checked.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/package/package.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "nested_link_fixtures.hpp"
#include "opened_indd.hpp"
#include "package_references.hpp"

namespace quib {
namespace {

using fixture::nested_links::LinkPlace;

struct LinkedPackage {
    PackageParts parts;
    std::vector<std::uint8_t> package;
    std::vector<std::string> warnings;  // the reader's, then the writer's
};

LinkedPackage convert_linked(const fixture::ByteVec& bytes) {
    fixture::OpenedIndd file{fixture::ByteVec(bytes)};
    Reader reader = file.reader();
    auto document = read_document(reader, file.header().version_major, file.header().version_minor);
    if (!document) throw std::runtime_error(display_error(document.error()));
    LinkedPackage out;
    const PackageCeiling ceiling = PackageCeiling::of_input(bytes.size());
    out.warnings = std::move(document->warnings);
    RenderedPackage rendered = render_package_parts(*document, "linked.indd", ceiling);
    out.parts = std::move(rendered.parts);
    out.warnings.insert(out.warnings.end(), rendered.warnings.begin(), rendered.warnings.end());
    MemorySink sink;
    if (auto written = write_idml_package(*document, "linked.indd", ceiling, sink); !written) {
        throw std::runtime_error(display_error(written.error()));
    }
    out.package = sink.bytes();
    return out;
}

// From the start tag of the element to its end tag; empty when absent.
std::string element_of(const std::string& part, const std::string& start, std::string_view end) {
    const std::size_t at = part.find(start);
    if (at == std::string::npos) return "";
    const std::size_t close = part.find(end, at);
    return close == std::string::npos ? "" : part.substr(at, close + end.size() - at);
}

bool any_part_holds(const PackageParts& parts, const std::string& text) {
    for (const auto& [path, part] : parts) {
        if (part.find(text) != std::string::npos) return true;
    }
    return false;
}

// Each place holds a hyperlink source (to a URL destination) and a
// cross-reference source (to a text destination beside it): the story part
// writes both sources inside the place, and designmap.xml holds both links,
// named by their sources and resolving to their destinations.
TEST(NestedHyperlinkSources, EveryPlaceKeepsItsHyperlinks) {
    using namespace fixture::nested_links;
    struct Place {
        LinkPlace place;
        std::string open;  // what the story part writes around the linked text
        std::string close;
    };
    const Place places[] = {
        {LinkPlace::StoryText, "<ParagraphStyleRange", "</ParagraphStyleRange>"},
        {LinkPlace::TableCell, "<Cell ", "</Cell>"},
        {LinkPlace::Footnote, "<Footnote>", "</Footnote>"},
        {LinkPlace::Note, "<Note ", "</Note>"},
        {LinkPlace::DeletedText, "<Change ChangeType=\"DeletedText\">", "</Change>"},
    };
    struct Link {
        std::uint32_t hyperlink;
        std::uint32_t source;
        const char* source_element;
        std::string_view destination;
    };
    const Link links[] = {
        {kUrlHyperlink, kTextSource, "HyperlinkTextSource", kUrlDestinationSelf},
        {kCrossReference, kCrossReferenceSource, "CrossReferenceSource", kTextDestinationSelf},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(place_name(p.place));
        const LinkedPackage converted = convert_linked(linked_text_document(p.place));
        EXPECT_EQ(converted.warnings, std::vector<std::string>{});
        const std::string& story = converted.parts.at(story_part_path(kLinkedStory));
        const std::string& designmap = converted.parts.at("designmap.xml");
        const std::string place = element_of(story, p.open, p.close);
        for (const Link& link : links) {
            SCOPED_TRACE(link.source_element);
            const std::string source = format_object_ref(link.source);
            EXPECT_NE(place.find("<" + std::string(link.source_element) + " Self=\"" + source + "\""),
                      std::string::npos)
                << story;
            const std::string hyperlink =
                element_of(designmap, "<Hyperlink Self=\"" + format_object_ref(link.hyperlink) + "\"",
                           "</Hyperlink>");
            if (hyperlink.empty()) {
                ADD_FAILURE() << "no Hyperlink " << format_object_ref(link.hyperlink);
                continue;
            }
            EXPECT_NE(hyperlink.find(" Source=\"" + source + "\""), std::string::npos) << hyperlink;
            const std::string destination(link.destination);
            EXPECT_NE(hyperlink.find("<Destination type=\"object\">" + destination + "</Destination>"),
                      std::string::npos)
                << hyperlink;
            EXPECT_TRUE(any_part_holds(converted.parts, "Self=\"" + destination + "\"")) << destination;
        }
        const fixture::PackageReferences references = fixture::check_package_references(converted.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

std::size_t count_in_parts(const PackageParts& parts, const std::string& text) {
    std::size_t count = 0;
    for (const auto& [path, part] : parts) {
        for (std::size_t at = part.find(text); at != std::string::npos;
             at = part.find(text, at + 1)) {
            ++count;
        }
    }
    return count;
}

// A source, endnote range or destination named again, in the same story or
// a later one, would write its Self twice: the first naming is written, the
// repeat left out with one warning, and the links still resolve.
TEST(NestedHyperlinkSources, ObjectNamedTwiceIsWrittenOnce) {
    using namespace fixture::nested_links;
    struct Case {
        NamedTwice what;
        std::string element;  // the start tag up to its Self
        std::uint32_t story;  // whose part holds it
        std::string warning;
    };
    const Case cases[] = {
        {NamedTwice::SourceInOneStory, "<HyperlinkTextSource Self=\"u300\"", kLinkedStory,
         "story 256: text source 768 is named again; left out"},
        {NamedTwice::SourceInTwoStories, "<HyperlinkTextSource Self=\"u300\"", kLinkedStory,
         "story 384: text source 768 is named again; left out"},
        {NamedTwice::EndnoteRange, "<EndnoteRange Self=\"u1a1\"", kSecondStory,
         "story 384: endnote range 417 is named again; left out"},
        {NamedTwice::DestinationInTwoStories,
         "<HyperlinkTextDestination Self=\"" + std::string(kTextDestinationSelf) + "\"",
         kLinkedStory, "story 384: text destination 801 is named again; left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(named_twice_name(c.what));
        const LinkedPackage converted = convert_linked(named_twice_document(c.what));
        EXPECT_EQ(converted.warnings, std::vector<std::string>{c.warning});
        EXPECT_EQ(count_in_parts(converted.parts, c.element), 1u);
        EXPECT_NE(converted.parts.at(story_part_path(c.story)).find(c.element), std::string::npos);
        // Both links keep their Hyperlink.
        const std::string& designmap = converted.parts.at("designmap.xml");
        for (std::uint32_t link : {kUrlHyperlink, kCrossReference}) {
            EXPECT_NE(designmap.find("<Hyperlink Self=\"" + format_object_ref(link) + "\""),
                      std::string::npos);
        }
        const fixture::PackageReferences references =
            fixture::check_package_references(converted.package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

}  // namespace
}  // namespace quib
