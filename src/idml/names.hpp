// Names inside Self ids and references, and the Self ids of resources.
#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "idml/xml_text.hpp"
#include "keyed_hash.hpp"
#include "model/hyperlinks/hyperlink.hpp"
#include "warnings.hpp"

namespace quib {

// "%" as "%25", ":" as "%3a", carriage return as "%0d"; nothing else changes.
std::string escape_name(std::string_view name);
void append_escaped_name(std::string& out, std::string_view name);

// "dTextVariablen" and the name with its control characters as "<?AID 00xx?>":
// the Self of the text variable, which its instances name.
std::string text_variable_self_id(std::string_view name);

// "dDocumentUser" and the user's position in lower-case hexadecimal: the
// Self of a document user, which changes and notes name (AppliedDocumentUser).
std::string document_user_self_id(std::size_t position);

// "$ID/" and the text with U+0008, TAB, LINE FEED, EM SPACE and EM DASH as
// "^y", "^t", "^n", "^m" and "^_".
std::string caret_encode_with_id_prefix(std::string_view text);

// Every ":" as "\:".
std::string escape_colons(std::string_view name);
void append_escaped_colons(std::string& out, std::string_view name);

// The names, each through escape_colons, joined with ":" (style group paths).
std::string join_colon_path(std::span<const std::string> names);

// A Self id or reference built from a path (index topics, styles in groups)
// repeats every name above it: a deep chain of long names would make each
// one megabytes long. Past this length the thing it names is left out.
inline constexpr std::size_t kMaxPathNameBytes = 4096;

// Below that cap, every sibling still repeats the names above it: a long
// path over many siblings multiplies. The bytes so repeated are budgeted per
// document, once for styles and once for index topics.
inline constexpr std::size_t kMaxRepeatedPathBytes = 4 * 1024 * 1024;

// Why a thing named by a path is left out.
enum class PathLeftOut { too_long, over_budget };
using PathsLeftOut = HashMap<std::uint32_t, PathLeftOut>;

class PathBudget {
public:
    PathBudget() = default;
    // A budget of which `spent` bytes are already taken.
    static PathBudget spent(std::size_t spent) {
        PathBudget budget;
        budget.left_ = spent < kMaxRepeatedPathBytes ? kMaxRepeatedPathBytes - spent : 0;
        return budget;
    }
    std::size_t left() const { return left_; }

    // Counts `bytes` more repeated bytes; false, counting nothing, past the budget.
    bool take(std::size_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    // Counts `uses` times `bytes`; false, counting nothing, past the budget.
    bool take_each(std::uint64_t uses, std::size_t bytes) {
        if (bytes != 0 && uses > left_ / bytes) return false;
        left_ -= static_cast<std::size_t>(uses) * bytes;
        return true;
    }

private:
    std::size_t left_ = kMaxRepeatedPathBytes;
};

// A reference to a style repeats its whole qualified name on every use. Up
// to this many bytes of escaped name a reference is free: real documents
// name their styles in far fewer. Each byte past it is paid from the
// budget of repeated path bytes that the styles' Self ids left.
inline constexpr std::size_t kFreeReferenceNameBytes = 256;

// The bytes of a reference with an escaped name of `name_bytes` that the budget pays.
inline std::size_t reference_name_cost(std::size_t name_bytes) {
    return name_bytes > kFreeReferenceNameBytes ? name_bytes - kFreeReferenceNameBytes : 0;
}

// What style references may still repeat while the package is written, and
// the styles whose references it could not pay.
class ReferenceBudget {
public:
    ReferenceBudget() = default;
    explicit ReferenceBudget(PathBudget left) : left_(left) {}

