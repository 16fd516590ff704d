#!/usr/bin/env python3
"""Checks every element, attribute, Properties child and sub-element of the embedded default-value
documents against the IDML RELAX NG (compact) schema that the authoring application generated.

Usage: values_schema_test.py VALUES_DIR
The schema is the shared folder's, beside the clone: without it the test is skipped (77) with the
reason, or fails under CI (QUIB_CI)."""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import schema_tool  # noqa: E402
DOCUMENTS = ["ObjectStyleValues", "ElementValues", "RootStyleValues", "PreferenceValues"]
# Names of ours that are no IDML element or attribute.
HOLDERS = {"Preferences"}      # holds the preference elements of ElementValues
MARKERS = {"Present"}          # "every designmap of these versions has it"

TOKEN = re.compile(r'"[^"]*"|#[^\n]*|(\w+_Object)\s*=\s*element\s+([\w:]+)\s*\{|'
                   r'element\s+([\w:]+)\s*\{|attribute\s+([\w:]+)\s*\{|(\w+)_Object\b|\{|\}')


class Schema:
    def __init__(self):
        self.attributes = collections.defaultdict(set)
        self.properties = collections.defaultdict(set)
        self.children = collections.defaultdict(set)
        self.references = collections.defaultdict(set)  # element -> names of X_Object used
        self.objects = {}                                # X_Object -> element name

    def read(self, text):
        # Each open brace: ("element", name), ("attribute", name) or ("other", None).
        stack = []

        def owner():
            for kind, name in reversed(stack):
                if kind == "attribute":
                    return None
                if kind == "element":
                    return name
            return None

        for m in TOKEN.finditer(text):
            token = m.group(0)
            if token.startswith('"') or token.startswith("#"):
                continue
            if m.group(1):  # "X_Object = element Name {"
                self.objects[m.group(1)] = m.group(2)
                self.open_element(stack, owner(), m.group(2))
            elif m.group(3):
                self.open_element(stack, owner(), m.group(3))
            elif m.group(4):
                current = owner()
                if current:
                    self.attributes[current].add(m.group(4))
                stack.append(("attribute", m.group(4)))
            elif m.group(5):
                current = owner()
                if current:
                    self.references[current].add(m.group(5) + "_Object")
            elif token == "{":
                stack.append(("other", None))
            elif token == "}":
                if stack:
                    stack.pop()

    def open_element(self, stack, parent, name):
        if parent == "Properties":
            # The element that the Properties belong to is the one below it on the stack.
            enclosing = [n for k, n in stack if k == "element"]
            holder = enclosing[-2] if len(enclosing) >= 2 else None
            if holder:
                self.properties[holder].add(name)
        elif parent:
            self.children[parent].add(name)
        stack.append(("element", name))

    def resolve(self):
        for element, refs in self.references.items():
            for ref in refs:
                if ref in self.objects:
                    self.children[element].add(self.objects[ref])

    def known(self, name):
        return name in self.attributes or name in self.children or name in self.properties or \
            name in self.objects.values()


def load_schema(folder):
    schema = Schema()
    count = 0
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(".rnc"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    schema.read(f.read())
                count += 1
    schema.resolve()
    return schema, count


def check_element(schema, element, where, problems, parent=None):
    name = element.tag
    here = f"{where}/{name}"
    if name in HOLDERS:
        for child in element:
            check_element(schema, child, here, problems)
        return
    if not schema.known(name):
        problems.append(f"{here}: no element {name} in the schema")
        return
    if parent is not None and name not in schema.children[parent]:
        problems.append(f"{here}: the schema has no {name} inside {parent}")
    for attribute in element.attrib:
        if attribute not in MARKERS and attribute not in schema.attributes[name]:
            problems.append(f"{here}: the schema has no attribute {attribute} on {name}")
    for child in element:
        if child.tag == "Properties":
            for prop in child:
                if prop.tag not in schema.properties[name]:
                    problems.append(f"{here}: the schema has no Properties/{prop.tag} on {name}")
        else:
            check_element(schema, child, here, problems, parent=name)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    values_dir = sys.argv[1]
    if not schema_tool.can_check(schema_tool.SCHEMA):
        return schema_tool.closing_status("values schema test", False)
    schema, files = load_schema(schema_tool.schema_folder())
    if files == 0:
        print(f"FAIL no .rnc files below {schema_tool.schema_folder()}")
        return 1
    problems = []
    checked = failed = 0
    for document in DOCUMENTS:
        root = ET.parse(os.path.join(values_dir, document + ".xml")).getroot()
        for index, block in enumerate(root):
            where = f"{document}/{block.tag}[{index}]"
            for element in block:
                before = len(problems)
                check_element(schema, element, where, problems)
                checked += 1
                failed += len(problems) > before
    for problem in problems:
        print("FAIL", problem)
    print(f"values schema: {checked} block entries checked against {files} schema files")
    print(f"{checked - failed} passed, {failed} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
