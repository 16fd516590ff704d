/*
 * Reads RELAX NG compact schema files for three purposes, each with its own loader over one shared
 * tokenizer. load_rnc_schema scans each file with a stack of open braces and collects names and
 * types. load_rnc_numbers cuts each grammar into definitions held as token lists and walks them,
 * following references, to gather numeric ranges. load_rnc_elements parses each grammar into a
 * tree of patterns and follows it from its start to find the attributes an element allows and
 * requires. The last two add the definitions of datatype.rnc to those of each other file before
 * they follow references.
 */
#include "rnc_schema.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quib::fixture {
namespace {

struct Token {
    enum Kind { Name, String, Punct } kind;
    std::string text;
};

// Colon, dot and hyphen count as name characters, so xsd:double comes out as one token and can be
// compared whole.
bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

// Comments and white space are dropped, strings lose their quotes, and each remaining character is
// a token of its own: a = "b"? gives Name a, Punct =, String b and Punct ?.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            // A quote that is never closed ends the scan, and the tokens before it are still
            // returned.
            if (end == std::string_view::npos) break;
            tokens.push_back({Token::String, std::string(text.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (name_char(c)) {
            std::size_t end = i;
            while (end < text.size() && name_char(text[end])) ++end;
            tokens.push_back({Token::Name, std::string(text.substr(i, end - i))});
            i = end;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else {
            tokens.push_back({Token::Punct, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

// An index past the end is simply no match, so callers can look ahead without checking the size.
// Without a text, the kind alone decides.
bool is(const std::vector<Token>& t, std::size_t i, Token::Kind kind, std::string_view text = {}) {
    return i < t.size() && t[i].kind == kind && (text.empty() || t[i].text == text);
}

}  // namespace

// Goes through the tokens once with a stack that mirrors the open braces: each opening brace
// pushes one entry, named if it belongs to an element or attribute, so that each closing brace can
// pop one. Names are added to what the maps already hold, so calls for several files accumulate.
void RncSchema::read(std::string_view text) {
    const std::vector<Token> t = tokenize(text);
    struct Open {
        enum Kind { Element, Attribute, Other } kind;
        std::string name;
    };
    std::vector<Open> stack;
    // Passes over plain braces, such as those of a list or of facets, to reach the element or
    // attribute that a type name describes.
    const auto owner = [&]() -> const Open* {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind != Open::Other) return &*it;
        }
        return nullptr;
    };
    // The element whose attributes an attribute belongs to: the nearest open element.
    const auto owning_element = [&]() -> std::string {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind == Open::Element) return it->name;
        }
        return {};
    };
    // The parent has to be looked up before the push, as afterwards the new element would be its
    // own nearest entry.
    const auto open_element = [&](const std::string& name) {
        const Open* parent = owner();
        if (parent && parent->kind == Open::Element && parent->name == "Properties") {
            // The element the Properties belong to is the one below it.
            std::vector<std::string> elements;
            for (const Open& o : stack) {
                if (o.kind == Open::Element) elements.push_back(o.name);
            }
            // With Page and Properties open, elements is {Page, Properties} and the name is filed
            // under index 2 - 2 = 0, Page. A Properties with no element open around it files
            // nothing.
            if (elements.size() >= 2) properties[elements[elements.size() - 2]].insert(name);
        }
        stack.push_back({Open::Element, name});
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Name && is(t, i + 1, Token::Punct, "=")) {
            if (is(t, i + 2, Token::Name, "element") && is(t, i + 3, Token::Name) &&
                is(t, i + 4, Token::Punct, "{")) {
                open_element(t[i + 3].text);
                // The tokens are the defined name, =, element, the element's name and {. Adding 4
                // stops on the brace, which open_element has already put on the stack, and the
                // loop steps past it.
                i += 4;
                continue;
            }
            if (t[i].text.ends_with("_EnumValue")) {
                Names& values = enumerations[t[i].text];
                std::size_t k = i + 2;
                // Values are joined by | and may each have the word string before them. The first
                // token that does not fit ends the list.
                while (true) {
                    if (is(t, k, Token::Name, "string")) ++k;
                    if (!is(t, k, Token::String)) break;
                    values.insert(t[k].text);
                    ++k;
                    if (!is(t, k, Token::Punct, "|")) break;
                    ++k;
                }
                // k is the first token after the list, and the loop's own increment brings i
                // there.
                i = k - 1;
                continue;
            }
        }
        if (is(t, i, Token::Name, "element") && is(t, i + 1, Token::Name) &&
            is(t, i + 2, Token::Punct, "{")) {
            open_element(t[i + 1].text);
            i += 2;
        } else if (is(t, i, Token::Name, "attribute") && is(t, i + 1, Token::Name) &&
                   is(t, i + 2, Token::Punct, "{")) {
            const std::string element = owning_element();
            // An attribute in a shared definition has no element open around it, so its name is
            // not recorded here. It is still pushed below, as its closing brace needs an entry to
            // pop.
            if (!element.empty()) attributes[element].insert(t[i + 1].text);
            stack.push_back({Open::Attribute, t[i + 1].text});
            i += 2;
        } else if (t[i].kind == Token::Name &&
                   (t[i].text.ends_with("_EnumValue") || t[i].text.starts_with("xsd:"))) {
            const Open* o = owner();
            if (o && o->kind == Open::Attribute) {
                // For an attribute in a shared definition, the element half of the key is empty.
                attribute_types[{owning_element(), o->name}].insert(t[i].text);
            } else if (o && o->kind == Open::Element) {
                element_types[o->name].insert(t[i].text);
            }
        } else if (t[i].kind == Token::Name && t[i].text.ends_with("_TypeDef")) {
            // A shared group of attributes, such as a rectangle's bounds.
            const Open* o = owner();
            // When the name is the left side of its own definition, only the grammar's brace is
            // open, owner finds nothing and nothing is recorded.
            if (o && o->kind == Open::Element) element_types[o->name].insert(t[i].text);
        } else if (is(t, i, Token::Punct, "{")) {
            // Without this entry, the matching closing brace would pop the element or attribute
            // around it.
            stack.push_back({Open::Other, {}});
        } else if (is(t, i, Token::Punct, "}")) {
            if (!stack.empty()) stack.pop_back();
        }
    }
}

namespace {

using Tokens = std::vector<Token>;
using Definitions = std::map<std::string, Tokens, std::less<>>;

// The parts of the schema below the folder, beside datatype.rnc, in order.
std::vector<std::filesystem::path> part_files(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With an error code passed, the iterator of a folder that cannot be opened is already at its
    // end, so the result is empty and nothing is thrown here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".rnc" &&
            entry.path().filename() != "datatype.rnc") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives an empty list of tokens.
std::vector<Token> read_tokens(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return tokenize(text.str());
}

// The grammar's `name = pattern` definitions, each with the tokens of its pattern.
Definitions read_definitions(const Tokens& t) {
    Definitions definitions;
    int depth = 0;
    Tokens* current = nullptr;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Only at depth 1, directly inside the grammar's braces, does a name before = start a
        // definition. In a facet such as minInclusive = "0" the depth is 2 or more, and the tokens
        // belong to the pattern. A name defined twice gets the tokens of both patterns, one after
        // the other.
        if (depth == 1 && t[i].kind == Token::Name && is(t, i + 1, Token::Punct, "=")) {
            current = &definitions[t[i].text];
            ++i;
            continue;
        }
        if (is(t, i, Token::Punct, "{")) ++depth;
        // Clearing current before the push keeps the grammar's closing brace out of the last
        // definition.
        if (is(t, i, Token::Punct, "}") && --depth == 0) current = nullptr;
        if (current) current->push_back(t[i]);
    }
    return definitions;
}

// The index past the brace that closes the one at `open`.
std::size_t past_block(const Tokens& t, std::size_t open) {
    // For a { b { c } } with open at 1, the depth goes 1, 2, 1, 0 and the result is 7. A block
    // that is never closed reaches to the end of the tokens.
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (is(t, i, Token::Punct, "{")) ++depth;
        if (is(t, i, Token::Punct, "}") && --depth == 0) return i + 1;
    }
    return t.size();
}

// Numbers of other schema types, such as xsd:long, are passed over when ranges are gathered.
bool numeric_type(const Token& token) {
    return token.kind == Token::Name &&
           (token.text == "xsd:double" || token.text == "xsd:int" || token.text == "xsd:short");
}

// The facets after the type at `i` ({minInclusive="0" maxInclusive="1"}), and where they end.
struct Facets {
    std::optional<double> min;
    std::optional<double> max;
    // The first index after the facet block, or after the type itself when it has no block.
    std::size_t end;
};

// For a type at index 0 with both facets, the brace is at 1, the facets start at 2 and 5, the
// closing brace is at 8, and end is 9. A bound that is not written stays empty, and std::stod
// throws on one that is not a number.
Facets read_facets(const Tokens& t, std::size_t i) {
    Facets facets{std::nullopt, std::nullopt, i + 1};
    if (!is(t, i + 1, Token::Punct, "{")) return facets;
    facets.end = past_block(t, i + 1);
    for (std::size_t k = i + 2; k + 2 < facets.end; ++k) {
        if (!is(t, k + 1, Token::Punct, "=") || !is(t, k + 2, Token::String)) continue;
        if (t[k].text == "minInclusive") facets.min = std::stod(t[k + 2].text);
        if (t[k].text == "maxInclusive") facets.max = std::stod(t[k + 2].text);
    }
    return facets;
}

// Walks the definitions of one grammar and records the range of each numeric attribute or element
// text it reaches. The path of open elements and the set of definitions being expanded travel down
// the recursion, while the results go into an RncNumbers that the caller shares between files.
class NumberWalk {
public:
    NumberWalk(const Definitions& definitions, RncNumbers& numbers)
        : definitions_(definitions), numbers_(numbers) {}

