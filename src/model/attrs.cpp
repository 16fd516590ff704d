/*
 * Turns the stored bytes of attribute lists into typed values and answers lookups by attribute id.
 * parse_attribute_list walks the entries with a cursor and hands the first item of each to the
 * decoder it was given, which picks a layout by attribute id, sub-id or length. Bytes that do not
 * fit their layout become a Raw value, or a style list with unreadable items, while an entry or
 * item cut short fails the whole list. The entries then move into an AttributeList, which keeps
 * their stored order, finds the first entry of an id, and tells the tracker, if there is one,
 * which ids were present and which were found.
 */
#include "model/attrs.hpp"

#include <algorithm>
#include <bit>
#include <charconv>

#include "model/strings.hpp"
#include "text.hpp"

namespace quib {

namespace {

// The first allocation of a list, whatever its stored count says.
constexpr std::uint64_t kFirstAllocation = 1024;

// Sub-item 1 with this sub-id turns an Unsigned value into an UnsignedPair.
constexpr std::uint32_t kSecondNumberSubId = 0x6E64;

using V = AttributeValue;

// The fallback of the decoders. It copies the bytes, so the value does not depend on the buffer
// they were read from, and keeps the sub-id beside them.
V raw_attribute_value(std::uint32_t sub_id, Bytes bytes) {
    return V{V::Raw{sub_id, std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
}

// Loads the eight bytes as an integer in the given byte order and reinterprets the bits, so no
// number is converted. The callers check the length first.
double f64_at(Bytes bytes, std::uint64_t at, ByteOrder order) {
    return std::bit_cast<double>(load_u64(bytes, at, order));
}

// A flag byte, then a tagged string; the flag is not kept.
std::optional<std::string> read_flagged_text(Cursor& cursor) {
    if (cursor.remaining() == 0) return std::nullopt;
    auto string = cursor.read_flag_and_string();
    if (!string) return std::nullopt;
    return std::move(string->text);
}

// The whole payload, flag byte included, goes into the Raw value when the string cannot be read,
// since `bytes` is untouched by the cursor.
V decode_flagged_text(ByteOrder order, std::uint8_t string_tag, std::uint32_t sub_id, Bytes bytes) {
    Cursor cursor(bytes, order, string_tag);
    auto text = read_flagged_text(cursor);
    if (!text) return raw_attribute_value(sub_id, bytes);
    return V{V::Text{std::move(*text)}};
}

// An unsigned 32-bit unit count, then that many units in text segments.
std::optional<std::string> read_counted_utf16_text(Cursor& cursor) {
    auto text = cursor.read_counted_utf16_string();
    if (!text) return std::nullopt;
    return std::move(*text);
}

// Fixed-width numbers, read with a cursor that the caller checked to hold them.
V::UnsignedPair read_unsigned_pair(Cursor& cursor) {
    const std::uint32_t first = *cursor.read_u32();
    return {first, *cursor.read_u32()};
}

// The same eight bytes as an UnsignedPair, but a type of its own, so that users of the value can
// tell the two apart.
V read_bullet_pair_value(Cursor& cursor) {
    const auto pair = read_unsigned_pair(cursor);
    return V{V::BulletPair{pair.first, pair.second}};
}

// Each read is dereferenced unchecked: the caller must have made sure of twelve bytes.
V read_unsigned_triple_value(Cursor& cursor) {
    V::UnsignedTriple triple;
    for (std::uint32_t& v : triple.values) v = *cursor.read_u32();
    return V{triple};
}

// Reads m 16-bit units one by one; the first failure ends the reading.
std::optional<std::vector<std::uint16_t>> read_u16_units(Cursor& cursor, std::uint64_t m) {
    std::vector<std::uint16_t> units;
    // The reservation is bounded by what the data can hold: with m at 65535 and ten bytes left,
    // room is made for five units, not 65535.
    units.reserve(static_cast<std::size_t>(std::min(m, cursor.remaining() / 2)));
    for (std::uint64_t i = 0; i < m; ++i) {
        auto unit = cursor.read_u16();
        if (!unit) return std::nullopt;
        units.push_back(*unit);
    }
    return units;
}

// A 16-bit count, then for each stop a double position, a 16-bit alignment, one more unit if the
// alignment is 3, and a leader as a 16-bit length with its units. A stop takes at least 12 bytes;
// a list of one stop with a one-unit leader takes 2 + 8 + 2 + 2 + 2 = 16. A short read gives
// nothing at all, not the stops read so far.
std::optional<V::TabList> read_tab_list(Cursor& cursor) {
    auto count = cursor.read_u16();
    if (!count) return std::nullopt;
    V::TabList list;
    for (std::uint16_t i = 0; i < *count; ++i) {
        TabStop stop;
        auto position = cursor.read_f64();
        if (!position) return std::nullopt;
        stop.position = *position;
        auto alignment = cursor.read_u16();
        if (!alignment) return std::nullopt;
        stop.alignment = *alignment;
        // Only this alignment stores the extra unit. Reading it for another, or leaving it out
        // here, would take the leader's length from the wrong place.
        if (stop.alignment == 3) {
            auto unit = cursor.read_u16();
            if (!unit) return std::nullopt;
            stop.alignment_character = utf16_to_string(std::span(&*unit, 1));
        }
        auto leader_length = cursor.read_u16();
        if (!leader_length) return std::nullopt;
        auto leader = read_u16_units(cursor, *leader_length);
        if (!leader) return std::nullopt;
        stop.leader = utf16_to_string(*leader);
        list.stops.push_back(std::move(stop));
    }
    // Bytes left over mean the layout was not this one, so the caller keeps the payload raw.
    if (cursor.remaining() != 0) return std::nullopt;
    return list;
}

// A 16-bit count, then eight bytes a feature: a four-byte tag and a 32-bit value. Three features
// make 2 + 3 * 8 = 26 bytes, and neither fewer nor more are accepted.
std::optional<V::FeatureList> read_feature_list(Cursor& cursor) {
    auto count = cursor.read_u16();
    if (!count) return std::nullopt;
    V::FeatureList list;
    // A count larger than the data allows reserves no more than the data: 24 bytes left make room
    // for three features, whatever the count.
    list.features.reserve(std::min<std::size_t>(*count, cursor.remaining() / 8));
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto tag = cursor.read_bytes(4);
        if (!tag) return std::nullopt;
        // A tag must be printable ASCII, space included; one other byte refuses the whole list.
        if (std::any_of(tag->begin(), tag->end(), [](std::uint8_t b) { return b < 0x20 || b > 0x7E; })) {
            return std::nullopt;
        }
        auto value = cursor.read_u32();
        if (!value) return std::nullopt;
        list.features.push_back(Feature{std::string(tag->begin(), tag->end()), *value});
    }
    if (cursor.remaining() != 0) return std::nullopt;
    return list;
}

// A 16-bit byte length, that many UTF-8 bytes, then a 32-bit value that
// must be there and is not kept; nothing may follow.
std::optional<std::string> read_length_text(Cursor& cursor) {
    auto length = cursor.read_u16();
    if (!length) return std::nullopt;
    auto bytes = cursor.read_bytes(*length);
    // The order matters: the 32-bit value is read only after the text, and the end is tested only
    // after both. A text of three bytes therefore needs a payload of exactly 2 + 3 + 4 = 9.
    if (!bytes || !cursor.read_u32() || cursor.remaining() != 0) return std::nullopt;
    if (!is_valid_utf8(*bytes)) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Reads `count` items into `items`. The style number is read here and passed to `read_item`, which
// must take the rest of its item from the same cursor, as the next style number is expected right
// after it. On false, `items` may hold the items read before the failure, so the caller must not
// use it.
template <class Item, class ReadItem>
bool read_style_items(Cursor& cursor, std::uint32_t count, std::vector<Item>& items,
                      ReadItem read_item) {
    // Each item takes at least four bytes, so the loop ends with the data.
    for (std::uint32_t i = 0; i < count; ++i) {
        auto style = cursor.read_u32();
        if (!style) return false;
        auto item = read_item(*style);
        if (!item) return false;
        items.push_back(std::move(*item));
    }
    // A list that ends before its data does is refused as well, so true means exactly `count`
    // items and nothing after them.
    return cursor.remaining() == 0;
}

// These three ids share one layout, a 32-bit count and then items that start with a style number;
// they differ in what follows that number.
constexpr std::uint32_t kNestedStyles = 0x1B75;
constexpr std::uint32_t kGrepStyles = 0x1BBA;
constexpr std::uint32_t kLineStyles = 0x1BBB;

// Under four bytes there is no count, and the payload stays raw. Otherwise the result is a
// StyleList that keeps the stored count even when its items cannot be read; in that case the bytes
// themselves are not kept.
V decode_style_list(ByteOrder order, std::uint8_t string_tag, std::uint32_t attribute_id,
                    std::uint32_t sub_id, Bytes bytes) {
    if (bytes.size() < 4) return raw_attribute_value(sub_id, bytes);
    Cursor cursor(bytes, order, string_tag);
    const std::uint32_t count = *cursor.read_u32();
    // The items start as Unreadable and are replaced only after the whole list was read, so a
    // half-read list never shows.
    V::StyleList list{count, V::Unreadable{}};
    bool ok = false;
    if (attribute_id == kNestedStyles) {
        std::vector<NestedStyle> items;
        ok = read_style_items(cursor, count, items, [&](std::uint32_t style) {
            // The returns all name `item` because the lambda's return type is deduced; a bare
            // std::nullopt beside it would not compile.
            std::optional<NestedStyle> item;
            auto text = read_counted_utf16_text(cursor);
            if (!text) return item;
            auto parsed = parse_nested_style_delimiter(*text);
            // A delimiter the parser does not know makes this item empty, and with it the whole
            // list unreadable.
            if (!parsed) return item;
            item = NestedStyle{std::move(parsed->delimiter), style, parsed->repetition,
                               parsed->inclusive};
            return item;
        });
        if (ok) list.items = std::move(items);
    } else if (attribute_id == kGrepStyles) {
        std::vector<GrepStyle> items;
        ok = read_style_items(cursor, count, items, [&](std::uint32_t style) {
            std::optional<GrepStyle> item;
            if (auto text = read_counted_utf16_text(cursor)) item = GrepStyle{std::move(*text), style};
            return item;
        });
        // Moved in only when complete; the count and the number of items then agree.
        if (ok) list.items = std::move(items);
    } else {
        // Line styles: the caller passes no id but the three, so this branch needs no test. Each
        // item is eight bytes, a style and a line count.
        std::vector<LineStyle> items;
        ok = read_style_items(cursor, count, items, [&](std::uint32_t style) {
            std::optional<LineStyle> item;
            if (auto lines = cursor.read_u32()) item = LineStyle{style, *lines};
            return item;
        });
        if (ok) list.items = std::move(items);
    }
    return V{std::move(list)};
}

// Ids whose value is two 32-bit numbers at the start of the payload; decode_attribute_value reads
// them as a TableUnsignedPair.
bool is_table_pair_id(std::uint32_t id) {
    static constexpr std::uint32_t kIds[] = {0xB64D, 0xB64E, 0xB64F, 0xB650, 0xB655, 0xB658,
                                             0xB65B, 0xB65E, 0xB688, 0xB689, 0xB68E, 0xB68F};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// Ids whose value is a flag byte and a tagged string, which decode_by_length would misread
// whenever the length happened to be 2, 4 or 8.
bool is_flagged_text_id(std::uint32_t id) {
    return id == 0x1B02 || id == 0x4234 || id == 0x424B || id == 0x1A414 || id == 0x1A423 ||
           id == 0x1A424;
}

// The reading by length of the ids without a layout of their own.
V decode_by_length(ByteOrder order, std::uint32_t sub_id, Bytes bytes) {
    // The length alone decides here; the sub-id matters only to the Raw value, which takes the
    // other lengths, zero among them.
    switch (bytes.size()) {
        case 2: return V{V::Short{load_u16(bytes, 0, order)}};
        case 4: return V{V::Unsigned{load_u32(bytes, 0, order)}};
        case 8: return V{V::Double{f64_at(bytes, 0, order)}};
        default: return raw_attribute_value(sub_id, bytes);
    }
}

// to_chars without a format writes the shortest text that reads back as the same double, at most
// 24 characters, so the buffer suffices and the error needs no test. 0.1 gives "0.1" and 1.0 gives
// "1".
std::string debug_double(double v) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// One overload for each kind of value and no catch-all, so a new kind needs its own overload here.
// The longer lists show only their size, while Raw shows its bytes.
struct Debug {
    std::string operator()(const V::Double& v) const { return "Double(" + debug_double(v.value) + ")"; }
    std::string operator()(const V::Integer& v) const { return "Integer(" + std::to_string(v.value) + ")"; }
    std::string operator()(const V::Short& v) const { return "Short(" + std::to_string(v.value) + ")"; }
    std::string operator()(const V::Unsigned& v) const { return "Unsigned(" + std::to_string(v.value) + ")"; }
    std::string operator()(const V::DoublePair& v) const {
        return "DoublePair(" + debug_double(v.first) + ", " + debug_double(v.second) + ")";
    }
    std::string operator()(const V::UnsignedPair& v) const { return pair("UnsignedPair", v.first, v.second); }
    std::string operator()(const V::TableUnsignedPair& v) const {
        return pair("TableUnsignedPair", v.first, v.second);
    }
    std::string operator()(const V::BulletPair& v) const { return pair("BulletPair", v.first, v.second); }
    std::string operator()(const V::UnsignedTriple& v) const {
        return "UnsignedTriple(" + std::to_string(v.values[0]) + ", " + std::to_string(v.values[1]) +
               ", " + std::to_string(v.values[2]) + ")";
    }
    std::string operator()(const V::Text& v) const { return "Text(\"" + v.text + "\")"; }
    std::string operator()(const V::CountedText& v) const { return "CountedText(\"" + v.text + "\")"; }
    std::string operator()(const V::LengthText& v) const { return "LengthText(\"" + v.text + "\")"; }
    std::string operator()(const V::TabList& v) const {
        return "TabList(" + std::to_string(v.stops.size()) + " stops)";
    }
    std::string operator()(const V::StyleList& v) const {
        // Indexed by the position of the alternative in `items`, so the names must follow the
        // order of the variant, and a new alternative needs a name in the same place.
        static constexpr const char* kinds[] = {"nested", "grep", "line", "unreadable"};
        return "StyleList(" + std::to_string(v.count) + ", " + kinds[v.items.index()] + ")";
    }
    std::string operator()(const V::DoubleListWithCode& v) const {
        return "DoubleListWithCode(" + std::to_string(v.values.size()) + " values, " +
               std::to_string(v.code) + ")";
    }
    std::string operator()(const V::FeatureList& v) const {
        return "FeatureList(" + std::to_string(v.features.size()) + " features)";
    }
    std::string operator()(const V::DoubleTripleList& v) const {
        return "DoubleTripleList(" + std::to_string(v.triples.size()) + " triples)";
    }
    std::string operator()(const V::Raw& v) const {
        return "Raw(" + hex0x(v.sub_id) + ", [" + hex_bytes(v.bytes) + "])";
    }

    static std::string pair(const char* name, std::uint32_t a, std::uint32_t b) {
        return std::string(name) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
    }
};

}  // namespace

const char* nested_style_code_name(NestedStyleCode code) {
    switch (code) {
        case NestedStyleCode::Dropcap: return "Dropcap";
        case NestedStyleCode::AnyWord: return "AnyWord";
        case NestedStyleCode::AnyCharacter: return "AnyCharacter";
        case NestedStyleCode::Tabs: return "Tabs";
        case NestedStyleCode::EndNestedStyle: return "EndNestedStyle";
        case NestedStyleCode::Digits: return "Digits";
        case NestedStyleCode::Sentence: return "Sentence";
        case NestedStyleCode::Repeat: return "Repeat";
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets the
    // compiler warn when a new enumerator has no name.
    return "Dropcap";
}

std::string debug_attribute_value(const AttributeValue& value) {
    return std::visit(Debug{}, value.value);
}

namespace {

// A list this short is scanned: it costs no more than a search, and most
// lists are.
constexpr std::size_t kScannedList = 8;

}  // namespace

// Lists above kScannedList get an index of (id, position) pairs sorted by id, so the entries keep
// their stored order. The body must use entries_, as the parameter has already been moved from.
AttributeList::AttributeList(std::vector<AttributeEntry> entries, AttributeListKind kind,
                             SharedTracker tracker)
    : entries_(std::move(entries)), tracker_(std::move(tracker)), kind_(kind) {
    // The index stays empty, which is how find_unnoted knows to scan.
    if (entries_.size() <= kScannedList) return;
    // Entries come from a chunk of 32-bit length, six bytes or more each,
    // so their positions fit 32 bits.
    first_by_id_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        first_by_id_.emplace_back(entries_[i].id, static_cast<std::uint32_t>(i));
    }
    // Pairs sort by id and then by position, so the first entry of a repeated id leads its group.
    // Ids 7, 3, 7 at positions 0, 1, 2 become (3,1), (7,0), (7,2), and the next step drops (7,2).
    // Lookups thus find the same entry as a scan from the front.
    std::sort(first_by_id_.begin(), first_by_id_.end());
    const auto repeats = std::unique(first_by_id_.begin(), first_by_id_.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; });
    first_by_id_.erase(repeats, first_by_id_.end());
    first_by_id_.shrink_to_fit();
}

// Looks an id up without telling the tracker. The pointer leads into entries_, so it lasts no
// longer than the list; null means the id is absent.
const AttributeValue* AttributeList::find_unnoted(std::uint32_t id) const {
    if (first_by_id_.empty()) {
        for (const AttributeEntry& entry : entries_) {
            if (entry.id == id) return &entry.value;
        }
        return nullptr;
    }
    const auto at = std::lower_bound(first_by_id_.begin(), first_by_id_.end(), id,
                                     [](const auto& key, std::uint32_t wanted) { return key.first < wanted; });
    // lower_bound stops at the first id that is not smaller, which may be the end or a larger id,
    // so equality is still to be tested.
    if (at == first_by_id_.end() || at->first != id) return nullptr;
    return &entries_[at->second].value;
}

// A lookup that finds nothing is not noted, and a list without a tracker works the same.
const AttributeValue* AttributeList::find(std::uint32_t id) const {
    const AttributeValue* found = find_unnoted(id);
    if (found && tracker_) tracker_->note_attribute_lookup(kind_, id);
    return found;
}

// Each entry is a 32-bit id, a 16-bit length and a payload; the payload is a 16-bit item count,
// then items of a 32-bit sub-id, a 16-bit length and their bytes. An entry with one four-byte item
// takes 6 + 2 + 6 + 4 = 18 bytes. Repeated ids are all kept, in stored order.
Expected<AttributeList> parse_attribute_list(Cursor& cursor, std::uint64_t count,
                                             AttributeValueDecoder decoder,
                                             AttributeListKind kind, SharedTracker tracker) {
    const ByteOrder order = cursor.byte_order();
    const std::uint8_t string_tag = cursor.string_tag();
    std::vector<AttributeEntry> entries;
    // The count comes from the data and may be far too large, so it is not trusted for the
    // allocation; beyond the cap the vector grows with entries really read.
    entries.reserve(static_cast<std::size_t>(std::min(count, kFirstAllocation)));
    for (std::uint64_t e = 0; e < count; ++e) {
        auto id = cursor.read_u32();
        if (!id) return std::unexpected(id.error());
        auto length = cursor.read_u16();
        if (!length) return std::unexpected(length.error());
        auto payload_bytes = cursor.read_bytes(*length);
        if (!payload_bytes) return std::unexpected(payload_bytes.error());
        // No room for an item count: the entry is left out without an error. Its payload has been
        // read already, so the cursor stands at the next entry.
        if (*length < 2) continue;

        // Positions inside the payload count from its start.
        Cursor payload(*payload_bytes, order, string_tag);
        const std::uint16_t items = *payload.read_u16();
        std::optional<AttributeValue> value;
        // Items after the second are read too, though nothing is taken from them: one that
        // overruns the payload must still fail the list.
        for (std::uint16_t k = 0; k < items; ++k) {
            auto sub_id = payload.read_u32();
            if (!sub_id) return std::unexpected(sub_id.error());
            auto m = payload.read_u16();
            if (!m) return std::unexpected(m.error());
            auto bytes = payload.read_bytes(*m);
            if (!bytes) return std::unexpected(bytes.error());
            if (k == 0) {
                // The second item counts only when it carries the right sub-id and four bytes, and
                // the first was Unsigned: 5 followed by 7 becomes UnsignedPair 5, 7. Otherwise the
                // first value stands alone.
                value = decoder(order, string_tag, *id, *sub_id, *bytes);
            } else if (k == 1 && value && value->is<V::Unsigned>() &&
                       *sub_id == kSecondNumberSubId && *m == 4) {
                value = V{V::UnsignedPair{value->get<V::Unsigned>()->value,
                                          load_u32(*bytes, 0, order)}};
            }
        }
        // A payload with an item count of zero never reached the decoder, so it has no value and
        // adds no entry.
        if (value) entries.push_back(AttributeEntry{*id, std::move(*value)});
    }
    // Must come before the return, which moves both the entries and the tracker away. The ids are
    // noted as stored, repeats included.
    if (tracker) {
        std::vector<std::uint32_t> ids;
        ids.reserve(entries.size());
        for (const AttributeEntry& entry : entries) ids.push_back(entry.id);
        tracker->note_attribute_list(ids, kind);
    }
    return AttributeList(std::move(entries), kind, std::move(tracker));
}

// A case that breaks found bytes that do not fit its layout and ends in the Raw value at the
// bottom. Ids without a case are tried as table pairs, then as flagged text, and last by length;
// the two id sets share no id, so the order of those tests does not change the result.
AttributeValue decode_attribute_value(ByteOrder order, std::uint8_t string_tag,
                                      std::uint32_t attribute_id, std::uint32_t sub_id,
                                      Bytes bytes) {
    const std::size_t size = bytes.size();
    Cursor cursor(bytes, order, string_tag);
    switch (attribute_id) {
        case 0x1B49:  // GradientStrokeStart
        case 0x1B4A:  // GradientFillStart
            if (size != 16) break;
            return V{V::DoublePair{f64_at(bytes, 0, order), f64_at(bytes, 8, order)}};
        case 0x1B71:  // RuleAboveType
        case 0x1B72:  // RuleBelowType
        case 0x1B95:  // UnderlineType
        case 0x1B9D:  // StrikeThroughType
        case 0x1BFD:  // ParagraphBorderType
            if (size != 8) break;
            return V{read_unsigned_pair(cursor)};
        case 0x1A406:  // BulletChar
            if (size != 8) break;
            return read_bullet_pair_value(cursor);
        case 0x1A41E:  // NumberingRestartPolicies
            if (size != 12) break;
            return read_unsigned_triple_value(cursor);
        case 0x422E: {  // RubyString
            if (auto text = read_counted_utf16_text(cursor)) return V{V::CountedText{std::move(*text)}};
            break;
        }
        case 0x1B5E: {  // CustomGlyph
            if (auto text = read_length_text(cursor)) return V{V::LengthText{std::move(*text)}};
            break;
        }
        case 0x1B29: {  // TabList
            if (auto list = read_tab_list(cursor)) return V{std::move(*list)};
            break;
        }
        case 0x42AE: {  // OpenTypeFeatures
            if (auto list = read_feature_list(cursor)) return V{std::move(*list)};
            break;
        }
        case kNestedStyles:
        case kGrepStyles:
        case kLineStyles:
            // Returned as it is, because decode_style_list has its own fallback.
            return decode_style_list(order, string_tag, attribute_id, sub_id, bytes);
        default:
            if (is_table_pair_id(attribute_id)) {
                // Unlike the pairs above, a longer payload is accepted; the pair is its first
                // eight bytes and the rest is not kept.
                if (size < 8) break;
                const auto pair = read_unsigned_pair(cursor);
                return V{V::TableUnsignedPair{pair.first, pair.second}};
            }
            if (is_flagged_text_id(attribute_id)) {
                return decode_flagged_text(order, string_tag, sub_id, bytes);
            }
            return decode_by_length(order, sub_id, bytes);
    }
    return raw_attribute_value(sub_id, bytes);
}

// Tries the layouts tied to an attribute id first, then those tied to a sub-id, then the plain
// lengths. An attribute layout that does not match exactly falls through to the later steps
// instead of turning raw at once.
AttributeValue decode_prefs_attribute_value(ByteOrder order, std::uint8_t string_tag,
                                            std::uint32_t attribute_id, std::uint32_t sub_id,
                                            Bytes bytes) {
    const std::uint64_t size = bytes.size();
    if (attribute_id == 0x5A35 && size >= 12) {
        const std::uint64_t n = load_u32(bytes, 8, order);
        // The exact size is what identifies the layout: n = 3 needs 14 + 24 = 38 bytes, with the
        // code in the last two, at 36. n is held in 64 bits, so 8 * n cannot wrap for a 32-bit
        // count.
        if (size == 14 + 8 * n) {
            if (auto values = read_f64_values(bytes, order, 0, n)) {
                return V{V::DoubleListWithCode{std::move(*values), load_u16(bytes, 12 + 8 * n, order)}};
            }
        }
    }
    if ((attribute_id == 0x1EB8C || attribute_id == 0x1EB95 || attribute_id == 0x1EB9E) &&
        size > 3) {
        const std::uint64_t n = load_u32(bytes, 0, order);
        // n = 2 needs 4 + 48 = 52 bytes. A zero count is shut out because four zero bytes would
        // match the size; they go on to be read by sub-id as a plain number.
        if (n != 0 && size == 4 + 24 * n) {
            if (auto triples = read_f64_triples(bytes, order, 0, n)) {
                return V{V::DoubleTripleList{std::move(*triples)}};
            }
        }
    }
    switch (sub_id) {
        case 0x6E67:
            // The signed reading: four bytes of 0xFF give -1, where Unsigned would give
            // 4294967295.
            if (size == 4) return V{V::Integer{static_cast<std::int32_t>(load_u32(bytes, 0, order))}};
            return raw_attribute_value(sub_id, bytes);
        case 0x6E68:
            if (size == 8) return V{V::Double{f64_at(bytes, 0, order)}};
            if (size == 4) return V{V::Unsigned{load_u32(bytes, 0, order)}};
            // A sub-id with a fixed form returns here, so a wrong length is not read by the length
            // rules below.
            return raw_attribute_value(sub_id, bytes);
        case 0x1B02:
        case 0x1451F:
            return decode_flagged_text(order, string_tag, sub_id, bytes);
        default:
            break;
    }
    // Four bytes are a number under the remaining sub-ids, while two and sixteen bytes are read
    // only under the ones named. Eight bytes stay raw here, although decode_by_length would read a
    // Double.
    if (size == 4) return V{V::Unsigned{load_u32(bytes, 0, order)}};
    if (size == 2 && (sub_id == 0x6E65 || sub_id == 0x22E1F)) {
        return V{V::Short{load_u16(bytes, 0, order)}};
    }
    if (size == 16 && sub_id == 0x6E69) {
        return V{V::DoublePair{f64_at(bytes, 0, order), f64_at(bytes, 8, order)}};
    }
    return raw_attribute_value(sub_id, bytes);
}

// Accepts a bare "^c", or a delimiter in brackets with an optional repetition: round brackets mean
// inclusive, square ones not. "(^w)+3" gives the code at index 1 of kForms, repetition 3,
// inclusive; "[x]" gives the character x, repetition 1, not inclusive. Other text gives nothing.
std::optional<ParsedDelimiter> parse_nested_style_delimiter(std::string_view text) {
    static constexpr std::string_view kForms[] = {"^c", "^w", "^?", "^t", "^p", "^9", "^S", "^L"};
    if (text == "^c") return ParsedDelimiter{NestedStyleCode::Dropcap, 1, true};
    if (text.empty() || (text[0] != '(' && text[0] != '[')) return std::nullopt;
    const bool inclusive = text[0] == '(';
    const std::size_t close = text.find(inclusive ? ')' : ']', 1);
    if (close == std::string_view::npos) return std::nullopt;
    // The length leaves out the opening bracket: in "(^w)" the closing one is at 3, so two
    // characters are taken from position 1.
    const std::string_view content = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);

    std::uint32_t repetition = 1;
    if (!rest.empty()) {
        // The plus sign is optional, so "(x)3" and "(x)+3" both repeat three times, but "(x)+" has
        // no digits left and is refused.
        if (rest[0] == '+') rest.remove_prefix(1);
        if (rest.empty() || !std::all_of(rest.begin(), rest.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), repetition);
        // With only digits left, what can still fail is the range: 4294967296 does not fit 32
        // bits.
        if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    }

    for (std::size_t code = 0; code < std::size(kForms); ++code) {
        if (content == kForms[code]) {
            // The position in kForms is cast to the code, so the table and the enumerators must
            // keep the same order.
            return ParsedDelimiter{static_cast<NestedStyleCode>(code), repetition, inclusive};
        }
    }
    // One character: the lead byte says how many bytes it takes.
    const auto lead = content.empty() ? 0u : static_cast<std::uint8_t>(content[0]);
    const std::size_t char_length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Exactly one character is allowed, so "ab" is refused, and so is an unknown code such as
    // "^x", whose lead byte announces one byte and not two. A lone "^" is refused too, while the
    // two bytes C3 A9 pass as one character.
    if (content.empty() || content.size() != char_length || content == "^") return std::nullopt;
    return ParsedDelimiter{std::string(content), repetition, inclusive};
}

}  // namespace quib
