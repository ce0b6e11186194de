// Writing a stored double as text with at most 15 significant digits.
//
// The digits come from the value correctly rounded to 18 significant digits;
// the 16th of those then decides the rounding to 15 (5 or more rounds up).
// This double rounding is deliberate: 43361198157068.25 is written
// 43361198157068.3, and 7643018.2394131449... (18 digits ...131450) is
// written 7643018.23941315.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/decimal_digits.h"
#include "calc/numtext.h"
#include "calc/powers10.h"
#include "calc/utf8.h"

namespace velmaris {
namespace {

constexpr int kWrittenDigits = 15;
constexpr int kFirstDigits = 18;  // to_chars precision 17 gives d.ddd...e with 18 digits
constexpr int kFixedLowest = -3;  // decimal exponents E of 0.d1..dn x 10^E written in fixed notation
constexpr int kFixedHighest = 15;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;
constexpr std::uint64_t kTenTo19 = 10'000'000'000'000'000'000u;

// The first 15 digits and the decimal exponent E (0.d1..d15 x 10^E) after
// the rounding described above, from the exact 18-digit form of |value|.
struct Digits15 {
  char d[kWrittenDigits];
  int E;
};

// Exact and slow: the library's correctly rounded 18 digits.
Digits15 FromExactDigits(double magnitude) {
  // "d.ddddddddddddddddde[+-]xx[x]"
  char sci[32];
  const auto conv = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific,
                                  kFirstDigits - 1);
  char digits[kFirstDigits];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, kFirstDigits - 1);
  const char* e = sci + kFirstDigits + 2;  // the sign after 'e'
  int exp10 = 0;
  for (const char* q = e + 1; q < conv.ptr; ++q) exp10 = exp10 * 10 + (*q - '0');
  if (*e == '-') exp10 = -exp10;

  Digits15 r;
  r.E = exp10 + 1;
  std::memcpy(r.d, digits, kWrittenDigits);
  if (digits[kWrittenDigits] >= '5') {
    int i = kWrittenDigits - 1;
    while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
    if (i < 0) {
      r.d[0] = '1';
      ++r.E;
    } else {
      ++r.d[i];
    }
  }
  return r;
}

// |value| * 10^k in the working format. Up to 10^27 the power is exact and
// y is rounded once, so it lies within half a unit of the exact product;
// beyond, the power comes in two rounded parts and y within two units.
Working Scaled(double magnitude, int k, Working& tolerance) {
  const int n = k < 0 ? -k : k;
  Working y = magnitude;
  const Working units = pow10::kPow10Units[n % 32];
  const Working thirty2s = pow10::kPow10Thirty2s[n / 32];
  if (k >= 0) {
    y *= units;
    if (n >= 32) y *= thirty2s;
  } else {
    y /= units;
    if (n >= 32) y /= thirty2s;
  }
  tolerance = n <= 27 ? 1 : 4;
  return y;
}

// Fast: y = |value| * 10^k with k chosen to give 19 integer digits. The
// 16th to 19th digits matter only through "last four >= 4995": 4995 of 19
// digits is the half of the 18th, so exactly there the 18-digit form ends in
// 500 and the 15 round up. Where y lies too near that threshold for its
// rounding error to be ruled out, the exact path decides.
bool FromWorkingProduct(double magnitude, Digits15& r) {
  int e2 = 0;
  std::frexp(magnitude, &e2);
  // floor(log10(magnitude)) is this estimate or one more.
  const int estimate = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120));
  for (int k = 18 - estimate; k >= 17 - estimate; --k) {
    Working tolerance = 0;
    const Working y = Scaled(magnitude, k, tolerance);
    if (y >= kTenTo19) continue;
    if (y < kTenTo18) return false;
    const std::uint64_t whole = wk::ToUint64(y);
    const Working fromThreshold =
        static_cast<Working>(whole % 10000) + (y - static_cast<Working>(whole)) - 4995;
    if (wk::Abs(fromThreshold) < tolerance) return false;
    // Near a multiple of 10^4, y may sit on the wrong side of it; either way
    // the 15 digits after rounding come out the same.
    std::uint64_t first = whole / 10000;
    int E = 19 - k;
    if (fromThreshold > 0 && ++first == 1'000'000'000'000'000) {
      first = 100'000'000'000'000;
      ++E;
    }
    std::to_chars(r.d, r.d + kWrittenDigits, first);  // always 15 digits here
    r.E = E;
    return true;
  }
  return false;
}

