// A reference to another object of the package is made only by the helpers
// of idml/object_refs.hpp, which check that the package writes the target.
// The XML writer takes a reference attribute only as a helper's value, so a
// reference formatted any other way is left out; the first tests hold the
// writer to that, for every reference attribute the package check knows.
// Everywhere else a UID is formatted only into a Self: the element's own,
// or one built from it for what the element holds; and a swatch's Self id
// (the reader's map of them, or the functions that make one from a name)
// is taken only for the swatch's own element or what decides which are
// written. This test reads the writers' sources and names every other
// place, so that a writer added later that makes a reference of its own
// fails here rather than in a package that names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "idml/name_text.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/selves.hpp"
#include "idml/xml_writer.hpp"
#include "run_quib.hpp"
#include "text.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

namespace fs = std::filesystem;

// The writer's list is the package check's: a reference attribute the
// check knows and the writer does not would take a plain reference.
TEST(ReferenceSites, TheWriterAndThePackageCheckKnowTheSameReferenceAttributes) {
    // The lines the package check's module prints for `names`, a Python expression.
    const auto checked_list = [](const std::string& names) {
        const std::string checks = std::string(QUIB_SOURCE_DIR) + "/tests/corpus/checks";
        const fixture::RunResult listed = fixture::run_program(
            {"python3", "-c",
             "import sys; sys.path.insert(0, sys.argv[1]); import references; print('\\n'.join(sorted(" +
                 names + ")))",
             checks});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> checked;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) checked.push_back(line);
        return checked;
    };
    std::vector<std::string> written(std::begin(kReferenceAttributes), std::end(kReferenceAttributes));
    std::ranges::sort(written);
    EXPECT_EQ(written, checked_list("references.REFERENCE_ATTRIBUTES"));
    // And the names that are a reference on one element only, as "element name".
    const std::vector<std::string> checked_on =
        checked_list("e + ' ' + a for e, a in references.ELEMENT_REFERENCE_ATTRIBUTES");
    std::vector<std::string> written_on;
    for (const ElementReferenceAttribute& listed_on : kElementReferenceAttributes) {
        written_on.push_back(std::string(listed_on.element) + " " + std::string(listed_on.name));
    }
    std::ranges::sort(written_on);
    EXPECT_EQ(written_on, checked_on);
    EXPECT_FALSE(is_reference_attribute("Self"));
    EXPECT_FALSE(is_reference_attribute("Name"));
    EXPECT_FALSE(is_reference_attribute("AppliedFont"));  // a name, not a reference
    EXPECT_FALSE(is_reference_attribute("ParentStor"));
}

// Every way a writer could format a reference by hand, into every reference
// attribute, is left out with its warning; a helper's value, a claimed Self
// and "n" are written, and plain text stays free elsewhere.
TEST(ReferenceSites, TheXmlWriterLeavesAPlainReferenceOut) {
    constexpr std::uint32_t kUid = 0x1a0;
    const std::string hex_uid = hex(kUid);
    const std::string appended = [&] {
        std::string self;
        self.append("u").append(hex(kUid));  // as Selfs were once built
        return self;
    }();
    // std::format("u{:x}") as g++ 12's library can: a stream in hex.
    const std::string formatted = [&] {
        std::ostringstream out;
        out << 'u' << std::hex << kUid;
        return out.str();
    }();
    const std::string named = "ParagraphStyle/" + std::string("Body");
    using Write = std::function<void(XmlWriter&, std::string_view)>;
    const std::vector<std::pair<const char*, Write>> forms = {
        {"\"u\" + hex as std::string", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, "u" + hex_uid); }},
        {"append(hex(...))", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, appended); }},
        {"a stream in hex", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, formatted); }},
        {"a name behind its kind", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, named); }},
        {"std::string_view", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, std::string_view(formatted)); }},
        {"const char*", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, formatted.c_str()); }},
        {"a literal", [](XmlWriter& w, std::string_view n) { w.set_attribute(n, "u1a0"); }},
        {"plain AttributeText", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, AttributeText(formatted)); }},
        {"a resource's name", [&](XmlWriter& w, std::string_view n) { w.set_attribute(n, font_style_name_text(false, formatted)); }},
        {"a tree's attribute", [&](XmlWriter& w, std::string_view n) {
             write_element_tree(w, Element{"Tree", {{std::string(n), AttributeText(formatted)}}, {}, std::nullopt});
         }},
    };
    for (const std::string_view name : kReferenceAttributes) {
        for (const auto& [form, write] : forms) {
            SCOPED_TRACE(std::string(name) + ": " + form);
            WarningList warnings;
            PackageMeter meter;
            XmlWriter writer(meter, warnings);
            writer.start_element("Root");
            write(writer, name);
            writer.end_element();
            EXPECT_EQ(writer.values_refused(), 1u);
            const std::string xml = writer.finish_xml();
            EXPECT_EQ(xml.find(std::string(name) + "="), std::string::npos) << xml;
            ASSERT_EQ(warnings.lines().size(), 1u);
            const std::string& warning = warnings.lines().front();
            EXPECT_NE(warning.find(std::string(name) + " \""), std::string::npos) << warning;
            EXPECT_TRUE(warning.ends_with("\" was not made by a reference helper; left out")) << warning;
        }
    }
    WarningList warnings;
    SelfRegistry selves(warnings);
    PackageMeter meter;
    XmlWriter writer(meter, warnings);
    // A Self only as its claim: left out, and the element without it.
    writer.start_element("Plain");
    writer.set_attribute("Self", AttributeText::checked_reference("u1b"));
    writer.end_element();
    writer.start_element("Root");
    writer.set_attribute("ParentStory", AttributeText::checked_reference(formatted));
    writer.set_attribute("NextStyle", *selves.claim(named, {kSelfTaken, "style", 1}));
    writer.set_attribute("ItemLayer", "n");
    writer.set_attribute("Name", formatted);
    writer.end_element();
    EXPECT_EQ(writer.values_refused(), 1u);
    EXPECT_NE(writer.finish_xml().find("<Root ParentStory=\"u1a0\" NextStyle=\"ParagraphStyle/Body\" "
                                       "ItemLayer=\"n\" Name=\"u1a0\" />"),
              std::string::npos);
}