    // Whether a reference with an escaped name of `name_bytes` to the style
    // may be written. Once one could not be paid, none of the style's is.
    bool pay(std::uint32_t uid, std::size_t name_bytes) {
        const std::size_t cost = reference_name_cost(name_bytes);
        if (cost == 0) return true;
        if (!over_.contains(uid) && left_.take(cost)) return true;
        over_.insert(uid);
        return false;
    }
    const HashSet<std::uint32_t>& over_budget() const { return over_; }

private:
    PathBudget left_;
    HashSet<std::uint32_t> over_;
};

// The bytes a text of valid UTF-8 takes at most once written, whether as an
// attribute value or as character data: for each byte the larger of the two
// (" 6, & 5, < and > 4, TAB and LINE FEED 5, other control characters 10).
std::size_t written_value_bytes(std::string_view text);

// The bytes that every weighing of a text (written_value_bytes and the
// like) has looked at in this process, all told: a count that no machine
// moves, by which the tests hold that a name many uses share is weighed once.
std::uint64_t bytes_weighed();

// The bytes a budget of references weighs of a name written as `text`:
// written_value_bytes, or the text's own size for a text too short to pass
// the free length even at the most a byte can take, without a look at its
// bytes. Real documents' names are that short.
inline std::size_t weighed_name_bytes(std::string_view text) {
    if (text.size() <= kFreeReferenceNameBytes / kMaxWrittenBytesPerByte) return text.size();
    return written_value_bytes(text);
}

// What one use of a name written as `text` costs past the free length.
inline std::size_t written_reference_cost(std::string_view text) {
    return reference_name_cost(weighed_name_bytes(text));
}

// The bytes of a name in a style reference once written: after
// escape_colons, escape_name and written_value_bytes.
std::size_t written_path_name_bytes(std::string_view name);

// How the warnings of the budget of name uses name each kind of resource
// (swatches by their own kinds: "colour", "tint", ...).
namespace name_use_kind {
inline constexpr std::string_view kFontFamily = "font family";
inline constexpr std::string_view kLanguage = "language";
inline constexpr std::string_view kNumberingList = "numbering list";
inline constexpr std::string_view kStrokeStyle = "stroke style";
inline constexpr std::string_view kMojikumiTable = "mojikumi table";
inline constexpr std::string_view kKinsokuTable = "kinsoku table";
inline constexpr std::string_view kTocStyle = "TOC style";
inline constexpr std::string_view kNamedGrid = "named grid";
// Its warning speaks of instances.
inline constexpr std::string_view kTextVariable = "text variable";
}  // namespace name_use_kind

// A resource whose name a value repeats, with its kind as the warnings of
// the budget of name uses say it ("colour"); none, an empty kind, for a
// value that names no resource. A value made under NameUseBudget::Unpaid
// carries it to where it is written, which pays.
struct NamedResource {
    std::uint32_t uid = 0;
    std::string_view kind;

    explicit operator bool() const { return !kind.empty(); }
};

// The resources (swatches, font families, languages, lists, ...) whose uses
// a package leaves out for their names, and the kind of each ("colour").
using NameUsesLeftOut = std::map<std::uint32_t, std::string_view>;

// A stored name can be 65,535 units long, and a text range, a page item or
// a style can name the same resource again for a few bytes of input: what
// the uses of resources' names repeat is paid from a budget of its own
// while the package is written. A use is free up to kFreeReferenceNameBytes
// as written; past that it is paid from kMaxRepeatedPathBytes. The
// resources an estimate finds too costly are left out from the start (see
// idml/name_uses.hpp). Where a use the estimate did not see cannot be paid,
// none of the resource's later uses is written, and the package is to be
// written again: past_budget() then chooses the resources to leave out
// from the start, so that each is named one way throughout.
class NameUseBudget {
public:
    // Refusals are warned in `warnings`, once per resource.
    explicit NameUseBudget(WarningList& warnings) : warnings_(&warnings) {}
    NameUseBudget(const NameUseBudget&) = delete;
    NameUseBudget& operator=(const NameUseBudget&) = delete;

    // Refuses every use of the resources, warned at once in UID order: what
    // the estimate or past_budget() of an earlier writing chose.
    void leave_out(const NameUsesLeftOut& resources);

