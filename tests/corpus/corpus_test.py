#!/usr/bin/env python3
"""Runs quib on every INDD file below $QUIB_CORPUS and checks what it must survive."""
import os
import subprocess
import sys

SKIP = 77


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
        run = subprocess.run([quib, "xmp", path], capture_output=True, timeout=120)
        if run.returncode != 0:
            failures.append(f"{path}: xmp exited {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
            continue
        if not run.stdout.startswith(b"<?xpacket begin=") or b"<?xpacket end=" not in run.stdout:
            failures.append(f"{path}: xmp output is not an XMP packet")
    print(f"corpus: {len(files)} INDD files, {len(failures)} failures")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
