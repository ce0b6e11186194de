#!/usr/bin/env python3
"""velmaris-cli end to end: exact --batch responses and the one-shot commands'
output, messages and exit codes.

    test_cli.py PATH-TO-velmaris-cli [unittest options]

Expected digits are those the calculators must show; the hexadecimal values
were checked against tools/reference/velmaris_ref.py.
"""

import json
import os
import select
import subprocess
import sys
import unittest

CLI = None

# (request line, exact response line)
BATCH_ROWS = [
    ('{"calc":"single","fields":["10","20","30","5","15"]}',
     '{"results":[{"name":"out","text":"10","value":"0x1.4p+3"}],"reports":[],"error":null}'),
    ('{"calc":"single","fields":["46","75","66","74.573","25"]}',
     '{"results":[{"name":"out","text":"2.69215","value":"0x1.58985f06f694bp+1"}],"reports":[],"error":null}'),
    ('{"calc":"single","fields":["10","20","10","5","15"]}',
     '{"results":[],"reports":[],"error":{"class":"EZeroDivide","message":"Floating point division by zero"}}'),
    ('{"calc":"single","fields":["10","20","10","5","5"]}',
     '{"results":[],"reports":[],"error":{"class":"EInvalidOp","message":"Invalid floating point operation"}}'),
    ('{"calc":"fourfold","fields":["10","24","40","7","147.2","143","37","49","73","39.1"]}',
     '{"results":[{"name":"x6","text":"145.24","value":"0x1.227ae147ae147p+7"},{"name":"x9","text":"94.2","value":"0x1.78ccccccccccdp+6"},{"name":"x11","text":"68.7857142857143","value":"0x1.1324924924925p+6"},{"name":"x14","text":"57.18","value":"0x1.c970a3d70a3d7p+5"},{"name":"p1","text":"82.3399999999999","value":"0x1.495c28f5c28fp+6"},{"name":"p2","text":"82.34","value":"0x1.495c28f5c28f6p+6"},{"name":"x10","text":"82.34","value":"0x1.495c28f5c28f6p+6"}],"reports":[],"error":null}'),
    ('{"calc":"fourfold","fields":["6","7","8","4","153","145","3","2","153","135"]}',
     '{"results":[{"name":"x6","text":"149","value":"0x1.2ap+7"},{"name":"x9","text":"153","value":"0x1.32p+7"},{"name":"x11","text":"140","value":"0x1.18p+7"},{"name":"x14","text":"144","value":"0x1.2p+7"},{"name":"p1","text":"146.5","value":"0x1.25p+7"}],"reports":[],"error":{"class":"EInvalidOp","message":"Invalid floating point operation"}}'),
    ('{"calc":"fourfold","fields":["6","7","8","4","153","145","3 ","2","x","135"]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'x\' is not a valid floating point value"}}'),
    ('{"calc":"fourfold","fields":["6","7","8","4","153","145","a b","2","x","135"]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'a b\' is not a valid floating point value"}}'),
    ('{"calc":"quadratic","fields":["4","28","5"],"decimal":","}',
     '{"results":[{"name":"x1","text":"-0,183","value":"-0x1.76c8b43958106p-3"},{"name":"x2","text":"-6,817","value":"-0x1.b449ba5e353f8p+2"}],"reports":[],"error":null}'),
    ('{"calc":"quadratic","fields":["1","0","1"]}',
     '{"results":[{"name":"x1","text":"NAN","value":"nan"},{"name":"x2","text":"NAN","value":"nan"}],"reports":["sqrt: DOMAIN error","sqrt: DOMAIN error"],"error":null}'),
    ('{"calc":"quadratic","fields":["0","-28","5"]}',
     '{"results":[],"reports":[],"error":{"class":"EZeroDivide","message":"Floating point division by zero"}}'),
    ('{"calc":"quadratic","fields":["1","1e200","5"]}',
     '{"results":[],"reports":[],"error":{"class":"EOverflow","message":"Floating point overflow"}}'),
    ('{"calc":"slope","fields":["2","1"]}',
     '{"results":[{"name":"p","text":"200","value":"0x1.9p+7"},{"name":"alpha","text":"63.44","value":"0x1.fb851eb851eb8p+5"}],"reports":[],"error":null}'),
    ('{"calc":"slope","fields":["3","-5"]}',
     '{"results":[{"name":"p","text":"-60","value":"-0x1.ep+5"},{"name":"alpha","text":"-30.96","value":"-0x1.ef5c28f5c28f6p+4"}],"reports":[],"error":null}'),
    ('{"calc":"slope","fields":["-0","5"]}',
     '{"results":[{"name":"p","text":"0","value":"-0x0p+0"},{"name":"alpha","text":"0","value":"-0x0p+0"}],"reports":[],"error":null}'),
    ('{"calc":"degrees","fields":["2,25"],"decimal":","}',
     '{"results":[{"name":"q","text":"0,62","value":"0x1.3d70a3d70a3d7p-1"}],"reports":[],"error":null}'),
    ('{"calc":"degrees","fields":["2.25"],"decimal":","}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'2.25\' is not a valid floating point value"}}'),
    ('{"calc":"convert","fields":["2.5","0.3048"],"reverse":true}',
     '{"results":[{"name":"result","text":"8.20209973753281","value":"0x1.067799de6779ap+3"}],"reports":[],"error":null}'),
    ('{"calc":"convert","fields":["x","0.3048"]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'x\' is not a valid floating point value"}}'),
    ('{"calc":"convert","fields":["2.5",""]}',
     '{"results":[],"reports":[],"error":null}'),
    ('{"calc":"convert","fields":["2.5"," "]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\' \' is not a valid floating point value"}}'),
    ('{"calc":"convert","fields":["0","0"],"reverse":true}',
     '{"results":[],"reports":[],"error":{"class":"EInvalidOp","message":"Invalid floating point operation"}}'),
    ('{"calc":"number","fields":["\\t1"]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'\\t1\' is not a valid floating point value"}}'),
    ('{"calc":"number","fields":["1e400"]}',
     '{"results":[],"reports":[],"error":{"class":"EOverflow","message":"Floating point overflow"}}'),
    ('{"calc":"number","fields":["1e-400"]}',
     '{"results":[{"name":"value","text":"0","value":"0x0p+0"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["-0"]}',
     '{"results":[{"name":"value","text":"0","value":"-0x0p+0"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["1,5E20"],"decimal":","}',
     '{"results":[{"name":"value","text":"1,5E20","value":"0x1.043561a88293p+67"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["43361198157068.25"]}',
     '{"results":[{"name":"value","text":"43361198157068.3","value":"0x1.3b7e86816862p+45"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["7٫5"],"decimal":"٫"}',
     '{"results":[{"name":"value","text":"7٫5","value":"0x1.ep+2"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["4.9e-324"]}',
     '{"results":[{"name":"value","text":"4.94065645841247E-324","value":"0x0.0000000000001p-1022"}],"reports":[],"error":null}'),
    ('{"calc":"number","fields":["1\\u0000"]}',
     '{"results":[],"reports":[],"error":{"class":"EConvertError","message":"\'1\\u0000\' is not a valid floating point value"}}'),
    ('{"calc":"round","fields":["0.125","-2"]}',
     '{"results":[{"name":"value","text":"0.12","value":"0x1.eb851eb851eb8p-4"}],"reports":[],"error":null}'),
    ('{"calc":"round","fields":["-0.0005","-3"]}',
     '{"results":[{"name":"value","text":"-0.001","value":"-0x1.0624dd2f1a9fcp-10"}],"reports":[],"error":null}'),
    ('{"calc":"round","fields":["1","21"]}',
     '{"results":[],"reports":[],"error":{"class":"EArgumentException","message":"Invalid argument"}}'),
    ('{"calc":"round","fields":["1","2.5"]}',
     '{"error":{"class":"EUsage","message":"round: the digit \'2.5\' is not a decimal integer"}}'),
    ('{"calc":"nope","fields":[]}',
     '{"error":{"class":"EUsage","message":"unknown calculator \'nope\'"}}'),
    ('{"calc":"slope","fields":["1"]}',
     '{"error":{"class":"EUsage","message":"slope needs 2 field texts (h s), got 1"}}'),
    ('{"calc":"slope","fields":["1",2]}',
     '{"error":{"class":"EUsage","message":"\\"fields\\" must be an array of strings"}}'),
    ('{"calc":"slope","fields":["1","2"],"decimal":".."}',
     '{"error":{"class":"EUsage","message":"\\"decimal\\" must be one character other than a digit, sign, E, space or control"}}'),
    ('{"calc":"slope","fields":["1","2"],"decimal":"5"}',
     '{"error":{"class":"EUsage","message":"\\"decimal\\" must be one character other than a digit, sign, E, space or control"}}'),
    ('{"calc":"convert","fields":["1","2"],"reverse":"yes"}',
     '{"error":{"class":"EUsage","message":"\\"reverse\\" must be true or false"}}'),
    ('{"calc":"slope","fields":["1","2"],"precision":3}',
     '{"error":{"class":"EUsage","message":"unknown key \\"precision\\" (expected calc, fields, decimal, reverse)"}}'),
    ('{"fields":["1"]}',
     '{"error":{"class":"EUsage","message":"missing \\"calc\\""}}'),
    ('[1]',
     '{"error":{"class":"EUsage","message":"request must be a JSON object"}}'),
]


