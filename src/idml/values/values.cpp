/*
 * Answers which attributes, text and children an element has by default in a given version, from
 * XML texts embedded in the program. A small parser turns each text into an Element tree once per
 * run, and the blocks under its root can carry version bounds. Lookups by path, style or
 * preference walk the blocks in document order and merge those that match, so an earlier block
 * wins and later ones only fill gaps. A text that does not parse becomes an empty Element, and
 * lookups in it find nothing. Callers get copies they may change, while the parsed trees stay
 * shared and constant.
 */
#include "idml/values/values.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <tuple>

#include "idml/reference_attributes.hpp"
#include "idml/values/values_documents.hpp"

namespace quib {

namespace {

// The multi-byte part of white_space_at, for a lead byte of 0x80 or more.
std::size_t wide_white_space_at(std::string_view text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char c = byte(0);
    const std::size_t left = text.size() - pos;
    // Each test checks the bytes left before it reads a second or third one, so a character cut
    // off by the end of the text is not read past and counts as no white space. These two are
    // U+0085 and U+00A0.
    if (c == 0xC2 && left >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (c == 0xE1 && left >= 3 && byte(1) == 0x9A && byte(2) == 0x80) return 3;  // U+1680
    if (c == 0xE2 && left >= 3) {
        const unsigned char b1 = byte(1), b2 = byte(2);
        if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
            return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
        if (b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    }
    if (c == 0xE3 && left >= 3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Byte length of the Unicode white-space character at pos, 0 when there is none.
// Every byte of the embedded documents passes here: ASCII is settled inline.
inline std::size_t white_space_at(std::string_view text, std::size_t pos) {
    // The zero at the end of the text is what stops the loop in skip_white_space, which does no
    // bounds check of its own.
    if (pos >= text.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D) ? 1 : 0;
    return wide_white_space_at(text, pos);
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
    while (std::size_t n = white_space_at(text, pos)) pos += n;
    return pos;
}

bool only_white_space(std::string_view text) {
    return skip_white_space(text, 0) == text.size();
}

std::string_view trim_white_space(std::string_view text) {
    // An all-blank text is empty after this, passes the shortcut below and comes back empty from
    // the scan.
    text.remove_prefix(skip_white_space(text, 0));
    // An ASCII last byte is no part of a wider character: when it is not white space,
    // nothing trails and the usual name needs no scan.
    if (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80 &&
        !white_space_at(text, text.size() - 1)) {
        return text;
    }
    // Trailing white space: scan forward, remembering where the last non-space ended.
    std::size_t end = 0;
    // The end is found forwards because a last byte such as 0xA0 does not tell which character it
    // belongs to. For "a" followed by U+00A0 (61 C2 A0), end becomes 1 after the "a" and stays
    // there while the two-byte space is skipped. Stepping one byte at a time through a wider
    // character is harmless: the lead bytes white_space_at looks for do not occur inside one.
    for (std::size_t pos = 0; pos < text.size();) {
        if (std::size_t n = white_space_at(text, pos)) {
            pos += n;
        } else {
            ++pos;
            end = pos;
        }
    }
    return text.substr(0, end);
}

// Judges by the lead byte alone. A stray continuation byte (0x80 to 0xBF) counts as one byte, so a
// caller always moves forward, but it must clip the length to the text it has left.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Expects a scalar value, which character_number ensures. U+20AC takes the three-byte branch: 0xE0
// | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "#65", "#x42", "#X+63": the character a numeric reference names, if it is a scalar value.
std::optional<std::uint32_t> character_number(std::string_view name) {
    // Two characters at least, so that name[0] can still be read once the "#" is gone. "#x" and
    // "#+" pass here and are refused below as empty.
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    name.remove_prefix(1);
    int base = 10;
    if (name[0] == 'x' || name[0] == 'X') {
        base = 16;
        name.remove_prefix(1);
    }
    if (!name.empty() && name[0] == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
    // from_chars would take a "-"; only digits may stand here.
    if (ec != std::errc() || end != name.data() + name.size() || name[0] == '-') {
        return std::nullopt;
    }
    // Values past the last code point and the surrogates have no UTF-8 form; refusing them makes
    // decode_xml_entities leave the reference as plain text.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

// Unsigned 32-bit decimal with an optional leading "+"; nothing else.
std::optional<std::uint32_t> parse_version_bound(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // With digits checked first, from_chars can fail only on overflow: "4294967295" reads,
    // "4294967296" gives nothing.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the attributes of a start tag (the text after its name); false on a malformed pair.
bool read_tag_attributes(std::string_view rest, ElementAttributes& out) {
    std::size_t pos = 0;
    while (true) {
        pos = skip_white_space(rest, pos);
        if (pos >= rest.size()) return true;
        // The name is everything up to the next "=", trimmed, so spaces around the "=" are
        // allowed. Text left over without an "=" makes the whole tag malformed.
        const std::size_t equals = rest.find('=', pos);
        if (equals == std::string_view::npos) return false;
        std::string name(trim_white_space(rest.substr(pos, equals - pos)));
        pos = skip_white_space(rest, equals + 1);
        if (pos >= rest.size()) return false;
        // Whatever character follows is the quote, up to its next occurrence.
        const std::size_t quote_length =
            std::min(utf8_length(static_cast<unsigned char>(rest[pos])), rest.size() - pos);
        // The quote is compared as a whole character, up to four bytes, and the clipped length
        // above keeps this within the tag even if the last character is cut short.
        const std::string_view quote = rest.substr(pos, quote_length);
        const std::size_t value_start = pos + quote_length;
        const std::size_t close = rest.find(quote, value_start);
        if (close == std::string_view::npos) return false;
        // Entities are decoded only after the closing quote is found, so a value may hold its own
        // quote as "&quot;".
        std::string value = decode_xml_entities(rest.substr(value_start, close - value_start));
        // A default names only a Self the package always writes.
        const bool reference = is_reference_attribute(name);
        // The name is moved here, so the test for a reference has to come before. Pairs are kept
        // in the order read, and a repeated name is kept twice.
        out.emplace_back(std::move(name),
                         reference ? fixed_resource_reference(value) : AttributeText(std::move(value)));
        pos = close + quote_length;
    }
}

}  // namespace

std::string decode_xml_entities(std::string_view text) {
    std::string out;
    // A reference is never shorter than the UTF-8 it stands for, so the result fits this one
    // reservation.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, amp - pos));
        const std::size_t semi = text.find(';', amp + 1);
        // Without another ";" no later reference can be complete either, so the rest is copied as
        // it stands.
        if (semi == std::string_view::npos) {
            out.append(text.substr(amp));
            break;
        }
        // The name runs to the next ";" however far that is. In "A&T &lt; B" the first name is "T
        // &lt", which is no reference; only its "&" is consumed, and the real "&lt;" is found on
        // the next round.
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        std::optional<char> named;
        if (name == "quot") named = '"';
        else if (name == "apos") named = '\'';
        else if (name == "amp") named = '&';
        else if (name == "lt") named = '<';
        else if (name == "gt") named = '>';
        if (named) {
            out += *named;
            // Reading goes on after the ";", so decoded text is not decoded again: "&amp;lt;"
            // gives "&lt;".
            pos = semi + 1;
        } else if (auto cp = character_number(name)) {
            append_utf8(out, *cp);
            pos = semi + 1;
        } else {
            // Not a reference: the "&" is plain text and reading goes on after it.
            out += '&';
            pos = amp + 1;
        }
    }
    return out;
}

Element parse_values_xml(std::string_view text) {
    // The stack holds the elements still open, innermost last. The holder gathers the top-level
    // elements, so the root needs no special case, and an element joins its parent's children only
    // when it closes.
    std::vector<Element> stack(1);  // an unnamed holder at the bottom
    std::size_t pos = 0;
    auto skip_through = [&](std::string_view end_mark) {
        const std::size_t found = text.find(end_mark, pos);
        if (found == std::string_view::npos) return false;
        pos = found + end_mark.size();
        return true;
    };
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<?")) {
            // The search for the end mark starts past the opening mark, so "<?>" does not close
            // itself.
            pos += 2;
            if (!skip_through("?>")) return {};
        } else if (rest.starts_with("<!--")) {
            // Without this step the dashes of "<!-->" would serve both as the start and as the end
            // of the comment.
            pos += 4;
            if (!skip_through("-->")) return {};
        } else if (rest.starts_with("</")) {
            if (!skip_through(">")) return {};
            // Moved out before the pop destroys it. If the pop empties the stack, the tag closed
            // the holder itself: there were more closing tags than open elements, and the text is
            // refused.
            Element closed = std::move(stack.back());
            stack.pop_back();
            // The closing name is not compared: the innermost element closes.
            if (stack.empty()) return {};
            stack.back().children.push_back(std::move(closed));
        } else if (rest[0] != '<') {
            const std::size_t lt = rest.find('<');
            const std::string_view chunk = rest.substr(0, lt);
            // The line breaks and indentation between tags are no value. Text that has anything
            // else in it is kept with its surrounding white space.
            if (!only_white_space(chunk)) {
                Element& holder = stack.back();
                std::string value = decode_xml_entities(chunk);
                // A value of type "object" is a reference, as the attributes' are.
                const std::string* type = holder.attribute("type");
                // Assigned, not appended: in an element with text on both sides of a child, the
                // later piece replaces the earlier one.
                holder.text = type && *type == "object" ? fixed_resource_reference(value) : AttributeText(std::move(value));
            }
            pos += chunk.size();
        } else {
            // The tag ends at the first ">" even inside quotes, so the embedded documents must
            // write "&gt;" in attribute values.
            const std::size_t gt = rest.find('>');
            if (gt == std::string_view::npos) return {};
            std::string_view tag = rest.substr(1, gt - 1);
            pos += gt + 1;
            // The "/" has to go before the name and attributes are read, or "<a/>" would be named
            // "a/".
            const bool empty = !tag.empty() && tag.back() == '/';
            if (empty) tag.remove_suffix(1);
            std::size_t name_end = 0;
            while (name_end < tag.size() && white_space_at(tag, name_end) == 0) ++name_end;
            Element element;
            element.name = std::string(tag.substr(0, name_end));
            if (!read_tag_attributes(tag.substr(name_end), element.attributes)) return {};
            if (empty) {
                stack.back().children.push_back(std::move(element));
            } else {
                // The holder counts in the size, so exactly kMaxValuesDepth elements may be open
                // at once. An element closed by its own tag is never pushed and is not limited.
                if (stack.size() > kMaxValuesDepth) return {};
                stack.push_back(std::move(element));
            }
        }
    }
    // Only the holder may be left, or some element was not closed. When there are several
    // top-level elements, the last one is the result.
    if (stack.size() != 1 || stack[0].children.empty()) return {};
    return std::move(stack[0].children.back());
}

const Element& object_style_values() {
    // Parsed on the first call and kept until the program ends, so references and pointers into
    // the tree stay valid.
    static const Element document = parse_values_xml(kObjectStyleValuesText);
    return document;
}

const Element& element_values() {
    static const Element document = parse_values_xml(kElementValuesText);
    return document;
}

namespace {

// A block's version bounds; a bound that does not read admits no version.
struct VersionRange {
    // A block without bounds keeps these limits and applies to every version; both ends are
    // inclusive.
    std::uint32_t low = 0;
    std::uint32_t high = std::numeric_limits<std::uint32_t>::max();
    bool readable = true;

    bool contains(std::uint32_t version) const {
        return readable && low <= version && version <= high;
    }
};

VersionRange version_range(const Element& block) {
    VersionRange range;
    if (const std::string* low = block.attribute("MinimumVersion")) {
        const auto bound = parse_version_bound(*low);
        if (bound) range.low = *bound;
        range.readable = range.readable && bound.has_value();
    }
    if (const std::string* high = block.attribute("MaximumVersion")) {
        const auto bound = parse_version_bound(*high);
        if (bound) range.high = *bound;
        // The "&&" keeps a minimum that did not read from being forgiven by a maximum that did.
        range.readable = range.readable && bound.has_value();
    }
    return range;
}

// The values blocks' bounds, read once: every style and item looks them up.
const std::vector<VersionRange>& element_value_ranges() {
    static const std::vector<VersionRange> ranges = [] {
        std::vector<VersionRange> out;
        // One range per block in the same order, including blocks of other kinds: lookup_values
        // uses one index for both vectors.
        for (const Element& block : element_values().children) out.push_back(version_range(block));
        return out;
    }();
    return ranges;
}

}  // namespace

// Reads the bounds anew on each call. lookup_values takes them from element_value_ranges instead.
bool element_applies_to_version(const Element& block, std::uint32_t version) {
    return version_range(block).contains(version);
}

Element clone_element(const Element& element) {
    return element;
}

// Fills gaps only: an attribute, text or child the target already has is kept, and children with
// the same name are merged in turn. With the target holding a="1" and the defaults a="2" b="3",
// the result is a="1" b="3". Merging several blocks therefore gives precedence to the one merged
// first.
void merge_element_defaults(Element& target, const Element& defaults) {
    for (const auto& pair : defaults.attributes) {
        if (!target.attribute(pair.first)) target.attributes.push_back(pair);
    }
    // A typed value is taken whole.
    if (target.attribute("type")) return;
    if (!target.text && defaults.text) target.text = defaults.text;
    for (const auto& child : defaults.children) {
        if (Element* mine = target.child(child.name)) {
            merge_element_defaults(*mine, child);
        } else if (child.name == "Properties") {
            // Properties goes ahead of the other children, as in set_path_attributes.
            target.children.insert(target.children.begin(), child);
        } else {
            target.children.push_back(child);
        }
    }
}

std::optional<Element> lookup_values(std::string_view kind, std::string_view path,
                                     std::uint32_t version) {
    // The path is "Tag" or "Tag/Child", split at the first slash only. Without a slash, substr(0,
    // npos) is the whole path.
    const std::size_t slash = path.find('/');
    const std::string_view tag = path.substr(0, slash);
    const bool has_child = slash != std::string_view::npos;
    const std::string_view child_tag = has_child ? path.substr(slash + 1) : std::string_view();
    std::optional<Element> result;
    const std::vector<Element>& blocks = element_values().children;
    const std::vector<VersionRange>& ranges = element_value_ranges();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Element& block = blocks[b];
        // The kind is the block's own name, "Values" or "WhenWritten" for the callers here.
        if (block.name != kind || !ranges[b].contains(version)) continue;
        const Element* found = block.child(tag);
        if (found && has_child) found = found->child(child_tag);
        if (!found) continue;
        Element copy = *found;
        // Sub-elements have paths of their own; Properties belong to the element.
        if (!has_child) keep_properties_children(copy);
        // The first block that has the path becomes the result and later ones fill in what it
        // lacks. Precedence follows the order of the document, not how narrow a block's version
        // range is. If no block has the path, the result stays empty.
        if (result) {
            merge_element_defaults(*result, copy);
        } else {
            result = std::move(copy);
        }
    }
    return result;
}

const std::optional<Element>& ValuesCache::lookup(std::string_view kind, std::string_view path,
                                                  std::uint32_t version) {
    // A key of views, so that a hit builds no strings. A miss stores a key that owns its strings,
    // since the caller's text may not outlive the entry.
    const auto wanted = std::tuple<std::string_view, std::string_view, std::uint32_t>(kind, path, version);
    auto found = entries_.find(wanted);
    if (found == entries_.end()) {
        // A path without values is stored as well, as an empty optional, so it is searched for
        // only once. The insertion takes no lock, unlike ElementDefaultsCache::get, so threads
        // must not use one cache at the same time.
        found = entries_
                    .emplace(std::tuple<std::string, std::string, std::uint32_t>(kind, path, version),
                             lookup_values(kind, path, version))
                    .first;
    }
    return found->second;
}

ElementAttributes element_default_attributes(std::string_view path, std::uint32_t version) {
    auto found = lookup_values("Values", path, version);
    if (!found) return {};
    // "Present" is a mark for designmap_element_values, not a default of the element.
    remove_present_attributes(found->attributes);
    // The explicit move is needed: a member of a local object would otherwise be copied on return.
    return std::move(found->attributes);
}

ElementAttributes when_written_values(std::string_view path, std::uint32_t version) {
    auto found = lookup_values("WhenWritten", path, version);
    if (!found) return {};
    return std::move(found->attributes);
}

std::optional<Element> designmap_element_values(std::string_view path, std::uint32_t version) {
    auto found = lookup_values("Values", path, version);
    if (!found) return std::nullopt;
    // Read from the merged result, so the earliest applicable block that carries "Present"
    // decides: "false" there outweighs a later "true".
    const std::string* present = found->attribute("Present");
    if (!present || *present != "true") return std::nullopt;
    // The pointer above leads into these attributes and must not be used after the removal.
    remove_present_attributes(found->attributes);
    return found;
}

// The block's "Key" names the attribute to compare: with Key="Name", the first entry whose Name
// equals key_value is returned as a copy. Version bounds on a Keyed block are not looked at.
std::optional<Element> lookup_keyed_values(std::string_view tag, std::string_view key_value) {
    for (const Element& block : element_values().children) {
        if (block.name != "Keyed") continue;
        const std::string* block_tag = block.attribute("Tag");
        if (!block_tag || *block_tag != tag) continue;
        const std::string* key = block.attribute("Key");
        if (!key) return std::nullopt;
        for (const Element& entry : block.children) {
            const std::string* value = entry.attribute(*key);
            if (value && *value == key_value) return entry;
        }
        return std::nullopt;  // later blocks with the same tag are not consulted
    }
    return std::nullopt;
}

bool match_list_tag(const Element& block, std::string_view tag, std::uint32_t version) {
    if (block.name != "List") return false;
    const std::string* block_tag = block.attribute("Tag");
    return block_tag && *block_tag == tag && element_applies_to_version(block, version);
}

std::vector<Element> list_values(std::string_view tag, std::uint32_t version) {
    std::vector<Element> out;
    for (const Element& block : element_values().children) {
        if (!match_list_tag(block, tag, version)) continue;
        // Entries are strung together in document order without merging, so equal names stay
        // separate, unlike in preference_values.
        out.insert(out.end(), block.children.begin(), block.children.end());
    }
    return out;
}

namespace {

Element merge_style_blocks(const Element& document, std::string_view name,
                           std::uint32_t version) {
    // Starts from an element with a name and nothing else, which is also the result when no
    // applicable block has the style.
    Element result;
    result.name = std::string(name);
    for (const Element& block : document.children) {
        if (!element_applies_to_version(block, version)) continue;
        if (const Element* style = block.child(name)) merge_element_defaults(result, *style);
    }
    return result;
}

}  // namespace

Element root_style_values(std::string_view style_name, std::uint32_t version) {
    // Parsed once per run: each root style and object style asks.
    static const Element document = parse_values_xml(kRootStyleValuesText);
    return merge_style_blocks(document, style_name, version);
}

Element lookup_object_style_values(std::uint32_t version) {
    return merge_style_blocks(object_style_values(), "ObjectStyle", version);
}

std::vector<Element> preference_values(std::uint32_t version) {
    static const Element document = parse_values_xml(kPreferenceValuesText);
    std::vector<Element> out;
    for (const Element& block : document.children) {
        if (!element_applies_to_version(block, version)) continue;
        for (const Element& preference : block.children) {
            // Each name appears once in the result, at the place where it was first met. A later
            // preference of that name only adds what the first lacks.
            auto same = std::find_if(out.begin(), out.end(), [&](const Element& e) {
                return e.name == preference.name;
            });
            if (same != out.end()) {
                merge_element_defaults(*same, preference);
            } else {
                out.push_back(preference);
            }
        }
    }
    return out;
}

// Walks down from the root by child names, creating what is missing, and sets the pairs on the
// last element. With no names that is the root itself. The returned reference lies in its parent's
// vector of children, so adding or removing siblings there can invalidate it.
Element& set_path_attributes(Element& root, std::span<const std::string_view> names,
                             const ElementAttributes& pairs) {
    Element* at = &root;
    for (std::string_view name : names) {
        Element* next = at->child(name);
        if (!next) {
            Element created;
            created.name = std::string(name);
            if (name == "Properties") {
                at->children.insert(at->children.begin(), std::move(created));
                // Taken after the insertion, which may move the children to new memory. The parent
                // "at" is not itself in that vector and stays put.
                next = &at->children.front();
            } else {
                at->children.push_back(std::move(created));
                next = &at->children.back();
            }
        }
        at = next;
    }
    for (const auto& [name, value] : pairs) {
        auto same = std::find_if(at->attributes.begin(), at->attributes.end(),
                                 [&](const ElementAttribute& a) { return a.first == name; });
        if (same != at->attributes.end()) {
            // Here the new value replaces the old one in its place, the reverse of
            // merge_element_defaults. If a name comes twice in the pairs, the last one stays.
            same->second = value;
        } else {
            at->attributes.emplace_back(name, value);
        }
    }
    return *at;
}

void keep_properties_children(Element& element) {
    std::erase_if(element.children, [](const Element& c) { return c.name != "Properties"; });
}

void remove_attribute(ElementAttributes& attributes, std::string_view name) {
    // Removes every attribute of that name, and does nothing when there is none.
    std::erase_if(attributes, [&](const ElementAttribute& a) { return a.first == name; });
}

void remove_present_attributes(ElementAttributes& attributes) {
    remove_attribute(attributes, "Present");
}

void remove_writing_direction(ElementAttributes& attributes) {
    remove_attribute(attributes, "WritingDirection");
}

std::shared_ptr<const ElementAttributes> ElementDefaultsCache::get(std::string_view path) const {
    // Held while a missing entry is computed too, so each path is computed once and other threads
    // wait for it. The computation must not call back into this cache, or it would block on its
    // own lock.
    const std::lock_guard<std::mutex> guard(state_->mutex);
    auto& entries = state_->entries;
    auto found = entries.find(path);
    if (found == entries.end()) {
        // A path without defaults is stored as an empty list, so the pointer returned is never
        // null. Sharing ownership lets a caller keep the list independently of the cache.
        auto computed = std::make_shared<const ElementAttributes>(
            element_default_attributes(path, dom_major_));
        found = entries.emplace(std::string(path), std::move(computed)).first;
    }
    return found->second;
}

std::size_t ElementDefaultsCache::size() const {
    // Another thread may be inserting in get, so even the count needs the lock.
    const std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->entries.size();
}

std::shared_ptr<const ElementAttributes> cached_element_defaults(const ElementDefaultsCache& cache,
                                                                 std::string_view path) {
    return cache.get(path);
}

}  // namespace quib
