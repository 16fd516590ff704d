#!/usr/bin/env python3
"""Derives the four embedded default-value documents from IDML packages that the authoring
application wrote itself.

Usage: derive_defaults.py [CORPUS_DIR] [OUT_DIR]
  CORPUS_DIR defaults to $QUIB_CORPUS, then ../shared/corpus beside the repository.
  OUT_DIR defaults to src/idml/values of the repository.

For every element of every block the defaults are the attributes (and Properties children and
sub-elements) that each export of the block's versions writes for that element with one and the
same value. Rules, in order:
  * per DOM major version, an attribute is absent (no instance has it), constant (every instance
    has it with one value) or varying (two values, or present on some instances only); one
    varying version makes it document data, left out everywhere;
  * a block may hold it when every corpus version inside the block's bounds is constant with one
    value; it is placed in the widest such block, or, when an earlier version lacks it (a newer
    attribute), in the latest block that still reaches back to its first version;
  * an element seen in fewer than two documents is also checked against its family (all page
    items, all placed graphics), so one document's data is not taken for a default;
  * WhenWritten blocks take the values that are constant wherever they are written and that the
    Values blocks of the same element do not already give.
The fixed rows (keyed entries, trap presets, Present markers, a few values that must hold
exactly) are applied last, from the table FIXED below.
"""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# Packages that a third-party library rewrote after the application wrote them.
EXCLUDED = {"ElyaConrad__idml/test.idml"}

IGNORED_ATTRIBUTES = {"Self", "DOMVersion"}
# Properties children that describe one item's geometry or labels.
DOCUMENT_PROPERTIES = {"Label", "PathGeometry", "GraphicBounds"}
# Elements whose Name identifies one instance: never a default.
NAMED = {"ParagraphStyle", "CharacterStyle", "ObjectStyle", "TableStyle", "CellStyle", "TOCStyle",
         "TOCStyleEntry", "Layer", "Ink", "Gradient", "Tint", "Assignment"}

PAGE_ITEMS = ["TextFrame", "Rectangle", "Oval", "Polygon", "GraphicLine", "Group", "Button",
              "MultiStateObject", "EPSText"]
GRAPHICS = ["Image", "PDF", "EPS"]

ROOT_STYLE_NAMES = {
    "ParagraphStyle": "$ID/[No paragraph style]",
    "CharacterStyle": "$ID/[No character style]",
    "ObjectStyle": "$ID/[None]",
    "CellStyle": "$ID/[None]",
    "TableStyle": "$ID/[No table style]",
}

PREFERENCES_33 = [
    "PrintPreference", "PrintBookletOption", "PrintBookletPrintPreference", "PageItemDefault",
    "StoryPreference", "TextFramePreference", "TextPreference", "TextDefault",
    "DictionaryPreference", "AnchoredObjectDefault", "AnchoredObjectSetting",
    "BaselineFrameGridOption", "FootnoteOption", "TextWrapPreference", "XMLImportPreference",
    "XMLExportPreference", "XMLPreference", "ExportForWebPreference", "IndexOptions",
    "IndexHeaderSetting", "TinDocumentDataObject", "DocumentPreference", "GuidePreference",
    "PasteboardPreference", "ViewPreference", "TransparencyPreference",
    "LayoutGridDataInformation", "StoryGridDataInformation", "CjkGridPreference",
    "DataMergeOption", "LayoutAdjustmentPreference", "EPubExportPreference",
    "HTMLExportPreference",
]


# ---------------------------------------------------------------------------------------------
# Corpus


class Package:
    def __init__(self, path, name, version, parts):
        self.path = path
        self.name = name
        self.version = version
        self.parts = parts


def load_corpus(corpus):
    packages = []
    for root, _, names in os.walk(corpus):
        for name in sorted(names):
            if not name.lower().endswith(".idml"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, corpus)
            if rel in EXCLUDED:
                continue
            with zipfile.ZipFile(path) as archive:
                designmap = archive.read("designmap.xml").decode("utf-8")
                match = re.search(r'<\?aid [^?]*product="(\d+)\.', designmap)
                if not match:
                    continue
                parts = {}
                for member in archive.namelist():
                    if member.endswith(".xml") and not member.startswith("META-INF/"):
                        parts[member] = ET.fromstring(archive.read(member))
            packages.append(Package(path, rel, int(match.group(1)), parts))
    packages.sort(key=lambda p: (p.version, p.name))
    CORPUS_VERSIONS.update(p.version for p in packages)
    for package in packages:
        for root in package.parts.values():
            for e in root.iter():
                KNOWN.setdefault((package.version, e.tag), set()).update(e.attrib)
    return packages


# (version, tag) -> every attribute name that any element of that tag carries in that version.
KNOWN = {}


def parts_of(package, *prefixes):
    return [root for name, root in sorted(package.parts.items()) if name.startswith(prefixes)]


def is_root_style(element):
    return element.get("Name") == ROOT_STYLE_NAMES.get(element.tag)


def select(kind, tag):
    """Returns a function from a package to the instances of one element."""
    def items(package):
        out = []
        for root in parts_of(package, "Spreads/", "MasterSpreads/", "Stories/"):
            out.extend(root.iter(tag))
        return out

    def in_part(prefix):
        def run(package):
            out = []
            for root in parts_of(package, prefix):
                out.extend(e for e in root.iter(tag))
            return out
        return run

    def top(prefix):
        def run(package):
            out = []
            for root in parts_of(package, prefix):
                out.extend(e for e in root if e.tag == tag)
            return out
        return run

    if kind == "items":
        return items
    if kind == "spreads":
        return in_part("Spreads/")
    if kind == "masters":
        return in_part("MasterSpreads/")
    if kind == "pages":
        return lambda p: in_part("Spreads/")(p) + in_part("MasterSpreads/")(p)
    if kind == "stories":
        return in_part("Stories/")
    if kind == "backing":
        return in_part("XML/BackingStory")
    if kind == "graphic":
        return in_part("Resources/Graphic")
    if kind == "designmap":
        return top("designmap.xml")
    if kind == "document":
        return lambda p: [p.parts["designmap.xml"]]
    if kind == "preferences":
        return top("Resources/Preferences")
    if kind == "styles":
        return lambda p: [e for e in in_part("Resources/Styles")(p) if not is_root_style(e)]
    if kind == "root-styles":
        return lambda p: [e for e in in_part("Resources/Styles")(p) if is_root_style(e)]
    if kind == "none":
        return lambda p: []
    raise ValueError(kind)


