/*
 * Turns a list of text attributes, keyed by numeric id, into the named pairs and property entries
 * written for IDML text. Constant tables tie an id to an output name and a value conversion, and
 * map_text_attributes walks them in four steps that share one TextAttributes result: main rows,
 * grouped corner rows, paired origin rows, and last the font style fill. Only the main rows add
 * properties, and they must run before the fill, which looks for the FontStyle pair they left. An
 * attribute that is absent or does not convert is left out, so a partial result is normal. Where
 * the list has a tracker, lookups and codes without a name are reported to it along the way.
 */
#include "idml/attrs/text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/document_maps.hpp"
#include "idml/version.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using namespace rows;

// Enumeration tables, in the order the rows first use them.
constexpr std::array<EnumerationEntry, 4> kE1 = {{{0x3E64, "$ID/Metrics"}, {0x13803, "$ID/Optical"}, {0x3E65, "$ID/Metrics - Roman Only"}, {0x221, "$ID/None"}}};
// Entries pair a stored code with its output name and need be neither sorted nor dense: here
// 0x2079 comes before 0x2010. Code that searches these tables cannot rely on code order or use a
// code as an index.
constexpr std::array<EnumerationEntry, 6> kE2 = {{{0x2001, "HL Single"}, {0x2002, "HL Composer"}, {0x2078, "HL Composer Optyca"}, {0x2079, "HL Single Optyca"}, {0x2010, "HL Composer J"}, {0x2011, "HL Single J"}}};
constexpr std::array<EnumerationEntry, 5> kE3 = {{{0, "Normal"}, {1, "SmallCaps"}, {2, "AllCaps"}, {3, "CapToSmallCap"}, {4, "LowerCase"}}};
constexpr std::array<EnumerationEntry, 5> kE4 = {{{0, "TabularLining"}, {1, "ProportionalOldstyle"}, {2, "ProportionalLining"}, {3, "TabularOldstyle"}, {4, "Default"}}};
// Shared by StartParagraph and ParagraphBreakType, so a name changed or added here changes the
// output of both rows.
constexpr std::array<EnumerationEntry, 5> kE5 = {{{0, "Anywhere"}, {1, "NextColumn"}, {2, "NextPage"}, {3, "NextFrame"}, {4, "NextOddPage"}}};
constexpr std::array<EnumerationEntry, 7> kE6 = {{{0, "Normal"}, {1, "Superscript"}, {2, "Subscript"}, {3, "OTSuperscript"}, {4, "OTSubscript"}, {5, "OTNumerator"}, {6, "OTDenominator"}}};
// Used by RuleAboveWidth and RuleBelowWidth, whose codes start at 1. kE39 holds the same two names
// for paragraph borders and shading but starts at 0, so the two cannot be merged: code 1 is
// ColumnWidth here and TextWidth there.
constexpr std::array<EnumerationEntry, 2> kE7 = {{{1, "ColumnWidth"}, {2, "TextWidth"}}};
constexpr std::array<EnumerationEntry, 2> kE8 = {{{0, "LeftAlign"}, {3, "FullyJustified"}}};
constexpr std::array<EnumerationEntry, 2> kE9 = {{{4, "OpentypePosition"}, {5, "OpentypePositionFromBaseline"}}};
// The codes jump from 6 to 8, so 7 has no name for Justification. kE37 does name a 7, as Auto, but
// for WarichuAlignment only; the alignment tables agree on 0 as LeftAlign and still are not
// interchangeable.
constexpr std::array<EnumerationEntry, 9> kE10 = {{{0, "LeftAlign"}, {1, "CenterAlign"}, {2, "RightAlign"}, {3, "FullyJustified"}, {4, "LeftJustified"}, {5, "CenterJustified"}, {6, "RightJustified"}, {8, "ToBindingSide"}, {9, "AwayFromBindingSide"}}};
constexpr std::array<EnumerationEntry, 2> kE11 = {{{0, "MiterEndJoin"}, {1, "RoundEndJoin"}}};
constexpr std::array<EnumerationEntry, 3> kE12 = {{{0, "SingleColumn"}, {1, "SpanColumns"}, {2, "SplitColumns"}}};
constexpr std::array<EnumerationEntry, 4> kE13 = {{{0, "None"}, {1, "AlignBaseline"}, {2, "AlignEmTop"}, {3, "AlignEmCenter"}}};
constexpr std::array<EnumerationEntry, 3> kE14 = {{{0, "NoList"}, {1, "BulletList"}, {2, "NumberedList"}}};
// CharacterAlignment numbers its names differently from GridAlignment in kE13. AlignEmTop is 3
// here and 2 there, and AlignBaseline is 0 here and 1 there, so passing the wrong table would
// still give valid-looking but different names.
constexpr std::array<EnumerationEntry, 6> kE15 = {{{0, "AlignBaseline"}, {1, "AlignEmCenter"}, {2, "AlignEmBottom"}, {3, "AlignEmTop"}, {4, "AlignICFTop"}, {5, "AlignICFBottom"}}};
constexpr std::array<EnumerationEntry, 3> kE16 = {{{0, "AutoPageNumber"}, {2, "NextPageNumber"}, {3, "TextVariable"}}};
// The one table handed to string_enumeration instead of enumeration, for NumberingFormat. Its
// names are output text, so their spacing and dots matter: the first five put a space after the
// commas, while "01,02,03..." has none.
constexpr std::array<EnumerationEntry, 8> kE17 = {{{0x1A477, "1, 2, 3, 4..."}, {0x1A478, "I, II, III, IV..."}, {0x1A479, "i, ii, iii, iv..."}, {0x1A47A, "A, B, C, D..."}, {0x1A47B, "a, b, c, d..."}, {0x1A497, "01,02,03..."}, {0x1A4A7, "$ID/Circle Numbering"}, {0, "None"}}};
constexpr std::array<EnumerationEntry, 2> kE18 = {{{0, "NoBalancing"}, {1, "VeeShape"}}};
constexpr std::array<EnumerationEntry, 2> kE19 = {{{0, "LeftAlign"}, {2, "RightAlign"}}};
constexpr std::array<EnumerationEntry, 3> kE20 = {{{0, "LeftAlign"}, {1, "CenterAlign"}, {2, "RightAlign"}}};
constexpr std::array<EnumerationEntry, 2> kE21 = {{{0, "LeftToRightDirection"}, {1, "RightToLeftDirection"}}};
constexpr std::array<EnumerationEntry, 2> kE22 = {{{0, "DefaultJustification"}, {6, "NaskhKashidaJustificationFrac"}}};
// CharacterDirection keeps 0 for a default, which shifts the other codes up by one against
// ParagraphDirection in kE21. Code 1 is therefore LeftToRightDirection here and
// RightToLeftDirection there. KeyboardDirection, in kE49, follows this numbering for the codes it
// has.
constexpr std::array<EnumerationEntry, 3> kE23 = {{{0, "DefaultDirection"}, {1, "LeftToRightDirection"}, {2, "RightToLeftDirection"}}};
constexpr std::array<EnumerationEntry, 2> kE24 = {{{0, "DefaultDigits"}, {2, "HindiDigits"}}};
constexpr std::array<EnumerationEntry, 2> kE25 = {{{0, "CenterAlignment"}, {2, "OutsideAlignment"}}};
constexpr std::array<EnumerationEntry, 4> kE26 = {{{0, "LeadingModelRoman"}, {1, "LeadingModelAkiBelow"}, {2, "LeadingModelAkiAbove"}, {3, "LeadingModelCenter"}}};
constexpr std::array<EnumerationEntry, 3> kE27 = {{{0, "None"}, {1, "Calculate"}, {2, "Initial"}}};
constexpr std::array<EnumerationEntry, 5> kE28 = {{{0, "None"}, {2, "ExpertForm"}, {5, "MonospacedHalfWidthForm"}, {9, "ProportionalWidthForm"}, {10, "FullWidthForm"}}};
constexpr std::array<EnumerationEntry, 3> kE29 = {{{0, "KinsokuPushInFirst"}, {2, "KinsokuPushOutOnly"}, {3, "KinsokuPrioritizeAdjustmentAmount"}}};
constexpr std::array<EnumerationEntry, 3> kE30 = {{{0, "None"}, {1, "KinsokuHangRegular"}, {2, "KinsokuHangForce"}}};
constexpr std::array<EnumerationEntry, 2> kE31 = {{{0, "GroupRuby"}, {1, "PerCharacterRuby"}}};
constexpr std::array<EnumerationEntry, 3> kE32 = {{{0, "None"}, {1, "KentenSesameDot"}, {5, "KentenSmallBlackCircle"}}};
constexpr std::array<EnumerationEntry, 3> kE33 = {{{1, "RubyCenter"}, {2, "RubyRight"}, {4, "RubyJIS"}}};
constexpr std::array<EnumerationEntry, 3> kE34 = {{{0, "RubyParentNoAdjustment"}, {1, "RubyParentBothSides"}, {2, "RubyParent121Aki"}}};
constexpr std::array<EnumerationEntry, 3> kE35 = {{{0, "None"}, {1, "RubyOverhangOneRuby"}, {5, "RubyOverhangNoLimit"}}};
constexpr std::array<EnumerationEntry, 2> kE36 = {{{0, "AboveRight"}, {1, "BelowLeft"}}};
constexpr std::array<EnumerationEntry, 2> kE37 = {{{0, "LeftAlign"}, {7, "Auto"}}};
constexpr std::array<EnumerationEntry, 2> kE38 = {{{0, "ButtEndCap"}, {1, "RoundEndCap"}}};
constexpr std::array<EnumerationEntry, 2> kE39 = {{{0, "ColumnWidth"}, {1, "TextWidth"}}};
constexpr std::array<EnumerationEntry, 2> kE40 = {{{0, "HyphAll"}, {3, "HyphPreferredAesthetic"}}};
// Shared by the fill and stroke overprint rows of both Ruby and Kenten, four rows in all. Auto is
// the only code named, so these rows have no name here for a plain 0 or 1, unlike OverprintFill
// and OverprintStroke, which are booleans.
constexpr std::array<EnumerationEntry, 1> kE41 = {{{0xFFFF, "Auto"}}};
constexpr std::array<EnumerationEntry, 1> kE42 = {{{1, "AlignKentenCenter"}}};
constexpr std::array<EnumerationEntry, 1> kE43 = {{{0, "AboveRight"}}};
constexpr std::array<EnumerationEntry, 1> kE44 = {{{0, ""}}};
constexpr std::array<EnumerationEntry, 1> kE45 = {{{0, "CharacterInput"}}};
constexpr std::array<EnumerationEntry, 1> kE46 = {{{0, "MiterEndJoin"}}};
// Shared by the four corner option rows of paragraph borders, which know only None. The shading
// corner options use the separate kShadingCornerOptions table, which has more names, and go
// through the grouped rows.
constexpr std::array<EnumerationEntry, 1> kE47 = {{{0, "None"}}};
constexpr std::array<EnumerationEntry, 1> kE48 = {{{0, "DefaultKashidas"}}};
constexpr std::array<EnumerationEntry, 2> kE49 = {{{0, "DefaultDirection"}, {1, "LeftToRightDirection"}}};

