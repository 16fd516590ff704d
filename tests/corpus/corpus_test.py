#!/usr/bin/env python3
"""Runs quib on every INDD file below $QUIB_CORPUS and checks what it must survive."""
import os
import subprocess
import sys

SKIP = 77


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
    failures = []
    for path in files:
        failures += check_inspection(quib, path)
    print(f"corpus: {len(files)} INDD files, {len(failures)} failures")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
