#include "idml/selves.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/xml_writer.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

constexpr std::string_view kKind = "name taken";

// One claim of a run: who claims which Self, and whether it is granted.
struct Claim {
    std::string self;
    SelfOwner owner;
    SelfRepeats repeats = SelfRepeats::never;
    bool granted;
    bool new_part = false;  // a part begins before the claim
};

TEST(SelfRegistry, EachSelfOnceWithTheWarningOfTheOwnerLeftOut) {
    const SelfOwner list1{kKind, "numbering list", 1};
    const SelfOwner list2{kKind, "numbering list", 2};
    const SelfOwner cell{kKind, "cell", 0x26, "table", 0x219};
    const SelfOwner element{kKind, "XML element", std::nullopt};
    const SelfOwner url1{kKind, "destination", 7};
    const SelfOwner url2{kKind, "destination", 8};
    struct Case {
        const char* name;
        std::vector<Claim> claims;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"a name taken, then a free one",
         {{"NumberingList/A", list1, SelfRepeats::never, true},
          {"NumberingList/A", list2, SelfRepeats::never, false},
          {"NumberingList/B", list2, SelfRepeats::never, true}},
         {"numbering list 2 has the same name as numbering list 1; left out"}},
        {"one owner listed twice, within its container",
         {{"u1i219i26", cell, SelfRepeats::never, true}, {"u1i219i26", cell, SelfRepeats::never, false}},
         {"table 537: cell 38 is listed more than once; left out"}},
        {"an owner without a UID is named by its Self",
         {{"di2", element, SelfRepeats::never, true}, {"di2", element, SelfRepeats::never, false}},
         {"XML element di2 is listed more than once; left out"}},
        {"once per part: again in the next part, not in the same one",
         {{"di2", element, SelfRepeats::once_per_part, true},
          {"di2", element, SelfRepeats::once_per_part, true, true},
          {"di2", element, SelfRepeats::once_per_part, false}},
         {"XML element di2 is listed more than once; left out"}},
        {"a kind that repeats lets no other kind in, nor goes in where another is",
         {{"di2", element, SelfRepeats::once_per_part, true},
          {"di2", list1, SelfRepeats::never, false, true},
          {"u5", list1, SelfRepeats::never, true},
          {"u5", element, SelfRepeats::once_per_part, false, true}},
         {"numbering list 1 has the same name as XML element di2; left out",
          "XML element u5 has the same name as numbering list 1; left out"}},
        {"within its kind: again and again",
         {{"HyperlinkURLDestination/a", url1, SelfRepeats::within_kind, true},
          {"HyperlinkURLDestination/a", url2, SelfRepeats::within_kind, true},
          {"HyperlinkURLDestination/a", list1, SelfRepeats::never, false}},
         {"numbering list 1 has the same name as destination 7; left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList warnings;
        SelfRegistry selves(warnings);
        for (const Claim& claim : c.claims) {
            if (claim.new_part) selves.start_part();
            const AttributeText* self = selves.claim(claim.self, claim.owner, claim.repeats);
            EXPECT_EQ(self != nullptr, claim.granted) << claim.self;
            if (!self) continue;
            EXPECT_EQ(self->str(), claim.self);
            EXPECT_EQ(self->source(), AttributeText::Source::self);
        }
        EXPECT_EQ(warnings.lines(), c.warnings);
    }
}

// Styles named in parts written before their own are reserved first: the
// reserving owner claims its Self later, once; no other owner does.
TEST(SelfRegistry, AReservedSelfIsClaimedByItsOwnerOnce) {
    WarningList warnings;
    SelfRegistry selves(warnings);
    const SelfOwner first{"style name taken", "style", 0x20};
    const SelfOwner second{"style name taken", "style", 0x21};
    EXPECT_EQ(selves.reserve("ObjectStyle/A", first), first);
    EXPECT_EQ(selves.reserve("ObjectStyle/A", second), first);
    EXPECT_TRUE(selves.holds("ObjectStyle/A"));
    EXPECT_EQ(selves.claim("ObjectStyle/A", second), nullptr);
    const AttributeText* claimed = selves.claim("ObjectStyle/A", first);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(selves.claim("ObjectStyle/A", first), nullptr);
    EXPECT_EQ(warnings.lines(), (std::vector<std::string>{"style 33 has the same name as style 32; left out",
                                                          "style 32 is listed more than once; left out"}));
    // A claim stays where it is while thousands more are made.
    for (std::uint32_t i = 1; i <= 5000; ++i) selves.claim(std::to_string(i), {kSelfTaken, "item", i});
    EXPECT_EQ(claimed->str(), "ObjectStyle/A");
}

// The writer takes a Self only as a claim: plain text, from a value or a
// tree, is left out with a warning, and the claim is written as it is.
TEST(SelfRegistry, TheXmlWriterTakesASelfOnlyAsAClaim) {
    WarningList warnings;
    SelfRegistry selves(warnings);
    PackageMeter meter;
    XmlWriter writer(meter, warnings);
    {
        writer.start_element("Root");
        writer.start_element("Layer");
        writer.set_attribute("Self", "u1a");
        writer.set_attribute("Self", std::string("u") + "1a");
        writer.set_attribute("Self", AttributeText(std::string("u1a")));
        writer.end_element();
        Element tree{"Assignment", {{"Self", "u2b"}, {"Name", "a"}}, {}, std::nullopt};
        write_element_tree(writer, tree);
        writer.start_element("Layer");
        writer.set_attribute("Self", *selves.claim("u1a", {kSelfTaken, "layer", 0x1a}));
        writer.end_element();
        write_element_tree(writer, tree, selves.claim("u2b", {kSelfTaken, "assignment", 0x2b}));
        EXPECT_EQ(writer.values_refused(), 4u);
    }
    const std::string xml = writer.finish_xml();
    EXPECT_NE(xml.find("<Layer />\n\t<Assignment Name=\"a\" />\n\t<Layer Self=\"u1a\" />\n\t"
                       "<Assignment Self=\"u2b\" Name=\"a\" />"),
              std::string::npos)
        << xml;
    EXPECT_EQ(warnings.lines().front(), "Layer Self \"u1a\" was not claimed; left out");
}

}  // namespace
}  // namespace quib
