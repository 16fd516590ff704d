/*
 * Drives a registry of element identifiers and the XML writer that takes values from it, and
 * compares results, written XML and whole warning lists with fixed expectations. An owner claims a
 * Self and gets a pointer to the text the writer will accept, or null when the Self is taken; a
 * reservation holds a Self for a later claim by the same owner. The writer is built on the same
 * registry and tells it what reached the XML, so claims come first, then writing, then finishing
 * the XML, and the question of what stayed unwritten comes last. Registry and writer share one
 * warning list, which makes the order of the calls part of what is checked.
 */
#include "idml/selves.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/xml_writer.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// The kind the owners below carry. It does not show in the expected warnings, which are built from
// the owner's noun and number.
constexpr std::string_view kKind = "name taken";

// One claim of a run: who claims which Self, and whether it is granted.
struct Claim {
    std::string self;
    SelfOwner owner;
    // With never, a second claim is refused even to the same owner; the other values let a Self be
    // claimed again, for each part or within one kind of owner.
    SelfRepeats repeats = SelfRepeats::never;
    // True where claim must return a pointer, false where it must return null. It has no default,
    // so each row should spell it out.
    bool granted;
    bool new_part = false;  // a part begins before the claim
};

// Each case runs its claims in order against one registry, so a row's outcome depends on the rows
// above it in the same case.
TEST(SelfRegistry, EachSelfOnceWithTheWarningOfTheOwnerLeftOut) {
    const SelfOwner list1{kKind, "numbering list", 1};
    const SelfOwner list2{kKind, "numbering list", 2};
    // A UID is hex in the Self and decimal in the warning: cell 0x26 in table 0x219 claims
    // u1i219i26 and is reported as table 537, cell 38.
    const SelfOwner cell{kKind, "cell", 0x26, "table", 0x219};
    // Without a UID there is no number to report, so the warning falls back on the Self, as in XML
    // element di2.
    const SelfOwner element{kKind, "XML element", std::nullopt};
    const SelfOwner url1{kKind, "destination", 7};
    // Same noun as url1 but another UID: the two may share a Self under within_kind, and a later
    // refusal names destination 7, the first holder, not 8.
    const SelfOwner url2{kKind, "destination", 8};
    struct Case {
        const char* name;
        std::vector<Claim> claims;
        std::vector<std::string> warnings;
    };
    // In the case of the kind that repeats, a new part begins before each refused claim. This
    // shows that a new part frees a Self for a repeat by its own kind, but not for another kind,
    // whichever of the two came first.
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
        // A new registry for each case, since di2 and others recur across cases and would be
        // refused as taken.
        SelfRegistry selves(warnings);
        for (const Claim& claim : c.claims) {
            // The part has to begin before the claim: a once_per_part Self claimed earlier is
            // refused until start_part is called.
            if (claim.new_part) selves.start_part();
            const AttributeText* self = selves.claim(claim.self, claim.owner, claim.repeats);
            EXPECT_EQ(self != nullptr, claim.granted) << claim.self;
            if (!self) continue;
            EXPECT_EQ(self->str(), claim.self);
            // The source marks the text as a claim. Equal characters are not enough for the
            // writer, which refuses plain text as a Self.
            EXPECT_EQ(self->source(), AttributeText::Source::self);
        }
        // The whole list is compared, so a granted claim that warned would fail here as well as a
        // refusal that stayed silent.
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
    // reserve returns the owner that holds the Self after the call, here the caller itself because
    // the name was free.
    EXPECT_EQ(selves.reserve("ObjectStyle/A", first), first);
    // The second style gets the first one back instead of itself, which is how a caller learns
    // that the name is taken.
    EXPECT_EQ(selves.reserve("ObjectStyle/A", second), first);
    EXPECT_TRUE(selves.holds("ObjectStyle/A"));
    // Refused although nobody has claimed the Self yet: the reservation alone keeps other owners
    // out.
    EXPECT_EQ(selves.claim("ObjectStyle/A", second), nullptr);
    const AttributeText* claimed = selves.claim("ObjectStyle/A", first);
    // Fatal rather than expected, because the pointer is read again at the end of the test.
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(selves.claim("ObjectStyle/A", first), nullptr);
    // Owners 0x20 and 0x21 appear as 32 and 33. The second style asked twice, by reserve and by
    // claim, yet there is one line for it.
    EXPECT_EQ(warnings.lines(), (std::vector<std::string>{"style 33 has the same name as style 32; left out",
                                                          "style 32 is listed more than once; left out"}));
    // A claim stays where it is while thousands more are made.
    for (std::uint32_t i = 1; i <= 5000; ++i) selves.claim(std::to_string(i), {kSelfTaken, "item", i});
    // The pointer was taken before the loop. Storage that moved its elements as it grew would
    // leave it dangling here, and callers keep such pointers until they write.
    EXPECT_EQ(claimed->str(), "ObjectStyle/A");
}

