#!/usr/bin/env python3
"""Runs fuzz targets for a bounded time on seeds made for each.

Usage: run_fuzz.py [--smoke] [--seconds N] [--seeds K] [--jobs J] [--seed-maker PATH]
                   [--check-packages QUIB] BUILD_DIR TARGET...

Each target starts from seeds of its kind, made afresh in the build folder (they are
never committed):
- documents (convert_fuzz, audit_fuzz): the bundled sample and the small documents that
  the fixture builder's make_fuzz_seeds writes (BUILD_DIR/fuzz/make_fuzz_seeds unless
  --seed-maker names it), at most 96 KB each, where the smallest corpus documents
  are over 300 KB; without the seed maker, the K smallest corpus documents instead;
- corpus (inspect_fuzz): the bundled sample and the K smallest INDD files below
  QUIB_CORPUS (or ../shared/corpus beside the repository);
- texts (decoders_fuzz): a few short strings as the documents store them, run with
  inputs of at most 1 KB, some hundred thousand a second.
Each target keeps the inputs it finds in BUILD_DIR/fuzz/corpus/TARGET, so later runs go
on from there; --smoke (the run of `make test`) starts from the seeds alone each time, in
BUILD_DIR/fuzz/smoke/TARGET, and is skipped (77) when QUIB_CORPUS is unset. Two targets
run at a time (--jobs), one process each.

A run fails on a crash, a sanitizer report, an input that takes more than 5 seconds or
more than 2 GB: the script prints the reproducer's path and exits 1. With --check-packages,
a document target's run then converts the last PACKAGES_CHECKED inputs it kept with QUIB
and holds each package written to tests/corpus/checks/references.py; a reference that
names nothing or a repeated Self fails the run too. It prints the
executions, executions per second and coverage of each target."""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.indd")
DEFAULT_CORPUS = os.path.join(SOURCE_DIR, "..", "shared", "corpus")
LIMITS = ["-timeout=5", "-rss_limit_mb=2048", "-malloc_limit_mb=2048"]
REFERENCES = os.path.join(SOURCE_DIR, "tests", "corpus", "checks", "references.py")
# Enough inputs to meet the fuzzer's latest finds, few enough to stay a few seconds.
PACKAGES_CHECKED = 12


# The seeds of each target, and options of its own; a target not named
# here starts from documents.
SEED_KINDS = {"inspect_fuzz": "corpus", "decoders_fuzz": "texts"}
TARGET_OPTIONS = {"decoders_fuzz": ["-max_len=1024"]}


def smallest_documents(corpus, count):
    found = []
    for folder, _, files in os.walk(corpus):
        for name in files:
            if name.lower().endswith(".indd"):
                path = os.path.join(folder, name)
                found.append((os.path.getsize(path), path))
    return [path for _, path in sorted(found)[:count]]


def utf16_string(order, text, flag=0, tag=2):
    """A flag and string as documents store them, in 16-bit text segments."""
    units = text.encode("utf-16-le" if order == "little" else "utf-16-be")
    count = len(units) // 2
    word = (tag << 8 | flag).to_bytes(2, order)
    return (word + b"\0" + count.to_bytes(2, order) +
            (0x8000 | count).to_bytes(2, order) + units)


def text_seeds():
    return [
        "a\u00e9\u20ac\U0001F600c".encode(),
        b"a\xff\xc0\xafc\xe2\x82\xf4\x90\x80",
        utf16_string("little", "Name\U0001F600"),
        utf16_string("big", "urn:uuid:0f3c", flag=1),
        b"<xmpTPg:Colorants><rdf:li><xmpG:swatchName>K</xmpG:swatchName><xmpG:mode>CMYK"
        b"</xmpG:mode><xmpG:black>1.5e2</xmpG:black></rdf:li>"
        b"<xmp:CreateDate>2020-01-02T03:04:05.6+01:00</xmp:CreateDate>",
        b"a<D83D><DE00>c (^t)+12 4294967295",
    ]


def make_seeds(seeds, kind, corpus, count, seed_maker):
    shutil.rmtree(seeds, ignore_errors=True)
    os.makedirs(seeds)
    if kind == "texts":
        for i, data in enumerate(text_seeds()):
            with open(os.path.join(seeds, f"text-{i:02d}"), "wb") as f:
                f.write(data)
        return seeds, len(text_seeds())
    sources = [SAMPLE] if os.path.isfile(SAMPLE) else []
    made = 0
    if kind == "documents" and seed_maker and os.path.isfile(seed_maker):
        subprocess.run([seed_maker, seeds], check=True)
        made = len(os.listdir(seeds))
    elif corpus and os.path.isdir(corpus):
        sources += smallest_documents(corpus, count)
    for i, path in enumerate(sources):
        shutil.copyfile(path, os.path.join(seeds, f"seed-{i:02d}-{os.path.basename(path)}"))
    return seeds, made + len(sources)


