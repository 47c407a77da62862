#!/usr/bin/env python3
# The benchmarks' one place for statistics: every part prints its raw samples and the figures
# to make of them; here each figure becomes a table row, a median beside its reference's.
"""Turns the samples and figures a benchmark part printed into the rows of report.py's table.

Usage: stats.py [FILE ...]      (no file, or "-": standard input; prints "row" lines)

The lines it reads are tab-separated; every other line is ignored:

  sample  NAME  VALUE
      one run's measurement; the samples of one name are the runs of one measurement.
  figure  SECTION  CASE  NAME  UNIT  REFERENCE  REFERENCE_NAME  TARGET  NOTE  STYLE
      a row: the median of NAME's samples beside the median of REFERENCE_NAME's (beside a
      fixed number when REFERENCE_NAME is one, beside nothing when it is empty), and the
      quotient of the two, both written in STYLE (see STYLES). In NOTE, "{OTHER}" or
      "{OTHER:STYLE}" stands for the median of OTHER's samples.

A figure may come before its samples; names belong to the file they are in.
"""

import math
import re
import sys

ROW_FIELDS = ("section", "case", "value", "unit", "reference", "reference_value", "ratio", "target", "note")
FIGURE_FIELDS = ("section", "case", "name", "unit", "reference", "reference_name", "target", "note", "style")

PLACEHOLDER = re.compile(r"\{([^{}:\t]+)(?::([^{}\t]+))?\}")


def median(values):
    """The median of values, the mean of the middle two for an even count; None for none."""
    ordered = sorted(values)
    n = len(ordered)
    if n == 0:
        return None
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def ratio(value, reference):
    """value / reference, or None when either is missing or the reference is zero."""
    if value is None or reference is None or reference == 0:
        return None
    return value / reference


def about_three_digits(value, small_format):
    """Three significant digits or so: whole from 100, one decimal from 10, two from 1."""
    size = abs(value)
    if size >= 100:
        return f"{value:.0f}"
    if size >= 10:
        return f"{value:.1f}"
    if size >= 1:
        return f"{value:.2f}"
    return format(value, small_format)


# How a figure is written, as its part chooses.
STYLES = {
    "about3": lambda value: about_three_digits(value, ".3f"),   # native: 0.005 below 1
    "about3g": lambda value: about_three_digits(value, ".3g"),  # the plugin: 0.00147 below 1
    "decimals3": lambda value: f"{value:.3f}",                  # the window
    "ms": lambda value: f"{value:.0f}" if value >= 100 else f"{value:.1f}",  # capture pace's times
    "plain": lambda value: f"{value:.10g}",                     # counts
}


def write(value, style):
    return "" if value is None else STYLES[style](value)


def number(text):
    """The number in text, or None."""
    try:
        return float(text.replace(",", ""))
    except ValueError:
        return None


class Part:
    """The samples and figures of one part's output, and the rows they make."""

    def __init__(self, source):
        self.source = source
        self.samples = {}
        self.figures = []  # (line number, dict of FIGURE_FIELDS)
        self.skipped = []  # line numbers of malformed lines

    def complain(self, line_number, message):
        print(f"stats.py: {self.source}:{line_number}: {message}", file=sys.stderr)

    def skip(self, line_number, message):
        self.complain(line_number, message + "; skipped")
        self.skipped.append(line_number)

    def read(self, lines):
        for line_number, line in enumerate(lines, 1):
            kind, _, rest = line.rstrip("\r\n").partition("\t")
            cells = [cell.strip() for cell in rest.split("\t")]
            if kind == "sample":
                value = number(cells[1]) if len(cells) == 2 else None
                if value is None or not math.isfinite(value):
                    self.skip(line_number, "a sample is a name and a finite number")
                else:
                    self.samples.setdefault(cells[0], []).append(value)
            elif kind == "figure":
                if len(cells) != len(FIGURE_FIELDS):
                    self.skip(line_number, f"a figure of {len(cells)} cells, not {len(FIGURE_FIELDS)}")
                    continue
                figure = dict(zip(FIGURE_FIELDS, cells))
                if figure["style"] not in STYLES:
                    self.skip(line_number, f'no style "{figure["style"]}"')
                    continue
                self.figures.append((line_number, figure))
        return self

    def median_of(self, name, line_number):
        if name not in self.samples:
            self.complain(line_number, f'no samples of "{name}"')
        return median(self.samples.get(name, ()))

    def row(self, line_number, figure):
        """The row of a figure, a dict of ROW_FIELDS."""
        style = figure["style"]
        value = self.median_of(figure["name"], line_number)
        reference_name = figure["reference_name"]
        reference_value = None
        if reference_name:
            reference_value = number(reference_name)
            if reference_value is None:
                reference_value = self.median_of(reference_name, line_number)
        quotient = ratio(value, reference_value)

        def median_text(match):
            name, note_style = match.group(1), match.group(2) or style
            if note_style not in STYLES:
                self.complain(line_number, f'no style "{note_style}" in the note')
                return match.group(0)
            return write(self.median_of(name, line_number), note_style)

        note = PLACEHOLDER.sub(median_text, figure["note"])
        return {
            "section": figure["section"], "case": figure["case"], "value": write(value, style),
            "unit": figure["unit"], "reference": figure["reference"],
            "reference_value": write(reference_value, style) if reference_name else "",
            "ratio": "" if quotient is None else f"{quotient:.2f}",
            "target": figure["target"], "note": note,
        }

    def rows(self):
        return [self.row(line_number, figure) for line_number, figure in self.figures]


def rows_of(lines, source):
    """(rows, skipped): the rows the lines' figures make, in their order, and the numbers of
    the malformed lines left out."""
    part = Part(source).read(lines)
    return part.rows(), part.skipped


def main(paths):
    for path in paths or ["-"]:
        try:
            if path == "-":
                rows, _ = rows_of(sys.stdin, "stdin")
            else:
                with open(path, encoding="utf-8", errors="replace") as part_file:
                    rows, _ = rows_of(part_file, path)
        except OSError as error:
            print(f"stats.py: {path}: {error.strerror}", file=sys.stderr)
            continue
        for row in rows:
            print("\t".join(["row"] + [row[field] for field in ROW_FIELDS]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