// Rows in output order; an id may feed more than one row.
constexpr std::array<AttributeDescriptor, 307> kTextRows = {{
    row("FillColor", 0x1B01, kSelfIdReference),
    row("FontStyle", 0x1B02, kString),
    row("PointSize", 0x1B03, kNumber),
    row("HorizontalScale", 0x1B06, kPercent),
    row("Ligatures", 0x1B08, boolean_equals(1)),
    row("KerningMethod", 0x1B07, enumeration(kE1)),
    row("StrokeWeight", 0x1B0A, kNumber),
    row("Tracking", 0x1B0B, scaled(1000.0)),
    row("KerningValue", 0x1B13, kUnitValue),
    row("Composer", 0x1B0C, enumeration(kE2)),
    row("DropCapCharacters", 0x1B0D, kNumber),
    row("DropCapLines", 0x1B0E, kNumber),
    row("BaselineShift", 0x1B10, kNumber),
    row("Capitalization", 0x1B11, enumeration(kE3)),
    row("StrokeColor", 0x1B12, kSelfIdReference),
    row("VerticalScale", 0x1B15, kPercent),
    row("LeftIndent", 0x1B16, kNumber),
    row("RightIndent", 0x1B17, kNumber),
    row("FirstLineIndent", 0x1B18, kNumber),
    row("AutoLeading", 0x1B1A, kPercent),
    prop("Leading", 0x1B1B, kNumberOrAuto),
    row("AppliedLanguage", 0x1B1D, kLanguageReference),
    row("Hyphenation", 0x1B1F, boolean_equals(3)),
    row("NoBreak", 0x1B24, boolean_equals(1)),
    row("HyphenationZone", 0x1B25, kNumber),
    row("SpaceBefore", 0x1B26, kNumber),
    row("SpaceAfter", 0x1B27, kNumber),
    prop("TabList", 0x1B29, kTabList),
    row("Underline", 0x1B2A, boolean_equals(1)),
    prop("AppliedFont", 0x1B2B, kFontReference),
    prop("OpenTypeFeatures", 0x42AE, kOpenTypeFeatureList),
    row("OTFFigureStyle", 0x1B2C, enumeration(kE4)),
    row("MaximumWordSpacing", 0x1B2E, kPercent),
    row("MinimumWordSpacing", 0x1B2F, kPercent),
    row("MaximumLetterSpacing", 0x1B31, kPercent),
    row("MinimumLetterSpacing", 0x1B32, kPercent),
    row("StartParagraph", 0x1B37, enumeration(kE5)),
    row("Position", 0x1B3C, enumeration(kE6)),
    row("KeepLinesTogether", 0x1B40, boolean_equals(1)),
    row("FillTint", 0x1B42, kNumber),
    row("GradientFillAngle", 0x1B46, kNumber),
    row("GradientFillLength", 0x1B48, kNumber),
    row("GradientFillStart", 0x1B4A, kPoint),
    row("RuleAboveLineWeight", 0x1B4D, kNumber),
    row("RuleAboveOffset", 0x1B4F, kNumber),
    row("RuleAboveLeftIndent", 0x1B50, kNumber),
    row("RuleAboveRightIndent", 0x1B51, kNumber),
    row("RuleAboveWidth", 0x1B52, enumeration(kE7)),
    prop("RuleBelowColor", 0x1B53, kSwatchOrTextColor),
    row("RuleBelowLineWeight", 0x1B54, kNumber),
    row("RuleBelowTint", 0x1B55, kNumber),
    row("RuleBelowOffset", 0x1B56, kNumber),
    row("RuleBelow", 0x1B5D, boolean_equals(1)),
    row("ParagraphBreakType", 0x1B6A, enumeration(kE5)),
    row("SingleWordJustification", 0x1B6B, enumeration(kE8)),
    prop("AllNestedStyles", 0x1B75, kNestedStyles),
    prop("AllGREPStyles", 0x1BBA, kGrepStyles),
    prop("AllLineStyles", 0x1BBB, kLineStyles),
    row("TreatIdeographicSpaceAsSpace", 0x42C0, boolean_equals(1)),
    row("DiacriticPosition", 0x50F18, enumeration(kE9)),
    prop("Mojikumi", 0x4221, kCjkTableReference),
    prop("KinsokuSet", 0x4224, kCjkTableReference),
    row("Justification", 0x1B7E, enumeration(kE10)),
    row("DropcapDetail", 0x1B80, kNumber),
    row("OTFContextualAlternate", 0x1B8C, boolean_equals(1)),
    prop("UnderlineColor", 0x1B8D, kSwatchOrTextColor),
    row("UnderlineOffset", 0x1B91, kNumber),
    row("UnderlineWeight", 0x1B94, kNumber),
    row("MiterLimit", 0x1BB7, kNumber),
    row("EndJoin", 0x1BB9, enumeration(kE11)),
    row("SpanColumnType", 0x1BBD, enumeration(kE12)),
    prop("SpanSplitColumnCount", 0x1BBE, number_or_enumeration(1.0, "All", "short")),
    row("SplitColumnInsideGutter", 0x1BBF, kNumber),
    row("SpanColumnMinSpaceAfter", 0x1BC4, kNumber),
    prop("ParagraphShadingColor", 0x1BD2, kSelfIdReference),
    row("ParagraphShadingTint", 0x1BD3, kNumber),
    row("ParagraphShadingOn", 0x1BD6, boolean_equals(1)),
    row("ParagraphShadingTopOffset", 0x1BDB, kNumber),
    row("ParagraphShadingBottomOffset", 0x1BDC, kNumber),
    prop("ParagraphBorderColor", 0x1BF6, kSelfIdReference),
    prop("ParagraphBorderGapColor", 0x1BFA, kSwatchOrNone),
    row("ParagraphBorderOn", 0x1BF9, boolean_equals(1)),
    row("ParagraphBorderTopOffset", 0x1DF03, kNumber),
    row("ParagraphShadingTopLeftCornerRadius", 0x1DF12, kNumber),
    row("ParagraphShadingBottomLeftCornerRadius", 0x1DF14, kNumber),
    row("ParagraphBorderBottomOffset", 0x1DF04, kNumber),
    prop("SameParaStyleSpacing", 0x1DF21, number_or_enumeration(-1.0, "SetIgnore", "unit")),
    row("GridAlignFirstLineOnly", 0x4265, boolean_equals(1)),
    row("Tatechuyoko", 0x425E, boolean_equals(1)),
    row("ShataiDegreeAngle", 0x4279, scaled(100.0)),
    row("ShataiAdjustTsume", 0x427A, boolean_equals(1)),
    row("ShataiAdjustRotation", 0x427B, boolean_equals(1)),
    row("RubyFlag", 0x422D, kNonZeroLong),
    row("RubyString", 0x422E, kNonEmptyString),
    row("GridAlignment", 0x4266, enumeration(kE13)),
    row("BulletsAndNumberingListType", 0x1A401, enumeration(kE14)),
    prop("BulletChar", 0x1A406, kBulletCharacter),
    prop("BulletsFont", 0x1A413, kFontFamilyNameOrEmpty),
    prop("BulletsFontStyle", 0x1A414, kStringOrNothing),
    prop("AppliedNumberingList", 0x1A417, kNumberingListReference),
    row("NumberingContinue", 0x1A419, boolean_equals(1)),
    prop("BulletsCharacterStyle", 0x1A41F, kCharacterStyleReference),
    prop("NumberingCharacterStyle", 0x1A420, kCharacterStyleReference),
    row("NumberingExpression", 0x1A423, kString),
    row("HyphenateLadderLimit", 0x1B14, kNumber),
    row("HyphenateLastWord", 0x1B68, kBoolean),
    row("HyphenateAcrossColumns", 0x1B85, kBoolean),
    row("HyphenateCapitalizedWords", 0x1B22, kBoolean),
    row("MaximumGlyphScaling", 0x1B34, kPercent),
    row("MinimumGlyphScaling", 0x1B35, kPercent),
    row("DesiredGlyphScaling", 0x1B33, kPercent),
    row("HyphenateAfterFirst", 0x1B20, kNumber),
    row("HyphenateWordsLongerThan", 0x1B23, kNumber),
    row("KeepWithNext", 0x1B39, kNumber),
    row("DesiredWordSpacing", 0x1B2D, kPercent),
    row("HyphenateBeforeLast", 0x1B21, kNumber),
    row("DesiredLetterSpacing", 0x1B30, kPercent),
    row("KeepAllLinesTogether", 0x1B38, kBoolean),
    row("CharacterAlignment", 0x1B3E, enumeration(kE15)),
    row("PageNumberType", 0x1B09, enumeration(kE16)),
    prop("CustomGlyph", 0x1B5E, kBuiltInString),
    prop("RuleAboveColor", 0x1B4C, kSwatchOrTextColor),
    row("RuleAbove", 0x1B5C, kBoolean),
    row("HyphenWeight", 0x1B83, kNumber),
    prop("RuleAboveType", 0x1B71, stroke_type()),
    prop("UnderlineType", 0x1B95, stroke_type()),
    prop("RuleBelowType", 0x1B72, stroke_type()),
    prop("StrikeThroughType", 0x1B9D, stroke_type()),
    prop("NumberingFormat", 0x1A40B, string_enumeration(kE17)),
    prop("BalanceRaggedLines", 0x1B73, enumeration(kE18)),
    row("NumberingAlignment", 0x1A422, enumeration(kE19)),
    row("BulletsAlignment", 0x1A421, enumeration(kE20)),
    row("RuleAboveTint", 0x1B4E, kNumber),
    row("ParagraphDirection", 0x50F29, enumeration(kE21)),
    row("ParagraphJustification", 0x50F2A, enumeration(kE22)),
    row("CharacterDirection", 0x50F1F, enumeration(kE23)),
    row("DigitsType", 0x50F11, enumeration(kE24)),
    row("NumberingLevel", 0x1A418, kNumber),
    row("BulletsTextAfter", 0x1A424, kString),
    row("NumberingApplyRestartPolicy", 0x1A41D, kBoolean),
    row("StrokeAlignment", 0x1BB8, enumeration(kE25)),
    row("LeadingModel", 0x4297, enumeration(kE26)),
    row("KeepWithPrevious", 0x1BC1, kBoolean),
    row("UnderlineTint", 0x1B93, kNumber),
    prop("UnderlineGapColor", 0x1B8E, kSwatchOrTextColor),
    prop("RuleAboveGapColor", 0x1B77, kSwatchOrTextColor),
    prop("StrikeThroughColor", 0x1B96, kSwatchOrTextColor),
    row("Rensuuji", 0x426C, kBoolean),
    row("OTFProportionalMetrics", 0x4295, kBoolean),
    row("RuleBelowLeftIndent", 0x1B57, kNumber),
    row("RuleBelowRightIndent", 0x1B58, kNumber),
    row("RuleBelowWidth", 0x1B59, enumeration(kE7)),
    row("KeepRuleAboveInFrame", 0x1B86, kBoolean),
    row("OTFTitling", 0x1B6F, kBoolean),
    row("OTFDiscretionaryLigature", 0x1B6E, kBoolean),
    row("OTFSwash", 0x1BCA, kBoolean),
    row("OTFStylisticSets", 0x1B89, kNumber),
    row("OverprintFill", 0x1B44, kBoolean),
    row("UnderlineOverprint", 0x1B92, kBoolean),
    row("UnderlineGapOverprint", 0x1B8F, kBoolean),
    row("StrikeThru", 0x1B3D, kBoolean),
    row("StrikeThroughOffset", 0x1B9A, kNumber),
    row("StrikeThroughWeight", 0x1B9E, kNumber),
    row("StrikeThroughTint", 0x1B9C, kNumber),
    row("RuleAboveGapTint", 0x1B78, kNumber),
    row("Skew", 0x1B4B, kNumber),
    row("LastLineIndent", 0x1B65, kNumber),
    row("PositionalForm", 0x1B81, enumeration(kE27)),
    row("IgnoreEdgeAlignment", 0x1B87, kBoolean),
    row("GlyphForm", 0x42AD, enumeration(kE28)),
    row("LeadingAki", 0x4222, kNumber),
    row("TrailingAki", 0x4223, kNumber),
    row("KinsokuType", 0x4225, enumeration(kE29)),
    row("KinsokuHangType", 0x4226, enumeration(kE30)),
    row("BunriKinshi", 0x4227, kBoolean),
    row("Tsume", 0x421D, kNumber),
    row("CjkGridTracking", 0x42A6, kBoolean),
    row("RubyOpenTypePro", 0x422C, kBoolean),
    row("RubyFontSize", 0x422F, kNumber),
    row("KentenFontSize", 0x4248, kNumber),
    row("RubyType", 0x4232, enumeration(kE31)),
    row("KentenKind", 0x4247, enumeration(kE32)),
    row("RubyAlignment", 0x4231, enumeration(kE33)),
    row("RubyParentSpacing", 0x4235, enumeration(kE34)),
    row("RubyParentOverhangAmount", 0x423C, enumeration(kE35)),
    row("RubyPosition", 0x423A, enumeration(kE36)),
    row("RubyYOffset", 0x4239, kNumber),
    row("RubyParentScalingPercent", 0x423F, kPercent),
    row("RubyAutoScaling", 0x423E, kBoolean),
    row("RubyAutoAlign", 0x423B, kBoolean),
    row("RubyAutoTcyDigits", 0x42B1, kNumber),
    row("RubyAutoTcyIncludeRoman", 0x42B2, kBoolean),
    row("RubyXScale", 0x4236, kPercent),
    row("KentenXScale", 0x424C, kPercent),
    row("WarichuAlignment", 0x4281, enumeration(kE37)),
    row("Warichu", 0x427D, kBoolean),
    row("WarichuLines", 0x427E, kNumber),
    row("WarichuSize", 0x427F, kPercent),
    row("WarichuLineSpacing", 0x4280, kNumber),
    prop("RubyFontStyle", 0x4234, kEmptyStringAsNothing),
    prop("KentenFontStyle", 0x424B, kEmptyStringAsNothing),
    row("MergeConsecutiveParaBorders", 0x1DF1F, kBoolean),
    row("ParagraphBorderTopLineWeight", 0x1DF1A, kNumber),
    row("ParagraphBorderBottomLineWeight", 0x1DF1B, kNumber),
    row("ParagraphBorderLeftLineWeight", 0x1DF1C, kNumber),
    row("ParagraphBorderRightLineWeight", 0x1DF1D, kNumber),
    row("ParagraphBorderLeftOffset", 0x1DF01, kNumber),
    row("ParagraphBorderRightOffset", 0x1DF02, kNumber),
    row("ParagraphBorderTint", 0x1BF7, kNumber),
    row("ParagraphBorderStrokeEndCap", 0x1DF16, enumeration(kE38)),
    row("ParagraphBorderWidth", 0x1DF17, enumeration(kE39)),
    row("ProviderHyphenationStyle", 0x1DF20, enumeration(kE40)),
    row("ParagraphShadingLeftOffset", 0x1BD9, kNumber),
    row("ParagraphShadingRightOffset", 0x1BDA, kNumber),
    row("ParagraphShadingWidth", 0x1BD5, enumeration(kE39)),
    row("ParagraphShadingClipToFrame", 0x1BD7, kBoolean),
    row("ParagraphShadingOverprint", 0x1BD4, kBoolean),
    prop("ParagraphBorderType", 0x1BFD, stroke_type()),
    row("KeepFirstLines", 0x1B3A, kNumber),
    row("KeepLastLines", 0x1B3B, kNumber),
    row("AllowArbitraryHyphenation", 0x42C1, kBoolean),
    row("GridGyoudori", 0x4264, kNumber),
    row("RotateSingleByteCharacters", 0x4268, kBoolean),
    row("AutoTcy", 0x4261, kNumber),
    row("ScaleAffectsLineHeight", 0x42A3, kBoolean),
    prop("RubyFont", 0x4233, kFontFamilyNameOrEmpty),
    prop("KentenFillColor", 0x4257, kSwatchOrTextColor),
    row("StrokeTint", 0x1B41, kNumber),
    row("OverprintStroke", 0x1B43, kBoolean),
    row("GradientStrokeAngle", 0x1B45, kNumber),
    row("GradientStrokeLength", 0x1B47, kNumber),
    row("GradientStrokeStart", 0x1B49, kPoint),
    row("RuleAboveOverprint", 0x1B5A, kBoolean),
    row("RuleBelowOverprint", 0x1B5B, kBoolean),
    row("OTFOrdinal", 0x1B6C, kBoolean),
    row("OTFFraction", 0x1B6D, kBoolean),
    row("RuleAboveGapOverprint", 0x1B79, kBoolean),
    prop("RuleBelowGapColor", 0x1B7B, kSwatchOrTextColor),
    row("RuleBelowGapTint", 0x1B7C, kNumber),
    row("RuleBelowGapOverprint", 0x1B7D, kBoolean),
    row("OTFMark", 0x1B82, kBoolean),
    row("OTFLocale", 0x1B84, kBoolean),
    row("OTFSlashedZero", 0x1B88, kBoolean),
    row("OTFHistorical", 0x1B8A, kBoolean),
    row("UnderlineGapTint", 0x1B90, kNumber),
    prop("StrikeThroughGapColor", 0x1B97, kSwatchOrTextColor),
    row("StrikeThroughGapOverprint", 0x1B98, kBoolean),
    row("StrikeThroughGapTint", 0x1B99, kNumber),
    row("StrikeThroughOverprint", 0x1B9B, kBoolean),
    row("SplitColumnOutsideGutter", 0x1BC0, kNumber),
    row("SpanColumnMinSpaceBefore", 0x1BC3, kNumber),
    row("ParagraphShadingSuppressPrinting", 0x1BD8, kBoolean),
    row("ParagraphBorderOverprint", 0x1BF8, kBoolean),
    row("ParagraphBorderGapTint", 0x1BFB, kNumber),
    row("ParagraphBorderGapOverprint", 0x1BFC, kBoolean),
    row("RubyYScale", 0x4237, kPercent),
    row("RubyXOffset", 0x4238, kNumber),
    row("RubyOverhang", 0x423D, kBoolean),
    prop("RubyFill", 0x4240, kSwatchOrTextColor),
    row("RubyTint", 0x4241, kNumber),
    row("RubyOverprintFill", 0x4242, enumeration(kE41)),
    prop("RubyStroke", 0x4243, kSwatchOrTextColor),
    row("RubyStrokeTint", 0x4244, kNumber),
    row("RubyOverprintStroke", 0x4245, enumeration(kE41)),
    row("RubyWeight", 0x4246, kNumber),
    prop("KentenFont", 0x424A, kFontFamilyNameOrEmpty),
    row("KentenYScale", 0x424D, kPercent),
    row("KentenPlacement", 0x424F, kNumber),
    row("KentenAlignment", 0x4250, enumeration(kE42)),
    row("KentenPosition", 0x4251, enumeration(kE43)),
    row("KentenCustomCharacter", 0x4252, enumeration(kE44)),
    row("KentenCharacterSet", 0x4253, enumeration(kE45)),
    row("KentenTint", 0x4258, kNumber),
    row("KentenOverprintFill", 0x4259, enumeration(kE41)),
    prop("KentenStrokeColor", 0x425A, kSwatchOrTextColor),
    row("KentenStrokeTint", 0x425B, kNumber),
    row("KentenOverprintStroke", 0x425C, enumeration(kE41)),
    row("KentenWeight", 0x425D, kNumber),
    row("TatechuyokoXOffset", 0x425F, kNumber),
    row("TatechuyokoYOffset", 0x4260, kNumber),
    row("AutoTcyIncludeRoman", 0x4262, kBoolean),
    row("Jidori", 0x4263, kNumber),
    row("CharacterRotation", 0x4267, kNumber),
    row("ShataiMagnification", 0x4278, kNumber),
    row("WarichuCharsBeforeBreak", 0x428E, kNumber),
    row("WarichuCharsAfterBreak", 0x428F, kNumber),
    row("OTFHVKana", 0x4294, kBoolean),
    row("OTFRomanItalics", 0x4296, kBoolean),
    row("ParagraphGyoudori", 0x42A4, kBoolean),
    row("RubyAutoTcyAutoScale", 0x42B3, kBoolean),
    row("NumberingStartAt", 0x1A407, kNumber),
    prop("NumberingRestartPolicies", 0x1A41E, kRestartPolicy),
    row("ParagraphBorderStrokeEndJoin", 0x1DF05, enumeration(kE46)),
    row("ParagraphBorderTopLeftCornerOption", 0x1DF06, enumeration(kE47)),
    row("ParagraphBorderTopRightCornerOption", 0x1DF07, enumeration(kE47)),
    row("ParagraphBorderBottomLeftCornerOption", 0x1DF08, enumeration(kE47)),
    row("ParagraphBorderBottomRightCornerOption", 0x1DF09, enumeration(kE47)),
    row("ParagraphBorderDisplayIfSplits", 0x1DF1E, kBoolean),
    row("Kashidas", 0x50F15, enumeration(kE48)),
    row("ParagraphKashidaWidth", 0x50F2B, kNumber),
    row("XOffsetDiacritic", 0x50F2F, kNumber),
    row("YOffsetDiacritic", 0x50F30, kNumber),
    row("OTFOverlapSwash", 0x50F3C, kBoolean),
    row("OTFStylisticAlternate", 0x50F3D, kBoolean),
    row("OTFJustificationAlternate", 0x50F3E, kBoolean),
    row("OTFStretchedAlternate", 0x50F3F, kBoolean),
    row("KeyboardDirection", 0x50F40, enumeration(kE49)),
}};

