#!/usr/bin/env python3
"""Runs quib on every INDD file below $QUIB_CORPUS and checks what it must survive."""
import concurrent.futures
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import xml.parsers.expat
import zipfile

# The one helper that answers whether a check resting on the shared folder can run; the family
# checks import it too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import schema_tool  # noqa: E402

SKIP = 77
MIMETYPE = b"application/vnd.adobe.indesign-idml-package"
PACKAGE_CHECK = "idml_package_check.py"
# Parts every package holds, whatever the document.
REQUIRED_PARTS = {"META-INF/container.xml", "Resources/Fonts.xml", "Resources/Graphic.xml",
                  "Resources/Preferences.xml", "Resources/Styles.xml", "XML/BackingStory.xml",
                  "XML/Tags.xml", "designmap.xml"}


CHECKS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "checks")
# Checks that must run on every converted document: a package whose references point nowhere, or
# whose XML elements lose what the export names, fails here whatever else changes.
REQUIRED_CHECKS = {"references", "xml_structure"}


class Converted:
    """One converted document as the family checks see it: our package, its warnings and the
    application's own export of the same document when the corpus holds one."""

    def __init__(self, path, archive, warnings, twin_path, twin_kind):
        self.path = path
        self.archive = archive
        self.names = [i.filename for i in archive.infolist()]
        self.warnings = warnings
        self.twin_path = twin_path
        self.twin_kind = twin_kind  # "exact", "near" or None
        self._twin = None
        self._parsed = {}

    def xml(self, name):
        """Our part parsed with ElementTree (cached), or None when the package lacks it."""
        if name not in self._parsed:
            self._parsed[name] = ET.fromstring(self.archive.read(name)) if name in self.names else None
        return self._parsed[name]

    def twin(self):
        """The twin package as a ZipFile, or None."""
        if self._twin is None and self.twin_path:
            self._twin = zipfile.ZipFile(self.twin_path)
        return self._twin

    def twin_xml(self, name):
        twin = self.twin()
        if twin is None or name not in twin.namelist():
            return None
        return ET.fromstring(twin.read(name))

    def close(self):
        if self._twin is not None:
            self._twin.close()


def twin_table(corpus):
    """INDD local name -> (twin IDML path, "exact" or "near") from SOURCES.md."""
    twins = {}
    sources = os.path.join(corpus, "SOURCES.md")
    if not os.path.isfile(sources):
        return twins
    cols = None
    for line in open(sources, encoding="utf-8"):
        if not line.startswith("|"):
            continue
        cells = [x.strip() for x in line.strip().strip("|").split("|")]
        if "twin in corpus" in cells and "local name" in cells:
            cols = (cells.index("local name"), cells.index("twin in corpus"))
        elif cols and len(cells) > max(cols) and cells[cols[0]].lower().endswith(".indd"):
            m = re.match(r"(\S.*?\.idml):\s*(\w+)", cells[cols[1]].split(" / ")[0])
            if m and m.group(2) in ("exact", "near"):
                local = cells[cols[0]]
                twin = os.path.join(corpus, os.path.dirname(local), m.group(1))
                if os.path.isfile(twin):
                    twins[local] = (twin, m.group(2))
    return twins


