/*
 * Builds small in-memory documents, object styles and attribute lists by filling model structs
 * field by field, with no bytes encoded or parsed. The functions share no state: each returns a
 * fresh value that the caller owns and can alter before use. Object styles are not put into the
 * swatch document here, so a caller that wants both combines them.
 */
#include "object_style_documents.hpp"

namespace quib::fixture::attrs {

AttributeList attr_list(std::initializer_list<AttributeEntry> entries, AttributeListKind kind) {
    return AttributeList(entries, kind);
}

namespace {

Colour colour(std::uint32_t uid, std::uint32_t space, std::vector<double> values,
              std::uint32_t model = 0) {
    Colour c;
    c.uid = uid;
    c.space = space;
    c.values = std::move(values);
    c.model = model;
    return c;
}

}  // namespace

Document swatch_document(std::uint32_t major, std::uint32_t minor) {
    Document document;
    document.version_major = major;
    document.version_minor = minor;
    // Eight UIDs get an id here but only six get a colour below: the None and Paper swatches have
    // no colour entry.
    document.self_ids = {{kNoneSwatch, "Swatch/None"},
                         {kPaperSwatch, "Color/Paper"},
                         {kBlackSwatch, "Color/Black"},
                         {kRedInkSwatch, "Color/Red"},
                         {kWhiteRgbSwatch, "Color/White"},
                         {kBlankCmykSwatch, "Color/Blank"},
                         {kEmptySwatch, "Color/Empty"},
                         {kSpotSwatch, "Color/Spot"}};
    document.colours = {colour(kBlackSwatch, kSpaceCmyk, {0, 0, 0, 1}),
                        colour(kRedInkSwatch, kSpaceCmyk, {0, 1, 1, 0}),
                        colour(kWhiteRgbSwatch, kSpaceRgb, {1, 1, 1}),
                        colour(kBlankCmykSwatch, kSpaceCmyk, {0, 0, 0, 0}),
                        colour(kEmptySwatch, kSpaceRgb, {}),
                        colour(kSpotSwatch, kSpaceCmyk, {0, 0, 0, 0}, 1)};
    return document;
}

ObjectStyle object_style(std::uint32_t uid, std::string name, bool builtin,
                         std::uint32_t based_on) {
    ObjectStyle style;
    style.uid = uid;
    style.name = std::move(name);
    style.builtin = builtin;
    style.based_on = based_on;
    return style;
}

// Leaves based_on at its default of 0, so the style ends a based-on chain.
ObjectStyle root_object_style(std::uint32_t uid) { return object_style(uid, "[None]", true); }

}  // namespace quib::fixture::attrs