    void run() {
        for (const auto& [name, tokens] : definitions_) {
            // Other definitions are reached only through a root that names them, so a shared
            // attribute is filed under the element that uses it.
            if (!name.ends_with("_Object") && !name.ends_with("_File")) continue;
            std::vector<std::string> elements;
            std::set<std::string> expanding{name};
            walk(tokens, elements, expanding);
        }
    }

private:
    // Takes elements and attributes as whole blocks and jumps past each, and follows other names
    // into their definitions. Whatever is added to elements and expanding on the way down is
    // removed before returning, so one pair serves the whole recursion.
    void walk(const Tokens& t, std::vector<std::string>& elements, std::set<std::string>& expanding) {
        for (std::size_t i = 0; i < t.size();) {
            const bool opens = is(t, i + 1, Token::Name) && is(t, i + 2, Token::Punct, "{");
            if (is(t, i, Token::Name, "element") && opens) {
                const std::size_t end = past_block(t, i + 2);
                // The body without its braces: i + 3 is the first token inside, and end - 1 is the
                // closing brace.
                const Tokens body(t.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                  t.begin() + static_cast<std::ptrdiff_t>(end - 1));
                elements.push_back(t[i + 1].text);
                walk(body, elements, expanding);
                elements.pop_back();
                i = end;
            } else if (is(t, i, Token::Name, "attribute") && opens) {
                const std::size_t end = past_block(t, i + 2);
                // A suffix stands right after the closing brace, which is where end points.
                const bool optional = is(t, end, Token::Punct, "?") || is(t, end, Token::Punct, "*");
                Tokens value;
                std::set<std::string> inner = expanding;
                // References are replaced first, so that a numeric type or a list reached through
                // a definition is found as well.
                expand(Tokens(t.begin() + static_cast<std::ptrdiff_t>(i + 3),
                              t.begin() + static_cast<std::ptrdiff_t>(end - 1)),
                       value, inner);
                if (!elements.empty()) attribute(elements.back(), t[i + 1].text, value, !optional);
                i = end;
            } else if (numeric_type(t[i]) && !elements.empty()) {
                const Facets facets = read_facets(t, i);
                // Element text is recorded only when both bounds are written; the fallback to the
                // type's own range exists for attributes alone.
                if (facets.min && facets.max) {
                    // A number in a ListItem is filed under the element that holds it: with Bounds
                    // and ListItem open, the site is Bounds with Item, not ListItem with Text.
                    const bool item = elements.back() == "ListItem";
                    const std::string owner =
                        item ? (elements.size() > 1 ? elements[elements.size() - 2] : "") : elements.back();
                    note({owner, item ? "Item" : "Text", ""}, {t[i].text, *facets.min, *facets.max, false, false});
                }
                i = facets.end;
            } else {
                const auto found = definitions_.find(t[i].text);
                // Definitions ending in _Object or _File are left out because run starts a walk of
                // its own for each. A name already in expanding is in the middle of being walked,
                // and following it again would not end.
                if (t[i].kind == Token::Name && found != definitions_.end() &&
                    !t[i].text.ends_with("_Object") && !t[i].text.ends_with("_File") &&
                    expanding.insert(t[i].text).second) {
                    walk(found->second, elements, expanding);
                    // Removed so that a later reference to the same definition, under another
                    // element for instance, is walked too.
                    expanding.erase(t[i].text);
                }
                ++i;
            }
        }
    }

