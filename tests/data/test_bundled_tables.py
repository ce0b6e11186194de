#!/usr/bin/env python3
"""The bundled tables as the program imports them (velmaris-cli table),
checked against the definitions they are made from:

- the unit definitions give the exact values of the standards (a table of
  anchors written out here, independently of data/unit_definitions.csv);
- every factor in data.xls is the exact ratio of its two units, correctly
  rounded to 15 significant digits, between units of the same dimension (a
  density becomes a unit weight only under the heading that names g);
- every row without a factor is a heading across the three columns;
- labels use Cyrillic symbols, temperatures only as differences;
- data2.xls: every mass density is the unit weight x 100, as its note says.

    test_bundled_tables.py PATH-TO-velmaris-cli DATA-DIR [unittest options]
"""

import json
import os
import re
import subprocess
import sys
import unittest
from decimal import Decimal, localcontext, ROUND_HALF_EVEN
from fractions import Fraction

CLI = DATA = None
F = Fraction

# label -> exact value in m, kg, s, K, rad, from the defining documents.
PI = F("3.14159265358979323846264338327950288419716939937510582097494459")
ANCHORS = {
    "инч": F("0.0254"),                    # international inch, 1959
    "фут": F("0.3048"),
    "миля": F("1609.344"),
    "фунт": F("0.45359237"),               # international pound, 1959
    "ам. галон": F("0.003785411784"),       # 231 in3
    "акър": F("4046.8564224"),              # 43 560 ft2
    "кгс": F("9.80665"),                   # standard gravity, 3rd CGPM 1901
    "lbf": F("4.4482216152605"),
    "psi": F("4.4482216152605") / F("0.00064516"),
    "атм (физ.)": F(101325),                # 10th CGPM 1954
    "ат (техн.)": F("98066.5"),             # kgf/cm2
    "бар": F(100000),
    "мм жив. ст.": F("133.322387415"),       # conventional: 13 595.1 kg/m3 x g_n x 1 mm
    "м вод. ст.": F("9806.65"),              # conventional: 1000 kg/m3 x g_n x 1 m
    "ккал": F("4186.8"),                    # International Table calorie
    "ккал/ч": F("4186.8") / 3600,
    "BTU/h": F("1055.05585262") / 3600,     # International Table BTU
    "hp (мех.)": F("745.69987158227022"),    # 550 ft lbf/s
    "к.с. (метр.)": F("735.49875"),          # 75 kgf m/s
    "възел": F(1852, 3600),
    "°": PI / 180,
    "гон": PI / 200,
    "Δ°F": F(5, 9),
    "Δ°C": F(1),
}

# Latin letters are allowed only in these unit symbols, which have no
# Bulgarian form (compound imperial units keep their English symbols), and in
# °C and °F.
LATIN = {"lbf", "kip", "psi", "ksi", "psf", "hp", "BTU", "h", "IT", "lb", "ft"}


def run_table(name):
    proc = subprocess.run([CLI, "table", os.path.join(DATA, name), "--decimal", "."],
                          capture_output=True, timeout=60)
    if proc.returncode != 0:
        raise AssertionError(proc.stdout.decode() + proc.stderr.decode())
    return json.loads(proc.stdout)


def rounded15(x):
    with localcontext() as ctx:
        ctx.prec = 15
        ctx.rounding = ROUND_HALF_EVEN
        return Decimal(x.numerator) / Decimal(x.denominator)


def merged_rows(table):
    return {m["row"] for m in table["merged"] if m["col"] == 0 and m["cols"] == table["cols"]}


class UnitTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = run_table("data.xls")
        by_label = {}
        for label, q in make_tables.load_units().values():
            if label:
                by_label[label] = q
        cls.units = by_label
        cls.g_n = make_tables.load_units()["g_n"][1]

    def test_definitions_give_the_standards_values(self):
        for label, value in ANCHORS.items():
            with self.subTest(unit=label):
                self.assertEqual(self.units[label].value, value)

    def test_every_factor_is_its_units_ratio_rounded_to_15_digits(self):
        cells, headings = self.table["cells"], merged_rows(self.table)
        self.assertEqual(cells[0], ["От", "В", "Множител"])
        under_g = False
        checked = 0
        for r, (a, b, factor) in enumerate(cells[1:], start=1):
            if not factor:
                with self.subTest(row=r, heading=a):
                    self.assertIn(r, headings)
                    self.assertEqual(b, "")
                    under_g = "g = 9,80665" in a or (under_g and not re.match(r"^[А-Я]", a))
                continue
            with self.subTest(row=r, conversion=f"{a} -> {b}"):
                qa, qb = self.units[a], self.units[b]
                if qa.dims != qb.dims:
                    self.assertTrue(under_g, "different dimensions outside the g heading")
                    qa = qa * self.g_n
                self.assertEqual(qa.dims, qb.dims)
                exact = qa.value / qb.value
                self.assertEqual(Decimal(factor), rounded15(exact))
                self.assertLessEqual(len(factor), 16)  # what the factor column is sized for
                checked += 1
        self.assertGreater(checked, 80)

    def test_labels_are_cyrillic_and_temperatures_are_differences(self):
        for a, b, factor in self.table["cells"][1:]:
            if not factor:
                continue
            for label in (a, b):
                with self.subTest(label=label):
                    symbols = re.sub("°[CF]", "", label)
                    self.assertLessEqual(set(re.findall(r"[A-Za-z]+", symbols)), LATIN)
                    if self.units[label].dims == (0, 0, 0, 1, 0):
                        self.assertTrue(label.startswith("Δ"))


class WeightsTable(unittest.TestCase):
    def test_mass_density_is_weight_times_100_as_the_note_says(self):
        table = run_table("data2.xls")
        cells = table["cells"]
        self.assertEqual(merged_rows(table) >= {0, 1}, True)
        self.assertIn("g ≈ 10", cells[1][0])
        self.assertEqual([re.findall(r"[A-Za-z]", h) for h in cells[2]], [[], [], []])
        rows = 0
        for name, kn, kg in cells[3:]:
            if kn:
                with self.subTest(material=name):
                    self.assertEqual(Decimal(kg), Decimal(kn) * 100)
                    rows += 1
        self.assertGreater(rows, 30)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: test_bundled_tables.py PATH-TO-velmaris-cli DATA-DIR [unittest options]")
    CLI, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    sys.path.insert(0, DATA)
    import make_tables  # noqa: E402  (the unit definitions' reader)
    unittest.main()