def source_of(document, tag):
    """Where the instances of a top-level element of a document come from."""
    if document == "RootStyleValues":
        return select("root-styles", tag)
    if document == "ObjectStyleValues":
        return select("styles", tag)
    if document == "PreferenceValues":
        return select("preferences", tag)
    if tag in PAGE_ITEMS:
        return select("items", tag)
    if tag in GRAPHICS:
        return select("items", tag)
    return {
        "Spread": select("spreads", tag),
        "MasterSpread": select("masters", tag),
        "Page": select("pages", tag),
        "Layer": select("designmap", tag),
        "Section": select("designmap", tag),
        "Assignment": select("designmap", tag),
        "Document": select("document", tag),
        "Story": select("stories", tag),
        "XmlStory": select("backing", tag),
        "Gradient": select("graphic", tag),
        "Swatch": select("graphic", tag),
        "Ink": select("graphic", tag),
        "Tint": select("graphic", tag),
        "ParagraphStyle": select("styles", tag),
        "CharacterStyle": select("styles", tag),
        "ObjectStyle": select("styles", tag),
        "TableStyle": select("styles", tag),
        "CellStyle": select("styles", tag),
        "TOCStyle": select("styles", tag),
        "TOCStyleEntry": select("styles", tag),
        "Preferences": lambda p: [p.parts["Resources/Preferences.xml"]],
    }[tag]


def family_of(tag):
    if tag in PAGE_ITEMS:
        return PAGE_ITEMS
    if tag in GRAPHICS:
        return GRAPHICS
    return None


# ---------------------------------------------------------------------------------------------
# Block layout of the four documents: (kind, minimum, maximum, [(element, [sub-elements])]).
# A sub-element written "X!" carries the Present marker in that block.


def els(spec):
    """'A; B with c, d; E' -> [(A, []), (B, [c, d]), (E, [])]."""
    out = []
    for part in spec.split(";"):
        part = part.strip()
        if not part:
            continue
        if " with " in part:
            names, subs = part.split(" with ")
            subs = [s.strip() for s in subs.split(",")]
        else:
            names, subs = part, []
        for name in names.split(","):
            out.append((name.strip(), list(subs)))
    return out


ELEMENT_VALUES = [
    ("Values", 7, None, els(
        "TextFrame; Rectangle with ObjectExportOption, InCopyExportOption; "
        "Polygon with InCopyExportOption; GraphicLine; Group; Spread with FlattenerPreference; "
        "MasterSpread; Page; Layer; Gradient; Swatch; ParagraphStyle; TOCStyle; Assignment; "
        "TableStyle; Document with ConditionalTextPreference!, LinkedStoryOption, "
        "WatermarkPreference!; Story with InCopyExportOption; XmlStory; "
        "Image with ClippingPathSettings; PDF with ClippingPathSettings; Ink; "
        "Preferences with " + ", ".join(PREFERENCES_33))),
    ("Values", 8, 8, els("Section")),
    ("Values", 8, 13, els("Button; MultiStateObject")),
    ("Values", 8, 18, els("Button")),
    ("Values", 8, 20, els("EPSText")),
    ("Values", 8, None, els(
        "Rectangle, Polygon, GraphicLine, TextFrame, Group with ObjectExportOption; "
        "Oval with ObjectExportOption, InCopyExportOption; Page; Tint; TOCStyleEntry; CellStyle; "
        "Document with LinkedStoryOption!, LinkedPageItemOption!, TaggedPDFPreference!; "
        "EPS with ClippingPathSettings; Preferences with TextFramePreference, TextDefault, "
        "EPubExportPreference, HTMLExportPreference")),
    ("Values", 9, None, els(
        "ObjectStyle with ObjectExportOption; "
        "Preferences with EPubExportPreference, HTMLExportPreference")),
    ("Values", 10, 18, els("Button")),
    ("Values", 10, None, els(
        "TextFrame, Rectangle, Oval, Polygon, GraphicLine, Group, ObjectStyle with "
        "ObjectExportOption; Document with HTMLFXLExportPreference; Preferences with "
        "PrintPreference, PrintBookletPrintPreference, EPubFixedLayoutExportPreference")),
    ("Values", 11, None, els(
        "Document with HTMLFXLExportPreference!, PublishExportPreference!; "
        "Preferences with TextDefault")),
    ("Values", 12, None, els(
        "TextFrame with TextFrameFootnoteOptionsObject; "
        "Document with TextFrameFootnoteOptionsObject!; Preferences with PageItemDefault")),
    ("Values", 13, None, els(
        "CharacterStyle; Document with EndnoteOption!; XmlStory; Preferences with TextDefault, "
        "XMLPreference, EPubExportPreference, HTMLExportPreference")),
    ("Values", 14, None, els("Document with AdjustLayoutPreference!")),
    ("Values", 15, None, els(
        "TableStyle; CellStyle; Preferences with TextFramePreference, EPubExportPreference, "
        "HTMLExportPreference")),
    ("Values", 17, None, els("Tint")),
    ("Values", 19, None, els("Spread")),
    ("Values", 21, None, els(
        "TextFrame, Rectangle, Oval, Polygon, GraphicLine, Group, ObjectStyle with "
        "ObjectExportOption; ParagraphStyle; CharacterStyle")),
    ("WhenWritten", 7, None, els("TextFrame with TextFramePreference")),
    ("WhenWritten", 8, None, els("TextFrame with TextFramePreference")),
    ("WhenWritten", 13, None, els("TextFrame with TextFramePreference")),
    ("WhenWritten", 15, None, els("TextFrame with TextFramePreference")),
    ("WhenWritten", 11, None, els("Story; XmlStory")),
]

