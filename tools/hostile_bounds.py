#!/usr/bin/env python3
"""Measures quib on the hostile documents whose packages or runs used to grow without bound:
for each document, each command and each quib given, how the run ended, the CPU seconds
(user+sys of the child), the peak resident memory and the number of stderr lines. Every command
keeps the same bounds: under 2 s of CPU, 512 MiB and 250 stderr lines, and no file left behind;
a run that fails ends with status 1 and one stderr line. `convert` writes a package of at most
20 times the input and 16 MiB whose references pass tests/corpus/checks/references.py, or fails;
`audit` writes a report, whose conversion fails, if at all, at that ceiling or as convert's
does; `info`, `uids`, `objects` and `xmp`, and `object` and `dump` of the object a shape's users
share (their output to /dev/null), end by their own word, status 0 or 1. A shape aimed at what
it costs (CONTROLS) is run just after its control, a document of the same size that differs only
in what is aimed, and its row gives its CPU as a multiple of the control's.

usage: hostile_bounds.py (--make-hostile BIN | --folder DIR) [--before QUIB] [--after QUIB]
                         [--runs N] [--limit-gib G] [--limit-cpu S] [--deep-flat [N]]
                         [--shapes SHAPE...] [--commands COMMAND...]

  --make-hostile BIN  writes the documents with build/tests/make_hostile into a temporary folder
  --folder DIR        takes the documents that make_hostile already wrote to DIR
  --runs N            the median CPU and peak of N runs of each (default 1)
  --limit-gib G       address-space limit of every run, so that a runaway run fails instead of
                      taking the machine's memory (default 2)
  --limit-cpu S       CPU-seconds limit of every run, which ends a runaway run with a signal
                      (default 120)
  --deep-flat [N]     instead of the table: N alternating runs (default 7) of the deep and the
                      flat 6,000-frame groups converted with the --after quib, their median CPU
                      and ratio
  --shapes SHAPE...   only these documents (default: every one below)
  --commands CMD...   only these commands (default: convert audit info uids objects xmp object
                      dump; object and dump only on the shapes of SHARED_UIDS)

Build the release quib and the generator first:
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=ON && cmake --build build -j3 --target quib make_hostile
Runs one at a time, never in parallel: CPU and peak are only comparable on a quiet machine.
A peak counts this script's own resident memory (about 11 MiB) from before quib starts."""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile

