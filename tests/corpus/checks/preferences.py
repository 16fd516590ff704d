"""Resources/Preferences.xml and the designmap attributes that come from the preference object.

check: the part begins with the embedded default elements in their order (33 elements, 35 from
major 8, 36 from major 10); ViewPreference has a RulerOrigin; every object-style reference of
PageItemDefault names an ObjectStyle of Styles.xml; the designmap Document's colour policies,
rendering intents, profiles and ZeroPoint take values the schema allows; the part passes the
schema wherever the twin's part does.
report: the version hint (the last version record's feature set) and the part's figures against
the twin."""
import importlib.util
import os
import re
import subprocess
import tempfile

import schema_tool

_spec = importlib.util.spec_from_file_location(
    "corpus_shared_version_record", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_version_record.py"))
_version_record = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_version_record)

PART = "Resources/Preferences.xml"

DEFAULTS = [
    "ButtonPreference", "PrintPreference", "PrintBookletOption", "PrintBookletPrintPreference",
    "PageItemDefault", "StoryPreference", "TextFramePreference", "TextPreference", "TextDefault",
    "DictionaryPreference", "AnchoredObjectDefault", "AnchoredObjectSetting",
    "BaselineFrameGridOption", "FootnoteOption", "TextWrapPreference", "XMLImportPreference",
    "XMLExportPreference", "XMLPreference", "ExportForWebPreference", "IndexOptions",
    "IndexHeaderSetting", "TinDocumentDataObject", "DocumentPreference", "GuidePreference",
    "PasteboardPreference", "ViewPreference", "TransparencyPreference",
    "TransparencyDefaultContainerObject", "LayoutGridDataInformation", "StoryGridDataInformation",
    "CjkGridPreference", "DataMergeOption", "LayoutAdjustmentPreference",
]
FROM_8 = ["EPubExportPreference", "HTMLExportPreference"]
FROM_10 = ["EPubFixedLayoutExportPreference"]

# Document attributes the preference reader gives, with the schema enumeration of each.
ENUMERATED = {
    "RGBPolicy": "ColorSettingsPolicy_EnumValue",
    "CMYKPolicy": "ColorSettingsPolicy_EnumValue",
    "SolidColorIntent": "RenderingIntent_EnumValue",
    "AfterBlendingIntent": "RenderingIntent_EnumValue",
    "DefaultImageIntent": "RenderingIntent_EnumValue",
}
NUMBER = r"-?(\d+(\.\d*)?|\.\d+)(e-\d+)?"

_enumerations = None


def enumerations():
    """X_EnumValue -> its values, from the schema's .rnc files."""
    global _enumerations
    if _enumerations is None:
        # Built whole before it is published: documents are checked side by side.
        found = {}
        for root, _, names in os.walk(schema_tool.schema_folder()):
            for name in names:
                if not name.endswith(".rnc"):
                    continue
                text = open(os.path.join(root, name), encoding="utf-8").read()
                for m in re.finditer(r"(\w+_EnumValue)\s*=\s*((?:\s*(?:string\s*)?\"[^\"]*\"\s*\|?)+)", text):
                    found.setdefault(m.group(1), set()).update(re.findall(r"\"([^\"]*)\"", m.group(2)))
        _enumerations = found
    return _enumerations


def expected_defaults(root):
    major = int(root.get("DOMVersion", "0").split(".")[0] or 0)
    return DEFAULTS + (FROM_8 if major >= 8 else []) + (FROM_10 if major >= 10 else [])


def valid(part_bytes):
    """True when jing accepts the part, None when jing or the schema is missing (noted)."""
    if not schema_tool.can_check(schema_tool.SCHEMA_TOOL):
        return None
    schema = os.path.join(schema_tool.schema_folder(), "Resources", "Preferences.rnc")
    with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as f:
        f.write(part_bytes)
        path = f.name
    try:
        return subprocess.run(["jing", "-c", schema, path], capture_output=True, timeout=120).returncode == 0
    finally:
        os.unlink(path)


def check(doc):
    failures = []
    root = doc.xml(PART)
    if root is None:
        return [f"{PART} is missing"]
    names = [child.tag for child in root]
    expected = expected_defaults(root)
    if names[:len(expected)] != expected:
        first = next((i for i, (a, b) in enumerate(zip(names, expected)) if a != b), len(names))
        failures.append(f"the part does not begin with the {len(expected)} default elements "
                        f"(element {first}: {names[first] if first < len(names) else 'none'})")
    view = root.find("ViewPreference")
    if view is None or view.get("RulerOrigin") not in ("SpreadOrigin", "PageOrigin", "SpineOrigin"):
        failures.append("ViewPreference has no RulerOrigin")

    styles = doc.xml("Resources/Styles.xml")
    selves = {e.get("Self") for e in styles.iter("ObjectStyle")} if styles is not None else set()
    for element in root.iter("PageItemDefault"):
        for name, value in element.attrib.items():
            if name.endswith("ObjectStyle") and value not in selves:
                failures.append(f"PageItemDefault {name}={value} names no object style of Styles.xml")

    designmap = doc.xml("designmap.xml")
    if designmap is not None:
        enumerated = ENUMERATED.items() if schema_tool.can_check(schema_tool.SCHEMA) else ()
        for name, enumeration in enumerated:
            value = designmap.get(name)
            if value is not None and value not in enumerations().get(enumeration, {value}):
                failures.append(f"designmap Document {name}={value} is not a schema value")
        for name in ("RGBProfile", "CMYKProfile"):
            if designmap.get(name) == "":
                failures.append(f"designmap Document {name} is empty")
        zero = designmap.get("ZeroPoint")
        if zero is None or not re.fullmatch(f"{NUMBER} {NUMBER}", zero):
            failures.append(f"designmap Document ZeroPoint is {zero!r}")

    twin = doc.twin()
    if twin is not None and PART in twin.namelist() and valid(twin.read(PART)):
        if valid(doc.archive.read(PART)) is False:
            failures.append(f"{PART} fails the schema where the twin's passes")
    return failures


def version_hint(path):
    """NoRecord, Is257 or Other from the root's version records, read with quib dump."""
    codes = _version_record.last_version_record_codes(path)
    if isinstance(codes, str):
        return codes
    if codes is None:
        return "NoRecord"
    return "Is257" if codes[1] == 257 else f"Other ({codes[1]})"


def report(doc):
    root = doc.xml(PART)
    lines = [f"{os.path.basename(doc.path)}: version hint {version_hint(doc.path)}"]
    twin = doc.twin_xml(PART) if doc.twin_kind else None
    if root is not None and twin is not None:
        ours = {c.tag for c in root}
        theirs = [c.tag for c in twin]
        lines.append(f"{os.path.basename(doc.path)}: elements {len(root)} ours, {len(theirs)} twin's; twin's missing here: "
                     f"{sorted(set(theirs) - ours)}")
    return lines
