#!/usr/bin/env python3
"""Runs fuzz targets for a bounded time on seeds made from the smaller corpus documents.

Usage: run_fuzz.py [--smoke] [--seconds N] [--seeds K] [--jobs J] BUILD_DIR TARGET...

The seeds are the bundled sample and the K smallest INDD files below QUIB_CORPUS (or
../shared/corpus beside the repository), copied into BUILD_DIR/fuzz/seeds: they live in
the build folder and are never committed. Each target keeps the inputs it finds in
BUILD_DIR/fuzz/corpus/TARGET, so later runs go on from there; --smoke (the run of
`make test`) starts from the seeds alone each time, in BUILD_DIR/fuzz/smoke/TARGET, and is
skipped (77) when QUIB_CORPUS is unset. Two targets run at a time (--jobs), one process each.

A run fails on a crash, a sanitizer report, an input that takes more than 5 seconds or
more than 2 GB: the script prints the reproducer's path and exits 1. It prints the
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


def smallest_documents(corpus, count):
    found = []
    for folder, _, files in os.walk(corpus):
        for name in files:
            if name.lower().endswith(".indd"):
                path = os.path.join(folder, name)
                found.append((os.path.getsize(path), path))
    return [path for _, path in sorted(found)[:count]]


def make_seeds(seeds, corpus, count):
    shutil.rmtree(seeds, ignore_errors=True)
    os.makedirs(seeds)
    sources = [SAMPLE] if os.path.isfile(SAMPLE) else []
    if corpus and os.path.isdir(corpus):
        sources += smallest_documents(corpus, count)
    for i, path in enumerate(sources):
        shutil.copyfile(path, os.path.join(seeds, f"seed-{i:02d}-{os.path.basename(path)}"))
    return seeds, len(sources)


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
    command = [target, f"-max_total_time={args.seconds}", *LIMITS,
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--seeds", type=int, default=4)
    parser.add_argument("--jobs", type=int, default=2)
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
    # Smoke runs of several targets may run at once, each with its own seeds.
    seeds = os.path.join(fuzz_dir, "seeds")
    if args.smoke:
        seeds = os.path.join(fuzz_dir, "smoke", os.path.basename(args.targets[0]), "seeds")
    seeds, count = make_seeds(seeds, corpus, args.seeds)
    print(f"{count} seeds in {seeds}")

    pending = list(args.targets)
    running = []
    failed = False
    while pending or running:
        while pending and len(running) < args.jobs:
            running.append(start(pending.pop(0), fuzz_dir, seeds, args))
        run = running.pop(0)
        failed = finish(*run) or failed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