def load_checks():
    """Every checks/*.py module with a check(doc) function returning a list of failures."""
    checks = []
    if not os.path.isdir(CHECKS_DIR):
        return checks
    for name in sorted(os.listdir(CHECKS_DIR)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("corpus_check_" + name[:-3],
                                                      os.path.join(CHECKS_DIR, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        if hasattr(module, "check"):
            checks.append((name[:-3], module))
    return checks


def run(quib, *args):
    return subprocess.run([quib, *args], capture_output=True, timeout=300)


def check_inspection(quib, path):
    """The inspection commands must succeed on every real document."""
    failures = []
    for command in ("info", "uids", "objects"):
        r = run(quib, command, path)
        if r.returncode != 0:
            failures.append(f"{path}: {command} exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
    r = run(quib, "xmp", path)
    if r.returncode != 0:
        failures.append(f"{path}: xmp exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
    elif not r.stdout.startswith(b"<?xpacket begin=") or b"<?xpacket end=" not in r.stdout:
        failures.append(f"{path}: xmp output is not an XMP packet")
    r = run(quib, "dump", path, "1")
    lines = r.stdout.decode(errors="replace").splitlines()
    if r.returncode != 0 or not lines or not lines[0].startswith("== 1 (0x1) class ") \
            or not any(line.startswith("  0x") for line in lines[1:]):
        failures.append(f"{path}: dump of the root object shows no chunks")
    return failures


def referenced_parts(designmap):
    """The src attributes of designmap.xml, in order."""
    sources = []
    parser = xml.parsers.expat.ParserCreate()
    parser.StartElementHandler = lambda name, attrs: sources.append(attrs["src"]) if "src" in attrs else None
    parser.Parse(designmap, True)
    return sources


def check_package(path, package):
    """The archive rules of a converted package: mimetype first and stored, CRCs, part order,
    well-formed parts and designmap references."""
    failures = []
    try:
        archive = zipfile.ZipFile(package)
    except (zipfile.BadZipFile, OSError) as e:
        return [f"{path}: package is not a ZIP archive: {e}"]
    with archive:
        infos = archive.infolist()
        names = [i.filename for i in infos]
        if not infos or names[0] != "mimetype" or archive.read("mimetype") != MIMETYPE \
                or infos[0].compress_type != zipfile.ZIP_STORED or infos[0].extra:
            failures.append(f"{path}: the first entry is not the stored mimetype")
        if any(i.compress_type != zipfile.ZIP_STORED for i in infos):
            failures.append(f"{path}: an entry is compressed")
        bad = archive.testzip()
        if bad:
            failures.append(f"{path}: bad CRC in {bad}")
        rest = [n.encode("utf-8") for n in names[1:]]
        if rest != sorted(rest) or len(set(rest)) != len(rest):
            failures.append(f"{path}: parts are not in ascending byte order of their paths")
        missing = REQUIRED_PARTS - set(names)
        if missing:
            failures.append(f"{path}: parts missing: {sorted(missing)}")
        if names and names[-1] != "designmap.xml":
            failures.append(f"{path}: designmap.xml is not the last part")
        for name in names:
            if not name.endswith(".xml"):
                continue
            try:
                xml.parsers.expat.ParserCreate().Parse(archive.read(name), True)
            except xml.parsers.expat.ExpatError as e:
                failures.append(f"{path}: {name} is not well-formed: {e}")
        if "designmap.xml" in names:
            try:
                dangling = [s for s in referenced_parts(archive.read("designmap.xml")) if s not in names]
            except xml.parsers.expat.ExpatError:
                dangling = []
            if dangling:
                failures.append(f"{path}: designmap.xml names missing parts {dangling}")
    if schema_tool.can_check(schema_tool.PACKAGE_TOOL, PACKAGE_CHECK):
        r = subprocess.run([sys.executable, schema_tool.shared_tool_path(PACKAGE_CHECK), "--strict-order", package],
                           capture_output=True, timeout=120)
        if r.returncode != 0:
            failures.append(f"{path}: package check: {r.stdout.decode(errors='replace').strip()}")
    return failures


def check_convert(quib, path, out_dir, twin, checks, reports):
    """convert must succeed and write a valid package; then every family check runs on it."""
    package = os.path.join(out_dir, "out.idml")
    r = run(quib, "convert", path, package)
    if r.returncode != 0:
        return [f"{path}: convert exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}"]
    failures = check_package(path, package)
    warnings = [line[len("warning: "):] for line in r.stderr.decode(errors="replace").splitlines()
                if line.startswith("warning: ")]
    if not failures:
        with zipfile.ZipFile(package) as archive:
            doc = Converted(path, archive, warnings, *(twin or (None, None)))
            try:
                for name, module in checks:
                    try:
                        failures += [f"{path}: {name}: {f}" for f in module.check(doc)]
                    except Exception as e:  # a check that breaks is a failure, not a crash
                        failures.append(f"{path}: {name}: check raised {type(e).__name__}: {e}")
                    if hasattr(module, "report"):
                        reports.setdefault(name, []).extend(module.report(doc) or [])
            finally:
                doc.close()
    os.remove(package)
    return failures


def main():
    quib = sys.argv[1]
    corpus = os.environ.get("QUIB_CORPUS", "")
    if not corpus or not os.path.isdir(corpus):
        print("corpus test skipped: QUIB_CORPUS does not name a folder")
        return SKIP
    files = sorted(
        os.path.join(root, name)
        for root, _, names in os.walk(corpus)
        for name in names
        if name.lower().endswith(".indd")
    )
    if not files:
        print("corpus test: no INDD files below", corpus)
        return 1
    twins = twin_table(corpus)
    checks = load_checks()
    failures = [f"family check {name} is missing"
                for name in sorted(REQUIRED_CHECKS - {name for name, _ in checks})]
    reports = {}

    def check_file(index, path):
        local = os.path.relpath(path, corpus).replace(os.sep, "/")
        file_reports = {}
        out_dir = os.path.join(work_dir, str(index))
        os.mkdir(out_dir)
        file_failures = check_inspection(quib, path)
        file_failures += check_convert(quib, path, out_dir, twins.get(local), checks, file_reports)
        return file_failures, file_reports

    # Documents are checked side by side (the conversions are separate
    # processes); failures and reports are gathered in file order.
    with tempfile.TemporaryDirectory() as work_dir:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            results = list(pool.map(check_file, range(len(files)), files))
    for file_failures, file_reports in results:
        failures += file_failures
        for name, lines in file_reports.items():
            reports.setdefault(name, []).extend(lines)
    for name, lines in reports.items():
        for line in lines:
            print(f"report {name}: {line}")
    print(f"corpus: {len(files)} INDD files, {len(checks)} family checks, {len(failures)} failures")
    for failure in failures:
        print("FAIL", failure)
    # A check that could not run, in any document: skipped, or failed under CI.
    return schema_tool.closing_status("corpus test", bool(failures))


if __name__ == "__main__":
    sys.exit(main())
