"""Hyperlinks, destinations, bookmarks, page-item sources and index topics resolve in the package.

Every Hyperlink Source and Destination, Bookmark Destination, HyperlinkPageItemSource
SourcePageItem and PageReference ReferencedTopic must name a Self that some part of the package
holds, and no destination, source, hyperlink, bookmark or topic Self may repeat, unless the exact
twin repeats it as often (the application gives destinations of one kind and name one Self). On
exact twins the CrossReferenceFormat and IndexingSortOption elements must equal the export's."""
import os
from collections import Counter

DESIGNMAP = "designmap.xml"
DESTINATIONS = ("HyperlinkPageDestination", "HyperlinkURLDestination",
                "HyperlinkExternalPageDestination", "HyperlinkTextDestination",
                "ParagraphDestination")
SOURCES = ("HyperlinkPageItemSource", "HyperlinkTextSource", "CrossReferenceSource")
UNIQUE = DESTINATIONS + SOURCES + ("Hyperlink", "Bookmark", "Topic")


def _parts(doc):
    return [doc.xml(n) for n in doc.names if n.endswith(".xml") and not n.startswith("META-INF")]


def _twin_parts(doc):
    twin = doc.twin()
    if twin is None:
        return None
    return [doc.twin_xml(n) for n in twin.namelist()
            if n.endswith(".xml") and not n.startswith("META-INF")]


def _elements(roots, tags):
    return [e for root in roots if root is not None for e in root.iter() if e.tag in tags]


def _destination_text(hyperlink):
    for destination in hyperlink.iter("Destination"):
        return (destination.text or "").strip()
    return None


def _references(doc, roots):
    """(element, attribute, value) of every reference this family writes."""
    refs = []
    for e in _elements(roots, ("Hyperlink",)):
        refs.append(("Hyperlink", "Source", e.get("Source")))
        destination = _destination_text(e)
        if destination not in (None, "n"):
            refs.append(("Hyperlink", "Destination", destination))
    for e in _elements(roots, ("Bookmark",)):
        refs.append(("Bookmark", "Destination", e.get("Destination")))
    for e in _elements(roots, ("HyperlinkPageItemSource",)):
        refs.append(("HyperlinkPageItemSource", "SourcePageItem", e.get("SourcePageItem")))
    for e in _elements(roots, ("PageReference",)):
        refs.append(("PageReference", "ReferencedTopic", e.get("ReferencedTopic")))
    return refs


def _canonical(element):
    """An element with its attributes and children as a comparable tuple."""
    return (element.tag, tuple(sorted(element.attrib.items())), (element.text or "").strip(),
            tuple(_canonical(child) for child in element))


def _compare_twin(doc, tag):
    theirs, ours = doc.twin_xml(DESIGNMAP), doc.xml(DESIGNMAP)
    if theirs is None or ours is None:
        return []
    mine = {e.get("Self"): e for e in ours.iter(tag)}
    failures = []
    for element in theirs.iter(tag):
        self_id = element.get("Self")
        got = mine.get(self_id)
        if got is None:
            failures.append(f"{tag} {self_id} missing")
        elif _canonical(got) != _canonical(element):
            failures.append(f"{tag} {self_id} differs from the export")
    return failures


def check(doc):
    roots = _parts(doc)
    selfs = {e.get("Self") for root in roots if root is not None for e in root.iter()
             if e.get("Self") is not None}
    failures = [f"{kind} {attribute} {value!r} names no Self"
                for kind, attribute, value in _references(doc, roots) if value not in selfs]
    counts = Counter(e.get("Self") for e in _elements(roots, UNIQUE))
    twin_roots = _twin_parts(doc) if doc.twin_kind == "exact" else None
    theirs = Counter(e.get("Self") for e in _elements(twin_roots or [], UNIQUE))
    failures += [f"Self {self_id!r} written {n} times" for self_id, n in counts.items()
                 if n > 1 and theirs[self_id] != n]
    if doc.twin_kind == "exact":
        failures += _compare_twin(doc, "CrossReferenceFormat")
        failures += _compare_twin(doc, "IndexingSortOption")
    return failures


def _count(roots):
    elements = _elements(roots, UNIQUE)
    kinds = Counter(e.tag for e in elements)
    return (sum(kinds[t] for t in DESTINATIONS), kinds["Hyperlink"], kinds["Bookmark"],
            sum(kinds[t] for t in SOURCES), kinds["Topic"])


def report(doc):
    ours = _count(_parts(doc))
    line = os.path.basename(doc.path) + \
        ": destinations {} hyperlinks {} bookmarks {} sources {} topics {}".format(*ours)
    twin_roots = _twin_parts(doc)
    if twin_roots is not None:
        theirs = _count(twin_roots)
        line += "; export {} {} {} {} {}".format(*theirs)
        differences = _compare_twin(doc, "CrossReferenceFormat") + \
            _compare_twin(doc, "IndexingSortOption")
        if doc.twin_kind != "exact" and differences:
            line += " (" + "; ".join(differences) + ")"
    return [line]
