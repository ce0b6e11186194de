#!/usr/bin/python3
"""Workbook import speed: our XLSImport against python3-xlrd on the same
65,536 x 10 workbook of numbers and strings (made here with xlwt, once, next
to the benchmark binary). Prints both times, the ratio (target: ours at
least 5x faster) and each reader's peak memory.

usage: bench/import_bench.py BUILD_DIR/bench/import_bench [RUNS]
"""

import json
import os
import subprocess
import sys

ROWS, COLS = 65536, 10

XLRD_READ = r"""
import json, resource, sys, time
import xlrd
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    book = xlrd.open_workbook(sys.argv[1])
    sheet = book.sheet_by_index(0)
    cells = [sheet.row_values(r) for r in range(sheet.nrows)]
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(json.dumps({"seconds": best, "peak_kb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss,
                  "rows": sheet.nrows, "cols": sheet.ncols}))
"""


def make_workbook(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Данни")
    for r in range(ROWS):
        row = sheet.row(r)
        row.write(0, r)                      # integers (RK)
        row.write(1, r * 0.001)              # fractions
        row.write(2, r * 1234.5678)
        row.write(3, -r / 7)
        row.write(4, 1e-5 * r)
        row.write(5, "ред %d" % r)           # unique strings: a large SST with CONTINUE
        row.write(6, "материал %d" % (r % 100))
        row.write(7, "kN/m³")
        row.write(8, "стойност-%06d" % r)
        row.write(9, "x" * (r % 40))
        if r % 4096 == 0:
            sheet.flush_row_data()
    book.save(path)


def run(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = sys.argv[2] if len(sys.argv) > 2 else "3"
    workbook = os.path.join(os.path.dirname(binary), "import_bench_65536x10.xls")
    if not os.path.exists(workbook):
        print("writing", workbook, "with xlwt ...", flush=True)
        make_workbook(workbook)
    ours = run([binary, workbook, runs])
    theirs = run(["/usr/bin/python3", "-c", XLRD_READ, workbook, runs])
    assert (ours["rows"], ours["cols"]) == (theirs["rows"], theirs["cols"]) == (ROWS, COLS), (ours, theirs)
    ratio = theirs["seconds"] / ours["seconds"]
    print(f"workbook: {ROWS} x {COLS}, {os.path.getsize(workbook) / 1e6:.1f} MB")
    print(f"XLSImport: {ours['seconds'] * 1000:.0f} ms, peak {ours['peak_kb'] / 1024:.0f} MB")
    print(f"xlrd:      {theirs['seconds'] * 1000:.0f} ms, peak {theirs['peak_kb'] / 1024:.0f} MB")
    print(f"ratio: {ratio:.1f}x faster {'(target 5x met)' if ratio >= 5 else '(BELOW the 5x target)'}")


if __name__ == "__main__":
    main()