// Lines that make a reference outside the helpers, and why each is none or
// names what is always written. Each entry is the file and a piece of
// exactly one line.
struct AllowedLine {
    const char* file;
    const char* line;
    const char* why;
};

constexpr AllowedLine kUidFormattings[] = {
    {"names.cpp", "out.append(format_object_ref(uid));", "an unnamed colour's or gradient's own Self"},
    {"names.cpp", "return format_object_ref(uid);", "an external page destination's own Self"},
    {"styles/transparency.cpp", "format_object_ref(style.uid));", "the style's Self, the prefix of its settings'"},
    {"swatches/gradients.cpp", "format_object_ref(gradient.uid) + \"GradientStop\"", "a child's Self"},
    {"swatches/shades.cpp", "return \"PastedSmoothShade/\" + format_object_ref(uid);", "a shade's own Self"},
    {"graphics/placed_graphic.cpp", "format_object_ref(graphic.uid) + \"GraphicLayerOption1\"", "a child's Self"},
    {"lookup.cpp", "const std::string prefix = format_object_ref(document.index->uid);",
     "the index's Self, the prefix of its topics'"},
};

// Swatches are named by their Self ids: taking one from the reader's map
// (`.self_ids`) or making one from a name outside the helpers is a
// reference that checks nothing.
constexpr AllowedLine kSwatchNamings[] = {
    {"typed.cpp", "const SwatchSelfId* swatch_self_id_by_uid(const Document& document",
     "the lookup behind swatch_reference"},
    {"typed.cpp", "const auto found = document.self_ids.find(uid);", "likewise"},
    {"typed.cpp", "if (found == document.self_ids.end()) return nullptr;", "likewise"},
    {"lookup.cpp", "written.reserve(document.self_ids.size());", "the swatches the package writes"},
    {"lookup.cpp", "for (const auto& [uid, self] : document.self_ids) written.insert(uid);",
     "the swatches the package writes"},
    {"swatches/colours.cpp", "scope.used_swatches.contains(color_self_id(colour.name, colour.uid));",
     "whether the colour is written"},
    {"swatches/gradients.cpp", "scope.used_swatches.contains(gradient_self_id(gradient.name, gradient.uid));",
     "whether the gradient is written"},
    {"name_uses.cpp", "for (const auto& [uid, id] : document.self_ids) {", "an estimate; writes nothing"},
    {"spreads/overprint.cpp", "for (const auto& [uid, id] : context.document.self_ids) {",
     "decides an overprint; writes nothing"},
    {"document_maps.cpp", "for (const auto& [uid, self] : document.self_ids) {",
     "finds the swatches with ink, for the overprints; writes nothing"},
};
constexpr std::string_view kSwatchNamingCalls[] = {
    ".self_ids", "swatch_self_id_by_uid(", "color_self_id(", "gradient_self_id(",
    "tint_self_id(", "mixed_ink_self_id(", "ink_self_id(", "custom_stroke_style_self_id(",
};

bool is_identifier_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Uses of a whole name: "ink_self_id(" is not met in "mixed_ink_self_id(".
std::size_t uses_in(const std::string& line, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + what.size())) {
        if (at == 0 || !is_identifier_byte(what.front()) || !is_identifier_byte(line[at - 1])) ++n;
    }
    return n;
}

