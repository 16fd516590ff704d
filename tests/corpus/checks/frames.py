"""Frame contents in spread parts: for exact twins, every text frame and page item that the
application's export gives a TextFramePreference or TextWrapPreference has one in ours with the
same stated values (values the export leaves to an object style are not compared)."""

FRAME_ATTRIBUTES = ("TextColumnCount", "TextColumnGutter", "TextColumnFixedWidth",
                    "FirstBaselineOffset", "VerticalJustification", "AutoSizingType",
                    "AutoSizingReferencePoint", "UseFixedColumnWidth", "TextColumnMaxWidth")
WRAP_ATTRIBUTES = ("TextWrapMode", "TextWrapSide", "ApplyToMasterPageOnly", "Inverse")


def spread_names(doc):
    return [n for n in doc.names if n.startswith(("Spreads/", "MasterSpreads/")) and n.endswith(".xml")]


def by_self(root):
    items = {}
    for e in root.iter():
        s = e.get("Self")
        if s is not None:
            items.setdefault(s, e)
    return items


def inset_values(element):
    spacing = element.find("Properties/InsetSpacing")
    if spacing is None:
        return None
    if spacing.get("type") == "list":
        return [i.text for i in spacing.findall("ListItem")]
    return [spacing.text]


def compare(src, self_id, name, theirs, ours, attributes, failures):
    if ours is None:
        failures.append(f"{src}: {self_id} has no {name}")
        return
    for attribute in attributes:
        if attribute in theirs.attrib and ours.get(attribute) != theirs.get(attribute):
            failures.append(f"{src}: {self_id} {name} {attribute} {ours.get(attribute)!r}, "
                            f"the application's {theirs.get(attribute)!r}")


def check(doc):
    if doc.twin_kind != "exact":
        return []
    failures = []
    for src in spread_names(doc):
        theirs_root, ours_root = doc.twin_xml(src), doc.xml(src)
        if theirs_root is None or ours_root is None:
            continue
        ours_items = by_self(ours_root)
        for self_id, item in by_self(theirs_root).items():
            mine = ours_items.get(self_id)
            if mine is None:
                continue
            preference = item.find("TextFramePreference")
            if item.tag == "TextFrame" and preference is not None:
                own = mine.find("TextFramePreference")
                compare(src, self_id, "TextFramePreference", preference, own, FRAME_ATTRIBUTES, failures)
                if own is not None and inset_values(preference) != inset_values(own):
                    failures.append(f"{src}: {self_id} InsetSpacing {inset_values(own)}, "
                                    f"the application's {inset_values(preference)}")
            wrap = item.find("TextWrapPreference")
            if wrap is not None and item.tag in ("TextFrame", "Rectangle", "Oval", "Polygon",
                                                 "GraphicLine", "Group"):
                own = mine.find("TextWrapPreference")
                compare(src, self_id, "TextWrapPreference", wrap, own, WRAP_ATTRIBUTES, failures)
                offsets, own_offsets = wrap.find("Properties/TextWrapOffset"), None
                if own is not None:
                    own_offsets = own.find("Properties/TextWrapOffset")
                if offsets is not None and (own_offsets is None or own_offsets.attrib != offsets.attrib):
                    failures.append(f"{src}: {self_id} TextWrapOffset differs from the application's")
    return failures
