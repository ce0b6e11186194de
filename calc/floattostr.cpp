// Writing a stored double as text with at most 15 significant digits.
//
// The digits come from the value correctly rounded to 18 significant digits;
// the 16th of those then decides the rounding to 15 (5 or more rounds up).
// This double rounding is deliberate: 43361198157068.25 is written
// 43361198157068.3, and 7643018.2394131449... (18 digits ...131450) is
// written 7643018.23941315.

#include <charconv>
#include <cmath>
#include <cstring>

#include "calc/numtext.h"
#include "calc/utf8.h"

namespace velmaris {
namespace {

constexpr int kWrittenDigits = 15;
constexpr int kFirstDigits = 18;  // to_chars precision 17 gives d.ddd...e with 18 digits
constexpr int kFixedLowest = -3;  // decimal exponents E of 0.d1..dn x 10^E written in fixed notation
constexpr int kFixedHighest = 15;

}  // namespace

std::string FloatToStr(double value, char32_t decimal) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // "d.ddddddddddddddddde[+-]xx[x]"
  char sci[32];
  const auto conv = std::to_chars(sci, sci + sizeof sci, std::fabs(value),
                                  std::chars_format::scientific, kFirstDigits - 1);
  char digits[kFirstDigits];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, kFirstDigits - 1);
  const char* e = sci + kFirstDigits + 2;  // the sign after 'e'
  int exp10 = 0;
  for (const char* q = e + 1; q < conv.ptr; ++q) exp10 = exp10 * 10 + (*q - '0');
  if (*e == '-') exp10 = -exp10;
  int E = exp10 + 1;

  int n = kWrittenDigits;
  if (digits[kWrittenDigits] >= '5') {
    int i = kWrittenDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits[0] = '1';
      n = 1;
      ++E;
    } else {
      ++digits[i];
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;

  char sep[4];
  const std::size_t sepLen = utf8::Encode(decimal, sep);
  char out[48];
  char* o = out;
  if (value < 0) *o++ = '-';
  auto put = [&o](const char* s, std::size_t len) {
    std::memcpy(o, s, len);
    o += len;
  };

  if (E >= 1 && E <= kFixedHighest) {
    if (n <= E) {
      put(digits, static_cast<std::size_t>(n));
      std::memset(o, '0', static_cast<std::size_t>(E - n));
      o += E - n;
    } else {
      put(digits, static_cast<std::size_t>(E));
      put(sep, sepLen);
      put(digits + E, static_cast<std::size_t>(n - E));
    }
  } else if (E <= 0 && E >= kFixedLowest) {
    *o++ = '0';
    put(sep, sepLen);
    std::memset(o, '0', static_cast<std::size_t>(-E));
    o += -E;
    put(digits, static_cast<std::size_t>(n));
  } else {
    *o++ = digits[0];
    if (n > 1) {
      put(sep, sepLen);
      put(digits + 1, static_cast<std::size_t>(n - 1));
    }
    *o++ = 'E';
    int shown = E - 1;
    if (shown < 0) {
      *o++ = '-';
      shown = -shown;
    }
    o = std::to_chars(o, out + sizeof out, shown).ptr;
  }
  return std::string(out, o);
}

}  // namespace velmaris
