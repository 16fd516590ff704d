"""designmap.xml: the children in the part's order, references that resolve, the layers of the
application's own export, and per family the number of elements against the twin's."""

import os
import re

IDPKG = "{http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging}"

# The child order of the Document element; a row may repeat, rows never go back.
ORDER = [
    ["Properties"], ["Language"], ["idPkg:Graphic"], ["idPkg:Fonts"], ["KinsokuTable"],
    ["MojikumiTable"], ["idPkg:Styles"], ["NumberingList"], ["NamedGrid"], ["MotionPreset"],
    ["ConditionalTextPreference"], ["idPkg:Preferences"], ["EndnoteOption"],
    ["TextFrameFootnoteOptionsObject"], ["LinkedStoryOption"], ["LinkedPageItemOption"],
    ["WatermarkPreference"], ["TaggedPDFPreference"], ["AdjustLayoutPreference"],
    ["HTMLFXLExportPreference"], ["PublishExportPreference"], ["Html5ExportPreference"],
    ["TextVariable"], ["idPkg:Tags"], ["Layer"], ["idPkg:MasterSpread"], ["idPkg:Spread"],
    ["Section"], ["DocumentUser"], ["CrossReferenceFormat"], ["Index"], ["idPkg:BackingStory"],
    ["idPkg:Story"], ["ParaStyleMapping"], ["CharStyleMapping"], ["HyperlinkPageDestination"],
    ["HyperlinkURLDestination"], ["HyperlinkExternalPageDestination"],
    ["HyperlinkPageItemSource"], ["Hyperlink"], ["Bookmark"], ["ColorGroup"], ["ABullet"],
    ["IndexingSortOption"], ["Assignment"], ["Article"],
]
RANK = {name: i for i, row in enumerate(ORDER) for name in row}

# Families whose element counts the report compares with the twin's.
FAMILIES = ["KinsokuTable", "MojikumiTable", "NumberingList", "NamedGrid", "MotionPreset",
            "ConditionalTextPreference", "EndnoteOption", "TextFrameFootnoteOptionsObject",
            "LinkedStoryOption", "LinkedPageItemOption", "WatermarkPreference",
            "TaggedPDFPreference", "AdjustLayoutPreference", "HTMLFXLExportPreference",
            "PublishExportPreference", "Html5ExportPreference", "TextVariable", "Layer", "Section",
            "DocumentUser", "CrossReferenceFormat", "ParaStyleMapping", "CharStyleMapping",
            "ColorGroup", "ColorGroupSwatch", "ABullet", "IndexingSortOption", "Assignment",
            "Article", "ArticleMember"]


def name_of(element):
    return element.tag.replace(IDPKG, "idPkg:")


def selves(doc, prefixes):
    """The Self ids of every element of our parts whose path starts with one of the prefixes."""
    found = set()
    for part in doc.names:
        if part.startswith(prefixes) and part.endswith(".xml"):
            root = doc.xml(part)
            if root is not None:
                found.update(e.get("Self") for e in root.iter() if e.get("Self"))
    return found


def check(doc):
    failures = []
    root = doc.xml("designmap.xml")
    if root is None:
        return ["no designmap.xml"]
    rank = -1
    for child in root:
        name = name_of(child)
        if name not in RANK:
            failures.append(f"child {name} has no place in the order")
        elif RANK[name] < rank:
            failures.append(f"child {name} comes after {ORDER[rank][0]}")
        else:
            rank = RANK[name]

    layers = {e.get("Self") for e in root.findall("Layer")}
    active = root.get("ActiveLayer")
    if active is not None and active not in layers:
        failures.append(f"ActiveLayer {active} names no written layer")
    spread_selves = selves(doc, ("Spreads/", "MasterSpreads/"))
    for part in doc.names:
        if part.startswith(("Spreads/", "MasterSpreads/")):
            for e in doc.xml(part).iter():
                layer = e.get("ItemLayer")
                if layer is not None and layer not in layers:
                    failures.append(f"{part}: ItemLayer {layer} names no written layer")

    # Only once Graphic.xml carries the swatches (report() says when it does not).
    swatches = selves(doc, ("Resources/Graphic.xml",))
    for e in root.iter("ColorGroupSwatch") if swatches else ():
        if e.get("SwatchItemRef") not in swatches:
            failures.append(f"{e.get('Self')}: swatch {e.get('SwatchItemRef')} is not in Graphic.xml")
    for e in root.iter("ArticleMember"):
        if e.get("ItemRef") not in spread_selves:
            failures.append(f"{e.get('Self')}: item {e.get('ItemRef')} is in no spread")
    for e in root.findall("Section"):
        start = e.get("PageStart")
        if start is not None and start not in spread_selves:
            failures.append(f"section {e.get('Self')}: page {start} is in no spread")
    user_selves = {e.get("Self") for e in root.findall("DocumentUser")}
    for e in root.findall("DocumentUser"):
        if not re.fullmatch(r"dDocumentUser[0-9a-f]+", e.get("Self", "")):
            failures.append(f"user Self {e.get('Self')} is not hexadecimal")
    for part in doc.names:
        if part.startswith("Stories/"):
            for e in doc.xml(part).iter():
                user = e.get("AppliedDocumentUser")
                if user is not None and user not in user_selves:
                    failures.append(f"{part}: AppliedDocumentUser {user} names no DocumentUser")

    if doc.twin_kind == "exact":
        twin = doc.twin_xml("designmap.xml")
        if twin is not None:
            theirs = [e.get("Self") for e in twin.findall("Layer")]
            ours = [e.get("Self") for e in root.findall("Layer")]
            if ours != theirs:
                failures.append(f"layers {ours}, the application's {theirs}")
    return failures


def count(root, name):
    return sum(1 for _ in root.iter(name))


def endnote_figures(root):
    """The EndnoteOption separator and marker positioning, or None without the element."""
    e = root.find("EndnoteOption")
    if e is None:
        return None
    marker = e.find("Properties/EndnoteMarkerPositioning")
    return (e.get("EndnoteSeparatorText"), marker.text if marker is not None else None)


def report(doc):
    root = doc.xml("designmap.xml")
    if root is None:
        return []
    name = os.path.basename(doc.path)
    lines = []
    if count(root, "ColorGroupSwatch") and not selves(doc, ("Resources/Graphic.xml",)):
        lines.append(f"{name}: ColorGroupSwatch references not checked: Graphic.xml holds no swatches")
    twin = doc.twin_xml("designmap.xml")
    if twin is None:
        return lines
    differing = [f"{family} {count(root, family)}/{count(twin, family)}" for family in FAMILIES
                 if count(root, family) != count(twin, family)]
    lines.append(f"{name} ({doc.twin_kind} twin): families ours/theirs where they differ: " +
                 (", ".join(differing) or "none"))
    ours, theirs = endnote_figures(root), endnote_figures(twin)
    if ours != theirs:
        lines.append(f"{name}: EndnoteOption separator and marker positioning {ours}, "
                     f"the application's {theirs}")
    if doc.twin_kind != "exact":
        ours = [e.get("Self") for e in root.findall("Layer")]
        theirs = [e.get("Self") for e in twin.findall("Layer")]
        if ours != theirs:
            lines.append(f"{name}: layers {ours}, the application's {theirs}")
    return lines