ROOT_OBJECT_STYLE = ("ObjectStyle with TextFramePreference, BaselineFrameGridOption, "
                     "AnchoredObjectSetting, TextWrapPreference, StoryPreference, "
                     "FrameFittingOption")
ROOT_STYLE_VALUES = [
    ("Values", None, None, els("ParagraphStyle; CharacterStyle; " + ROOT_OBJECT_STYLE +
                               "; CellStyle; TableStyle")),
    ("Values", 8, None, els(ROOT_OBJECT_STYLE)),
    ("Values", 9, None, els(ROOT_OBJECT_STYLE)),
    ("Values", 10, None, els("ParagraphStyle; " + ROOT_OBJECT_STYLE)),
    ("Values", 11, None, els("ParagraphStyle; CharacterStyle; " + ROOT_OBJECT_STYLE +
                             "; TableStyle")),
    ("Values", 12, None, els(ROOT_OBJECT_STYLE)),
    ("Values", 13, None, els("ParagraphStyle; CharacterStyle; " + ROOT_OBJECT_STYLE)),
    ("Values", 14, None, els(ROOT_OBJECT_STYLE)),
    ("Values", 15, None, els("ParagraphStyle; CharacterStyle; " + ROOT_OBJECT_STYLE)),
    ("Values", 18, None, els("TableStyle")),
    ("Values", 21, None, els("ParagraphStyle; CharacterStyle; " + ROOT_OBJECT_STYLE)),
]

OBJECT_STYLE = ("ObjectStyle with TextFramePreference, BaselineFrameGridOption, "
                "AnchoredObjectSetting, TextWrapPreference, "
                "ObjectStyleObjectEffectsCategorySettings, "
                "ObjectStyleStrokeEffectsCategorySettings, ObjectStyleFillEffectsCategorySettings, "
                "ObjectStyleContentEffectsCategorySettings")
OBJECT_STYLE_VALUES = [("Values", None, None, els(OBJECT_STYLE))] + [
    ("Values", v, None, els(OBJECT_STYLE)) for v in (8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21)
]

PREFERENCE_VALUES = [
    ("Values", None, None, els(
        "ButtonPreference; PrintPreference; PrintBookletOption; PrintBookletPrintPreference; "
        "PageItemDefault; StoryPreference; TextFramePreference; TextPreference; TextDefault; "
        "DictionaryPreference; AnchoredObjectDefault; AnchoredObjectSetting; "
        "BaselineFrameGridOption; FootnoteOption; TextWrapPreference with ContourOption; "
        "XMLImportPreference; XMLExportPreference; XMLPreference; ExportForWebPreference; "
        "IndexOptions; IndexHeaderSetting; TinDocumentDataObject; DocumentPreference; "
        "GuidePreference; PasteboardPreference; ViewPreference; TransparencyPreference; "
        "TransparencyDefaultContainerObject with TransparencySetting, StrokeTransparencySetting, "
        "FillTransparencySetting, ContentTransparencySetting; LayoutGridDataInformation; "
        "StoryGridDataInformation; CjkGridPreference; DataMergeOption; "
        "LayoutAdjustmentPreference")),
    ("Values", 8, None, els("TextFramePreference; TextDefault; EPubExportPreference; "
                            "HTMLExportPreference")),
    ("Values", 9, None, els("EPubExportPreference; HTMLExportPreference")),
    ("Values", 10, None, els("PrintPreference; PrintBookletPrintPreference; "
                             "EPubFixedLayoutExportPreference")),
    ("Values", 11, None, els("TextDefault")),
    ("Values", 12, None, els("PageItemDefault")),
    ("Values", 13, None, els("TextDefault; XMLPreference; EPubExportPreference; "
                             "HTMLExportPreference")),
    ("Values", 14, None, els("TextFramePreference")),
    ("Values", 15, None, els("TextFramePreference; EPubExportPreference; HTMLExportPreference")),
    ("Values", 18, None, els("PageItemDefault; XMLPreference")),
    ("Values", 20, None, els("EPubExportPreference; EPubFixedLayoutExportPreference")),
]

# Whether the sub-elements of a document's elements take part in every block of the element
# (the whole tree is merged) or only in the blocks that name them (looked up by path).
WHOLE_TREE = {"RootStyleValues", "ObjectStyleValues", "PreferenceValues"}

# ---------------------------------------------------------------------------------------------
# Derivation

ABSENT = ("absent",)
UID_REFERENCE = re.compile(r"u[0-9a-f]+")
# The DOM majors that the corpus has packages of (set by load_corpus).
CORPUS_VERSIONS = set()
VARIES = ("varies",)


class Node:
    def __init__(self, tag):
        self.tag = tag
        self.attrs = []      # (name, value)
        self.props = []      # (tag, canonical text, ET element)
        self.children = []   # Node

    def empty(self):
        return not self.attrs and not self.props and not self.children


def canonical(element):
    element = ET.fromstring(ET.tostring(element))
    for e in element.iter():
        e.tail = None
        if e.text is not None and not e.text.strip():
            e.text = None  # layout white space of the export
    return ET.tostring(element, encoding="unicode")


def statuses(population, key, when_written):
    """population: {version: [(package, instance)]}; key(instance) -> value or None."""
    out = {}
    for version, instances in population.items():
        values = [key(inst) for _, inst in instances]
        distinct = set(values)
        if when_written:
            distinct.discard(None)
            if not distinct:
                out[version] = ABSENT
                continue
        if any(v is not None and UID_REFERENCE.fullmatch(v) for v in distinct):
            out[version] = VARIES  # a reference to one document's object
            continue
        if distinct == {None}:
            out[version] = ABSENT
        elif len(distinct) == 1:
            out[version] = ("const", next(iter(distinct)))
        else:
            out[version] = VARIES
    return out


