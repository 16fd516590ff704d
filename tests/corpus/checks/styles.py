"""Resources/Styles.xml: the order of the root's children, Self ids written once, and every
style reference of the package resolving to a Self of the part.

A reference to a style resolves when Styles.xml holds an element with that Self; the default
references that writers put where the document names no style ("ParagraphStyle/$ID/
NormalParagraphStyle" and the like) are allowed to name a style the document lacks. The one
corpus document with named style groups (kumihan-memo's sample) must keep its 14 groups nested as
stored, without a "listed twice" warning. The export's styles are reported, not compared."""
import re

STYLES = "Resources/Styles.xml"
KINDS = ("ParagraphStyle/", "CharacterStyle/", "CellStyle/", "TableStyle/", "TOCStyle/")
DEFAULTS = {
    "ParagraphStyle/$ID/NormalParagraphStyle",
    "ParagraphStyle/$ID/[No paragraph style]",
    "CharacterStyle/$ID/[No character style]",
    "CellStyle/$ID/[None]",
    "TableStyle/$ID/[No table style]",
}
# The root's children, in order: the text families, TOC styles, the table families, the object
# styles, the trap presets.
ROOT_ORDER = re.compile(r"RootCharacterStyleGroup RootParagraphStyleGroup (TOCStyle )*"
                        r"RootCellStyleGroup RootTableStyleGroup RootObjectStyleGroup "
                        r"(TrapPreset )*$")
GROUP_TAGS = ("ParagraphStyleGroup", "CharacterStyleGroup", "CellStyleGroup", "TableStyleGroup")
NAMED_GROUPS_DOCUMENT = "vivlio-kumihan__kumihan-memo/sample.indd"


def _references(root):
    """Every attribute value and element text that names a style, but the Selfs themselves."""
    for element in root.iter():
        for name, value in element.attrib.items():
            if name != "Self" and value.startswith(KINDS):
                yield value
        if element.text and element.text.startswith(KINDS):
            yield element.text.strip()


def _selves(root):
    return [e.get("Self") for e in root.iter() if e.get("Self") is not None]


def _group_nesting(root):
    """Failures where a group's Name does not extend its parent group's Name."""
    failures = []

    def walk(element, parent_name):
        for child in element:
            if child.tag in GROUP_TAGS:
                name = child.get("Name", "")
                if parent_name is not None and not name.startswith(parent_name + ":"):
                    failures.append(f"group {name} is not named below {parent_name}")
                walk(child, name)
            else:
                walk(child, parent_name)

    walk(root, None)
    return failures


def check(doc):
    styles = doc.xml(STYLES)
    if styles is None:
        return [f"{STYLES} missing"]
    failures = []
    order = " ".join(child.tag for child in styles) + " "
    if not ROOT_ORDER.match(order):
        failures.append(f"root children out of order: {order.strip()}")
    selves = _selves(styles)
    twice = sorted({s for s in selves if selves.count(s) > 1})
    if twice:
        failures.append(f"Self written twice: {twice[:5]}")
    known = set(selves)
    for name in doc.names:
        if not name.endswith(".xml"):
            continue
        part = doc.xml(name)
        unresolved = sorted({r for r in _references(part) if r not in known and r not in DEFAULTS})
        if unresolved:
            failures.append(f"{name}: references without a style: {unresolved[:5]}")
    failures += _group_nesting(styles)
    if doc.path.replace("\\", "/").endswith(NAMED_GROUPS_DOCUMENT):
        groups = [e for e in styles.iter() if e.tag in GROUP_TAGS]
        if len(groups) != 14:
            failures.append(f"{len(groups)} style groups, the document stores 14")
        failures += [w for w in doc.warnings if "listed twice" in w]
    return failures


def report(doc):
    theirs, ours = doc.twin_xml(STYLES), doc.xml(STYLES)
    if theirs is None or ours is None:
        return []
    lines = []
    ours_selves = set(_selves(ours))
    for tag in ("CharacterStyle", "ParagraphStyle", "TOCStyle", "CellStyle", "TableStyle") + GROUP_TAGS:
        their = {e.get("Self") for e in theirs.iter(tag)}
        missing = sorted(their - ours_selves)
        if missing:
            lines.append(f"{doc.path}: {len(missing)}/{len(their)} {tag} of the export missing, "
                         f"e.g. {missing[:3]}")
    return lines
