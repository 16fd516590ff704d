"""Frame contents in spread parts: text frame threads link both ways; placed images and PDFs have
their Link and embedded Contents that decode to the file's signature; no graphic or item of an
intact document is left out; for exact twins, every text frame and page item that the
application's export gives a TextFramePreference or TextWrapPreference has one in ours with the
same stated values (values the export leaves to an object style are not compared; a value ours
leaves to the frame's object style must be the one that style states)."""

import base64
import re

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


def style_frame_values(doc):
    """Our object styles' TextFramePreference values with their BasedOn chain, by Self."""
    root = doc.xml("Resources/Styles.xml")
    if root is None:
        return {}
    styles = {s.get("Self"): s for s in root.iter("ObjectStyle")}

    def own(style):
        preference = style.find("TextFramePreference")
        return dict(preference.attrib) if preference is not None else {}

    merged = {}
    for self_id, style in styles.items():
        values, seen = {}, set()
        while style is not None and style.get("Self") not in seen:
            seen.add(style.get("Self"))
            for key, value in own(style).items():
                values.setdefault(key, value)
            based = style.find("Properties/BasedOn")
            name = based.text if based is not None and based.text else None
            style = styles.get(name if name is None or name.startswith("ObjectStyle/") else "ObjectStyle/" + name)
        merged[self_id] = values
    return merged


def compare(src, self_id, name, theirs, ours, attributes, failures, styled=None):
    if ours is None:
        failures.append(f"{src}: {self_id} has no {name}")
        return
    for attribute in attributes:
        mine = ours.get(attribute)
        if mine is None and styled:
            mine = styled.get(attribute)
        if attribute in theirs.attrib and mine != theirs.get(attribute):
            failures.append(f"{src}: {self_id} {name} {attribute} {mine!r}, "
                            f"the application's {theirs.get(attribute)!r}")


# Leading bytes of the embedded files by the link's resource format.
SIGNATURES = {"JPEG": (b"\xff\xd8",), "PNG": (b"\x89PNG",), "Portable Network Graphics (PNG)": (b"\x89PNG",),
              "Adobe Portable Document Format (PDF)": (b"%PDF",), "PDF": (b"%PDF",)}
LEFT_OUT = (re.compile(r"^graphic \d+:"), re.compile(r"^graphic \d+ is listed more than once"),
            re.compile(r"^item \d+ .*left out"))


def parts_of(doc):
    for src in spread_names(doc):
        root = doc.xml(src)
        if root is not None:
            yield src, root


def thread_failures(doc):
    failures = []
    frames = {}
    for src, root in parts_of(doc):
        for e in root.iter("TextFrame"):
            frames[e.get("Self")] = (src, e)
    for self_id, (src, e) in frames.items():
        following = e.get("NextTextFrame", "n")
        if following != "n":
            other = frames.get(following)
            if other is None or other[1].get("PreviousTextFrame") != self_id:
                failures.append(f"{src}: TextFrame {self_id} NextTextFrame {following} does not lead back")
        previous = e.get("PreviousTextFrame", "n")
        if previous != "n":
            other = frames.get(previous)
            if other is None or other[1].get("NextTextFrame") != self_id:
                failures.append(f"{src}: TextFrame {self_id} PreviousTextFrame {previous} does not lead back")
    return failures


def graphic_failures(doc):
    failures = []
    for src, root in parts_of(doc):
        for kind in ("Image", "PDF"):
            for e in root.iter(kind):
                link = e.find("Link")
                contents = e.find("Properties/Contents")
                if link is None and contents is None:
                    failures.append(f"{src}: {kind} {e.get('Self')} has neither Link nor Contents")
                if contents is None or link is None:
                    continue
                expected = SIGNATURES.get(link.get("LinkResourceFormat", "").removeprefix("$ID/"))
                if expected is None:
                    continue
                data = base64.b64decode("".join(contents.itertext()))
                if not data.startswith(expected):
                    failures.append(f"{src}: {kind} {e.get('Self')} Contents begin {data[:4].hex()}, "
                                    f"not the signature of {link.get('LinkResourceFormat')}")
    return failures


def left_out_warnings(doc):
    return [w for w in doc.warnings if any(p.search(w) for p in LEFT_OUT)]


def report(doc):
    counts = {}
    for _, root in parts_of(doc):
        for tag in ("EPSText", "TextPath", "SVG", "EPS", "Image", "PDF", "ImportedPage", "Button",
                    "CheckBox", "RadioButton", "MultiStateObject", "GraphicLayer", "Contents"):
            counts[tag] = counts.get(tag, 0) + sum(1 for _ in root.iter(tag))
    found = ", ".join(f"{tag} {n}" for tag, n in counts.items() if n)
    lines = [f"frame contents: {found or 'none'}"]
    lines += [f"left out: {w}" for w in left_out_warnings(doc)]
    return lines


def check(doc):
    failures = thread_failures(doc) + graphic_failures(doc)
    failures += [f"warning on an intact document: {w}" for w in left_out_warnings(doc)]
    if doc.twin_kind != "exact":
        return failures
    style_values = style_frame_values(doc)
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
                styled = style_values.get(mine.get("AppliedObjectStyle"), {})
                compare(src, self_id, "TextFramePreference", preference, own, FRAME_ATTRIBUTES, failures,
                        styled)
                stated = inset_values(preference)
                if own is not None and stated is not None and stated != inset_values(own):
                    failures.append(f"{src}: {self_id} InsetSpacing {inset_values(own)}, "
                                    f"the application's {stated}")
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
