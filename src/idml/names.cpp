/*
 * Turns stored names into the forms that Self ids, references and list items take, and counts what
 * their repetition adds to the output. Escapers copy into a string, while the byte weighers look
 * each byte up in tables built at compile time, so a length is known without building the escaped
 * text. The NameUseBudget methods share one pool of bytes and a map of costly resources: a use is
 * refused or paid as it is written, and the totals asked are afterwards replayed to choose what
 * the next writing omits. Calls to quote() and settle() come in pairs with no payment between
 * them.
 */
#include "idml/names.hpp"

#include <algorithm>
#include <array>

#include "idml/format.hpp"
#include "idml/xml_text.hpp"
#include "text.hpp"

namespace quib {

void append_escaped_name(std::string& out, std::string_view name) {
    // One pass gives what the three passes give: the inserted texts hold no
    // ":" and no carriage return. Runs without those bytes go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c != '%' && c != ':' && c != '\r') continue;
        out.append(name.data() + run, i - run);
        out.append(c == '%' ? "%25" : c == ':' ? "%3a" : "%0d");
        run = i + 1;
    }
    // Flushes what follows the last escaped byte, or the whole name when nothing was escaped:
    // "a:b%" goes in as "a", "%3a", "b", "%25" and then an empty tail.
    out.append(name.data() + run, name.size() - run);
}

std::string text_variable_self_id(std::string_view name) {
    return "dTextVariablen" + encode_control_chars_as_aid(name);
}

std::string document_user_self_id(std::size_t position) {
    return "dDocumentUser" + hex(position);
}

std::string escape_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    append_escaped_name(out, name);
    return out;
}