    // The tokens with every definition they name put in its place.
    void expand(const Tokens& t, Tokens& out, std::set<std::string>& expanding) {
        // A name ending in _EnumValue stays a single token. So does a name already being expanded,
        // which stops a definition that refers to itself.
        for (const Token& token : t) {
            const auto found = definitions_.find(token.text);
            if (token.kind == Token::Name && found != definitions_.end() &&
                !token.text.ends_with("_EnumValue") && expanding.insert(token.text).second) {
                expand(found->second, out, expanding);
                expanding.erase(token.text);
            } else {
                out.push_back(token);
            }
        }
    }

    // A value may hold several numeric types, as in a choice. Each goes to the same site, where
    // note merges them.
    void attribute(const std::string& element, const std::string& name, const Tokens& value,
                   bool required) {
        const bool list = std::any_of(value.begin(), value.end(),
                                      [](const Token& token) { return token.text == "list"; });
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!numeric_type(value[i])) continue;
            Facets facets = read_facets(value, i);
            // When a bound is missing, int and short take the full range of 32 and 16 bits.
            // xsd:double has no such fallback and is then not recorded.
            if (!facets.min || !facets.max) {
                if (value[i].text == "xsd:int") facets = {-2147483648.0, 2147483647.0, 0};
                if (value[i].text == "xsd:short") facets = {-32768.0, 32767.0, 0};
            }
            if (facets.min && facets.max) {
                note({element, "Attribute", name}, {value[i].text, *facets.min, *facets.max, required, list});
            }
        }
    }

    void note(const RncNumbers::Site& site, const RncNumbers::Bound& bound) {
        // emplace leaves an existing entry alone and returns its position, so the first bound is
        // stored whole and later ones are merged into it.
        const auto [it, added] = numbers_.bounds.emplace(site, bound);
        if (added) return;
        RncNumbers::Bound& kept = it->second;
        // The overlap of the ranges is kept: 0 to 100 followed by -5 to 50 gives 0 to 50. One
        // required or list use is enough to set that flag for the site.
        kept.min = std::max(kept.min, bound.min);
        kept.max = std::min(kept.max, bound.max);
        kept.required = kept.required || bound.required;
        kept.list = kept.list || bound.list;
        if (kept.type != bound.type) kept.type += " " + bound.type;  // shows as a mismatch
    }

    // Both members are references, so the definitions and the result must outlive the walk.
    const Definitions& definitions_;
    RncNumbers& numbers_;
};

}  // namespace

