/*
 * Builds the XML of one part in memory and holds it to the schema, the number ranges and the Self
 * registry as it goes. Attributes gather as pending text while a start tag is open; the next
 * child, text or end of the element closes the tag, and there numbers are checked first and
 * required attributes second. What is refused is counted and, with a warning list, warned of. An
 * element that cannot stand is marked by its depth, written on as usual, and cut from the output
 * again when it ends, which also gives back the Selves spent inside it.
 */
#include "idml/xml_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "idml/format.hpp"
#include "idml/selves.hpp"
#include "idml/utf8.hpp"
#include "idml/values/allowed_attributes.hpp"
#include "idml/xml_text.hpp"
#include "warnings.hpp"

namespace quib {

// Starts the output with the XML declaration on a line of its own. The other constructors delegate
// to this one, so the declaration is in place before a room is set.
XmlWriter::XmlWriter() {
    output_.append(kXmlDeclaration);
    output_.push_back('\n');
}

// Clearing unchecked_ turns on the schema lookups in open_element. The last check_room covers the
// declaration, which was appended before the room was known.
XmlWriter::XmlWriter(PackageMeter& meter, WarningList& warnings) : XmlWriter() {
    unchecked_ = 0;
    meter_ = &meter;
    warnings_ = &warnings;
    // The meter counts in 64 bits; where size_t is narrower the room is capped at SIZE_MAX instead
    // of wrapping to a small number.
    room_ = static_cast<std::size_t>(std::min<std::uint64_t>(meter.room(), SIZE_MAX));
    output_.set_room(room_, &meter);
    pending_text_.set_room(room_, nullptr);
    check_room();
}

XmlWriter::XmlWriter(PackageMeter& meter, WarningList& warnings, SelfRegistry& selves)
    : XmlWriter(meter, warnings) {
    // With a registry, a Self must be a claim not yet written, and a fixed reference must name a
    // Self the registry holds; without one, neither question is asked.
    selves_ = &selves;
#ifdef QUIB_TEST_SEAMS
    // "ELEMENT@ATTRIBUTE": the writers of a part never set that attribute
    // on that element, as a writer that left out a required one would.
    if (const char* seam = std::getenv("QUIB_TEST_LEAVE_OUT")) {
        const std::string_view text(seam);
        // "Spread@Name" gives the element Spread and the attribute Name; a value without "@"
        // leaves the seam off.
        if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
            seam_element_ = text.substr(0, at);
            seam_attribute_ = text.substr(at + 1);
        }
    }
#endif
}

// Needs meter_, so it is for a writer that was made with one.
[[gnu::noinline]] void XmlWriter::pass_room() { meter_->pass(); }

// The view points into pending_text_, and an append there may move the bytes. That is why Pending
// stores positions and sizes, and why a view must not be kept across an append.
std::string_view XmlWriter::pending_name(const Pending& attribute) const {
    return std::string_view(pending_text_).substr(attribute.name_at, attribute.name_size);
}

std::string_view XmlWriter::pending_value(const Pending& attribute) const {
    return std::string_view(pending_text_).substr(attribute.value_at, attribute.value_size);
}

// Resets what belongs to one start tag. The schema state is not part of it: open_element sets
// tag_row_ and schema_due_ just before this call, and close_start_tag settles them before its own.
void XmlWriter::clear_pending() {
    pending_.clear();
    pending_text_.clear();
    pending_in_order_ = true;
    pending_keys_ = {};
    number_candidates_ = 0;
}

// Gives the attribute's index, or pending_.size() when there is none. pending_keys_ is a filter of
// 256 bits: the key's top two bits pick one of four words and its low six bits a bit in it. A
// clear bit proves the name absent. A set bit may come from another name or a removed attribute,
// so the list is then searched by key and by name.
std::size_t XmlWriter::find_pending(std::string_view name, std::uint64_t key) const {
    if ((pending_keys_[key >> 62] >> (key & 63) & 1) == 0) return pending_.size();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].key == key && pending_name(pending_[i]) == name) return i;
    }
    return pending_.size();
}

// Flattened, as put_attribute is: every tag closes here and every element
// ends in end_element, and the string's append called out of line costs more
// than the copy.
[[gnu::flatten]] void XmlWriter::close_start_tag(std::string_view ending) {
    // Text, CDATA and child elements call this without asking whether a tag is still open; a
    // second call does nothing.
    if (!start_tag_open_) return;
    // Numbers come before the schema: a number dropped here may be a required attribute, and
    // drop_attribute then asks check_schema for a recount.
    if (number_candidates_ != 0) check_numbers();
    if (schema_due_ != 0) [[unlikely]] check_schema();
    tag_row_ = 0;
    // As long as nothing was replaced or removed, pending_text_ is the finished attribute text and
    // is copied whole.
    if (pending_in_order_) {
        output_.append_pieces(std::string_view(pending_text_), ending);
    } else {
        // After a replacement or removal pending_text_ still holds the old bytes, so the
        // attributes are put together from their noted places, which skips them.
        for (const Pending& attribute : pending_) {
            output_.push_back(' ');
            output_.append(pending_name(attribute));
            output_.append("=\"");
            output_.append(pending_value(attribute));
            output_.push_back('"');
        }
        output_.append(ending);
    }
    // The attributes are in the output now; cleared earlier, the loop above would have nothing to
    // read.
    clear_pending();
    start_tag_open_ = false;
    check_room();
}