def in_range(block, version):
    _, low, high = block
    return (low is None or version >= low) and (high is None or version <= high)


def place(status, blocks, support):
    """Chooses the blocks that hold one attribute: {block index: value}.

    support: {version: names of the packages that write the attribute}."""
    if any(s is VARIES for s in status.values()):
        return {}
    present = sorted(v for v, s in status.items() if s is not ABSENT)
    chosen = {}
    covered = set()

    def admissible(block):
        versions = [v for v in status if in_range(block, v)]
        values = {status[v] for v in versions}
        if not versions or len(values) != 1:
            return None
        # One document alone does not make a default, unless it is all that a bounded block
        # can see.
        only = next(iter(values))
        if only is ABSENT:
            return None
        # One document alone does not make a default, unless it is all that a bounded block
        # can see.
        backing = set().union(*(support.get(v, set()) for v, s in status.items() if s == only))
        closed = block[2] is not None and \
            len([v for v in CORPUS_VERSIONS if in_range(block, v)]) == 1
        if len(backing) < 2 and not closed:
            return None
        return only[1]

    for version in present:
        if version in covered:
            continue
        candidates = [b for b in blocks if in_range(b, version) and admissible(b) is not None]
        if not candidates:
            continue
        newer = any(status[v] is ABSENT for v in status if v < version)
        low = lambda b: b[1] or 0  # noqa: E731
        if newer:
            best = max(candidates, key=lambda b: (low(b), -b[0]))
        else:
            best = min(candidates, key=lambda b: (low(b), b[0]))
        chosen[best[0]] = admissible(best)
        covered.update(v for v in status if in_range(best, v))
    return chosen


def group(instances):
    population = collections.defaultdict(list)
    for package, inst in instances:
        population[package.version].append((package, inst))
    return dict(population)


def first_child(element, tag):
    for child in element:
        if child.tag == tag:
            return child
    return None


def properties_child(element, tag):
    props = first_child(element, "Properties")
    return None if props is None else first_child(props, tag)


def derive(tag, instances, blocks, subs_by_block, when_written, family=None, exclude=None,
           missing=()):
    """Returns {block index: Node} for one element over the given instances.

    instances: [(package, element)]; blocks: [(index, min, max)] in document order;
    subs_by_block: {block index: [sub-element tags]} (None: every sub-element, every block);
    family: [(package, element)] to check thin evidence against;
    exclude: {block index: set of attribute names already given by Values blocks};
    missing: versions whose parents do not have this element at all."""
    nodes = {b[0]: Node(tag) for b in blocks}
    if not instances:
        return nodes
    population = group(instances)
    thin = len({p.name for p, _ in instances}) < 2
    family_population = family if (family and thin) else None
    family_tags = sorted({e.tag for _, e in family}) if family else []

    def settle(key, name=None):
        status = statuses(population, key, when_written)
        for v in missing:
            status.setdefault(v, ABSENT)
        if when_written and name is not None:
            # Not written here, yet the version knows the attribute: no evidence either way.
            for v in [v for v, s in status.items() if s is ABSENT]:
                if name in KNOWN.get((v, tag), ()):
                    del status[v]
        if family_tags and name is not None:
            # A version without this element, whose related elements never carry the
            # attribute, did not know it yet.
            for v in CORPUS_VERSIONS - set(status):
                seen = [KNOWN[(v, t)] for t in family_tags if (v, t) in KNOWN]
                if seen and not any(name in attributes for attributes in seen):
                    status[v] = ABSENT
        support = collections.defaultdict(set)
        for p, e in instances:
            if key(e) is not None:
                support[p.version].add(p.name)
        if family_population is not None:
            # One document's value counts only when another document of the family agrees.
            for v, s in status.items():
                if s in (ABSENT, VARIES):
                    continue
                agreeing = {p.name for p, e in family if key(e) == s[1]}
                if len(agreeing) < 2:
                    status[v] = VARIES
                else:
                    support[v] = agreeing
        return place(status, blocks, support)

    names = []
    for _, inst in instances:
        for name in inst.attrib:
            if name in IGNORED_ATTRIBUTES or ":" in name or (name == "Name" and tag in NAMED):
                continue
            if name not in names:
                names.append(name)
    for name in names:
        for index, value in settle(lambda e, n=name: e.get(n), name).items():
            if exclude and name in exclude.get(index, ()):
                continue
            nodes[index].attrs.append((name, value))

    prop_tags = []
    for _, inst in instances:
        props = first_child(inst, "Properties")
        if props is not None:
            for child in props:
                if child.tag not in prop_tags and child.tag not in DOCUMENT_PROPERTIES:
                    prop_tags.append(child.tag)
    for ptag in prop_tags:
        def key(e, t=ptag):
            child = properties_child(e, t)
            return None if child is None else canonical(child)
        for index, value in settle(key).items():
            nodes[index].props.append((ptag, value))

    sub_tags = []
    for _, inst in instances:
        for child in inst:
            if child.tag != "Properties" and child.tag not in sub_tags:
                sub_tags.append(child.tag)
    for sub in sub_tags:
        sub_blocks = [b for b in blocks
                      if subs_by_block is None or sub in subs_by_block.get(b[0], ())]
        if not sub_blocks:
            continue
        # A sub-element that some instances of a version lack is document data.
        presence = statuses(population, lambda e, t=sub: "1" if first_child(e, t) is not None
                            else None, when_written)
        if any(s is VARIES for s in presence.values()):
            continue
        sub_instances = [(p, first_child(e, sub)) for p, e in instances
                         if first_child(e, sub) is not None]
        sub_family = None
        if family_population is not None:
            sub_family = [(p, first_child(e, sub)) for p, e in family
                          if first_child(e, sub) is not None]
        absent = [v for v, s in presence.items() if s is ABSENT] + list(missing)
        derived = derive(sub, sub_instances, sub_blocks, None, when_written, sub_family,
                         missing=absent)
        for index, node in derived.items():
            if not node.empty():
                nodes[index].children.append(node)
    return nodes