// A Self is claimed as an attribute value carries it: names that differ
// only in characters the value cannot carry are one Self, held by the
// first, and the claim is the text the writer writes for either name.
TEST(SelfRegistry, ASelfIsClaimedAsAnAttributeValueCarriesIt) {
    const SelfOwner first{kKind, "XML tag", 1};
    const SelfOwner second{kKind, "XML tag", 2};
    struct Case {
        const char* name;
        std::string held;   // claimed first
        std::string later;  // claimed second
        std::string self;   // the Self written
        // True when both names come down to the same Self, so that the second claim must fail;
        // false when they stay apart and both are granted.
        bool one_self;
    };
    // The literal with \x01 before em is split in two because a hex escape takes every hex digit
    // that follows, and the e would become part of it. In the Tint case the bytes FF and FE each
    // turn into U+FFFD, so two different inputs give one Self.
    const std::vector<Case> cases = {
        {"U+0001 dropped", "XMLTag/head", "XMLTag/head\x01", "XMLTag/head", true},
        {"U+0001 dropped from the first", "XMLTag/it\x01" "em", "XMLTag/item", "XMLTag/item", true},
        {"U+FFFE dropped", "Color/Blue\xEF\xBF\xBE", "Color/Blue", "Color/Blue", true},
        {"U+FFFF dropped", "CharacterStyle/Em", "CharacterStyle/E\xEF\xBF\xBFm", "CharacterStyle/Em", true},
        {"two broken bytes, each U+FFFD", "Tint/a\xFF", "Tint/a\xFE", "Tint/a\xEF\xBF\xBD", true},
        {"long names alike but for a dropped character", std::string(100, 'x') + "\x1F", std::string(100, 'x'),
         std::string(100, 'x'), true},
        {"TAB, LINE FEED and CARRIAGE RETURN are carried", "dTextVariablenV\t", "dTextVariablenV",
         "dTextVariablenV\t", false},
        {"markup is carried, escaped", "ParagraphStyle/a&b", "ParagraphStyle/ab", "ParagraphStyle/a&b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList warnings;
        SelfRegistry selves(warnings);
        const AttributeText* held = selves.claim(c.held, first);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->str(), c.self);
        // Asked with the raw later name before it is claimed, so holds must reduce its argument
        // the same way claim does.
        EXPECT_EQ(selves.holds(c.later), c.one_self);
        EXPECT_EQ(selves.claim(std::string(c.later), second) == nullptr, c.one_self);
        // Checked before the writer is made, because the writer reports to the same list and its
        // lines would mix with those of the registry.
        EXPECT_EQ(warnings.lines(), c.one_self ? std::vector<std::string>{"XML tag 2 has the same name as XML tag 1; "
                                                                          "left out"}
                                               : std::vector<std::string>{});
        // The claim is written as the name would be.
        PackageMeter meter;
        XmlWriter writer(meter, warnings, selves);
        writer.start_element("Tag");
        writer.set_attribute("Self", *held);
        // The raw name goes through the writer's own cleaning, while the Self was cleaned by the
        // registry. Writing both in one tag lets the two be compared.
        writer.set_attribute("Name", c.held);
        writer.end_element();
        const std::string xml = writer.finish_xml();
        // Seven is the length of the searched text, from the leading space to the opening quote,
        // so the index lands on the first character of the value.
        const std::size_t self = xml.find(" Self=\"") + 7;
        const std::size_t name = xml.find(" Name=\"") + 7;
        // Compares the text as it stands in the XML, up to the closing quote, so escaping has to
        // agree too, as for the name with an ampersand.
        EXPECT_EQ(xml.substr(self, xml.find('"', self) - self), xml.substr(name, xml.find('"', name) - name)) << xml;
    }
    // A reservation is held as it will be written too.
    WarningList warnings;
    SelfRegistry selves(warnings);
    const SelfOwner style{"style name taken", "style", 0x20};
    EXPECT_EQ(selves.reserve("ObjectStyle/A\x02", style), style);
    // The clean name meets the reservation made with a control character, so the first style is
    // returned and not the new owner 0x21.
    EXPECT_EQ(selves.reserve("ObjectStyle/A", {"style name taken", "style", 0x21}), style);
    // The owner may claim with a spelling other than the one it reserved, as long as both reduce
    // to the same Self.
    const AttributeText* claimed = selves.claim("ObjectStyle/A", style);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->str(), "ObjectStyle/A");
}

