#!/usr/bin/env python3
"""A slow, independent model of the calculators' arithmetic, for cross-checks.

Every value is an exact rational (fractions.Fraction). The working format is
modelled by rounding each exact result to a 64-bit significand (exponent
range of the x87 extended format, gradual underflow) to nearest, ties to
even; narrowing rounds to binary64 the same way. Number text is read, written
and rounded here by its own digit-level rules, with no use of the C library's
conversions.

The arctangent is the one function not computed to a single answer: the
model evaluates it to about 150 bits and takes BOTH neighbouring working
values (floor and ceiling) as candidates, since the machine instruction is
only faithful, not guaranteed correctly rounded. A slope's angle is then
computed for each candidate; where the candidates give the same double the
check stays exact, and where they differ either answer is accepted (see
`answer_candidates`).

Values: a Fraction (zero is +0), NEG_ZERO for -0, NAN for a NaN. Working
values are never infinite: overflow raises EOverflow.

Usage as a module: answers(request) -> list of acceptable response dicts,
in the form `velmaris-cli --batch` writes them.
"""

from fractions import Fraction
import math

# ---------------------------------------------------------------- values


class _NegZero:
    def __repr__(self):
        return "-0"


class _NaN:
    def __repr__(self):
        return "nan"


NEG_ZERO = _NegZero()
NAN = _NaN()
ZERO = Fraction(0)


class CalcError(Exception):
    def __init__(self, cls, message):
        super().__init__(cls, message)
        self.cls = cls
        self.message = message


def e_convert(text):
    return CalcError("EConvertError", "'%s' is not a valid floating point value" % text)


def e_zero_divide():
    return CalcError("EZeroDivide", "Floating point division by zero")


def e_invalid_op():
    return CalcError("EInvalidOp", "Invalid floating point operation")


def e_overflow():
    return CalcError("EOverflow", "Floating point overflow")


def e_argument():
    return CalcError("EArgumentException", "Invalid argument")


class Usage(Exception):
    pass


def is_nan(v):
    return v is NAN


def is_zero(v):
    return v is NEG_ZERO or (isinstance(v, Fraction) and v == 0)


def is_negative(v):
    """Sign bit (NaN counts as positive; its sign is never looked at)."""
    return v is NEG_ZERO or (isinstance(v, Fraction) and v < 0)


def frac(v):
    return ZERO if v is NEG_ZERO else v


def signed_zero(negative):
    return NEG_ZERO if negative else ZERO


# ------------------------------------------------------------- rounding

# (significand bits, smallest normal exponent e such that 2^e is normal)
EXTENDED = (64, -16382)
DOUBLE = (53, -1022)

EXT_MAX = Fraction((1 << 64) - 1) * Fraction(2) ** (16383 - 63)
DBL_MAX = Fraction((1 << 53) - 1) * Fraction(2) ** (1023 - 52)


def floor_log2(q):
    """The e with 2^e <= q < 2^(e+1), q > 0 a Fraction."""
    n, d = q.numerator, q.denominator
    e = n.bit_length() - d.bit_length()
    # 2^(e-1) < q < 2^(e+1)
    if e >= 0:
        if n < (d << e):
            e -= 1
    else:
        if (n << -e) < d:
            e -= 1
    return e


def round_to_format(q, fmt):
    """q (Fraction, non-zero) rounded to the format, nearest, ties to even,
    with no upper exponent limit. May give 0 (underflow)."""
    bits, emin = fmt
    a = abs(q)
    e = floor_log2(a)
    # quantum exponent: the unit in the last place
    qe = max(e, emin) - (bits - 1)
    # scaled = a / 2^qe, to be rounded to an integer
    n, d = a.numerator, a.denominator
    if qe >= 0:
        d <<= qe
    else:
        n <<= -qe
    m, r = divmod(n, d)
    twice = 2 * r
    if twice > d or (twice == d and (m & 1)):
        m += 1
    result = Fraction(m) * (Fraction(2) ** qe if qe >= 0 else Fraction(1, 1 << -qe))
    return -result if q < 0 else result


def W(q, negative_if_zero=False):
    """An exact operation result rounded to the working format; raises
    EOverflow beyond its range."""
    if q == 0:
        return signed_zero(negative_if_zero)
    r = round_to_format(q, EXTENDED)
    if r == 0:
        return signed_zero(q < 0)
    if abs(r) > EXT_MAX:
        raise e_overflow()
    return r


def nearest_working(q):
    """The working value nearest to a positive constant (no range check)."""
    return round_to_format(q, EXTENDED)


