"""Every reference of a package names a Self the package holds, and no Self repeats but where the
application's own exports repeat it.

The corpus test runs check(doc) on every converted document; the C++ tests run this file on the
packages of hostile fixtures (`references.py PACKAGE`: one line per fault, exit status 1 when there
is any), so both hold the package to the same rules.

What counts as a reference:
- the value of an attribute of REFERENCE_ATTRIBUTES, whatever its form, and of an attribute of
  ELEMENT_REFERENCE_ATTRIBUTES on its element;
- the text of a typed value of type "object" (a Properties child, a list item or a record's
  field), read as the schema types it: a string, whitespace kept, and each "<?ACE n?>" in it as
  the character it stands for, as the story parts mean the instruction;
- any other attribute value that has the form of a Self: "u" and hexadecimal digits (or a list of
  them), a topic id ("u…Topicn…"), or a name behind a prefix of a kind of Self ("ParagraphStyle/…");
- each item of a list of ESCAPED_LIST_ATTRIBUTES, split as the schema splits a list (at any XML
  whitespace), and named by what it reads back to: its escapes ("%20" and the like) read as the
  characters they stand for, as the Selfs' own escapes are.
"n" and the empty text name nothing.

Repeats the application writes itself, and so allowed: an XML element (and its XML attributes) in
the backing story and in story parts, each part holding it once, and URL destinations of one name
in designmap.xml.
"""

import re
import sys
import zipfile
import xml.parsers.expat

SELF_UID = re.compile(r"^u[0-9a-f]+$")
TOPIC_ID = re.compile(r"^u[0-9a-f]+Topicn")

# Attributes whose value is always a reference (or "n").
REFERENCE_ATTRIBUTES = {
    "ParentStory", "AppliedMaster", "XMLContent", "MarkupTag", "NextStyle", "ReferencedTopic",
    "PreviousTextFrame", "NextTextFrame", "ItemLayer", "ActiveLayer", "AppliedParagraphStyle",
    "AppliedCharacterStyle", "AppliedObjectStyle", "AppliedTableStyle", "AppliedCellStyle",
    "AppliedTOCStyle", "AppliedNamedGrid", "AppliedTrapPreset", "AppliedAlternateLayout",
    "AppliedGraphicObjectStyle", "AppliedGridObjectStyle", "AppliedTextObjectStyle",
    "AppliedFormat", "SourcePageItem", "PrimaryTextFrame", "FootnoteTextStyle",
    "FootnoteMarkerStyle", "EndnoteTextStyle", "EndnoteMarkerStyle", "EndnoteTitleStyle",
    "AnchoredParagraphStyle", "AnchoredObjectStyle", "Level1Style", "Level2Style", "Level3Style",
    "Level4Style", "SectionHeadingStyle", "PageNumberStyle", "CrossReferenceStyle",
    "CrossReferenceTopicStyle", "AssociatedTextVariable",
    # Swatches.
    "BaseColor", "BottomBorderStrokeColor", "BottomBorderStrokeGapColor", "BottomEdgeStrokeColor",
    "BottomEdgeStrokeGapColor", "ColumnRuleStrokeColor", "EffectColor", "EndColumnFillColor",
    "EndColumnStrokeColor", "EndColumnStrokeGapColor", "EndRowFillColor", "EndRowStrokeColor",
    "EndRowStrokeGapColor", "FillColor", "GapColor", "HighlightColor", "InkList",
    "LeftBorderStrokeColor", "LeftBorderStrokeGapColor", "LeftEdgeStrokeColor",
    "LeftEdgeStrokeGapColor", "MixedInkSpotColorList",
    "RightBorderStrokeColor", "RightBorderStrokeGapColor", "RightEdgeStrokeColor",
    "RightEdgeStrokeGapColor", "ShadowColor", "SpotInkAliasSpotColorReference",
    "StartColumnFillColor", "StartColumnStrokeColor", "StartColumnStrokeGapColor",
    "StartRowFillColor", "StartRowStrokeColor", "StartRowStrokeGapColor", "StopColor",
    "StrokeColor", "SwatchItemRef", "TopBorderStrokeColor", "TopBorderStrokeGapColor",
    "TopEdgeStrokeColor", "TopEdgeStrokeGapColor",
    # Stroke types.
    "BottomBorderStrokeType", "BottomEdgeStrokeType", "ColumnRuleStrokeType", "EndColumnLineStyle",
    "EndRowStrokeType", "LeftBorderStrokeType", "LeftEdgeStrokeType", "RightBorderStrokeType",
    "RightEdgeStrokeType", "StartColumnStrokeType", "StartRowStrokeType", "StrokeType",
    "TopBorderStrokeType", "TopEdgeStrokeType",
    # Styles.
    "BodyRegionCellStyle", "FooterRegionCellStyle", "HeaderRegionCellStyle",
    "LeftColumnRegionCellStyle", "RightColumnRegionCellStyle", "TitleStyle",
    # Objects by UID or by a Self made of one, alone or listed.
    "ActiveConditionSet", "AppliedDocumentUser", "ArticleChildrenList", "AssociatedMultiStateObject",
    "BeforeGroupingLayerReference", "Destination", "DestinationPage", "DynamicTarget",
    "EndnoteTextRange", "FieldsToHide", "FieldsToShow", "ItemRef", "MovieItem", "OverrideList",
    "PageStart", "PaginationMaster", "SoundItem", "SourceEndnote", "SpotColorList", "StoryList",
    "SwatchColorGroupReference", "TabOrder",
}

