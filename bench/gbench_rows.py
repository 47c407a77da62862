#!/usr/bin/env python3
# Turns the JSON output of the native benchmarks (quib_bench, quib_capture_bench,
# quib_results_bench) into table rows: each figure beside its reference, with ratio and target.
"""Prints one tab-separated "row" line per figure from Google Benchmark JSON output.

Usage:
    gbench_rows.py [FILE.json ...]      (no file, or "-": one JSON document on stdin)

Each file is what a benchmark program wrote with --benchmark_out=FILE.json (or printed with
--benchmark_format=json). Medians come from the "median" aggregates when the run had
repetitions, else from the median of the plain runs. Figures whose reference is missing from
the input are left out with a note on stderr; the script never fails on a figure.
"""

import json
import statistics
import sys

TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def number_text(value):
    """A figure with about three significant digits."""
    size = abs(value)
    if size >= 100:
        return f"{value:.0f}"
    if size >= 10:
        return f"{value:.1f}"
    if size >= 1:
        return f"{value:.2f}"
    return f"{value:.3f}"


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
    """Median figures by (family, entries, bytes): seconds, the counters, the repetitions."""

    def __init__(self):
        self.runs = {}
        self.medians = {}

    def add_document(self, document):
        for entry in document.get("benchmarks", []):
            if entry.get("error_occurred"):
                print(f"gbench_rows: {entry.get('name')}: {entry.get('error_message')}", file=sys.stderr)
                continue
            family, args = parse_run_name(entry.get("run_name", entry.get("name", "")))
            key = (family, args.get("entries"), args.get("bytes"))
            seconds = entry.get("real_time", 0.0) * TO_SECONDS.get(entry.get("time_unit", "ns"), 1e-9)
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    self.medians[key] = (seconds, entry, entry.get("repetitions", 1))
            else:
                self.runs.setdefault(key, []).append((seconds, entry))

    def get(self, family, entries=None, text_bytes=None):
        """(seconds, counters, runs) for one benchmark, or None."""
        key = (family, entries, text_bytes)
        if key in self.medians:
            return self.medians[key]
        runs = self.runs.get(key)
        if not runs:
            return None
        seconds = statistics.median(run[0] for run in runs)
        # The counters of the run nearest the median time.
        nearest = min(runs, key=lambda run: abs(run[0] - seconds))[1]
        return seconds, nearest, len(runs)


def emit(section, case, value, unit, reference, reference_value, target, note):
    ratio = f"{value / reference_value:.2f}" if reference_value else ""
    reference_text = number_text(reference_value) if reference_value is not None else ""
    print("\t".join(["row", section, case, number_text(value), unit, reference, reference_text, ratio,
                     target, note]))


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
            figure = figures.get(family, entries, text_bytes)
            raw = figures.get(reference_family, entries, text_bytes)
            if figure is None or raw is None:
                if figure is not None or raw is not None:
                    missing(f"{family} or {reference_family} at {size_case}")
                continue
            emit(section, f"{verb} {size_case}", figure[0] * 1e3, "ms", reference, raw[0] * 1e3, target,
                 f"{what}; median of {figure[2]}")
        load = figures.get("Load", entries, text_bytes)
        if load is not None and "peak_heap_bytes" in load[1] and load[1].get("file_bytes"):
            emit(section, f"load peak heap {size_case}", load[1]["peak_heap_bytes"] / 1e6, "MB", "file size",
                 load[1]["file_bytes"] / 1e6, "≤ 1.5", "heap the load holds at its peak")


def capture_rows(figures):
    small, large = figures.get("Capture", 10), figures.get("Capture", 9999)
    if small is None or large is None:
        if small is not None or large is not None:
            missing("Capture at 10 or 9,999 entries")
        return
    emit("Capture (native)", "1 KB text, 9,999 entries", large[0] * 1e6, "µs", "10 entries", small[0] * 1e6,
         "≤ 1.5", f"one capture into a full list; median of {large[2]}")


def results_rows(figures):
    for text_bytes in (60, 300):
        small, large = figures.get("Results", 10, text_bytes), figures.get("Results", 9999, text_bytes)
        if small is None or large is None:
            if small is not None or large is not None:
                missing(f"Results of {text_bytes} B texts at 10 or 9,999 entries")
            continue
        per_small = small[0] / small[1].get("results", 10) * 1e9
        per_large = large[0] / large[1].get("results", 9999) * 1e9
        emit("Results (native)", f"{text_bytes} B texts, 9,999 entries", per_large, "ns/result", "10 entries",
             per_small, "≤ 1.5", f"publish and fetch every result; median of {large[2]}")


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