std::string caret_encode_with_id_prefix(std::string_view text) {
    constexpr std::string_view kEmSpace = "\xE2\x80\x83";
    constexpr std::string_view kEmDash = "\xE2\x80\x94";
    std::string out = "$ID/";
    // Works byte by byte, so the two dashes and spaces of three UTF-8 bytes are matched as whole
    // sequences at the current position. Other multi-byte characters pass through one byte at a
    // time, unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kEmSpace)) {
            out.append("^m");
            // The loop's own increment steps over the last byte, so only the other two are skipped
            // here.
            i += kEmSpace.size() - 1;
        } else if (rest.starts_with(kEmDash)) {
            out.append("^_");
            i += kEmDash.size() - 1;
        } else if (text[i] == '\b') {
            out.append("^y");
        } else if (text[i] == '\t') {
            out.append("^t");
        } else if (text[i] == '\n') {
            out.append("^n");
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void append_escaped_colons(std::string& out, std::string_view name) {
    // Shrinks the local view past each colon, so every search starts on unread text; the caller's
    // name is untouched. What is left after the last colon is appended below, so "a:b" gives
    // "a\:b".
    for (std::size_t at = name.find(':'); at != std::string_view::npos; at = name.find(':')) {
        out.append(name.data(), at);
        out.append("\\:");
        name.remove_prefix(at + 1);
    }
    out.append(name);
}

std::string escape_colons(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    append_escaped_colons(out, name);
    return out;
}

WarningText path_left_out_warning(const WarningText& what, PathLeftOut why) {
    if (why == PathLeftOut::too_long) {
        return what + ": name longer than " + decimal(kMaxPathNameBytes) + " bytes; left out";
    }
    return what + ": names built from paths repeat more than " + decimal(kMaxRepeatedPathBytes) +
           " bytes; left out";
}

namespace {

// The bytes each byte of a name or text takes once escaped, by where it is
// written; each table is derived from the escapes of the XML writer and of
// Self ids, so that every count agrees with them.
struct ByteWeights {
    std::array<std::uint8_t, 256> attribute{};     // attribute_value_bytes
    std::array<std::uint8_t, 256> path{};          // escaped_path_name_bytes
    std::array<std::uint8_t, 256> written{};       // written_value_bytes
    std::array<std::uint8_t, 256> written_path{};  // written_path_name_bytes
};

// Within each group the later tests overwrite the default of 1, so a byte matching none of them
// weighs one byte, including each byte of a multi-byte UTF-8 character.
constexpr ByteWeights kByteWeights = [] {
    ByteWeights weights;
    for (unsigned byte = 0; byte < 256; ++byte) {
        // In an attribute value: "&quot;", "&amp;", "&#x9;", "&lt;".
        std::uint8_t attribute = 1;
        if (byte == '"') attribute = 6;
        if (byte == '&' || byte == '\t' || byte == '\n' || byte == '\r') attribute = 5;
        if (byte == '<' || byte == '>') attribute = 4;
        // In character data: other control characters as "<?ACE 1f?>".
        std::uint8_t text = 1;
        // CARRIAGE RETURN is not exempted here, so it weighs the full maximum as character data
        // although it takes 5 in an attribute value.
        if (byte < 0x20 && byte != '\t' && byte != '\n') text = kMaxWrittenBytesPerByte;
        if (byte == '&') text = 5;
        if (byte == '<' || byte == '>') text = 4;
        // In a Self id's name: ":" as "\%3a", "%" as "%25", CARRIAGE RETURN as "%0d".
        std::uint8_t path = 1;
        // Four bytes because two escapes apply in turn: the colon first gains a backslash, then
        // becomes "%3a" itself.
        if (byte == ':') path = 4;
        if (byte == '%' || byte == '\r') path = 3;
        weights.attribute[byte] = attribute;
        weights.path[byte] = path;
        // The larger of the two forms, so one count holds wherever the text ends up: a quotation
        // mark counts 6 for its attribute form although character data needs 1.
        weights.written[byte] = std::max(attribute, text);
        // A byte the Self id escapes is written as the escape's plain bytes.
        weights.written_path[byte] = path != 1 ? path : weights.written[byte];
    }
    return weights;
}();

// Raised only by weigh() and never reset, so a reader has to compare the values before and after
// the work it measures.
std::uint64_t g_bytes_weighed = 0;

std::size_t weigh(std::string_view text, const std::array<std::uint8_t, 256>& weights) {
    g_bytes_weighed += text.size();
    std::size_t bytes = 0;
    // The cast keeps bytes of 0x80 and above from becoming negative indexes where char is signed.
    for (const char c : text) bytes += weights[static_cast<unsigned char>(c)];
    return bytes;
}

}  // namespace

std::size_t attribute_value_bytes(std::string_view text) { return weigh(text, kByteWeights.attribute); }

std::size_t escaped_path_name_bytes(std::string_view name) { return weigh(name, kByteWeights.path); }

std::size_t written_value_bytes(std::string_view text) { return weigh(text, kByteWeights.written); }

std::uint64_t bytes_weighed() { return g_bytes_weighed; }

std::size_t written_path_name_bytes(std::string_view name) { return weigh(name, kByteWeights.written_path); }

void NameUseBudget::leave_out(const NameUsesLeftOut& resources) {
    for (const auto& [uid, kind] : resources) {
        // A resource already in the set is not inserted again, so passing it twice gives one
        // warning. The map's key order puts the warnings in UID order.
        if (left_out_.emplace(uid, kind).second) warn(uid, kind);
    }
}

void NameUseBudget::warn(std::uint32_t uid, std::string_view kind) {
    warnings_->push_of_kind("name uses left out", [&] { return name_uses_left_out_warning(kind, uid); });
}

bool NameUseBudget::pay_cost(std::uint32_t uid, Costly& costly, std::size_t cost) {
    // At most a few billion uses of at most 2 MB each (a stored name of
    // 65,535 units written at ten bytes a byte): no overflow in 64 bits.
    costly.asked += cost;
    // The use was added to the total asked before this attempt, so a refused use still counts when
    // past_budget() replays the demand.
    if (left_.take(cost)) return true;
    costly.refused = true;
    // Kept because refuses() turns later uses away without seeing their names and adds this amount
    // for each.
    costly.refused_cost = cost;
    refused_ = true;
    // A refusal has the package written again without this writing's
    // warnings; this one stays only where that writing refuses too.
    warn(uid, costly.kind);
    return false;
}

std::optional<NameUseBudget::Quote> NameUseBudget::quote(std::uint32_t uid,
                                                         std::initializer_list<std::string_view> names,
                                                         std::string_view kind) {
    if (refuses(uid)) return std::nullopt;
    Quote quote{uid, 0};
    // Under an Unpaid the quote keeps a cost of zero, which makes settle() do nothing.
    if (unpaid_ != 0) return quote;
    // Each name has its own free length. Two names of 300 and 200 plain letters cost 44 and 0, so
    // 44 together, not the 244 their joined length would cost.
    for (const std::string_view name : names) quote.cost += written_reference_cost(name);
    if (quote.cost == 0) return quote;
    // The entry is made before anything is paid, because settle() looks it up. If the quote is
    // never settled, its total asked stays as it was, so the unwritten element adds no demand.
    Costly& costly = costly_.try_emplace(uid, Costly{kind}).first->second;
    // Refused as a use past the budget is, with its warning.
    if (quote.cost > left_.left() && !pay_cost(uid, costly, quote.cost)) return std::nullopt;
    return quote;
}

void NameUseBudget::settle(const Quote& quote) {
    // A free quote may have no entry in the map, and at() would throw for it.
    if (quote.cost == 0) return;
    // Quoted within what was left, and nothing paid since.
    (void)pay_cost(quote.uid, costly_.at(quote.uid), quote.cost);
}

// Starts from a full budget, not from what this writing left, and charges each resource its whole
// demand or nothing. With demands of 3,000,000, 2,000,000 and 1,000,000 bytes in UID order, the
// second exceeds the 1,194,304 left and is left out, while the third still fits.
NameUsesLeftOut NameUseBudget::past_budget() const {
    NameUsesLeftOut past = left_out_;
    PathBudget budget;
    for (const auto& [uid, costly] : costly_) {
        // The comparison is made in 64 bits before the cast, so a demand too large for a narrower
        // size_t is left out and not truncated.
        if (costly.asked > budget.left() || !budget.take(static_cast<std::size_t>(costly.asked))) {
            past.emplace(uid, costly.kind);
        }
    }
    return past;
}

NameUsesLeftOut NameUseBudget::refused_so_far() const {
    NameUsesLeftOut refused = left_out_;
    for (const auto& [uid, costly] : costly_) {
        if (costly.refused) refused.emplace(uid, costly.kind);
    }
    return refused;
}

WarningText name_uses_left_out_warning(std::string_view kind, std::uint32_t uid) {
    const bool instances = kind == name_use_kind::kTextVariable;
    // The kind is one of name_use_kind's, held as a view: shown as any text is.
    const WarningText owner = shown_text(kind) + " " + decimal(uid);
    if (instances) {
        return owner + ": its name and text repeat more than " + decimal(kMaxRepeatedPathBytes) +
               " bytes; its instances are left out";
    }
    return owner + ": its name repeats more than " + decimal(kMaxRepeatedPathBytes) +
           " bytes; its uses are left out";
}

std::expected<std::string, PathLeftOut> topic_self_id(std::string_view parent_id, std::string_view name) {
    constexpr std::string_view kTopic = "Topicn";
    // Checked before the string is built. A parent id of 4,000 bytes and a name of 90 make exactly
    // 4,096 with the six of "Topicn" and pass; a name of 91 does not.
    if (parent_id.size() + kTopic.size() + name.size() > kMaxPathNameBytes) {
        return std::unexpected(PathLeftOut::too_long);
    }
    std::string id(parent_id);
    id += kTopic;
    id += name;
    return id;
}

std::size_t topic_self_id_cost(std::string_view parent_id) { return attribute_value_bytes(parent_id); }

std::string join_colon_path(std::span<const std::string> names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) out.push_back(':');
        // Colons inside a name are escaped before joining, so a bare ":" is always a separator:
        // "a:b" and "c" give "a\:b:c".
        append_escaped_colons(out, names[i]);
    }
    return out;
}