# Attributes that are a reference on one element only, as (element, attribute): elsewhere the name
# holds something else (InnerGlowSetting's Source is an enumeration).
ELEMENT_REFERENCE_ATTRIBUTES = {("Hyperlink", "Source")}

# Attributes that hold a list of references to named Selfs (a mixed ink's inks and spot colours),
# typed `list { xsd:string* }`: the schema splits them at any XML whitespace, so each item has the
# whitespace of the Self it names escaped ("%20", "%09", "%0a", "%0d"), as the Self escapes "%",
# ":" and CARRIAGE RETURN ("%25", "%3a", "%0d").
ESCAPED_LIST_ATTRIBUTES = {"InkList", "MixedInkSpotColorList"}
XML_WHITESPACE = re.compile("[ \t\n\r]+")
ESCAPE = re.compile("%(20|09|0a|0d|25|3a)", re.IGNORECASE)
BARE_PERCENT = re.compile("%(?!(20|09|0a|0d|25|3a))", re.IGNORECASE)


def _list_items(value):
    """The items of a list-typed value, as the schema splits it."""
    return [item for item in XML_WHITESPACE.split(value) if item]


def _read_back(text):
    """A list item or a Self with its escapes read as the characters they stand for; None when a "%"
    in it begins no escape, as "%" itself is written "%25"."""
    if BARE_PERCENT.search(text):
        return None
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


# Attributes that hold names, texts, paths or numbers, never a reference.
TEXT_ATTRIBUTES = {
    "Self", "Name", "Contents", "KeyboardShortcut", "FontFamily", "AppliedFont", "PostScriptName",
    "FontStyle", "src", "LinkResourceURI", "StoryTitle", "DOMVersion", "ColorValue", "Label",
    "Value", "Key", "Text", "Description", "FilePath", "URL", "DestinationURL", "SortOrder",
}

# Kinds of Self named by prefix, whether or not the package holds one of the kind.
SELF_PREFIXES = (
    "CellStyle/", "CellStyleGroup/", "CharacterStyle/", "CharacterStyleGroup/", "Color/",
    "ColorGroup/", "CompositeFont/", "Condition/", "Gradient/", "HyperlinkURLDestination/",
    "Ink/", "KinsokuTable/", "Language/", "MixedInk/", "MixedInkGroup/", "MojikumiTable/",
    "NamedGrid/", "NumberingList/", "ObjectStyle/", "ObjectStyleGroup/",
    "ParagraphDestination/", "ParagraphStyle/", "ParagraphStyleGroup/", "PastedSmoothShade/",
    "StrokeStyle/", "Swatch/", "TOCStyle/", "TableStyle/", "TableStyleGroup/", "Tint/",
    "TrapPreset/", "XMLTag/",
)

STORY_PARTS = ("XML/BackingStory.xml", "Stories/")


def _instruction_text(target, data):
    """What an instruction in character data stands for: "<?ACE n?>" the character of hexadecimal
    code n; any other its own markup, which no Self holds."""
    if target == "ACE":
        try:
            return chr(int(data, 16))
        except ValueError:
            pass
    return f"<?{target} {data}?>"


