"""Story parts: well-formed, no empty Content, no raw control characters, no ParagraphStyleRange
inside another; on exact twins, every story without inline objects has the application's text."""
import xml.etree.ElementTree as ET

# Elements of the application's story that stand for something inside the text: stories holding
# one may differ in text until the writers of those things exist.
INLINE = {"Table", "Note", "Footnote", "Endnote", "EndnoteRange", "Change", "TextVariableInstance",
          "PageReference", "XMLInstruction", "XMLComment", "TextFrame", "Rectangle",
          "Oval", "Polygon", "GraphicLine", "Group", "Button", "TextBox", "CheckBox",
          "ComboBox", "ListBox", "RadioButton", "SignatureField", "MultiStateObject",
          "EPSText", "HiddenText"}


def story_parts(names):
    return [n for n in names if n.startswith("Stories/") and n.endswith(".xml")]


def story_text(story):
    """The Content texts with each Br as a line feed, as idml_compare.py reads them."""
    pieces = []
    for e in story.iter():
        if e.tag == "Content":
            pieces.append(e.text or "")
        elif e.tag == "Br":
            pieces.append("\n")
    return "".join(pieces)


def stories_of(root):
    return {s.get("Self"): s for s in root.iter("Story")} if root is not None else {}


def has_inline(story):
    """Inline objects, and XML elements marked inside the text (an element around the whole
    story is no marker)."""
    if any(e.tag in INLINE for e in story.iter()):
        return True
    return any(e.tag == "XMLElement" for p in story.iter("ParagraphStyleRange") for e in p.iter())


def raw_control(text):
    return any(ord(c) < 0x20 and c != "\t" for c in text)


def parse_keeping_instructions(data):
    """The part with its processing instructions kept as children, so that a Content holding
    only "<?ACE 18?>" is not taken for an empty one."""
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_pis=True))
    parser.feed(data)
    return parser.close()


# Texts of their own inside a story's text: their ranges may sit inside the story's.
OWN_TEXT = {"Cell", "Footnote", "Note", "Endnote"}


def nested_paragraph_range(element, inside=False):
    """Whether a ParagraphStyleRange sits inside another with no text of its own between."""
    for child in element:
        if child.tag == "ParagraphStyleRange":
            if inside or nested_paragraph_range(child, True):
                return True
        elif nested_paragraph_range(child, inside and child.tag not in OWN_TEXT):
            return True
    return False


def check(doc):
    failures = []
    for part in story_parts(doc.names):
        try:
            root = parse_keeping_instructions(doc.archive.read(part))
        except ET.ParseError as e:
            failures.append(f"{part} is not well-formed: {e}")
            continue
        for content in root.iter("Content"):
            if not content.text and len(content) == 0:
                failures.append(f"{part}: empty Content")
                break
            if any(raw_control(t) for t in content.itertext()):
                failures.append(f"{part}: raw control character in Content {content.text[:40]!r}")
                break
        if nested_paragraph_range(root):
            failures.append(f"{part}: ParagraphStyleRange inside another")
    if doc.twin_kind == "exact":
        for self_id, (theirs, ours) in twin_stories(doc).items():
            if has_inline(theirs):
                continue
            if ours is None:
                failures.append(f"story {self_id} of the twin is missing")
            elif story_text(ours) != story_text(theirs):
                failures.append(f"story {self_id}: text differs from the twin: "
                                f"{story_text(ours)[:60]!r} vs {story_text(theirs)[:60]!r}")
    return failures


def twin_stories(doc):
    """Self -> (the twin's Story, ours or None), for every story part of the twin."""
    twin = doc.twin()
    if twin is None:
        return {}
    ours = {}
    for part in story_parts(doc.names):
        ours.update(stories_of(doc.xml(part)))
    pairs = {}
    for part in story_parts(twin.namelist()):
        for self_id, story in stories_of(doc.twin_xml(part)).items():
            pairs[self_id] = (story, ours.get(self_id))
    return pairs


def report(doc):
    if doc.twin_kind is None:
        return []
    pairs = twin_stories(doc)
    plain = {k: v for k, v in pairs.items() if not has_inline(v[0])}
    equal = sum(1 for t, o in pairs.values() if o is not None and story_text(o) == story_text(t))
    plain_equal = sum(1 for t, o in plain.values() if o is not None and story_text(o) == story_text(t))
    return [f"stories ({doc.twin_kind} twin): {equal}/{len(pairs)} with the twin's text; "
            f"without inline objects {plain_equal}/{len(plain)}"]