[[gnu::noinline]] void XmlWriter::new_line(std::size_t tabs) {
    output_.append_line(tabs);
}

[[gnu::flatten]] void XmlWriter::open_element(std::string_view name, std::uint64_t key) {
    // A typed number holding an element is held too: markup is no number.
    if (start_tag_open_ && typed_depth_ == 0 &&
        (pending_keys_[kTypeKey >> 62] >> (kTypeKey & 63) & 1) != 0) [[unlikely]] {
        // Must come before close_start_tag, which clears the pending attributes the type is read
        // from.
        note_type(pending_type());
    }
    close_start_tag();
    // Taken before the line break, so that cutting the output back to this place removes the break
    // and its tabs with the element.
    const std::size_t at = output_.size();
    // No break goes in front of the root, or of an element that directly follows text, where it
    // would become part of the text.
    if (!open_starts_.empty() && !text_written_) new_line(open_starts_.size());
    output_.append_pieces('<', name);
    // The open names lie end to end in open_names_, and name_at is where this one begins: with
    // Story and then Note open, the string is "StoryNote" and the places are 0 and 5.
    open_starts_.push_back({open_names_.size(), at, key, 0});
    open_names_.append(name);
    // The element's schema row: most are keyed by their name alone, the
    // children of a Properties element by its row, and a few by their parent's.
    OpenElement& element = open_starts_.back();
    std::uint32_t row = 0;
    // Inside an element the schema does not hold, or one left out, nothing is looked at.
    const OpenElement* parent = open_starts_.size() > 1 ? &element - 1 : nullptr;
    // A parent without a row is one the schema does not hold or one that was refused; its children
    // get row 0 as well and are passed over in the same way.
    if ((leave_out_depth_ | unchecked_) == 0 && (!parent || parent->row != 0)) [[likely]] {
        const std::uint64_t parent_key = parent ? parent->row_key : 0;
        bool by_context = parent && (parent->row & AllowedAttributes::kPropertiesRow) != 0;
        if (by_context) element.row_key = AllowedAttributes::context_key(parent_key, key);
        row = kAllowedAttributes.find(element.row_key);
        // The name alone does not settle the row here: the same element has different rows under
        // different parents, so it is looked up again with the parent's key mixed in.
        if ((row & AllowedAttributes::kByContext) != 0) [[unlikely]] {
            by_context = true;
            element.row_key = AllowedAttributes::context_key(parent_key, key);
            row = kAllowedAttributes.find(element.row_key);
        }
        // The parent's rows are every place the element may stand.
        if (row == 0 && by_context) [[unlikely]] not_allowed();
    }
    element.row = row;
    // put_attribute reads the row from tag_row_ for as long as the tag is open; close_start_tag
    // sets it to 0.
    tag_row_ = row;
    attribute_base_ = AllowedAttributes::attribute_base(element.row_key);
    // The low 32 bits of schema_due_ count the required attributes still to come, and the 31 bits
    // above count refused ones. At 0 the closing tag skips check_schema altogether.
    schema_due_ = AllowedAttributes::required_count(row);
    start_tag_open_ = true;
    text_written_ = false;
    clear_pending();
    check_room();
}

// kKinds is indexed by the enumerator's value, so its order and that of Refusal must change
// together.
std::string_view XmlWriter::refusal_kind(Refusal why) {
    constexpr std::string_view kKinds[] = {"value not made by its helper", "Self written again",
                                           "reference to a Self not written"};
    return kKinds[static_cast<std::size_t>(why)];
}

bool XmlWriter::is_reference_name(std::string_view name) const {
    return is_reference_attribute_on(name, [&] {
        return open_starts_.empty() ? std::string_view() : open_name(open_starts_.size());
    });
}

// Sorts a value by where it came from. A fixed text may not serve as a Self and, as a reference,
// must name one the registry holds. A Self made by a claim is spent here, which can succeed once;
// other made values go straight to the pending attributes.
void XmlWriter::set_registered(std::string_view name, const AttributeText& value) {
    if (value.source() == AttributeText::Source::fixed) {
        if (is_self(name)) {
            refuse_value(name, value);
        } else if (selves_ && !selves_->holds(value)) [[unlikely]] {
            refuse_value(name, value, Refusal::not_held);
        } else {
            put_attribute(name, name_key(name), value);
        }
        return;
    }
    if (is_self(name) && selves_) {
        // Spending comes before writing, so a second element with the same claim is refused before
        // its attribute is put.
        if (const SelfRegistry::Spend spent = selves_->spend(value); spent != SelfRegistry::Spend::taken) {
            refuse_value(name, value,
                         spent == SelfRegistry::Spend::written_already ? Refusal::written_already : Refusal::unmade);
            return;
        }
        put_self(name, SelfRegistry::claim_index(value), value);
        return;
    }
    put_attribute(name, name_key(name), value);
}

