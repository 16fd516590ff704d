"""Texts that name a resource by its name read as that resource's Name.

A typed string that names a style, a font family, a font's style or a language holds no processing
instruction (`<?ACE 1?>`, which the story text puts for a control character): the Name it repeats
is an attribute, which carries no instruction. A pattern (`GrepExpression`) is no name and is not
looked at. Every `BasedOn` string of Resources/Styles.xml equals the Name of a style that the part
writes, and every `TOCStyleEntry` Name there the Name of a `ParagraphStyle` that the part writes:
an entry names its style by the style's path, colons within a name escaped as in the Name. Every
`AppliedFont`, `BulletsFont`, `RubyFont` or `KentenFont` string of any part equals the Name of a
font family that Fonts.xml writes. "$ID/" names no family, and the embedded defaults name
"Minion Pro" whether the document holds it or not, as the default style references of styles.py
may name a style the document lacks. A `BulletsFontStyle` may name a style no font of the package
has ("$ID/Regular" of a bullet without a font)."""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

STYLES = "Resources/Styles.xml"
FONTS = "Resources/Fonts.xml"
NAME_ELEMENTS = ("BasedOn", "AppliedFont", "BulletsFont", "BulletsFontStyle", "RubyFont",
                 "KentenFont", "AppliedLanguage")
TYPED_NAME = re.compile(r"<(%s) type=\"string\">(.*?)</\1>" % "|".join(NAME_ELEMENTS), re.S)
STYLE_TAGS = ("ParagraphStyle", "CharacterStyle", "CellStyle", "TableStyle", "ObjectStyle")
FONT_ELEMENTS = ("AppliedFont", "BulletsFont", "RubyFont", "KentenFont")
UNWRITTEN_FONTS = {"$ID/", "Minion Pro"}


def _typed_strings(root, tag):
    return [e.text or "" for e in root.iter(tag) if e.get("type") == "string"]


def check_parts(parts):
    """Failures of a package whose parts `parts` maps from entry names to their bytes."""
    failures = []
    for name, data in parts.items():
        for element, text in TYPED_NAME.findall(data.decode("utf-8", "replace")):
            if "<" in text:
                failures.append(f"{name} {element} {text!r} holds markup")
    styles = ET.fromstring(parts[STYLES]) if STYLES in parts else None
    fonts = ET.fromstring(parts[FONTS]) if FONTS in parts else None
    if styles is not None:
        names = {e.get("Name") for tag in STYLE_TAGS for e in styles.iter(tag)}
        for text in _typed_strings(styles, "BasedOn"):
            if text not in names:
                failures.append(f"{STYLES} BasedOn {text!r} names no style of the part")
        paragraphs = {e.get("Name") for e in styles.iter("ParagraphStyle")}
        for entry in styles.iter("TOCStyleEntry"):
            if entry.get("Name") not in paragraphs:
                failures.append(f"{STYLES} TOCStyleEntry {entry.get('Name')!r} names no paragraph "
                                "style of the part")
    families = {e.get("Name") for e in fonts.iter("FontFamily")} if fonts is not None else set()
    for name, data in parts.items():
        root = ET.fromstring(data)
        for tag in FONT_ELEMENTS:
            for text in _typed_strings(root, tag):
                if text not in families and text not in UNWRITTEN_FONTS:
                    failures.append(f"{name} {tag} {text!r} names no font family of {FONTS}")
    return failures


def check(doc):
    return check_parts({name: doc.archive.read(name) for name in doc.names
                        if name.endswith(".xml")})


def main(paths):
    failed = False
    for path in paths:
        with zipfile.ZipFile(path) as archive:
            parts = {n: archive.read(n) for n in archive.namelist() if n.endswith(".xml")}
        for line in check_parts(parts):
            failed = True
            print(f"{path}: {line}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