SHAPES = """deep_groups_54000 flat_group_54000 minimal_frames_54000 deep_groups_6000 flat_group_6000
minimal_frames_6000 quoted_character_styles quoted_group_table quoted_group_table_large
quoted_colour_names long_colour_name long_colour_name_large long_font_family_name
long_font_family_name_large long_font_family_names long_language_names long_numbering_list_names
long_numbering_list_names_large long_toc_style_name long_toc_style_name_large
long_text_variable_text""".split()
# BasedOn chains used by many objects.
SHAPES += """object_style_chain_1000 object_style_chain_2000 cell_style_chain_4000 cell_style_chain_20000
table_style_chain_20000""".split()
# Resources that name one long name in the resource parts themselves.
SHAPES += """gradient_stops_3x60000 gradient_stops_2x50000 colour_groups_40000 colour_group_entries_500000
mixed_ink_members_3000 composite_font_entries_28000 bullets_of_a_long_family_175000""".split()
# Many objects referring to one object's long data.
SHAPES += """tints_of_long_colour_2000 tints_of_long_colour_10000 tints_of_long_colour_20000 master_columns
master_columns_large referring_families referring_families_large long_section_strings
long_master_prefix""".split()
# Uses that each counted a long run, scanned every cell or a long list.
SHAPES += """long_run_text_sources long_run_endnote_ranges long_run_xml_markers bare_xml_markers_80000
sources_fitting_no_cell long_text_variable_instances long_category_list""".split()
# One link object named by many graphics.
SHAPES += ["images_sharing_a_long_link"]
# One shared object of many chunks asked for one chunk per user.
SHAPES += """chunks_of_a_before_grouping_layer chunks_of_a_frame_content chunks_of_a_thread_frame
chunks_of_a_wrap_contour chunks_of_a_toc_holder chunks_of_a_page_colour""".split()
# One long attribute list searched per cell or per frame.
SHAPES += """cell_record_100x100 cell_record_150x150 cell_record_200x200 fitting_list_of_30000_frames
fitting_lists_of_one_frame""".split()
# A document-wide collection searched per item or range.
SHAPES += """colours_10000_frames colours_15000_frames colours_16000_grouped_frames
empty_font_styles""".split()
# One object's data shared by many referrers, or one record by many objects.
SHAPES += """contour_of_10000_points contour_of_100000_points row_list_of_10000_rows row_list_of_45000_rows
paragraph_list_of_10000_ranges paragraph_list_of_60000_ranges stroke_styles_sharing_a_record_600
stroke_styles_sharing_a_record_2000""".split()
# A byte that once stopped the lossy decoder from advancing.
SHAPES += ["link_named_by_a_stray_byte"]
# Frames under one long page-item base list, flat or in nested groups, which the audit worked out
# per frame and per group; families sharing one long name, weighed once per family.
SHAPES += """base_list_4000_frames base_list_6000_frames base_list_20000_frames base_list_in_99_groups
base_list_in_one_group families_of_one_long_name_40000""".split()
# One broken chain of records named by many records, or shared by many tables as their cell data.
SHAPES += """broken_chain_16384_named_2500 broken_chain_32768_named_5000 broken_chain_65535_named_5000
broken_chain_65535_named_5000_unclassed broken_chain_65535_named_20000 broken_chain_65535_named_55000
broken_cell_data_2000_tables broken_cell_data_4000_tables broken_cell_data_8000_tables""".split()
# Names and UIDs aimed at the hashes of the program's tables, and what happens once too often:
# each shape beside its control of the same size (CONTROLS), which differs only in what is aimed.
AIMED = """registry_xml_tags_54000 registry_character_styles_30000 registry_colours_20000
library_xml_attributes_110000 library_xml_tags_48000 library_text_variables_34000
library_document_users_110000 library_font_styles_42000 library_tinted_colours_17500
library_composite_fonts_17000
bucket_xml_tags_41000 bucket_frames_listed_again bucket_pages_in_tab_orders
shared_cell_data_4000_tables shared_cell_data_18000_tables line_feed_attributes_small
line_feed_attributes long_style_in_backing_story""".split()
# One object style whose swatches have the longest names, applied by every frame, beside a style
# naming a short colour; among many swatches and among few.
AIMED += ["style_swatches_40000", "style_swatches_few_40000"]
# The same beside page-item defaults naming three short colours, which each frame compares with its
# style's values, and in groups of one frame.
AIMED += ["style_swatches_defaults_40000", "style_swatches_defaults_grouped_20000"]
# A 65,000-letter colour named by 12,000 groups, whose first writing passes the ceiling paying its
# uses until the budget refuses them, and by 30,000 to 44,000 frames from the defaults, whose parts
# grow to near the ceiling; each beside its control naming a short colour.
AIMED += """groups_long_colour_12000 defaults_long_colour_30000 defaults_long_colour_36000
defaults_long_colour_40000 defaults_long_colour_44000""".split()
CONTROLS = {shape: shape + "_control" for shape in AIMED}
# A colour of 65,000 letters that page items write from the defaults or their members' style, or
# compare with their style's and do not write; what the budget of name uses pays for.
SHAPES += """defaults_long_colour_2000 groups_long_colour_2000 equal_fills_long_colour_2000
equal_fills_600_letters_8000 equal_shadows_long_colour_2000""".split()
# 8,000 text variable instances naming a 600-letter variable that no variable is.
SHAPES += ["missing_variable_instances_8000"]
for shape in AIMED:
    SHAPES += [CONTROLS[shape], shape]

