"""Tables in story parts: ColumnCount Column children, HeaderRowCount + BodyRowCount +
FooterRowCount Row children when the counts are consistent, cells whose RowSpan x ColumnSpan
rectangles stay inside the grid without overlapping, and unique Self ids."""
import xml.etree.ElementTree as ET


def story_parts(names):
    return [n for n in names if n.startswith("Stories/") and n.endswith(".xml")]


def tables_of(doc):
    """(part, Table element) for every table of every story part, nested ones included."""
    found = []
    for part in story_parts(doc.names):
        root = doc.xml(part)
        if root is None:
            continue
        found.extend((part, table) for table in root.iter("Table"))
    return found


def count(table, name):
    try:
        return int(table.get(name, ""))
    except ValueError:
        return None


def table_failures(part, table):
    where = f"{part}: table {table.get('Self')}"
    failures = []
    rows = [e for e in table if e.tag == "Row"]
    columns = [e for e in table if e.tag == "Column"]
    cells = [e for e in table if e.tag == "Cell"]
    column_count = count(table, "ColumnCount")
    if column_count != len(columns):
        failures.append(f"{where}: ColumnCount {column_count} but {len(columns)} Column elements")
    header, body, footer = (count(table, n) for n in ("HeaderRowCount", "BodyRowCount",
                                                        "FooterRowCount"))
    if None in (header, body, footer):
        failures.append(f"{where}: row counts missing")
    elif header + footer <= len(rows) and header + body + footer != len(rows):
        failures.append(f"{where}: {header} + {body} + {footer} rows but {len(rows)} Row elements")
    taken = set()
    for cell in cells:
        try:
            column, row = (int(x) for x in cell.get("Name", "").split(":"))
            row_span, column_span = int(cell.get("RowSpan")), int(cell.get("ColumnSpan"))
        except (TypeError, ValueError):
            failures.append(f"{where}: cell {cell.get('Self')} has no grid position")
            break
        if row_span < 1 or column_span < 1 or row + row_span > len(rows) or \
                column + column_span > len(columns):
            failures.append(f"{where}: cell {cell.get('Name')} spans {row_span}x{column_span} "
                            f"past the {len(rows)}x{len(columns)} grid")
            break
        slots = {(r, c) for r in range(row, row + row_span)
                 for c in range(column, column + column_span)}
        if slots & taken:
            failures.append(f"{where}: cell {cell.get('Name')} overlaps another")
            break
        taken |= slots
    return failures


def check(doc):
    failures = []
    for part, table in tables_of(doc):
        failures.extend(table_failures(part, table))
    for part in story_parts(doc.names):
        root = doc.xml(part)
        if root is None:
            continue
        seen = set()
        for e in root.iter():
            self_id = e.get("Self")
            if self_id is None or e.tag not in ("Table", "Row", "Column", "Cell"):
                continue
            if self_id in seen:
                failures.append(f"{part}: Self {self_id} appears twice")
                break
            seen.add(self_id)
    return failures


def report(doc):
    tables = tables_of(doc)
    if not tables:
        return []
    rows = sum(len([e for e in t if e.tag == "Row"]) for _, t in tables)
    cells = sum(len([e for e in t if e.tag == "Cell"]) for _, t in tables)
    merged = sum(1 for _, t in tables for e in t if e.tag == "Cell" and
                 (e.get("RowSpan") != "1" or e.get("ColumnSpan") != "1"))
    lines = [f"tables: {len(tables)} written, {rows} rows, {cells} cells ({merged} merged)"]
    twin = doc.twin()
    if twin is not None:
        theirs = [t for n in story_parts(twin.namelist())
                  for t in (doc.twin_xml(n).iter("Table") if doc.twin_xml(n) is not None else [])]
        their_cells = sum(len([e for e in t if e.tag == "Cell"]) for t in theirs)
        lines.append(f"tables ({doc.twin_kind} twin): {len(theirs)} tables, {their_cells} cells")
    return lines
