#!/usr/bin/python3
"""Cell texts of two builds side by side: runs `velmaris-cli table` of both
over the same workbooks and reports every difference. Used to show that a
change to the import or the number-format engine leaves the texts alone.

The workbooks: every fixture of tests/tables/fixtures (real/ included), a
generated workbook with each number format code found in the format tests
(plus the built-in indexes) applied to a range of values, strings and truth
values, and damaged copies of all of these (seeded byte changes, the kind of
input the import fuzz target gets). Each is read with '.' and with ','.

usage: bench/compare_texts.py BEFORE_CLI AFTER_CLI [MUTANTS_PER_FILE]
"""

import glob
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "tables", "fixtures")
sys.path.insert(0, FIXTURES)
import make_fixtures as m  # noqa: E402  (the fixtures' BIFF8 writer)

VALUES = [0, 0.5, -0.5, 1, -1, 0.125, 2.675, -2.675, 1234.5, -1234.5, 999.995, 0.001,
          0.000123, 1234567.891, 45000.75, 1e15, -1e16, 1e21, 1.5e300, 5e-324, 1.0 / 3,
          99999.5, 0.3, 3.14159265358979, 86399.999, 2958465.5]


def format_codes():
    """Every quoted code that opens a case in the format tests."""
    text = open(os.path.join(ROOT, "tests", "tables", "numfmt_test.cpp"), encoding="utf-8").read()
    codes = set()
    for literal in re.findall(r'\{\s*"((?:[^"\\]|\\.)*)"\s*,', text):
        codes.add(re.sub(r"\\(u[0-9A-Fa-f]{4}|.)",
                         lambda e: chr(int(e.group(1)[1:], 16)) if len(e.group(1)) == 5
                         else e.group(1), literal))
    codes |= {"0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "# ?/?", "dd.mm.yyyy",
              "General", "@", "[h]:mm:ss", "#,##0 ;(#,##0)"}
    return sorted(c for c in codes if len(c) < 200)


def matrix_workbook():
    codes = format_codes()
    fmts = b"".join(m.fmt_rec(164 + i, code) for i, code in enumerate(codes))
    # XF 0 General, then one XF per built-in index 1..49, then one per code.
    xfs = [0] + list(range(1, 50)) + [164 + i for i in range(len(codes))]
    # One column per XF, blocks of 250 columns one under another.
    block = len(VALUES) + 3
    body = b""
    for xfi in range(1, len(xfs)):
        top, col = block * ((xfi - 1) // 250), (xfi - 1) % 250
        for row, v in enumerate(VALUES):
            body += m.number(top + row, col, v, xfi)
        body += m.label(top + len(VALUES), col, "текст", xfi)
        body += m.cell(0x0205, top + len(VALUES) + 1, col, xfi, b"\x01\x00")  # TRUE
        body += m.cell(0x0205, top + len(VALUES) + 2, col, xfi, b"\x07\x01")  # #DIV/0!
    return m.cfb(m.workbook([body], globals_extra=fmts, xfs=xfs))


def mutants(data, count, rng):
    out = []
    for _ in range(count):
        b = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            pos = rng.randrange(len(b)) if b else 0
            if b:
                b[pos] = rng.randrange(256)
        out.append(bytes(b))
    return out


def run(cli, path, decimal):
    p = subprocess.run([cli, "table", path, "--decimal", decimal], capture_output=True)
    return p.returncode, p.stdout, p.stderr


def main():
    before, after = sys.argv[1], sys.argv[2]
    per_file = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    rng = random.Random(11)
    with tempfile.TemporaryDirectory() as tmp:
        files = sorted(glob.glob(os.path.join(FIXTURES, "*.xls")) +
                       glob.glob(os.path.join(FIXTURES, "real", "*.xls")))
        matrix = os.path.join(tmp, "format_matrix.xls")
        with open(matrix, "wb") as f:
            f.write(matrix_workbook())
        files.append(matrix)
        originals = list(files)
        for path in originals:
            data = open(path, "rb").read()
            for i, mutant in enumerate(mutants(data, per_file, rng)):
                name = os.path.join(tmp, "%s.%03d.xls" % (os.path.basename(path), i))
                with open(name, "wb") as f:
                    f.write(mutant)
                files.append(name)
        same = differ = imported = 0
        for path in files:
            for decimal in (".", ","):
                a, b = run(before, path, decimal), run(after, path, decimal)
                if a == b:
                    same += 1
                    imported += a[0] == 0
                else:
                    differ += 1
                    print("DIFFERS:", os.path.basename(path), decimal)
                    for line_a, line_b in zip(a[1].split(b'"],["'), b[1].split(b'"],["')):
                        if line_a != line_b:
                            print("  before:", line_a[:300])
                            print("  after: ", line_b[:300])
                            break
                    if a[0] != b[0] or a[2] != b[2]:
                        print("  exit/errors:", a[0], a[2][:200], "|", b[0], b[2][:200])
        print(f"{len(originals)} workbooks ({len(format_codes())} format codes in the matrix), "
              f"{len(files) - len(originals)} damaged copies, 2 separators each: "
              f"{same} runs identical ({imported} imported, the rest refused alike), {differ} differ")
        sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
