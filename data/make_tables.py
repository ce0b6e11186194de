#!/usr/bin/python3
"""Writes data.xls (unit conversions) and data2.xls (volumetric weights) from
the CSV files beside it, then reads both back with xlrd to check them.

    /usr/bin/python3 data/make_tables.py        (from anywhere)

Needs Debian's python3-xlwt, python3-xlrd and python3-fonttools. The output is
byte-for-byte the same on every run, so the committed .xls files only change
with the CSVs.

unit_definitions.csv defines every unit exactly, in the base units m, kg, s,
K and rad, from the defining constants (inch, pound, standard gravity, the IT
calorie, ...); units.csv lists the conversions. Each factor is computed here
as an exact rational and rounded to 15 significant digits, halves to even:
the text the grid shows is exactly that decimal, and the converter reads it
back.
"""
import ast
import csv
import os
import sys
from decimal import Decimal, localcontext, ROUND_HALF_EVEN
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "reference"))
import velmaris_ref  # noqa: E402

BASE = ("m", "kg", "s", "K", "rad")

# Inner widths in pixels of the two grids (resources/Main.ui: 222 and 382
# wide) less their frames and the vertical scroll bar that a long table shows.
UNIT_GRID_WIDTH = 206
WEIGHT_GRID_WIDTH = 366
# A cell shows its text between a 3-pixel margin on either side, and the grid
# line takes one more pixel.
CELL_PADDING = 7


class Quantity:
    """An exact value with its dimension, a tuple of exponents of BASE."""

    def __init__(self, value, dims=(0,) * len(BASE)):
        self.value = Fraction(value)
        self.dims = tuple(dims)

    def __mul__(self, other):
        return Quantity(self.value * other.value, (a + b for a, b in zip(self.dims, other.dims)))

    def __truediv__(self, other):
        return Quantity(self.value / other.value, (a - b for a, b in zip(self.dims, other.dims)))

    def __pow__(self, n):
        return Quantity(self.value ** n, (a * n for a in self.dims))

    def dimension(self):
        return " ".join(f"{b}^{e}" for b, e in zip(BASE, self.dims) if e) or "1"


def evaluate(text, known):
    """The Quantity of a definition: decimal numbers (exact), keys of `known`,
    the base units, * / ** and parentheses.
        evaluate("0.0254*m", {}).value == Fraction(127, 5000)"""
    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return Quantity(Fraction(ast.get_source_segment(text, node)))
        if isinstance(node, ast.Name):
            if node.id in BASE:
                return Quantity(1, (int(b == node.id) for b in BASE))
            if node.id in known:
                return known[node.id]
            raise ValueError(f"unknown unit {node.id!r}")
        if isinstance(node, ast.BinOp) and isinstance(node.op, (ast.Mult, ast.Div)):
            left, right = walk(node.left), walk(node.right)
            return left * right if isinstance(node.op, ast.Mult) else left / right
        if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Pow) and isinstance(node.right, ast.Constant):
            return walk(node.left) ** int(node.right.value)
        raise ValueError(f"not allowed in a definition: {ast.dump(node)}")
    return walk(ast.parse(text, mode="eval"))


def read_csv(name):
    with open(os.path.join(HERE, name), encoding="utf-8", newline="") as f:
        return [row for row in csv.reader(f) if row and not row[0].startswith("#")]


def load_units():
    """key -> (label, Quantity) from unit_definitions.csv, in file order."""
    rows = read_csv("unit_definitions.csv")
    assert rows[0] == ["key", "label", "definition"], rows[0]
    units = {}
    for key, label, definition in rows[1:]:
        if key in units or key in BASE:
            sys.exit(f"unit_definitions.csv: {key} defined twice")
        try:
            units[key] = (label, evaluate(definition, {k: q for k, (_, q) in units.items()}))
        except (ValueError, SyntaxError) as e:
            sys.exit(f"unit_definitions.csv: {key}: {e}")
    labels = [label for label, _ in units.values() if label]
    if len(labels) != len(set(labels)):
        sys.exit("unit_definitions.csv: a label stands for two units")
    return units


