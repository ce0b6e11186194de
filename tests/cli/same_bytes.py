#!/usr/bin/env python3
"""Two builds of velmaris-cli give the same bytes.

    same_bytes.py CLI_A CLI_B [--count N] [--seed S] [--tables DIR]

Feeds the same N random batch requests (every calculator, both separators
and others, valid and invalid texts, malformed lines: the generator of
scripts/crosscheck) to both programs in one `--batch` run each, and reads
the bundled tables with `table` (both separators) through both; every answer must be the same
bytes, line endings included. A CLI may be a command line ("wine x.exe").
Prints the first differences and exits 1 when there is any.
"""

import argparse
import importlib.machinery
import importlib.util
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_crosscheck():
    path = os.path.join(ROOT, "scripts", "crosscheck")
    loader = importlib.machinery.SourceFileLoader("crosscheck", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("crosscheck", loader))
    loader.exec_module(module)
    return module


def run(cli, args, stdin=b"", cwd=None):
    proc = subprocess.run(shlex.split(cli) + args, input=stdin, capture_output=True, cwd=cwd, timeout=600)
    return proc.returncode, proc.stdout


def compare(label, a, b, shown):
    if a == b:
        return 0
    code_a, out_a = a
    code_b, out_b = b
    print(f"{label}: exit codes {code_a} and {code_b}, {len(out_a)} and {len(out_b)} bytes")
    lines_a, lines_b = out_a.split(b"\n"), out_b.split(b"\n")
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y and shown[0] > 0:
            shown[0] -= 1
            print(f"  line {i + 1}:\n    {x[:300]!r}\n    {y[:300]!r}")
    if len(lines_a) != len(lines_b):
        print(f"  {len(lines_a)} and {len(lines_b)} lines")
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("cli_a")
    parser.add_argument("cli_b")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20261213)
    parser.add_argument("--tables", default=os.path.join(ROOT, "data"))
    opts = parser.parse_args()
    # A file name stays valid when the tables' folder becomes the current one.
    opts.cli_a, opts.cli_b = [shlex.quote(os.path.abspath(c)) if os.path.exists(c) else c
                              for c in (opts.cli_a, opts.cli_b)]

    crosscheck = load_crosscheck()
    lines = crosscheck.make_lines(opts.count, opts.seed)
    requests = b"".join(raw + b"\n" for raw, _ in lines)
    shown = [10]
    failures = 0
    batch_a = run(opts.cli_a, ["--batch"], requests)
    batch_b = run(opts.cli_b, ["--batch"], requests)
    answers = batch_a[1].count(b"\n")
    if answers != len(lines):
        print(f"--batch: {answers} answers to {len(lines)} requests")
        failures += 1
    failures += compare(f"--batch ({len(lines)} requests)", batch_a, batch_b, shown)
    tables = 0
    for table in ("data.xls", "data2.xls"):
        for decimal in (".", ","):
            args = ["table", table, "--decimal", decimal]
            failures += compare(" ".join(args), run(opts.cli_a, args, cwd=opts.tables),
                                run(opts.cli_b, args, cwd=opts.tables), shown)
            tables += 1
    print(f"same bytes: {len(lines)} batch requests and {tables} table readings, "
          f"{'no difference' if failures == 0 else f'{failures} outputs differ'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
