// Margins, columns, guides and grids; the pasteboard, text-wrap, document,
// transparency, zero-point and layout-adjustment switches.
#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

// Several of these chunks feed more than one function: the column chunk gives count, gutter,
// direction and guide colour, and the pasteboard chunk gives margins, a switch and three colours.
// A change to one offset should be checked against the other reads of the same chunk.
constexpr std::uint32_t kMarginChunk = 0x550;
constexpr std::uint32_t kColumnChunk = 0x555;
// Stands in for the column chunk as the source of the column direction when that chunk is absent.
constexpr std::uint32_t kTextChunk = 0x280;
constexpr std::uint32_t kGuidesShownChunk = 0x568;
constexpr std::uint32_t kSnapChunk = 0x55A;
constexpr std::uint32_t kGuidesInBackChunk = 0x53F;
constexpr std::uint32_t kBaselineGridChunk = 0x55F;
constexpr std::uint32_t kDocumentGridChunk = 0x545;
constexpr std::uint32_t kAnchoredObjectChunk = 0x2800;
constexpr std::uint32_t kPasteboardChunk = 0x5D2;
constexpr std::uint32_t kTextWrapSwitchChunk = 0x3768;
constexpr std::uint32_t kMasterTextFrameChunk = 0x59C;
constexpr std::uint32_t kBlendingSpaceChunk = 0x1081F;
constexpr std::uint32_t kPageShuffleChunk = 0x5A6;
constexpr std::uint32_t kZeroPointChunk = 0x54A;
constexpr std::uint32_t kLayoutAdjustmentChunk = 0x7006;

// One guide colour: the attribute to write, the chunk that holds it and the byte offset of its
// 32-bit colour UID in that chunk.
struct GuideColourRow {
    const char* element;
    const char* attribute;
    std::uint32_t tag;
    std::uint64_t uid_offset;
};

// The offsets lie behind the other fields read from the same chunks. In the column chunk, for
// example, the count takes bytes 0 to 3, the gutter 4 to 11 and the direction 12 to 13, and the
// UID starts at 18.
constexpr GuideColourRow kGuideColours[] = {
    {"GridPreference", "GridColor", kDocumentGridChunk, 32},
    {"DocumentPreference", "MarginGuideColor", kMarginChunk, 36},
    {"DocumentPreference", "ColumnGuideColor", kColumnChunk, 18},
};

// Colour for a chunk that is absent. Grid and margin colours are fixed, and the switch is reached
// by the column row alone. A new row in kGuideColours needs its own branch here, or it would get
// the column colours.
std::optional<UiColour> guide_colour_default(const GuideColourRow& row, VersionHint hint) {
    if (row.tag == kDocumentGridChunk) return UiColour{0.73, 0.73, 0.73};
    if (row.tag == kMarginChunk) return UiColour{1.0, 0.31, 1.0};
    switch (hint) {
        case VersionHint::Is257: return UiColour{0.6, 0.6, 1.0};
        case VersionHint::Other: return UiColour{0.6, 0.2, 1.0};
        // With no version record the column guide colour is left out rather than guessed.
        case VersionHint::NoRecord: break;
    }
    return std::nullopt;
}

// A colour in the pasteboard chunk, with the value to use when the whole chunk is absent.
struct PasteboardColourRow {
    const char* attribute;
    std::uint64_t uid_offset;
    UiColour fallback;
};

// Three 32-bit UIDs in a row from byte 20 to 31; the theme colour switch follows at byte 32.
constexpr PasteboardColourRow kPasteboardColours[] = {
    {"BleedGuideColor", 20, {0.97, 0.35, 0.42}},
    {"SlugGuideColor", 24, {0.48, 0.73, 0.85}},
    {"PreviewBackgroundColor", 28, {0.73, 0.73, 0.73}},
};

// The UI colour at the offset when the chunk holds its UID; nothing otherwise.
void push_colour_at(PrefsStep& step, Bytes chunk, const char* element, const char* attribute,
                    std::uint64_t uid_offset) {
    // The UID is loaded only if all 4 bytes lie in the chunk; with offset 18 that takes at least
    // 22 bytes. Otherwise 0 is passed along with present set to false.
    const bool present = fits(chunk.size(), uid_offset, 4);
    push_preference_colour(step.reader, step.prefs.colour_entries, element, attribute, present,
                           present ? load_u32(chunk, uid_offset, step.order()) : 0);
}