def round15(x):
    """An exact positive rational rounded to 15 significant digits, halves to
    even, as the shortest decimal text: Fraction(1, 3) -> "0.333333333333333",
    Fraction(1, 1000000) -> "1E-6" (the way the grid writes a General number)."""
    with localcontext() as ctx:
        ctx.prec = 15
        ctx.rounding = ROUND_HALF_EVEN
        d = Decimal(x.numerator) / Decimal(x.denominator)
    return velmaris_ref.float_to_str(Fraction(d), ".")


def conversions(units):
    """The unit table's rows: ("group", heading) or ("row", from, to, factor
    text), with the factor of each row from its definitions. A third key in a
    row of units.csv multiplies the first unit by that constant (g_n turns a
    density into a unit weight)."""
    rows = read_csv("units.csv")
    out = []
    for i, row in enumerate(rows[1:], start=2):
        if len(row) == 1:
            out.append(("group", row[0]))
            continue
        a, b, *via = row
        if any(k not in units for k in [a, b] + via):
            sys.exit(f"units.csv row {i}: {row} names a unit not in unit_definitions.csv")
        (la, qa), (lb, qb) = units[a], units[b]
        for k in via:  # a mass taken as its weight: times g_n
            qa = qa * units[k][1]
        if qa.dims != qb.dims:
            sys.exit(f"units.csv row {i}: {a} is {qa.dimension()}, {b} is {qb.dimension()}")
        factor = qa.value / qb.value
        text = round15(factor)
        if velmaris_ref.float_to_str(Fraction(float(text)), ".") != text:
            sys.exit(f"units.csv row {i}: {text} would not show as itself")
        out.append(("row", la, lb, text))
    return rows[0], out


class Measure:
    """Text widths in pixels in the grids' font, the bundled Tahoma at 11
    pixels, as the grid measures them: the advance widths added unrounded, the
    sum rounded to whole pixels."""

    def __init__(self):
        from fontTools.ttLib import TTFont
        font = TTFont(os.path.join(ROOT, "resources", "fonts", "tahoma.ttf"))
        self.cmap = font.getBestCmap()
        self.hmtx = font["hmtx"]
        self.upm = font["head"].unitsPerEm

    def __call__(self, text):
        width = Fraction(0)
        for ch in text:
            glyph = self.cmap.get(ord(ch))
            if glyph is None:  # drawn from a fallback font: count it wide
                width += 9
            else:
                width += Fraction(self.hmtx[glyph][0] * 11, self.upm)
        return round(width)


def column_widths(columns, grid_width, measure, where, least=(0, 0, 0)):
    """Pixel widths that show every text of each column (and are at least
    `least`), the first column taking what is left of the grid's width."""
    need = [max(max(measure(t) for t in texts) + CELL_PADDING, low)
            for texts, low in zip(columns, least)]
    if sum(need) > grid_width:
        sys.exit(f"{where}: the columns need {need} = {sum(need)} px, the grid has {grid_width}")
    need[0] += grid_width - sum(need)
    return need


def xls_width(pixels):
    """The column width in 1/256 of a character that the import shows as
    `pixels`: round(w * 7 / 256) + 2."""
    w = round((pixels - 2) * 256 / 7)
    assert round(w * 7 / 256) + 2 == pixels
    return w


