#!/usr/bin/env python3
"""The exact-rational reference model (tools/reference/velmaris_ref.py) on the
calculators' worked examples, so that a fault in the model cannot hide behind
agreement with the program it checks."""

import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "reference"))
import velmaris_ref as ref  # noqa: E402


def texts(calc, fields, sep=".", reverse=False):
    """(["name=text", ...], reports, error class or None) of the one answer."""
    answers = ref.answers({"calc": calc, "fields": fields, "decimal": sep, "reverse": reverse})
    assert answers != ref.USAGE and len(answers) == 1, answers
    a = answers[0]
    return ([r["name"] + "=" + r["text"] for r in a["results"]], a["reports"],
            a["error"]["class"] if a["error"] else None)


class WorkedExamples(unittest.TestCase):
    ROWS = [
        ("single", "10 20 30 5 15", ["out=10"], None),
        ("single", "0 1 3 0 1", ["out=0.333333333333333"], None),
        ("single", "46 75 66 74.573 25", ["out=2.69215"], None),  # doubles alone give ...01
        ("single", "10 20 10 5 15", [], "EZeroDivide"),
        ("single", "10 20 10 5 5", [], "EInvalidOp"),
        ("fourfold", "10 24 40 7 147.2 143 37 49 73 39.1",
         ["x6=145.24", "x9=94.2", "x11=68.7857142857143", "x14=57.18", "p1=82.3399999999999",
          "p2=82.34", "x10=82.34"], None),
        ("fourfold", "6 7 8 4 153 145 3 2 153 135",
         ["x6=149", "x9=153", "x11=140", "x14=144", "p1=146.5"], "EInvalidOp"),
        ("fourfold", "6 7 8 4 153 145 3 4 140 135", ["x6=149"], "EZeroDivide"),
        ("quadratic", "4 28 5", ["x1=-0.183", "x2=-6.817"], None),
        ("quadratic", "-1 0 4", ["x1=-2", "x2=2"], None),
        ("quadratic", "3 -1 0", ["x1=0.333", "x2=0"], None),
        ("quadratic", "0 28 5", [], "EInvalidOp"),
        ("quadratic", "0 0.1 5", [], "EZeroDivide"),
        ("quadratic", "1e-300 1e10 0", [], "EOverflow"),
        ("slope", "2 1", ["p=200", "alpha=63.44"], None),
        ("slope", "1 3", ["p=33.3333333333333", "alpha=18.43"], None),
        ("slope", "1e10 1", ["p=1000000000000", "alpha=90"], None),
        ("slope", "0 0", [], "EInvalidOp"),
        ("degrees", "2.25", ["q=0.62"], None),
        ("degrees", "-30", ["q=-8.33"], None),
        ("convert", "2.5 0.3048", ["result=0.762"], None),
        ("number", "41.80593249", ["value=41.80593249"], None),
        ("number", "43361198157068.25", ["value=43361198157068.3"], None),
        ("number", "7643018.239413145", ["value=7643018.23941315"], None),
        ("number", "999999999999999.5", ["value=1E15"], None),
        ("number", "-0.000025", ["value=-2.5E-5"], None),
        ("number", "1e400", [], "EOverflow"),
        ("number", "1e5000", [], "EConvertError"),
        ("number", "1e-400", ["value=0"], None),
        ("round", "2.675 -2", ["value=2.67"], None),
        ("round", "0.0015 -3", ["value=0.002"], None),
        ("round", "-0.0005 -3", ["value=-0.001"], None),
        ("round", "1 21", [], "EArgumentException"),
    ]

    def test_rows(self):
        for calc, fields, results, error in self.ROWS:
            with self.subTest(calc=calc, fields=fields):
                got, _, got_error = texts(calc, fields.split())
                self.assertEqual((got, got_error), (results, error))

    def test_square_root_of_a_negative_reports_twice(self):
        self.assertEqual(texts("quadratic", ["1", "0", "1"]),
                         (["x1=NAN", "x2=NAN"], ["sqrt: DOMAIN error"] * 2, None))

    def test_reading_is_two_roundings(self):
        # 41.80593249 reads as the double one unit above the nearest one
        nearest = Fraction(float("41.80593249"))
        self.assertEqual(ref.read_field("41.80593249", ".") - nearest, Fraction(1, 2**47))

    def test_comma_separator(self):
        self.assertEqual(texts("number", ["1,5E20"], ","), (["value=1,5E20"], [], None))
        self.assertEqual(texts("number", ["1.5"], ",")[2], "EConvertError")

    def test_hex_form(self):
        cases = [(Fraction(3, 2), "0x1.8p+0"), (ref.NEG_ZERO, "-0x0p+0"), (ref.NAN, "nan"),
                 (Fraction(5e-324), "0x0.0000000000001p-1022"), (Fraction(0.1), "0x1.999999999999ap-4")]
        for value, text in cases:
            self.assertEqual(ref.hex_double(value), text)


if __name__ == "__main__":
    unittest.main()
