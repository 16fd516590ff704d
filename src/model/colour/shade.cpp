// Pasted smooth shades: gradients held as ready-made shadings, and the
// document's one constant shade.
#include <bit>

#include "keyed_hash.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

// Turns the stored data of pasted smooth shades into shading contents in big-endian order, and
// picks out the first shade of the constant form. Both public readers walk the shade objects
// through for_each_shade_chunk and tell the forms apart by the sizes and codes in the chunk's
// header. Axial data goes through read_shading, which copies it field by field with ShadingCopy
// and checks it on the way. A shade whose data does not pass is left out with a warning, and the
// walk goes on.
constexpr std::uint32_t kShadeNameChunk = 0x5531;
constexpr std::uint32_t kShadeChunk = 0x5532;
// Within these 64 bytes the matrix starts at byte 4, the layout code is at 56 and the length of
// the contents at 60. The contents follow at byte 64.
constexpr std::uint64_t kShadeHeader = 64;
constexpr std::uint64_t kLayoutCodeAt = 56;
constexpr std::uint64_t kLengthAt = 60;
constexpr std::uint32_t kAxialLayout = 5;
// The 64 header bytes plus contents of 28: one 32-bit word and three 64-bit values.
constexpr std::uint64_t kConstantShadeChunk = 92;
constexpr std::uint32_t kConstantShadeLength = 28;
// The smallest function a count of functions can stand for.
constexpr std::uint64_t kMinFunctionBytes = 50;

// Copies what it reads to a big-endian image; fails with the cursor's
// overrun or with a field that holds a value other than its fixed one.
class ShadingCopy {
public:
    // Fields keep their width in the copy, so the output cannot outgrow the input and one
    // reservation is enough.
    ShadingCopy(Bytes data, ByteOrder order, std::uint8_t string_tag)
        : c_(data, order, string_tag) {
        out_.reserve(data.size());
    }

    std::uint64_t remaining() const { return c_.remaining(); }
    // Moves the image out, so it must be the last call on the object.
    std::vector<std::uint8_t> take() { return std::move(out_); }

    Expected<std::uint16_t> u16() {
        auto v = c_.read_u16();
        if (v) put(*v, 2);
        return v;
    }
    Expected<std::uint32_t> u32() {
        auto v = c_.read_u32();
        if (v) put(*v, 4);
        return v;
    }
    Expected<void> u16s(int n) {
        for (int i = 0; i < n; ++i) {
            if (auto v = u16(); !v) return failed(v.error());
        }
        return {};
    }
    // n doubles, each rewritten as its 64-bit pattern.
    Expected<void> f64s(std::uint64_t n) {
        // Moving the bits as integers keeps every pattern exact, NaN payloads included; only the
        // byte order changes.
        for (std::uint64_t i = 0; i < n; ++i) {
            auto v = c_.read_u64();
            if (!v) return failed(v.error());
            put(*v, 8);
        }
        return {};
    }
    // Single bytes have no byte order, so these are copied as they stand.
    Expected<void> raw(std::uint64_t n) {
        auto bytes = c_.read_bytes(n);
        if (!bytes) return failed(bytes.error());
        out_.insert(out_.end(), bytes->begin(), bytes->end());
        return {};
    }
    // A 32-bit field that must hold `expected`.
    Expected<void> fixed(std::string_view name, std::uint32_t expected) {
        // The value is already in the image when it is compared. This does no harm because
        // read_shading drops the whole image on any error.
        auto v = u32();
        if (!v) return failed(v.error());
        if (*v != expected) {
            return corrupt("shading " + std::string(name) + " " + std::to_string(*v) +
                           " is not known");
        }
        return {};
    }
    // Six numbers; fewer than 48 bytes left fails before any is read.
    Expected<void> six_numbers() {
        if (remaining() < 48) return corrupt("6 shading numbers");
        return f64s(6);
    }
    // A count n, then 2n numbers.
    Expected<void> number_list() {
        auto n = u32();
        if (!n) return failed(n.error());
        // Widened before doubling: a count of 0x80000000 would wrap to 0 in 32 bits and pass the
        // next test.
        const std::uint64_t numbers = 2 * std::uint64_t{*n};
        // Dividing what remains avoids an overflowing product. A count of 3 means 6 numbers, which
        // need 48 bytes.
        if (numbers > remaining() / 8) return corrupt(std::to_string(numbers) + " shading numbers");
        return f64s(numbers);
    }

private:
    void put(std::uint64_t v, int width) {
        // Most significant byte first: 0x1234 with width 2 is written as 0x12, then 0x34.
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
            out_.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }

    Cursor c_;
    std::vector<std::uint8_t> out_;
};

// Copies one function, whose fields must be taken in exactly this order. With four empty number
// lists and no samples they add up to 50 bytes, which is the value of kMinFunctionBytes.
Expected<void> copy_function(ShadingCopy& s) {
    if (auto ok = s.fixed("function type", 0); !ok) return ok;
    if (auto ok = s.fixed("function inputs", 1); !ok) return ok;
    if (auto ok = s.fixed("function outputs", 1); !ok) return ok;
    if (auto v = s.u16(); !v) return failed(v.error());
    if (auto ok = s.number_list(); !ok) return ok;
    if (auto v = s.u16(); !v) return failed(v.error());
    if (auto ok = s.number_list(); !ok) return ok;
    if (auto v = s.u32(); !v) return failed(v.error());
    if (auto ok = s.number_list(); !ok) return ok;
    if (auto ok = s.number_list(); !ok) return ok;
    if (auto v = s.u16(); !v) return failed(v.error());
    if (auto v = s.u32(); !v) return failed(v.error());
    if (auto ok = s.fixed("bits per sample", 8); !ok) return ok;
    // Samples are fixed at 8 bits just above, so this count is also the number of bytes to copy.
    auto samples = s.u32();
    if (!samples) return failed(samples.error());
    return s.raw(*samples);
}

