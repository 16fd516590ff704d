#!/usr/bin/env python3
"""Measures `quib convert` on the hostile documents whose packages used to grow without bound:
for each document and each quib given, the package's bytes (or the one error line when the run
fails), the CPU seconds (user+sys of the child), the peak resident memory and the number of
stderr lines, against the package ceiling of 20 times the input and 16 MiB. A failed run must
leave nothing in its output folder, a successful one only its package.

usage: hostile_bounds.py (--make-hostile BIN | --folder DIR) [--before QUIB] [--after QUIB]
                         [--runs N] [--limit-gib G] [--deep-flat [N]] [--shapes SHAPE...]

  --make-hostile BIN  writes the documents with build/tests/make_hostile into a temporary folder
  --folder DIR        takes the documents that make_hostile already wrote to DIR
  --runs N            the median CPU and peak of N runs of each (default 1)
  --limit-gib G       address-space limit of every run, so that a runaway run fails instead of
                      taking the machine's memory (default 2)
  --deep-flat [N]     instead of the table: N alternating runs (default 7) of the deep and the
                      flat 6,000-frame groups with the --after quib, their median CPU and ratio
  --shapes SHAPE...   only these documents (default: every one below)

Build the release quib and the generator first:
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j4 --target quib make_hostile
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

MIB = 1 << 20
MAX_CPU, MAX_PEAK, MAX_LINES = 2.0, 512 * MIB, 250


def ceiling(input_bytes):
    return 20 * input_bytes + 16 * MIB


def convert_once(quib, document, limit):
    """One run in a fresh folder: its status, package bytes, last stderr line, CPU seconds,
    peak bytes, stderr lines, and the names it left there that it should not have."""
    with tempfile.TemporaryDirectory(prefix="hostile_bounds.") as folder:
        out = os.path.join(folder, "out.idml")
        with tempfile.TemporaryFile() as err:
            def limit_memory():
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            child = subprocess.Popen([quib, "convert", document, out], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=err,
                                     preexec_fn=limit_memory)
            _, wait_status, usage = os.wait4(child.pid, 0)
            child.returncode = status = os.waitstatus_to_exitcode(wait_status)
            err.seek(0)
            lines = err.read().decode(errors="replace").splitlines()
        left = sorted(os.listdir(folder))
        package = os.path.getsize(out) if status == 0 and "out.idml" in left else None
        stray = [name for name in left if not (status == 0 and name == "out.idml")]
        return {"status": status, "package": package, "last": lines[-1] if lines else "",
                "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss * 1024,
                "lines": len(lines), "stray": stray}


def convert(quib, document, limit, runs):
    """The median CPU and peak of `runs` runs; the rest from the last run."""
    results = [convert_once(quib, document, limit) for _ in range(runs)]
    last = dict(results[-1])
    last["cpu"] = statistics.median(r["cpu"] for r in results)
    last["peak"] = statistics.median(r["peak"] for r in results)
    last["differ"] = len({(r["status"], r["package"]) for r in results}) > 1
    return last


def cells(r):
    if r["status"] == 0:
        outcome = f"{r['package']:,}"
    else:
        why = f"signal {-r['status']}" if r["status"] < 0 else f"status {r['status']}"
        outcome = f"{why}: {r['last'][:90]}".replace("|", "\\|")
    if r["stray"]:
        outcome += " LEFT " + " ".join(r["stray"])
    if r.get("differ"):
        outcome += " (runs differ)"
    return [outcome, f"{r['cpu']:.2f}", f"{r['peak'] / MIB:.0f}", str(r["lines"])]


def at_ceiling(r):
    return r["status"] == 1 and r["last"].startswith("package larger than")


def fits(r, input_bytes):
    if r["status"] != 0:
        return "failed at the ceiling" if at_ceiling(r) else "failed otherwise"
    return "yes" if r["package"] is not None and r["package"] <= ceiling(input_bytes) else "NO"


def faults(r, input_bytes):
    """What breaks the bounds every run must keep."""
    found = []
    if r["cpu"] > MAX_CPU:
        found.append(f"CPU {r['cpu']:.2f} s")
    if r["peak"] > MAX_PEAK:
        found.append(f"peak {r['peak'] / MIB:.0f} MiB")
    if r["lines"] > MAX_LINES:
        found.append(f"{r['lines']} stderr lines")
    if r["status"] == 0 and (r["package"] is None or r["package"] > ceiling(input_bytes)):
        found.append(f"package {r['package']} over ceiling {ceiling(input_bytes):,}")
    if r["status"] != 0 and not at_ceiling(r):
        found.append(f"failed otherwise than at the ceiling: {r['last']}")
    if r["stray"]:
        found.append("left " + " ".join(r["stray"]))
    return found


def table(folder, shapes, quibs, limit, runs):
    head = ["shape", "input"]
    for label in quibs:
        head += [f"{label}: package / failure", "CPU s", "peak MiB", "stderr lines"]
    head += ["ceiling", "after ≤ ceiling"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    broken = []
    for shape in shapes:
        document = os.path.join(folder, shape + ".indd")
        size = os.path.getsize(document)
        row = [shape, f"{size:,}"]
        for label, quib in quibs.items():
            r = convert(quib, document, limit, runs)
            row += cells(r)
            if label == "after":
                broken += [f"{shape}: {f}" for f in faults(r, size)]
                verdict = fits(r, size)
        row += [f"{ceiling(size):,}", verdict if "after" in quibs else ""]
        print("| " + " | ".join(row) + " |", flush=True)
    if "after" in quibs:
        print(f"\nAfter, over {MAX_CPU:.0f} s CPU, {MAX_PEAK // MIB} MiB peak, {MAX_LINES} stderr "
              "lines or the ceiling, failed otherwise than at the ceiling, or left files behind:")
        print("\n".join(f"- {b}" for b in broken) if broken else "- none")


def deep_flat(folder, quib, limit, rounds):
    cpu = {"deep_groups_6000": [], "flat_group_6000": []}
    for _ in range(rounds):
        for shape in cpu:
            r = convert_once(quib, os.path.join(folder, shape + ".indd"), limit)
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
    parser.add_argument("--deep-flat", type=int, nargs="?", const=7)
    parser.add_argument("--shapes", nargs="+", default=SHAPES)
    args = parser.parse_args()
    quibs = {label: os.path.abspath(q) for label, q in (("before", args.before),
                                                        ("after", args.after)) if q}
    if not quibs or (args.deep_flat and not args.after):
        parser.error("give --after (and --before for the table)")
    limit = int(args.limit_gib * (1 << 30))
    with tempfile.TemporaryDirectory(prefix="hostile_documents.") as written:
        folder = args.folder
        if args.make_hostile:
            subprocess.run([args.make_hostile, written], check=True, stdout=subprocess.DEVNULL)
            folder = written
        if args.deep_flat:
            deep_flat(folder, quibs["after"], limit, args.deep_flat)
        else:
            table(folder, args.shapes, quibs, limit, args.runs)


if __name__ == "__main__":
    main()