# The object that a shape's users share, which `object` and `dump` read: kSharedObject of
# hostile_lookup_fixtures.hpp and kSharedData of hostile_share_fixtures.hpp (the first of the
# stroke styles); kSharedRowTable and kSharedParagraphBlock there.
SHARED_UIDS = {shape: 0x40 for shape in """chunks_of_a_before_grouping_layer chunks_of_a_frame_content
chunks_of_a_thread_frame chunks_of_a_wrap_contour chunks_of_a_toc_holder chunks_of_a_page_colour
fitting_list_of_30000_frames fitting_lists_of_one_frame empty_font_styles contour_of_10000_points
contour_of_100000_points stroke_styles_sharing_a_record_600
stroke_styles_sharing_a_record_2000""".split()}
SHARED_UIDS.update({"row_list_of_10000_rows": 0x201, "row_list_of_45000_rows": 0x201,
                    "paragraph_list_of_10000_ranges": 0x53, "paragraph_list_of_60000_ranges": 0x53})
# The base list that the base-list shapes' frames share (kBaseListObject of
# hostile_audit_fixtures.cpp), and the family that the others refer to (kFamily of
# hostile_copy_fixtures.cpp).
SHARED_UIDS.update({shape: 0x80 for shape in """base_list_4000_frames base_list_6000_frames
base_list_20000_frames base_list_in_99_groups base_list_in_one_group""".split()})
SHARED_UIDS["families_of_one_long_name_40000"] = 0x100
# The broken chain itself: kBrokenChain of hostile_failure_fixtures.hpp.
SHARED_UIDS.update({shape: 0x100 for shape in SHAPES if shape.startswith("broken_")})
# Of the aimed shapes and their controls: the first named object (kFirstNamed of
# hostile_hash_fixtures.hpp, kLongStyle of hostile_once_fixtures.hpp), the object holding the
# XML elements (kXmlNodeObject there), the one spread (kSpread) and the shared cell data
# (kSharedCellData).
AIMED_UIDS = {shape: 0x1000 for shape in AIMED if shape.startswith(("registry_", "library_", "long_style"))}
AIMED_UIDS.update({"bucket_xml_tags_41000": 0x54, "bucket_frames_listed_again": 3,
                   "bucket_pages_in_tab_orders": 3, "line_feed_attributes_small": 0x54,
                   "line_feed_attributes": 0x54, "shared_cell_data_4000_tables": 0x300,
                   "shared_cell_data_18000_tables": 0x300})
for shape, uid in AIMED_UIDS.items():
    SHARED_UIDS[shape] = SHARED_UIDS[CONTROLS[shape]] = uid
# Objects the database holds no data for: 900,000 named once by the spread list, or one named by
# every frame, beside its control whose object holds its data (kMissingLayer of
# hostile_missing_fixtures.hpp, which `object` and `dump` read).
SHAPES += ["spreads_without_data_900000"]
for shape in ["frames_naming_a_missing_layer_40000"]:
    CONTROLS[shape] = shape + "_control"
    SHAPES += [CONTROLS[shape], shape]
    SHARED_UIDS[shape] = SHARED_UIDS[CONTROLS[shape]] = 0x40

MIB = 1 << 20
MAX_CPU, MAX_PEAK, MAX_LINES = 2.0, 512 * MIB, 250
# Every command that reads a whole document, and those that read one object; each meets the
# same bounds.
COMMANDS = ["convert", "audit", "info", "uids", "objects", "xmp", "object", "dump"]
ONE_OBJECT = {"object", "dump"}
REFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "corpus",
                          "checks", "references.py")


def ceiling(input_bytes):
    return 20 * input_bytes + 16 * MIB