// Keeps spent_ in step with the Selves that really stand in the output. A Self set twice in one
// tag gives the first claim back, and one the schema refuses gives back its own. The caller has
// already spent `claim`.
void XmlWriter::put_self(std::string_view name, std::uint32_t claim, std::string_view value) {
    const std::uint64_t key = name_key(name);
    const std::size_t before = pending_.size();
    // A Self replaced in the open tag is not written: the tag's last spend.
    const bool replaces = find_pending(name, key) != before;
    // The open tag has no children yet, so a spend noted past this element's start can only be its
    // own.
    if (replaces && !spent_.empty() && spent_.back().at > open_starts_.back().at) [[unlikely]] {
        selves_->take_back(spent_.back().claim);
        spent_.pop_back();
    }
    put_attribute(name, key, value);
    if (!replaces && pending_.size() == before) [[unlikely]] {
        // Not allowed on the element: refused with its warning.
        selves_->take_back(claim);
        return;
    }
    // The place noted is past the start of the element holding the Self and not past the start of
    // its children. Cutting a child out therefore leaves its parent's Self spent.
    spent_.push_back({claim, output_.size()});
}

// Gives back the claims noted after `at`. spent_ is in output order, so walking from the end stops
// at the first one that stays.
void XmlWriter::take_back_spent(std::size_t at) {
    while (!spent_.empty() && spent_.back().at > at) {
        selves_->take_back(spent_.back().claim);
        spent_.pop_back();
    }
}

// Drops a value that may not be written. An attribute other than Self is just left out; a refused
// Self takes the whole element with it, unless the tag already holds an earlier Self.
void XmlWriter::refuse_value(std::string_view name, std::string_view value, Refusal why) {
    const bool self = is_self(name);
    // "n" is the reference that names nothing, so it needs no helper to have made it and is
    // written as it is.
    if (value == "n" && !self && why == Refusal::unmade) {
        put_attribute(name, name_key(name), value);
        return;
    }
    ++values_refused_;
    // Decided before the test for a warning list, because the element must be left out whether or
    // not anyone is told.
    const bool element_left_out = self && refuse_required(name);
    if (!warnings_) return;
    const std::string_view element =
        open_starts_.empty() ? std::string_view() : open_name(open_starts_.size());
    warnings_->push_of_kind(refusal_kind(why), [&] {
        WarningText text = shown_name(element) + " " + shown_name(name) + " \"" + shown_text(value) + "\" ";
        switch (why) {
            case Refusal::unmade:
                text += self ? ProgramText("was not claimed") : ProgramText("was not made by a reference helper");
                break;
            case Refusal::written_already: text += "was written already"; break;
            case Refusal::not_held: text += "names a Self the package does not write"; break;
        }
        text += "; ";
        if (element_left_out) text += shown_name(element) + " ";
        return text + "left out";
    });
}

// True when the element goes because of the attribute. An earlier value still pending in the tag
// meets the requirement, and the element then stays.
bool XmlWriter::refuse_required(std::string_view name) {
    if (!start_tag_open_ || has_pending_attribute(name)) return false;
    leave_out(open_starts_.size());
    return true;
}

// Keeps the outermost depth: with 5 marked, a call for 3 moves the mark to 3 and a later call for
// 4 changes nothing, since element 4 goes with element 3. Depth 0 means no element is to go.
void XmlWriter::leave_out(std::size_t depth) {
    if (depth != 0 && (leave_out_depth_ == 0 || depth < leave_out_depth_)) leave_out_depth_ = depth;
}

// Flattened: every attribute passes here, and the compiler would otherwise
// call the string's append out of line, which costs more than the copy.
[[gnu::flatten]] void XmlWriter::put_attribute(std::string_view name, std::uint64_t key,
                                               std::string_view value) {
#ifdef QUIB_TEST_SEAMS
    if (!seam_attribute_.empty() && name == seam_attribute_ && !open_starts_.empty() &&
        open_name(open_starts_.size()) == seam_element_) {
        return;
    }
#endif
    // A repeated name keeps its place in the order of attributes and gets a new value at the end
    // of pending_text_. Returning here also keeps the required count right, as an attribute set
    // twice is counted once.
    if (const std::size_t i = find_pending(name, key); i != pending_.size()) {
        Pending& same = pending_[i];
        same.value_at = pending_text_.size();
        pending_text_.append_text(value, XmlPlace::attribute);
        same.value_size = pending_text_.size() - same.value_at;
        pending_in_order_ = false;
        return;
    }
    // Looked up in the element's row: whether the element allows it, requires
    // it, and bounds its number. Without a row, only the number is asked after.
    bool bounded;
    std::uint32_t range = 0;
    if (tag_row_ != 0) [[likely]] {
        const std::uint64_t at = AllowedAttributes::attribute_key(attribute_base_, key);
        // The attribute's home slot is tried first, and the full search runs only when another key
        // sits there. An entry of 0 means the element does not allow the name; a namespace
        // declaration passes all the same.
        std::uint64_t entry = kAllowedAttributes.home(at);
        if (!AllowedAttributes::holds(entry, at)) [[unlikely]] {
            entry = kAllowedAttributes.find(at);
            if (entry == 0 && refuse_attribute(name)) return;
        }
        // Takes one off the required count when the entry is marked required: an element with two
        // of them goes from 2 to 0 once both are set.
        schema_due_ -= entry >> AllowedAttributes::kRequiredAttributeShift & 1;
        range = AllowedAttributes::range_row(entry);
        bounded = range != 0;
    } else {
        bounded = kNumberRanges.may_bound_attribute(key);
    }
    // Held to its range as the tag closes, when its value is the tag's last word.
    if (bounded) [[unlikely]] {
        // Past the array's size the places are no longer noted but the count goes on, which tells
        // check_numbers to look at every pending attribute.
        if (number_candidates_ < candidate_at_.size()) {
            candidate_at_[number_candidates_] = static_cast<std::uint32_t>(pending_.size());
            candidate_range_[number_candidates_] = static_cast<std::uint16_t>(range);
        }
        ++number_candidates_;
    }
    // Places are worked out before the append. With Name and value Ab in an empty buffer, the
    // space is at 0, the name at 1 and the value at 1 + 4 + 2 = 7.
    const std::size_t name_at = pending_text_.size() + 1;
    const std::size_t value_at = name_at + name.size() + 2;
    if (value.size() <= 64 && xml_text_detail::plain_short_text(value)) [[likely]] {
        // A value may be an empty view without a pointer; a name is written, and so has one.
        if (value.empty()) value = "";
        pending_text_.append_pieces(' ', name, '=', '"', value, '"');
    } else {
        pending_text_.append_pieces(' ', name, '=', '"');
        pending_text_.append_text(value, XmlPlace::attribute);
        pending_text_.push_back('"');
    }
    // Measured from what was appended, since escaping may lengthen or shorten the value. For Name
    // and Ab the buffer holds 10 bytes, so the size is 10 - 1 - 7 = 2.
    const std::size_t value_size = pending_text_.size() - 1 - value_at;
    pending_.push_back({name_at, name.size(), value_at, value_size, key});
    pending_keys_[key >> 62] |= std::uint64_t{1} << (key & 63);
}