// The helpers and the formatter itself.
bool is_reference_helper(const std::string& file) {
    return file == "object_refs.cpp" || file == "object_refs.hpp" || file == "format.cpp" ||
           file == "format.hpp";
}

// What a scan of the writers' sources found: the lines neither a Self nor
// listed, and how often each entry of the list was met.
struct Scan {
    std::size_t lines = 0;  // lines that make a reference or a Self
    std::string unlisted;
    std::vector<std::size_t> matched;
};

// Every line of src/idml (but the helpers' and the `skipped` files') with
// one of `calls`; a line whose every call is the value of a "Self"
// attribute, or a Self claimed in the registry, is the element's own Self.
Scan scan_sources(std::span<const std::string_view> calls, std::span<const AllowedLine> allowed,
                  std::span<const std::string_view> skipped = {}) {
    const fs::path root = fs::path(QUIB_SOURCE_DIR) / "src" / "idml";
    Scan scan;
    scan.matched.assign(allowed.size(), 0);
    if (!fs::is_directory(root)) {
        ADD_FAILURE() << root;
        return scan;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        if (is_reference_helper(file) || std::ranges::find(skipped, file) != skipped.end()) continue;
        std::ifstream in(entry.path());
        std::size_t number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::size_t uses = 0, selfs = 0;
            for (const std::string_view call : calls) {
                uses += uses_in(line, call);
                selfs += uses_in(line, "\"Self\", " + std::string(call)) + uses_in(line, "claim(" + std::string(call));
            }
            if (uses == 0) continue;
            ++scan.lines;
            if (selfs == uses) continue;
            bool listed = false;
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                if (file == allowed[i].file && line.find(allowed[i].line) != std::string::npos) {
                    ++scan.matched[i];
                    listed = true;
                }
            }
            if (!listed) scan.unlisted += file + ":" + std::to_string(number) + ": " + line + "\n";
        }
    }
    return scan;
}

void expect_only_listed(const Scan& scan, std::span<const AllowedLine> allowed, std::string_view advice) {
    EXPECT_GT(scan.lines, allowed.size());
    EXPECT_EQ(scan.unlisted, "") << advice;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        EXPECT_GE(scan.matched[i], 1u) << "no longer in the sources: " << allowed[i].file << ": " << allowed[i].line;
    }
}

TEST(ReferenceSites, UidsAreFormattedOnlyIntoSelfsOutsideTheHelpers) {
    constexpr std::string_view kCalls[] = {"format_object_ref("};
    expect_only_listed(scan_sources(kCalls, kUidFormattings), kUidFormattings,
                       "a UID formatted outside a Self: write the reference through "
                       "idml/object_refs.hpp, or list here why it is a Self");
}

// The writer's check is only as good as who may call the maker of a checked
// reference: the helpers, each of which finds its target written first.
TEST(ReferenceSites, OnlyTheHelpersMakeACheckedReference) {
    constexpr AllowedLine kMakers[] = {
        {"attribute_text.hpp", "static AttributeText checked_reference(std::string text) {", "the maker"},
        {"style_refs.cpp", "return AttributeText::checked_reference(", "a style the package writes, or its default"},
        {"stories/story_services.cpp", "return AttributeText::checked_reference(std::move(reference));",
         "a TOC style or named grid of the document, paid for"},
        {"reference_attributes.hpp", "return AttributeText::checked_reference(std::string(self));",
         "a Self of the list the package always writes"},
        {"reference_attributes.hpp", "return AttributeText::checked_reference(std::string(value));",
         "a resource the package writes whenever named, or nothing"},
        {"hyperlinks/designmap_hyperlinks.cpp", "return AttributeText::checked_reference(self_id(destination));",
         "a destination the hyperlink targets hold, which designmap.xml or its story writes"},
    };
    constexpr std::string_view kCalls[] = {"checked_reference("};
    expect_only_listed(scan_sources(kCalls, kMakers), kMakers,
                       "a checked reference made outside the helpers: make it in idml/object_refs.hpp, "
                       "where its target is checked, or list here how it is checked");
}

TEST(ReferenceSites, SwatchesAreNamedOnlyThroughTheHelpers) {
    // The makers of the Self ids, and their declarations.
    constexpr std::string_view kMakers[] = {"names.cpp", "names.hpp", "typed.hpp"};
    expect_only_listed(scan_sources(kSwatchNamingCalls, kSwatchNamings, kMakers), kSwatchNamings,
                       "a swatch named outside the helpers: write the reference through "
                       "swatch_reference (idml/object_refs.hpp), or list here why it is none");
}

}  // namespace
}  // namespace quib