def reference_faults(package):
    """The lines of references.py on the package: one per dangling or repeated reference."""
    check = subprocess.run([sys.executable, REFERENCES, package], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True)
    faults = check.stdout.splitlines()
    if check.returncode != 0 and not faults:
        faults = [f"references.py exited {check.returncode}: {check.stderr.strip()[:200]}"]
    return faults


def run_once(quib, command, document, limit, cpu_limit, uid=None):
    """One run in a fresh folder: its status, output bytes (the package of convert, the report
    of audit), the conversion's failure that an audit reports, last stderr line, CPU seconds,
    peak bytes, stderr lines, the faults references.py finds in a package, and the names it
    left there that it should not have. The inspection commands write to /dev/null; `object`
    and `dump` read the object `uid`."""
    with tempfile.TemporaryDirectory(prefix="hostile_bounds.") as folder:
        out = os.path.join(folder, "out.idml")
        args = [quib, command, document] + ([out] if command == "convert" else [])
        if command in ONE_OBJECT:
            args.append(str(uid))
        with tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as report:
            def limit_run():
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
                resource.setrlimit(resource.RLIMIT_CPU, (cpu_limit, cpu_limit))
            stdout = report if command == "audit" else subprocess.DEVNULL
            child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=stdout, stderr=err,
                                     cwd=folder, preexec_fn=limit_run)
            _, wait_status, usage = os.wait4(child.pid, 0)
            child.returncode = status = os.waitstatus_to_exitcode(wait_status)
            err.seek(0)
            lines = err.read().decode(errors="replace").splitlines()
            report.seek(0)
            head = report.read(1 << 16).decode(errors="replace").split("\n")[:2]
            report_bytes = report.seek(0, os.SEEK_END)
        left = sorted(os.listdir(folder))
        result = {"command": command, "status": status, "output": None, "conversion": None,
                  "last": lines[-1] if lines else "", "cpu": usage.ru_utime + usage.ru_stime,
                  "peak": usage.ru_maxrss * 1024, "lines": len(lines), "references": []}
        if command == "convert":
            if status == 0 and "out.idml" in left:
                result["output"] = os.path.getsize(out)
                result["references"] = reference_faults(out)
            left = [name for name in left if not (status == 0 and name == "out.idml")]
        elif command == "audit" and status == 0:
            result["output"] = report_bytes
            if len(head) > 1 and head[1].startswith("conversion failed: "):
                result["conversion"] = head[1][len("conversion failed: "):]
        result["stray"] = left
        return result


def run(quib, command, document, limit, cpu_limit, runs, uid=None):
    """The median CPU and peak of `runs` runs; the rest from the last run."""
    results = [run_once(quib, command, document, limit, cpu_limit, uid) for _ in range(runs)]
    last = dict(results[-1])
    last["cpu"] = statistics.median(r["cpu"] for r in results)
    last["peak"] = statistics.median(r["peak"] for r in results)
    last["differ"] = len({(r["status"], r["output"], r["conversion"], len(r["references"]))
                          for r in results}) > 1
    return last


def cells(r):
    if r["status"] != 0:
        why = f"signal {-r['status']}" if r["status"] < 0 else f"status {r['status']}"
        outcome = f"{why}: {r['last'][:90]}"
    elif r["command"] == "convert":
        outcome = f"{r['output']:,}"
        if r["references"]:
            outcome += f"; {len(r['references'])} reference faults: {r['references'][0][:80]}"
    elif r["command"] == "audit":
        outcome = f"report {r['output']:,}"
        if r["conversion"] is not None:
            failure = "at the ceiling" if at_ceiling(r["conversion"]) else r["conversion"][:80]
            outcome += f"; conversion failed {failure}"
    else:
        outcome = "ok"
    outcome = outcome.replace("|", "\\|")
    if r["stray"]:
        outcome += " LEFT " + " ".join(r["stray"])
    if r.get("differ"):
        outcome += " (runs differ)"
    return [outcome, f"{r['cpu']:.2f}", f"{r['peak'] / MIB:.0f}", str(r["lines"])]


