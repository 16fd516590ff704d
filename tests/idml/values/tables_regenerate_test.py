#!/usr/bin/env python3
"""Checks that the tables derived from the IDML schema are what their tools write today, byte for
byte: src/idml/values/number_ranges_table.cpp (tools/derive_number_ranges.py) and
src/idml/values/allowed_attributes_table.cpp (tools/derive_allowed_attributes.py).

Usage: tables_regenerate_test.py REPO
The schema is the shared folder's, beside the clone: without it the test is skipped (77) with the
reason, or fails under CI (QUIB_CI)."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import schema_tool  # noqa: E402

TABLES = [("derive_number_ranges.py", "number_ranges_table.cpp"),
          ("derive_allowed_attributes.py", "allowed_attributes_table.cpp")]


def main():
    repo = sys.argv[1]
    if not schema_tool.can_check(schema_tool.SCHEMA):
        return schema_tool.closing_status("tables regenerate test", False)
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for tool, table in TABLES:
            written = os.path.join(folder, table)
            subprocess.run([sys.executable, os.path.join(repo, "tools", tool), schema_tool.schema_folder(), written],
                           check=True, capture_output=True)
            with open(written, "rb") as f, open(os.path.join(repo, "src", "idml", "values", table), "rb") as g:
                if f.read() != g.read():
                    print(f"FAIL {table} is not what tools/{tool} writes: run it and commit the result")
                    failed = True
    return schema_tool.closing_status("tables regenerate test", failed)


if __name__ == "__main__":
    sys.exit(main())
