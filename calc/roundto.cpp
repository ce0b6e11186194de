// Rounding a working value to a multiple of a power of ten.

#include "calc/errors.h"
#include "calc/numtext.h"
#include "calc/powers10.h"

namespace velmaris {
namespace {

constexpr int kDigitLimit = 20;

// Nearest integer, halves to the even neighbour, whatever the current
// rounding direction: truncation and the difference are both exact.
Working RoundHalfEven(Working y) {
  const Working t = wk::Trunc(y);
  const Working rest = wk::Abs(y - t);
  const Working away = y < 0 ? -1 : 1;
  const Working half = 0.5;
  if (rest > half) return t + away;
  // t is odd when halving it leaves a fraction (t * 0.5 is exact here).
  if (rest == half && wk::Trunc(t * half) != t * half) return t + away;
  return t;
}

}  // namespace

Working RoundTo(Working x, int digit) {
  if (digit < -kDigitLimit || digit > kDigitLimit) throw EArgumentException();
  if (wk::IsNaN(x)) return x;
  // Q nearest 10^-digit, P nearest 10^digit.
  const Working q = digit <= 0 ? pow10::kPow10Units[-digit] : pow10::kPow10Negative[digit];
  const Working p = digit <= 0 ? pow10::kPow10Negative[-digit] : pow10::kPow10Units[digit];
  return wk::Mul(p, RoundHalfEven(wk::Mul(x, q)));
}

}  // namespace velmaris