def narrow(v):
    """Working value -> double (as a Fraction / NEG_ZERO / NAN)."""
    if v is NAN or is_zero(v):
        return v
    r = round_to_format(v, DOUBLE)
    if r == 0:
        return signed_zero(v < 0)
    if abs(r) > DBL_MAX:
        raise e_overflow()
    return r


# ------------------------------------------------------------ arithmetic


def add(a, b):
    if a is NAN or b is NAN:
        return NAN
    s = frac(a) + frac(b)
    if s == 0:
        both_neg_zero = a is NEG_ZERO and b is NEG_ZERO
        return signed_zero(both_neg_zero)
    return W(s)


def neg(a):
    if a is NAN:
        return NAN
    if is_zero(a):
        return signed_zero(not is_negative(a))
    return -a


def sub(a, b):
    return add(a, neg(b))


def mul(a, b):
    if a is NAN or b is NAN:
        return NAN
    return W(frac(a) * frac(b), is_negative(a) != is_negative(b))


def div(a, b):
    if a is NAN or b is NAN:
        return NAN
    if is_zero(b):
        raise e_invalid_op() if is_zero(a) else e_zero_divide()
    return W(frac(a) / frac(b), is_negative(a) != is_negative(b))


def sqrt_double(d, reports):
    """Square root of a double, correctly rounded to the working format."""
    if d is NAN:
        return NAN
    if is_zero(d):
        return d
    if d < 0:
        reports.append("sqrt: DOMAIN error")
        return NAN
    # d = n / 2^k exactly; scale by an even power of two so that the integer
    # root has well over 64 bits, then round it with a sticky half.
    n, den = d.numerator, d.denominator  # den is a power of two
    k = den.bit_length() - 1
    shift = 2 * 80 + (k & 1)  # makes (k + shift) even
    big = n << (shift + 0)
    # sqrt(d) = sqrt(n * 2^shift) / 2^((k + shift) / 2)
    root = math.isqrt(big)
    exact = root * root == big
    scale = (k + shift) // 2
    value = Fraction(2 * root + (0 if exact else 1), 2) / (Fraction(2) ** scale)
    return W(value)


def round_half_even_int(v):
    """A working value rounded to an integer, halves to even, sign kept."""
    if v is NAN or is_zero(v):
        return v
    fl = math.floor(v)
    rest = v - fl
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and fl % 2 == 1):
        fl += 1
    if fl == 0:
        return signed_zero(v < 0)
    return Fraction(fl)


# ------------------------------------------------------------ arctangent

_ATAN_BITS = 160


def _fixed_atan_small(x, prec):
    """atan of a fixed-point x (x / 2^prec, 0 <= x <= 2^prec / 8), series."""
    one = 1 << prec
    x2 = (x * x) >> prec
    term = x
    total = 0
    k = 0
    while term:
        total += term // (2 * k + 1) if k % 2 == 0 else -(term // (2 * k + 1))
        term = (term * x2) >> prec
        k += 1
    return total


def _fixed_sqrt(x, prec):
    return math.isqrt(x << prec)


def _atan_fraction(x):
    """atan(x) for a Fraction 0 < x <= 1, as a Fraction with absolute error
    far below 2^-140 * x."""
    if x < Fraction(1, 1 << 40):
        x3 = x * x * x
        return x - x3 / 3 + x3 * x * x / 5
    prec = _ATAN_BITS + 60
    one = 1 << prec
    fx = (x.numerator << prec) // x.denominator
    halvings = 0
    while fx > one >> 4:
        # atan(x) = 2 atan(x / (1 + sqrt(1 + x^2)))
        root = _fixed_sqrt(one + ((fx * fx) >> prec), prec)
        fx = (fx << prec) // (one + root)
        halvings += 1
    value = _fixed_atan_small(fx, prec) << halvings
    return Fraction(value, one)


