// The streaming XML writer of every IDML part: one TAB per open element,
// " />" for empty elements, escaping in one place. No operation fails.
// Text and attribute values are expected in UTF-8; a byte that is not part
// of a valid character is written as U+FFFD, so a part is always well-formed.
// A writer of a package part counts against the package's ceiling: once the
// part would pass it, the meter ends the rendering from inside the writer.
// A Self is taken only as the Self registry's claim (idml/selves.hpp), once,
// and a reference attribute only as a reference helper's value or "n": plain
// text in either is left out, each time with a warning, and an element whose
// Self is left out is left out whole. So is a typed value of type "object"
// (a Properties child or a list item), with the Properties child that holds
// it; its text is written in the form its Self is (XmlPlace::reference).
// An element the writer takes back, for whatever reason, gives the registry
// back the Selfs it carried, so that the package's check finds them unwritten.
// What each place of a part carries of a text is idml/xml_text.hpp's.
// Every number it writes lies within the range the format allows
// (idml/values/number_ranges.hpp): an attribute outside it is left out, and
// a typed value outside it is left out with the Properties child that holds
// it, whole list and all; each counts one warning.
// Every element a part's writer writes carries only what its schema allows
// (idml/values/allowed_attributes.hpp): an attribute it does not allow is left
// out, a Properties child it does not allow is left out whole, and a required
// attribute missing as the tag closes gets the format's own value, or the
// element is left out; each with a warning. What an element the schema does
// not hold contains is not looked at: the schema places nothing inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/attribute_text.hpp"
#include "idml/element.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/part_buffer.hpp"
#include "idml/values/number_ranges.hpp"

namespace quib {

class SelfRegistry;
class WarningList;
class WarningText;
enum class XmlPlace : std::uint8_t;

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr std::string_view kPackagingNamespace =
    "http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging";
// The CDATA section size every caller uses.
inline constexpr std::size_t kCdataSectionBytes = 0x40000;

class XmlWriter {
public:
    // Starts the part with the XML declaration and a line feed. Numbers
    // left out are only counted (numbers_left_out). The writer of a fragment
    // (a test's, or one whose text is thrown away): its elements lack the
    // context of their part, and are not held to the schema.
    XmlWriter();
    // The same, for a part of the package that `meter` counts: the part may
    // hold what the meter has room for. The element, text or list item
    // whose bytes pass that room ends the rendering (PackageMeter::pass).
    // Its elements are held to the schema. Each value, number, attribute or
    // element it leaves out is a warning in `warnings`.
    // Every part writer of a package gives it the package's Self registry:
    // a claim is then written into one Self only, and a fixed reference
    // only where the registry holds its Self. Without one (a test's part),
    // claims and fixed references are taken as they come.
    XmlWriter(PackageMeter& meter, WarningList& warnings, SelfRegistry& selves);
    XmlWriter(PackageMeter& meter, WarningList& warnings);

    // Inline, so that the key of a literal name is made when compiling.
    void start_element(std::string_view name) { open_element(name, name_key(name)); }
    // Sets an attribute of the open start tag; a name already pending keeps its
    // position and takes the new value. Without an open start tag the value
    // waits and is discarded by the next start_element. The values standing
    // when the tag closes are held to their ranges.
    // The check is inline so that a literal name costs nothing.
    void set_attribute(std::string_view name, std::string_view value) {
        if (!takes_plain_text(name)) [[unlikely]] {
            refuse_value(name, value);
            return;
        }
        put_attribute(name, name_key(name), value);
    }
    void set_attribute(std::string_view name, const std::string& value) {
        set_attribute(name, std::string_view(value));
    }
    void set_attribute(std::string_view name, const char* value) { set_attribute(name, std::string_view(value)); }
    // The same for a value that may be a claimed Self or a reference.
    void set_attribute(std::string_view name, const AttributeText& value) {
        const AttributeText::Source source = value.source();
        if (source >= AttributeText::Source::self) {
            set_registered(name, value);
            return;
        }
        if (!takes_text_from(name, source)) [[unlikely]] {
            refuse_value(name, value);
            return;
        }
        put_attribute(name, name_key(name), value);
    }
    // An attribute whose value is a list of `count` items separated by
    // spaces, item(i, text) putting the i-th into an empty text; each is
    // escaped as it comes, and a list that alone would pass the room ends
    // the rendering there instead of being built whole first. A space
    // follows every item that has text before the next, as a join would.
    void set_list_attribute(std::string_view name, std::size_t count,
                            const std::function<void(std::size_t, std::string&)>& item);
    // The same for a list of references, item(i) giving the i-th as a
    // reference helper made it: one item of plain text, or a fixed one
    // whose Self the registry does not hold, leaves the whole list out,
    // with the warning of that reference.
    void set_reference_list_attribute(std::string_view name, std::size_t count,
                                      const std::function<const AttributeText&(std::size_t)>& item);
    // Drops every pending attribute of that name.
    void remove_attribute(std::string_view name);
    bool has_pending_attribute(std::string_view name) const;
    std::size_t depth() const { return open_starts_.size(); }

