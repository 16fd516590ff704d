/*
 * Builds document-level records with a ByteWriter, field by field in the byte order asked for, and
 * returns the finished bytes. Where a function takes a count apart from its entries, it writes
 * that count as given, so a test can store one that disagrees with the entries that follow.
 */
#include "record_fixtures.hpp"

namespace quib::fixture::records {

ByteVec style_mapping_block(ByteOrder order, const std::array<std::vector<MappingSpec>, 5>& groups) {
    ByteWriter w(order);
    for (const auto& group : groups) {
        // Each group carries its own number of mappings, so an empty group is still present as a
        // zero count.
        w.u32(static_cast<std::uint32_t>(group.size()));
        for (const MappingSpec& m : group) {
            w.bytes(flagged(order, m.source)).bytes(flagged(order, m.destination)).u32(m.rule);
        }
    }
    return w.take();
}

ByteVec version_records(ByteOrder order, std::uint32_t count,
                        const std::vector<VersionRecordSpec>& records) {
    ByteWriter w(order);
    w.u32(count);
    for (const VersionRecordSpec& r : records) {
        for (std::uint16_t word : r.words) w.u16(word);
        // Each record ends in ten zero bytes: one 16-bit and two 32-bit values.
        w.bytes(flagged(order, r.text)).u16(0).u32(0).u32(0);
    }
    return w.take();
}

ByteVec user_records(ByteOrder order, std::uint32_t count, const std::vector<UserSpec>& users) {
    ByteWriter w(order);
    w.u32(count);
    for (const UserSpec& user : users) {
        // The name is encoded first and then patched in place. The flag replaces the low byte of
        // the first word, which is at index 0 in little endian and at 1 in big endian.
        ByteVec name = encode_string(order, user.name, false);
        // The flag and the tag share the first 16-bit word in either order.
        name[order == ByteOrder::Little ? 0 : 1] = user.flag;
        name[2] = user.script;
        w.bytes(name).u32(0);
    }
    return w.take();
}

ByteVec link_source_pairs(ByteOrder order, std::uint32_t count,
                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    ByteWriter w(order);
    w.u32(0).u32(count);
    for (const auto& [value, key] : pairs) w.u32(value).u32(key);
    return w.take();
}

ByteVec mojikumi_settings(ByteOrder order, std::uint32_t count, const std::vector<AkiSpec>& entries,
                          std::uint16_t based_on) {
    ByteWriter w(order);
    w.zeros(8).u32(count);
    for (const AkiSpec& e : entries) {
        // An entry takes 34 bytes: two 16-bit values, three doubles and three more 16-bit values.
        w.u16(e.target).u16(e.side).f64(e.minimum).f64(e.desired).f64(e.maximum);
        w.u16(e.priority).u16(e.does_not_float).u16(e.side_after);
    }
    w.zeros(8).u16(based_on);
    return w.take();
}

ByteVec kinsoku_characters(ByteOrder order, const std::array<std::string, 5>& texts) {
    ByteWriter w(order);
    std::array<std::u16string, 5> units;
    for (std::size_t i = 0; i < 5; ++i) {
        units[i] = utf16_units(texts[i]);
        // The count is in UTF-16 units, so a character outside the basic plane counts as two. The
        // converted texts are kept because all five counts come before the first text.
        w.u16(static_cast<std::uint16_t>(units[i].size()));
    }
    for (const std::u16string& text : units) {
        for (char16_t unit : text) w.u16(unit);
    }
    return w.take();
}

ByteVec text_variable(ByteOrder order, std::string_view name, std::string_view format,
                      std::uint32_t kind, const ByteVec& rest) {
    ByteWriter w(order);
    w.bytes(encode_counted_text(order, name)).bytes(encode_counted_text(order, format));
    w.u32(kind).bytes(rest);
    return w.take();
}

ByteVec text_variable_settings(ByteOrder order, std::uint32_t first, std::uint32_t second,
                               std::uint32_t third, std::string_view before,
                               std::string_view after) {
    ByteWriter w(order);
    w.u32(first).u32(second).u32(third);
    w.bytes(encode_counted_text(order, before)).bytes(encode_counted_text(order, after));
    return w.take();
}

ByteVec grid_data(ByteOrder order, std::uint32_t font_uid, std::string_view style, double size) {
    ByteWriter w(order);
    w.u32(font_uid).bytes(flagged(order, style));
    w.f64(size).f64(1).f64(2).f64(100).f64(100);
    // Four different values, so a test can tell which one a reader took for which field.
    w.u32(1).u32(2).u32(3).u32(4);
    return w.take();
}

}  // namespace quib::fixture::records
