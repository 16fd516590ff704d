#!/usr/bin/env python3
"""Holds the embedded default values against the authoring application's own IDML exports.

For every default attribute of Spread, Page, TextFrame, Rectangle, Story, ParagraphStyle,
CharacterStyle, ObjectStyle (root and other styles) and the preference elements (with their
sub-elements), over the IDML packages below $QUIB_CORPUS whose DOM major the value applies to, it
counts the elements whose attribute equals our default and those whose attribute differs
(elements without the attribute count for neither). It prints the overall agreement and the most
contradicted defaults, and fails when an export contradicts a default more often than it
confirms it.

Usage: values_corpus_test.py VALUES_DIR      (exit 77 when QUIB_CORPUS is unset)"""
import collections
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from derive_defaults import load_corpus  # noqa: E402  (same packages as the derivation)

SKIP = 77
ROOT_STYLES = {
    "ParagraphStyle": "$ID/[No paragraph style]",
    "CharacterStyle": "$ID/[No character style]",
    "ObjectStyle": "$ID/[None]",
}
SHOWN = 15


# --- The lookups, as the program does them ----------------------------------------------------

def bound(text):
    if text.startswith("+"):
        text = text[1:]
    if not text or not text.isdigit() or not text.isascii() or int(text) > 0xFFFFFFFF:
        return None
    return int(text)


def applies(block, version):
    for name, test in (("MinimumVersion", lambda b: b <= version),
                       ("MaximumVersion", lambda b: b >= version)):
        if name in block.attrib:
            b = bound(block.get(name))
            if b is None or not test(b):
                return False
    return True


def copy(element):
    return ET.fromstring(ET.tostring(element))


def merge(target, defaults):
    for name, value in defaults.attrib.items():
        if name not in target.attrib:
            target.set(name, value)
    if "type" in target.attrib:
        return
    if not (target.text and target.text.strip()) and defaults.text and defaults.text.strip():
        target.text = defaults.text
    for child in defaults:
        mine = target.find(child.tag)
        if mine is not None:
            merge(mine, child)
        elif child.tag == "Properties":
            target.insert(0, copy(child))
        else:
            target.append(copy(child))


def lookup_values(document, tag, version):
    result = None
    for block in document:
        if block.tag != "Values" or not applies(block, version):
            continue
        found = block.find(tag)
        if found is None:
            continue
        found = copy(found)
        for child in list(found):
            if child.tag != "Properties":
                found.remove(child)
        if result is None:
            result = found
        else:
            merge(result, found)
    return result


def merged_style(document, tag, version):
    result = ET.Element(tag)
    for block in document:
        if applies(block, version):
            found = block.find(tag)
            if found is not None:
                merge(result, found)
    return result


def preference_values(document, version):
    out = collections.OrderedDict()
    for block in document:
        if not applies(block, version):
            continue
        for element in block:
            if element.tag in out:
                merge(out[element.tag], element)
            else:
                out[element.tag] = copy(element)
    return out


# --- Counting ---------------------------------------------------------------------------------

def elements(parts, prefixes, tag):
    for name in sorted(parts):
        if name.startswith(prefixes):
            yield from parts[name].iter(tag)


def compare(label, default, instance, counts, recurse):
    for name, value in default.attrib.items():
        if name == "Present" or name not in instance.attrib:
            continue
        key = (label, name, value)
        counts[key][0 if instance.get(name) == value else 1] += 1
        if instance.get(name) != value:
            counts[key][2][instance.get(name)] += 1
    if recurse:
        for child in default:
            if child.tag == "Properties":
                continue
            theirs = instance.find(child.tag)
            if theirs is not None:
                compare(f"{label}/{child.tag}", child, theirs, counts, recurse)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    corpus = os.environ.get("QUIB_CORPUS", "")
    if not corpus or not os.path.isdir(corpus):
        print("values corpus test skipped: QUIB_CORPUS does not name a folder")
        return SKIP
    values_dir = sys.argv[1]
    docs = {name: ET.parse(os.path.join(values_dir, name + ".xml")).getroot()
            for name in ("ElementValues", "RootStyleValues", "ObjectStyleValues",
                         "PreferenceValues")}
    counts = collections.defaultdict(lambda: [0, 0, collections.Counter()])
    packages = 0
    items = ("Spreads/", "MasterSpreads/", "Stories/")
    for package in load_corpus(corpus):
        version, parts = package.version, package.parts
        packages += 1
        targets = [
            ("Spread", elements(parts, ("Spreads/",), "Spread")),
            ("Page", elements(parts, ("Spreads/", "MasterSpreads/"), "Page")),
            ("TextFrame", elements(parts, items, "TextFrame")),
            ("Rectangle", elements(parts, items, "Rectangle")),
            ("Story", elements(parts, ("Stories/",), "Story")),
        ]
        for tag, found in targets:
            default = lookup_values(docs["ElementValues"], tag, version)
            if default is not None:
                for instance in found:
                    compare(f"ElementValues {tag}", default, instance, counts, False)
        styles = list(elements(parts, ("Resources/Styles",), "*"))
        for tag in ("ParagraphStyle", "CharacterStyle", "ObjectStyle"):
            root = merged_style(docs["RootStyleValues"], tag, version)
            if tag == "ObjectStyle":
                other = merged_style(docs["ObjectStyleValues"], tag, version)
                other_label = "ObjectStyleValues ObjectStyle"
            else:
                other = lookup_values(docs["ElementValues"], tag, version)
                other_label = f"ElementValues {tag}"
            for style in (s for s in styles if s.tag == tag):
                if style.get("Name") == ROOT_STYLES[tag]:
                    compare(f"RootStyleValues {tag}", root, style, counts, True)
                elif other is not None:
                    compare(other_label, other, style, counts, True)
        preferences = preference_values(docs["PreferenceValues"], version)
        for element in parts.get("Resources/Preferences.xml", ET.Element("x")):
            default = preferences.get(element.tag)
            if default is not None:
                compare(f"PreferenceValues {element.tag}", default, element, counts, True)

    confirmed = sum(c[0] for c in counts.values())
    contradicted = sum(c[1] for c in counts.values())
    total = confirmed + contradicted
    if total == 0:
        print("values corpus test: no default met in", packages, "packages")
        return 1
    print(f"values corpus: {packages} packages, {len(counts)} default attributes met, "
          f"{confirmed} confirmations, {contradicted} contradictions: "
          f"{100.0 * confirmed / total:.2f}% agreement")
    worst = sorted((c for c in counts.items() if c[1][1]), key=lambda c: (-c[1][1], c[0]))
    if worst:
        print("most contradicted defaults (confirmed / contradicted, the exports' values):")
    for (label, name, value), (yes, no, theirs) in worst[:SHOWN]:
        shown = ", ".join(f"{v!r} x{n}" for v, n in theirs.most_common(3))
        print(f"  {label} {name}={value!r}: {yes} / {no} ({shown})")
    wrong = [c for c in worst if c[1][1] > c[1][0]]
    for (label, name, value), (yes, no, _) in wrong:
        print(f"FAIL {label} {name}={value!r}: contradicted {no} times, confirmed {yes}")
    print(f"{len(counts) - len(wrong)} passed, {len(wrong)} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