    // While one lives, a value made of a resource's name is made without
    // being paid for: it is only compared, or kept to be written later, and
    // the writing pays (a value compared and not written pays nothing). A
    // resource refused or left out still gives no value.
    class Unpaid {
    public:
        explicit Unpaid(NameUseBudget& budget) : budget_(budget) { ++budget_.unpaid_; }
        ~Unpaid() { --budget_.unpaid_; }
        Unpaid(const Unpaid&) = delete;
        Unpaid& operator=(const Unpaid&) = delete;

    private:
        NameUseBudget& budget_;
    };

    // Whether a use of the resource is refused before its name is made or
    // looked at: one left out from the start, or one refused before, whose
    // use is counted at the cost of that refused one (a use not paid for
    // counts nothing). A resource's uses write the same name.
    bool refuses(std::uint32_t uid) {
        if (!left_out_.empty() && left_out_.contains(uid)) return true;
        if (!refused_) return false;
        const auto found = costly_.find(uid);
        if (found == costly_.end() || !found->second.refused) return false;
        if (unpaid_ == 0) found->second.asked += found->second.refused_cost;
        return true;
    }

    // Whether one more use of the resource, which writes `name`, may be
    // written. `kind` ("colour", "language") names the resource; it is a
    // text, or a callable that makes one, asked for the first costly use
    // alone. Under an Unpaid, only whether the resource is refused.
    template <class Kind>
    bool pay(std::uint32_t uid, std::string_view name, Kind&& kind) {
        if (refuses(uid)) return false;
        if (unpaid_ != 0) return true;
        const std::size_t cost = written_reference_cost(name);
        if (cost == 0) return true;
        auto found = costly_.find(uid);
        if (found == costly_.end()) {
            std::string_view text;
            if constexpr (std::is_invocable_v<Kind>) {
                text = std::forward<Kind>(kind)();
            } else {
                text = kind;
            }
            found = costly_.emplace(uid, Costly{text}).first;
        }
        return pay_cost(uid, found->second, cost);
    }

    // pay() for one writing of a value made under an Unpaid, which repeats
    // `name` of the resource; a value that names none is free.
    bool pay(const NamedResource& resource, std::string_view name) {
        return !resource || pay(resource.uid, name, resource.kind);
    }

    // The cost of one writing of an element that repeats the resource's
    // names in several values, asked before it is known that the element is
    // written (its Self may be taken): settle() pays it once it is. Nothing
    // pays between the two, so what was quoted is there to take.
    struct Quote {
        std::uint32_t uid = 0;
        std::size_t cost = 0;
    };
    // The quote when the budget can pay the names, each as pay() weighs it;
    // none, the resource refused as pay() refuses it, when it cannot.
    std::optional<Quote> quote(std::uint32_t uid, std::initializer_list<std::string_view> names,
                               std::string_view kind);
    void settle(const Quote& quote);

    // Whether a use was refused.
    bool refused() const { return refused_; }

    // After a writing: the resources to leave out of the next, those given
    // to leave_out and every one not taken when all the uses asked for each
    // costly resource are paid in UID order while the budget lasts. The rest
    // then fit; without a refusal, that is every one not given.
    NameUsesLeftOut past_budget() const;
    // After a writing that stopped part-way: those given to leave_out and
    // every one refused so far, the rest having been asked only in part.
    NameUsesLeftOut refused_so_far() const;

private:
    struct Costly {
        std::string_view kind;
        std::uint64_t asked = 0;  // the cost of every use asked for
        bool refused = false;
        std::size_t refused_cost = 0;  // of the use first refused
    };

    bool pay_cost(std::uint32_t uid, Costly& costly, std::size_t cost);
    void warn(std::uint32_t uid, std::string_view kind);