RncNumbers load_rnc_numbers(const std::string& folder) {
    RncNumbers numbers;
    const std::filesystem::path root(folder);
    std::error_code error;
    // A folder without datatype.rnc is no error: the result is returned as constructed.
    if (!std::filesystem::is_regular_file(root / "datatype.rnc", error)) return numbers;
    const Definitions shared = read_definitions(read_tokens(root / "datatype.rnc"));
    // "short_type = attribute type { string "short" }": the type text of each typed value.
    std::map<std::string, std::string, std::less<>> type_texts;
    for (const auto& [name, tokens] : shared) {
        // The pattern consists of attribute, type, {, string, the text and }, which makes six
        // tokens with the text at index 4.
        if (name.ends_with("_type") && tokens.size() == 6 && tokens[4].kind == Token::String) {
            type_texts[name] = tokens[4].text;
        }
    }
    const std::vector<std::filesystem::path> files = part_files(root);
    for (const auto& path : files) {
        const Tokens tokens = read_tokens(path);
        Definitions definitions = read_definitions(tokens);
        // insert does not replace existing keys, so a part's own definition wins over a shared one
        // of the same name.
        definitions.insert(shared.begin(), shared.end());
        NumberWalk(definitions, numbers).run();
        // Looks for a type attribute followed directly by its value. From short_type, xsd:short
        // the entry for the text short gains xsd:short.
        for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
            const auto type = type_texts.find(tokens[i].text);
            if (type != type_texts.end() && is(tokens, i + 1, Token::Punct, ",") &&
                tokens[i + 2].text.starts_with("xsd:")) {
                numbers.typed[type->second].insert(tokens[i + 2].text);
            }
        }
        ++numbers.files;
    }
    return numbers;
}