    void end_element();
    // Character data: & < > escaped, TAB and line feed kept, other control
    // characters as "<?ACE x?>", U+FFFE and U+FFFF dropped. The text of a
    // value of type "object" is a reference: plain text there is refused,
    // and the text is carried as an attribute value carries it (XmlPlace::
    // reference), in one piece: a second text, a CDATA section or an
    // instruction in it leaves it out as plain text does. A resource's name
    // (idml/name_text.hpp) is carried as an attribute value carries it too,
    // so that it reads as the Name it repeats, without an instruction.
    void write_text(std::string_view text) { write_text_from(text, AttributeText::Source::plain); }
    void write_text(const std::string& text) { write_text(std::string_view(text)); }
    void write_text(const char* text) { write_text(std::string_view(text)); }
    // The same for a text that may be a reference helper's value.
    void write_text(const AttributeText& text) { write_text_from(text, text.source()); }
    // The text as CDATA sections of at most `max_bytes` (at least 4) bytes,
    // each cut at a UTF-8 character boundary. The text must not hold "]]>".
    void write_cdata(std::string_view text, std::size_t max_bytes = kCdataSectionBytes);
    // CDATA for any text: split at "]]>", without the characters XML cannot carry.
    void write_split_cdata(std::string_view text);
    // "<?content?>", followed by a line feed outside the root element.
    void write_processing_instruction(std::string_view content);

    void write_empty_element(std::string_view name,
                             std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);
    template <class Pairs>
    void write_empty_element(std::string_view name, const Pairs& pairs) {
        start_element(name);
        for (const auto& [attribute, value] : pairs) set_attribute(attribute, value);
        end_element();
    }

    // Closes every open element and gives the part; the writer is used up.
    std::string finish_xml();

    // The values left out so far for where they were made.
    std::uint64_t values_refused() const { return values_refused_; }
    // The numbers outside their range left out so far.
    std::uint64_t numbers_left_out() const { return numbers_left_out_; }
    // The attributes and elements left out so far because their place does
    // not allow them, or lacks what it requires.
    std::uint64_t schema_left_out() const { return schema_left_out_; }

private:
    // Where a pending attribute's name and escaped value lie in pending_text_,
    // and a hash of the name that rules out most unequal names at once.
    struct Pending {
        std::size_t name_at;
        std::size_t name_size;
        std::size_t value_at;
        std::size_t value_size;
        std::uint64_t key;
    };

    // Writes the pending attributes and `ending` when a start tag is open.
    void close_start_tag(std::string_view ending = ">");
    // One compare where bytes join the output. Pending attributes count
    // when their tag closes: until then a value may still be replaced or
    // removed, and the count holds only bytes the part will have.
    void check_room() {
        if (output_.size() > room_) [[unlikely]] pass_room();
    }
    // Ends the rendering: the part has passed its room.
    [[noreturn]] [[gnu::noinline]] void pass_room();
    void new_line(std::size_t tabs);
    std::string_view pending_name(const Pending& attribute) const;
    std::string_view pending_value(const Pending& attribute) const;
    // The index of the pending attribute of that name, or pending_.size().
    std::size_t find_pending(std::string_view name, std::uint64_t key) const;
    void clear_pending();
    void open_element(std::string_view name, std::uint64_t key);
    // Sets the pending attribute, the value as it stands; `key` is name_key(name).
    void put_attribute(std::string_view name, std::uint64_t key, std::string_view value);
    // Sets the pending attribute to the items, as set_list_attribute says.
    void put_list(std::string_view name, std::size_t count,
                  const std::function<void(std::size_t, std::string&)>& item);
    // Whether plain text may stand in the attribute: never in a Self, and
    // in a reference attribute only "n", which names nothing.
    bool takes_plain_text(std::string_view name) const { return takes_text_from(name, AttributeText::Source::plain); }
    static bool is_self(std::string_view name) { return name.size() == 4 && name[0] == 'S' && name == "Self"; }
    // Whether a value made where `source` says may stand in the attribute:
    // in a Self only its claim; in a reference attribute a reference
    // helper's value or a claimed Self, which the package writes (a name
    // is no reference).
    bool takes_text_from(std::string_view name, AttributeText::Source source) const {
        if (is_self(name)) return source == AttributeText::Source::self;
        return AttributeText::names_a_self(source) || !may_be_reference_attribute(name) ||
               !is_reference_name(name);
    }
    // is_reference_attribute on the open element, out of line: the inline
    // filter rules out most names.
    [[gnu::noinline]] bool is_reference_name(std::string_view name) const;
    // A claim or a fixed reference, which the Self registry answers for: a
    // claim goes into one Self only, a fixed reference where its Self is held.
    void set_registered(std::string_view name, const AttributeText& value);
    // Puts the claim spent at `claim` in the registry into the Self, and
    // notes where: an element taken back gives back the Selfs it carried.
    void put_self(std::string_view name, std::uint32_t claim, std::string_view value);
    // Gives back to the registry the claims spent from output position `at` on.
    void take_back_spent(std::size_t at);
    // Why a value is left out.
    enum class Refusal : std::uint8_t {
        unmade,           // not made where the attribute's values are made
        written_already,  // a claim whose Self was written
        not_held,         // a fixed reference to a Self the package does not write
    };
    // The warning's kind of each refusal.
    static std::string_view refusal_kind(Refusal why);
    // Counts a value left out, with a warning; takes "n" in a reference
    // attribute. A Self left out leaves out its element. Out of line: cold.
    [[gnu::noinline]] void refuse_value(std::string_view name, std::string_view value,
                                        Refusal why = Refusal::unmade);
    // Leaves out the open element, for a required attribute of it left out,
    // unless the element holds that attribute already; whether it does.
    bool refuse_required(std::string_view name);
    // Takes back the open element at `depth` (1 the root) when it ends,
    // with whatever it holds by then.
    void leave_out(std::size_t depth);