def _pi_fixed(prec):
    def arctan_inv(n):
        one = 1 << prec
        term = one // n
        total = term
        k = 1
        n2 = n * n
        while term:
            term //= n2
            total += -(term // (2 * k + 1)) if k % 2 else term // (2 * k + 1)
            k += 1
        return total

    return 4 * (4 * arctan_inv(5) - arctan_inv(239))


_PI_PREC = _ATAN_BITS + 60
_HALF_PI = Fraction(_pi_fixed(_PI_PREC), 2 << _PI_PREC)


def atan_approx(t):
    """atan of a non-zero double t as a Fraction, relative error < 2^-140."""
    x = abs(t)
    if x <= 1:
        r = _atan_fraction(x)
    else:
        r = _HALF_PI - _atan_fraction(1 / x)
    return -r if t < 0 else r


def atan_candidates(t):
    """The working values that an arctangent of the double t may give: the
    two neighbours of the exact value (one when it is representable)."""
    if t is NAN:
        return [NAN]
    if is_zero(t):
        return [t]
    approx = atan_approx(t)
    a = abs(approx)
    e = floor_log2(a)
    ulp = Fraction(2) ** (e - 63)
    # atan of a non-zero rational is irrational: never a working value itself
    lo = math.floor(a / ulp) * ulp
    cands = [lo, lo + ulp]
    # Correctly rounded candidate first, so that the first answer is the
    # correctly rounded one.
    nearest = W(a)
    cands.sort(key=lambda c: c != nearest)
    return [(-c if t < 0 else c) for c in cands]


# ---------------------------------------------------------- number text

_POW10_CACHE = {}


def pow10_working(n):
    """The working value nearest to 10^n, n >= 0."""
    v = _POW10_CACHE.get(n)
    if v is None:
        v = nearest_working(Fraction(10) ** n)
        _POW10_CACHE[n] = v
    return v


def _round_int(n):
    """A non-negative integer rounded to 64 significant bits, ties to even:
    (M, k) with the result M * 2^k."""
    b = n.bit_length()
    if b <= 64:
        return n, 0
    s = b - 64
    m, rem, half = n >> s, n & ((1 << s) - 1), 1 << (s - 1)
    if rem > half or (rem == half and m & 1):
        m += 1
        if m == 1 << 64:
            m, s = m >> 1, s + 1
    return m, s


def _accumulate(digits):
    """m = m * 10 + d for each digit, both steps rounded to the working format
    (integers kept as M * 2^k, which is what the Fraction arithmetic would
    give, only faster for long digit strings)."""
    m, k = 0, 0
    for d in digits:
        m, shift = _round_int(m * 10)
        k += shift
        if d and k < 5:  # from 2^5 on, d < half a unit in the last place
            m, shift = _round_int((m << k) + d)
            k = shift
        if k > 16383 - 63:
            raise e_overflow()
    return Fraction(m << k)


def str_to_float(text, sep):
    """Reads a field text; a working value, or EConvertError."""
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    digits = []
    taken = 0
    while i < n and "0" <= text[i] <= "9":
        digits.append(ord(text[i]) - 48)
        i += 1
        taken += 1
    fraction_digits = 0
    if i < n and text[i] == sep:
        i += 1
        taken += 1
        while i < n and "0" <= text[i] <= "9":
            digits.append(ord(text[i]) - 48)
            fraction_digits += 1
            i += 1
    if taken == 0:
        raise e_convert(text)
    exponent = 0
    if i < n and text[i] in "eE":
        i += 1
        exp_negative = False
        if i < n and text[i] in "+-":
            exp_negative = text[i] == "-"
            i += 1
        while i < n and "0" <= text[i] <= "9" and exponent < 500:
            exponent = exponent * 10 + ord(text[i]) - 48
            i += 1
        if exp_negative:
            exponent = -exponent
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        raise e_convert(text)

    try:
        m = _accumulate(digits)
        e = exponent - fraction_digits
        if e != 0 and not is_zero(m):
            a = abs(e)
            if a >= 5120:
                m = ZERO
            else:
                op = mul if e > 0 else div
                m = op(m, pow10_working(a % 32))
                k = (a // 32) % 16
                if k:
                    m = op(m, pow10_working(32 * k))
                j = a // 512
                if j:
                    m = op(m, pow10_working(512 * j))
    except CalcError:
        raise e_convert(text)
    return neg(m) if negative else m


def read_field(text, sep):
    return narrow(str_to_float(text, sep))


def _pow10(n):
    return Fraction(10**n) if n >= 0 else Fraction(1, 10**-n)


def float_to_str(v, sep):
    """A double (Fraction / NEG_ZERO / NAN / +-inf float) as field text."""
    if v is NAN:
        return "NAN"
    if isinstance(v, float):  # infinities only
        return "INF" if v > 0 else "-INF"
    if is_zero(v):
        return "0"
    a = abs(v)
    # decimal exponent E with 10^(E-1) <= a < 10^E, from a binary estimate
    E = int(floor_log2(a) * 0.30102999566398) + 1
    while _pow10(E - 1) > a:
        E -= 1
    while _pow10(E) <= a:
        E += 1
    scaled = a * _pow10(18 - E)
    d18 = math.floor(scaled)
    rest = scaled - d18
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and d18 % 2 == 1):
        d18 += 1
    if d18 == 10**18:
        d18 = 10**17
        E += 1
    d15 = d18 // 1000
    if (d18 // 100) % 10 >= 5:
        d15 += 1
        if d15 == 10**15:
            d15 = 10**14
            E += 1
    digits = str(d15).rstrip("0")
    out = "-" if v < 0 else ""
    if -3 <= E <= 15:
        if E >= 1:
            if len(digits) <= E:
                out += digits + "0" * (E - len(digits))
            else:
                out += digits[:E] + sep + digits[E:]
        else:
            out += "0" + sep + "0" * (-E) + digits
    else:
        out += digits[0]
        if len(digits) > 1:
            out += sep + digits[1:]
        out += "E" + str(E - 1)
    return out


def round_to(x, digit):
    """RoundTo: P * rint(x * Q), a working value."""
    if digit < -20 or digit > 20:
        raise e_argument()
    if x is NAN:
        return NAN
    if digit >= 0:
        q = nearest_working(Fraction(1, 10**digit))
        p = pow10_working(digit)
    else:
        q = pow10_working(-digit)
        p = nearest_working(Fraction(1, 10 ** (-digit)))
    r = round_half_even_int(mul(x, q))
    return mul(p, r)


# ---------------------------------------------------------- calculations

PI_DIVISOR = Fraction(3.14159)  # the double nearest 3.14159, exactly


class Run:
    """One request's progress: results so far, reports, and the error."""

    def __init__(self, sep):
        self.sep = sep
        self.results = []
        self.reports = []

    def give(self, name, double):
        self.results.append((name, double))


def calc_single(run, f):
    y1, y2, y3, y4, y5 = _read_all(run, f)
    out = add(div(mul(sub(y2, y1), sub(y5, y4)), sub(y3, y1)), y4)
    run.give("out", narrow(out))


def _read_all(run, texts):
    values = []
    for t in texts:
        values.append(read_field(t, run.sep))
    return values


def calc_fourfold(run, f):
    x1, x2, x3, x4, x5, x7, x8, x12, x13, x15 = _read_all(run, f)
    x6 = narrow(sub(x5, div(mul(sub(x5, x7), sub(x1, x2)), sub(x1, x3))))
    run.give("x6", x6)
    x9 = narrow(add(div(mul(sub(x8, x4), sub(x13, x5)), sub(x12, x4)), x5))
    run.give("x9", x9)
    x11 = narrow(add(div(mul(sub(x8, x4), sub(x15, x7)), sub(x12, x4)), x7))
    run.give("x11", x11)
    x14 = narrow(sub(x13, div(mul(sub(x13, x15), sub(x1, x2)), sub(x1, x3))))
    run.give("x14", x14)
    p1 = narrow(sub(x9, div(mul(sub(x9, x11), sub(x5, x6)), sub(x5, x7))))
    run.give("p1", p1)
    p2 = narrow(add(div(mul(sub(x9, x5), sub(x14, x6)), sub(x13, x5)), x6))
    run.give("p2", p2)
    run.give("x10", p2)


def calc_quadratic(run, f):
    a, b, c = _read_all(run, f)
    D = narrow(sub(mul(b, b), mul(mul(Fraction(4), a), c)))
    r = sqrt_double(D, run.reports)
    x1 = narrow(round_to(div(sub(r, b), mul(Fraction(2), a)), -3))
    r = sqrt_double(D, run.reports)
    x2 = narrow(round_to(div(sub(neg(b), r), mul(Fraction(2), a)), -3))
    run.give("x1", x1)
    run.give("x2", x2)


def calc_slope(run, f, atan_choice):
    h, s = _read_all(run, f)
    p = narrow(mul(div(h, s), Fraction(100)))
    t = narrow(div(h, s))
    arc = atan_candidates(t)[atan_choice]
    alpha = narrow(round_to(div(mul(arc, Fraction(180)), PI_DIVISOR), -2))
    run.give("p", p)
    run.give("alpha", alpha)


def calc_degrees(run, f):
    (d,) = _read_all(run, f)
    q = narrow(round_to(div(mul(d, Fraction(100)), Fraction(360)), -2))
    run.give("q", q)


def calc_convert(run, f, reverse):
    value = read_field(f[0], run.sep)
    if f[1] == "":
        return
    factor = read_field(f[1], run.sep)
    run.give("result", narrow(div(value, factor) if reverse else mul(value, factor)))


def _digit(text):
    body = text[1:] if text[:1] in ("+", "-") else text
    if not body or not all("0" <= ch <= "9" for ch in body):
        raise Usage("round digit")
    return int(text)


def calc_number(run, f):
    run.give("value", read_field(f[0], run.sep))


def calc_round(run, f):
    digit = _digit(f[1])
    v = read_field(f[0], run.sep)
    run.give("value", narrow(round_to(v, digit)))


FIELD_COUNTS = {
    "single": 5, "fourfold": 10, "quadratic": 3, "slope": 2, "degrees": 1,
    "convert": 2, "number": 1, "round": 2,
}

_BAD_SEPARATORS = set("0123456789+-eE")


def separator_ok(sep):
    if not isinstance(sep, str) or len(sep) != 1:
        return False
    c = ord(sep)
    if sep in _BAD_SEPARATORS or c <= 0x20 or c == 0x7F or 0x80 <= c <= 0x9F:
        return False
    if 0xD800 <= c <= 0xDFFF:
        return False
    return True


# ------------------------------------------------------------- responses


def hex_double(v):
    """A double as C99 %a (glibc style): 0x1.8p+0, 0x0.0000000000001p-1022."""
    if v is NAN:
        return "nan"
    if isinstance(v, float):
        return "inf" if v > 0 else "-inf"
    if is_zero(v):
        return "-0x0p+0" if v is NEG_ZERO else "0x0p+0"
    sign = "-" if v < 0 else ""
    a = abs(v)
    e = floor_log2(a)
    if e < -1022:  # denormal: 0x0.<52 bits>p-1022
        mant = int(a * (Fraction(2) ** (1022 + 52)))
        lead, e = 0, -1022
    else:
        scaled = a / (Fraction(2) ** e)  # in [1, 2)
        mant = int((scaled - 1) * (1 << 52))
        lead = 1
    hexdigits = ("%013x" % mant).rstrip("0")
    return "%s0x%d%sp%+d" % (sign, lead, "." + hexdigits if hexdigits else "", e)


def _response(run, error):
    return {
        "results": [
            {"name": n, "text": float_to_str(v, run.sep), "value": hex_double(v)}
            for n, v in run.results
        ],
        "reports": list(run.reports),
        "error": None if error is None else {"class": error.cls, "message": error.message},
    }


def _has_surrogate(x):
    """JSON escapes of unpaired surrogates decode in Python but are not text."""
    if isinstance(x, str):
        return any(0xD800 <= ord(c) <= 0xDFFF for c in x)
    if isinstance(x, dict):
        return any(_has_surrogate(k) or _has_surrogate(v) for k, v in x.items())
    if isinstance(x, list):
        return any(_has_surrogate(v) for v in x)
    return False


USAGE = "usage"  # marker: the request is answered with an EUsage error


def answers(request):
    """All acceptable responses to one request (a dict as decoded from the
    request line). Returns USAGE when velmaris-cli must answer EUsage.
    More than one response only where the arctangent's rounding could
    change the printed angle."""
    if not isinstance(request, dict) or _has_surrogate(request):
        return USAGE
    if set(request) - {"calc", "fields", "decimal", "reverse"}:
        return USAGE
    calc = request.get("calc")
    fields = request.get("fields")
    sep = request.get("decimal", ".")
    reverse = request.get("reverse", False)
    if not isinstance(calc, str) or calc not in FIELD_COUNTS:
        return USAGE
    if not isinstance(fields, list) or not all(isinstance(t, str) for t in fields):
        return USAGE
    if len(fields) != FIELD_COUNTS[calc] or not separator_ok(sep) or not isinstance(reverse, bool):
        return USAGE
    if calc == "round":
        try:
            _digit(fields[1])
        except Usage:
            return USAGE

    choices = [0, 1] if calc == "slope" else [0]
    out = []
    for choice in choices:
        run = Run(sep)
        error = None
        try:
            if calc == "single":
                calc_single(run, fields)
            elif calc == "fourfold":
                calc_fourfold(run, fields)
            elif calc == "quadratic":
                calc_quadratic(run, fields)
            elif calc == "slope":
                calc_slope(run, fields, choice)
            elif calc == "degrees":
                calc_degrees(run, fields)
            elif calc == "convert":
                calc_convert(run, fields, reverse)
            elif calc == "number":
                calc_number(run, fields)
            elif calc == "round":
                calc_round(run, fields)
        except CalcError as e:
            error = e
        except IndexError:  # a zero angle has one candidate only
            continue
        r = _response(run, error)
        if r not in out:
            out.append(r)
    return out


if __name__ == "__main__":
    import json
    import sys

    for line in sys.stdin:
        try:
            req = json.loads(line)
        except ValueError:
            print(json.dumps({"error": "usage"}))
            continue
        a = answers(req)
        print(json.dumps(a if a == USAGE else a[0], ensure_ascii=False))