    PathBudget left_;
    NameUsesLeftOut left_out_;
    std::map<std::uint32_t, Costly> costly_;
    bool refused_ = false;
    std::uint32_t unpaid_ = 0;  // Unpaid alive
    WarningList* warnings_;
};

// "{kind} {uid}: its name repeats more than 4194304 bytes; its uses are
// left out" (a text variable: "its name and text repeat", "its instances").
WarningText name_uses_left_out_warning(std::string_view kind, std::uint32_t uid);

// "{what}: name longer than 4096 bytes; left out", or the budget's reason.
WarningText path_left_out_warning(const WarningText& what, PathLeftOut why);

// The bytes a text of valid UTF-8 takes as an attribute value: & < > " and
// TAB, LINE FEED and CARRIAGE RETURN as the references the XML writer puts
// for them.
std::size_t attribute_value_bytes(std::string_view text);

// "{parent}Topicn{name}", the Self id of an index topic below the parent
// (the index's reference or the parent topic's id); why not when it would
// pass kMaxPathNameBytes. Made without being paid for: what it repeats
// (topic_self_id_cost) is paid once the topic is known to be written.
std::expected<std::string, PathLeftOut> topic_self_id(std::string_view parent_id, std::string_view name);
// The bytes of its parent's id as written, which a topic's id repeats.
std::size_t topic_self_id_cost(std::string_view parent_id);

// The length of a name in a style's Self id: after escape_colons, then
// escape_name.
std::size_t escaped_path_name_bytes(std::string_view name);

// "Color/" and the escaped name, or "Color/u" and the UID for an unnamed colour.
std::string color_self_id(std::string_view name, std::uint32_t uid);

// "Gradient/" and the escaped name, or "Gradient/u" and the UID when unnamed.
std::string gradient_self_id(std::string_view name, std::uint32_t uid);

// "MixedInkGroup/" or "MixedInk/" and the escaped name.
std::string mixed_ink_self_id(std::string_view name, bool group);

// "Ink/" and the escaped name, "$ID/" before a built-in one.
std::string ink_self_id(std::string_view name, bool builtin);

// What a list item is made of: a Self id, each of whose "%" begins an
// escape already (escape_name), or a name, whose "%" is a character.
enum class ListItemOf : std::uint8_t { self, name };

// The text as one item of a list the schema splits at any XML whitespace (a
// mixed ink's inks and spot colours, by Self and by name): each SPACE, TAB,
// LINE FEED and CARRIAGE RETURN as "%20", "%09", "%0a" and "%0d", and each
// "%" of a name as "%25", so that the item is one token and reads back
// whole. None when an attribute value would carry nothing of it: the list
// would lose the item's place. Every such list is written through here.
std::optional<std::string> list_item(std::string_view text, ListItemOf of);

// "DashedStrokeStyle/" or "StripedStrokeStyle/" and the escaped name of a custom stroke style.
std::string custom_stroke_style_self_id(std::string_view name, bool dashed);

// The Self id of a hyperlink destination; an external page destination is
// named by its UID alone.
std::string destination_self_id(DestinationKind kind, std::string_view name, std::uint32_t uid);

// The fields of a font family that its reference name depends on.
struct FontFamilyNames {
    std::string_view name;
    std::string_view native_name;
    std::uint32_t script = 0;
    bool built_in = false;
};

struct FontReferenceName {
    std::string reference;  // with "$ID/" for a built-in family
    std::string plain;
};

// `user_script` is the script byte of the document's last user record, when
// that record carries one: a matching script chooses the native name.
FontReferenceName font_reference_name(std::optional<std::uint8_t> user_script,
                                      const FontFamilyNames& family);

// A style's keyboard shortcut as stored.
struct ShortcutKey {
    std::uint32_t key_code = 0;
    std::uint16_t modifiers = 0;
};

struct KeyboardShortcutTexts {
    std::optional<std::string> keyboard_shortcut;  // KeyboardShortcut
    std::string extended;                          // ExtendedKeyboardShortcut
};

// The shortcut texts of a style; none when the style has no shortcut or the
// key has no IDML form. `platform_code` is that of the document's version
// record, absent when it has none (0 and 3 number keypad keys differently).
std::optional<KeyboardShortcutTexts> keyboard_shortcut_value(
    std::optional<ShortcutKey> shortcut, std::optional<std::uint16_t> platform_code);

}  // namespace quib
