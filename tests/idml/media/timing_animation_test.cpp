// TimingSetting and AnimationSetting: the filter of unwritten targets, the
// kept numbers, the ranges and the warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "designmap_fixtures.hpp"
#include "idml/media/timing_animation.hpp"

namespace quib {
namespace {

using namespace fixture::designmap;
using fixture::Written;

// Puts the items side by side on a single spread. Their UIDs are the ones a timing target may
// name; the tests use 0x41 as a target the document does not hold.
Document document_with_items(std::initializer_list<std::uint32_t> uids) {
    Document document = fixture::document_of_version(16);
    Spread spread;
    for (std::uint32_t uid : uids) {
        PageItem item;
        item.uid = uid;
        spread.items.push_back(item);
    }
    document.spreads = {spread};
    return document;
}

// The owner's name "u7" starts the Self values of the lists and groups, and it prefixes several of
// the warnings.
Written timing_of(const Document& document, const TimingSettings& timing) {
    return write_into_document(document, [&](const WriterContext& c, XmlWriter& w) {
        write_timing_settings(c, w, "u7", timing);
    });
}

// The document holds motion preset 0x90.
Written animation_of(const AnimationSettings& animation) {
    Document document = fixture::document_of_version(16);
    MotionPreset preset;
    preset.uid = 0x90;
    document.motion_presets.push_back(preset);
    return write_into_document(document, [&](const WriterContext& c, XmlWriter& w) {
        write_animation_settings(c, w, 9, animation);
    });
}

// Builds the expected line for a target whose UID is given as hex text. An empty delay stands for
// an attribute that is left out. The role 1 and action 2 are fixed, so the targets in the test
// data must carry these values.
std::string target(std::string_view group, std::string_view uid, std::string_view delay,
                   std::string_view placement) {
    return std::string("\t\t\t<TimingTarget Self=\"") + std::string(group) + "i" + std::string(uid) +
           "\" DynamicTarget=\"u" + std::string(uid) + "\"" +
           (delay.empty() ? "" : " DelaySeconds=\"" + std::string(delay) + "\"") +
           " ReverseAnimation=\"false\" TargetRole=\"1\" TargetAction=\"2\" Placement=\"" +
           std::string(placement) + "\" />\n";
}

// A TimingSetting of one list: its start tag, then the groups.
std::string setting_xml(const std::string& list_start, const std::string& groups) {
    return "<TimingSetting>\n\t" + list_start + "\n" + groups + "\t</TimingList>\n</TimingSetting>";
}

// A TimingGroup element around its targets; `plays` empty when not written.
std::string group_xml(std::string_view self, std::string_view plays, std::string_view targets) {
    // The targets bring their own indentation and line ends, so the strings of several targets can
    // simply be joined.
    return "\t\t<TimingGroup Self=\"" + std::string(self) + "\"" +
           (plays.empty() ? "" : " Plays=\"" + std::string(plays) + "\"") + " PlaysLoop=\"false\">\n" +
           std::string(targets) + "\t\t</TimingGroup>\n";
}

// Numbers come from the position in the input, except for Placement, which counts the targets
// written. Values at the ends of a range are kept; values outside cost their attribute, not the
// element.
TEST(TimingSettingWriterTest, FilterKeepsNumbersAndRanges) {
    const Document document = document_with_items({0x40, 0x42});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // List 0 names only an unwritten item; list 1 carries the ranges.
    const TimingSettings timing{{
        {5, {{{{0, 0x41, 1, 2}}, 1}}},
        {2,
         {{{{0, 0x40, 1, 2}, {1, 0x41, 1, 2}, {60, 0x42, 1, 2}}, 100},
          {{{60.5, 0x40, 1, 2}}, 0},
          {{{-1, 0x42, 1, 2}}, 101},
          {{{nan, 0x40, 1, 2}}, 1}}},
    }};
    const Written w = timing_of(document, timing);
    // List 0 falls away because its one target is unwritten, yet the surviving list keeps the
    // number 1 instead of moving up to 0.
    const std::string list = "u7TimingSetting1TimingList1";
    const std::string g0 = list + "TimingGroup0", g1 = list + "TimingGroup1",
                      g2 = list + "TimingGroup2", g3 = list + "TimingGroup3";
    // In the first group 0x41 is dropped from the middle, so 0x42 gets Placement 1, not 2. Delays
    // of 0 and 60 and 100 plays are accepted. The other groups stay in place although they lose a
    // delay, and two of them their Plays too.
    EXPECT_EQ(w.xml, setting_xml("<TimingList Self=\"" + list + "\">",
                                 group_xml(g0, "100", target(g0, "40", "0", "0") + target(g0, "42", "60", "1")) +
                                     group_xml(g1, "", target(g1, "40", "", "0")) +
                                     group_xml(g2, "", target(g2, "42", "", "0")) +
                                     group_xml(g3, "1", target(g3, "40", "", "0"))));
    // Both warnings about 0x41 (65 in decimal) come first, so the targets of all lists are
    // filtered before the first list is written. That is also why trigger code 5 of list 0 draws
    // no warning: the list is gone by then.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "u7: timing target 65 is not written; left out",
                              "u7: timing target 65 is not written; left out",
                              "u7: trigger code 2 is not known; TriggerEvent left out",
                              g1 + ": Plays 0 left out",
                              g1 + "i40: DelaySeconds 60.5 left out",
                              g2 + ": Plays 101 left out",
                              g2 + "i42: DelaySeconds -1 left out",
                              g3 + "i40: DelaySeconds NaN left out",
                          }));
}

