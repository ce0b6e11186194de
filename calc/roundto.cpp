// Rounding a working value to a multiple of a power of ten.

#include <cmath>

#include "calc/errors.h"
#include "calc/numtext.h"
#include "calc/powers10.h"

namespace velmaris {
namespace {

constexpr int kDigitLimit = 20;

// Nearest integer, halves to the even neighbour, whatever the current
// rounding direction: truncation and the difference are both exact.
Working RoundHalfEven(Working y) {
  const Working t = std::trunc(y);
  const Working rest = std::fabs(y - t);
  const Working away = y < 0 ? -1.0L : 1.0L;
  if (rest > 0.5L) return t + away;
  if (rest == 0.5L && std::fmod(t, 2.0L) != 0) return t + away;
  return t;
}

}  // namespace

Working RoundTo(Working x, int digit) {
  if (digit < -kDigitLimit || digit > kDigitLimit) throw EArgumentException();
  if (std::isnan(x)) return x;
  // Q nearest 10^-digit, P nearest 10^digit.
  const Working q = digit <= 0 ? pow10::kPow10Units[-digit] : pow10::kPow10Negative[digit];
  const Working p = digit <= 0 ? pow10::kPow10Negative[-digit] : pow10::kPow10Units[digit];
  return wk::Mul(p, RoundHalfEven(wk::Mul(x, q)));
}

}  // namespace velmaris
