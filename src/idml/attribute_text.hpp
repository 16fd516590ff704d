// The text of an attribute with where it was made. The XML writer takes a
// Self only as a value the Self registry claimed (idml/selves.hpp), once,
// and a reference attribute (idml/reference_attributes.hpp) only as a value
// the reference helpers made (idml/object_refs.hpp): plain text in either is
// left out. The text cannot be changed in place, so what is built from a
// claimed Self or a reference ("u1a0" + "Row1") is plain again; a copy of a
// claim is the same claim, written once between them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace quib {

class SelfRegistry;

class AttributeText {
public:
    // The sources from `self` on are those the writer asks the Self
    // registry about.
    enum class Source : std::uint8_t {
        plain,
        // A resource's name in the form its Name has where it is defined
        // (idml/name_text.hpp): character data carries it as an attribute
        // value does.
        name,
        // The sources from `reference` on name a Self.
        reference,  // made by a reference helper
        self,       // claimed in the Self registry
        // A reference to a fixed Self the package writes only where the
        // document gives it (idml/reference_attributes.hpp): the writer
        // takes it where the Self registry holds the Self.
        fixed,
    };

    AttributeText() = default;
    // A string is taken by reference: a value built for a Properties child
    // is moved once into its place, not twice.
    AttributeText(std::string&& text) noexcept : text_(std::move(text)) {}
    AttributeText(const std::string& text) : text_(text) {}
    AttributeText(std::string_view text) : text_(text) {}
    AttributeText(const char* text) : text_(text) {}

    // A reference helper's value: a reference to an object the package
    // writes, or "n". Called only by the helpers, which a test holds to it.
    static AttributeText checked_reference(std::string text) {
        return AttributeText(std::move(text), Source::reference);
    }
    // A reference to a fixed Self the package writes only where the
    // document gives it, held to the Self registry where it is written.
    static AttributeText reference_if_written(std::string text) { return AttributeText(std::move(text), Source::fixed); }

    Source source() const { return source_; }
    bool is_reference() const { return source_ == Source::reference; }
    // Whether a text made where `source` says names a Self: a reference
    // helper's value, a claim or a fixed reference.
    static constexpr bool names_a_self(Source source) { return source >= Source::reference; }
    const std::string& str() const { return text_; }
    // Explicit: a text taken as a plain string leaves where it was made
    // behind, and must say so (str()).
    explicit operator const std::string&() const { return text_; }
    operator std::string_view() const { return std::string_view(text_); }

    static constexpr std::size_t npos = std::string::npos;
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    const char* data() const { return text_.data(); }
    const char* c_str() const { return text_.c_str(); }
    std::string::const_iterator begin() const { return text_.begin(); }
    std::string::const_iterator end() const { return text_.end(); }
    char front() const { return text_.front(); }
    char back() const { return text_.back(); }
    char operator[](std::size_t i) const { return text_[i]; }
    std::size_t find(std::string_view what, std::size_t from = 0) const { return str().find(what, from); }
    std::size_t find(char what, std::size_t from = 0) const { return str().find(what, from); }
    bool starts_with(std::string_view what) const { return str().starts_with(what); }
    bool ends_with(std::string_view what) const { return str().ends_with(what); }
    bool contains(std::string_view what) const { return str().find(what) != npos; }
    std::string substr(std::size_t at, std::size_t n = npos) const { return str().substr(at, n); }

    friend bool operator==(const AttributeText& a, const AttributeText& b) { return a.str() == b.str(); }
    friend bool operator==(const AttributeText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const AttributeText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const AttributeText& a, const char* b) { return a.str() == b; }
    friend std::strong_ordering operator<=>(const AttributeText& a, const AttributeText& b) {
        return a.str() <=> b.str();
    }
    friend std::strong_ordering operator<=>(const AttributeText& a, std::string_view b) {
        return std::string_view(a.str()) <=> b;
    }

private:
    friend class SelfRegistry;
    friend class NameText;

    AttributeText(std::string text, Source source, std::uint32_t claim = 0)
        : text_(std::move(text)), source_(source), claim_(claim) {}

    std::string text_;
    Source source_ = Source::plain;
    // Where the registry keeps a claim, so that a claim and its copies are
    // written once between them; in what the text leaves free.
    std::uint32_t claim_ = 0;
};

static_assert(sizeof(AttributeText) == sizeof(std::string) + 8, "a claim's place costs no size");

inline std::ostream& operator<<(std::ostream& out, const AttributeText& text) { return out << text.str(); }

inline std::string operator+(const AttributeText& a, std::string_view b) {
    std::string text(a.str());
    text.append(b);
    return text;
}
inline std::string operator+(std::string_view a, const AttributeText& b) {
    std::string text(a);
    text.append(b.str());
    return text;
}
inline std::string operator+(const std::string& a, const AttributeText& b) { return a + b.str(); }
inline std::string operator+(const AttributeText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const AttributeText& a, const char* b) { return a.str() + b; }
inline std::string operator+(const char* a, const AttributeText& b) { return a + b.str(); }

}  // namespace quib