namespace {

// A pattern of the grammar as a tree: an element or attribute (with its name and its body as
// the one item), a group, choice or interleave of items, an optional or repeated item, a
// reference to a definition, or anything that holds no element or attribute.
struct Pattern {
    enum Kind { Element, Attribute, Group, Choice, Interleave, Optional, Repeated, OneOrMore, Ref, Leaf } kind;
    std::string name;
    // Elements, attributes, and optional or repeated patterns have exactly one item, and the
    // functions below read items[0] without checking. References and leaves have none.
    std::vector<Pattern> items;
};

// A recursive-descent parser with one index that moves forward: pattern joins particles by an
// operator, particle adds suffixes to a primary, and primary returns to pattern inside braces and
// parentheses. The index is not reset, so one parser serves one call of grammar.
class PatternParser {
public:
    explicit PatternParser(const Tokens& t) : t_(t) {}

    std::map<std::string, Pattern, std::less<>> grammar() {
        std::map<std::string, Pattern, std::less<>> definitions;
        while (at_ < t_.size()) {
            if (!is(t_, at_++, Token::Name, "grammar")) continue;  // the preamble
            expect("{");
            while (at_ < t_.size() && !is(t_, at_, Token::Punct, "}")) {
                // The word and the file string are skipped together, since load_rnc_elements adds
                // the definitions of datatype.rnc itself.
                if (is(t_, at_, Token::Name, "include")) {
                    at_ += 2;
                    continue;
                }
                const std::string name = t_[at_++].text;
                expect("=");
                // pattern stops at the first token that is not an operator. That is the next
                // definition's name or the grammar's closing brace, so definitions need no
                // separator.
                definitions[name] = pattern();
            }
            ++at_;
        }
        return definitions;
    }

private:
    void expect(std::string_view punct) {
        if (!is(t_, at_, Token::Punct, punct)) throw std::runtime_error("expected " + std::string(punct));
        ++at_;
    }
    bool punct(std::string_view text) const { return is(t_, at_, Token::Punct, text); }