def make_units(path, measure):
    import xlwt
    units = load_units()
    head, rows = conversions(units)
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Единици")
    bold = xlwt.easyxf("font: bold on")
    group = xlwt.easyxf("font: bold on, italic on")
    for c, text in enumerate(head):
        ws.write(0, c, text, bold)
    merged = []
    for r, row in enumerate(rows, start=1):
        if row[0] == "group":
            ws.write_merge(r, r, 0, 2, row[1], group)
            merged.append((r, r + 1, 0, 3))
        else:
            ws.write(r, 0, row[1])
            ws.write(r, 1, row[2])
            ws.write(r, 2, float(row[3]))
    cells = [r[1:] for r in rows if r[0] == "row"] + [head]
    widths = column_widths([[c[i] for c in cells] for i in range(3)], UNIT_GRID_WIDTH, measure,
                           "data.xls")
    for heading in (r[1] for r in rows if r[0] == "group"):
        if measure(heading) + CELL_PADDING > sum(widths):
            sys.exit(f"data.xls: the heading {heading!r} is wider than the grid")
    for c, px in enumerate(widths):
        ws.col(c).width = xls_width(px)
    wb.save(path)
    shown = [head] + [[r[1], "", ""] if r[0] == "group" else list(r[1:]) for r in rows]
    return shown, merged


def make_weights(path, measure):
    import xlwt
    rows = read_csv("weights.csv")
    title, note, head, body = rows[0][0], rows[1][0], rows[2], rows[3:]
    for i, (name, kn, kg) in enumerate(body, start=4):
        if kn or kg:
            # The mass density column is the weight with g taken as 10 m/s2,
            # as the note row says.
            if Decimal(kn) * 100 != Decimal(kg):
                sys.exit(f"weights.csv row {i}: {kn} kN/m3 does not match {kg} kg/m3")
            for text in (kn, kg):
                if velmaris_ref.float_to_str(Fraction(float(text)), ".") != text:
                    sys.exit(f"weights.csv row {i}: {text!r} would not show as itself")

    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Обемни тегла")
    title_style = xlwt.easyxf("font: bold on, height 240; align: horiz center")
    bold = xlwt.easyxf("font: bold on")
    group = xlwt.easyxf("font: bold on, italic on")
    ws.write_merge(0, 0, 0, 2, title, title_style)
    ws.row(0).height_mismatch = True
    ws.row(0).height = 360  # twips: room for the larger title font
    ws.write_merge(1, 1, 0, 2, note)
    for c, text in enumerate(head):
        ws.write(2, c, text, bold)
    merged = [(0, 1, 0, 3), (1, 2, 0, 3)]
    for r, (name, kn, kg) in enumerate(body, start=3):
        if kn:
            ws.write(r, 0, name)
            ws.write(r, 1, float(kn))
            ws.write(r, 2, float(kg))
        else:
            ws.write_merge(r, r, 0, 2, name, group)
            merged.append((r, r + 1, 0, 3))
    cells = [head] + [row for row in body if row[1]]
    # The two number columns a little wider than their texts, for the eye.
    widths = column_widths([[c[i] for c in cells] for i in range(3)], WEIGHT_GRID_WIDTH, measure,
                           "data2.xls", least=(0, 60, 60))
    for text in [title, note] + [row[0] for row in body if not row[1]]:
        if measure(text) + CELL_PADDING > sum(widths):
            sys.exit(f"data2.xls: {text!r} is wider than the grid")
    for c, px in enumerate(widths):
        ws.col(c).width = xls_width(px)
    wb.save(path)
    shown = [[title, "", ""], [note, "", ""], head] + [row if row[1] else [row[0], "", ""] for row in body]
    return shown, merged


def check(path, rows, merged):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    assert sheet.nrows == len(rows), (path, sheet.nrows, len(rows))
    assert sheet.ncols == 3, (path, sheet.ncols)
    assert sorted(sheet.merged_cells) == sorted(merged), (path, sheet.merged_cells)
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                shown = velmaris_ref.float_to_str(Fraction(cell.value), ".")
            else:
                shown = cell.value
            assert shown == text, (path, r, c, shown, text)


def main():
    measure = Measure()
    units, merged = make_units(os.path.join(HERE, "data.xls"), measure)
    check(os.path.join(HERE, "data.xls"), units, merged)
    weights, merged = make_weights(os.path.join(HERE, "data2.xls"), measure)
    check(os.path.join(HERE, "data2.xls"), weights, merged)
    print(f"data.xls: {len(units)} rows; data2.xls: {len(weights)} rows")


if __name__ == "__main__":
    main()
