// A long name's use is paid once for each writing, where it is written.
// Paid for where nothing was written, uses a package could afford passed
// the budget and the name was left out; paid once for four writings, a name
// it could not afford was written all the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert.hpp"
#include "converted_fixture.hpp"
#include "hostile_use_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/xml_writer.hpp"
#include "link_fixtures.hpp"
#include "model/document.hpp"
#include "package_references.hpp"

namespace quib::hostile_uses_paid_tests {
namespace {

namespace pay = fixture::hostile_uses;

using fixture::links::occurrences;

std::size_t count_in_parts(const PackageParts& parts, std::string_view what) {
    std::size_t n = 0;
    for (const auto& [path, part] : parts) n += occurrences(part, what);
    return n;
}

// `n` quotation marks as an attribute value holds them.
std::string quoted(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += "&quot;";
    return out;
}

std::string colour_left_out() {
    return "colour " + std::to_string(pay::kSwatch) +
           ": its name repeats more than 4194304 bytes; its uses are left out";
}

struct PayCase {
    const char* label;
    std::function<fixture::ByteVec()> build;
    std::string use;      // one writing of the long name, as a part holds it
    std::size_t written;  // in the whole package
    std::vector<std::string> warnings;
};

// Each writing of a long name pays once, where it is written: what is only
// compared pays nothing, and a value written under four names pays four
// times. Names of quotation marks weigh six bytes a mark as written: 4,000
// of them pass the free length by 23,744 bytes a use, and 176 uses fit the
// budget; 60,000 by 359,744, and 11 fit.
TEST(HostileUsesPaidTest, ANameIsPaidOncePerWriting) {
    const std::string marks_4000(4000, '"');
    const std::string marks_60000(60000, '"');
    using pay::BorderHolder;
    using pay::BorderRow;
    const std::vector<PayCase> cases = {
        // Preferences compare the defaults' object styles with the
        // document's: uses that write nothing, and pay nothing.
        {"200 object styles none applies", [&] { return pay::unapplied_object_styles(200, marks_4000); },
         "<ObjectStyle Self=\"ObjectStyle/" + quoted(40), 200, {}},
        // The styles part writes 100 references; the styles resolved for
        // the frames write none, and pay for none.
        {"100 object styles applying one paragraph style, each by a frame",
         [&] { return pay::object_styles_applying_a_paragraph_style(100, marks_4000); },
         "AppliedParagraphStyle=\"ParagraphStyle/" + quoted(40), 100, {}},
        {"80 of them", [&] { return pay::object_styles_applying_a_paragraph_style(80, marks_4000); },
         "AppliedParagraphStyle=\"ParagraphStyle/" + quoted(40), 80, {}},
        // The style writes the colour once; the frames leave it to the
        // style, and write and pay nothing.
        {"16 frames whose column rule their style gives",
         [&] { return pay::styled_column_rules(16, marks_60000, true); },
         "ColumnRuleStrokeColor=\"Color/" + quoted(40), 1, {}},
        // Frames that write the colour pay for each writing.
        {"16 frames writing their column rule", [&] { return pay::styled_column_rules(16, marks_60000, false); },
         "ColumnRuleStrokeColor=\"Color/" + quoted(40), 0, {colour_left_out()}},
        {"8 frames writing their column rule", [&] { return pay::styled_column_rules(8, marks_60000, false); },
         "ColumnRuleStrokeColor=\"Color/" + quoted(40), 9, {}},
        // Four names a table, each paid: 4 tables write 16 uses.
        {"4 tables bordered in the colour",
         [&] { return pay::bordered_by_one_swatch(BorderHolder::tables, BorderRow::stroke, 4, marks_60000); },
         "BorderStrokeColor=\"Color/" + quoted(40), 0, {colour_left_out()}},
        {"2 tables bordered in the colour",
         [&] { return pay::bordered_by_one_swatch(BorderHolder::tables, BorderRow::stroke, 2, marks_60000); },
         "BorderStrokeColor=\"Color/" + quoted(40), 8, {}},
        {"4 table styles with border gaps in the colour",
         [&] { return pay::bordered_by_one_swatch(BorderHolder::styles, BorderRow::gap, 4, marks_60000); },
         "BorderStrokeGapColor=\"Color/" + quoted(40), 0, {colour_left_out()}},
        {"2 table styles with border gaps in the colour",
         [&] { return pay::bordered_by_one_swatch(BorderHolder::styles, BorderRow::gap, 2, marks_60000); },
         "BorderStrokeGapColor=\"Color/" + quoted(40), 8, {}},
    };
    for (const PayCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto converted = fixture::convert_fixture(c.build());
        if (!converted) {
            ADD_FAILURE() << display_error(converted.error());
            continue;
        }
        EXPECT_EQ(count_in_parts(converted->parts, c.use), c.written);
        EXPECT_EQ(converted->warnings, c.warnings);
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

// An object style whose Self another holds pays nothing for what its
// element names: it is claimed before the element is made. Written a
// second time into one package, every claim fails; had each paid first, the
// second writing's 100 references would have passed the budget.
TEST(HostileUsesPaidTest, AnObjectStyleLeftOutAtItsClaimPaysNothing) {
    const fixture::ByteVec bytes = pay::object_styles_applying_a_paragraph_style(100, std::string(4000, '"'));
    Expected<Document> document = read_input_document(Bytes(bytes));
    ASSERT_TRUE(document.has_value());
    const WriterContext context(*document, "hostile.indd");
    std::vector<std::string> written;
    for (int pass = 0; pass < 2; ++pass) {
        XmlWriter writer(context.meter, context.warnings, context.selves);
        write_object_style_group(context, writer);
        written.push_back(writer.finish_xml());
    }
    const std::string use = "AppliedParagraphStyle=\"ParagraphStyle/" + quoted(40);
    EXPECT_EQ(occurrences(written[0], use), 100u);
    EXPECT_EQ(occurrences(written[1], "<ObjectStyle "), 0u);
    EXPECT_TRUE(context.reference_budget.over_budget().empty());
}

}  // namespace
}  // namespace quib::hostile_uses_paid_tests