    // a, b, c becomes one Group of three items, while a lone particle is returned without a
    // wrapper. A definition that is just an element or a reference therefore is that element or
    // reference, which start_of in load_rnc_elements depends on.
    Pattern pattern() {
        Pattern first = particle();
        std::optional<std::string> op;
        Pattern combined{Pattern::Group, {}, {}};
        while (punct("|") || punct(",") || punct("&")) {
            const std::string found = t_[at_++].text;
            // The compact syntax gives its operators no precedence, so a | b, c has no meaning
            // without parentheses.
            if (op && *op != found) throw std::runtime_error("operators mixed without parentheses");
            if (!op) {
                op = found;
                combined.kind = found == "|" ? Pattern::Choice : found == "&" ? Pattern::Interleave : Pattern::Group;
                combined.items.push_back(std::move(first));
            }
            combined.items.push_back(particle());
        }
        return op ? combined : first;
    }

    Pattern particle() {
        Pattern p = primary();
        // Suffixes wrap from the inside out, each taking the pattern so far as its one item.
        while (punct("?") || punct("*") || punct("+")) {
            const std::string suffix = t_[at_++].text;
            p = Pattern{suffix == "?" ? Pattern::Optional : suffix == "*" ? Pattern::Repeated : Pattern::OneOrMore, {},
                        {std::move(p)}};
        }
        return p;
    }

    Pattern primary() {
        // at throws std::out_of_range when the tokens run out inside a pattern.
        const Token& token = t_.at(at_++);
        if (token.kind == Token::Name && (token.text == "element" || token.text == "attribute")) {
            Pattern p{token.text == "element" ? Pattern::Element : Pattern::Attribute, t_.at(at_++).text, {}};
            expect("{");
            // An empty body gets a Leaf, so that items[0] exists for every element and attribute.
            p.items.push_back(punct("}") ? Pattern{Pattern::Leaf, {}, {}} : pattern());
            expect("}");
            return p;
        }
        if (token.kind == Token::Punct && token.text == "(") {
            Pattern p = pattern();
            expect(")");
            return p;
        }
        if (token.kind == Token::Name && (token.text == "list" || token.text == "mixed")) {
            expect("{");
            Pattern inner = pattern();
            expect("}");
            // A list holds no attribute; mixed content holds its pattern's.
            return token.text == "mixed" ? inner : Pattern{Pattern::Leaf, {}, {}};
        }
        if (token.kind == Token::String) return {Pattern::Leaf, {}, {}};
        // This has to come before the bare keywords below. Taken as a plain string type, the
        // literal would be left unread and the next expect would throw.
        if (token.kind == Token::Name && token.text == "string" && is(t_, at_, Token::String)) {
            ++at_;
            return {Pattern::Leaf, {}, {}};
        }
        if (token.kind == Token::Name &&
            (token.text.find(':') != std::string::npos || token.text == "string" || token.text == "token" ||
             token.text == "text" || token.text == "empty" || token.text == "notAllowed")) {
            if (token.text.find(':') != std::string::npos && punct("{")) at_ = past_block(t_, at_);  // facets
            return {Pattern::Leaf, {}, {}};
        }
        // Whatever is left is taken as a reference. It is looked up only when attributes_of or
        // elements_of follows it, and a name without a definition adds nothing there.
        return {Pattern::Ref, token.text, {}};
    }

