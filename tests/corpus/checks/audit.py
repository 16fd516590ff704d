"""The audit command on every real document: both forms succeed quietly, the text form's counts
agree with the tab-separated rows, the warning rows are convert's warnings in order, and an audit
costs about two conversions at most."""
import os
import re
import subprocess
import sys
import tempfile

# Two conversions of CPU time, with room for process start-up.
TIME_FACTOR = 3.0
TIME_SLACK = 1.0
# Timed against a conversion only from this size: below it start-up dominates, and the corpus
# test's time budget is better spent elsewhere.
TIMED_FROM_BYTES = 2 << 20

# Path -> (size, audit seconds, conversion seconds), each document writing only its own entry:
# documents are checked side by side.
_timings = {}


def _quib():
    quib = sys.argv[1] if len(sys.argv) > 1 else None
    return quib if quib and os.path.isfile(quib) else None


def _timed(args):
    """Runs quib; gives its result and the CPU seconds it used. CPU time, not wall time: the
    documents are checked side by side on a machine that may be busy with other work."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(args, stdout=out, stderr=err)
        try:
            _, status, usage = os.wait4(process.pid, 0)
        except BaseException:
            process.kill()
            raise
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        r = subprocess.CompletedProcess(args, process.returncode, out.read(), err.read())
    return r, usage.ru_utime + usage.ru_stime


def tsv_totals(rows):
    """objects, classes, objects read and unread classes from the "class" rows."""
    totals = [0, 0, 0, 0]
    for row in rows:
        if row[0] == "class":
            objects, read = int(row[2]), int(row[3])
            totals[0] += objects
            totals[1] += 1
            totals[2] += read
            totals[3] += read == 0
    return totals


def text_totals(lines):
    """The same four counts as the text form states them, or None when a line is missing."""
    objects = next((re.fullmatch(r"objects: (\d+) in (\d+) classes; (\d+) read", l) for l in lines
                    if l.startswith("objects: ")), None)
    unread = next((re.fullmatch(r"classes not read \((\d+); class: objects\):", l) for l in lines
                   if l.startswith("classes not read (")), None)
    if not objects or not unread:
        return None
    return [int(objects.group(1)), int(objects.group(2)), int(objects.group(3)), int(unread.group(1))]


def check(doc):
    quib = _quib()
    if quib is None:
        return []
    failures = []
    text, text_seconds = _timed([quib, "audit", doc.path])
    tsv, tsv_seconds = _timed([quib, "audit", "--tsv", doc.path])
    for name, r in (("audit", text), ("audit --tsv", tsv)):
        if r.returncode != 0 or r.stderr:
            failures.append(f"{name} exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
    if failures:
        return failures

    lines = text.stdout.decode(errors="replace").split("\n")
    rows = [line.split("\t") for line in tsv.stdout.decode(errors="replace").split("\n") if line]
    stated = text_totals(lines)
    counted = tsv_totals(rows)
    if stated != counted:
        failures.append(f"text counts {stated} (objects, classes, read, unread classes) "
                        f"differ from the rows' {counted}")
    warnings = ["\t".join(row[1:]) for row in rows if row[0] == "warning"]
    expected = [w.replace("\t", " ") for w in doc.warnings]
    if warnings != expected:
        failures.append(f"warning rows differ from convert's warnings: {len(warnings)} rows, "
                        f"{len(expected)} warnings")
    if any(row[0] == "error" for row in rows):
        failures.append("the conversion failed in the audit but not in convert")

    size = os.path.getsize(doc.path)
    if size < TIMED_FROM_BYTES:
        return failures
    _, convert_seconds = _timed([quib, "convert", doc.path, os.devnull])
    audit_seconds = max(text_seconds, tsv_seconds)
    _timings[doc.path] = (size, audit_seconds, convert_seconds)
    if audit_seconds > TIME_FACTOR * convert_seconds + TIME_SLACK:
        failures.append(f"audit took {audit_seconds:.2f} s of CPU, a conversion {convert_seconds:.2f} s")
    return failures


def report(doc):
    """The audit's time against a conversion's, for the documents timed."""
    if doc.path not in _timings:
        return []
    size, audit_seconds, convert_seconds = _timings[doc.path]
    return [f"{os.path.basename(doc.path)} ({size} bytes): CPU time, audit {audit_seconds:.2f} s, "
            f"convert {convert_seconds:.2f} s"]