// A target named twice in one group is written once, at its first place; in
// another group it is a target of its own.
TEST(TimingSettingWriterTest, RepeatedTargetOfAGroupIsWrittenOnce) {
    const Document document = document_with_items({0x40, 0x42});
    const TimingSettings timing{{
        {1,
         {{{{0, 0x40, 1, 2}, {0, 0x42, 1, 2}, {5, 0x40, 1, 2}, {0, 0x41, 1, 2}, {0, 0x41, 1, 2}}, 1},
          {{{0, 0x40, 1, 2}}, 1}}},
    }};
    const Written w = timing_of(document, timing);
    const std::string list = "u7TimingSetting1TimingList0";
    const std::string g0 = list + "TimingGroup0", g1 = list + "TimingGroup1";
    // The second mention of 0x40 in the first group has a delay of 5, but the delay of 0 from its
    // first place is kept. The second group names 0x40 again and has it written with a Placement
    // counted afresh.
    EXPECT_EQ(w.xml, setting_xml("<TimingList Self=\"" + list + "\" TriggerEvent=\"OnPageLoad\">",
                                 group_xml(g0, "1", target(g0, "40", "0", "0") + target(g0, "42", "0", "1")) +
                                     group_xml(g1, "1", target(g1, "40", "0", "0"))));
    // The first 0x41 is reported as unwritten and the second as a repeat, so a target counts as
    // seen even when it was not written.
    const std::vector<std::string> warnings = {"timing target 64 is listed more than once; left out",
                                               "u7: timing target 65 is not written; left out",
                                               "timing target 65 is listed more than once; left out"};
    EXPECT_EQ(w.warnings, warnings);
}