// The writer takes a Self only as a claim, and a claim into one element:
// plain text, a claim written already (or a copy of it) and another
// registry's claim are left out with a warning, and with them the element
// they would stand on, whole. An element that holds its claim keeps it.
// A kind the format repeats claims its Self again for each element.
TEST(SelfRegistry, TheXmlWriterWritesAClaimIntoOneSelf) {
    WarningList warnings;
    SelfRegistry selves(warnings);
    // The second registry has its own list, so nothing it reports can enter the list compared at
    // the end.
    WarningList other_warnings;
    SelfRegistry other(other_warnings);
    PackageMeter meter;
    XmlWriter writer(meter, warnings, selves);
    const AttributeText* layer = selves.claim("u1a", {kSelfTaken, "layer", 0x1a});
    const AttributeText* element = selves.claim("di2", {kSelfTaken, "XML element", std::nullopt},
                                                SelfRepeats::once_per_part);
    ASSERT_TRUE(layer && element);
    // A copy is refused below as written already, not as unclaimed: the writer still recognises
    // which claim it came from.
    const AttributeText copy = *layer;
    const Element tree{"Assignment", {{"Self", "u2b"}, {"Name", "a"}}, {{"Child", {}, {}, "kept?"}}, std::nullopt};
    // A generic lambda, so that a literal, a string, an AttributeText and a claim each reach
    // set_attribute with their own type. The Guide inside shows that a refused Layer takes its
    // children with it.
    const auto layer_with = [&](const auto& self) {
        writer.start_element("Layer");
        writer.set_attribute("Self", self);
        writer.start_element("Guide");
        writer.end_element();
        writer.end_element();
    };
    writer.start_element("Root");
    layer_with("u1a");
    layer_with(std::string("u") + "1a");
    layer_with(AttributeText(std::string("u1a")));
    write_element_tree(writer, tree);
    // The one use of this claim that is written. The three attempts before it were refused without
    // using it up, and the next three uses find it spent.
    layer_with(*layer);
    layer_with(*layer);
    layer_with(copy);
    // The claim passed here stands in for the tree's own Self: the warning names u1a, and u2b is
    // not reported a second time.
    write_element_tree(writer, tree, layer);
    layer_with(*other.claim("u3c", {kSelfTaken, "layer", 0x3c}));
    // A Self refused where the element holds its claim leaves the element be.
    writer.start_element("Layer");
    writer.set_attribute("Self", *selves.claim("u4d", {kSelfTaken, "layer", 0x4d}));
    // The tag already holds u4d, so the refusal costs just this value; its warning ends in left
    // out without naming the element.
    writer.set_attribute("Self", "u4e");
    writer.end_element();
    writer.start_element("XMLElement");
    writer.set_attribute("Self", *element);
    writer.end_element();
    selves.start_part();
    // The new part grants the same pointer again, and with it one more writing. The third
    // XMLElement below has no new claim behind it and is refused.
    ASSERT_EQ(selves.claim("di2", {kSelfTaken, "XML element", std::nullopt}, SelfRepeats::once_per_part), element);
    writer.start_element("XMLElement");
    writer.set_attribute("Self", *element);
    writer.end_element();
    writer.start_element("XMLElement");
    writer.set_attribute("Self", *element);
    writer.end_element();
    // Three plain forms, the tree with its plain Self, two reuses of the layer, the tree given the
    // spent claim, the foreign claim, u4e and the last di2 make ten.
    EXPECT_EQ(writer.values_refused(), 10u);
    // Root is not ended above; finish_xml closes what is still open. Neither the Guide of a
    // refused Layer nor the tree's Child may show up here.
    EXPECT_EQ(writer.finish_xml(),
              std::string(kXmlDeclaration) +
                  "\n<Root>\n\t<Layer Self=\"u1a\">\n\t\t<Guide />\n\t</Layer>\n\t<Layer Self=\"u4d\" />\n"
                  "\t<XMLElement Self=\"di2\" />\n\t<XMLElement Self=\"di2\" />\n</Root>");
    EXPECT_EQ(warnings.lines(),
              (std::vector<std::string>{"Layer Self \"u1a\" was not claimed; Layer left out",
                                        "Layer Self \"u1a\" was not claimed; Layer left out",
                                        "Layer Self \"u1a\" was not claimed; Layer left out",
                                        "Assignment Self \"u2b\" was not claimed; Assignment left out",
                                        "Layer Self \"u1a\" was written already; Layer left out",
                                        "Layer Self \"u1a\" was written already; Layer left out",
                                        "Assignment Self \"u1a\" was written already; Assignment left out",
                                        "Layer Self \"u3c\" was not claimed; Layer left out",
                                        "Layer Self \"u4e\" was not claimed; left out",
                                        "XMLElement Self \"di2\" was written already; XMLElement left out"}));
}

