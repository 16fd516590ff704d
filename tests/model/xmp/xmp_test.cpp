// The XMP packet's dates and the black swatch's colorant name.
#include "model/xmp/xmp.hpp"

#include <gtest/gtest.h>

#include "model/document.hpp"

namespace quib {
namespace {

// The length comes from the view, not from a terminator, so a packet cut off inside a value ends
// exactly where its literal does.
Bytes bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<XmpDate> dates(std::string_view packet) { return read_xmp_dates(bytes_of(packet)); }

// Each packet runs through read_xmp_dates and the whole list is compared, so an extra, missing or
// reordered date fails its case.
TEST(XmpDatesTest, FormsZonesAndOrder) {
    struct Case {
        std::string packet;
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;  // seconds, offset
    };
    // Seconds are UTC, with the zone taken off: 03:04:05 on 2020-01-02 is 1577934245, so +01:00
    // gives 1577930645 and -05:30 gives 1577954045. A fraction is dropped, and a time without a
    // zone or a closing delimiter yields no date. Month 13 and hour 24 are refused, while 30
    // February rolls over into March. In the last case CreateDate is expected ahead of the
    // stEvt:when that precedes it in the text.
    const Case cases[] = {
        {R"(xmp:CreateDate="2020-01-02T03:04:05+01:00")", {{1577930645, 3600}}},
        {"<xmp:ModifyDate>2020-01-02T03:04:05.123Z</xmp:ModifyDate>", {{1577934245, 0}}},
        {"<xmp:ModifyDate>2020-01-02T03:04:05.123</xmp:ModifyDate>", {}},
        {"<xmp:ModifyDate>2020-01-02T03:04:05.123", {}},  // fraction to the end
        {R"(xmp:MetadataDate="2020-01-02T03:04Z")", {{1577934240, 0}}},
        {R"(xmp:MetadataDate="2020-13-01T00:00Z")", {}},
        {R"(xmp:MetadataDate="2020-01-01T24:00Z")", {}},
        {R"(xmp:MetadataDate="2021-02-30T00:00Z")", {{1614643200, 0}}},  // 2021-03-02
        {R"(xmp:MetadataDate="2020-01-02T03:04:05-05:30")", {{1577954045, -19800}}},
        {R"(xmp:MetadataDate="2020-01-02T03:04:05-05:3)", {}},  // ends inside the zone
        {R"(xmp:MetadataDate="2020-01-02T03:04:05+)", {}},
        {R"(xmp:MetadataDate="2020-01-02T03:04:05)", {}},
        {R"(xmp:MetadataDate="0000-01-01T00:00Z")", {{-62167219200, 0}}},
        {R"(xmp:CreateDate "2020-01-02T03:04Z")", {}},  // neither form
        {R"(<stEvt:when>2001-01-01T00:00Z</stEvt:when> xmp:CreateDate="2000-01-01T00:00Z")",
         {{946684800, 0}, {978307200, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::int64_t, std::int64_t>> got;
        for (const XmpDate& d : dates(c.packet)) got.emplace_back(d.seconds, d.offset);
        EXPECT_EQ(got, c.expected) << c.packet;
    }
}

// Day 0 is 1970-01-01 and earlier days are negative. Year 0 is a leap year: its 1 March is day
// -719468, so 29 February is one less, 60 days of January and February after -719528.
TEST(XmpDatesTest, DaysFromCivil) {
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
    EXPECT_EQ(days_from_civil(0, 1, 1), -719528);
    EXPECT_EQ(days_from_civil(0, 2, 29), -719468 + 0 - 1);
}

TEST(XmpTextTest, Entities) {
    // Entities are decoded once only: the &amp;amp; becomes an ampersand, and the lt; after it
    // stays as text.
    EXPECT_EQ(xmp_property_value("<a:b>x &amp;lt; y</a:b>", "a:b"), "x &lt; y");
    EXPECT_EQ(xmp_property_value(R"(a:b="&quot;&apos;&gt;")", "a:b"), "\"'>");
    EXPECT_EQ(xmp_property_value("<a:b>open", "a:b"), std::nullopt);
    // The element form found, the attribute form is not tried.
    EXPECT_EQ(xmp_property_value(R"(a:b="x" <a:b>)", "a:b"), std::nullopt);
    // An attribute value without its closing quote is no value, just as an element without its end
    // tag is none.
    EXPECT_EQ(xmp_property_value(R"(a:b="x)", "a:b"), std::nullopt);
}

// Builds one swatch entry that counts as black when the type is process, the black value is near
// 100 and there is no tint. The mode can be an element or attribute-like text standing between
// elements, and the zeros are spelled in three ways that must all read as zero.
std::string colorant(std::string_view name, std::string_view type, std::string_view black,
                     bool element_mode = false, bool tint = false) {
    std::string s = "<rdf:li rdf:parseType=\"Resource\"><xmpG:swatchName>" + std::string(name) +
                    "</xmpG:swatchName>";
    s += element_mode ? "<xmpG:mode>CMYK</xmpG:mode>" : " xmpG:mode=\"CMYK\"";
    s += "<xmpG:type>" + std::string(type) + "</xmpG:type>";
    s += "<xmpG:cyan>0</xmpG:cyan><xmpG:magenta> 0 </xmpG:magenta><xmpG:yellow>0.0</xmpG:yellow>";
    s += "<xmpG:black>" + std::string(black) + "</xmpG:black>";
    if (tint) s += "<xmpG:tint>50</xmpG:tint>";
    return s + "</rdf:li>";
}

// The one CreateDate ahead of the colorants lets the tests see that dates are read whatever
// becomes of the swatch name.
std::string packet_of(const std::vector<std::string>& colorants) {
    std::string p = R"(<x xmp:CreateDate="2020-01-02T03:04Z"><xmpTPg:Colorants><rdf:Seq>)";
    for (const std::string& c : colorants) p += c;
    return p + "</rdf:Seq></xmpTPg:Colorants></x>";
}

// Makes a document with two colours and a tint of each. The tint of Black is built on the
// bracketed name "[Black]", the form a rename has to replace.
Document black_document(std::uint32_t kind) {
    Document document;
    Colour paper;
    paper.name = "Paper";
    paper.uid = 0x10;
    paper.space = kSpaceCmyk;
    Colour black;
    black.name = "Black";
    black.uid = 0x11;
    black.space = kSpaceCmyk;
    black.values = {0, 0, 0, 1};
    black.kind = kind;
    document.colours = {paper, black};
    TintBases bases;
    document.tints = {{shared_tint_base(bases, "[Black]"), 50, 0x20, 0x11, 2},
                      {shared_tint_base(bases, "Paper"), 10, 0x21, 0x10, 0}};
    // The ids are stored before apply_xmp runs, so a rename that left them alone would show as a
    // mismatch with self_id().
    for (const Tint& tint : document.tints) document.self_ids[tint.uid] = tint.self_id();
    return document;
}

TEST(ApplyXmpTest, BlackSwatchNameAndTints) {
    struct Case {
        std::string what;
        std::vector<std::string> colorants;
        std::uint32_t kind;
        std::optional<std::string> name;
    };
    // A black of 100.0005 passes and 100.001 does not, and the type matches in either case. A name
    // is taken only when exactly one colorant qualifies and no other colour already bears it.
    const Case cases[] = {
        {"one match", {colorant("Schwarz", "PROCESS", "100.0005", true)}, 2, "Schwarz"},
        {"outside the tolerance", {colorant("Schwarz", "process", "100.001")}, 2, std::nullopt},
        {"two matches", {colorant("A", "process", "100"), colorant("B", "process", "100")}, 2, std::nullopt},
        {"spot and tinted ones do not count",
         {colorant("Spot", "spot", "100"), colorant("T", "process", "100", false, true),
          colorant("Ampersand &amp; Co", "process", "100")},
         2, "Ampersand & Co"},
        {"name of another colour", {colorant("Paper", "process", "100")}, 2, std::nullopt},
        {"not the black kind", {colorant("Schwarz", "process", "100")}, 0, "Schwarz"},
        {"no number", {colorant("Schwarz", "process", "inf")}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document = black_document(c.kind);
        // A leftover name must be cleared even when no colorant qualifies.
        document.xmp_black_swatch_name = "stale";
        apply_xmp(document, bytes_of(packet_of(c.colorants)));
        ASSERT_EQ(document.xmp_dates.size(), 1u);
        EXPECT_EQ(document.xmp_black_swatch_name, c.name);
        // With kind 0 the swatch name is still recorded, but the tints keep "[Black]"; only kind 2
        // carries the new name into them.
        const bool renamed = c.name && c.kind == 2;
        const std::string black_tint = renamed ? "[" + *c.name + "] 50%" : "[Black] 50%";
        EXPECT_EQ(document.tints[0].name(), black_tint);
        EXPECT_EQ(document.self_ids[0x20].text(), document.tints[0].self_id().text());
        EXPECT_EQ(document.tints[1].name(), "Paper 10%");
        if (renamed && *c.name == "Schwarz") {
            // The percent sign of the tint's name is escaped as %25 in the id, while the brackets
            // stay as they are.
            EXPECT_EQ(document.tints[0].self_id().text(), "Tint/[Schwarz] 50%25");
        }
    }
}

TEST(ApplyXmpTest, WithoutABlackColourOnlyTheDatesChange) {
    Document document = black_document(2);
    // The values and kind still describe the same black, so this shows that the colour is found by
    // its name.
    document.colours[1].name = "Noir";
    apply_xmp(document, bytes_of(packet_of({colorant("Schwarz", "process", "100")})));
    EXPECT_EQ(document.xmp_dates.size(), 1u);
    EXPECT_EQ(document.xmp_black_swatch_name, std::nullopt);
    EXPECT_EQ(document.tints[0].name(), "[Black] 50%");
}

}  // namespace
}  // namespace quib