// The UIDs of the shade objects with their chunk 0x5532; objects that cannot
// be loaded or lack the chunk are passed over, and a UID listed twice is read once.
template <class Visit>
void for_each_shade_chunk(Reader& reader, Visit visit) {
    HashSet<std::uint32_t> seen;
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        // The class is tested first, so only shade uids enter the set.
        if (class_id != kPastedSmoothShadeClass || !seen.insert(uid).second) continue;
        auto chunk = reader.get_chunk(uid, kShadeChunk);
        if (!chunk || !*chunk) continue;
        // The visitor returns false to end the walk early and true to go on to the next shade.
        if (!visit(uid, Bytes(**chunk))) return;
    }
}

}  // namespace

Expected<std::vector<std::uint8_t>> read_shading(ByteOrder order, std::uint8_t string_tag,
                                                 Bytes data) {
    ShadingCopy s(data, order, string_tag);
    if (auto ok = s.six_numbers(); !ok) return failed(ok.error());
    if (auto ok = s.u16s(4); !ok) return failed(ok.error());
    if (auto ok = s.fixed("colour space", 2); !ok) return failed(ok.error());
    auto functions = s.u32();
    if (!functions) return failed(functions.error());
    // Refuses a count that the remaining bytes could not hold even with the smallest functions,
    // before the loop starts. With 120 bytes left, at most 2 functions are accepted.
    if (*functions > s.remaining() / kMinFunctionBytes) {
        return corrupt(std::to_string(*functions) + " shading functions");
    }
    for (std::uint32_t i = 0; i < *functions; ++i) {
        if (auto ok = copy_function(s); !ok) return failed(ok.error());
    }
    if (auto ok = s.fixed("extend code", 4); !ok) return failed(ok.error());
    if (auto ok = s.six_numbers(); !ok) return failed(ok.error());
    if (auto ok = s.fixed("end code", 2); !ok) return failed(ok.error());
    if (auto ok = s.u16s(2); !ok) return failed(ok.error());
    // The layout has to account for every byte, so leftovers mean the data was not what the fields
    // claimed.
    if (s.remaining() != 0) {
        return corrupt(std::to_string(s.remaining()) + " bytes after the shading data");
    }
    return s.take();
}

// A missing or unreadable name gives nothing and no error; callers keep the shade without one.
std::optional<FlaggedString> read_shade_name(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kShadeNameChunk);
    if (!chunk || !*chunk) return std::nullopt;
    Cursor c = reader.cursor(**chunk);
    auto name = c.read_flag_and_string();
    if (!name) return std::nullopt;
    return std::move(*name);
}

std::optional<ConstantShade> read_constant_shade(Reader& reader) {
    std::optional<ConstantShade> found;
    const ByteOrder order = reader.byte_order();
    for_each_shade_chunk(reader, [&](std::uint32_t uid, Bytes data) {
        // The size is compared first, so the load at byte 60 and those up to byte 92 stay inside
        // the chunk.
        if (data.size() != kConstantShadeChunk ||
            load_u32(data, kLengthAt, order) != kConstantShadeLength) {
            return true;
        }
        ConstantShade shade;
        shade.contents_word = load_u32(data, 64, order);
        shade.contents_values = {load_u64(data, 68, order), load_u64(data, 76, order),
                                 load_u64(data, 84, order)};
        shade.uid = uid;
        shade.name = read_shade_name(reader, uid);
        found = std::move(shade);
        // Ends the walk, so the first match in the database's order is the one returned.
        return false;
    });
    return found;
}

std::vector<PastedSmoothShade> read_pasted_smooth_shades(Reader& reader) {
    std::vector<PastedSmoothShade> shades;
    const ByteOrder order = reader.byte_order();
    for_each_shade_chunk(reader, [&](std::uint32_t uid, Bytes data) {
        // Shades of another layout are passed over without a warning.
        if (data.size() < kShadeHeader || load_u32(data, kLayoutCodeAt, order) != kAxialLayout) {
            return true;
        }
        // Held in 64 bits so that adding the header size cannot wrap, even for a length of
        // 0xFFFFFFFF.
        const std::uint64_t length = load_u32(data, kLengthAt, order);
        Expected<std::vector<std::uint8_t>> contents =
            length + kShadeHeader != data.size()
                ? corrupt(std::to_string(length) + " bytes of shading data in a chunk of " +
                          std::to_string(data.size()))
                : read_shading(order, reader.string_tag(), data.subspan(kShadeHeader));
        if (!contents) {
            reader.push_warning("pasted smooth shade left out", [&] {
                return "pasted smooth shade " + decimal(uid) + " left out: " +
                       shown_error(contents.error());
            });
            return true;
        }
        PastedSmoothShade shade;
        shade.contents = std::move(*contents);
        // Element i sits at byte 4 + 8 * i of the header, so the second is at 12.
        for (std::size_t i = 0; i < shade.matrix.size(); ++i) {
            shade.matrix[i] = std::bit_cast<double>(load_u64(data, 4 + 8 * i, order));
        }
        shade.uid = uid;
        shade.name = read_shade_name(reader, uid);
        shades.push_back(std::move(shade));
        return true;
    });
    return shades;
}

}  // namespace quib