    // The tokens must outlive the parser. A temporary list lasts until the end of the full
    // expression, which is enough when grammar is called on the parser in that same expression.
    const Tokens& t_;
    std::size_t at_ = 0;
};

using Grammar = std::map<std::string, Pattern, std::less<>>;

// The attributes a pattern allows and those it requires, not looking inside elements.
void attributes_of(const Grammar& grammar, const Pattern& p, std::set<std::string>& allowed,
                   std::set<std::string>& required, std::set<std::string>& expanding) {
    switch (p.kind) {
        case Pattern::Attribute:
            allowed.insert(p.name);
            required.insert(p.name);
            return;
        case Pattern::Group:
        case Pattern::Interleave:
        case Pattern::OneOrMore:
            for (const Pattern& item : p.items) attributes_of(grammar, item, allowed, required, expanding);
            return;
        case Pattern::Choice: {
            // A choice requires only what each branch requires: for (a, b) | (a, c), allowed gains
            // a, b and c, while in_every starts as {a, b} and shrinks to {a}. The first branch
            // sets the starting set, and a branch that requires nothing empties it.
            std::optional<std::set<std::string>> in_every;
            for (const Pattern& item : p.items) {
                std::set<std::string> item_required;
                attributes_of(grammar, item, allowed, item_required, expanding);
                if (!in_every) {
                    in_every = std::move(item_required);
                } else {
                    std::erase_if(*in_every, [&](const std::string& name) { return !item_required.contains(name); });
                }
            }
            if (in_every) required.insert(in_every->begin(), in_every->end());
            return;
        }
        case Pattern::Optional:
        case Pattern::Repeated: {
            // The pattern may be absent as a whole, so what it requires inside is dropped and only
            // the allowed names are kept.
            std::set<std::string> ignored;
            attributes_of(grammar, p.items[0], allowed, ignored, expanding);
            return;
        }
        case Pattern::Ref: {
            const auto found = grammar.find(p.name);
            // A definition already being expanded is not entered again, which ends recursive
            // references.
            if (found == grammar.end() || !expanding.insert(p.name).second) return;
            attributes_of(grammar, found->second, allowed, required, expanding);
            // Erased on the way out, so that another branch of a choice naming the same definition
            // still counts its attributes.
            expanding.erase(p.name);
            return;
        }
        case Pattern::Element:
        case Pattern::Leaf: return;
    }
}

// The elements a pattern holds directly.
void elements_of(const Grammar& grammar, const Pattern& p, std::vector<const Pattern*>& out,
                 std::set<std::string>& expanding) {
    if (p.kind == Pattern::Element) {
        // The pointer leads into the grammar, which must stay alive and unchanged while the result
        // is used. The element's own body is not searched.
        out.push_back(&p);
    } else if (p.kind == Pattern::Ref) {
        const auto found = grammar.find(p.name);
        if (found == grammar.end() || !expanding.insert(p.name).second) return;
        elements_of(grammar, found->second, out, expanding);
        expanding.erase(p.name);
    } else if (p.kind != Pattern::Attribute) {
        for (const Pattern& item : p.items) elements_of(grammar, item, out, expanding);
    }
}

RncElements::Row row_of(const Grammar& grammar, const Pattern& element) {
    RncElements::Row row;
    std::set<std::string> expanding;
    // Starts from the body, because attributes_of returns at once when given an element.
    attributes_of(grammar, element.items[0], row.allowed, row.required, expanding);
    return row;
}

std::vector<const Pattern*> children_of(const Grammar& grammar, const Pattern& element) {
    std::vector<const Pattern*> children;
    std::set<std::string> expanding;
    // Starting from the element itself would give back only that element.
    elements_of(grammar, element.items[0], children, expanding);
    return children;
}

}  // namespace