// Lists the numbered tables used by the main rows, for text_enumeration_tables. A new kE table
// must be added here and the count raised, or callers of that function will not see it. The corner
// option and origin tables are not part of it; they are reached through the rows that hold them.
constexpr std::array<EnumerationTable, 49> kTextEnumerations = {kE1, kE2, kE3, kE4, kE5, kE6, kE7, kE8, kE9, kE10, kE11, kE12, kE13, kE14, kE15, kE16, kE17, kE18, kE19, kE20, kE21, kE22, kE23, kE24, kE25, kE26, kE27, kE28, kE29, kE30, kE31, kE32, kE33, kE34, kE35, kE36, kE37, kE38, kE39, kE40, kE41, kE42, kE43, kE44, kE45, kE46, kE47, kE48, kE49};

// Ids and names are matched by position, so both arrays must keep the same order and length. As
// one group, the four border radii are written only when all four ids are present with equal
// values: four values of 6 give four pairs, while 6, 6, 6 and 4 give none.
constexpr std::array<std::uint32_t, 4> kCornerIds1 = {0x1DF0A, 0x1DF0B, 0x1DF0C, 0x1DF0D};
constexpr std::array<std::string_view, 4> kCornerNames1 = {"ParagraphBorderTopLeftCornerRadius", "ParagraphBorderTopRightCornerRadius", "ParagraphBorderBottomLeftCornerRadius", "ParagraphBorderBottomRightCornerRadius"};
// Only the two right-hand shading radii form this group. The left-hand ones, 0x1DF12 and 0x1DF14,
// are ordinary main rows and are written independently, so unequal right radii drop out without
// affecting the left ones.
constexpr std::array<std::uint32_t, 2> kCornerIds2 = {0x1DF13, 0x1DF15};
constexpr std::array<std::string_view, 2> kCornerNames2 = {"ParagraphShadingTopRightCornerRadius", "ParagraphShadingBottomRightCornerRadius"};
// The shading options are grouped by side, top with bottom, and not as one group of four. The left
// pair can thus be written as RoundedCorner while the right pair is None, but a left pair whose
// two values differ is not written at all.
constexpr std::array<std::uint32_t, 2> kCornerIds3 = {0x1DF0E, 0x1DF10};
constexpr std::array<std::string_view, 2> kCornerNames3 = {"ParagraphShadingTopLeftCornerOption", "ParagraphShadingBottomLeftCornerOption"};
constexpr std::array<std::uint32_t, 2> kCornerIds4 = {0x1DF0F, 0x1DF11};
constexpr std::array<std::string_view, 2> kCornerNames4 = {"ParagraphShadingTopRightCornerOption", "ParagraphShadingBottomRightCornerOption"};
constexpr std::array<EnumerationEntry, 3> kShadingCornerOptions = {
    {{0, "None"}, {0x5A15, "RoundedCorner"}, {0x5A18, "BevelCorner"}}};
