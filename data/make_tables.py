#!/usr/bin/python3
"""Writes data.xls (unit conversions) and data2.xls (volumetric weights) from
units.csv and weights.csv, then reads both back with xlrd to check them.

Run from anywhere: /usr/bin/python3 data/make_tables.py
Needs Debian's python3-xlwt and python3-xlrd. The output is byte-for-byte the
same on every run, so the committed .xls files only change with the CSVs.
"""
import csv
import os
import sys
from decimal import Decimal
from fractions import Fraction

import xlrd
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "reference"))
import velmaris_ref  # noqa: E402


def float_to_str(x):
    """The text the program writes for a General number (a finite double),
    by the reference model's rule: float_to_str(0.3048) == "0.3048",
    float_to_str(1e-6) == "1E-6"."""
    return velmaris_ref.float_to_str(Fraction(x), ".")


def read_csv(name):
    with open(os.path.join(HERE, name), encoding="utf-8", newline="") as f:
        return [row for row in csv.reader(f) if row and not row[0].startswith("#")]


def number(text, where):
    """The double a CSV number stands for; refuses a text the grid would not
    show back unchanged (more than 15 significant digits, or another spelling)."""
    value = float(text)
    if float_to_str(value) != text:
        sys.exit(f"{where}: {text!r} would show as {float_to_str(value)!r}; write it that way")
    return value


def width_for(texts):
    # Column width in 1/256 of the width of a "0"; Cyrillic letters are a bit
    # wider than digits, hence the margin.
    longest = max(len(t) for t in texts)
    return min(255, int(longest * 1.15) + 3) * 256


def make_units(path):
    rows = read_csv("units.csv")
    head, body = rows[0], rows[1:]
    factors = {}
    for i, (a, b, f) in enumerate(body, start=2):
        if f:
            factors[(a, b)] = number(f, f"units.csv row {i}")
    # A pair of opposite conversions must agree to the digits shown.
    for (a, b), f in factors.items():
        g = factors.get((b, a))
        if g is not None and abs(f * g - 1) > 5e-15:
            sys.exit(f"units.csv: {a} -> {b} ({f}) and back ({g}) disagree")

    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Единици")
    bold = xlwt.easyxf("font: bold on")
    group = xlwt.easyxf("font: bold on, italic on")
    for c, text in enumerate(head):
        ws.write(0, c, text, bold)
    for r, (a, b, f) in enumerate(body, start=1):
        if f:
            ws.write(r, 0, a)
            ws.write(r, 1, b)
            ws.write(r, 2, factors[(a, b)])
        else:
            ws.write(r, 0, a, group)
    ws.col(0).width = width_for([r[0] for r in body if r[2]] + [head[0]])
    ws.col(1).width = width_for([r[1] for r in body] + [head[1]])
    ws.col(2).width = width_for([r[2] for r in body] + [head[2]])
    wb.save(path)
    return rows


def make_weights(path):
    rows = read_csv("weights.csv")
    title, head, body = rows[0][0], rows[1], rows[2:]
    for i, (name, kn, kg) in enumerate(body, start=3):
        if kn or kg:
            # The mass density is the weight with g taken as 10 m/s2.
            if Decimal(kn) * 100 != Decimal(kg):
                sys.exit(f"weights.csv row {i}: {kn} kN/m3 does not match {kg} kg/m3")
            number(kn, f"weights.csv row {i}")
            number(kg, f"weights.csv row {i}")

    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Обемни тегла")
    title_style = xlwt.easyxf("font: bold on, height 240; align: horiz center")
    bold = xlwt.easyxf("font: bold on")
    group = xlwt.easyxf("font: bold on, italic on")
    ws.write_merge(0, 0, 0, 2, title, title_style)
    ws.row(0).height_mismatch = True
    ws.row(0).height = 360  # twips: room for the larger title font
    for c, text in enumerate(head):
        ws.write(1, c, text, bold)
    for r, (name, kn, kg) in enumerate(body, start=2):
        if kn:
            ws.write(r, 0, name)
            ws.write(r, 1, float(kn))
            ws.write(r, 2, float(kg))
        else:
            ws.write(r, 0, name, group)
    ws.col(0).width = width_for([r[0] for r in body])
    ws.col(1).width = 10 * 256
    ws.col(2).width = 10 * 256
    wb.save(path)
    return rows


def check(path, rows, merged):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    assert sheet.nrows == len(rows), (path, sheet.nrows, len(rows))
    assert sheet.ncols == 3, (path, sheet.ncols)
    assert sheet.merged_cells == merged, (path, sheet.merged_cells)
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                shown = float_to_str(cell.value)
            else:
                shown = cell.value
            if any(rlo <= r < rhi and clo <= c < chi and (r, c) != (rlo, clo)
                   for rlo, rhi, clo, chi in merged):
                assert shown == "", (path, r, c, shown)
            else:
                assert shown == text, (path, r, c, shown, text)


def main():
    units = make_units(os.path.join(HERE, "data.xls"))
    check(os.path.join(HERE, "data.xls"), units, [])
    weights = make_weights(os.path.join(HERE, "data2.xls"))
    check(os.path.join(HERE, "data2.xls"), weights, [(0, 1, 0, 3)])
    print(f"data.xls: {len(units)} rows; data2.xls: {len(weights)} rows")


if __name__ == "__main__":
    main()