TEST(TimingSettingWriterTest, NothingSurvivesNothingIsWritten) {
    const Document document = document_with_items({0x40});
    struct Case {
        const char* name;
        TimingSettings timing;
        std::size_t warnings;
    };
    // The settings run dry at different levels. In the last case dropping one target empties the
    // group, then the list and then the setting, with a single warning for the target itself.
    const Case cases[] = {
        {"no lists", {}, 0},
        {"a list without groups", {{{1, {}}}}, 0},
        {"the only target unwritten", {{{1, {{{{0, 0x41, 0, 0}}, 1}}}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = timing_of(document, c.timing);
        // Not even an empty TimingSetting element may remain.
        EXPECT_EQ(w.xml, "");
        EXPECT_EQ(w.warnings.size(), c.warnings);
    }
}

TEST(AnimationSettingWriterTest, DefaultsRangesAndPaths) {
    AnimationSettings plain;
    plain.duration = 0.125;
    plain.plays = 1;
    // The two offsets show rounding to six significant digits: 1.2345678 becomes 1.23457 and
    // 123456.7 becomes 123457.
    plain.transform_offset_x = 1.2345678;
    plain.transform_offset_y = 123456.7;
    const Written empty = animation_of(plain);
    EXPECT_EQ(empty.xml,
              "<AnimationSetting TransformOffsets=\"1.23457 123457\" Duration=\"0.125\" "
              "DesignOption=\"FromCurrentAppearance\" EaseType=\"NoEase\" Plays=\"1\" "
              "PlaysLoop=\"false\" InitiallyHidden=\"false\" HiddenAfter=\"false\" "
              "HasCustomSettings=\"false\">\n"
              "\t<Properties />\n"
              "</AnimationSetting>");
    EXPECT_TRUE(empty.warnings.empty());

    // Starts from the plain settings and moves to the other end of the ranges: 60 seconds and 100
    // plays are still accepted, as 0.125 and 1 were.
    AnimationSettings full = plain;
    full.transform_offset_x = full.transform_offset_y = 0.5;
    full.duration = 60;
    full.design_option = 2;
    full.ease_type = 4;
    full.plays = 100;
    full.has_custom_settings = true;
    full.preset = 0x90;
    // A key frame holds its number and then a point: {12, 3.5, 4} becomes KeyFrame 12 with Anchor
    // "3.5 4". Both direction handles repeat the anchor.
    full.motion_path = {{0, 1, 2}, {12, 3.5, 4}};
    full.motion_path_points = {{5, 6}};  // the key frames win
    // The arrays come out in the writer's order, not the input's, so OpacityArray precedes
    // ScaleXArray. For Scale_X the value 100 wins over the later 50. Rotation_Z has no frames and
    // "Other" is not a known name, so neither is written.
    full.property_arrays = {{"Scale_X", {{0, 100}}},
                            {"Scale_X", {{0, 50}}},  // only the first of a name
                            {"Alpha_Amount", {{0, 1}, {12, 0}}},
                            {"Rotation_Z", {}},
                            {"Other", {{0, 3}}}};
    const Written w = animation_of(full);
    EXPECT_EQ(w.xml,
              "<AnimationSetting TransformOffsets=\"0.5 0.5\" Duration=\"60\" "
              "DesignOption=\"ToCurrentLocation\" EaseType=\"CustomEase\" Plays=\"100\" "
              "PlaysLoop=\"false\" InitiallyHidden=\"false\" HiddenAfter=\"false\" "
              "HasCustomSettings=\"true\">\n"
              "\t<Properties>\n"
              "\t\t<Preset type=\"object\">u90</Preset>\n"
              "\t\t<MotionPath>\n"
              "\t\t\t<AnimationDataPathKeyFrameType KeyFrame=\"0\">\n"
              "\t\t\t\t<PathPoint Anchor=\"1 2\" LeftDirection=\"1 2\" RightDirection=\"1 2\" />\n"
              "\t\t\t</AnimationDataPathKeyFrameType>\n"
              "\t\t\t<AnimationDataPathKeyFrameType KeyFrame=\"12\">\n"
              "\t\t\t\t<PathPoint Anchor=\"3.5 4\" LeftDirection=\"3.5 4\" RightDirection=\"3.5 4\" />\n"
              "\t\t\t</AnimationDataPathKeyFrameType>\n"
              "\t\t</MotionPath>\n"
              "\t\t<OpacityArray>\n"
              "\t\t\t<AnimationDataKeyFrameType KeyFrame=\"0\" Value=\"1\" />\n"
              "\t\t\t<AnimationDataKeyFrameType KeyFrame=\"12\" Value=\"0\" />\n"
              "\t\t</OpacityArray>\n"
              "\t\t<ScaleXArray>\n"
              "\t\t\t<AnimationDataKeyFrameType KeyFrame=\"0\" Value=\"100\" />\n"
              "\t\t</ScaleXArray>\n"
              "\t</Properties>\n"
              "</AnimationSetting>");

    // A preset that designmap.xml does not write is not named.
    AnimationSettings unknown = plain;
    // The document holds 0x90 alone. The warning gives the missing UID in decimal, 0x91 being 145.
    unknown.preset = 0x91;
    const Written u = animation_of(unknown);
    EXPECT_EQ(u.xml.find("Preset"), std::string::npos) << u.xml;
    EXPECT_EQ(u.warnings, std::vector<std::string>{"item 9: motion preset 145 is not written; left out"});

    // Without key frames the plain points are used, and they go into a MotionPathPoints element
    // instead of MotionPath.
    AnimationSettings points = plain;
    points.motion_path_points = {{5, 6}, {7, 8}};
    EXPECT_NE(animation_of(points).xml.find(
                  "\t\t<MotionPathPoints PathOpen=\"true\">\n"
                  "\t\t\t<PathPointArray>\n"
                  "\t\t\t\t<PathPointType Anchor=\"5 6\" LeftDirection=\"5 6\" RightDirection=\"5 6\" />\n"
                  "\t\t\t\t<PathPointType Anchor=\"7 8\" LeftDirection=\"7 8\" RightDirection=\"7 8\" />\n"
                  "\t\t\t</PathPointArray>\n"
                  "\t\t</MotionPathPoints>\n"),
              std::string::npos);
}

TEST(AnimationSettingWriterTest, OutOfRangeValuesAreLeftOutWithAWarning) {
    struct Case {
        double duration;
        std::uint32_t design, ease, plays;
        std::vector<std::string> warnings;
        std::vector<std::string> absent;
    };
    // Just outside the accepted values: 0.1 and 61 seconds, 0 and 101 plays, and codes between
    // known ones. The last case has NaN, which fails no ordinary comparison with a limit by being
    // too large or small, and the largest 32-bit count, which must print unsigned.
    const Case cases[] = {
        {0.1, 1, 2, 0,
         {"item 9: animation Duration 0.1 left out",
          "item 9: animation design option 1 is not known; left out",
          "item 9: animation ease code 2 is not known; left out",
          "item 9: animation Plays 0 left out"},
         {"Duration=", "DesignOption=", "EaseType=", "Plays="}},
        {61, 0, 0, 101,
         {"item 9: animation Duration 61 left out", "item 9: animation Plays 101 left out"},
         {"Duration=", " Plays="}},
        {std::nan(""), 0, 0, 4294967295u,
         {"item 9: animation Duration NaN left out", "item 9: animation Plays 4294967295 left out"},
         {"Duration="}},
    };
    for (const Case& c : cases) {
        AnimationSettings a;
        a.duration = c.duration;
        a.design_option = c.design;
        a.ease_type = c.ease;
        a.plays = c.plays;
        const Written w = animation_of(a);
        // The complete list is compared, so the order of the warnings counts: duration, design
        // option, ease, plays.
        EXPECT_EQ(w.warnings, c.warnings);
        // The names searched for end in "=", because a bare "Plays" would also match PlaysLoop,
        // which is still written.
        for (const std::string& name : c.absent) EXPECT_EQ(w.xml.find(name), std::string::npos) << name;
        // A bad value costs its attribute alone; the element and its empty Properties remain.
        EXPECT_NE(w.xml.find("<Properties />"), std::string::npos);
    }
}

}  // namespace
}  // namespace quib