    void write_text_from(std::string_view text, AttributeText::Source source);
    // The open start tag has a type, and `text` (made where `source` says)
    // is its value: a typed reference is held to its maker, a typed number
    // noted; the place that carries the text, `place` where the type does
    // not choose one. Out of line: most texts have no type.
    [[gnu::noinline]] XmlPlace note_text_type(std::string_view text, AttributeText::Source source,
                                              XmlPlace place);
    // Whether the open start tag may have a type attribute: false rules it out.
    bool may_have_type() const { return (pending_keys_[kTypeKey >> 62] >> (kTypeKey & 63) & 1) != 0; }
    // Whether the open start tag is a typed reference's.
    bool opens_reference() const;
    // The value of the open start tag's type attribute; empty when it has none.
    std::string_view pending_type() const;
    // Refuses the typed reference open at `depth`, plain text or a fixed one
    // whose Self the registry does not hold: counted, warned of, and the
    // Properties child holding it left out.
    [[gnu::noinline]] void refuse_typed_reference(std::string_view text, Refusal why, std::size_t depth);
    // Text, a CDATA section or an instruction (`content`) about to be
    // written: inside a typed reference it is not the one text the
    // reference was checked as, and leaves the reference out.
    void check_reference_content(std::string_view content) {
        if (reference_depth_ != 0 || (start_tag_open_ && may_have_type() && opens_reference())) [[unlikely]] {
            refuse_reference_content(content);
        }
    }
    [[gnu::noinline]] void refuse_reference_content(std::string_view content);
    // Holds the open start tag's attributes to their ranges: one outside
    // is counted and dropped, and leaves out the element where the element
    // needs it.
    [[gnu::noinline]] void check_numbers();
    // Drops the pending attribute outside the row's range, with its warning.
    void drop_attribute(const NumberRange& range, std::size_t index);
    // Notes a type of the open start tag (`type`) that makes its text a number.
    [[gnu::noinline]] void note_type(std::string_view type);
    [[gnu::noinline]] void note_list();
    // At the end of the open element at `depth`: holds the text of a typed
    // value to its range, and takes the element back where it is left out.
    [[gnu::noinline]] void end_numbers(std::size_t depth);
    void check_typed_text();
    std::string_view open_name(std::size_t depth) const;
    // The depth of the Properties child that holds the open element at
    // `depth`; `depth` itself outside Properties.
    std::size_t properties_child_depth(std::size_t depth) const;

    // Leaves out the element just opened, which its parent cannot hold, with
    // the warning.
    [[gnu::noinline]] void not_allowed();
    // Leaves out the open element at `depth`, with everything in it, counted
    // among those the schema left out.
    void leave_out_by_schema(std::size_t depth);
    // Notes an attribute its element does not allow, for the warning the tag
    // gives; false for a namespace declaration, which is no attribute.
    [[gnu::noinline]] bool refuse_attribute(std::string_view name);
    // The open start tag's element, with its Self where it has one.
    WarningText tag_subject() const;
    // As the tag closes: the warning for the attributes refused, and what the
    // element requires that it lacks.
    [[gnu::noinline]] void check_schema();
    // Counts a number left out, with a warning naming the subject, and
    // leaves out the open element at `depth` (1 the root) where it is not 0.
    void leave_out_number(const NumberRange* range, NumberKind kind, const WarningText& subject,
                          std::string_view value, std::size_t depth);