void XmlWriter::set_list_attribute(std::string_view name, std::size_t count,
                                   const std::function<void(std::size_t, std::string&)>& item) {
    // put_list builds its value at the very end of the buffer, so an earlier attribute of the same
    // name has to go first.
    remove_attribute(name);
    if (!takes_plain_text(name)) {
        refuse_value(name, "");
        return;
    }
    put_list(name, count, item);
}

// Looks through all references before writing the first, so one bad item drops the whole attribute
// and no partial list is left behind. An item "n" needs no maker.
void XmlWriter::set_reference_list_attribute(std::string_view name, std::size_t count,
                                             const std::function<const AttributeText&(std::size_t)>& item) {
    remove_attribute(name);
    for (std::size_t i = 0; i < count; ++i) {
        const AttributeText& reference = item(i);
        if (reference != "n" && !takes_text_from(name, reference.source())) {
            refuse_value(name, reference);
            return;
        }
        if (reference.source() == AttributeText::Source::fixed && selves_ && !selves_->holds(reference)) {
            refuse_value(name, reference, Refusal::not_held);
            return;
        }
    }
    put_list(name, count, [&](std::size_t i, std::string& text) { text = item(i).str(); });
}

// Writes the items straight into the pending text instead of joining them in a string first. It
// puts an empty value, takes off the closing quote, appends the items with a space between them,
// and closes the quote again. The attribute must not be pending yet: put_attribute would then
// replace it without adding an entry, which reads as a refusal here.
void XmlWriter::put_list(std::string_view name, std::size_t count,
                         const std::function<void(std::size_t, std::string&)>& item) {
    const std::size_t before = pending_.size();
    put_attribute(name, name_key(name), "");
    if (pending_.size() == before) return;  // refused
    // The value is the last bytes before the closing quote: items go there.
    Pending& list = pending_.back();
    pending_text_.pop_back();
    std::string text;
    bool any_text = false;
    for (std::size_t i = 0; i < count; ++i) {
        text.clear();
        item(i, text);
        if (any_text) pending_text_.push_back(' ');
        // Empty items at the front add no space: "", "a" and "b" give "a b".
        any_text = any_text || !text.empty();
        pending_text_.append_text(text, XmlPlace::attribute);
        // Whatever else the tag holds, this value alone must fit.
        if (output_.size() + (pending_text_.size() - list.value_at) > room_) [[unlikely]] {
            meter_->pass();
        }
    }
    // put_attribute noted a size of 0; the range check and the piecewise output both go by this
    // size.
    list.value_size = pending_text_.size() - list.value_at;
    pending_text_.push_back('"');
}

// Drops the entry but leaves its bytes in pending_text_, which is why the tag can no longer be
// copied whole. The required count may be off now, so check_schema is told to search for each
// required attribute by name.
void XmlWriter::remove_attribute(std::string_view name) {
    if (std::erase_if(pending_,
                      [&](const Pending& attribute) { return pending_name(attribute) == name; })) {
        pending_in_order_ = false;
        // The places noted are gone: every attribute is looked at.
        if (number_candidates_ != 0) number_candidates_ = candidate_at_.size() + 1;
        if (tag_row_ != 0) schema_due_ |= kRecount;
    }
}

// Answers for the open tag's pending attributes, including one that a later check may still drop.
[[gnu::flatten]] bool XmlWriter::has_pending_attribute(std::string_view name) const {
    return find_pending(name, name_key(name)) != pending_.size();
}

// Ends the innermost element, or does nothing when none is open. An element that got no content
// becomes an empty tag; otherwise the closing tag goes on its own line unless text came last,
// because a break there would change the text.
[[gnu::flatten]] void XmlWriter::end_element() {
    if (open_starts_.empty()) return;
    const std::size_t depth = open_starts_.size();
    const std::size_t name_at = open_starts_.back().name_at;
    if (start_tag_open_) {
        close_start_tag(" />");
    } else {
        if (!text_written_) new_line(depth - 1);
        output_.append_pieces('<', '/', std::string_view(open_names_).substr(name_at), '>');
    }
    text_written_ = false;
    // Must run while the element is still on the stack and its closing tag is written, since the
    // checks read its name, its start and its text from there.
    if ((typed_depth_ | leave_out_depth_ | list_depth_ | reference_depth_) != 0) [[unlikely]] end_numbers(depth);
    open_starts_.pop_back();
    open_names_.resize(name_at);
}