def build_document(name, layout, packages):
    """Returns [(kind, min, max, [Node])] for one document."""
    blocks = [(i, low, high) for i, (_, low, high, _) in enumerate(layout)]
    result = [(kind, low, high, []) for kind, low, high, _ in layout]
    order = []
    for kind in ("Values", "WhenWritten"):
        for i, (k, _, _, elements) in enumerate(layout):
            if k != kind:
                continue
            for tag, _ in elements:
                if (kind, tag) not in order:
                    order.append((kind, tag))
    values_attrs = {}
    for kind, tag in order:
        mine = [b for b in blocks if layout[b[0]][0] == kind and
                any(t == tag for t, _ in layout[b[0]][3])]
        subs = None
        if name not in WHOLE_TREE:
            subs = {b[0]: [s.rstrip("!") for t, ss in layout[b[0]][3] if t == tag for s in ss]
                    for b in mine}
        source = source_of(name, tag)
        instances = [(p, e) for p in packages for e in source(p)]
        family = None
        if family_of(tag):
            family = [(p, e) for p in packages for t in family_of(tag)
                      for e in source_of(name, t)(p)]
        exclude = None
        if kind == "WhenWritten":
            exclude = {b[0]: values_attrs.get(tag, set()) for b in mine}
        nodes = derive(tag, instances, mine, subs, kind == "WhenWritten", family, exclude)
        if kind == "Values":
            given = values_attrs.setdefault(tag, set())
            for node in nodes.values():
                given.update(n for n, _ in node.attrs)
        for index, node in nodes.items():
            # Sub-elements in the block's order, then the Present markers.
            wanted = [s for t, ss in layout[index][3] if t == tag for s in ss]
            present = {s.rstrip("!") for s in wanted if s.endswith("!")}
            wanted = [s.rstrip("!") for s in wanted]
            if name not in WHOLE_TREE:
                have = {c.tag: c for c in node.children}
                node.children = []
                for s in wanted:
                    child = have.get(s) or Node(s)
                    if s in present:
                        child.attrs.insert(0, ("Present", "true"))
                    node.children.append(child)
            result[index][3].append(node)
    # Elements in the order the block lists them.
    for index, (_, _, _, elements) in enumerate(layout):
        rank = {t: i for i, (t, _) in enumerate(elements)}
        result[index][3].sort(key=lambda n: rank[n.tag])
    return result


# ---------------------------------------------------------------------------------------------
# Fixed rows

def languages(packages):
    """The keyed Language entries: quotes as the exports write them."""
    names = [
        "Arabic", "Bulgarian", "Catalan", "Chinese: Simplified", "Chinese: Taiwan",
        "Chinese: Traditional", "Croatian", "Czech", "Danish", "Dutch", "English: Canadian",
        "English: UK", "English: USA", "English: USA Legal", "English: USA Medical", "Estonian",
        "Finnish", "French", "French: Canadian", "German: Austrian", "German: Reformed",
        "German: Swiss", "German: Traditional", "Greek", "Hungarian", "Italian", "Latvian",
        "Lithuanian", "Norwegian: Bokmal", "Norwegian: Nynorsk", "Polish", "Portuguese",
        "Portuguese: Brazilian", "Portuguese: Orthographic Agreement", "Russian", "Slovak",
        "Slovenian", "Spanish: Castilian", "Swedish", "Thai", "Turkish", "Ukrainian",
        "Vietnamese", "[No Language]", "bn_IN", "de_CH_2006", "de_DE_2006", "gu_IN", "hi_IN",
        "id_ID", "km_KH", "kn_IN", "lo_LA", "ml_IN", "mr_IN", "my_MM", "ne_NE", "nl_NL_2005",
        "or_IN", "pa_IN", "si_LK", "sr_RS-Cyr", "ta_IN", "te_IN",
    ]
    seen = collections.defaultdict(collections.Counter)
    for package in packages:
        for e in package.parts["designmap.xml"].iter("Language"):
            seen[e.get("Name")][(e.get("SingleQuotes"), e.get("DoubleQuotes"))] += 1
    out = []
    missing = []
    for n in names:
        full = "$ID/" + n
        quotes = seen.get(full)
        if not quotes:
            missing.append(full)
            continue
        (single, double), _ = quotes.most_common(1)[0]
        if len(quotes) > 1:
            print(f"note: {full} has {len(quotes)} quote forms; most common taken",
                  file=sys.stderr)
        node = Node("Language")
        node.attrs = [("Name", full), ("SingleQuotes", single), ("DoubleQuotes", double)]
        out.append(node)
    return out, missing


def trap_presets(packages):
    """Both default trap presets, with the attributes every export gives them."""
    out = []
    for name in ("$ID/k[No Trap Preset]", "$ID/kDefaultTrapStyleName"):
        instances = [(p, e) for p in packages for e in p.parts["Resources/Styles.xml"].iter("TrapPreset")
                     if e.get("Name") == name]
        node = derive("TrapPreset", instances, [(0, 7, None)], {0: []}, False)[0]
        node.attrs = [(n, v) for n, v in node.attrs if n != "Name"]
        node.attrs[0:0] = [("Self", "TrapPreset/" + name), ("Name", name)]
        out.append(node)
    return out


def set_attr(node, name, value):
    for i, (n, _) in enumerate(node.attrs):
        if n == name:
            node.attrs[i] = (name, value)
            return
    node.attrs.append((name, value))


def find(blocks, kind, low, high, tag):
    for k, lo, hi, nodes in blocks:
        if k == kind and lo == low and hi == high:
            for n in nodes:
                if n.tag == tag:
                    return n
    raise KeyError((kind, low, high, tag))


