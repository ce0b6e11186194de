#!/usr/bin/python3
"""`velmaris-cli table` on a large workbook side by side with FreeXL (a C
reader that renders no number formats) and with a minimal C++ pass over the
BIFF records (no formats, no texts): CPU time (user + system) and peak
memory of each process, runs interleaved, medians and ratios against the
targets (CPU / FreeXL <= 1.0, CPU / minimal pass <= 1.5, peak memory /
FreeXL <= 1.2).

The workbook: 65,536 rows x 10 columns, six columns of numbers under number
formats (General, 0.00, #,##0.00, 0%, 0.00E+00, 0) and four of strings,
written with xlwt once next to the binaries.

usage: bench/import_compare.py BUILD_DIR [ROUNDS]
  (BUILD_DIR holds cli/velmaris-cli and bench/ freexl_walk, biff_minimal, measure_run;
   scripts/bench-import builds them and calls this)
"""

import json
import os
import statistics
import subprocess
import sys

ROWS, COLS = 65536, 10
TARGETS = {"cpu_freexl": 1.0, "cpu_minimal": 1.5, "peak_freexl": 1.2}


def make_workbook(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Данни")
    styles = [xlwt.easyxf(num_format_str=code)
              for code in ("General", "0.00", "#,##0.00", "0%", "0.00E+00", "0")]
    for r in range(ROWS):
        row = sheet.row(r)
        row.write(0, r, styles[0])                 # integers (RK), General
        row.write(1, r * 0.001, styles[1])
        row.write(2, r * 1234.5678, styles[2])
        row.write(3, -r / 7, styles[3])
        row.write(4, 1e-5 * r, styles[4])
        row.write(5, r / 3, styles[5])
        row.write(6, "ред %d" % r)                # unique strings: a large SST with CONTINUE
        row.write(7, "материал %d" % (r % 100))
        row.write(8, "kN/m³")
        row.write(9, "стойност-%06d" % r)
        if r % 4096 == 0:
            sheet.flush_row_data()
    book.save(path)


def measure(runner, command):
    """CPU seconds (user + system) and peak resident memory in KiB of one run,
    taken by a small launcher (a child of this interpreter would inherit its
    memory high-water mark)."""
    out = subprocess.run([runner] + command, check=True, capture_output=True, text=True).stdout
    result = json.loads(out)
    if result["exit"] != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return result["cpu"], result["peak_kb"]


def check(programs, workbook):
    table = json.loads(subprocess.run(programs["velmaris-cli"], check=True,
                                      capture_output=True).stdout)
    freexl = json.loads(subprocess.run(programs["FreeXL"], check=True, capture_output=True).stdout)
    minimal = json.loads(subprocess.run(programs["minimal pass"], check=True,
                                        capture_output=True).stdout)
    shapes = {(table["rows"], table["cols"]), (freexl["rows"], freexl["cols"]),
              (minimal["rows"], minimal["cols"])}
    assert shapes == {(ROWS, COLS)}, shapes
    assert freexl["cells"] == minimal["cells"] == ROWS * COLS, (freexl, minimal)
    assert table["cells"][1][2] == "1,234.57" and table["cells"][7][3] == "-100%", table["cells"][7]


def commit():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        head = subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"], check=True,
                              capture_output=True, text=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", root, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        return head + (" (with uncommitted changes)" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    workbook = os.path.join(build, "bench", "import_formats_65536x10.xls")
    if not os.path.exists(workbook):
        print("writing", workbook, "with xlwt ...", flush=True)
        make_workbook(workbook)
    programs = {
        "velmaris-cli": [os.path.join(build, "cli", "velmaris-cli"), "table", workbook],
        "FreeXL": [os.path.join(build, "bench", "freexl_walk"), workbook],
        "minimal pass": [os.path.join(build, "bench", "biff_minimal"), workbook],
    }
    check(programs, workbook)
    runner = os.path.join(build, "bench", "measure_run")
    runs = {name: [] for name in programs}
    names = list(programs)
    for i in range(rounds):  # interleaved, the order turning each round
        for name in names[i % 3:] + names[:i % 3]:
            runs[name].append(measure(runner, programs[name]))
    cpu = {n: statistics.median(c for c, _ in r) for n, r in runs.items()}
    peak = {n: statistics.median(m for _, m in r) for n, r in runs.items()}
    print(f"commit {commit()}; workbook {ROWS} x {COLS}, {os.path.getsize(workbook) / 1e6:.1f} MB; "
          f"medians of {rounds} interleaved runs")
    for n in names:
        print(f"  {n:13s} CPU {cpu[n] * 1000:7.0f} ms   peak {peak[n] / 1024:6.1f} MB")
    ratios = {"cpu_freexl": cpu["velmaris-cli"] / cpu["FreeXL"],
              "cpu_minimal": cpu["velmaris-cli"] / cpu["minimal pass"],
              "peak_freexl": peak["velmaris-cli"] / peak["FreeXL"]}
    labels = {"cpu_freexl": "CPU time / FreeXL", "cpu_minimal": "CPU time / minimal pass",
              "peak_freexl": "peak memory / FreeXL"}
    for key, ratio in ratios.items():
        verdict = "met" if ratio <= TARGETS[key] else "NOT met"
        print(f"  {labels[key]:24s} {ratio:5.2f}x  (target <= {TARGETS[key]}x: {verdict})")


if __name__ == "__main__":
    main()