def summary(name, log):
    """The executions, speed, coverage and peak memory that libFuzzer reported."""
    def last(pattern):
        found = re.findall(pattern, log, re.M)
        return found[-1] if found else "?"
    runs = last(r"^stat::number_of_executed_units:\s*(\d+)")
    speed = last(r"^stat::average_exec_per_sec:\s*(\d+)")
    rss = last(r"^stat::peak_rss_mb:\s*(\d+)")
    cov = last(r"\bcov: (\d+)")
    ft = last(r"\bft: (\d+)")
    corp = last(r"\bcorp: (\d+/\S+)")
    return (f"{name}: {runs} executions, {speed} exec/s, cov {cov}, ft {ft}, "
            f"corpus {corp}, peak RSS {rss} MB")


def start(target, fuzz_dir, seeds, args):
    """Starts one target's run on its seeds; the run's state, for finish()."""
    name = os.path.basename(target)
    work = os.path.join(fuzz_dir, "corpus", name)
    if args.smoke:
        work = os.path.join(fuzz_dir, "smoke", name, "found")
        shutil.rmtree(work, ignore_errors=True)
    artifacts = os.path.join(fuzz_dir, "artifacts", name)
    os.makedirs(work, exist_ok=True)
    os.makedirs(artifacts, exist_ok=True)
    before = set(os.listdir(artifacts))
    log_path = os.path.join(fuzz_dir, name + ".log")
    log = open(log_path, "w")
    command = [target, f"-max_total_time={args.seconds}", *LIMITS, *TARGET_OPTIONS.get(name, []),
               f"-artifact_prefix={artifacts}/", "-print_final_stats=1", work, seeds]
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
    return name, artifacts, before, log_path, log, process


def finish(name, artifacts, before, log_path, log, process):
    """Waits for one run; True when it failed."""
    status = process.wait()
    log.close()
    with open(log_path, errors="replace") as f:
        text = f.read()
    print(summary(name, text), flush=True)
    found = sorted(set(os.listdir(artifacts)) - before)
    if status == 0 and not found:
        return False
    print(f"{name} FAILED (exit status {status}); log: {log_path}")
    for line in text.splitlines()[-40:]:
        print("  " + line)
    for artifact in found:
        print(f"reproducer: {os.path.join(artifacts, artifact)}")
    return True


def check_packages(quib, name, work):
    """Converts the last inputs a document target kept and runs references.py on each
    package written; True when one fails."""
    inputs = sorted((os.path.join(work, f) for f in os.listdir(work)), key=os.path.getmtime)
    inputs = [f for f in inputs if os.path.isfile(f)][-PACKAGES_CHECKED:]
    out_dir = os.path.join(os.path.dirname(work), "packages")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    checked, faults = 0, []
    for index, path in enumerate(inputs):
        package = os.path.join(out_dir, f"{index}.idml")
        try:
            subprocess.run([quib, "convert", path, package], capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            continue  # the fuzzer holds a run to its time
        if not os.path.exists(package):
            continue  # refused, with its error
        check = subprocess.run([sys.executable, REFERENCES, package], capture_output=True, text=True)
        checked += 1
        if check.returncode != 0:
            lines = (check.stdout or check.stderr).splitlines()
            faults.append(f"{path}: {lines[0] if lines else 'exit status ' + str(check.returncode)}")
    print(f"{name}: references.py on {checked} packages, {len(faults)} failed", flush=True)
    for fault in faults:
        print("  " + fault)
    return bool(faults)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--seeds", type=int, default=4)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--seed-maker", default="")
    parser.add_argument("--check-packages", default="", metavar="QUIB")
    parser.add_argument("build_dir")
    parser.add_argument("targets", nargs="+")
    args = parser.parse_args()

    corpus = os.environ.get("QUIB_CORPUS", "")
    if args.smoke and not (corpus and os.path.isdir(corpus)):
        print("QUIB_CORPUS does not name a folder: no fuzz smoke run")
        return SKIP
    if not corpus:
        corpus = DEFAULT_CORPUS
    fuzz_dir = os.path.join(os.path.abspath(args.build_dir), "fuzz")
    seed_maker = args.seed_maker or os.path.join(fuzz_dir, "make_fuzz_seeds")
    # One folder of seeds per kind; a smoke run's own, since several may run at once.
    seeds_of = {}
    for target in args.targets:
        name = os.path.basename(target)
        kind = SEED_KINDS.get(name, "documents")
        folder = os.path.join(fuzz_dir, "seeds", kind)
        if args.smoke:
            folder = os.path.join(fuzz_dir, "smoke", name, "seeds")
        if folder not in seeds_of.values():
            _, count = make_seeds(folder, kind, corpus, args.seeds, seed_maker)
            print(f"{count} seeds in {folder}")
        seeds_of[target] = folder

    pending = list(args.targets)
    running = []
    failed = False
    while pending or running:
        while pending and len(running) < args.jobs:
            target = pending.pop(0)
            running.append(start(target, fuzz_dir, seeds_of[target], args))
        run = running.pop(0)
        failed = finish(*run) or failed
        name = run[0]
        if args.check_packages and SEED_KINDS.get(name, "documents") == "documents":
            work = os.path.join(fuzz_dir, "smoke" if args.smoke else "corpus", name)
            if args.smoke:
                work = os.path.join(work, "found")
            failed = check_packages(args.check_packages, name, work) or failed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
