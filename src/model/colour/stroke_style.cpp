// The document's own dashed and striped stroke styles.
#include <algorithm>

#include "keyed_hash.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

// Collects the document's dashed and striped stroke styles, sorted by uid. Both kinds share one
// reading routine, and this record tells it which class and chunks to use and which of two data
// layouts to expect. A style that cannot be read costs a warning and does not stop the others.
struct StrokeStyleKind {
    std::uint32_t class_id;
    std::uint32_t name_chunk;
    std::uint32_t data_chunk;
    bool dashed;
};

constexpr StrokeStyleKind kDashed{0x5A43, 0x5A48, 0x5A4F, true};
constexpr StrokeStyleKind kStriped{0xB016, 0xB023, 0xB002, false};

// Nothing when the object does not read; the caller warns without a reason.
std::optional<StrokeStyle> read_stroke_style(Reader& reader, std::uint32_t uid,
                                             const StrokeStyleKind& kind) {
    auto name_chunk = reader.get_chunk(uid, kind.name_chunk);
    if (!name_chunk || !*name_chunk) return std::nullopt;
    auto data_chunk = reader.get_chunk(uid, kind.data_chunk);
    if (!data_chunk || !*data_chunk) return std::nullopt;

    StrokeStyle style;
    Cursor n = reader.cursor(**name_chunk);
    // Read only to step past the flag; its value is not used.
    if (!n.read_string_flag()) return std::nullopt;
    auto name = n.read_tagged_string();
    if (!name) return std::nullopt;
    style.name = std::move(*name);

    const Bytes data = **data_chunk;
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    if (!count) return std::nullopt;
    // In 64 bits the size below cannot wrap, whatever the count.
    const std::uint64_t c64 = *count;
    // Dashed data is a 4-byte count, 8 bytes per number, then 2 for the corner and 4 for the cap:
    // 4 numbers make 42 bytes. Striped data has two numbers per entry and no tail: 3 entries make
    // 52.
    const std::uint64_t expected = kind.dashed ? 8 * c64 + 10 : 16 * c64 + 4;
    if (data.size() != expected) return std::nullopt;
    auto numbers = read_f64_run(c, kind.dashed ? c64 : 2 * c64);
    if (!numbers) return std::nullopt;
    style.numbers = std::move(*numbers);
    if (kind.dashed) {
        auto corner = c.read_u16();
        // The zero only stands in when the corner failed, and the next test rejects that case.
        auto end_cap = corner ? c.read_u32() : Expected<std::uint32_t>(0u);
        if (!corner || !end_cap) return std::nullopt;
        style.corner_adjustment = *corner;
        style.end_cap = *end_cap;
    }
    style.uid = uid;
    style.dashed = kind.dashed;
    return style;
}

}  // namespace

std::vector<StrokeStyle> read_stroke_styles(Reader& reader) {
    std::vector<StrokeStyle> styles;
    HashSet<std::uint32_t> seen;  // a UID listed twice is read once
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        const StrokeStyleKind* kind = class_id == kDashed.class_id    ? &kDashed
                                      : class_id == kStriped.class_id ? &kStriped
                                                                      : nullptr;
        // The set is touched only for the two stroke classes.
        if (!kind || !seen.insert(uid).second) continue;
        if (auto style = read_stroke_style(reader, uid, *kind)) {
            styles.push_back(std::move(*style));
        } else {
            reader.push_warning("stroke style left out", [&] {
                return "stroke style " + decimal(uid) + " left out";
            });
        }
    }
    // Makes the result independent of the order in which the database lists the objects.
    std::stable_sort(styles.begin(), styles.end(),
                     [](const StrokeStyle& a, const StrokeStyle& b) { return a.uid < b.uid; });
    return styles;
}

}  // namespace quib