def _is_listed(value):
    """A space-separated list of object references, as OverrideList or StoryList hold."""
    tokens = value.split(" ")
    return len(tokens) > 1 and all(SELF_UID.match(t) or t == "n" for t in tokens)


def _looks_like_reference(value, prefixes):
    return bool(SELF_UID.match(value) or TOPIC_ID.match(value) or value.startswith(prefixes))


def scan(archive):
    """(dangling, repeated) of a package open as a ZipFile: dangling is a list of
    (part, element, attribute, value); repeated a list of (Self, [(part, element), ...])."""
    selves = {}
    uses = []
    for part in archive.namelist():
        if not part.endswith(".xml"):
            continue
        stack = []

        def start(name, attributes, part=part):
            stack.append((name, attributes, []))
            own = attributes.get("Self")
            if own is not None:
                selves.setdefault(own, []).append((part, name))
            for key, value in attributes.items():
                if key in TEXT_ATTRIBUTES or key.startswith("xmlns"):
                    continue
                always = key in REFERENCE_ATTRIBUTES or (name, key) in ELEMENT_REFERENCE_ATTRIBUTES
                uses.append((part, name, key, value, always))

        def end(name, part=part):
            _, attributes, text = stack.pop()
            if attributes.get("type") == "object" and stack:
                uses.append((part, stack[-1][0] + "/" + name, "#text", "".join(text), True))

        def characters(data):
            if stack:
                stack[-1][2].append(data)

        def instruction(target, data):
            if stack:
                stack[-1][2].append(_instruction_text(target, data))

        parser = xml.parsers.expat.ParserCreate()
        parser.StartElementHandler = start
        parser.EndElementHandler = end
        parser.CharacterDataHandler = characters
        parser.ProcessingInstructionHandler = instruction
        parser.Parse(archive.read(part), True)

    prefixes = tuple(set(SELF_PREFIXES) | {s.split("/", 1)[0] + "/" for s in selves if "/" in s})
    read_back = None
    dangling = []
    for part, element, key, value, always in uses:
        if key in ESCAPED_LIST_ATTRIBUTES:
            if read_back is None:
                read_back = {_read_back(own) for own in selves} - {None}
            dangling += [(part, element, key, item) for item in _list_items(value)
                         if item != "n" and _read_back(item) not in read_back]
            continue
        if _is_listed(value):
            values = value.split(" ")
        elif always or _looks_like_reference(value, prefixes):
            values = [value]
        else:
            continue
        for v in values:
            if v and v != "n" and v not in selves:
                dangling.append((part, element, key, v))

    repeated = [(own, places) for own, places in selves.items()
                if len(places) > 1 and not _allowed_repeat(places)]
    return dangling, repeated


def _allowed_repeat(places):
    elements = {element for _, element in places}
    parts = [part for part, _ in places]
    if elements in ({"XMLElement"}, {"XMLAttribute"}):
        return len(set(parts)) == len(parts) and all(p.startswith(STORY_PARTS) for p in parts)
    if elements == {"HyperlinkURLDestination"}:
        return all(p == "designmap.xml" for p in parts)
    return False


# What a reader of lines may take for a line's end, besides the control characters.
CONTROL = re.compile("[\x00-\x1f\x7f\x85\u2028\u2029]")


def _shown(text):
    """The text on one line: each control character, or other line end, as "\\xNN" or
    "\\uNNNN"."""
    return CONTROL.sub(lambda m: ascii(m.group())[1:-1], text)


def describe(dangling, repeated, limit=None):
    """One line per fault: "dangling PART ELEMENT@ATTRIBUTE VALUE", "repeated SELF PLACES"; control
    characters in a value or Self shown as "\\xNN"."""
    lines = [f"dangling {part} {element}@{key} {_shown(value)}" for part, element, key, value in dangling]
    lines += ["repeated " + _shown(own) + " " + " ".join(f"{p}:{e}" for p, e in places)
              for own, places in repeated]
    if limit is not None and len(lines) > limit:
        lines = lines[:limit] + [f"... {len(lines) - limit} more"]
    return lines


def check(doc):
    return describe(*scan(doc.archive), limit=20)


def main(argv):
    if len(argv) != 2:
        print("usage: references.py PACKAGE", file=sys.stderr)
        return 2
    with zipfile.ZipFile(argv[1]) as archive:
        lines = describe(*scan(archive))
    for line in lines:
        print(line)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
