#!/usr/bin/env python3
"""Derives the table of number ranges (src/idml/values/number_ranges_table.cpp) from the IDML
RELAX NG schema that the authoring application generated.

Usage: derive_number_ranges.py [SCHEMA_DIR] [OUT_FILE]
  SCHEMA_DIR defaults to $QUIB_CORPUS/schema/any-version, then ../shared/corpus/schema/any-version
  beside the repository. OUT_FILE defaults to src/idml/values/number_ranges_table.cpp.

A row is written for:
  * every attribute whose numbers are bounded: by minInclusive and maxInclusive, or by the integer
    type itself (xsd:int, xsd:short), with whether its element requires it and whether it holds a
    list of numbers;
  * every typed value whose text is bounded by minInclusive and maxInclusive: the text of an
    element (a Properties child), or the ListItems of a list element.
An element named alike in several places gets the intersection of its ranges there, and is
required where any place requires it, so that no value passes that one place refuses.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

KIND_OF_TYPE = {"xsd:double": "Double", "xsd:int": "Int", "xsd:short": "Short"}
KIND_BOUNDS = {"Int": (-2147483648, 2147483647), "Short": (-32768, 32767)}

TOKEN = re.compile(r'#[^\n]*|"[^"]*"|[A-Za-z0-9_:.\-]+|\S')


def tokenize(text):
    return [t for t in TOKEN.findall(text) if not t.startswith("#")]


def definitions(tokens):
    """Name -> tokens of the pattern, for the definitions inside grammar { ... }."""
    found = {}
    depth = 0
    i = 0
    current = None
    while i < len(tokens):
        t = tokens[i]
        if depth == 1 and i + 1 < len(tokens) and tokens[i + 1] == "=" and t != "=":
            current = t
            found[current] = []
            i += 2
            continue
        if t == "{":
            depth += 1
        elif t == "}":
            depth -= 1
            if depth == 0:
                current = None
        if current is not None and depth >= 1 and t != "grammar":
            found[current].append(t)
        i += 1
    return found


def matching(tokens, i):
    """Index of the brace closing the one at i."""
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j] == "{":
            depth += 1
        elif tokens[j] == "}":
            depth -= 1
            if depth == 0:
                return j
    raise ValueError("unbalanced braces")


def facets(tokens, i):
    """(min, max, end) of the facets after the type at i, if any."""
    if i + 1 >= len(tokens) or tokens[i + 1] != "{":
        return None, None, i + 1
    end = matching(tokens, i + 1)
    values = {}
    j = i + 2
    while j < end:
        if j + 2 < end and tokens[j + 1] == "=":
            values[tokens[j]] = float(tokens[j + 2].strip('"'))
            j += 3
        else:
            j += 1
    return values.get("minInclusive"), values.get("maxInclusive"), end + 1


class Collector:
    def __init__(self, defs):
        self.defs = defs
        # (element, site, name) -> {"kind", "min", "max", "required", "list", "bounded_everywhere"}
        self.rows = {}
        # (element, site, name) seen with a numeric type but no bound of its own.
        self.unbounded = set()

    def note(self, key, kind, low, high, required, is_list):
        if key[1] == "Attribute" and (low is None or high is None):
            if kind in KIND_BOUNDS:
                low, high = KIND_BOUNDS[kind]
            else:
                self.unbounded.add(key)
                return
        if low is None or high is None:
            self.unbounded.add(key)
            return
        row = self.rows.get(key)
        if row is None:
            self.rows[key] = {"kind": kind, "min": low, "max": high, "required": required,
                              "list": is_list}
            return
        if row["kind"] != kind:
            raise ValueError(f"{key}: {row['kind']} and {kind}")
        row["min"] = max(row["min"], low)
        row["max"] = min(row["max"], high)
        row["required"] = row["required"] or required
        row["list"] = row["list"] or is_list

    def walk(self, tokens, elements, seen):
        i = 0
        while i < len(tokens):
            t = tokens[i]
            if t in ("element", "attribute") and i + 2 < len(tokens) and tokens[i + 2] == "{":
                name = tokens[i + 1]
                end = matching(tokens, i + 2)
                body = tokens[i + 3:end]
                if t == "element":
                    self.walk(body, elements + [name], seen)
                elif elements:
                    required = not (end + 1 < len(tokens) and tokens[end + 1] in ("?", "*"))
                    self.attribute(elements[-1], name, body, required, seen)
                i = end + 1
                continue
            if t in KIND_OF_TYPE and elements:
                low, high, after = facets(tokens, i)
                element = elements[-1]
                if element == "ListItem":
                    parent = elements[-2] if len(elements) > 1 else ""
                    self.note((parent, "Item", ""), KIND_OF_TYPE[t], low, high, False, False)
                else:
                    self.note((element, "Text", ""), KIND_OF_TYPE[t], low, high, False, False)
                i = after
                continue
            if t in self.defs and not t.endswith(("_Object", "_File")) and t not in seen:
                self.walk(self.defs[t], elements, seen | {t})
            i += 1

    def attribute(self, element, name, body, required, seen):
        # Inline the named patterns of the value (a list type such as a matrix).
        flat = []
        for t in body:
            if t in self.defs and not t.endswith("_EnumValue") and t not in seen:
                flat.extend(["("] + self.defs[t] + [")"])
            else:
                flat.append(t)
        is_list = "list" in flat
        kinds = [(i, t) for i, t in enumerate(flat) if t in KIND_OF_TYPE]
        for i, t in kinds:
            low, high, _ = facets(flat, i)
            self.note((element, "Attribute", name), KIND_OF_TYPE[t], low, high, required, is_list)


def collect(schema_dir):
    files = []
    for root, _, names in os.walk(schema_dir):
        files.extend(os.path.join(root, n) for n in names if n.endswith(".rnc"))
    files.sort()
    if not files:
        return None
    shared = definitions(tokenize(open(os.path.join(schema_dir, "datatype.rnc")).read()))
    rows = {}
    unbounded = set()
    for path in files:
        if os.path.basename(path) == "datatype.rnc":
            continue
        defs = dict(shared)
        defs.update(definitions(tokenize(open(path).read())))
        collector = Collector(defs)
        for name, tokens in defs.items():
            if name.endswith(("_Object", "_File")):
                collector.walk(tokens, [], {name})
        unbounded |= collector.unbounded
        for key, row in collector.rows.items():
            if key not in rows:
                rows[key] = dict(row)
                continue
            old = rows[key]
            if old["kind"] != row["kind"]:
                raise ValueError(f"{key}: {old['kind']} and {row['kind']}")
            old["min"] = max(old["min"], row["min"])
            old["max"] = min(old["max"], row["max"])
            old["required"] = old["required"] or row["required"]
            old["list"] = old["list"] or row["list"]
    return rows, unbounded


def number(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def ordered(rows):
    """The keys of the rows in the table's order (tools/derive_allowed_attributes.py indexes it)."""
    site_order = {"Attribute": 0, "Text": 1, "Item": 2}
    return sorted(rows, key=lambda k: (k[0], site_order[k[1]], k[2]))