// The order of these rows is the order of the corner pairs in the output, after the main rows.
// Each row has a single conversion for all its names, which works because the grouped ids must
// hold equal values before anything is written.
constexpr std::array<GroupedDescriptor, 4> kCornerRows = {{
    {kCornerIds1, kCornerNames1, kNumber},
    {kCornerIds2, kCornerNames2, kNumber},
    {kCornerIds3, kCornerNames3, enumeration(kShadingCornerOptions)},
    {kCornerIds4, kCornerNames4, enumeration(kShadingCornerOptions)},
}};

// The two codes are looked up together, and the top and bottom sides do not number their origins
// alike. Top 3 with bottom 2 is the EmBox entry, whereas top 3 with bottom 3 matches no entry,
// though both codes look the same.
constexpr std::array<OriginEntry, 3> kShadingOrigins = {{
    {0, 0, "AscentTopOrigin", "DescentBottomOrigin"},
    {3, 2, "EmBoxTopOrigin", "EmBoxBottomOrigin"},
    {1, 1, "BaselineTopOrigin", "BaselineBottomOrigin"},
}};
// Borders have no baseline entry, so top 1 with bottom 1, which shading writes as
// BaselineTopOrigin and BaselineBottomOrigin, gives no border pairs and is reported as an unknown
// code instead.
constexpr std::array<OriginEntry, 2> kBorderOrigins = {{
    {0, 0, "AscentTopOrigin", "DescentBottomOrigin"},
    {3, 2, "EmBoxTopOrigin", "EmBoxBottomOrigin"},
}};
constexpr std::array<PairedOriginRow, 2> kOriginRows = {{
    {0x1BDD, "ParagraphShadingTopOrigin", 0x1BDE, "ParagraphShadingBottomOrigin", kShadingOrigins},
    {0x1DF18, "ParagraphBorderTopOrigin", 0x1DF19, "ParagraphBorderBottomOrigin", kBorderOrigins},
}};