def child(node, tag):
    for c in node.children:
        if c.tag == tag:
            return c
    c = Node(tag)
    node.children.append(c)
    return c


def set_prop(node, tag, xml):
    for i, (t, _) in enumerate(node.props):
        if t == tag:
            node.props[i] = (tag, xml)
            return
    node.props.append((tag, xml))


def drop_attrs(node, *names):
    node.attrs = [(n, v) for n, v in node.attrs if n not in names]


def each(blocks, tag, path=()):
    """Every node for the tag (and then the child path) in every block."""
    for entry in blocks:
        for node in entry[3]:
            if node.tag != tag:
                continue
            found = [node]
            for name in path:
                found = [c for n in found for c in n.children if c.tag == name]
            yield from found


def move_child(blocks, tag, sub, low):
    """Moves a sub-element's values to the block of that minimum version."""
    moved = None
    for entry in blocks:
        for node in entry[3]:
            if node.tag == tag:
                for c in [c for c in node.children if c.tag == sub]:
                    node.children.remove(c)
                    if moved is None:
                        moved = c
                    else:
                        for n, v in c.attrs:
                            if not any(n == m for m, _ in moved.attrs):
                                moved.attrs.append((n, v))
    if moved is not None:
        find(blocks, "Values", low, None, tag).children.append(moved)


def majority(packages, tag, name, low=None):
    counts = collections.Counter(
        e.get(name) for p in packages if low is None or p.version >= low
        for root in p.parts.values() for e in root.iter(tag) if e.get(name) is not None)
    return counts.most_common(1)[0][0] if counts else None


def apply_writer_rows(ev, os_, pv, packages):
    """What the writers' own rules fix about the values: defaults they must not find (they
    decide those attributes themselves), and values no export can show."""
    spread = find(ev, "Values", 7, None, "Spread")
    drop_attrs(spread, "PageTransitionType", "PageTransitionDirection")
    drop_attrs(child(spread, "FlattenerPreference"), "LineArtAndTextResolution",
               "GradientAndMeshResolution")
    drop_attrs(find(ev, "Values", 7, None, "MasterSpread"), "ShowMasterItems")
    drop_attrs(find(ev, "Values", 7, None, "Page"), "GridStartingPoint")
    for node in each(ev, "TOCStyle"):
        drop_attrs(node, "SetStoryDirection", "NumberedParagraphs", "MakeAnchor",
                   "RemoveForcedLineBreak")
    for node in each(ev, "Ink"):
        node.attrs = [(n, v) for n, v in node.attrs if n in ("PrintInk", "InkType")]
    document = find(ev, "Values", 7, None, "Document")
    drop_attrs(child(document, "WatermarkPreference"), "WatermarkFontFamily",
               "WatermarkFontStyle")
    for node in each(ev, "Document", ("EndnoteOption",)):
        drop_attrs(node, "EndnoteTitle")
    for node in each(ev, "Document", ("PublishExportPreference",)):
        drop_attrs(node, "PublishPdf")
    for blocks, prefix in ((ev, ("Preferences",)), (pv, ())):
        for node in (each(blocks, "Preferences", ("TextFramePreference",)) if prefix
                     else each(blocks, "TextFramePreference")):
            drop_attrs(node, "ColumnRuleStrokeColor")
        for node in (each(blocks, "Preferences", ("IndexOptions",)) if prefix
                     else each(blocks, "IndexOptions")):
            drop_attrs(node, "Title", "BetweenEntriesSeparator")

    # The text-frame writer relies on exactly these.
    when_written = {
        7: [("VerticalThreshold", "0")],
        8: [("UseFlexibleColumnWidth", "false")],
        13: [("FootnotesEnableOverrides", "false"), ("FootnotesSpanAcrossColumns", "false")],
        15: [("ColumnRuleOffset", "0"), ("ColumnRuleTopInset", "0"),
             ("ColumnRuleInsetChainOverride", "true"), ("ColumnRuleBottomInset", "0"),
             ("ColumnRuleStrokeType", "StrokeStyle/$ID/Solid"), ("ColumnRuleStrokeTint", "100"),
             ("ColumnRuleOverprintOverride", "false")],
    }
    for low, pairs in when_written.items():
        child(find(ev, "WhenWritten", low, None, "TextFrame"), "TextFramePreference").attrs = \
            list(pairs)

    # The object-style writer finds these children from these versions on.
    move_child(os_, "ObjectStyle", "TextFrameFootnoteOptionsObject", 12)
    move_child(os_, "ObjectStyle", "TransformAttributeOption", 13)

    # No export holds a tint: the swatch values that the exports give colours.
    tint = find(ev, "Values", 8, None, "Tint")
    tint.attrs = [(n, majority(packages, "Color", n)) for n in
                  ("ColorEditable", "ColorRemovable", "Visible", "SwatchCreatorID")]
    find(ev, "Values", 17, None, "Tint").attrs = [
        ("ConvertToHsb", majority(packages, "Color", "ConvertToHsb", 17))]