def times_control(r, control):
    """The run's CPU as a multiple of its control's, for a shape measured beside a control."""
    if control is None:
        return ""
    return f"{r['cpu'] / max(control['cpu'], 0.005):.1f}"


def at_ceiling(failure):
    return failure.startswith("package larger than")


def fits(r, input_bytes):
    if r["status"] != 0:
        if r["status"] == 1 and at_ceiling(r["last"]):
            return "failed at the ceiling"
        return "failed with one line" if one_line_failure(r) else "failed otherwise"
    return "yes" if r["output"] is not None and r["output"] <= ceiling(input_bytes) else "NO"


def one_line_failure(r):
    return r["status"] == 1 and r["lines"] == 1


def faults(r, input_bytes):
    """What breaks the bounds every run must keep: for every command CPU, peak, stderr lines,
    a signal, a failure of more than one line and files left behind; for convert a package
    within the ceiling whose references hold, or a failure; for audit a report, whose
    conversion fails only at the ceiling (or as convert's, which disagree() holds it to), or
    a failure; for the inspection commands an end by their own word (status 0, or 1 with its
    error line)."""
    found = []
    if r["cpu"] > MAX_CPU:
        found.append(f"CPU {r['cpu']:.2f} s")
    if r["peak"] > MAX_PEAK:
        found.append(f"peak {r['peak'] / MIB:.0f} MiB")
    if r["lines"] > MAX_LINES:
        found.append(f"{r['lines']} stderr lines")
    if r["status"] < 0:
        found.append(f"signal {-r['status']}")
    elif r["status"] != 0 and not one_line_failure(r):
        found.append(f"failed with status {r['status']} and {r['lines']} stderr lines: {r['last']}")
    elif r["command"] == "convert" and r["status"] == 0:
        if r["output"] is None or r["output"] > ceiling(input_bytes):
            found.append(f"package {r['output']} over ceiling {ceiling(input_bytes):,}")
        found += [f"reference fault: {line[:160]}" for line in r["references"][:5]]
        if len(r["references"]) > 5:
            found.append(f"{len(r['references']) - 5} more reference faults")
    if r["stray"]:
        found.append("left " + " ".join(r["stray"]))
    return found


def disagree(convert_run, audit_run):
    """The audit runs the conversion as convert does: both fail alike, or neither."""
    if audit_run is None or audit_run["status"] != 0:
        return []
    if convert_run is None:
        failure = audit_run["conversion"]
        return [] if failure is None or at_ceiling(failure) else [
            f"conversion failed otherwise than at the ceiling: {failure}"]
    converted = convert_run["status"] == 0
    audited = audit_run["conversion"] is None
    if converted == audited:
        if converted or at_ceiling(audit_run["conversion"]) or audit_run["conversion"] == convert_run["last"]:
            return []
        return [f"audit's conversion failed with {audit_run['conversion']!r}, convert's with "
                f"{convert_run['last']!r}"]
    return [f"audit's conversion {'succeeded' if audited else 'failed'}, convert's "
            f"{'succeeded' if converted else 'failed'}"]


def with_controls(shapes):
    """The shapes in order, each aimed shape just after its control (added when not asked for)."""
    ordered = []
    for shape in shapes:
        for name in ([CONTROLS[shape]] if shape in CONTROLS else []) + [shape]:
            if name not in ordered:
                ordered.append(name)
    return ordered


