"""Media and interactivity: every DynamicTarget, MovieItem and SoundItem names an element the
package writes, and the report says which corpus documents exercise these paths at all."""

IDPKG = "{http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging}"

BEHAVIOURS = ["GotoFirstPageBehavior", "GotoNextPageBehavior", "GotoPreviousPageBehavior",
              "GotoNextViewBehavior", "GotoPageBehavior", "GotoAnchorBehavior", "GotoURLBehavior",
              "OpenFileBehavior", "SubmitFormBehavior", "ClearFormBehavior", "PrintFormBehavior",
              "ShowHideFieldsBehavior", "GotoStateBehavior", "GotoNextStateBehavior",
              "GotoPreviousStateBehavior", "MovieBehavior", "SoundBehavior"]
COUNTED = ["Movie", "Sound", "TimingSetting", "AnimationSetting"]


def spread_roots(doc):
    for part in doc.names:
        if part.startswith(("Spreads/", "MasterSpreads/")) and part.endswith(".xml"):
            root = doc.xml(part)
            if root is not None:
                yield part, root


def check(doc):
    failures = []
    selves = set()
    roots = list(spread_roots(doc))
    for _, root in roots:
        selves.update(e.get("Self") for e in root.iter() if e.get("Self"))
    for part, root in roots:
        for e in root.iter():
            for name in ("DynamicTarget", "MovieItem", "SoundItem"):
                ref = e.get(name)
                if ref is not None and ref not in selves:
                    failures.append(f"{part}: {e.tag} {name} {ref} names no written element")
    return failures


def report(doc):
    counts = {}
    for _, root in spread_roots(doc):
        for e in root.iter():
            tag = e.tag.replace(IDPKG, "idPkg:")
            if tag in COUNTED:
                counts[tag] = counts.get(tag, 0) + 1
            elif tag in BEHAVIOURS:
                counts["behaviours"] = counts.get("behaviours", 0) + 1
    designmap = doc.xml("designmap.xml")
    if designmap is not None:
        presets = len(designmap.findall("MotionPreset"))
        if presets:
            counts["MotionPreset"] = presets
    if not counts:
        return []
    found = ", ".join(f"{name} {n}" for name, n in sorted(counts.items()))
    return [f"{doc.path.rsplit('/', 1)[-1]}: {found}"]