// The fixed Selfs the package writes only where the document gives them
// are taken where the registry holds them; the ones it always writes, and
// any in a writer of no package, as they come.
TEST(SelfRegistry, AFixedReferenceIsTakenWhereItsSelfIsHeld) {
    struct Listed {
        std::span<const std::string_view> selves;
        // True for the list whose Selfs the writer takes without asking the registry, false for
        // the one it looks up first.
        bool always;
    };
    for (const auto& [listed, always] : {Listed{kWrittenWhereGiven, false}, Listed{kAlwaysWritten, true}}) {
        for (const std::string_view self : listed) {
            SCOPED_TRACE(self);
            WarningList warnings;
            SelfRegistry selves(warnings);
            PackageMeter meter;
            XmlWriter writer(meter, warnings, selves);
            // Made without a registry, so it has nothing to look the reference up in and must
            // write it in both rounds.
            XmlWriter unregistered(meter, warnings);
            const AttributeText reference = fixed_reference(self);
            const std::string written = std::string(" AppliedGraphicObjectStyle=\"") + std::string(self) + "\"";
            const auto write = [&](XmlWriter& w) {
                w.start_element("PageItemDefault");
                w.set_attribute("AppliedGraphicObjectStyle", reference);
                w.end_element();
            };
            writer.start_element("Root");
            write(writer);
            write(unregistered);
            // A reservation is enough for the reference to be taken; the Self need not be claimed
            // or written yet. The same write before this line is refused for the list that is
            // looked up.
            selves.reserve(self, {kSelfTaken, "style", 1});
            write(writer);
            EXPECT_EQ(writer.values_refused(), always ? 0u : 1u);
            // The first element loses its attribute but stays in the XML, unlike an element whose
            // Self is refused.
            EXPECT_EQ(writer.finish_xml(), std::string(kXmlDeclaration) + "\n<Root>\n\t<PageItemDefault" +
                                               (always ? written : "") + " />\n\t<PageItemDefault" + written +
                                               " />\n</Root>");
            EXPECT_NE(unregistered.finish_xml().find(written), std::string::npos);
            // The warning quotes no more than the first 40 bytes of the Self, hence the cut. The
            // writer without a registry shares this list and must add nothing to it.
            EXPECT_EQ(warnings.lines(), always ? std::vector<std::string>{}
                                               : std::vector<std::string>{
                                                     "PageItemDefault AppliedGraphicObjectStyle \"" +
                                                     std::string(self).substr(0, 40) +
                                                     "\" names a Self the package does not write; left out"});
        }
    }
    // For this name fixed_reference hands back plain text, which the writer does not accept in a
    // reference attribute.
    EXPECT_EQ(fixed_reference("ObjectStyle/$ID/[Basic Graphics Frame]").source(), AttributeText::Source::plain);
}