def apply_fixed(documents, packages):
    """The rows that must hold exactly, whatever the exports say."""
    ev = documents["ElementValues"]
    rs = documents["RootStyleValues"]
    os_ = documents["ObjectStyleValues"]
    pv = documents["PreferenceValues"]

    style = find(os_, "Values", None, None, "ObjectStyle")
    set_attr(style, "GapTint", "-1")
    set_attr(style, "Nonprinting", "false")
    set_attr(child(child(style, "TextWrapPreference"), "ContourOption"), "ContourPathName", "$ID/")

    for tag in ("ParagraphStyle", "CharacterStyle"):
        set_attr(find(rs, "Values", None, None, tag), "Imported", "false")
    root_object = find(rs, "Values", None, None, "ObjectStyle")
    set_attr(root_object, "FillColor", "Swatch/None")
    set_attr(root_object, "StrokeType", "StrokeStyle/$ID/Solid")
    set_prop(child(root_object, "TextFramePreference"), "InsetSpacing",
             '<InsetSpacing type="list">' + '<ListItem type="unit">0</ListItem>' * 4 +
             "</InsetSpacing>")
    set_attr(find(rs, "Values", None, None, "CellStyle"), "AppliedParagraphStyle",
             "ParagraphStyle/$ID/[No paragraph style]")

    spread = find(ev, "Values", 7, None, "Spread")
    set_attr(spread, "PageTransitionDuration", "Medium")
    set_attr(spread, "ShowMasterItems", "true")
    set_attr(spread, "FlattenerOverride", "Default")
    set_prop(child(spread, "FlattenerPreference"), "RasterVectorBalance",
             '<RasterVectorBalance type="double">50</RasterVectorBalance>')
    set_attr(find(ev, "Values", 7, None, "MasterSpread"), "ItemTransform", "1 0 0 1 0 0")
    conditional = child(find(ev, "Values", 7, None, "Document"), "ConditionalTextPreference")
    set_attr(conditional, "Present", "true")
    set_attr(conditional, "ShowConditionIndicators", "ShowIndicators")
    set_attr(conditional, "ActiveConditionSet", "n")
    for tag in ("Story", "XmlStory"):
        set_attr(find(ev, "WhenWritten", 11, None, tag), "UserText", "true")

    print_pref = find(pv, "Values", None, None, "PrintPreference")
    for tag in ("PaperHeight", "PaperWidth"):
        set_prop(print_pref, tag, f'<{tag} type="enumeration">Auto</{tag}>')

    apply_writer_rows(ev, os_, pv, packages)

    langs, missing = languages(packages)
    quotes = {
        "$ID/English: USA": ("\u2018\u2019", "\u201c\u201d"),
        "$ID/French": ("\u2018\u2019", "\u00ab\u00bb"),
        "$ID/German: Reformed": ("\u201a\u2018", "\u201e\u201c"),
        "$ID/Danish": ("\u2019\u2019", "\u201d\u201d"),
        "$ID/Hungarian": ("\u201a\u2019", "\u201e\u201d"),
        "$ID/Slovenian": ("''", "\u00bb\u00ab"),
        "$ID/[No Language]": ("''", '""'),
    }
    for node in langs:
        fixed = quotes.get(node.attrs[0][1])
        if fixed:
            node.attrs[1] = ("SingleQuotes", fixed[0])
            node.attrs[2] = ("DoubleQuotes", fixed[1])
    color = Node("Color")
    color.attrs = [("Model", "Spot"), ("SpotInkAliasSpotColorReference", "n")]
    shades = []
    for contents, extra in (("AxialShade", ("Name", "$ID/")),
                            ("ConstantShade", ("ContentsMatrix", "1 0 0 1 0 0"))):
        shade = Node("PastedSmoothShade")
        shade.attrs = [("ContentsType", contents), ("ContentsVersion", "0"),
                       ("SpotColorList", ""), ("ContentsEncoding", "Ascii64Encoding"), extra,
                       ("ColorEditable", "true"), ("ColorRemovable", "true"),
                       ("Visible", "false"), ("SwatchCreatorID", "7937")]
        shades.append(shade)
    presets = trap_presets(packages)
    for preset in presets:
        set_attr(preset, "DefaultTrapWidth", "0.25")
        set_attr(preset, "BlackWidth", "0.5")
        set_attr(preset, "TrapJoin", "MiterEndJoin")
        set_attr(preset, "TrapEnd", "MiterTrapEnds")
    ev.append(("List", 7, None, presets, {"Tag": "TrapPreset"}))
    ev.append(("Keyed", None, None, langs, {"Tag": "Language", "Key": "Name"}))
    ev.append(("Keyed", None, None, [color], {"Tag": "Color", "Key": "Model"}))
    ev.append(("Keyed", None, None, shades, {"Tag": "PastedSmoothShade", "Key": "ContentsType"}))
    return missing


# ---------------------------------------------------------------------------------------------
# Output

def escape(text):
    out = []
    for ch in text:
        if ch == "&":
            out.append("&amp;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == '"':
            out.append("&quot;")
        elif ord(ch) < 0x20:
            out.append(f"&#x{ord(ch):x};")
        else:
            out.append(ch)
    return "".join(out)


def attrs_text(pairs):
    return "".join(f' {n}="{escape(v)}"' for n, v in pairs)


def write_et(element, depth, lines):
    pad = "\t" * depth
    head = f"{pad}<{element.tag}{attrs_text(element.attrib.items())}"
    kids = list(element)
    text = element.text or ""
    if not kids and not text:
        lines.append(head + " />")
    elif not kids:
        lines.append(f"{head}>{escape(text)}</{element.tag}>")
    else:
        lines.append(head + ">")
        for k in kids:
            write_et(k, depth + 1, lines)
        lines.append(f"{pad}</{element.tag}>")


def write_node(node, depth, lines):
    pad = "\t" * depth
    head = f"{pad}<{node.tag}{attrs_text(node.attrs)}"
    if not node.props and not node.children:
        lines.append(head + " />")
        return
    lines.append(head + ">")
    if node.props:
        lines.append(f"{pad}\t<Properties>")
        for _, xml in node.props:
            write_et(ET.fromstring(xml), depth + 2, lines)
        lines.append(f"{pad}\t</Properties>")
    for c in node.children:
        write_node(c, depth + 1, lines)
    lines.append(f"{pad}</{node.tag}>")


COMMENTS = {
    "ElementValues": "default attributes, Properties and sub-elements of the elements that the "
                     "IDML writers produce, by DOM major version; keyed entries (languages, spot "
                     "colour, pasted smooth shades) and the trap preset list",
    "RootStyleValues": "defaults of the root paragraph, character, object, cell and table "
                       "styles, by DOM major version",
    "ObjectStyleValues": "defaults of every object style other than the root one, by DOM major "
                         "version",
    "PreferenceValues": "defaults of the elements of Resources/Preferences.xml, by DOM major "
                        "version",
}


def render(name, blocks, packages):
    versions = sorted({p.version for p in packages})
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f"<!-- {name}: {COMMENTS[name]}. Derived by tools/derive_defaults.py from the IDML "
             f"exports of the authoring application itself (DOM versions "
             f"{', '.join(map(str, versions))}; see README.md): an attribute is a default when "
             f"every export of the block's versions writes it with one value. -->",
             f"<{name}>"]
    for entry in blocks:
        kind, low, high, nodes = entry[:4]
        extra = dict(entry[4]) if len(entry) > 4 else {}
        attrs = list(extra.items())
        if low is not None and kind != "Keyed":
            attrs.append(("MinimumVersion", str(low)))
        if high is not None:
            attrs.append(("MaximumVersion", str(high)))
        if kind == "List":
            attrs = [("Tag", extra["Tag"]), ("MinimumVersion", str(low))]
        lines.append(f"\t<{kind}{attrs_text(attrs)}>")
        for node in nodes:
            write_node(node, 2, lines)
        lines.append(f"\t</{kind}>")
    lines.append(f"</{name}>")
    return "\n".join(lines) + "\n"


