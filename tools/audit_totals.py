#!/usr/bin/env python3
"""Sums `quib audit --tsv` over every INDD file below a folder: what the conversion leaves out
of real documents, most often first.

usage: audit_totals.py QUIB FOLDER [--top N] [--rank documents]

Each table counts two ways: over all documents (objects, or occurrences) and the number of
documents where it happens at all; the tables rank by the first unless --rank documents."""
import argparse
import collections
import os
import subprocess
import sys


def audit_rows(quib, path):
    r = subprocess.run([quib, "audit", "--tsv", path], capture_output=True, timeout=1200)
    if r.returncode != 0:
        print(f"{path}: audit exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}",
              file=sys.stderr)
        return None
    return [line.split("\t") for line in r.stdout.decode(errors="replace").split("\n") if line]


class Tally:
    def __init__(self):
        self.amount = collections.Counter()
        self.documents = collections.Counter()

    def add(self, key, amount):
        if amount > 0:
            self.amount[key] += amount
            self.documents[key] += 1

    def lines(self, top, by_documents):
        def rank(key):
            first, second = self.amount[key], self.documents[key]
            return (second, first) if by_documents else (first, second)
        for key in sorted(self.amount, key=lambda k: (tuple(-x for x in rank(k)), k))[:top]:
            yield f"  {' '.join(key):<40} {self.amount[key]:>10} {self.documents[key]:>5}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quib")
    parser.add_argument("folder")
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("--rank", choices=("amount", "documents"), default="amount")
    args = parser.parse_args()
    files = sorted(os.path.join(root, name) for root, _, names in os.walk(args.folder)
                   for name in names if name.lower().endswith(".indd"))

    unread_classes, unread_chunks, unlooked, codes, strands = (Tally() for _ in range(5))
    objects = read = failed = audited = 0
    for path in files:
        rows = audit_rows(args.quib, path)
        if rows is None:
            continue
        audited += 1
        read_classes = set()
        for row in rows:
            if row[0] == "error":
                failed += 1
            elif row[0] == "class":
                objects += int(row[2])
                read += int(row[3])
                if int(row[3]) == 0:
                    unread_classes.add((row[1],), int(row[2]))
                else:
                    read_classes.add(row[1])
            elif row[0] == "chunk" and row[1] in read_classes and int(row[4]) == 0:
                unread_chunks.add((row[1], row[2]), int(row[3]))
            elif row[0] == "attr" and row[4] == "0":
                unlooked.add((row[1] + ",", row[2]), int(row[3]))
            elif row[0] == "code":
                codes.add((row[1] + ",", row[2], row[3]), int(row[4]))
            elif row[0] == "strand":
                strands.add((row[1],), int(row[2]))

    print(f"{audited} of {len(files)} documents audited, {failed} conversions failed; "
          f"{objects} objects, {read} read")
    for title, tally in (("classes never read (objects, documents)", unread_classes),
                         ("chunk tags of read classes never read (objects, documents)", unread_chunks),
                         ("attributes never looked up (occurrences, documents)", unlooked),
                         ("unknown codes (occurrences, documents)", codes),
                         ("strand run kinds not read (runs, documents)", strands)):
        print(title + ":")
        for line in tally.lines(args.top, args.rank == "documents"):
            print(line)
    return 0 if audited == len(files) else 1


if __name__ == "__main__":
    sys.exit(main())
