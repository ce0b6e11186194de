#!/usr/bin/env python3
"""velmaris-cli's own documentation: --version, and COMMAND --help for every
command, whose examples must give exactly the output they show.

    test_help.py PATH-TO-velmaris-cli VERSION DATA-DIR [unittest options]

The examples are run in DATA-DIR (the bundled tables) with LANG=C.
"""

import os
import shlex
import subprocess
import sys
import unittest

CLI = VERSION = DATA = None

COMMANDS = ["single", "fourfold", "quadratic", "slope", "degrees", "convert", "number", "round",
            "table", "--batch"]


def run(args, stdin=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env["LANG"] = "C"
    return subprocess.run([CLI] + args, input=stdin, capture_output=True, env=env, cwd=DATA,
                          timeout=30)


def examples(help_text):
    """The (command line, output lines) pairs under "Example" in a help text."""
    found = []
    lines = help_text.split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Example"))
    for line in lines[start + 1:]:
        if line.startswith("  $ "):
            found.append((line[4:], []))
        elif line.startswith("  ") and found:
            found[-1][1].append(line[2:])
    return found


def run_example(command):
    """Runs "velmaris-cli ARGS" or "echo 'LINE' | velmaris-cli ARGS"."""
    words = shlex.split(command)
    stdin = None
    if words[0] == "echo":
        bar = words.index("|")
        stdin = (" ".join(words[1:bar]) + "\n").encode()
        words = words[bar + 1:]
    assert words[0] == "velmaris-cli", command
    return run(words[1:], stdin)


class Help(unittest.TestCase):
    def test_version_is_the_projects(self):
        for args in (["--version"], ["single", "--version"]):
            with self.subTest(args=args):
                proc = run(args)
                self.assertEqual((proc.returncode, proc.stdout.decode(), proc.stderr),
                                 (0, f"velmaris-cli {VERSION}\n", b""))

    def test_every_command_explains_itself(self):
        general = run(["--help"]).stdout.decode()
        for command in COMMANDS:
            # --help or -h, wherever it stands before "--"
            for args in ([command, "--help"], [command, "-h"], ["--decimal", ",", command, "1", "--help"]):
                with self.subTest(args=args):
                    proc = run(args)
                    text = proc.stdout.decode()
                    self.assertEqual(proc.returncode, 0, proc.stderr)
                    self.assertTrue(text.startswith(f"Usage: velmaris-cli {command}"), text[:80])
                    self.assertIn("Exit codes:", text)
                    self.assertNotEqual(text, general)
            if command != "--batch":
                self.assertIn(command, general)

    def test_an_unknown_command_gets_the_general_help(self):
        proc = run(["cube", "--help"])
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(proc.stdout, run(["--help"]).stdout)
        self.assertIn(b"COMMAND --help", proc.stdout)

    def test_examples_give_the_output_they_show(self):
        for command in COMMANDS:
            shown = examples(run([command, "--help"]).stdout.decode())
            self.assertTrue(shown, command)
            for line, expected in shown:
                with self.subTest(example=line):
                    proc = run_example(line)
                    out = proc.stdout.decode().rstrip("\n").split("\n")
                    self.assertEqual(len(out), len(expected))
                    for got, want in zip(out, expected):
                        if want.endswith("..."):
                            self.assertTrue(got.startswith(want[:-3]), got[:80])
                        else:
                            self.assertEqual(got, want)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: test_help.py PATH-TO-velmaris-cli VERSION DATA-DIR [unittest options]")
    CLI, VERSION, DATA = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    del sys.argv[1:4]
    unittest.main()