def provenance(name, layout, packages):
    """Which packages (by version) stand behind each block: for README.md."""
    rows = []
    for kind, low, high, elements in layout:
        span = [p for p in packages if (low is None or p.version >= low) and
                (high is None or p.version <= high)]
        by_version = collections.Counter(p.version for p in span)
        text = ", ".join(f"{v}: {c}" for v, c in sorted(by_version.items())) or "none"
        bounds = ("all" if low is None and high is None else
                  f"{low} to {high}" if high is not None else f"from {low}")
        tags = ", ".join(dict.fromkeys(t for t, _ in elements))
        rows.append(f"| {name} | {kind} {bounds} | {tags} | {text} |")
    return rows


def readme(layouts, packages, missing):
    by_version = collections.defaultdict(list)
    for p in packages:
        by_version[p.version].append(p.name)
    out = ["# Embedded default values", "",
           "ElementValues.xml, RootStyleValues.xml, ObjectStyleValues.xml and PreferenceValues.xml "
           "are compiled into the program (cmake/values.cmake). They are generated: run "
           "`python3 tools/derive_defaults.py` with the corpus beside the repository and commit "
           "the result; edit the rules or the fixed rows in that script, not the XML.", "",
           "## Packages", "",
           "IDML packages written by the authoring application itself (shared corpus; "
           "ElyaConrad__idml/test.idml is left out, a third-party library rewrote it).", "",
           "| DOM major | packages |", "|---|---|"]
    for v in sorted(by_version):
        names = by_version[v]
        shown = ", ".join(names) if len(names) <= 4 else f"{len(names)}: " + ", ".join(
            sorted({n.split("/")[0] for n in names}))
        out.append(f"| {v} | {shown} |")
    out += ["", "## Blocks and the packages behind them", "",
            "A block sees the packages whose DOM major lies within its bounds. Versions without "
            "a package (9, 11 to 14, 17, 18) cannot be seen: attributes first met in a later "
            "version go to the latest block that reaches back to it. Elements that no package "
            "holds (Button, MultiStateObject, EPSText, EPS, Tint, TOCStyleEntry) stay without "
            "values.", "",
            "| document | block | elements | packages by DOM major (count) |", "|---|---|---|---|"]
    for name, layout in layouts.items():
        out.extend(provenance(name, layout, packages))
    out += ["", "Fixed rows (not from the exports): the keyed Language, Color and "
            "PastedSmoothShade entries, the TrapPreset list's leading attributes, the Present "
            "markers and the values listed in `apply_fixed` of the script; and, in "
            "`apply_writer_rows`, what the writers rely on: defaults they must not find because "
            "they decide those attributes themselves (Spread page transitions, the flattener "
            "resolutions, MasterSpread ShowMasterItems, Page GridStartingPoint, TOCStyle option "
            "codes, Ink ConvertToProcess and Frequency, the watermark font, EndnoteTitle, "
            "PublishPdf, ColumnRuleStrokeColor and the index Title and separator), the exact "
            "WhenWritten TextFramePreference values, the versions of two ObjectStyle children, "
            "and the Tint values (no export holds a tint: the values the exports give colours)."]
    if missing:
        out.append("Languages that no package holds and so are not listed: " +
                   ", ".join(missing) + ".")
    return "\n".join(out) + "\n"


def main():
    corpus = (sys.argv[1] if len(sys.argv) > 1 else
              os.environ.get("QUIB_CORPUS") or os.path.join(REPO, "..", "shared", "corpus"))
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "src", "idml", "values")
    packages = load_corpus(corpus)
    if not packages:
        print(f"no IDML packages below {corpus}", file=sys.stderr)
        return 1
    layouts = {
        "ObjectStyleValues": OBJECT_STYLE_VALUES,
        "ElementValues": ELEMENT_VALUES,
        "RootStyleValues": ROOT_STYLE_VALUES,
        "PreferenceValues": PREFERENCE_VALUES,
    }
    documents = {name: build_document(name, layout, packages) for name, layout in layouts.items()}
    missing = apply_fixed(documents, packages)
    os.makedirs(out_dir, exist_ok=True)
    for name, blocks in documents.items():
        with open(os.path.join(out_dir, name + ".xml"), "w", encoding="utf-8") as f:
            f.write(render(name, blocks, packages))
    with open(os.path.join(out_dir, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme(layouts, packages, missing))
    print(f"{len(packages)} packages; written to {out_dir}")
    if missing:
        print("languages without an export: " + ", ".join(missing))
    return 0


if __name__ == "__main__":
    sys.exit(main())
