"""The XML structure in the story parts and the backing story.

Every document: each XMLElement's MarkupTag names a tag of XML/Tags.xml, and each XMLContent
names a Self of the package (a story or a page item). Twins: the XMLElements of the export
(Self, MarkupTag, XMLContent and their XMLAttribute children) are reported against ours, since
the elements only reach the package where the story parts carry them."""
import os

TAGS = "XML/Tags.xml"


def _structure_parts(names):
    return [n for n in names if n.startswith("Stories/") or n == "XML/BackingStory.xml"]


def _elements(doc, parts, load):
    """Self -> (MarkupTag, XMLContent, [(Name, Value)]) of every XMLElement in the parts."""
    found = {}
    for name in parts:
        root = load(name)
        if root is None:
            continue
        for el in root.iter("XMLElement"):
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


def check(doc):
    ours = _elements(doc, _structure_parts(doc.names), doc.xml)
    if not ours:
        return []
    failures = []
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