// The registry answers what was written, not what was claimed: a claim
// never written, a reservation never claimed, and a Self that the writer
// took back (its element left out as it closed, with all inside it, or
// replaced or refused in the open tag) are what the finished package lacks.
TEST(SelfRegistry, WhatIsNotWrittenIsFoundWhenThePackageIsFinished) {
    using Claim = std::function<const AttributeText&(std::string_view)>;
    // A character style of the Selfs, set in turn, named where `named`.
    const auto style = [](XmlWriter& w, std::initializer_list<std::reference_wrapper<const AttributeText>> selves,
                          bool named) {
        w.start_element("CharacterStyle");
        // The wrappers pass on the registry's own objects; an initializer list of values would
        // hold copies.
        for (const AttributeText& self : selves) w.set_attribute("Self", self);
        // A CharacterStyle without a Name is left out when it closes, which the cases use to make
        // the writer take a Self back.
        if (named) w.set_attribute("Name", "Em");
        w.end_element();
    };
    struct Case {
        const char* name;
        std::function<void(XmlWriter&, SelfRegistry&, const Claim&)> body;
        // How many Selfs the registry holds that the finished XML lacks, reservations included.
        std::uint32_t unwritten;
        // The first of those owners as noun and number. Claims are numbered from 1 within a case,
        // so style 2 is the second claim made by the body.
        std::string first;
    };
    const std::vector<Case> cases = {
        {"an element that holds its claim",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) { style(w, {claim("CharacterStyle/A")}, true); }, 0, ""},
        {"a claim never written",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) {
             style(w, {claim("CharacterStyle/A")}, true);
             claim("CharacterStyle/B");
         },
         1, "style 2"},
        {"a reservation never claimed",
         [&](XmlWriter&, SelfRegistry& selves, const Claim&) {
             // Number 9 is outside the run of claim numbers, so the answer can come from nothing
             // but this reservation.
             selves.reserve("ObjectStyle/O", {kSelfTaken, "style", 9});
         },
         1, "style 9"},
        {"an element left out for a required attribute, and not its sibling",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) {
             style(w, {claim("CharacterStyle/A")}, false);
             style(w, {claim("CharacterStyle/B")}, true);
         },
         1, "style 1"},
        {"an element left out with the Selfs inside it",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) {
             // The group gets no Name, which is settled when it closes, after both styles inside
             // were written. All three Selfs must then be taken back, while C, written after the
             // group, counts as present.
             w.start_element("CharacterStyleGroup");
             w.set_attribute("Self", claim("CharacterStyleGroup/G"));
             style(w, {claim("CharacterStyle/G%3aA")}, true);
             style(w, {claim("CharacterStyle/G%3aB")}, true);
             w.end_element();
             style(w, {claim("CharacterStyle/C")}, true);
         },
         3, "style 1"},
        {"a Self replaced in the open tag",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) {
             // A braced list is evaluated from left to right, so A is style 1 and B is style 2. B
             // replaces A in the open tag, and A is the one missing.
             style(w, {claim("CharacterStyle/A"), claim("CharacterStyle/B")}, true);
         },
         1, "style 1"},
        {"a Self the element may not hold",
         [&](XmlWriter& w, SelfRegistry&, const Claim& claim) {
             w.start_element("CharacterStyle");
             w.set_attribute("Self", claim("CharacterStyle/A"));
             w.set_attribute("Name", "A");
             w.start_element("Properties");
             // Properties may not carry a Self, so B is refused there, while the style around it
             // keeps A.
             w.set_attribute("Self", claim("CharacterStyle/B"));
             w.end_element();
             w.end_element();
         },
         1, "style 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList warnings;
        SelfRegistry selves(warnings);
        std::uint32_t uid = 0;
        const Claim claim = [&](std::string_view self) -> const AttributeText& {
            // The result is dereferenced at once, so a body must claim Selfs that are still free;
            // a refused claim would be a null pointer here.
            return *selves.claim(self, {kSelfTaken, "style", ++uid});
        };
        PackageMeter meter;
        XmlWriter writer(meter, warnings, selves);
        start_package_root(writer, "Styles", "16.0");
        writer.start_element("RootCharacterStyleGroup");
        // Claimed and written in every case, so it adds nothing to the count. Its noun keeps it
        // apart from style 1 should it ever be reported.
        writer.set_attribute("Self", *selves.claim("u1", {kSelfTaken, "style group", 1}));
        c.body(writer, selves, claim);
        writer.end_element();
        const std::string xml = writer.finish_xml();
        // Asked after finish_xml, because an element can still be left out, and its Selfs taken
        // back, until it is closed.
        const SelfRegistry::Unwritten unwritten = selves.unwritten();
        EXPECT_EQ(unwritten.count, c.unwritten) << xml << "\n" << ::testing::PrintToString(warnings.lines());
        EXPECT_EQ(unwritten.first, c.first);
    }
}

}  // namespace
}  // namespace quib