// Works in two passes over the parsed files. The first collects, for each element name, the
// different pairs of allowed and required attributes; the second writes the rows, keyed by name
// alone or by path. The first has to finish for all files before the second begins, because one
// file can decide how a name is keyed in the others.
RncElements load_rnc_elements(const std::string& folder) {
    RncElements result;
    const std::filesystem::path root(folder);
    std::error_code error;
    if (!std::filesystem::is_regular_file(root / "datatype.rnc", error)) return result;
    const Grammar shared = PatternParser(read_tokens(root / "datatype.rnc")).grammar();
    const std::vector<std::filesystem::path> files = part_files(root);
    // Kept until the end, because both passes hold pointers into these trees.
    std::vector<Grammar> parts;
    for (const auto& path : files) {
        Grammar grammar = PatternParser(read_tokens(path)).grammar();
        grammar.insert(shared.begin(), shared.end());
        parts.push_back(std::move(grammar));
    }
    const auto start_of = [](const Grammar& grammar) -> const Pattern& {
        // The start pattern has to be a single reference, whose name leads to the root element's
        // definition. at throws if either is absent.
        return grammar.at(grammar.at("start").name);
    };
    // The names defined two ways somewhere are keyed by context everywhere, as Properties is.
    std::map<std::string, std::set<std::pair<std::set<std::string>, std::set<std::string>>>> ways;
    for (const Grammar& grammar : parts) {
        std::vector<const Pattern*> stack{&start_of(grammar)};
        std::set<const Pattern*> seen;
        while (!stack.empty()) {
            const Pattern* element = stack.back();
            stack.pop_back();
            // Elements can contain each other through references; remembering the visited ones by
            // address ends the loop.
            if (!seen.insert(element).second) continue;
            RncElements::Row row = row_of(grammar, *element);
            ways[element->name].insert({std::move(row.allowed), std::move(row.required)});
            for (const Pattern* child : children_of(grammar, *element)) stack.push_back(child);
        }
    }
    std::set<std::string> by_context{"Properties"};
    for (const auto& [name, found] : ways) {
        if (found.size() > 1) by_context.insert(name);
    }
    for (const Grammar& grammar : parts) {
        // Each element with the path of names that keys its row; the root's path begins with "".
        std::vector<std::pair<const Pattern*, std::vector<std::string>>> stack{{&start_of(grammar), {""}}};
        std::set<std::pair<const Pattern*, std::vector<std::string>>> seen;
        while (!stack.empty()) {
            // The entry is moved out before pop_back destroys it.
            auto [element, parent] = std::move(stack.back());
            stack.pop_back();
            std::vector<std::string> key{element->name};
            // An ordinary element is keyed by its name alone. For a Page whose Properties holds a
            // Label, the keys are {Page}, {Page, Properties} and {Page, Properties, Label}, so
            // Label gets the context Page/Properties. An ordinary element below Label starts again
            // with just its own name.
            if ((!parent.empty() && parent.back() == "Properties") || by_context.contains(element->name)) {
                key = parent;
                key.push_back(element->name);
            }
            // The same element can be reached under different keys, and each key needs its own
            // row, so both are compared.
            if (!seen.insert({element, key}).second) continue;
            std::string context;
            for (std::size_t i = 0; i + 1 < key.size(); ++i) {
                if (i > 0) context += '/';
                context += key[i];
            }
            // A root keyed by context has the key {"", name}, which joins to an empty context. It
            // is turned into / to keep it apart from the names that need no context.
            if (!key.empty() && key.size() > 1 && key[0].empty()) context = context.empty() ? "/" : context;
            const RncElements::Row row = row_of(grammar, *element);
            const auto [it, added] = result.rows.emplace(std::pair{context, element->name}, row);
            // Several files may give the same context and name, as long as their rows are equal.
            if (!added && it->second != row) {
                throw std::runtime_error(context + " " + element->name + " is defined two ways in one context");
            }
            for (const Pattern* child : children_of(grammar, *element)) stack.push_back({child, key});
        }
    }
    result.files = files.size();
    return result;
}

RncSchema load_rnc_schema(const std::string& folder) {
    RncSchema schema;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return schema;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        // Unlike part_files, this takes datatype.rnc as well, so the names and enumerations in it
        // are read too.
        if (entry.is_regular_file() && entry.path().extension() == ".rnc") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        schema.read(text.str());
        ++schema.files;
    }
    return schema;
}

}  // namespace quib::fixture
