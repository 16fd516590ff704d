// PastedSmoothShade swatches: the constant shade and the axial shades that
// something refers to, their shading data in Base64.
#include <algorithm>
#include <span>

#include "idml/format.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Holds one shade ready to be written, whichever kind it came from. The name points into the
// document rather than being copied, so an entry must not outlive the document; collect_entries
// sets it for both kinds.
struct ShadeEntry {
    std::vector<std::uint8_t> contents;
    std::string_view kind;  // the ContentsType
    std::optional<std::array<double, 6>> matrix;
    std::uint32_t uid = 0;
    const std::optional<FlaggedString>* name = nullptr;
};

// Appends the low width bytes of value, highest byte first. With width 4, 0x01020304 is shifted by
// 24, 16, 8 and 0 and gives 01 02 03 04; bits above the width are dropped.
void put_big_endian(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The used-swatch test and the claim both build the id here, so the two spellings cannot drift
// apart.
std::string shade_self_id(std::uint32_t uid) {
    return "PastedSmoothShade/" + format_object_ref(uid);
}

std::vector<ShadeEntry> collect_entries(const GraphicScope& scope) {
    std::vector<ShadeEntry> entries;
    // The constant shade is taken whenever the document has one, without the test for use that the
    // axial shades must pass.
    if (const auto& constant = scope.document.constant_shade) {
        ShadeEntry entry{{}, "ConstantShade", std::nullopt, constant->uid, &constant->name};
        put_big_endian(entry.contents, constant->contents_word, 4);
        // The values follow the word with no padding, so two of them make 4 + 2 x 8 = 20 bytes.
        for (std::uint64_t value : constant->contents_values) put_big_endian(entry.contents, value, 8);
        entries.push_back(std::move(entry));
    }
    for (const PastedSmoothShade& shade : scope.document.pasted_smooth_shades) {
        if (!scope.used_swatches.contains(shade_self_id(shade.uid)) &&
            !scope.referenced_shades.contains(shade.uid)) {
            continue;
        }
        entries.push_back({shade.contents, "AxialShade", shade.matrix, shade.uid, &shade.name});
    }
    // Output follows the UIDs, not the order of the document. The sort is stable, so on equal UIDs
    // the constant shade, added first, is also first to claim the Self.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShadeEntry& a, const ShadeEntry& b) { return a.uid < b.uid; });
    return entries;
}

}  // namespace

void write_pasted_smooth_shades(XmlWriter& writer, const GraphicScope& scope) {
    for (const ShadeEntry& entry : collect_entries(scope)) {
        // A kind without keyed defaults is left out; the defaults are set
        // after the attributes written here.
        if (!lookup_keyed_values("PastedSmoothShade", entry.kind)) continue;
        // Claimed before the element starts, so a refused Self leaves nothing half written.
        const AttributeText* claimed =
            scope.context.selves.claim(shade_self_id(entry.uid), {kSelfTaken, "pasted smooth shade", entry.uid});
        if (!claimed) continue;
        const std::string& self = claimed->str();
        writer.start_element("PastedSmoothShade");
        writer.set_attribute("Self", *claimed);
        writer.set_attribute("ContentsType", entry.kind);
        if (entry.matrix) writer.set_attribute("ContentsMatrix", format_number_list(*entry.matrix));
        if (*entry.name) writer.set_attribute("Name", format_flagged_string(**entry.name));
        // Fills only what the start tag lacks, so it must come after the attributes above and
        // before Properties opens.
        set_keyed_defaults(writer, "PastedSmoothShade", entry.kind);
        set_group_reference(writer, scope, self);
        writer.start_element("Properties");
        writer.start_element("Contents");
        writer.write_cdata(base64_encode(entry.contents), kCdataSectionBytes);
        writer.end_element();
        writer.end_element();
        writer.end_element();
    }
}

}  // namespace quib