    PartBuffer output_;
    // The names of the open elements, one after another, and where each begins:
    // one buffer for all, so that opening an element allocates nothing. Each
    // open element's start in output_, so that it can be taken back whole.
    struct OpenElement {
        std::size_t name_at;
        // Text came before the element where no line break begins it.
        std::size_t at;
        // The element's schema row: its key, and what the lookup found (0 nothing).
        std::uint64_t row_key;
        std::uint32_t row;
    };
    std::string open_names_;
    std::vector<OpenElement> open_starts_;
    // The open start tag's attributes, each as ` name="value"`; a replaced
    // value leaves its old bytes in the buffer until the tag is closed.
    PartBuffer pending_text_;
    std::vector<Pending> pending_;
    // Whether pending_text_ is still exactly the attributes in order, to be
    // copied out whole (no value replaced, none removed).
    bool pending_in_order_ = true;
    // One bit per name key seen in this tag: a clear bit means a new name.
    std::array<std::uint64_t, 4> pending_keys_{};
    bool start_tag_open_ = false;
    bool text_written_ = false;
    PackageMeter* meter_ = nullptr;
    WarningList* warnings_ = nullptr;
    SelfRegistry* selves_ = nullptr;
    // The claims spent into Selfs, each with the output's size then, in
    // the order written: what an element taken back at a position held.
    struct Spent {
        std::uint32_t claim;
        std::size_t at;
    };
    std::vector<Spent> spent_;
    std::uint64_t values_refused_ = 0;
    // What the meter left the part when it began; none without a meter.
    std::size_t room_ = SIZE_MAX;

    // The depth of the open element to take back when it ends; 0 for none.
    std::size_t leave_out_depth_ = 0;
    // The depth of the open typed value whose text is a number; 0 for none.
    std::size_t typed_depth_ = 0;
    // The depth of the open typed reference whose text is written; 0 for none.
    std::size_t reference_depth_ = 0;
    NumberKind typed_kind_ = NumberKind::Double;
    // How many pending attributes may hold a bounded number, and the places
    // of the first few in pending_; past their count once one is removed.
    std::size_t number_candidates_ = 0;
    std::array<std::uint32_t, 6> candidate_at_{};
    // Their rows in number_range_rows plus one, where the element's schema row
    // gave them; 0 to look the row up.
    std::array<std::uint16_t, 6> candidate_range_{};
    // The depth of the open list whose items' row is list_range_; 0 for none.
    std::size_t list_depth_ = 0;
    const NumberRange* list_range_ = nullptr;
    std::uint64_t numbers_left_out_ = 0;

    // 1 for a writer of a fragment, whose elements lack the context of a
    // part: they are not held to the schema.
    std::size_t unchecked_ = 1;
    // The open start tag's schema row (0 for none: an element the schema does
    // not hold, or one left out) and what its attributes' keys are made from.
    std::uint32_t tag_row_ = 0;
    std::uint64_t attribute_base_ = 0;
    // What the tag leaves to do as it closes, 0 for nothing: the required
    // attributes it still lacks, counted down as they come (low half); the
    // attributes refused (high half, kRefusedOne each); kRecount once a
    // required one may have gone.
    static constexpr std::uint64_t kRefusedOne = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kRecount = std::uint64_t{1} << 63;
    std::uint64_t schema_due_ = 0;
    // The first few attributes refused, for the warning.
    std::string refused_names_;
    std::uint64_t schema_left_out_ = 0;
#ifdef QUIB_TEST_SEAMS
    // The attribute a test has the writer leave out, and of which element.
    std::string seam_element_;
    std::string seam_attribute_;
#endif
};

// Writes the element, its attributes, its text, then its children; iterative,
// so the depth of the tree does not matter. `self`, when given, is the
// element's Self in place of the one the tree holds.
void write_element_tree(XmlWriter& writer, const Element& element, const AttributeText* self = nullptr);

// Opens "idPkg:{name}" with the packaging namespace and DOMVersion.
void start_package_root(XmlWriter& writer, std::string_view name, std::string_view dom_version);

// The text without U+FFFE and U+FFFF.
std::string strip_noncharacters(std::string_view text);

}  // namespace quib
