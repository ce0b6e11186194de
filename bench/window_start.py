#!/usr/bin/python3
"""Window start: the time from the exec of the window program to the first
paint of its main window, less the splash's 250 ms fade-in, against a plain Qt 6
window with 12 tabs, both built in bench/ and run alternately as fresh
processes under one Xvfb with Openbox. Prints the median of each step and
the ratio (target: 1.5x at most).

usage: bench/window_start.py BUILD_DIR/bench/window_start_bench [ROUNDS]
Run from anywhere; the window program reads data.xls and data2.xls from
data/, as scripts/run starts it.
"""

import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

# (mark, what happened before it since the previous mark)
VELMARIS_STEPS = [
    ("main", "exec to main (loading the shared libraries)"),
    ("app_made", "application object (Qt, xcb plug-in, fonts, style, translation)"),
    ("splash_shown", "main window layout loaded (controls, pictures, grids)"),
    ("splash_opaque", "splash fade-in"),
    ("about_begun", "the two imports"),
    ("shown", "About window made, main window shown"),
    ("first_paint", "first paint"),
]
EMPTY_STEPS = [
    ("main", "exec to main"),
    ("app_made", "application object"),
    ("shown", "window with 12 tabs made and shown"),
    ("first_paint", "first paint"),
]


def start_desktop():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-dpi", "96", "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                              stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = ":" + pipe.readline().strip()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return env, [wm, server]


def run_once(binary, which, env):
    stamp = time.monotonic_ns()
    out = subprocess.run([binary, which, str(stamp)], env=env, cwd=DATA, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    env, processes = start_desktop()
    runs = {"velmaris": [], "empty": []}
    try:
        run_once(binary, "empty", env)  # warm the file cache for both
        run_once(binary, "velmaris", env)
        for _ in range(rounds):
            for which in ("velmaris", "empty"):
                runs[which].append(run_once(binary, which, env))
    finally:
        for process in processes:
            process.terminate()
            process.wait()

    def median(which, mark):
        return statistics.median(r[mark] for r in runs[which])

    def steps(which, table):
        previous = 0.0
        for mark, what in table:
            at = median(which, mark)
            print(f"  {at:8.1f} ms  (+{at - previous:6.1f})  {what}")
            previous = at

    print(f"Window program (median of {rounds}):")
    steps("velmaris", VELMARIS_STEPS)
    print(f"Plain Qt window with 12 tabs (median of {rounds}):")
    steps("empty", EMPTY_STEPS)
    fades = [r["splash_opaque"] - r["splash_shown"] for r in runs["velmaris"]]
    beyond = [r["first_paint"] - (r["splash_opaque"] - r["splash_shown"]) for r in runs["velmaris"]]
    nominal = [r["first_paint"] - 250.0 for r in runs["velmaris"]]
    empty = [r["first_paint"] for r in runs["empty"]]
    painted = [r.get("splash_painted", float("nan")) - r["splash_shown"] for r in runs["velmaris"]]
    print(f"splash first painted {statistics.median(painted):.1f} ms after it was shown")
    # The fade-in is 50 steps due every 5 ms from its start: 250 ms, whatever
    # the steps cost. Everything else up to the first paint is the program's.
    ratio = statistics.median(nominal) / statistics.median(empty)
    print(f"start to first paint beyond the 250 ms fade-in {statistics.median(nominal):.1f} ms; "
          f"plain window {statistics.median(empty):.1f} ms")
    print(f"ratio {ratio:.2f}x {'(within 1.5x)' if ratio <= 1.5 else '(OVER 1.5x)'}")
    # The fade as seen from the splash's Show event (which comes after the
    # first step has been set) to its last step.
    measured = statistics.median(beyond) / statistics.median(empty)
    print(f"fade-in seen from the splash's showing {statistics.median(fades):.1f} ms; less that "
          f"instead: {statistics.median(beyond):.1f} ms, ratio {measured:.2f}x")

if __name__ == "__main__":
    main()