// This id and the one below repeat ids from kTextRows, where they belong to AppliedFont and
// MergeConsecutiveParaBorders. If a row's id changes, the constant must change with it, or the
// font style fill or the version check silently stops applying.
constexpr std::uint32_t kAppliedFont = 0x1B2B;
constexpr std::uint32_t kMergeConsecutiveParaBorders = 0x1DF1F;
// The first version that writes MergeConsecutiveParaBorders on its own.
constexpr DomVersion kMergeBordersVersion{13, 1};

// Below 13.1 the attribute is only written for a document saved by 13.1 or later.
bool merge_borders_allowed(const WriterContext& context) {
    // The version being written decides first, and the document's own version is consulted only
    // when that one is too old. Writing 13.0 from a document recorded as 13.1 still allows the
    // attribute; writing 13.0 from one recorded as 12.0 does not.
    if (parse_dom_version(context.dom_version) >= kMergeBordersVersion) return true;
    const auto& record = context.document.record_version;
    // A document without a recorded version counts as too old, so below 13.1 the attribute is then
    // withheld.
    return record && DomVersion{record->first, record->second} >= kMergeBordersVersion;
}

// (attribute id, row) for every main row, by id: a list is matched to the rows in one pass
// over its entries instead of one scan of it per row.
using RowById = std::array<std::pair<std::uint32_t, std::uint16_t>, kTextRows.size()>;