std::string two_numbers(double first, double second) {
    return format_number(first) + " " + format_number(second);
}

// Absent and short chunks differ: no chunk gives 36 on all sides, a chunk under 32 bytes gives no
// margins.
StepResult read_margins(PrefsStep& step) {
    auto chunk = step.chunk(kMarginChunk);
        if (!chunk) return std::unexpected(chunk.error());
    // In stored order, since the index also selects the number: "Right" is index 2 and is read
    // from bytes 16 to 23.
    static constexpr const char* kSides[] = {"Left", "Top", "Right", "Bottom"};
    if (!*chunk) {
        for (const char* side : kSides) step.push("MarginPreference", side, "36");
        return {};
    }
    if ((*chunk)->size() < 32) return {};
    for (std::size_t i = 0; i < 4; ++i) {
        const double value = chunk_f64(step.order(), **chunk, 8 * i);
        step.push("MarginPreference", kSides[i], format_number(value));
    }
    return {};
}

// Takes the count from bytes 0 to 3 and the gutter from 4 to 11, hence the minimum of 12 bytes.
// Defaults apply only when there is no chunk.
StepResult read_columns(PrefsStep& step) {
    auto chunk = step.chunk(kColumnChunk);
        if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        step.push("MarginPreference", "ColumnCount", "1");
        // The default gutter is the only part of the column defaults that depends on the version
        // hint.
        const double gutter = step.hint == VersionHint::Is257 ? 14.173228346456694 : 12.0;
        step.push("MarginPreference", "ColumnGutter", format_number(gutter));
        return {};
    }
    if ((*chunk)->size() < 12) return {};
    const std::uint32_t count = load_u32(**chunk, 0, step.order());
    const double gutter = chunk_f64(step.order(), **chunk, 4);
    step.push("MarginPreference", "ColumnCount", std::to_string(count));
    step.push("MarginPreference", "ColumnGutter", format_number(gutter));
    return {};
}

// Looks in the column chunk first and in the text chunk only if the column chunk is absent. The
// column chunk is fetched again here because read_columns keeps nothing of it.
StepResult read_column_direction(PrefsStep& step) {
    auto chunk = step.chunk(kColumnChunk);
        if (!chunk) return std::unexpected(chunk.error());
    // Stays empty when neither chunk gives a code, and then no direction is written.
    std::optional<std::uint32_t> code;
    if (*chunk) {
        // A column chunk too short for the 16-bit code at byte 12 ends the search; the text chunk
        // is not asked in that case.
        if ((*chunk)->size() < 14) return {};
        code = load_u16(**chunk, 12, step.order());
    } else {
        auto text = step.chunk(kTextChunk);
        if (!text) return std::unexpected(text.error());
        if (*text) code = read_chunk_byte_at_116(**text);
    }
    // Only 0 and 1 have a name; another code writes nothing rather than a default.
    if (!code || *code > 1) return {};
    const char* direction = *code == 0 ? "Horizontal" : "Vertical";
    // The same direction is written to two elements, so both pushes have to change together.
    step.push("DocumentPreference", "ColumnDirection", direction);
    step.push("MarginPreference", "ColumnDirection", direction);
    return {};
}

}  // namespace

// Stops at the first error. Entries are pushed in the order of the calls, margins first.
StepResult read_margins_and_columns(PrefsStep& step) {
    if (auto done = read_margins(step); !done) return done;
    if (auto done = read_columns(step); !done) return done;
    return read_column_direction(step);
}

// Only stores the chunk in the step for later use and pushes no entry. An absent chunk is stored
// too, as an empty value, so whoever uses the field has to test it.
StepResult fetch_anchored_object_chunk(PrefsStep& step) {
    auto chunk = step.chunk(kAnchoredObjectChunk);
        if (!chunk) return std::unexpected(chunk.error());
    step.anchored_object_chunk = std::move(*chunk);
    return {};
}

