"""Resources/Fonts.xml and the designmap's Language elements against the application's export.

Exact twins must hold every FontFamily and Font of the export with the same names, PostScript
name, style and type, every CompositeFontEntry with the same CustomCharacters, and every Language
with the same Self, quotes, Id and vendors. Near twins are reported only. What no reader can know
is not compared: `Status` (the font's state on the exporting machine), and the " (OTF)"-style
suffix the application adds to the name of a family it could not find there."""
import re

FONTS = "Resources/Fonts.xml"
DESIGNMAP = "designmap.xml"
FONT_ATTRIBUTES = ("Self", "Name", "FontFamily", "PostScriptName", "FontStyleName", "FontType")
LANGUAGE_ATTRIBUTES = ("Self", "SingleQuotes", "DoubleQuotes", "Id", "HyphenationVendor",
                       "SpellingVendor")
SUFFIX = re.compile(r" \([^()]*\)$")


def _by_self(root, tag):
    return {e.get("Self"): e for e in root.iter(tag)} if root is not None else {}


def _differences(kind, self_id, got, expected):
    """What our element lacks or holds otherwise, as lines; expected maps attributes to values."""
    if got is None:
        return [f"{kind} {self_id} missing"]
    return [f"{kind} {self_id} {a} {got.get(a)!r}, export {v!r}"
            for a, v in expected.items() if got.get(a) != v]


def _machine_renamed(theirs, ours):
    """The export names a family it could not find on its machine with a suffix: "Raleway (OTF)"
    for the document's "Raleway". Gives the (their name, our name) pair to undo, or None."""
    their_name, our_name = theirs.get("Name"), ours.get("Name")
    if their_name == our_name or SUFFIX.sub("", their_name) != our_name:
        return None
    if any(font.get("Status") == "Installed" for font in theirs.iter("Font")):
        return None
    return their_name, our_name


def compare_fonts(doc):
    """Differences of the Fonts part, and the families whose machine suffix was undone."""
    theirs, ours = doc.twin_xml(FONTS), doc.xml(FONTS)
    if theirs is None:
        return [], []
    if ours is None:
        return [f"{FONTS} missing"], []
    differences, renamed = [], []
    our_families = _by_self(ours, "FontFamily")
    our_fonts = _by_self(ours, "Font")
    for self_id, family in _by_self(theirs, "FontFamily").items():
        mine = our_families.get(self_id)
        if mine is None:
            differences.append(f"FontFamily {self_id} missing")
            continue
        undo = _machine_renamed(family, mine)
        if undo:
            renamed.append(f"{self_id} {undo[0]!r}")
        elif family.get("Name") != mine.get("Name"):
            differences.append(f"FontFamily {self_id} Name {mine.get('Name')!r}, "
                               f"export {family.get('Name')!r}")
        for font in family.iter("Font"):
            expected = {a: font.get(a) for a in FONT_ATTRIBUTES}
            if undo:
                expected = {a: v.replace(undo[0], undo[1]) if v else v for a, v in expected.items()}
            differences += _differences("Font", expected["Self"], our_fonts.get(expected["Self"]),
                                        expected)
    our_entries = _by_self(ours, "CompositeFontEntry")
    for self_id, entry in _by_self(theirs, "CompositeFontEntry").items():
        differences += _differences("CompositeFontEntry", self_id, our_entries.get(self_id),
                                    {"CustomCharacters": entry.get("CustomCharacters")})
    return differences, renamed


def compare_languages(doc):
    theirs, ours = doc.twin_xml(DESIGNMAP), doc.xml(DESIGNMAP)
    if theirs is None or ours is None:
        return []
    differences = []
    our_languages = _by_self(ours, "Language")
    for self_id, language in _by_self(theirs, "Language").items():
        differences += _differences("Language", self_id, our_languages.get(self_id),
                                    {a: language.get(a) for a in LANGUAGE_ATTRIBUTES})
    return differences


def check(doc):
    if doc.twin_kind != "exact":
        return []
    differences, _ = compare_fonts(doc)
    return differences + compare_languages(doc)


def report(doc):
    if doc.twin_kind is None:
        return []
    differences, renamed = compare_fonts(doc)
    differences += compare_languages(doc)
    lines = [f"fonts: families renamed by the exporting machine: {', '.join(renamed)}"] if renamed else []
    if doc.twin_kind == "near" and differences:
        lines.append(f"fonts (near twin): {len(differences)} differences, first: {differences[0]}")
    return lines
