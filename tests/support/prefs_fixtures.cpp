/*
 * Collects a description of a document through chained calls, then builds it into bytes, opens
 * those and runs the preference reader on the result. The description is only data until an
 * OpenedPrefsDocument is constructed from it; changes made afterwards do not reach the opened
 * document. Building and opening happen once, in the constructor, while preferences can be read
 * from the opened document repeatedly.
 */
#include "prefs_fixtures.hpp"

#include <algorithm>
#include <stdexcept>

#include "container.hpp"
#include "model/reader.hpp"

namespace quib::fixture::prefs {

namespace {

constexpr std::uint32_t kPreferenceClass = 0x2202;
constexpr std::uint32_t kUiColourClass = 0x1F11;
constexpr std::uint32_t kProfileClass = 0x7D03;
constexpr std::uint32_t kRootClass = 0xE01;

}  // namespace

PrefsDocument& PrefsDocument::chunk(std::uint32_t tag, ByteVec data) {
    prefs.push_back({tag, std::move(data)});
    return *this;
}

PrefsDocument& PrefsDocument::zeros(std::uint32_t tag, std::size_t n) {
    return chunk(tag, ByteVec(n, 0));
}

PrefsDocument& PrefsDocument::object(std::uint32_t uid, std::uint32_t class_id,
                                     std::vector<Chunk> chunks) {
    // The chunks are encoded as a run right here, while those in prefs and root wait until the
    // document is opened. Set the byte order before the first call, or the object keeps the old
    // one.
    objects.push_back({uid, class_id, chunk_run(order, chunks), {}});
    return *this;
}

PrefsDocument& PrefsDocument::ui_colour(std::uint32_t uid, double red, double green,
                                        double blue) {
    return object(uid, kUiColourClass, {{0x1F01, ui_colour_body(order, red, green, blue)}});
}

PrefsDocument& PrefsDocument::profile(std::uint32_t uid, std::string_view name) {
    ByteWriter w(order);
    w.u8(0).bytes(encode_unflagged_string(order, name));
    return object(uid, kProfileClass, {{0x13C, w.take()}});
}

PrefsDocument& PrefsDocument::version_record(std::uint16_t second_code) {
    ByteWriter w(order);
    // The second code starts at byte 12: 4 bytes for the leading 1, then four 16-bit values of 2
    // bytes each.
    w.u32(1).u16(0).u16(7).u16(0).u16(0).u16(second_code);
    w.bytes(encode_string(order, "16.4.0.55", false));
    w.u16(0).u32(0).u32(0);
    root.push_back({0x1D8, w.take()});
    return *this;
}

ByteVec ui_colour_body(ByteOrder order, double red, double green, double blue) {
    ByteWriter w(order);
    w.u32(5).u16(3).f64(red).f64(green).f64(blue);
    return w.take();
}

OpenedPrefsDocument::OpenedPrefsDocument(const PrefsDocument& spec)
    : major_(spec.major), minor_(spec.minor) {
    InddSpec indd;
    indd.set_document(spec.order, spec.major, spec.minor);
    indd.objects.push_back({1, kRootClass, chunk_run(spec.order, spec.root), {}});
    // Without the preference object, chunks collected in prefs are ignored.
    if (spec.has_preference_object) {
        indd.objects.push_back(
            {spec.prefs_uid, kPreferenceClass, chunk_run(spec.order, spec.prefs), {}});
    }
    for (const ObjectSpec& object : spec.objects) indd.objects.push_back(object);
    // Objects were added in call order after the root and preference objects. Sorting by UID puts,
    // for example, an object 5 between the root at 1 and a preference object at 12.
    std::sort(indd.objects.begin(), indd.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    bytes_ = build_indd(indd).bytes;
    auto header = parse_container_header(bytes_);
    if (!header) throw std::runtime_error("fixture header: " + display_error(header.error()));
    auto db = open_database(*header);
    if (!db) throw std::runtime_error("fixture database: " + display_error(db.error()));
    db_ = std::move(*db);
    // These entries are added only after opening, so build_indd never sees them and writes no
    // object for them. The list is then sorted again because they were appended at its end.
    for (const auto& entry : spec.unreadable) db_.uid_classes.push_back(entry);
    std::sort(db_.uid_classes.begin(), db_.uid_classes.end());
}

Expected<Preferences> OpenedPrefsDocument::build(std::vector<std::string>* warnings) const {
    Reader reader(db_);
    auto prefs = build_preferences(reader, major_, minor_);
    // Warnings replace the vector's former contents, and are handed over even when the build
    // failed. Each call has its own Reader, so none carry over from an earlier call.
    if (warnings) *warnings = reader.warnings();
    return prefs;
}

Expected<Preferences> read_preferences(const PrefsDocument& spec,
                                       std::vector<std::string>* warnings) {
    return OpenedPrefsDocument(spec).build(warnings);
}

}  // namespace quib::fixture::prefs
