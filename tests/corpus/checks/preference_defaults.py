"""Resources/Preferences.xml defaults for new frames and text, and designmap.xml's EndnoteOption.

check: every paragraph or character style reference of Preferences.xml names a Self of Styles.xml
or is one of the default references; every object-style reference names an ObjectStyle Self;
every swatch reference names a Self of Graphic.xml; on exact twins designmap's EndnoteOption
equals the twin's (attributes and Properties).
report: the first code of the last version record (the index options' 257 test reads it) and,
against any twin, the attributes of the elements of these defaults that still differ."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "corpus_shared_version_record", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_version_record.py"))
_version_record = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_version_record)

PART = "Resources/Preferences.xml"
DEFAULT_STYLES = {
    "ParagraphStyle/$ID/[No paragraph style]",
    "CharacterStyle/$ID/[No character style]",
    "ParagraphStyle/$ID/NormalParagraphStyle",
}
SWATCH_PREFIXES = ("Color/", "Swatch/", "Tint/", "Gradient/", "MixedInk/", "MixedInkGroup/")
ELEMENTS = ["TextFramePreference", "AnchoredObjectSetting", "PageItemDefault", "FrameFittingOption",
            "TextDefault", "LayoutGridDataInformation", "StoryGridDataInformation", "IndexOptions",
            "LayoutAdjustmentPreference", "TextWrapPreference", "FootnoteOption"]


def selves(root, tags=None):
    if root is None:
        return set()
    return {e.get("Self") for e in root.iter() if e.get("Self") and (tags is None or e.tag in tags)}


def references(root):
    """(where, value) of every attribute value and every typed Properties text of the part."""
    for element in root.iter():
        for name, value in element.attrib.items():
            yield f"{element.tag} {name}", value
        if element.get("type") in ("object", "string") and element.text:
            yield f"{element.tag}", element.text


def check(doc):
    failures = []
    root = doc.xml(PART)
    if root is None:
        return [f"{PART} is missing"]
    styles = doc.xml("Resources/Styles.xml")
    text_styles = selves(styles, {"ParagraphStyle", "CharacterStyle"})
    object_styles = selves(styles, {"ObjectStyle"})
    swatches = selves(doc.xml("Resources/Graphic.xml"))
    for where, value in references(root):
        if value.startswith(("ParagraphStyle/", "CharacterStyle/")):
            if value not in text_styles and value not in DEFAULT_STYLES:
                failures.append(f"{where}={value} names no style of Styles.xml")
        elif value.startswith("ObjectStyle/"):
            # A Styles.xml without object styles (not written yet) gives nothing to compare.
            if object_styles and value not in object_styles:
                failures.append(f"{where}={value} names no ObjectStyle of Styles.xml")
        elif value.startswith(SWATCH_PREFIXES) and value not in swatches:
            failures.append(f"{where}={value} names no swatch of Graphic.xml")

    if doc.twin_kind == "exact":
        ours, theirs = endnote_option(doc.xml("designmap.xml")), endnote_option(doc.twin_xml("designmap.xml"))
        if theirs is not None and ours != theirs:
            failures.append(f"EndnoteOption differs from the twin's: ours {ours}, twin's {theirs}")
    return failures


def endnote_option(designmap):
    if designmap is None:
        return None
    element = designmap.find("EndnoteOption")
    if element is None:
        return None
    properties = {c.tag: c.text for p in element.findall("Properties") for c in p}
    return dict(element.attrib), properties


def first_code(path):
    """The first code of the root's last version record, as text."""
    codes = _version_record.last_version_record_codes(path)
    return codes if isinstance(codes, str) else "none" if codes is None else str(codes[0])


def report(doc):
    name = os.path.basename(doc.path)
    lines = [f"{name}: version record first code {first_code(doc.path)}"]
    root, twin = doc.xml(PART), doc.twin_xml(PART) if doc.twin_kind else None
    if root is None or twin is None:
        return lines
    for tag in ELEMENTS:
        ours, theirs = root.find(tag), twin.find(tag)
        if ours is None or theirs is None:
            if (ours is None) != (theirs is None):
                lines.append(f"{name}: {tag} {'missing' if ours is None else 'extra'}")
            continue
        differ = sorted(k for k in set(ours.attrib) | set(theirs.attrib) if ours.get(k) != theirs.get(k))
        if differ:
            lines.append(f"{name} ({doc.twin_kind}): {tag} differs in {', '.join(differ)}")
    return lines
