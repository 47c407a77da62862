#!/usr/bin/env python3
# Tests of stats.py, the one place the benchmark figures are computed: medians, the way each
# part writes its figures, and the rows made of a part's samples and figures.
"""Run: python3 bench/stats_test.py"""

import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in bench/
import stats  # noqa: E402


def rows_of(text):
    """The rows and skipped line numbers of a part's output, its complaints to stderr kept."""
    complaints = io.StringIO()
    with contextlib.redirect_stderr(complaints):
        rows, skipped = stats.rows_of(text.splitlines(keepends=True), "part")
    return rows, skipped, complaints.getvalue()


class MedianTest(unittest.TestCase):
    def test_medians(self):
        for samples, expected in (
            ([], None),
            ([3.0], 3.0),
            ([5.0, 1.0, 4.0], 4.0),
            ([4.0, 1.0, 3.0, 2.0], 2.5),
            ([0.5, 0.5, 9.0, 0.5, 100.0], 0.5),
        ):
            with self.subTest(samples=samples):
                self.assertEqual(stats.median(samples), expected)


class StyleTest(unittest.TestCase):
    def test_each_part_keeps_its_way_of_writing(self):
        # Figures as bench/results.md has them.
        for style, value, expected in (
            ("about3", 0.00512, "0.005"),
            ("about3", 2.2049, "2.20"),
            ("about3", 63.24, "63.2"),
            ("about3", 155.6, "156"),
            ("about3g", 0.3, "0.3"),
            ("about3g", 0.00147, "0.00147"),
            ("about3g", 0.0041, "0.0041"),
            ("about3g", 1.2049, "1.20"),
            ("decimals3", 25.2444, "25.244"),
            ("decimals3", 0.4, "0.400"),
            ("ms", 98.44, "98.4"),
            ("ms", 152800.4, "152800"),
            ("plain", 499.0, "499"),
            ("plain", 497.5, "497.5"),
        ):
            with self.subTest(style=style, value=value):
                self.assertEqual(stats.write(value, style), expected)


PART = """\
progress lines and anything else are passed over
figure\tLoad\tload 10\tload 10\tms\traw read\traw 10\t≤ 2\tmedian of 4; raw read {raw 10}, slowest {slowest:ms}\tabout3
sample\tload 10\t4.0
sample\tload 10\t1.0
sample\tload 10\t3.0
sample\tload 10\t2.0
sample\traw 10\t0.5
sample\tslowest\t180.25
figure\tCapture\ttexts\ttexts\ttexts\tcopies\t500\t≥ 1.00\t\tplain
sample\ttexts\t499
figure\tCapture\tnever measured\tnothing\tms\tcopies\t500\t\t\tabout3
sample\tzero\t0
figure\tCapture\tbeside zero\ttexts\ttexts\tzero\tzero\t\t\tplain
figure\tCapture\talone\ttexts\ttexts\t\t\t\t\tplain
"""


class RowsTest(unittest.TestCase):
    def test_a_figure_is_the_median_beside_its_reference(self):
        rows, skipped, complaints = rows_of(PART)
        self.assertEqual(skipped, [])
        self.assertEqual([row["case"] for row in rows], ["load 10", "texts", "never measured", "beside zero", "alone"])
        load = rows[0]
        self.assertEqual((load["value"], load["reference_value"], load["ratio"]), ("2.50", "0.500", "5.00"))
        self.assertEqual((load["section"], load["unit"], load["reference"], load["target"]),
                         ("Load", "ms", "raw read", "≤ 2"))
        self.assertEqual(load["note"], "median of 4; raw read 0.500, slowest 180")
        texts = rows[1]
        self.assertEqual((texts["value"], texts["reference_value"], texts["ratio"]), ("499", "500", "1.00"))
        self.assertIn('no samples of "nothing"', complaints)

    def test_missing_and_zero_figures_give_no_ratio(self):
        rows, _, _ = rows_of(PART)
        never, beside_zero, alone = rows[2:]
        self.assertEqual((never["value"], never["reference_value"], never["ratio"]), ("", "500", ""))
        self.assertEqual((beside_zero["value"], beside_zero["reference_value"], beside_zero["ratio"]),
                         ("499", "0", ""))
        self.assertEqual((alone["value"], alone["reference"], alone["reference_value"], alone["ratio"]),
                         ("499", "", "", ""))

    def test_malformed_lines_are_skipped_by_number(self):
        rows, skipped, complaints = rows_of(
            "sample\tgood\t1\n"
            "sample\tbad\tfast\n"
            "sample\tno value\n"
            "sample\tgood\tinf\n"
            "figure\ttoo\tfew\tcells\n"
            "figure\tS\tcase\tgood\tms\t\t\t\t\tbold\n"
            "figure\tS\tcase\tgood\tms\t\t\t\tnote {good:bold}\tplain\n")
        self.assertEqual(skipped, [2, 3, 4, 5, 6])
        self.assertEqual([(row["value"], row["note"]) for row in rows], [("1", "note {good:bold}")])
        self.assertIn('no style "bold" in the note', complaints)


if __name__ == "__main__":
    unittest.main()
