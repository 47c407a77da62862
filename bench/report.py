#!/usr/bin/env python3
# Collects the figures every part printed into one Markdown table, grouped by section, with a
# header saying where and how they were measured; prints it and writes it to a file.
"""Usage: report.py --runs N --out FILE [--wine-version TEXT] [--note TEXT]... PART_FILE...

A part file is what a benchmark part printed: its samples and its figures, which stats.py
makes into rows (its docstring gives the lines).
"""

import argparse
import datetime
import os
import platform
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in bench/
import stats  # noqa: E402

# A target as the rows write it: a comparison and a number, then perhaps words ("of bare viewer").
TARGET = re.compile(r"^\s*(≤|<=|≥|>=|<|>)\s*([0-9]+(?:\.[0-9]+)?)")


SKIPPED = []


def parse_rows(lines, source):
    """The rows of a part's figures, each a dict of stats.ROW_FIELDS; malformed lines are
    reported and skipped."""
    rows, skipped = stats.rows_of(lines, source)
    SKIPPED.extend(f"{os.path.basename(source)}:{number}" for number in skipped)
    return rows


def verdict(row):
    """Whether the ratio meets the target: "yes", "no", "" without a target, "?" when unclear."""
    if not row["target"]:
        return ""
    match = TARGET.match(row["target"])
    # The exact quotient where both figures are numbers: the printed ratio is rounded, and
    # 499 of 500 texts must not pass for every text.
    ratio = stats.ratio(stats.number(row["value"]), stats.number(row["reference_value"]))
    if ratio is None:
        ratio = stats.number(row["ratio"])
    if not match or ratio is None:
        return "?"
    op, bound = match.group(1), float(match.group(2))
    met = {"≤": ratio <= bound, "<=": ratio <= bound, "<": ratio < bound,
           "≥": ratio >= bound, ">=": ratio >= bound, ">": ratio > bound}[op]
    return "yes" if met else "no"


def cell(text):
    return text.replace("|", "\\|") if text else ""


def table(rows):
    """One Markdown table, the sections in the order they first appear, rows in their order."""
    order = []
    for row in rows:
        if row["section"] not in order:
            order.append(row["section"])
    lines = ["| Section | Figure / case | Value | Reference | Reference value | Ratio | Target | Met | How measured |",
             "|---|---|--:|---|--:|--:|---|:-:|---|"]
    for section in order:
        first = True
        previous_note = None
        for row in (r for r in rows if r["section"] == section):
            # A note the row above already gave is not repeated.
            note = "as above" if row["note"] and row["note"] == previous_note else row["note"]
            previous_note = row["note"]
            value = f'{row["value"]} {row["unit"]}'.strip()
            reference_value = f'{row["reference_value"]} {row["unit"]}'.strip() if row["reference_value"] else ""
            met = {"yes": "✓", "no": "✗ not met", "?": "?", "": ""}[verdict(row)]
            lines.append("| " + " | ".join(cell(text) for text in (
                f"**{section}**" if first else "", row["case"], value, row["reference"], reference_value,
                row["ratio"], row["target"], met, note)) + " |")
            first = False
    return "\n".join(lines)


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8", errors="replace") as info:
            for line in info:
                if line.lower().startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or platform.machine() or "unknown"


def header(args, rows):
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    targets = [verdict(row) for row in rows]
    lines = [
        "# Benchmark results",
        "",
        f"- Date: {now}",
        f"- Machine: {cpu_model()}, {os.cpu_count() or '?'} cores, {platform.system()} {platform.release()}",
        f"- Wine: {args.wine_version or 'not used'}",
        f"- Runs per figure: {args.runs}. Each figure is the median of {args.runs} runs; where a figure is a "
        f"process's work (start-up, shutdown save, results, memory), each run is a fresh process: "
        f"the median of {args.runs} fresh processes. The last column says how each figure was taken.",
        "- Ratio = value / reference value; the reference is measured in the same run. Targets are "
        "what the figures aim at; a benchmark never fails on time, it prints.",
        f"- Targets met: {targets.count('yes')} of {len([t for t in targets if t])}"
        + (f"; not met: {targets.count('no')}" if targets.count("no") else "") + ".",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description="One table of the benchmark rows.")
    parser.add_argument("--runs", type=int, required=True, help="runs per figure")
    parser.add_argument("--out", required=True, help="the Markdown file to write")
    parser.add_argument("--wine-version", default="", help="the Wine the Win32 parts ran under")
    parser.add_argument("--note", action="append", default=[], help="a line under the table")
    parser.add_argument("part_files", nargs="*", help="files of samples and figures (the parts' standard output)")
    args = parser.parse_args()

    rows = []
    for path in args.part_files:
        try:
            with open(path, encoding="utf-8", errors="replace") as part_file:
                rows += parse_rows(part_file, path)
        except OSError as error:
            print(f"report.py: {path}: {error.strerror}", file=sys.stderr)
            args.note.append(f"{os.path.basename(path)} could not be read.")
    if SKIPPED:
        args.note.append("Malformed lines skipped: " + ", ".join(SKIPPED) + ".")
    text = header(args, rows) + "\n\n" + (table(rows) if rows else "No rows were collected.") + "\n"
    if args.note:
        text += "\n" + "\n".join(f"- {note}" for note in args.note) + "\n"
    sys.stdout.write(text)
    with open(args.out, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