// The index is built on the first call and then reused; initialization of a function-local static
// is thread-safe, and the table it is built from is constant, so it cannot go stale. Row numbers
// are stored in 16 bits, which is ample for 307 rows but would wrap past 65535.
const RowById& rows_by_id() {
    static const RowById index = [] {
        RowById sorted{};
        for (std::size_t i = 0; i < kTextRows.size(); ++i) {
            sorted[i] = {kTextRows[i].id, static_cast<std::uint16_t>(i)};
        }
        // Pairs compare by id and then by row number, so rows that share an id end up side by side
        // and in table order. The search in map_main_rows depends on both properties.
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return index;
}

// Works in two passes: the first finds a value for the rows present in the list, the second
// converts those values and appends them to out. Keeping them apart lets the entries arrive in any
// order while the output follows the table. With family_only set, the applied font is written as a
// family name instead of a font reference.
void map_main_rows(const WriterContext& context, const AttributeList& list, bool family_only,
                   TextAttributes& out) {
    // Each row's value: that of the first entry with its id. A list holds a few dozen of the
    // table's rows, so the rows found are marked in a bit set and only those are visited,
    // in table order. A list longer than the table, which many ranges may share, is searched
    // per row instead, so a range costs no more than the table.
    constexpr std::size_t kWords = (kTextRows.size() + 63) / 64;
    // One bit per row: 307 rows need (307 + 63) / 64 = 5 words, and row 70 is bit 6 of word 1. The
    // words must start at zero, because a set bit is the only sign that the matching slot in
    // values, which is left uninitialized, may be read.
    std::array<std::uint64_t, kWords> found{};
    std::array<const AttributeValue*, kTextRows.size()> values;  // read only where found
    if (list.size() > kTextRows.size()) {
        for (std::size_t i = 0; i < kTextRows.size(); ++i) {
            // The unnoted lookup keeps this branch in line with the other one, which reads the
            // entries directly. Both leave it to the second pass to note the rows found, so the
            // tracker is told the same whatever the length of the list.
            if (const AttributeValue* value = list.find_unnoted(kTextRows[i].id)) {
                found[i / 64] |= std::uint64_t{1} << (i % 64);
                values[i] = value;
            }
        }
    } else {
        const RowById& index = rows_by_id();
        for (const AttributeEntry& entry : list.entries()) {
            // Row number 0 is the smallest possible second member, so the search lands on the
            // first row with this id even when several rows share it. For an id that no row uses,
            // it lands on a larger id or on the end, and the loop below does not run.
            auto it = std::lower_bound(index.begin(), index.end(), std::pair{entry.id, std::uint16_t{0}});
            for (; it != index.end() && it->first == entry.id; ++it) {
                const std::size_t i = it->second;
                const std::uint64_t bit = std::uint64_t{1} << (i % 64);
                // The bit is already set when an earlier entry had the same id, so the first entry
                // wins and later duplicates are ignored. Without this check the last one would
                // win, and the result would differ from a lookup that stops at the first match.
                if (found[i / 64] & bit) continue;
                found[i / 64] |= bit;
                values[i] = &entry.value;
            }
        }
    }
    for (std::size_t word = 0; word < kWords; ++word) {
        // Clearing the lowest set bit after each turn visits the marked rows in ascending order,
        // which is the output order. If word 1 holds binary 1000100, the first turn gives row 64 +
        // 2 = 66, the second gives 64 + 6 = 70, and then the word is zero and the loop ends.
        for (std::uint64_t bits = found[word]; bits != 0; bits &= bits - 1) {
            const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const AttributeDescriptor& row = kTextRows[i];
            const AttributeValue* value = values[i];
            // This check comes before the note, so an attribute withheld for its version is
            // neither reported as looked up nor converted.
            if (row.id == kMergeConsecutiveParaBorders && !merge_borders_allowed(context)) continue;
            if (list.tracker()) list.tracker()->note_attribute_lookup(list.kind(), row.id);
            // The row is constant, so its conversion is copied before it is altered. Only the
            // FontReference kind is replaced; rows with other font kinds, such as BulletsFont,
            // convert the same way with or without family_only.
            ValueSpec spec = row.spec;
            if (family_only && spec.kind == ValueKind::FontReference) spec.kind = ValueKind::FontFamilyName;
            auto converted = convert_attribute_value(context, spec, *value);
            if (!converted) {
                // A value that cannot be converted costs only its own row; the remaining rows are
                // still written. The kind passed on is the one actually tried, so with family_only
                // it is FontFamilyName for the applied font.
                note_unconverted_value(list, row.id, spec.kind, *value);
                continue;
            }
            // Property rows keep the converted value whole, whatever form its content takes. Other
            // rows become attribute pairs, which can carry text alone, so a result with any other
            // content is dropped here without a note.
            if (row.properties) {
                out.properties.push_back(PropertyEntry{std::string(row.name()), std::move(*converted)});
            } else if (auto* text = std::get_if<AttributeText>(&converted->content)) {
                out.pairs.emplace_back(row.name(), std::move(*text));
            }
        }
    }
}

// Writes the top and bottom origins of shading and of borders as pairs. Neither side can be
// translated alone, because an entry is chosen by both codes at once, so a row yields two pairs or
// none. Shading codes 3 and 2 give EmBoxTopOrigin and EmBoxBottomOrigin.
void map_origin_rows(const AttributeList& list, std::vector<AttributePair>& pairs) {
    for (const PairedOriginRow& row : kOriginRows) {
        const AttributeValue* top = list.find(row.top_id);
        const AttributeValue* bottom = list.find(row.bottom_id);
        if (!top || !bottom) continue;
        const auto top_code = attribute_value_integer(*top);
        const auto bottom_code = attribute_value_integer(*bottom);
        // Either value may fail to give an integer. The lambda tests both optionals before
        // dereferencing them, so such a value matches no entry and takes the same path as an
        // unknown combination.
        const auto match = std::find_if(row.entries.begin(), row.entries.end(), [&](const OriginEntry& e) {
            return top_code && bottom_code && e.top_code == *top_code && e.bottom_code == *bottom_code;
        });
        if (match == row.entries.end()) {
            // The combination is reported under the top attribute's id and code even when it is
            // the bottom code that fits no entry, so a note for a familiar top code can still mean
            // an unusual bottom one.
            if (list.tracker()) list.tracker()->note_unknown_code(list.kind(), row.top_id, attribute_value_code(*top));
            continue;
        }
        pairs.emplace_back(row.top_attribute, match->top_name);
        pairs.emplace_back(row.bottom_attribute, match->bottom_name);
    }
}

// An empty FontStyle takes the style of the applied font's "Regular" font, else its first.
void fill_font_style(const WriterContext& context, const AttributeList& list,
                     std::vector<AttributePair>& pairs) {
    // Only a FontStyle pair that is present but empty is filled. A list without the attribute gets
    // no style added, and a style that already has text is kept.
    const auto style = std::find_if(pairs.begin(), pairs.end(), [](const AttributePair& pair) {
        return pair.first == "FontStyle" && pair.second.empty();
    });
    if (style == pairs.end()) return;
    const AttributeValue* font = list.find(kAppliedFont);
    const auto uid = font ? attribute_value_integer(*font) : std::nullopt;
    if (!uid) return;
    const auto family = context.document.font_families.find(*uid);
    // Stops when the document does not have the family or when the family has no fonts. The second
    // test is what makes front() valid further down, since calling it on an empty container is
    // undefined behaviour.
    if (family == context.document.font_families.end() || family->second->fonts.empty()) return;
    const Font* regular = find_font_of_style(context, *family->second, "Regular");
    const std::string& name = (regular ? *regular : family->second->fonts.front()).style_name;
    // A name of the family's, repeated by every range as the family's own is.
    if (!context.name_uses.pay(*uid, name, name_use_kind::kFontFamily)) return;
    style->second = name;
}

}  // namespace

