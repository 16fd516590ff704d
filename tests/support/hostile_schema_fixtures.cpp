/*
 * One document is put together from a list of cases, each adding the object that holds the misfit.
 * Styles collect in one builder and other objects in a separate list; the two are joined at the
 * end and passed on with the runs of the story. Text styles also get a run that applies them,
 * while the cell style, object style and shade are only defined. The case with every text
 * attribute draws on the converter's own attribute table, so it follows that table as rows of the
 * handled kinds come and go.
 */
#include "hostile_schema_fixtures.hpp"

#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "idml/attrs/text.hpp"
#include "object_style_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_schema {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kIndented = 0x520, kEverything = 0x521, kRuby = 0x522, kEdged = 0x523,
                        kGraded = 0x524, kShade = 0x525;
constexpr std::uint32_t kLeftIndent = 0x1B16, kRubyFlag = 0x422D, kTextDefaultsChunk = 0x23F;
constexpr std::uint32_t kGradientFillLength = 0x551F, kGradientStrokeLength = 0x5525;
constexpr std::uint32_t kObjectStyleClass = 0x1B901, kObjectStyleNameChunk = 0x1B907,
                        kObjectStyleAttributesChunk = 0x1B92B, kIntegerItem = 0x6E67;
constexpr std::uint32_t kEdgeStrokePriorities[] = {0xB6F9, 0xB6FA, 0xB6FB, 0xB6FC};