// Depths count from 1 for the root. A name ends where the next one begins, or at the end of
// open_names_ for the innermost element.
std::string_view XmlWriter::open_name(std::size_t depth) const {
    const std::size_t at = open_starts_[depth - 1].name_at;
    const std::size_t end = depth < open_starts_.size() ? open_starts_[depth].name_at : open_names_.size();
    return std::string_view(open_names_).substr(at, end - at);
}

// The element is already on the stack when this runs, so `depth` is its own and depth - 1 its
// parent's. Under Properties the warning names the grandparent too, as "Properties" alone would
// not tell the place.
void XmlWriter::not_allowed() {
    const std::size_t depth = open_starts_.size();
    leave_out_by_schema(depth);
    if (!warnings_) return;
    warnings_->push_of_kind("element not allowed", [&] {
        WarningText text = depth > 1 ? WarningText(shown_name(open_name(depth - 1))) : "the part";
        if (depth > 2 && open_name(depth - 1) == "Properties") text = shown_name(open_name(depth - 2)) + " " + text;
        return text + " may not hold " + shown_name(open_name(depth)) + "; left out";
    });
}

void XmlWriter::leave_out_by_schema(std::size_t depth) {
    ++schema_left_out_;
    leave_out(depth);
}

namespace {

// The attributes a warning names; the rest are counted.
constexpr std::uint32_t kNamedRefusals = 3;

}  // namespace

// True when the attribute is to be left out. It is only counted here; check_schema warns once for
// the tag, so ten refused attributes give one warning that names three of them.
bool XmlWriter::refuse_attribute(std::string_view name) {
    // A namespace declaration is no attribute in the schema's terms.
    if (name == "xmlns" || name.starts_with("xmlns:")) return false;
    ++schema_left_out_;
    if ((schema_due_ >> 32 & 0x7FFFFFFF) < kNamedRefusals) {
        if (!refused_names_.empty()) refused_names_.append(", ");
        refused_names_.append(name);
    }
    schema_due_ += kRefusedOne;
    return true;
}

// Names the element by its Self where the tag has one. It reads the pending attributes and so must
// be called before they are cleared.
WarningText XmlWriter::tag_subject() const {
    WarningText text = shown_name(open_name(open_starts_.size()));
    if (const std::size_t self = find_pending("Self", name_key("Self")); self != pending_.size()) {
        text += " \"" + shown_text(pending_value(pending_[self])) + "\"";
    }
    return text;
}

// Runs as the tag closes, for tags with a refused, missing or recounted attribute. It reports the
// refused ones in one warning, then goes through the row's required attributes: a missing one with
// a fill is added, and the first without a fill leaves the element out and ends the search.
void XmlWriter::check_schema() {
    const std::size_t depth = open_starts_.size();
    // An element already left out is not looked at again: none of it is written.
    const bool written = leave_out_depth_ == 0 || leave_out_depth_ > depth;
    const auto refused = static_cast<std::uint32_t>(schema_due_ >> 32 & 0x7FFFFFFF);
    if (refused != 0) {
        if (written && warnings_) {
            warnings_->push_of_kind("attribute not allowed", [&] {
                WarningText text = tag_subject() + " may not hold ";
                if (refused == 1) return text + shown_name(refused_names_) + "; left out";
                text += decimal(refused) + " of its attributes (" + shown_name(refused_names_);
                return text + (refused > kNamedRefusals ? ProgramText(", ...); left out") : ProgramText("); left out"));
            });
        }
        refused_names_.clear();
    }
    const bool complete = (schema_due_ & (kRecount | 0xFFFFFFFF)) == 0;
    // Cleared before the fills, whose put_attribute calls must not start from an old count.
    schema_due_ = 0;
    if (tag_row_ == 0 || !written || complete) return;
    // Filled as the tag closes: the fills are not counted again.
    const std::uint32_t row = std::exchange(tag_row_, 0);
    const AllowedElement& element = allowed_element_rows()[AllowedAttributes::row_index(row)];
    for (const AllowedAttribute& attribute : allowed_attribute_rows().subspan(element.first, element.count)) {
        if ((attribute.flags & kAttributeRequired) == 0) continue;
        const std::uint64_t key = name_key(attribute.name);
        if (find_pending(attribute.name, key) != pending_.size()) continue;
        const bool filled = (attribute.flags & kAttributeFilled) != 0;
        if (warnings_) {
            warnings_->push_of_kind(filled ? "required attribute filled" : "required attribute missing", [&] {
                WarningText text = tag_subject() + " lacks its required " + shown_name(attribute.name);
                if (!filled) return text + "; left out";
                return text + "; the format's \"" + shown_name(attribute.fill) + "\" written";
            });
        }
        if (!filled) {
            leave_out_by_schema(depth);
            return;
        }
        put_attribute(attribute.name, key, attribute.fill);
    }
}

