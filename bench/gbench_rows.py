#!/usr/bin/env python3
# Turns the JSON output of the native benchmarks (quib_bench, quib_capture_bench,
# quib_results_bench) into samples and figures for stats.py: each figure beside its reference,
# with its target.
"""Prints the "sample" and "figure" lines of stats.py from Google Benchmark JSON output.

Usage:
    gbench_rows.py [FILE.json ...]      (no file, or "-": one JSON document on stdin)

Each file is what a benchmark program wrote with --benchmark_out=FILE.json (or printed with
--benchmark_format=json), with every repetition in it: --benchmark_report_aggregates_only=false
(the programs report only aggregates unless told). Each repetition is one sample; aggregates
are passed over. Figures whose reference is missing from the input are left out with a note on
stderr; the script never fails on a figure.
"""

import json
import sys

TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def count_text(count):
    return f"{count:,}"


def parse_run_name(run_name):
    """("Load", {"entries": 9999, "bytes": 100}) from "Load/entries:9999/bytes:100/manual_time"."""
    family, *parts = run_name.split("/")
    args = {}
    for part in parts:
        key, colon, value = part.partition(":")
        if colon and value.lstrip("-").isdigit():
            args[key] = int(value)
    return family, args


class Figures:
    """The repetitions of each benchmark by (family, entries, bytes): seconds and counters."""

    def __init__(self):
        self.runs = {}
        self.aggregates_only = set()
        self.printed = set()

    def add_document(self, document):
        for entry in document.get("benchmarks", []):
            if entry.get("error_occurred"):
                print(f"gbench_rows: {entry.get('name')}: {entry.get('error_message')}", file=sys.stderr)
                continue
            family, args = parse_run_name(entry.get("run_name", entry.get("name", "")))
            key = (family, args.get("entries"), args.get("bytes"))
            if entry.get("run_type") == "aggregate":
                self.aggregates_only.add(key)
                continue
            seconds = entry.get("real_time", 0.0) * TO_SECONDS.get(entry.get("time_unit", "ns"), 1e-9)
            self.runs.setdefault(key, []).append((seconds, entry))

    def get(self, family, entries=None, text_bytes=None):
        """The runs of one benchmark, (seconds, counters) each; empty when there are none."""
        key = (family, entries, text_bytes)
        if key not in self.runs and key in self.aggregates_only:
            self.aggregates_only.discard(key)
            name = " ".join(str(part) for part in key if part is not None)
            print(f"gbench_rows: {name}: aggregates only, no repetitions "
                  "(--benchmark_report_aggregates_only=false gives them)", file=sys.stderr)
        return self.runs.get(key, [])

    def samples(self, name, values):
        """Prints the samples of name once, however many figures use them; returns name."""
        if name not in self.printed:
            self.printed.add(name)
            for value in values:
                print(f"sample\t{name}\t{value!r}")
        return name


def emit(section, case, name, unit, reference, reference_name, target, note):
    print("\t".join(["figure", section, case, name, unit, reference, reference_name, target, note, "about3"]))


def milliseconds(runs):
    return (seconds * 1e3 for seconds, _ in runs)


def missing(what):
    print(f"gbench_rows: no figures for {what}; its row is left out", file=sys.stderr)


def data_file_rows(figures):
    section = "Data file (native)"
    for entries, text_bytes in ((10, 100), (1000, 100), (9999, 100), (9999, 9999)):
        size_case = f"{count_text(entries)} × {count_text(text_bytes)} B"
        pairs = (
            ("save", "Save", "RawWrite", "raw write+flush", "≤ 1.5",
             "shutdown save: write, flush and rotate with the backup"),
            ("load", "Load", "RawRead", "raw read", "≤ 2", "start-up load into an empty list"),
            ("load", "Load", "RawReadIntoNewMemory", "raw read into new memory", "",
             "the file's bytes read into memory allocated for them"),
        )
        for verb, family, reference_family, reference, target, what in pairs:
            runs = figures.get(family, entries, text_bytes)
            raw = figures.get(reference_family, entries, text_bytes)
            if not runs or not raw:
                if runs or raw:
                    missing(f"{family} or {reference_family} at {size_case}")
                continue
            emit(section, f"{verb} {size_case}", figures.samples(f"{family} {size_case}", milliseconds(runs)),
                 "ms", reference, figures.samples(f"{reference_family} {size_case}", milliseconds(raw)), target,
                 f"{what}; median of {len(runs)}")
        exact = figures.get("LoadWithExactTexts", entries, text_bytes)
        both = figures.get("RawReadBothFiles", entries, text_bytes)
        if exact and both:
            emit(section, f"load with exact texts {size_case}",
                 figures.samples(f"LoadWithExactTexts {size_case}", milliseconds(exact)), "ms",
                 "raw read of both files", figures.samples(f"RawReadBothFiles {size_case}", milliseconds(both)),
                 "≤ 2", f"start-up load, every entry with an exact text; median of {len(exact)}")
        elif exact or both:
            missing(f"LoadWithExactTexts or RawReadBothFiles at {size_case}")
        load = figures.get("Load", entries, text_bytes)
        if load and all("peak_heap_bytes" in counters and counters.get("file_bytes") for _, counters in load):
            emit(section, f"load peak heap {size_case}",
                 figures.samples(f"peak heap {size_case}", (c["peak_heap_bytes"] / 1e6 for _, c in load)), "MB",
                 "file size", figures.samples(f"file size {size_case}", (c["file_bytes"] / 1e6 for _, c in load)),
                 "≤ 1.5", "heap the load holds at its peak")


def capture_rows(figures):
    small, large = figures.get("Capture", 10), figures.get("Capture", 9999)
    if not small or not large:
        if small or large:
            missing("Capture at 10 or 9,999 entries")
        return
    emit("Capture (native)", "1 KB text, 9,999 entries",
         figures.samples("Capture 9,999", (seconds * 1e6 for seconds, _ in large)), "µs", "10 entries",
         figures.samples("Capture 10", (seconds * 1e6 for seconds, _ in small)), "≤ 1.5",
         f"one capture into a full list; median of {len(large)}")


def per_result(runs, entries):
    """Nanoseconds per result of each run."""
    return (seconds / counters.get("results", entries) * 1e9 for seconds, counters in runs)


def results_rows(figures):
    for text_bytes in (60, 300):
        small, large = figures.get("Results", 10, text_bytes), figures.get("Results", 9999, text_bytes)
        if not small or not large:
            if small or large:
                missing(f"Results of {text_bytes} B texts at 10 or 9,999 entries")
            continue
        emit("Results (native)", f"{text_bytes} B texts, 9,999 entries",
             figures.samples(f"Results {text_bytes} B 9,999", per_result(large, 9999)), "ns/result", "10 entries",
             figures.samples(f"Results {text_bytes} B 10", per_result(small, 10)), "≤ 1.5",
             f"publish and fetch every result; median of {len(large)}")


def main(paths):
    figures = Figures()
    for path in paths or ["-"]:
        try:
            if path == "-":
                document = json.load(sys.stdin)
            else:
                with open(path, encoding="utf-8") as file:
                    document = json.load(file)
        except (OSError, ValueError) as error:
            print(f"gbench_rows: cannot read {path}: {error}", file=sys.stderr)
            continue
        figures.add_document(document)
    data_file_rows(figures)
    capture_rows(figures)
    results_rows(figures)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
