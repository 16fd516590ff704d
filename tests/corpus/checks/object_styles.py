"""Object styles in Resources/Styles.xml and the graphic attributes page items write against them.

RootObjectStyleGroup holds only ObjectStyle elements (no groups); the root "[None]" has no
transparency children; a style's transparency categories stand just before its
ObjectStyleObjectEffectsCategorySettings; EpubAriaLabel is written exactly from DOM 21.2; no
FillTint is "100"; page items write dash attributes only when their effective stroke type is
dashed; every FillColor, StrokeColor and GapColor of page items and object styles names a Self of
Graphic.xml. The report compares the object styles with the twin's."""

STYLES = "Resources/Styles.xml"
GRAPHIC = "Resources/Graphic.xml"
ROOT_SELF = "ObjectStyle/$ID/[None]"
TRANSPARENCY = ("TransparencySetting", "StrokeTransparencySetting", "FillTransparencySetting")
EFFECTS = "ObjectStyleObjectEffectsCategorySettings"
DASHED = "StrokeStyle/$ID/Dashed"
DASH_ATTRIBUTES = ("StrokeDashAndGap", "StrokeCornerAdjustment")
SWATCH_ATTRIBUTES = ("FillColor", "StrokeColor", "GapColor")
# Elements of spread parts that are page items (their graphic attributes are checked).
PAGE_ITEMS = {"Rectangle", "Oval", "Polygon", "GraphicLine", "TextFrame", "EndnoteTextFrame",
              "Group", "EPSText", "Button", "CheckBox", "RadioButton", "TextBox", "ComboBox",
              "ListBox", "SignatureField", "MultiStateObject"}


def _object_styles(styles):
    group = styles.find("RootObjectStyleGroup")
    return [] if group is None else list(group)


def _dom(root):
    major, _, minor = (root.get("DOMVersion") or "0.0").partition(".")
    try:
        return int(major), int(minor or 0)
    except ValueError:
        return 0, 0


def _based_on(style):
    properties = style.find("Properties")
    based = None if properties is None else properties.find("BasedOn")
    if based is None or based.get("type") != "object":
        return None
    return (based.text or "").strip()


def _style_stroke_type(by_self, self_id):
    """The StrokeType an object style gives, through its BasedOn chain."""
    seen = set()
    while self_id and self_id not in seen:
        seen.add(self_id)
        style = by_self.get(self_id)
        if style is None:
            return None
        if style.get("StrokeType") is not None:
            return style.get("StrokeType")
        self_id = _based_on(style)
    return None


def _spread_parts(doc):
    return [n for n in doc.names
            if n.startswith(("Spreads/", "MasterSpreads/")) and n.endswith(".xml")]


def _style_failures(doc, styles):
    failures = []
    dom = _dom(styles)
    roots = 0
    for style in _object_styles(styles):
        if style.tag != "ObjectStyle":
            failures.append(f"RootObjectStyleGroup holds {style.tag}")
            continue
        name = style.get("Self")
        children = [c.tag for c in style]
        if name == ROOT_SELF and _based_on(style) is None and roots == 0:
            roots += 1
            if any(t in TRANSPARENCY for t in children):
                failures.append("the root object style has transparency children")
        run = [i for i, t in enumerate(children) if t in TRANSPARENCY]
        if run:
            end = run[-1] + 1
            if run != list(range(run[0], end)):
                failures.append(f"{name}: transparency categories apart")
            elif EFFECTS in children and (end >= len(children) or children[end] != EFFECTS):
                failures.append(f"{name}: transparency categories not just before {EFFECTS}")
        has_label = style.get("EpubAriaLabel") is not None
        if has_label != (dom >= (21, 2)):
            failures.append(f"{name}: EpubAriaLabel {'with' if has_label else 'without'} "
                            f"DOM {dom[0]}.{dom[1]}")
        if style.get("FillTint") == "100":
            failures.append(f"{name}: FillTint 100")
    return failures


def _item_failures(doc, styles, swatches):
    failures = []
    by_self = {s.get("Self"): s for s in _object_styles(styles)}
    for part in _spread_parts(doc):
        root = doc.xml(part)
        if root is None:
            continue
        for item in root.iter():
            if item.tag not in PAGE_ITEMS:
                continue
            self_id = item.get("Self")
            if item.get("FillTint") == "100":
                failures.append(f"{part} {self_id}: FillTint 100")
            if any(item.get(a) is not None for a in DASH_ATTRIBUTES):
                stroke = item.get("StrokeType") or _style_stroke_type(
                    by_self, item.get("AppliedObjectStyle"))
                if stroke != DASHED:
                    failures.append(f"{part} {self_id}: dash attributes with stroke {stroke}")
            for name in SWATCH_ATTRIBUTES:
                value = item.get(name)
                if value is not None and value not in swatches:
                    failures.append(f"{part} {self_id}: {name} {value} not in {GRAPHIC}")
    for style in _object_styles(styles):
        for name in SWATCH_ATTRIBUTES:
            value = style.get(name)
            if value is not None and value not in swatches:
                failures.append(f"{style.get('Self')}: {name} {value} not in {GRAPHIC}")
    return failures


def check(doc):
    styles = doc.xml(STYLES)
    if styles is None:
        return []
    graphic = doc.xml(GRAPHIC)
    swatches = set() if graphic is None else {e.get("Self") for e in graphic.iter() if e.get("Self")}
    failures = _style_failures(doc, styles) + _item_failures(doc, styles, swatches)
    return failures[:20]


def report(doc):
    styles = doc.xml(STYLES)
    twin = doc.twin_xml(STYLES)
    if styles is None or twin is None:
        return []
    ours = [s.get("Self") for s in _object_styles(styles)]
    theirs = [s.get("Self") for s in twin.iter("ObjectStyle")]
    line = f"object styles: ours {len(ours)}, twin {len(theirs)}"
    if ours != theirs:
        line += f"; order or names differ (first of twin's: {theirs[:3]})"
    return [line]