// Holds the bounded numbers of the tag to their ranges. It waits for the closing tag because a
// value may be replaced until then.
[[gnu::noinline]] void XmlWriter::check_numbers() {
    const std::string_view element = std::string_view(open_names_).substr(open_starts_.back().name_at);
    // Where few may be bounded, their places were noted, and their rows where the schema row
    // gave them; otherwise all are looked at, and up.
    const bool noted = number_candidates_ <= candidate_at_.size();
    const std::span<const NumberRange> rows = number_range_rows();
    // From the last, so that dropping one keeps the places of the others.
    for (std::size_t n = noted ? number_candidates_ : pending_.size(); n-- > 0;) {
        const std::size_t i = noted ? candidate_at_[n] : n;
        const Pending& attribute = pending_[i];
        if (!noted && !kNumberRanges.may_bound_attribute(attribute.key)) continue;
        const std::string_view name(pending_text_.data() + attribute.name_at, attribute.name_size);
        const std::string_view value(pending_text_.data() + attribute.value_at, attribute.value_size);
        // Noted rows are stored one up, so that 0 can mean "no row known": a stored 5 is rows[4].
        // A 0 is looked up by element and attribute name.
        const NumberRange* range =
            noted && candidate_range_[n] != 0
                ? &rows[candidate_range_[n] - 1]
                : kNumberRanges.find(element, name_key(element), NumberSite::Attribute, name, attribute.key);
        // With candidates at 2 and 5, dropping 5 first leaves 2 in place; the other way round, 5
        // would have moved to 4.
        if (range && !number_text_in_range(value, range->kind, range->min, range->max,
                                           (range->flags & kList) != 0)) [[unlikely]] {
            drop_attribute(*range, i);
        }
    }
    number_candidates_ = 0;
}

