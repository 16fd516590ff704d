"""Print and export preferences in Resources/Preferences.xml.

check: PrintRecord and PaperSizeSelector of both print elements begin "$ID/" and decode as
Base64; the bounds of PaperSizeRect and ImageablePaperSizeRect are plain numbers, never with an
exponent; on exact twins the print, booklet, EPUB, fixed-layout and HTML elements give the twin's
value for every attribute read from the print and export chunks that both carry; the part passes
the schema wherever the twin's part does or fails only on CustomImageSizeOption.
report: per element, the attributes of those lists whose value differs from the twin's."""
import base64
import binascii
import os
import re
import subprocess
import tempfile

import schema_tool

PART = "Resources/Preferences.xml"
PRINT_ELEMENTS = ("PrintPreference", "PrintBookletPrintPreference")
PLAIN = re.compile(r"-?\d+(\.\d+)?")

PRINT_ATTRIBUTES = [
    "DeviceType", "PrintTo", "PrintToDisk", "PPDFile", "PostScriptLevel", "PrintPageOrientation",
    "Copies", "PrintBlankPages", "PrintSpreads", "ColorOutput", "PreserveColorNumbers", "TextAsBlack",
    "CompositeAngle", "CompositeFrequency", "ScaleProportional", "ScaleWidth", "ScaleHeight", "Tile",
    "Thumbnails", "TilingOverlap", "BitmapResolution", "DownloadPPDFonts", "MarkOffset", "CropMarks",
    "PageInformationMarks", "ColorBars", "RegistrationMarks", "BleedMarks", "AllPrinterMarks",
    "UseDocumentBleedToPrint", "BleedTop", "BleedChain", "BleedInside", "BleedBottom", "BleedOutside",
    "IncludeSlugToPrint", "CyanFrequency", "CyanAngle", "MagentaFrequency", "MagentaAngle",
    "YellowFrequency", "YellowAngle", "BlackFrequency", "BlackAngle", "FlattenerPresetName",
    "ScaleMode", "PagePosition", "ThumbnailsPerPage", "SendImageData", "DataFormat",
    "FontDownloading", "MarkLineWeight", "PrintRecord", "PaperSizeSelector",
]
COMPARED = {
    "PrintPreference": PRINT_ATTRIBUTES,
    "PrintBookletPrintPreference": PRINT_ATTRIBUTES,
    "PrintBookletOption": ["TopMargin", "BottomMargin", "LeftMargin", "RightMargin"],
    "EPubExportPreference": [
        "Version", "ExportOrder", "EpubCover", "CoverImageFile", "UseTocStyle", "TocStyleName",
        "BreakDocument", "ParagraphStyleName", "EpubPublisher", "Id", "PreserveLayoutAppearence",
        "FootnotePlacement", "UseExistingImageOnExport", "UseOriginalImageOnExport",
        "ImageExportResolution", "CustomImageSizeOption", "EmbedFont", "EpubTitle", "EpubCreator",
        "EpubDate", "EpubDescription", "EpubRights", "EpubSubject"],
    "EPubFixedLayoutExportPreference": [
        "EpubCover", "CoverImageFile", "TocStyleName", "EpubPublisher", "Id", "EpubNavigationStyles",
        "EpubTitle", "EpubCreator", "EpubDate", "EpubDescription", "EpubRights", "EpubSubject"],
    "HTMLExportPreference": ["ExportOrder", "ViewDocumentAfterExport", "PreserveLayoutAppearence",
                             "PreserveLocalOverride"],
    "DictionaryPreference": ["Composition"],
}


def schema_errors(part_bytes):
    """jing's error lines for the part, or None when jing or the schema is missing (noted)."""
    if not schema_tool.can_check(schema_tool.SCHEMA_TOOL):
        return None
    with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as f:
        f.write(part_bytes)
        path = f.name
    try:
        schema = os.path.join(schema_tool.schema_folder(), "Resources", "Preferences.rnc")
        r = subprocess.run(["jing", "-c", schema, path], capture_output=True, timeout=120)
        return [l for l in r.stdout.decode(errors="replace").splitlines() if l.strip()]
    finally:
        os.unlink(path)


DATA = ("PrintRecord", "PaperSizeSelector")


def differences(root, twin, strict_data=False):
    """(element, attribute, ours, theirs) for the compared attributes both elements carry. The
    data values end in a line feed here where they hold one (the exports end without it), which
    counts only when strict_data is set."""
    out = []
    for element, attributes in COMPARED.items():
        ours, theirs = root.find(element), twin.find(element)
        if ours is None or theirs is None:
            continue
        for name in attributes:
            a, b = ours.get(name), theirs.get(name)
            if name in DATA and not strict_data and a is not None and b is not None:
                a, b = a.rstrip("\n"), b.rstrip("\n")
            if a is not None and b is not None and a != b:
                out.append((element, name, a, b))
    return out


def check(doc):
    failures = []
    root = doc.xml(PART)
    if root is None:
        return []
    for element in PRINT_ELEMENTS:
        for node in root.iter(element):
            for name in ("PrintRecord", "PaperSizeSelector"):
                value = node.get(name)
                if value is None:
                    continue
                if not value.startswith("$ID/"):
                    failures.append(f"{element} {name} does not begin with $ID/")
                    continue
                try:
                    base64.b64decode("".join(value[4:].split()), validate=True)
                except (binascii.Error, ValueError):
                    failures.append(f"{element} {name} is not Base64")
            for rect in ("PaperSizeRect", "ImageablePaperSizeRect"):
                for bounds in node.iter(rect):
                    for edge, number in bounds.attrib.items():
                        if not PLAIN.fullmatch(number):
                            failures.append(f"{element} {rect} {edge}={number} is not a plain number")

    twin = doc.twin_xml(PART) if doc.twin_kind == "exact" else None
    if twin is not None:
        for element, name, ours, theirs in differences(root, twin):
            failures.append(f"{element} {name}={ours[:40]!r}, the twin has {theirs[:40]!r}")

    twin_package = doc.twin()
    if twin_package is not None and PART in twin_package.namelist():
        theirs = schema_errors(twin_package.read(PART))
        if theirs is not None and all("CustomImageSizeOption" in line for line in theirs):
            ours = schema_errors(doc.archive.read(PART))
            if ours:
                failures.append(f"{PART} fails the schema: {ours[0][-160:]}")
    return failures


def report(doc):
    root = doc.xml(PART)
    twin = doc.twin_xml(PART) if doc.twin_kind else None
    if root is None or twin is None:
        return []
    name = os.path.basename(doc.path)
    return [f"{name}: {element} {attr} ours {ours[:30]!r}, twin {theirs[:30]!r}"
            for element, attr, ours, theirs in differences(root, twin, strict_data=True)]
