// Colour policies, assigned profiles and rendering intent: attributes of
// designmap.xml's Document element.
#include <array>
#include <cstring>

#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPolicyChunk = 0x7C44;
constexpr std::uint32_t kProfilesChunk = 0x7C04;
constexpr std::uint32_t kIntentChunk = 0x7C08;
constexpr std::uint32_t kProfileClass = 0x7D03;
constexpr std::uint32_t kProfileNameChunk = 0x13C;

struct PolicyCode {
    std::array<std::uint8_t, 4> bytes;  // in file order
    const char* text;
};

// Matching is done byte by byte in the order written here, without regard to the document's byte
// order.
constexpr PolicyCode kPolicies[] = {
    {{'s', 'e', 'r', 'p'}, "PreserveEmbeddedProfiles"},
    {{'v', 'n', 'o', 'c'}, "ConvertToWorkingSpace"},
    {{' ', 'f', 'f', 'o'}, "ColorPolicyOff"},
    {{'l', 'i', 'd', 'p'}, "CombinationOfPreserveAndSafeCmyk"},
};

// The group must hold at least 4 bytes, as memcmp reads that many; the callers pass slices of
// exactly 4. An unknown code gives nullptr, and the attribute is then left out.
const char* policy_text(Bytes group) {
    for (const PolicyCode& code : kPolicies) {
        if (std::memcmp(group.data(), code.bytes.data(), 4) == 0) return code.text;
    }
    return nullptr;
}

// Only these three codes have a text. A code of 1, for example, gives nullptr, and
// read_rendering_intent then writes none of its attributes.
const char* intent_text(std::uint16_t code) {
    switch (code) {
        case 0: return "Perceptual";
        case 2: return "RelativeColorimetric";
        case 11: return "UseColorSettings";
        default: return nullptr;
    }
}

// The name of a profile object into `name`; false when the UID names none
// that reads. Only the lookup errors are returned.
Expected<bool> read_profile_name(Reader& reader, std::uint32_t uid, std::string& name) {
    // A UID without a known class gives an empty optional, which compares unequal to the class, so
    // this one test covers both an unknown UID and an object of another class.
    if (find_class_of_uid(reader.database(), uid) != kProfileClass) return false;
    auto chunk = reader.get_chunk(uid, kProfileNameChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // The minimum of 2 bytes also ensures that skipping the first byte can't fail, which is why
    // that result is ignored.
    if (!*chunk || (*chunk)->size() < 2) return false;
    Cursor cursor = reader.cursor(**chunk);
    (void)cursor.skip_bytes(1);
    auto text = cursor.read_tagged_string();
    if (!text) return false;
    name = std::move(*text);
    return true;
}

}  // namespace

StepResult read_colour_policies(PrefsStep& step) {
    auto chunk = step.chunk(kPolicyChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // The two policy codes fill bytes 4 to 11, so any length other than 12 is taken as another
    // layout and writes nothing. The codes are judged separately: an unknown RGB code does not
    // keep the CMYK policy from being written.
    if (!*chunk || (*chunk)->size() != 12) return {};
    const Bytes data = **chunk;
    if (const char* rgb = policy_text(data.subspan(4, 4))) step.push("Document", "RGBPolicy", rgb);
    if (const char* cmyk = policy_text(data.subspan(8, 4))) {
        step.push("Document", "CMYKPolicy", cmyk);
    }
    return {};
}

StepResult read_assigned_profiles(PrefsStep& step) {
    auto chunk = step.chunk(kProfilesChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    if (auto unused = cursor.read_u16(); !unused) return std::unexpected(unused.error());
    auto skipped_count = cursor.read_u32();
    if (!skipped_count) return std::unexpected(skipped_count.error());
    // The count is widened before multiplying. In 32 bits a count of 0x40000000 times 4 would wrap
    // to 0, and the cursor would stay in front of the skipped list.
    if (auto skipped = cursor.skip_bytes(std::uint64_t{*skipped_count} * 4); !skipped) {
        return skipped;
    }
    auto count = cursor.read_u32();
    if (!count) return std::unexpected(count.error());
    // The first UID is for RGB and the second for CMYK. With fewer than two entries neither is
    // written; entries after the second are not read.
    if (*count < 2) return {};
    for (const char* attribute : {"RGBProfile", "CMYKProfile"}) {
        auto uid = cursor.read_u32();
        if (!uid) return std::unexpected(uid.error());
        // UID 0 stands for no profile object and writes the bare "$ID/" without a lookup. A
        // non-zero UID whose name can't be read writes nothing for that attribute, and the loop
        // still goes on to the next.
        if (*uid == 0) {
            step.push("Document", attribute, "$ID/");
            continue;
        }
        std::string name;
        auto found = read_profile_name(step.reader, *uid, name);
        if (!found) return std::unexpected(found.error());
        if (*found) step.push("Document", attribute, std::move(name));
    }
    return {};
}

StepResult read_rendering_intent(PrefsStep& step) {
    auto chunk = step.chunk(kIntentChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // This text holds only when the chunk is absent. A chunk that is too short or has an unknown
    // code writes no attribute at all instead of falling back to it.
    const char* text = "UseColorSettings";
    if (*chunk) {
        // The code occupies bytes 2 and 3, so at least 4 bytes are needed.
        if ((*chunk)->size() <= 3) return {};
        text = intent_text(load_u16(**chunk, 2, step.order()));
        if (!text) return {};
    }
    // The document stores one code here, and it is written under all three attributes.
    for (const char* attribute : {"SolidColorIntent", "AfterBlendingIntent", "DefaultImageIntent"}) {
        step.push("Document", attribute, text);
    }
    return {};
}

}  // namespace quib