// Leaves out a number outside its range: the attribute alone when it is optional, the whole
// element when the range marks it required. Inside an element already left out it goes without a
// count or a warning.
void XmlWriter::drop_attribute(const NumberRange& range, std::size_t index) {
    const std::size_t depth = open_starts_.size();
    if (leave_out_depth_ == 0 || leave_out_depth_ > depth) {
        const Pending& attribute = pending_[index];
        const WarningText subject = shown_name(range.element) + " " + shown_name(pending_name(attribute));
        // Must come before the erase, since `attribute` refers to the entry that is erased.
        leave_out_number(&range, range.kind, subject, pending_value(attribute),
                         (range.flags & kRequired) != 0 ? depth : 0);
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    pending_in_order_ = false;
    if (tag_row_ != 0) schema_due_ |= kRecount;
}

// The value of the open tag's type attribute, or an empty view. The key is compared first, and the
// name settles keys that agree.
inline std::string_view XmlWriter::pending_type() const {
    for (const Pending& attribute : pending_) {
        if (attribute.key != kTypeKey || !same_name(pending_name(attribute), "type")) continue;
        return std::string_view(pending_text_.data() + attribute.value_at, attribute.value_size);
    }
    return {};
}

// Remembers the depth of an element whose text must be a number, so that end_element checks it
// once the text is complete. For the outermost list it notes the range its items share.
void XmlWriter::note_type(std::string_view type) {
    // Inside a typed number, the outer one is checked: its text then holds markup.
    if (const auto kind = typed_number_kind(type)) {
        typed_depth_ = open_starts_.size();
        typed_kind_ = *kind;
    } else if (type == "list" && list_depth_ == 0) {
        note_list();
    }
}

void XmlWriter::note_list() {
    // Its items share one row: found once.
    list_depth_ = open_starts_.size();
    const std::string_view element = open_name(list_depth_);
    const std::uint64_t element_key = name_key(element);
    // Null when list items of this element have no row; check_typed_text then falls back on the
    // limits of the number's kind.
    list_range_ = kNumberRanges.may_bound_text(element_key)
                      ? kNumberRanges.find(element, element_key, NumberSite::Item)
                      : nullptr;
}

// Settles whatever was noted for the element that is ending. The typed text is checked first,
// because a bad number may mark this very element to be left out, and the cut below then takes it
// at once.
[[gnu::noinline]] void XmlWriter::end_numbers(std::size_t depth) {
    if (typed_depth_ == depth) check_typed_text();
    if (list_depth_ == depth) list_depth_ = 0;
    if (reference_depth_ == depth) reference_depth_ = 0;
    if (leave_out_depth_ == depth) {
        const std::size_t at = open_starts_.back().at;
        // Text came before an element that no line break begins.
        text_written_ = depth > 1 && output_[at] == '<';
        output_.truncate(at);
        // The Selfs it carried are not written after all.
        take_back_spent(at);
        leave_out_depth_ = 0;
    }
}

// Checks the finished text of a typed number by reading it back from the output, so text written
// in several pieces is judged as one value.
void XmlWriter::check_typed_text() {
    const std::size_t depth = typed_depth_;
    // Cleared before the early returns, so that the next typed element can be noted.
    typed_depth_ = 0;
    if (leave_out_depth_ != 0 && leave_out_depth_ <= depth) return;
    // The items of a list are bounded by the list element's row, other values by their own.
    const std::string_view element = open_name(depth);
    const bool item = element == "ListItem" && depth > 1;
    const std::string_view bounded = item ? open_name(depth - 1) : element;
    const NumberRange* range = nullptr;
    if (item && list_depth_ == depth - 1) {
        range = list_range_;
    } else {
        const std::uint64_t bounded_key = name_key(bounded);
        range = kNumberRanges.may_bound_text(bounded_key)
                    ? kNumberRanges.find(bounded, bounded_key, item ? NumberSite::Item : NumberSite::Text)
                    : nullptr;
    }
    // A double without a row has no bound to pass; the integer kinds have their own.
    if (!range && typed_kind_ == NumberKind::Double) return;
    // The text runs from the end of the start tag, which is the first ">" of the element: an
    // attribute value holds none unescaped.
    const std::size_t tag_end = output_.view().find('>', open_starts_.back().at);
    std::string_view text = output_.view().substr(tag_end + 1);
    // The closing tag is already written, so the last "<" is where it begins: "12" followed by the
    // closing tag is cut back to "12".
    text = text.substr(0, text.rfind('<'));
    if (output_[tag_end - 1] == '/') text = {};
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    if (number_text_in_range(text, typed_kind_, range ? range->min : -kUnbounded,
                             range ? range->max : kUnbounded)) {
        return;
    }
    // The value goes with the Properties child that holds it, a list with all its items.
    const std::size_t target = properties_child_depth(depth);
    const WarningText subject = item ? shown_name(bounded) + " ListItem" : WarningText(shown_name(element));
    leave_out_number(range, typed_kind_, subject, text, target);
}

// Walks outward to the nearest element directly under Properties, and gives the depth itself when
// there is none. With Story, Properties, a list and a ListItem open, depth 4 gives 3, so the list
// goes as a whole.
std::size_t XmlWriter::properties_child_depth(std::size_t depth) const {
    for (std::size_t d = depth; d > 1; --d) {
        if (open_name(d - 1) == "Properties") return d;
    }
    return depth;
}

// Counts and warns of one number, and marks the element at `depth`; 0 leaves out the attribute
// alone. `range` may be null for the integer kinds, and the warning then shows the limits of 16 or
// 32 bits.
void XmlWriter::leave_out_number(const NumberRange* range, NumberKind kind,
                                 const WarningText& subject, std::string_view value,
                                 std::size_t depth) {
    ++numbers_left_out_;
    leave_out(depth);
    if (!warnings_) return;
    warnings_->push_of_kind("number out of range", [&] {
        WarningText text = subject + " \"" + shown_text(value) + "\" is outside ";
        if (range) {
            text += number_text(format_number, range->min) + " to " + number_text(format_number, range->max);
        } else {
            text += kind == NumberKind::Short ? ProgramText("-32768 to 32767") : ProgramText("-2147483648 to 2147483647");
        }
        text += "; ";
        if (depth != 0) text += shown_name(open_name(depth)) + " ";
        return text + "left out";
    });
}

[[gnu::flatten]] void XmlWriter::write_text_from(std::string_view text, AttributeText::Source source) {
    // A name is escaped as a reference, so that it carries the same characters as the Self it
    // names.
    XmlPlace place = source == AttributeText::Source::name ? XmlPlace::reference : XmlPlace::text;
    // A typed reference takes a single text: once its depth is set, further text refuses it.
    if (reference_depth_ != 0) [[unlikely]] refuse_reference_content(text);
    if (start_tag_open_ && may_have_type()) [[unlikely]] {
        // The type is read from the pending attributes, so this has to come before the tag is
        // closed.
        place = note_text_type(text, source, place);
    }
    close_start_tag();
    text_written_ = true;
    output_.append_text(text, place);
    check_room();
}

namespace {

// Whether a typed value of the type is a reference.
bool is_reference_type(std::string_view type) { return type.size() == 6 && same_name(type, "object"); }

}  // namespace

bool XmlWriter::opens_reference() const { return is_reference_type(pending_type()); }

// Looks at the first text of an element that may have a type. A reference must come from a source
// that names a Self, and a fixed one must also be held by the registry; a number is noted for the
// check at the element's end. Returns how the text is to be escaped.
XmlPlace XmlWriter::note_text_type(std::string_view text, AttributeText::Source source, XmlPlace place) {
    const std::string_view type = pending_type();
    if (is_reference_type(type)) [[unlikely]] {
        // Written as the registry keys a Self, so that holds() is asked
        // about the text a reader reads.
        place = XmlPlace::reference;
        reference_depth_ = open_starts_.size();
        if (!AttributeText::names_a_self(source)) {
            // "n" names nothing.
            if (text != "n") refuse_typed_reference(text, Refusal::unmade, reference_depth_);
        } else if (source == AttributeText::Source::fixed && selves_ && !selves_->holds(text)) {
            refuse_typed_reference(text, Refusal::not_held, reference_depth_);
        }
    }
    if (typed_depth_ == 0) note_type(type);
    return place;
}

// Refuses content that a typed reference may not hold. At reference depth 0 the innermost open
// element is taken as the reference.
void XmlWriter::refuse_reference_content(std::string_view content) {
    if (reference_depth_ == 0) reference_depth_ = open_starts_.size();
    // Once left out, what else it holds is not looked at.
    if (leave_out_depth_ != 0 && leave_out_depth_ <= reference_depth_) return;
    refuse_typed_reference(content, Refusal::unmade, reference_depth_);
}

// Leaves out the whole Properties child that holds the reference, or the element itself outside
// Properties. The warning names the parent first, as the element may be a plain list item.
void XmlWriter::refuse_typed_reference(std::string_view text, Refusal why, std::size_t depth) {
    ++values_refused_;
    const std::size_t target = properties_child_depth(depth);
    leave_out(target);
    if (!warnings_) return;
    warnings_->push_of_kind(refusal_kind(why), [&] {
        WarningText text_of = shown_name(depth > 1 ? open_name(depth - 1) : std::string_view()) + " " +
                              shown_name(open_name(depth)) + " \"" + shown_text(text) + "\" ";
        text_of += why == Refusal::not_held ? ProgramText("names a Self the package does not write")
                                            : ProgramText("was not made by a reference helper");
        text_of += "; ";
        if (target != depth) text_of += shown_name(open_name(target)) + " ";
        return text_of + "left out";
    });
}

// Writes the text as it stands, cut into sections of at most max_bytes without splitting a
// character. It must hold no "]]>" and nothing XML cannot carry; write_split_cdata sees to both.
// An empty text closes the start tag but writes no section.
void XmlWriter::write_cdata(std::string_view text, std::size_t max_bytes) {
    check_reference_content(text);
    close_start_tag();
    text_written_ = true;
    // Four bytes hold the longest UTF-8 character. The search below goes back at most three, so
    // each section moves on by at least one byte.
    max_bytes = std::max<std::size_t>(max_bytes, 4);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos + std::min(max_bytes, text.size() - pos);
        if (end < text.size()) {
            // Back to a character boundary; a valid character has at most
            // three continuation bytes.
            std::size_t cut = end;
            while (cut > end - 3 && is_utf8_continuation(static_cast<unsigned char>(text[cut]))) --cut;
            // With a limit of 4, the bytes a, b, c and a two-byte character are cut after c. If no
            // boundary is found, the bytes are not valid UTF-8 and the cut stays at the limit.
            if (!is_utf8_continuation(static_cast<unsigned char>(text[cut]))) end = cut;
        }
        output_.append("<![CDATA[");
        output_.append(text.substr(pos, end - pos));
        output_.append("]]>");
        pos = end;
        check_room();
    }
}