namespace {

std::string named_or_uid(std::string_view kind, std::string_view name, std::uint32_t uid) {
    std::string out(kind);
    out.push_back('/');
    // Without the UID, all unnamed resources of one kind would share the same id.
    if (name.empty()) {
        out.append(format_object_ref(uid));
    } else {
        out.append(escape_name(name));
    }
    return out;
}

}  // namespace

std::string color_self_id(std::string_view name, std::uint32_t uid) {
    return named_or_uid("Color", name, uid);
}

std::string gradient_self_id(std::string_view name, std::uint32_t uid) {
    return named_or_uid("Gradient", name, uid);
}

std::string mixed_ink_self_id(std::string_view name, bool group) {
    return (group ? "MixedInkGroup/" : "MixedInk/") + escape_name(name);
}

std::string ink_self_id(std::string_view name, bool builtin) {
    // The prefix goes in before escaping, which leaves it intact because it holds none of the
    // escaped characters.
    return "Ink/" + escape_name(builtin ? "$ID/" + std::string(name) : std::string(name));
}

std::optional<std::string> list_item(std::string_view text, ListItemOf of) {
    std::string item;
    item.reserve(text.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view escape;
        switch (text[i]) {
            case ' ': escape = "%20"; break;
            case '\t': escape = "%09"; break;
            case '\n': escape = "%0a"; break;
            case '\r': escape = "%0d"; break;
            case '%':
                // For a Self the escape stays empty and the "%" is copied with its run, so "50%25"
                // is not escaped twice. As a name, "50% Red" becomes "50%25%20Red".
                if (of == ListItemOf::name) escape = "%25";
                break;
            default: break;
        }
        if (escape.empty()) continue;
        item.append(text.data() + run, i - run);
        item.append(escape);
        run = i + 1;
    }
    item.append(text.data() + run, text.size() - run);
    if (item.empty()) return std::nullopt;
    // Only a result that is present and empty drops the item; when no result comes back, the item
    // is kept as built.
    if (const std::optional<std::string> carried = carried_attribute_text(item); carried && carried->empty()) {
        return std::nullopt;
    }
    return item;
}

