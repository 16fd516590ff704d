"""Spread and master-spread parts: one per spread the designmap lists, pages counted right,
masters and stories named by what the package holds, Self values unique, and for exact twins the
same pages and page items per spread as the application's export."""

import os
import re
import subprocess
import tempfile

import schema_tool

PKG = "{http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging}"
ITEM_ELEMENTS = {"TextFrame", "EndnoteTextFrame", "Rectangle", "Oval", "Polygon", "GraphicLine",
                 "Group", "EPSText", "Button", "CheckBox", "RadioButton", "TextBox", "ComboBox",
                 "SignatureField", "MultiStateObject"}
# Warnings that name objects a well-formed document never repeats or nests wrongly.
BROKEN_TREE = ("is listed more than once", "contains itself", "is nested more than")


def spread_parts(doc, package_xml, names):
    """(part name, root element of the spread) for every spread part the designmap lists."""
    designmap = package_xml("designmap.xml")
    if designmap is None:
        return []
    parts = []
    for kind in ("MasterSpread", "Spread"):
        for ref in designmap.iter(PKG + kind):
            src = ref.get("src")
            root = package_xml(src) if src in names else None
            element = root.find(kind) if root is not None else None
            parts.append((src, kind, element))
    return parts


def page_items(element):
    return [e for e in element.iter() if e.tag in ITEM_ELEMENTS]


def check(doc):
    failures = []
    parts = spread_parts(doc, doc.xml, doc.names)
    master_selfs = {e.get("Self") for _, kind, e in parts if kind == "MasterSpread" and e is not None}
    stories = {n[len("Stories/Story_"):-len(".xml")] for n in doc.names if n.startswith("Stories/")}
    selfs = {}
    for src, kind, element in parts:
        if element is None:
            failures.append(f"{src}: listed in designmap.xml but no {kind} element in the package")
            continue
        pages = element.findall("Page")
        if element.get("PageCount") != str(len(pages)):
            failures.append(f"{src}: PageCount {element.get('PageCount')} but {len(pages)} Page elements")
        for page in pages:
            master = page.get("AppliedMaster")
            if master != "n" and master not in master_selfs:
                failures.append(f"{src}: page {page.get('Self')} names master {master}, which is not written")
        for e in element.iter():
            self_id = e.get("Self")
            if self_id is None or e.tag == "State":
                continue
            if self_id in selfs:
                failures.append(f"{src}: Self {self_id} also in {selfs[self_id]}")
            selfs[self_id] = src
            if e.tag in ("TextFrame", "EndnoteTextFrame", "TextPath"):
                story = e.get("ParentStory")
                if story != "n" and story not in stories:
                    failures.append(f"{src}: {e.tag} {self_id} names story {story}, which is not written")
    for warning in doc.warnings:
        if any(text in warning for text in BROKEN_TREE):
            failures.append(f"warning on an intact document: {warning}")
    if doc.twin_kind == "exact":
        failures += compare_with_twin(doc, parts)
    if doc.twin_kind:
        failures += validate_against_twin(doc)
    return failures


# jing's JVM spends most of a short run compiling and collecting with every
# core; the quick compiler and one collector thread halve its CPU time.
JING_JVM_OPTIONS = "-XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Xshare:auto"


def invalid_parts(packages, schema):
    """For each (label, archive, names) the spread and master-spread parts that the schema
    refuses: one jing run per kind of part for all the packages together."""
    invalid = {label: set() for label, _, _ in packages}
    env = dict(os.environ)
    env["JDK_JAVA_OPTIONS"] = (env.get("JDK_JAVA_OPTIONS", "") + " " + JING_JVM_OPTIONS).strip()
    with tempfile.TemporaryDirectory() as folder:
        for kind, rnc in (("Spreads/", "Spreads/Spread.rnc"), ("MasterSpreads/", "MasterSpreads/MasterSpread.rnc")):
            paths = []
            for index, (_, archive, names) in enumerate(packages):
                for n in names:
                    if n.startswith(kind) and n.endswith(".xml"):
                        archive.extract(n, os.path.join(folder, str(index)))
                        paths.append(os.path.join(str(index), n))
            if not paths:
                continue
            r = subprocess.run(["jing", "-c", os.path.join(schema, rnc)] + paths, cwd=folder,
                               capture_output=True, text=True, env=env)
            for line in r.stdout.splitlines():
                m = re.match(r"(?:.*/)?(\d+)/((?:Master)?Spreads/[^:]+\.xml):\d+:\d+: error", line)
                if m:
                    invalid[packages[int(m.group(1))][0]].add(m.group(2))
    return invalid


def validate_against_twin(doc):
    """Our spread parts pass the schema wherever the application's export of them does."""
    if not schema_tool.can_check(schema_tool.SCHEMA_TOOL):
        return []
    schema = schema_tool.schema_folder()
    twin = doc.twin()
    invalid = invalid_parts([("ours", doc.archive, doc.names), ("theirs", twin, twin.namelist())], schema)
    return [f"{part}: fails the schema, the application's export of it passes"
            for part in sorted(invalid["ours"] - invalid["theirs"]) if part in twin.namelist()]


def twin_counts(doc):
    twin = doc.twin()
    counts = {}
    for src in twin.namelist():
        for kind in ("MasterSpread", "Spread"):
            if src.startswith(kind + "s/"):
                element = doc.twin_xml(src).find(kind)
                counts[src] = (len(element.findall("Page")), len(page_items(element)))
    return counts


def compare_with_twin(doc, parts):
    failures = []
    theirs = twin_counts(doc)
    for src, kind, element in parts:
        if element is None or src not in theirs:
            continue
        ours = (len(element.findall("Page")), len(page_items(element)))
        if ours != theirs[src]:
            failures.append(f"{src}: pages and page items {ours}, the application's export {theirs[src]}")
    missing = set(theirs) - {src for src, _, _ in parts}
    for src in sorted(missing):
        failures.append(f"{src}: in the application's export, not in ours")
    return failures


def report(doc):
    if doc.twin_kind != "near":
        return []
    parts = spread_parts(doc, doc.xml, doc.names)
    theirs = twin_counts(doc)
    lines = []
    for src, kind, element in parts:
        if element is None:
            continue
        ours = (len(element.findall("Page")), len(page_items(element)))
        if src not in theirs:
            lines.append(f"{doc.path}: {src} not in the near twin")
        elif ours != theirs[src]:
            lines.append(f"{doc.path}: {src}: pages and page items {ours}, near twin {theirs[src]}")
    return lines