void XmlWriter::write_split_cdata(std::string_view text) {
    std::string clean;
    // Cleaning comes before the search: a dropped control character between "]]" and ">" would
    // otherwise bring the terminator together after the text was looked through.
    append_xml_text(clean, text, XmlPlace::cdata);
    std::string_view rest = clean;
    for (std::size_t at = rest.find("]]>"); at != std::string_view::npos; at = rest.find("]]>")) {
        std::string piece(rest.substr(0, at));
        // The terminator is shared between two sections, so neither holds it whole: "a]]>b"
        // becomes sections with "a]]", ">" and "b".
        piece.append("]]");
        write_cdata(piece);
        write_cdata(">");
        rest.remove_prefix(at + 3);
    }
    if (!rest.empty()) write_cdata(rest);
}

// The content is copied unescaped, so it must not hold "?>". Inside a typed reference it counts as
// content and refuses the reference.
void XmlWriter::write_processing_instruction(std::string_view content) {
    check_reference_content(content);
    close_start_tag();
    output_.append("<?");
    output_.append(content);
    output_.append("?>");
    // Outside the root no element supplies a line break, so the instruction ends its own line.
    if (open_starts_.empty()) output_.push_back('\n');
    check_room();
}

void XmlWriter::write_empty_element(
    std::string_view name,
    std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    start_element(name);
    for (const auto& [attribute, value] : pairs) set_attribute(attribute, value);
    end_element();
}

// Closes what is still open, which also runs the checks due at each element's end, and then hands
// the text over. The writer is done after this.
std::string XmlWriter::finish_xml() {
    while (!open_starts_.empty()) end_element();
    return output_.take();
}

// Walks the tree with its own stack, so a deep tree does not use up the call stack. An element's
// text comes before its children. When `self` is given it stands in for the root's Self attribute;
// a root without that attribute gets none.
void write_element_tree(XmlWriter& writer, const Element& root, const AttributeText* self) {
    struct Frame {
        const Element* element;
        std::size_t next_child;
    };
    const auto open = [&](const Element& element) {
        writer.start_element(element.name);
        for (const auto& [name, value] : element.attributes) writer.set_attribute(name, value);
        if (element.text) writer.write_text(*element.text);
    };
    std::vector<Frame> stack;
    writer.start_element(root.name);
    for (const auto& [name, value] : root.attributes) {
        writer.set_attribute(name, self && name == "Self" ? *self : value);
    }
    if (root.text) writer.write_text(*root.text);
    stack.push_back({&root, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next_child < top.element->children.size()) {
            // next_child moves on before the push below, which may move the frames and leave `top`
            // dangling.
            const Element& child = top.element->children[top.next_child++];
            open(child);
            stack.push_back({&child, 0});
        } else {
            writer.end_element();
            stack.pop_back();
        }
    }
}

// Opens the root and leaves it open for the part's content: "Tags" gives the element idPkg:Tags.
// finish_xml closes it.
void start_package_root(XmlWriter& writer, std::string_view name, std::string_view dom_version) {
    std::string root = "idPkg:";
    root.append(name);
    writer.start_element(root);
    writer.set_attribute("xmlns:idPkg", kPackagingNamespace);
    writer.set_attribute("DOMVersion", dom_version);
}

// Drops U+FFFE and U+FFFF by their three UTF-8 bytes and copies the rest byte by byte, valid or
// not. Their first byte, EF, can only begin a character, so a match never starts in the middle of
// a valid one.
std::string strip_noncharacters(std::string_view text) {
    constexpr std::string_view kFFFE = "\xEF\xBF\xBE";
    constexpr std::string_view kFFFF = "\xEF\xBF\xBF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kFFFE) || rest.starts_with(kFFFF)) {
            i += 3;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace quib