AttributeTable text_attribute_table() { return kTextRows; }
// Like the other accessors here, this returns a view of constant data with static storage, so the
// result stays valid for the whole run and the caller has nothing to release.
std::span<const EnumerationTable> text_enumeration_tables() { return kTextEnumerations; }
std::span<const GroupedDescriptor> text_corner_rows() { return kCornerRows; }
std::span<const PairedOriginRow> text_origin_rows() { return kOriginRows; }

// Appends to the pairs in a fixed order, main rows, corners, origins, and changes no pair
// afterwards except an empty FontStyle. The list is only read, so one list can be mapped again
// with a different family_only. An empty list returns an empty result before any table is
// consulted.
TextAttributes map_text_attributes(const WriterContext& context, const AttributeList& list,
                                   bool family_only) {
    TextAttributes out;
    if (list.entries().empty()) return out;
    // Most entries become one pair each.
    out.pairs.reserve(std::min(list.entries().size(), kTextRows.size()));
    map_main_rows(context, list, family_only, out);
    // The corner pairs are built in a vector of their own and moved over, which avoids copying
    // their texts; corners must not be read after the insert.
    auto corners = map_grouped_rows(context, list, kCornerRows);
    out.pairs.insert(out.pairs.end(), std::make_move_iterator(corners.begin()),
                     std::make_move_iterator(corners.end()));
    map_origin_rows(list, out.pairs);
    // Has to follow map_main_rows, which creates the FontStyle pair it searches for. Run earlier,
    // it would find nothing and leave an empty style in the output.
    fill_font_style(context, list, out.pairs);
    return out;
}

}  // namespace quib