std::string custom_stroke_style_self_id(std::string_view name, bool dashed) {
    return (dashed ? "DashedStrokeStyle/" : "StripedStrokeStyle/") + escape_name(name);
}

std::string destination_self_id(DestinationKind kind, std::string_view name, std::uint32_t uid) {
    switch (kind) {
        case DestinationKind::DocumentPage: return "HyperlinkPageDestination/" + escape_name(name);
        case DestinationKind::Url: return "HyperlinkURLDestination/" + escape_name(name);
        case DestinationKind::Text: return "HyperlinkTextDestination/" + escape_name(name);
        case DestinationKind::Paragraph: return "ParagraphDestination/" + escape_name(name);
        // Leaves the switch for the UID form below, so the name passed in is ignored.
        case DestinationKind::ExternalPage: break;
    }
    return format_object_ref(uid);
}

FontReferenceName font_reference_name(std::optional<std::uint8_t> user_script,
                                      const FontFamilyNames& family) {
    // Script 0 never counts as a match, even when the family's script is also 0. A missing user
    // script or an empty native name likewise falls back to the ordinary name.
    const bool native = user_script && *user_script != 0 && *user_script == family.script &&
                        !family.native_name.empty();
    std::string chosen(native ? family.native_name : family.name);
    std::string reference = family.built_in ? "$ID/" + chosen : chosen;
    return {std::move(reference), std::move(chosen)};
}

std::optional<KeyboardShortcutTexts> keyboard_shortcut_value(
    std::optional<ShortcutKey> shortcut, std::optional<std::uint16_t> platform_code) {
    if (!shortcut) return std::nullopt;
    const std::uint32_t code = shortcut->key_code;
    // The high 16 bits choose the class of key and the low 16 bits carry the key itself.
    const std::uint32_t high = code >> 16;
    const std::uint32_t low = code & 0xFFFF;
    const std::string modifiers = std::to_string(shortcut->modifiers);
    // A key code of zero gives all zeros, whatever modifiers are stored with it.
    if (code == 0) return KeyboardShortcutTexts{"0 0", "0 0 0"};
    if (high == 0x8000) {
        // A code of 0x80000070 with modifiers 2 gives "0 0" and "2 112 1".
        return KeyboardShortcutTexts{"0 0", modifiers + " " + std::to_string(low) + " 1"};
    }
    if (high == 0xC000 && low >= '0' && low <= '9') {
        // Number-keypad keys: the key number depends on the platform.
        std::optional<std::string> text;
        if (platform_code == 0) {
            // The offset grows after "7", so the results skip 90: "7" (55) gives 89 and "8" (56)
            // gives 91.
            const std::uint32_t key = low + (low <= '7' ? 34 : 35);
            text = modifiers + " " + std::to_string(key);
        } else if (platform_code == 3) {
            // Here the ten digits stay consecutive: "0" (48) gives 96 and "9" (57) gives 105.
            text = modifiers + " " + std::to_string(low + 48);
        }
        // With an absent or different platform code the first text stays empty of any value, yet
        // the pair is still returned, so callers must test that field separately.
        return KeyboardShortcutTexts{std::move(text), "0 0 0"};
    }
    return std::nullopt;
}

}  // namespace quib