def run(args, stdin=None, env_extra=None):
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env.pop("LC_NUMERIC", None)
    env["LANG"] = "C"
    env.update(env_extra or {})
    return subprocess.run([CLI] + args, input=stdin, capture_output=True, env=env, timeout=30)


class Batch(unittest.TestCase):
    def test_each_request_gets_its_exact_response_in_order(self):
        stdin = "".join(r + "\n" for r, _ in BATCH_ROWS).encode()
        proc = run(["--batch"], stdin)
        self.assertEqual(proc.returncode, 0)
        lines = proc.stdout.decode("utf-8").split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(len(lines) - 1, len(BATCH_ROWS))
        for (request, expected), got in zip(BATCH_ROWS, lines):
            with self.subTest(request=request):
                self.assertEqual(got, expected)

    def test_lines_that_cannot_be_run_are_answered_and_the_batch_goes_on(self):
        ok_line = b'{"calc":"degrees","fields":["30"]}'
        ok_answer = '{"results":[{"name":"q","text":"8.33","value":"0x1.0a8f5c28f5c29p+3"}],"reports":[],"error":null}'
        bad_lines = [
            b"",  # an empty line is answered too, so answer N is for line N
            b"   ",
            b"not json",
            b'{"calc":"number","fields":["\xff"]}',  # invalid UTF-8
            b'{"calc":"number","fields":["\\ud800"]}',  # unpaired surrogate
            b"\xc0\x80",
            b"[" * 100000,
            b'{"calc":"degrees","fields":["30"]} trailing',
        ]
        stdin = b"".join(bad + b"\n" + ok_line + b"\n" for bad in bad_lines)
        proc = run(["--batch"], stdin)
        self.assertEqual(proc.returncode, 0)
        lines = proc.stdout.decode("utf-8", errors="strict").split("\n")
        self.assertEqual(len(lines) - 1, 2 * len(bad_lines))
        for i, bad in enumerate(bad_lines):
            with self.subTest(line=bad[:40]):
                self.assertRegex(lines[2 * i], r'^\{"error":\{"class":"EUsage","message":"[^"]')
                self.assertEqual(lines[2 * i + 1], ok_answer)

    def test_each_response_is_flushed_before_the_next_line_is_read(self):
        proc = subprocess.Popen([CLI, "--batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            for fields, text in ((["30"], "8.33"), (["45"], "12.5")):
                proc.stdin.write(('{"calc":"degrees","fields":%s}\n' % json.dumps(fields)).encode())
                proc.stdin.flush()
                ready, _, _ = select.select([proc.stdout], [], [], 10)
                self.assertTrue(ready, "no response while stdin is still open")
                self.assertEqual(json.loads(proc.stdout.readline())["results"][0]["text"], text)
        finally:
            proc.stdin.close()
            proc.wait(timeout=10)
        self.assertEqual(proc.returncode, 0)

    def test_last_line_without_newline_is_answered(self):
        proc = run(["--batch"], b'{"calc":"single","fields":["10","20","30","5","15"]}')
        self.assertEqual(proc.stdout, b'{"results":[{"name":"out","text":"10","value":"0x1.4p+3"}],"reports":[],"error":null}\n')


class OneShot(unittest.TestCase):
    # (arguments, exit code, stdout, stderr)
    ROWS = [
        (["single", "10", "20", "30", "5", "15"], 0, "out = 10\n", ""),
        (["fourfold", "6", "7", "8", "4", "153", "145", "3", "2", "140", "135"], 0,
         "x6 = 149\nx9 = 146.5\nx11 = 140\nx14 = 137.5\np1 = 143.25\np2 = 143.25\nx10 = 143.25\n", ""),
        # results before the failing step stay printed
        (["fourfold", "6", "7", "8", "4", "153", "153", "3", "2", "140", "135"], 1,
         "x6 = 153\nx9 = 146.5\nx11 = 144\nx14 = 137.5\n", "EInvalidOp: Invalid floating point operation\n"),
        (["fourfold", "6", "7", "8", "4", "153", "145", "3", "4", "140", "135"], 1,
         "x6 = 149\n", "EZeroDivide: Floating point division by zero\n"),
        (["quadratic", "4", "28", "5", "--decimal", ","], 0, "x1 = -0,183\nx2 = -6,817\n", ""),
        (["quadratic", "1", "0", "1"], 0, "x1 = NAN\nx2 = NAN\n", "sqrt: DOMAIN error\nsqrt: DOMAIN error\n"),
        (["quadratic", "1", "x y", "z"], 1, "", "EConvertError: 'x y' is not a valid floating point value\n"),
        (["slope", "-3", "5"], 0, "p = -60\nalpha = -30.96\n", ""),
        (["slope", "3", "0"], 1, "", "EZeroDivide: Floating point division by zero\n"),
        (["degrees", "--decimal=,", "2,25"], 0, "q = 0,62\n", ""),
        (["convert", "2.5", "0.3048", "--reverse"], 0, "result = 8.20209973753281\n", ""),
        (["convert", "2.5", ""], 0, "", ""),
        (["convert", "1e300", "1e300"], 1, "", "EOverflow: Floating point overflow\n"),
        (["number", " -.5 "], 0, "value = -0.5\n", ""),
        (["round", "2.675", "-2"], 0, "value = 2.67\n", ""),
        (["round", "1", "-21"], 1, "", "EArgumentException: Invalid argument\n"),
        (["--", "number", "--5"], 1, "", "EConvertError: '--5' is not a valid floating point value\n"),
    ]

    def test_results_messages_and_exit_codes(self):
        for args, code, out, err in self.ROWS:
            with self.subTest(args=args):
                proc = run(args)
                self.assertEqual((proc.returncode, proc.stdout.decode(), proc.stderr.decode()), (code, out, err))

    def test_output_that_cannot_be_written_is_a_failure(self):
        for redirect in (">/dev/full", ">&-"):
            for args in (["degrees", "30"], ["fourfold", "10", "24", "40", "7", "147.2", "143", "37", "49", "73", "39.1"]):
                with self.subTest(redirect=redirect, args=args):
                    # stderr to the pipe first, then stdout to the full device or closed
                    proc = subprocess.run(["sh", "-c", '"$0" "$@" 2>&1 ' + redirect, CLI] + args,
                                          capture_output=True, timeout=30)
                    self.assertEqual((proc.returncode, proc.stdout), (1, b"velmaris-cli: cannot write the output\n"))

    def test_usage_errors_exit_2_with_a_message(self):
        cases = [
            ([], "no calculator given"),
            (["cube", "1"], "unknown calculator 'cube'"),
            (["single", "1", "2"], "single needs 5 field texts (y1 y2 y3 y4 y5), got 2"),
            (["slope", "1", "2", "--reverse"], "--reverse belongs to convert only"),
            (["degrees", "1", "--decimal"], "--decimal needs a character"),
            (["degrees", "1", "--decimal", ".."], "--decimal '..'"),
            (["degrees", "1", "--decimal", "5"], "--decimal '5'"),
            (["degrees", "1", "--precise"], "unknown option '--precise'"),
            (["round", "1", "two"], "round: the digit 'two' is not a decimal integer"),
            (["--batch", "x"], "--batch takes no further arguments"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                proc = run(args)
                self.assertEqual(proc.returncode, 2)
                self.assertEqual(proc.stdout, b"")
                self.assertIn(message, proc.stderr.decode())

    def test_separator_defaults_to_the_locale(self):
        proc = run(["degrees", "30"], env_extra={"LC_ALL": "C"})
        self.assertEqual(proc.stdout, b"q = 8.33\n")
        # where the locale is installed, its comma is read and written
        locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        comma = next((l for l in locales if l.lower().replace("-", "") in ("de_de.utf8", "bg_bg.utf8", "fr_fr.utf8")), None)
        if comma is None:
            self.skipTest("no locale with a decimal comma installed")
        proc = run(["degrees", "2,25"], env_extra={"LC_ALL": comma})
        self.assertEqual((proc.returncode, proc.stdout), (0, b"q = 0,62\n"))

    def test_help_explains_every_calculator(self):
        proc = run(["--help"])
        self.assertEqual(proc.returncode, 0)
        text = proc.stdout.decode()
        for word in ("single", "fourfold", "quadratic", "slope", "degrees", "convert", "number", "round",
                     "--batch", "--decimal", "--reverse", "EUsage", "Exit codes"):
            self.assertIn(word, text)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_cli.py PATH-TO-velmaris-cli [unittest options]")
    CLI = sys.argv.pop(1)
    unittest.main()
