"""Resources/Graphic.xml against the application's export of the same document.

Exact twins: each named Color, every Ink, the None swatch and each named Gradient of the
export must be written with the same Self, Model, Space, ColorOverride and Name, and the same
ColorValue as numbers. Every document: the swatches our part refers to inside itself exist.
Near twins are reported, not asserted.
"""
import math
import os

PART = "Resources/Graphic.xml"
KEYS = ("Model", "Space", "ColorOverride", "Name")


def _selected(root):
    """(tag, Self) -> element for the swatches the comparison covers."""
    chosen = {}
    for el in root:
        tag, name = el.tag, el.get("Name", "")
        named = name not in ("", "$ID/")
        if (tag in ("Color", "Gradient") and named) or tag == "Ink" or \
                (tag == "Swatch" and el.get("Self") == "Swatch/None"):
            chosen[(tag, el.get("Self"))] = el
    return chosen


def _numbers(text):
    try:
        return [float(x) for x in (text or "").split()]
    except ValueError:
        return None


def _same_numbers(a, b):
    na, nb = _numbers(a), _numbers(b)
    if na is None or nb is None or len(na) != len(nb):
        return a == b
    return all(math.isclose(x, y, rel_tol=1e-9, abs_tol=1e-9) for x, y in zip(na, nb))


def _differences(ours, theirs):
    """Lines naming each swatch of theirs that ours lacks or writes otherwise."""
    lines = []
    mine = _selected(ours)
    for key, ref in sorted(_selected(theirs).items()):
        el = mine.get(key)
        if el is None:
            lines.append(f"{key[0]} {key[1]} missing")
            continue
        for attr in KEYS:
            if el.get(attr) != ref.get(attr):
                lines.append(f"{key[0]} {key[1]} {attr}: ours {el.get(attr)!r}, theirs {ref.get(attr)!r}")
        if key[0] == "Color" and not _same_numbers(el.get("ColorValue"), ref.get("ColorValue")):
            lines.append(f"Color {key[1]} ColorValue: ours {el.get('ColorValue')!r}, "
                         f"theirs {ref.get('ColorValue')!r}")
    return lines


def _dangling(root):
    """References inside our part that name no swatch of it."""
    selves = {el.get("Self") for el in root.iter() if el.get("Self")}
    lines = []
    for el in root.iter():
        for attr in ("BaseColor", "StopColor"):
            value = el.get(attr)
            if value and value != "n" and value not in selves:
                lines.append(f"{el.tag} {el.get('Self')} {attr} {value} names no swatch of the part")
    return lines


def check(doc):
    ours = doc.xml(PART)
    if ours is None:
        return [f"{PART} missing"]
    failures = _dangling(ours)
    if doc.twin_kind == "exact":
        theirs = doc.twin_xml(PART)
        if theirs is not None:
            failures += _differences(ours, theirs)
    return failures


def report(doc):
    if doc.twin_kind != "near":
        return []
    ours, theirs = doc.xml(PART), doc.twin_xml(PART)
    if ours is None or theirs is None:
        return []
    name = os.path.basename(doc.path)
    lines = _differences(ours, theirs)
    if not lines:
        return [f"{name} (near twin): every compared swatch matches"]
    return [f"{name} (near twin): {len(lines)} differences, first: {lines[0]}"]