def render(rows):
    lines = [
        "// Generated by tools/derive_number_ranges.py from the IDML schema; do not edit.",
        "#include \"idml/values/number_ranges.hpp\"",
        "",
        "namespace quib {",
        "",
        "namespace {",
        "",
        "using enum NumberSite;",
        "using enum NumberKind;",
        "",
        "constexpr NumberRange kRows[] = {",
    ]
    for key in ordered(rows):
        element, site, name = key
        row = rows[key]
        flags = []
        if row["required"]:
            flags.append("kRequired")
        if row["list"]:
            flags.append("kList")
        lines.append(f'    {{"{element}", "{name}", {site}, {row["kind"]}, {number(row["min"])}, '
                     f'{number(row["max"])}, {" | ".join(flags) or "0"}}},')
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const NumberRange> number_range_rows() { return kRows; }",
        "",
        "constinit const NumberRanges kNumberRanges{kRows};",
        "",
        "}  // namespace quib",
        "",
    ]
    return "\n".join(lines)


def arguments(table):
    """(schema folder, output file) from the command line, or their defaults."""
    default_schema = os.path.join(os.environ.get("QUIB_CORPUS") or
                                  os.path.join(REPO, "..", "shared", "corpus"),
                                  "schema", "any-version")
    schema_dir = sys.argv[1] if len(sys.argv) > 1 else default_schema
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "src", "idml", "values", table)
    return schema_dir, out


def main():
    schema_dir, out = arguments("number_ranges_table.cpp")
    collected = collect(schema_dir)
    if collected is None:
        print(f"no schema below {schema_dir}", file=sys.stderr)
        return 1
    rows, unbounded = collected
    for key in sorted(unbounded & set(rows)):
        print(f"note: {key} is bounded in one place and not in another; the bound is kept",
              file=sys.stderr)
    with open(out, "w") as f:
        f.write(render(rows))
    print(f"{len(rows)} rows written to {out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
