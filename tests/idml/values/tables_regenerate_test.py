#!/usr/bin/env python3
"""Checks that the tables derived from the IDML schema are what their tools write today, byte for
byte: src/idml/values/number_ranges_table.cpp (tools/derive_number_ranges.py) and
src/idml/values/allowed_attributes_table.cpp (tools/derive_allowed_attributes.py).

Usage: tables_regenerate_test.py REPO SCHEMA_DIR
Exits 77 (skipped) when SCHEMA_DIR holds no schema, unless QUIB_CI asks for every check."""
import os
import subprocess
import sys
import tempfile

SKIP = 77
TABLES = [("derive_number_ranges.py", "number_ranges_table.cpp"),
          ("derive_allowed_attributes.py", "allowed_attributes_table.cpp")]


def main():
    repo, schema_dir = sys.argv[1], os.path.join(sys.argv[2], "any-version")
    if not os.path.isfile(os.path.join(schema_dir, "datatype.rnc")):
        print(f"no schema below {schema_dir}")
        return 1 if os.environ.get("QUIB_CI", "0") not in ("", "0") else SKIP
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for tool, table in TABLES:
            written = os.path.join(folder, table)
            subprocess.run([sys.executable, os.path.join(repo, "tools", tool), schema_dir, written],
                           check=True, capture_output=True)
            with open(written, "rb") as f, open(os.path.join(repo, "src", "idml", "values", table), "rb") as g:
                if f.read() != g.read():
                    print(f"{table} is not what tools/{tool} writes: run it and commit the result")
                    failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
