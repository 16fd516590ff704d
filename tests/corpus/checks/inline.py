"""What sits inside story text: every AppliedDocumentUser of a change or note names a DocumentUser
of designmap.xml (or is "n"), every AssociatedTextVariable a TextVariable, and endnotes and their
endnote ranges name each other."""

ANCHORED = {"TextFrame", "Rectangle", "Oval", "Polygon", "GraphicLine", "Group", "Button",
            "TextBox", "CheckBox", "ComboBox", "ListBox", "RadioButton", "SignatureField",
            "MultiStateObject", "EPSText"}
COUNTED = ["Change", "Note", "Footnote", "Endnote", "EndnoteRange", "TextVariableInstance"]


def story_parts(names):
    return [n for n in names if n.startswith("Stories/") and n.endswith(".xml")]


def designmap_selves(doc, tag):
    root = doc.xml("designmap.xml")
    return {e.get("Self") for e in root.iter(tag)} if root is not None else set()


def check(doc):
    failures = []
    users = designmap_selves(doc, "DocumentUser")
    variables = designmap_selves(doc, "TextVariable")
    endnotes = {}
    ranges = {}
    for part in story_parts(doc.names):
        root = doc.xml(part)
        if root is None:
            continue
        for e in root.iter():
            user = e.get("AppliedDocumentUser")
            if user is not None and user != "n" and user not in users:
                failures.append(f"{part}: {e.tag} names user {user}, which designmap lacks")
            variable = e.get("AssociatedTextVariable")
            if variable is not None and variable not in variables:
                failures.append(f"{part}: {e.tag} names text variable {variable!r}, "
                                "which designmap lacks")
            if e.tag == "Endnote":
                endnotes[e.get("Self")] = e.get("EndnoteTextRange")
            elif e.tag == "EndnoteRange":
                ranges[e.get("Self")] = e.get("SourceEndnote")
    for endnote, text_range in endnotes.items():
        if text_range in ranges and ranges[text_range] != endnote:
            failures.append(f"endnote {endnote} names range {text_range}, which names "
                            f"{ranges[text_range]}")
    for text_range, endnote in ranges.items():
        if endnote not in endnotes:
            failures.append(f"endnote range {text_range} names endnote {endnote}, which no story holds")
        elif endnotes[endnote] != text_range:
            failures.append(f"endnote range {text_range} names endnote {endnote}, which names "
                            f"{endnotes[endnote]}")
    return failures[:20]


def counts(parts, read):
    found = {tag: 0 for tag in COUNTED + ["anchored"]}
    for part in parts:
        root = read(part)
        if root is None:
            continue
        for e in root.iter():
            if e.tag in found:
                found[e.tag] += 1
        # Page items inside the text, not the story's own frames.
        for c in root.iter("CharacterStyleRange"):
            found["anchored"] += sum(1 for e in c if e.tag in ANCHORED)
    return found


def listed(found):
    return ", ".join(f"{k} {v}" for k, v in found.items() if v) or "none"


def report(doc):
    """Inline elements of our story parts, beside the twin's."""
    ours = counts(story_parts(doc.names), doc.xml)
    twin = doc.twin()
    theirs = counts(story_parts(twin.namelist()), doc.twin_xml) if twin is not None else None
    if not any(ours.values()) and not (theirs and any(theirs.values())):
        return []
    line = "inline elements: " + listed(ours)
    if theirs is not None:
        line += f"; {doc.twin_kind} twin: " + listed(theirs)
    return [line]
