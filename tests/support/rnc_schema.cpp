#include "rnc_schema.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace quib::fixture {
namespace {

struct Token {
    enum Kind { Name, String, Punct } kind;
    std::string text;
};

bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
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

bool is(const std::vector<Token>& t, std::size_t i, Token::Kind kind, std::string_view text = {}) {
    return i < t.size() && t[i].kind == kind && (text.empty() || t[i].text == text);
}

}  // namespace

void RncSchema::read(std::string_view text) {
    const std::vector<Token> t = tokenize(text);
    struct Open {
        enum Kind { Element, Attribute, Other } kind;
        std::string name;
    };
    std::vector<Open> stack;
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
    const auto open_element = [&](const std::string& name) {
        const Open* parent = owner();
        if (parent && parent->kind == Open::Element && parent->name == "Properties") {
            // The element the Properties belong to is the one below it.
            std::vector<std::string> elements;
            for (const Open& o : stack) {
                if (o.kind == Open::Element) elements.push_back(o.name);
            }
            if (elements.size() >= 2) properties[elements[elements.size() - 2]].insert(name);
        }
        stack.push_back({Open::Element, name});
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Name && is(t, i + 1, Token::Punct, "=")) {
            if (is(t, i + 2, Token::Name, "element") && is(t, i + 3, Token::Name) &&
                is(t, i + 4, Token::Punct, "{")) {
                open_element(t[i + 3].text);
                i += 4;
                continue;
            }
            if (t[i].text.ends_with("_EnumValue")) {
                Names& values = enumerations[t[i].text];
                std::size_t k = i + 2;
                while (true) {
                    if (is(t, k, Token::Name, "string")) ++k;
                    if (!is(t, k, Token::String)) break;
                    values.insert(t[k].text);
                    ++k;
                    if (!is(t, k, Token::Punct, "|")) break;
                    ++k;
                }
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
            if (!element.empty()) attributes[element].insert(t[i + 1].text);
            stack.push_back({Open::Attribute, t[i + 1].text});
            i += 2;
        } else if (t[i].kind == Token::Name &&
                   (t[i].text.ends_with("_EnumValue") || t[i].text.starts_with("xsd:"))) {
            const Open* o = owner();
            if (o && o->kind == Open::Attribute) {
                attribute_types[{owning_element(), o->name}].insert(t[i].text);
            } else if (o && o->kind == Open::Element) {
                element_types[o->name].insert(t[i].text);
            }
        } else if (t[i].kind == Token::Name && t[i].text.ends_with("_TypeDef")) {
            // A shared group of attributes, such as a rectangle's bounds.
            const Open* o = owner();
            if (o && o->kind == Open::Element) element_types[o->name].insert(t[i].text);
        } else if (is(t, i, Token::Punct, "{")) {
            stack.push_back({Open::Other, {}});
        } else if (is(t, i, Token::Punct, "}")) {
            if (!stack.empty()) stack.pop_back();
        }
    }
}

RncSchema load_rnc_schema(const std::string& folder) {
    RncSchema schema;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return schema;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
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