// A value of every row of the text table that its kind turns into text: a number, an
// integer, an enumeration's first code, or the 0 that names nothing for a reference.
std::vector<AttributeSpec> every_text_attribute() {
    std::vector<AttributeSpec> entries;
    for (const AttributeDescriptor& row : text_attribute_table()) {
        const ValueSpec& spec = row.spec;
        switch (spec.kind) {
            case ValueKind::Number:
            case ValueKind::Percent:
            case ValueKind::Scaled:
            case ValueKind::UnitValue:
            case ValueKind::MinusOneAsHundred:
            case ValueKind::HundredAsMinusOne:
            case ValueKind::NumberOrEnumeration:
            case ValueKind::NumberOrAuto: entries.push_back(tables::f64_entry(kOrder, row.id, 1)); break;
            // A fixed 1 could lie outside the row's range, so its own lower bound is used.
            case ValueKind::NumberInRange: entries.push_back(tables::f64_entry(kOrder, row.id, spec.min)); break;
            case ValueKind::Long:
            case ValueKind::NonZeroLong:
            case ValueKind::Boolean: entries.push_back(tables::u32_entry(kOrder, row.id, 1)); break;
            // The row brings its own code, which is stored in place of a fixed 1.
            case ValueKind::BooleanEquals: entries.push_back(tables::u32_entry(kOrder, row.id, spec.code)); break;
            case ValueKind::Enumeration:
            case ValueKind::StringEnumeration:
                // Calling front() on an empty list is undefined, so a row without codes gets no
                // entry.
                if (!spec.enumeration.empty()) {
                    entries.push_back(tables::u32_entry(kOrder, row.id, spec.enumeration.front().code));
                }
                break;
            case ValueKind::SwatchOrTextColor:
            case ValueKind::SwatchOrNone:
            case ValueKind::FontFamilyNameOrEmpty:
            case ValueKind::CharacterStyleReference:
            case ValueKind::CellStyleReference:
            case ValueKind::CjkTableReference: entries.push_back(tables::u32_entry(kOrder, row.id, 0)); break;
            // Rows of other kinds are skipped, so the result can be shorter than the table. A kind
            // added later is also passed over in silence until it is listed above.
            default: break;
        }
    }
    return entries;
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new case lacks its text; the
// question mark is reached only by a value outside the enumeration. The views point at string
// literals and stay valid for the whole run.
std::string_view unfit_name(Unfit what) {
    switch (what) {
        case Unfit::CharacterIndent: return "a character style with a left indent";
        case Unfit::CharacterEverything: return "a character style with every text attribute";
        case Unfit::ParagraphRuby: return "a paragraph style with a ruby flag";
        case Unfit::DefaultRuby: return "text defaults with a ruby flag";
        case Unfit::CellPriorities: return "a cell style with edge-stroke priorities";
        case Unfit::ObjectGradientLengths: return "an object style with integer gradient lengths";
        case Unfit::NamelessShade: return "a constant shade without its name";
    }
    return "?";
}

// Cases can be combined freely because each adds objects under a UID of its own. Naming one case
// twice would add the same UID twice. An empty list gives just the basics and one run in the basic
// paragraph style.
ByteVec document_with(std::initializer_list<Unfit> what) {
    using hostile_names::kBasicCharacterRoot;
    using hostile_names::kBasicParagraphStyle;
    styles::StyleObjects style(kOrder);
    std::vector<ObjectSpec> more;
    // UIDs of basic objects that this function writes itself; without this list such an object
    // would stand in the document twice.
    std::vector<std::uint32_t> left_out;
    // Each run pairs a paragraph style with a character style, 0 meaning none. The first run is
    // plain, so the story has text whatever the cases are.
    std::vector<styles::AppliedStyles> runs{{kBasicParagraphStyle, 0}};
    for (const Unfit unfit : what) {
        switch (unfit) {
            case Unfit::CharacterIndent:
                style.text_style(kIndented, {.based_on = kBasicCharacterRoot, .paragraph = false, .name = "Indented"},
                                 {tables::f64_entry(kOrder, kLeftIndent, 4)});
                // A character style is applied on top of the basic paragraph style, so it goes in
                // the second place of the pair.
                runs.push_back({kBasicParagraphStyle, kIndented});
                break;
            case Unfit::CharacterEverything:
                style.text_style(kEverything,
                                 {.based_on = kBasicCharacterRoot, .paragraph = false, .name = "Everything"},
                                 every_text_attribute());
                runs.push_back({kBasicParagraphStyle, kEverything});
                break;
            case Unfit::ParagraphRuby:
                style.text_style(kRuby, {.based_on = kBasicParagraphStyle, .name = "Ruby"},
                                 {tables::u32_entry(kOrder, kRubyFlag, 1)});
                // This is a paragraph style, so it takes the first place and no character style is
                // applied.
                runs.push_back({kRuby, 0});
                break;
            case Unfit::DefaultRuby:
                // A chunk of the basic preference object: that object is written again with it.
                for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
                    if (object.uid != hostile_names::kBasicPreferences) continue;
                    // The chunk is appended to those the object already has, so its other
                    // preferences are kept.
                    object.chunks.push_back({kTextDefaultsChunk,
                                             styles::counted_attribute_chunk(
                                                 kOrder, {tables::u32_entry(kOrder, kRubyFlag, 1)})});
                    more.push_back(object_of(kOrder, object.uid, object.class_id, object.chunks));
                    left_out.push_back(object.uid);
                }
                break;
            case Unfit::CellPriorities: {
                std::vector<AttributeSpec> priorities;
                for (const std::uint32_t id : kEdgeStrokePriorities) {
                    priorities.push_back(tables::u32_entry(kOrder, id, 2));
                }
                style.cell_style(kEdged, 0, "Edged", false, priorities);
                break;
            }
            case Unfit::ObjectGradientLengths: {
                // Both lengths, 20 and 30, are stored as 32-bit integers, unlike the left indent
                // above, which is written as a floating-point entry.
                const ByteVec lengths = encode_attribute_list(
                    kOrder, {attribute(kGradientFillLength, kIntegerItem, ByteWriter(kOrder).u32(20).take()),
                             attribute(kGradientStrokeLength, kIntegerItem, ByteWriter(kOrder).u32(30).take())});
                style.object(kGraded, kObjectStyleClass,
                             {{kObjectStyleNameChunk,
                               styles::object_style_name_record(kOrder, hostile_names::kBasicObjectStyle, "Graded")},
                              {kObjectStyleAttributesChunk, join({u16s(kOrder, {2}), lengths})}});
                break;
            }
            case Unfit::NamelessShade:
                // The object gets the chunk of shade values and nothing else, which is what leaves
                // it nameless. It goes straight to the list because it is no style.
                more.push_back(
                    colour::shade_object(kOrder, kShade, colour::constant_shade_chunk(kOrder, 1, {0, 0.5, 1})));
                break;
        }
    }
    // The builder is emptied only after the loop, when all cases have added to it; its objects
    // follow those already in the list.
    for (ObjectSpec& object : style.take()) more.push_back(std::move(object));
    return styles::document_applying_styles(left_out, std::move(more), runs);
}

}  // namespace quib::fixture::hostile_schema