// Fastest, for the numbers most texts hold: integers below 10^15 as they
// are, and every normal value whose shortest round-trip form has at most 15
// significant digits as that form. That form S lies within half an ulp of
// the value, and for normal numbers the spacing of 15-digit decimals
// exceeds 4.5 ulps (10^-15 x 2^52), so rounding the value to 18 digits and
// those to 15 gives S. (Subnormals have fewer bits, and a shorter S that is
// not the rounding.)
bool FromShortestForm(double magnitude, Digits15& r) {
  char text[32];
  const char* end;
  char* digits = r.d;
  int n = 0;
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    end = std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(magnitude)).ptr;
    n = static_cast<int>(end - text);
    std::memcpy(digits, text, static_cast<std::size_t>(n));
    r.E = n;
  } else {
    if (magnitude < std::numeric_limits<double>::min()) return false;
    end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    const char* p = text;  // d.ddde[+-]xx, shortest
    for (; p < end && *p != 'e'; ++p) {
      if (*p == '.') continue;
      if (n == kWrittenDigits) return false;
      digits[n++] = *p;
    }
    int exp10 = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exp10);
    r.E = exp10 + 1;
  }
  std::memset(digits + n, '0', static_cast<std::size_t>(kWrittenDigits - n));
  return true;
}

// Integers below 10^15, the numbers most tables hold, written directly:
// FromShortestForm takes their digits as they are (at most 15, so nothing
// is rounded) and fixed notation shows them in full, which is their plain
// decimal text.
char* IntegerText(std::uint64_t whole, bool negative, char* o) {
  if (negative) *o++ = '-';
  const int len = DigitCount(whole);
  WriteDigits(whole, o, len);
  return o + len;
}

// Every value but the integers of IntegerText. Out of line, so that their
// path does without this one's buffers.
[[gnu::noinline]] char* NonIntegerText(double value, char32_t decimal, char* out) {
  auto put = [&out](const char* s, std::size_t len) {
    std::memcpy(out, s, len);
    return out + len;
  };
  if (std::isnan(value)) return put("NAN", 3);
  if (std::isinf(value)) return value < 0 ? put("-INF", 4) : put("INF", 3);
  if (value == 0) return put("0", 1);

  const double magnitude = std::fabs(value);
  Digits15 found;
  if (!FromShortestForm(magnitude, found) && !FromWorkingProduct(magnitude, found))
    found = FromExactDigits(magnitude);
  const char* const digits = found.d;
  const int E = found.E;
  int n = kWrittenDigits;
  while (n > 1 && digits[n - 1] == '0') --n;

  char sep[4];
  const std::size_t sepLen = utf8::Encode(decimal, sep);
  char* o = out;
  if (value < 0) *o++ = '-';
  auto append = [&o](const char* s, std::size_t len) {
    std::memcpy(o, s, len);
    o += len;
  };

  if (E >= 1 && E <= kFixedHighest) {
    if (n <= E) {
      append(digits, static_cast<std::size_t>(n));
      std::memset(o, '0', static_cast<std::size_t>(E - n));
      o += E - n;
    } else {
      append(digits, static_cast<std::size_t>(E));
      append(sep, sepLen);
      append(digits + E, static_cast<std::size_t>(n - E));
    }
  } else if (E <= 0 && E >= kFixedLowest) {
    *o++ = '0';
    append(sep, sepLen);
    std::memset(o, '0', static_cast<std::size_t>(-E));
    o += -E;
    append(digits, static_cast<std::size_t>(n));
  } else {
    *o++ = digits[0];
    if (n > 1) {
      append(sep, sepLen);
      append(digits + 1, static_cast<std::size_t>(n - 1));
    }
    *o++ = 'E';
    int shown = E - 1;
    if (shown < 0) {
      *o++ = '-';
      shown = -shown;
    }
    o = std::to_chars(o, out + kFloatTextSize, shown).ptr;
  }
  return o;
}

}  // namespace

char* FloatToText(double value, char32_t decimal, char* out) {
  const double magnitude = std::fabs(value);  // NaN fails both tests below
  if (magnitude < 1e15) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (whole != 0 && static_cast<double>(whole) == magnitude)
      return IntegerText(whole, value < 0, out);
  }
  return NonIntegerText(value, decimal, out);
}

std::string FloatToStr(double value, char32_t decimal) {
  char text[kFloatTextSize];
  return std::string(text, FloatToText(value, decimal, text));
}

}  // namespace velmaris