def table(folder, shapes, commands, quibs, limit, cpu_limit, runs):
    head = ["shape", "input", "command"]
    for label in quibs:
        head += [f"{label}: package / report / failure", "CPU s", "× control", "peak MiB", "stderr lines"]
    head += ["ceiling", "after ≤ ceiling"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    broken = []
    # Runs by (shape, command, label), so that a shape's row can give its CPU beside its control's,
    # measured just before it.
    measured = {}
    for shape in with_controls(shapes):
        document = os.path.join(folder, shape + ".indd")
        size = os.path.getsize(document)
        after = {}
        for command in commands:
            uid = SHARED_UIDS.get(shape)
            if command in ONE_OBJECT and uid is None:
                continue
            row = [shape, f"{size:,}", command if uid is None or command not in ONE_OBJECT
                   else f"{command} {uid:#x}"]
            verdict = ""
            for label, quib in quibs.items():
                r = run(quib, command, document, limit, cpu_limit, runs, uid)
                measured[(shape, command, label)] = r
                figures = cells(r)
                control = measured.get((CONTROLS.get(shape), command, label))
                row += figures[:2] + [times_control(r, control)] + figures[2:]
                if label == "after":
                    after[command] = r
                    broken += [f"{shape} {command}: {f}" for f in faults(r, size)]
                    if command == "convert":
                        verdict = fits(r, size)
            row += [f"{ceiling(size):,}" if command == "convert" else "", verdict]
            print("| " + " | ".join(row) + " |", flush=True)
        broken += [f"{shape} audit: {f}" for f in disagree(after.get("convert"), after.get("audit"))]
    if "after" in quibs:
        print(f"\nAfter, over {MAX_CPU:.0f} s CPU, {MAX_PEAK // MIB} MiB peak, {MAX_LINES} stderr "
              "lines or the ceiling, a package whose references fail, failed otherwise than with "
              "status 1 and one line (an audit's conversion otherwise than at the ceiling or as "
              "convert's), ended by a signal, or left files behind:")
        print("\n".join(f"- {b}" for b in broken) if broken else "- none")


def deep_flat(folder, quib, limit, cpu_limit, rounds):
    cpu = {"deep_groups_6000": [], "flat_group_6000": []}
    for _ in range(rounds):
        for shape in cpu:
            r = run_once(quib, "convert", os.path.join(folder, shape + ".indd"), limit, cpu_limit)
            if r["status"] != 0:
                sys.exit(f"{shape}: status {r['status']}: {r['last']}")
            cpu[shape].append(r["cpu"])
    deep, flat = (statistics.median(v) for v in cpu.values())
    for shape, values in cpu.items():
        print(f"{shape}: median {statistics.median(values):.3f} s CPU of "
              + ", ".join(f"{v:.3f}" for v in values))
    print(f"deep / flat: {deep / flat:.2f} (at most 2.5: {'yes' if deep / flat <= 2.5 else 'NO'})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--make-hostile")
    source.add_argument("--folder")
    parser.add_argument("--before")
    parser.add_argument("--after")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--limit-gib", type=float, default=2)
    parser.add_argument("--limit-cpu", type=int, default=120)
    parser.add_argument("--deep-flat", type=int, nargs="?", const=7)
    parser.add_argument("--shapes", nargs="+", default=SHAPES)
    parser.add_argument("--commands", nargs="+", default=COMMANDS, choices=COMMANDS)
    args = parser.parse_args()
    quibs = {label: os.path.abspath(q) for label, q in (("before", args.before),
                                                        ("after", args.after)) if q}
    if not quibs or (args.deep_flat and not args.after):
        parser.error("give --after (and --before for the table)")
    limit = int(args.limit_gib * (1 << 30))
    with tempfile.TemporaryDirectory(prefix="hostile_documents.") as written:
        # Absolute: every run starts in a folder of its own.
        folder = os.path.abspath(args.folder) if args.folder else None
        if args.make_hostile:
            subprocess.run([args.make_hostile, written], check=True, stdout=subprocess.DEVNULL)
            folder = written
        if args.deep_flat:
            deep_flat(folder, quibs["after"], limit, args.limit_cpu, args.deep_flat)
        else:
            table(folder, args.shapes, args.commands, quibs, limit, args.limit_cpu, args.runs)


if __name__ == "__main__":
    main()