// Each block fetches its own chunk and handles absence in its own way, so a missing or short chunk
// in one block does not keep the next from running; only a failed lookup does.
StepResult read_pasteboard_and_wrap_switches(PrefsStep& step) {
    {
        auto chunk = step.chunk(kPasteboardChunk);
        if (!chunk) return std::unexpected(chunk.error());
        // Three outcomes: defaults for no chunk, stored values from 16 bytes up, and empty for a
        // shorter chunk, which writes neither attribute.
        std::optional<std::pair<double, double>> margins;
        if (!*chunk) {
            margins = {-1.0, 72.0};
        } else if ((*chunk)->size() >= 16) {
            margins = {chunk_f64(step.order(), **chunk, 0), chunk_f64(step.order(), **chunk, 8)};
        }
        // The second number is written twice: the defaults give -1 and 72 as the margins and 72
        // again as the minimum space.
        if (margins) {
            step.push("PasteboardPreference", "PasteboardMargins",
                      two_numbers(margins->first, margins->second));
            step.push("PasteboardPreference", "MinimumSpaceAboveAndBelow",
                      format_number(margins->second));
        }
    }
    {
        auto chunk = step.chunk(kPasteboardChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) {
            // The default is written only from major version 9 on; for an older document without
            // the chunk the attribute is left out.
            if (step.version_major >= 9) {
                step.push("PasteboardPreference", "MatchPreviewBackgroundToThemeColor", "false");
            }
        } else if ((*chunk)->size() == 34) {
            // Read only from a chunk of exactly 34 bytes. At any other length the attribute is
            // omitted, even if byte 32 exists.
            if (const char* value = bool_byte_text_at(**chunk, 32)) {
                step.push("PasteboardPreference", "MatchPreviewBackgroundToThemeColor",
                          value);
            }
        }
    }
    auto chunk = step.chunk(kTextWrapSwitchChunk);
        if (!chunk) return std::unexpected(chunk.error());
    // The switches sit at bytes 0 and 2, so 3 bytes are the least that hold both. An absent chunk
    // writes no defaults.
    if (!*chunk || (*chunk)->size() < 3) return {};
    const Bytes data = **chunk;
    step.push("TextPreference", "AbutTextToTextWrap", bool_text_at(data, 0));
    step.push("TextPreference", "ZOrderTextWrap", bool_text_at(data, 2));
    // The third switch is optional: a chunk of 3 to 5 bytes gives the first two attributes only.
    if (data.size() >= 6) {
        step.push("TextPreference", "HonourTextIndentsWithTextWrap", bool_text_at(data, 4));
    }
    return {};
}

StepResult read_document_switches(PrefsStep& step) {
    {
        auto chunk = step.chunk(kMasterTextFrameChunk);
        if (!chunk) return std::unexpected(chunk.error());
        // The presence of the chunk is the value; its content is not looked at.
        const char* value = *chunk ? "true" : "false";
        step.push("DocumentPreference", "MasterTextFrame", value);
        // Repeats the value under a second name, except for major version 7.
        if (step.version_major != 7) step.push("DocumentPreference", "CreatePrimaryTextFrame", value);
    }
    {
        auto chunk = step.chunk(kBlendingSpaceChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) {
            step.push("TransparencyPreference", "BlendingSpace", "CMYK");
        } else if ((*chunk)->size() >= 4) {
            // Only codes 2 and 3 are known. Another code writes nothing and does not fall back to
            // the CMYK default, which is for an absent chunk.
            const std::uint32_t space = load_u32(**chunk, 0, step.order());
            if (space == 2) step.push("TransparencyPreference", "BlendingSpace", "RGB");
            if (space == 3) step.push("TransparencyPreference", "BlendingSpace", "CMYK");
        }
    }
    auto chunk = step.chunk(kPageShuffleChunk);
        if (!chunk) return std::unexpected(chunk.error());
    if (*chunk) {
        // A null text means the chunk gave no usable switch, and the attribute is then left out.
        if (const char* value = read_bool_byte_chunk(**chunk)) {
            step.push("DocumentPreference", "AllowPageShuffle", value);
        }
    }
    return {};
}

