#!/usr/bin/env python3
"""Prints the text of the stories of an IDML package: one line per paragraph, a table as
one line per row with its cells apart by " | ". `make demo` runs it on the converted sample.

usage: story_text.py PACKAGE.idml"""
import sys
import textwrap
import xml.etree.ElementTree as ET
import zipfile


class Lines:
    def __init__(self):
        self.lines = []
        self.current = ""

    def end_paragraph(self):
        if self.current:
            self.lines.append(self.current)
        self.current = ""


def cell_text(cell):
    return " ".join("".join(c.text or "" for c in p.iter("Content"))
                    for p in cell.iter("ParagraphStyleRange"))


def walk(element, out):
    """Paragraph text in document order; a table's cells are not text of the story."""
    for child in element:
        if child.tag == "Content":
            out.current += child.text or ""
        elif child.tag == "Br":
            out.end_paragraph()
        elif child.tag == "Table":
            out.end_paragraph()
            rows = {}
            for cell in child.iter("Cell"):
                column, row = (int(n) for n in cell.get("Name", "0:0").split(":"))
                rows.setdefault(row, {})[column] = cell_text(cell)
            for row in sorted(rows):
                out.lines.append("| " + " | ".join(rows[row][c] for c in sorted(rows[row])) + " |")
        else:
            walk(child, out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with zipfile.ZipFile(sys.argv[1]) as package:
        for name in sorted(n for n in package.namelist() if n.startswith("Stories/")):
            out = Lines()
            walk(ET.fromstring(package.read(name)), out)
            out.end_paragraph()
            print(name)
            for line in out.lines:
                print(textwrap.fill(line, 96, initial_indent="    ", subsequent_indent="    "))


if __name__ == "__main__":
    main()
