#!/usr/bin/env python3
"""Derives the table of what each element may carry (src/idml/values/allowed_attributes_table.cpp)
from the IDML RELAX NG schema that the authoring application generated.

Usage: derive_allowed_attributes.py [SCHEMA_DIR] [OUT_FILE]
  SCHEMA_DIR defaults to $QUIB_CORPUS/schema/any-version, then ../shared/corpus/schema/any-version
  beside the repository. OUT_FILE defaults to src/idml/values/allowed_attributes_table.cpp.

A row is written for every element the parts of the schema can hold, reached from each part's
start: the attributes it allows, those it requires (required in every choice the element offers),
the row of the number ranges that bounds an attribute's number (tools/derive_number_ranges.py, its
index plus one), and for a required attribute the format's own value where the embedded defaults
(src/idml/values/*.xml) give it one value everywhere they hold it ("Self" and a typed value's "type"
never have one).

An element is keyed by its name where every place defines it alike. Where places differ, and for
"Properties" and the children of a Properties element, it is keyed by the row of its parent too:
the context is the path of names from the nearest element keyed by name alone ("Cell/Properties"),
or from the root of the part ("/" alone for a root). A Properties element's rows are its children.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import derive_number_ranges  # noqa: E402  (its tokens, arguments and rows)
from derive_number_ranges import tokenize  # noqa: E402

VALUE_DOCUMENTS = ("ElementValues.xml", "ObjectStyleValues.xml", "RootStyleValues.xml",
                   "PreferenceValues.xml")
NEVER_FILLED = ("Self", "type")


class Parser:
    """The patterns of a grammar's definitions, as tuples:
    ("element"|"attribute", name, body), (",", items), ("|", items), ("&", items),
    ("?"|"*"|"+", inner), ("ref", name), ("list"|"mixed", inner), ("text",), ("empty",),
    ("notAllowed",), ("value", text), ("data", type)."""

    def __init__(self, tokens):
        self.tokens = tokens
        self.at = 0

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else None

    def take(self, expected=None):
        token = self.tokens[self.at]
        if expected is not None and token != expected:
            raise ValueError(f"expected {expected}, found {token} at token {self.at}")
        self.at += 1
        return token

    def grammar(self):
        definitions = {}
        while self.peek() is not None:
            if self.take() != "grammar":
                continue  # the preamble: datatypes and namespace declarations
            self.take("{")
            while self.peek() != "}":
                if self.peek() == "include":
                    self.take()
                    self.take()
                    continue
                name = self.take()
                self.take("=")
                definitions[name] = self.pattern()
            self.take("}")
        return definitions

    def pattern(self):
        items = [self.particle()]
        operator = None
        while self.peek() in ("|", ",", "&"):
            found = self.take()
            if operator is not None and found != operator:
                raise ValueError(f"{operator} and {found} mixed without parentheses")
            operator = found
            items.append(self.particle())
        return items[0] if operator is None else (operator, items)

    def particle(self):
        pattern = self.primary()
        while self.peek() in ("?", "*", "+"):
            pattern = (self.take(), pattern)
        return pattern

    def primary(self):
        token = self.take()
        if token in ("element", "attribute"):
            name = self.take()
            self.take("{")
            body = ("empty",) if self.peek() == "}" else self.pattern()
            self.take("}")
            return (token, name, body)
        if token == "(":
            inner = self.pattern()
            self.take(")")
            return inner
        if token in ("list", "mixed"):
            self.take("{")
            inner = self.pattern()
            self.take("}")
            return (token, inner)
        if token in ("text", "empty", "notAllowed"):
            return (token,)
        if token.startswith('"'):
            return ("value", token[1:-1])
        if token == "string" and (self.peek() or "").startswith('"'):
            return ("value", self.take()[1:-1])
        if ":" in token or token in ("string", "token"):
            if self.peek() == "{":  # facets
                while self.take() != "}":
                    pass
            return ("data", token)
        return ("ref", token)


def attributes(pattern, definitions, expanding=frozenset()):
    """(allowed, required) attribute names of a pattern, not looking inside elements."""
    kind = pattern[0]
    if kind == "attribute":
        return {pattern[1]}, {pattern[1]}
    if kind in (",", "&"):
        allowed, required = set(), set()
        for item in pattern[1]:
            a, r = attributes(item, definitions, expanding)
            allowed |= a
            required |= r
        return allowed, required
    if kind == "|":
        allowed, required = set(), None
        for item in pattern[1]:
            a, r = attributes(item, definitions, expanding)
            allowed |= a
            required = r if required is None else required & r
        return allowed, required
    if kind in ("?", "*"):
        return attributes(pattern[1], definitions, expanding)[0], set()
    if kind in ("+", "mixed"):
        return attributes(pattern[1], definitions, expanding)
    if kind == "ref" and pattern[1] in definitions and pattern[1] not in expanding:
        return attributes(definitions[pattern[1]], definitions, expanding | {pattern[1]})
    return set(), set()


def child_elements(pattern, definitions, out, expanding=frozenset()):
    """The element patterns a pattern holds directly, not looking inside elements."""
    kind = pattern[0]
    if kind == "element":
        out.append(pattern)
    elif kind in (",", "&", "|"):
        for item in pattern[1]:
            child_elements(item, definitions, out, expanding)
    elif kind in ("?", "*", "+", "mixed"):
        child_elements(pattern[1], definitions, out, expanding)
    elif kind == "ref" and pattern[1] in definitions and pattern[1] not in expanding:
        child_elements(definitions[pattern[1]], definitions, out, expanding | {pattern[1]})
    return out


def load_parts(schema_dir):
    """The definitions of each part of the schema, with those of datatype.rnc."""
    shared = Parser(tokenize(open(os.path.join(schema_dir, "datatype.rnc")).read())).grammar()
    paths = []
    for root, _, names in os.walk(schema_dir):
        paths.extend(os.path.join(root, n) for n in names if n.endswith(".rnc") and n != "datatype.rnc")
    parts = []
    for path in sorted(paths):
        definitions = dict(shared)
        definitions.update(Parser(tokenize(open(path).read())).grammar())
        parts.append(definitions)
    return parts


def signature(node, definitions):
    allowed, required = attributes(node[2], definitions)
    return frozenset(allowed), frozenset(required)


def collect(schema_dir):
    """Row key -> (allowed, required); a row key is the tuple of names of its context and the
    element, with "" first for a context from the root."""
    parts = load_parts(schema_dir)
    if not parts:
        return None
    # First pass: the names defined differently in different places.
    seen = {}
    for definitions in parts:
        stack = [definitions[definitions["start"][1]]]
        visited = set()
        while stack:
            node = stack.pop()
            if id(node) in visited:
                continue
            visited.add(id(node))
            seen.setdefault(node[1], set()).add(signature(node, definitions))
            stack.extend(child_elements(node[2], definitions, []))
    contextual = {name for name, found in seen.items() if len(found) > 1} | {"Properties"}

    rows = {}
    for definitions in parts:
        start = definitions[definitions["start"][1]]
        stack = [(start, ("",))]
        visited = set()
        while stack:
            node, parent = stack.pop()
            name = node[1]
            if parent[-1:] == ("Properties",) or name in contextual:
                key = parent + (name,)
            else:
                key = (name,)
            if (id(node), key) in visited:
                continue
            visited.add((id(node), key))
            found = signature(node, definitions)
            if rows.setdefault(key, found) != found:
                raise ValueError(f"{'/'.join(key)} is defined two ways in one context")
            for child in child_elements(node[2], definitions, []):
                stack.append((child, key))
    return rows


def fill_values(values_dir):
    """(element, attribute) -> the one value the embedded defaults give it, where they give one."""
    values = {}
    for document in VALUE_DOCUMENTS:
        for element in ElementTree.parse(os.path.join(values_dir, document)).iter():
            for attribute, value in element.attrib.items():
                values.setdefault((element.tag, attribute), set()).add(value)
    return {key: next(iter(found)) for key, found in values.items() if len(found) == 1}


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def context_text(key):
    context = key[:-1]
    if not context:
        return ""
    if context[0] == "":
        return "/" + "/".join(context[1:])
    return "/".join(context)


def render(rows, bounded, fills):
    lines = [
        "// Generated by tools/derive_allowed_attributes.py from the IDML schema; do not edit.",
        "#include \"idml/values/allowed_attributes.hpp\"",
        "",
        "namespace quib {",
        "",
        "namespace {",
        "",
        "// Name, flags, then the number range's row plus one and the format's own value where there",
        "// is one.",
        "constexpr AllowedAttribute kAttributes[] = {",
    ]
    elements = []
    count = 0
    for key in sorted(rows, key=lambda k: (k[-1], context_text(k))):
        allowed, required = rows[key]
        element = key[-1]
        lines.append(f"    // {context_text(key) + ' ' if len(key) > 1 else ''}{element}")
        items = []
        for name in sorted(allowed):
            flags = []
            if name in required:
                flags.append("kAttributeRequired")
            fill = fills.get((element, name)) if name in required and name not in NEVER_FILLED else None
            if fill is not None:
                flags.append("kAttributeFilled")
            range_row = bounded.get((element, "Attribute", name), -1) + 1
            text = f"{{{cpp_string(name)}, {' | '.join(flags) or '0'}"
            if range_row or fill is not None:
                text += f", {range_row}"
            text += f", {cpp_string(fill)}}}" if fill is not None else "}"
            items.append(text)
        line = "   "
        for item in items:
            if len(line) + 1 + len(item) + 1 > 100:
                lines.append(line)
                line = "   "
            line += " " + item + ","
        if items:
            lines.append(line)
        elements.append(f"    {{{cpp_string(element)}, {cpp_string(context_text(key))}, {count}, {len(items)}}},")
        count += len(items)
    lines += [
        "};",
        "",
        "constexpr AllowedElement kElements[] = {",
    ]
    lines += elements
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const AllowedElement> allowed_element_rows() { return kElements; }",
        "std::span<const AllowedAttribute> allowed_attribute_rows() { return kAttributes; }",
        "",
        "constinit const AllowedAttributes kAllowedAttributes{kElements, kAttributes};",
        "",
        "}  // namespace quib",
        "",
    ]
    return "\n".join(lines)


def main():
    schema_dir, out = derive_number_ranges.arguments("allowed_attributes_table.cpp")
    rows = collect(schema_dir) if os.path.isdir(schema_dir) else None
    if not rows:
        print(f"no schema below {schema_dir}", file=sys.stderr)
        return 1
    ranges = derive_number_ranges.ordered(derive_number_ranges.collect(schema_dir)[0])
    bounded = {key: at for at, key in enumerate(ranges)}
    fills = fill_values(os.path.join(REPO, "src", "idml", "values"))
    with open(out, "w") as f:
        f.write(render(rows, bounded, fills))
    print(f"{len(rows)} elements, {sum(len(a) for a, _ in rows.values())} attributes written to {out}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
