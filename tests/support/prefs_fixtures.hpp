// Documents with a preference object, for the tests of the preference reader
// and of Resources/Preferences.xml: the preference object's chunks, the UI
// colours and profiles it names, and the root's version record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.hpp"
#include "indd_builder.hpp"
#include "model/prefs/prefs.hpp"

namespace quib::fixture::prefs {

struct PrefsDocument {
    ByteOrder order = ByteOrder::Little;
    std::uint32_t major = 16;
    std::uint32_t minor = 4;
    std::uint32_t prefs_uid = 12;
    bool has_preference_object = true;
    std::vector<Chunk> prefs;  // chunks of the preference object
    std::vector<Chunk> root;   // chunks of UID 1
    std::vector<ObjectSpec> objects;
    // UID-to-class entries without a record: reading them fails.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unreadable;

    explicit PrefsDocument(ByteOrder o = ByteOrder::Little) : order(o) {}

    ByteWriter writer() const { return ByteWriter(order); }
    PrefsDocument& chunk(std::uint32_t tag, ByteVec data);
    // A chunk of `n` zero bytes.
    PrefsDocument& zeros(std::uint32_t tag, std::size_t n);
    PrefsDocument& object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks);
    PrefsDocument& ui_colour(std::uint32_t uid, double red, double green, double blue);
    PrefsDocument& profile(std::uint32_t uid, std::string_view name);
    // One version record in the root whose fifth 16-bit value is `second_code`.
    PrefsDocument& version_record(std::uint16_t second_code);
};

// The body of a UI colour's chunk 0x1F01 holding an RGB colour.
ByteVec ui_colour_body(ByteOrder order, double red, double green, double blue);

// The document built and opened, kept alive while its reader is used.
class OpenedPrefsDocument {
public:
    explicit OpenedPrefsDocument(const PrefsDocument& spec);
    OpenedPrefsDocument(const OpenedPrefsDocument&) = delete;
    OpenedPrefsDocument& operator=(const OpenedPrefsDocument&) = delete;

    const ObjectDatabase& db() const { return db_; }
    // build_preferences with `spec`'s version; the reader's warnings into `warnings`.
    Expected<Preferences> build(std::vector<std::string>* warnings = nullptr) const;

private:
    ByteVec bytes_;
    ObjectDatabase db_;
    std::uint32_t major_;
    std::uint32_t minor_;
};

Expected<Preferences> read_preferences(const PrefsDocument& spec,
                                       std::vector<std::string>* warnings = nullptr);

}  // namespace quib::fixture::prefs