// Snap and visibility switches have defaults for an absent chunk, while the back switch, ruler
// guide colour and baseline values do not. Plain values and stored colours take separate routes:
// the former through step.push, the latter through push_colour_at into colour_entries.
StepResult read_guides_and_grids(PrefsStep& step) {
    {
        auto chunk = step.chunk(kGuidesShownChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) {
            // The default is for an absent chunk only; a chunk whose first byte has no switch text
            // writes nothing.
            step.push("GuidePreference", "GuidesShown", "true");
        } else if (const char* value = bool_byte_text_at(**chunk, 0)) {
            step.push("GuidePreference", "GuidesShown", value);
        }
    }
    {
        auto chunk = step.chunk(kSnapChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) {
            // One chunk carries both snap switches, so its absence sets both defaults.
            step.push("GuidePreference", "GuidesSnapto", "true");
            step.push("GridPreference", "DocumentGridSnapto", "false");
        } else {
            // The two bytes are judged separately, so one unusable switch does not suppress the
            // other.
            if (const char* value = bool_byte_text_at(**chunk, 0)) {
                step.push("GuidePreference", "GuidesSnapto", value);
            }
            if (const char* value = bool_byte_text_at(**chunk, 2)) {
                step.push("GridPreference", "DocumentGridSnapto", value);
            }
        }
    }
    {
        auto chunk = step.chunk(kGuidesInBackChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (*chunk) {
            if (const char* value = bool_byte_text_at(**chunk, 0)) {
                step.push("GuidePreference", "GuidesInBack", value);
            }
            // Pushed whatever the switch at byte 0 gave; the helper checks the length for the UID
            // in bytes 18 to 21 itself.
            push_colour_at(step, **chunk, "GuidePreference", "RulerGuidesColor", 18);
        }
    }
    {
        auto chunk = step.chunk(kBaselineGridChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (*chunk) {
            // The UID takes bytes 30 to 33 and the option byte follows at 34, which is why the
            // next test asks for 35 bytes. A chunk of 34 bytes still has its colour but no option.
            push_colour_at(step, **chunk, "GridPreference", "BaselineColor", 30);
            if ((*chunk)->size() >= 35) {
                const std::uint8_t relative = (**chunk)[34];
                // Values other than 0 and 1 write no option.
                if (relative == 0) {
                    step.push("GridPreference", "BaselineGridRelativeOption",
                              "TopOfPageOfBaselineGridRelativeOption");
                } else if (relative == 1) {
                    step.push("GridPreference", "BaselineGridRelativeOption",
                              "TopOfMarginOfBaselineGridRelativeOption");
                }
            }
        }
    }
    for (const GuideColourRow& row : kGuideColours) {
        auto chunk = step.chunk(row.tag);
        if (!chunk) return std::unexpected(chunk.error());
        // The fallback depends on the chunk being absent, not on the colour being readable: a
        // chunk too short for its UID does not get the default colour.
        if (*chunk) {
            push_colour_at(step, **chunk, row.element, row.attribute, row.uid_offset);
        } else if (auto fallback = guide_colour_default(row, step.hint)) {
            step.push_colour(row.element, row.attribute, *fallback);
        }
    }
    return {};
}

// Writes the pasteboard colours, the zero point and the layout adjustment, each from its own chunk
// and with its own defaults.
StepResult read_pasteboard_colours_and_layout(PrefsStep& step) {
    {
        auto chunk = step.chunk(kPasteboardChunk);
        if (!chunk) return std::unexpected(chunk.error());
        // One lookup serves all rows, so the three colours either all come from the chunk or are
        // all fallbacks.
        for (const PasteboardColourRow& row : kPasteboardColours) {
            if (*chunk) {
                push_colour_at(step, **chunk, "PasteboardPreference", row.attribute, row.uid_offset);
            } else {
                step.push_colour("PasteboardPreference", row.attribute, row.fallback);
            }
        }
    }
    {
        auto chunk = step.chunk(kZeroPointChunk);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) {
            // Written in the form that two_numbers produces, two values with one space between
            // them. A chunk under 16 bytes writes no zero point at all.
            step.push("Document", "ZeroPoint", "0 0");
        } else if ((*chunk)->size() >= 16) {
            step.push("Document", "ZeroPoint",
                      two_numbers(chunk_f64(step.order(), **chunk, 0),
                                  chunk_f64(step.order(), **chunk, 8)));
        }
    }
    auto chunk = step.chunk(kLayoutAdjustmentChunk);
        if (!chunk) return std::unexpected(chunk.error());
    // Without the chunk only the switch gets a default; no snap zone is written.
    if (!*chunk) {
        step.push("LayoutAdjustmentPreference", "EnableLayoutAdjustment", "false");
        return {};
    }
    if (const char* value = bool_byte_text_at(**chunk, 0)) {
        step.push("LayoutAdjustmentPreference", "EnableLayoutAdjustment", value);
    }
    // The snap zone is an 8-byte number at 12, so it needs 20 bytes. It is read whether or not the
    // switch at byte 0 was usable.
    if ((*chunk)->size() >= 20) {
        step.push("LayoutAdjustmentPreference", "SnapZone",
                  format_number(chunk_f64(step.order(), **chunk, 12)));
    }
    return {};
}

}  // namespace quib
