// Shared helpers of the preference reader tests: the settings of a record as
// texts, and tables of chunk setups with the settings they must give.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "idml/format.hpp"
#include "prefs_fixtures.hpp"

namespace quib::fixture::prefs {

// The components go through format_number, so expected texts must be written the way it prints
// numbers.
inline std::string colour_text(const UiColour& c) {
    return format_number(c.red) + " " + format_number(c.green) + " " + format_number(c.blue);
}

// Typed text gives "text (type)" and pairs give "name:value" with single spaces between them.
// Another kind of value, such as a node list, gives an empty text, so a test that cares about it
// must look at the entry itself.
inline std::string property_text(const PreferencePropertyEntry& entry) {
    std::string text;
    if (const auto* typed = std::get_if<PreferenceTypedText>(&entry.value)) {
        text = typed->text + " (" + typed->type + ")";
    } else if (const auto* pairs = std::get_if<PreferencePairs>(&entry.value)) {
        for (const auto& [name, value] : *pairs) text += (text.empty() ? "" : " ") + name + ":" + value;
    }
    return text;
}

// Every setting as "Element/Attribute=value": entries, then colours, then
// Properties values, each list in its own order.
inline std::vector<std::string> settings_of(const Preferences& prefs) {
    std::vector<std::string> out;
    for (const auto& e : prefs.entries) out.push_back(e.element + "/" + e.attribute + "=" + e.value);
    for (const auto& c : prefs.colour_entries) {
        out.push_back(c.element + "/" + c.attribute + "=" + colour_text(c.colour));
    }
    for (const auto& p : prefs.property_entries) {
        out.push_back(p.element + "/" + p.name + "=" + property_text(p));
    }
    return out;
}

// The settings whose attribute is one of `attributes`, without the element.
inline std::vector<std::string> watched(const Preferences& prefs, const std::vector<std::string>& attributes) {
    // The result keeps the order of settings_of, not that of `attributes`, and the same attribute
    // on two elements gives two entries.
    std::vector<std::string> out;
    for (const std::string& setting : settings_of(prefs)) {
        // The first slash and the first equals sign count, so the value may hold either. In
        // "IndexHeaderSetting/HeaderSetName=$ID/Set" they are at 18 and 32, which gives the 13
        // characters of HeaderSetName.
        const std::size_t slash = setting.find('/');
        const std::size_t equals = setting.find('=');
        const std::string attribute = setting.substr(slash + 1, equals - slash - 1);
        if (std::find(attributes.begin(), attributes.end(), attribute) != attributes.end()) {
            out.push_back(setting.substr(slash + 1));
        }
    }
    return out;
}

// Uses EXPECT because the fatal assertions need a function that returns void. After a failed read
// the caller goes on with empty Preferences.
inline Preferences read_ok(const PrefsDocument& doc, std::vector<std::string>* warnings = nullptr) {
    auto prefs = read_preferences(doc, warnings);
    EXPECT_TRUE(prefs) << error_text(prefs);
    return prefs ? std::move(*prefs) : Preferences{};
}

// One chunk setup, the attributes watched, and what they must be.
struct BoundaryCase {
    const char* name;
    std::function<void(PrefsDocument&)> setup;
    std::vector<std::string> watch;
    std::vector<std::string> expected;
};

// A case passes only without warnings, so setups that should warn need a test of their own. A
// failed read ends the run, and the cases after it are not tried.
inline void run_cases(const std::vector<BoundaryCase>& cases) {
    for (const BoundaryCase& c : cases) {
        PrefsDocument doc;
        c.setup(doc);
        std::vector<std::string> warnings;
        auto prefs = read_preferences(doc, &warnings);
        ASSERT_TRUE(prefs) << c.name << ": " << error_text(prefs);
        EXPECT_EQ(watched(*prefs, c.watch), c.expected) << c.name;
        EXPECT_TRUE(warnings.empty()) << c.name;
    }
}

inline ByteVec le_bytes(std::function<void(ByteWriter&)> write) {
    ByteWriter w(ByteOrder::Little);
    write(w);
    return w.take();
}

// A chunk of `size` zero bytes with a 16- or 32-bit value or a double at an offset.
inline ByteVec with_u16(ByteVec b, std::size_t at, std::uint16_t v) {
    // Low byte first. The vector is taken by value, so calls can be nested to set several fields;
    // at + 1 must lie inside it, as nothing checks the range.
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return b;
}
inline ByteVec with_u16(std::size_t size, std::size_t at, std::uint16_t v) {
    return with_u16(ByteVec(size, 0), at, v);
}
inline ByteVec with_u32(ByteVec b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}
inline ByteVec with_u32(std::size_t size, std::size_t at, std::uint32_t v) {
    return with_u32(ByteVec(size, 0), at, v);
}
inline ByteVec with_f64(ByteVec b, std::size_t at, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return b;
}

// The first text goes to bytes 4 to 7 and the second to bytes 8 to 11. A smaller size cuts the
// second one: 10 keeps two of its characters. The size must be at least 8.
inline ByteVec policies(std::string_view rgb, std::string_view cmyk, std::size_t size = 12) {
    ByteVec b(size, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        b[4 + i] = static_cast<std::uint8_t>(rgb[i]);
        if (8 + i < size) b[8 + i] = static_cast<std::uint8_t>(cmyk[i]);
    }
    return b;
}

// The count is separate from the list, so a chunk can claim more or fewer entries than it holds.
inline ByteVec profile_list(std::vector<std::uint32_t> uids, std::uint32_t count) {
    return le_bytes([&](ByteWriter& w) {
        w.u16(0).u32(1).u32(0xFFFF).u32(count);
        for (std::uint32_t uid : uids) w.u32(uid);
    });
}

// Six codes of 4 bytes and four doubles of 8 make 24 + 32 = 56, the default size. A smaller size
// drops the last values and a larger one adds zeros.
inline ByteVec units(std::array<std::uint32_t, 6> codes, std::size_t size = 56) {
    ByteVec b = le_bytes([&](ByteWriter& w) {
        for (std::uint32_t code : codes) w.u32(code);
        w.f64(10).f64(20.5).f64(0.25).f64(72);
    });
    b.resize(size, 0);
    return b;
}

}  // namespace quib::fixture::prefs
