"""The XML structure in the story parts and the backing story.

Every document: each XMLElement's MarkupTag names a tag of XML/Tags.xml, and each XMLContent
names a Self of the package (a story, a page item or a placed graphic). Exact twins: every
XMLElement has the XMLContent of the export's element of that Self (none where the export names
none), and no warning says that content the export names was left out. Twins: the XMLElements of
the export (Self, MarkupTag, XMLContent and their XMLAttribute children) are reported against
ours, since the elements only reach the package where the story parts carry them."""
import os
import re

TAGS = "XML/Tags.xml"


def _structure_parts(names):
    return [n for n in names if n.startswith("Stories/") or n == "XML/BackingStory.xml"]


def _each_element(parts, load):
    """Every XMLElement of the parts, in part order."""
    for name in parts:
        root = load(name)
        if root is not None:
            yield from root.iter("XMLElement")


def _elements(doc, parts, load):
    """Self -> (MarkupTag, XMLContent, [(Name, Value)]) of every XMLElement in the parts."""
    found = {}
    for el in _each_element(parts, load):
        attributes = [(a.get("Name"), a.get("Value")) for a in el.findall("XMLAttribute")]
        found[el.get("Self")] = (el.get("MarkupTag"), el.get("XMLContent"), attributes)
    return found


def _selves(doc):
    selves = set()
    for name in doc.names:
        if name.endswith(".xml"):
            root = doc.xml(name)
            if root is not None:
                selves.update(el.get("Self") for el in root.iter() if el.get("Self"))
    return selves


CONTENT_LEFT_OUT = re.compile(r"^XML element \(\d+, \d+\): content (\d+) of class \S+ left out$")


def _contents(parts, load):
    """Self -> the set of XMLContent values (None for an element without) of every XMLElement:
    an element stands in the backing story and in a story part alike."""
    found = {}
    for el in _each_element(parts, load):
        found.setdefault(el.get("Self"), set()).add(el.get("XMLContent"))
    return found


def _check_contents_against_export(doc):
    """On an exact twin: each element's XMLContent as the export has it, and no warning of
    content left out that the export names."""
    if doc.twin_kind != "exact":
        return []
    twin = doc.twin()
    theirs = _contents(_structure_parts(twin.namelist()), doc.twin_xml)
    if not theirs:
        return []
    ours = _contents(_structure_parts(doc.names), doc.xml)
    failures = []
    for self_id in sorted(set(ours) | set(theirs)):
        mine, export = ours.get(self_id, set()), theirs.get(self_id, set())
        if mine != export:
            failures.append(f"XMLElement {self_id}: XMLContent {sorted(mine, key=str)}, "
                            f"the export has {sorted(export, key=str)}")
    named = set().union(*theirs.values())
    for warning in doc.warnings:
        m = CONTENT_LEFT_OUT.match(warning)
        if m and f"u{int(m.group(1)):x}" in named:
            failures.append(f"warning {warning!r}: the export names that content")
    return failures


def check(doc):
    failures = _check_contents_against_export(doc)
    ours = _elements(doc, _structure_parts(doc.names), doc.xml)
    if not ours:
        return failures
    tags_root = doc.xml(TAGS)
    tags = {el.get("Self") for el in tags_root.iter("XMLTag")} if tags_root is not None else set()
    selves = _selves(doc)
    for self_id, (tag, content, _) in sorted(ours.items()):
        if tag not in tags:
            failures.append(f"XMLElement {self_id}: MarkupTag {tag} is not a tag of {TAGS}")
        if content is not None and content not in selves:
            failures.append(f"XMLElement {self_id}: XMLContent {content} names nothing in the package")
    return failures


def report(doc):
    twin = doc.twin()
    if twin is None:
        return []
    theirs = _elements(doc, _structure_parts(twin.namelist()), doc.twin_xml)
    if not theirs:
        return []
    ours = _elements(doc, _structure_parts(doc.names), doc.xml)
    same = sum(1 for k, v in theirs.items() if ours.get(k) == v)
    return [f"{os.path.basename(doc.path)} ({doc.twin_kind} twin): XMLElements ours {len(ours)}, "
            f"theirs {len(theirs)}, equal {same}"]
