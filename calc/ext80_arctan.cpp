// The arctangent of a double, correctly rounded to the 64-bit significand.
//
// |t| is brought into [0, 1] (atan t = pi/2 - atan(1/t) above 1), then
// split at the nearest k/256 below it:
//     atan x = atan(k/256) + atan u,   u = (x - k/256) / (1 + x k/256) < 2^-8,
// with atan(k/256) from a table (scripts/gen_arctan.py) and atan u from its
// Taylor series. All of it runs in fixed point with N-1 words of fraction;
// the result is rounded once. Where it lies too near a rounding boundary for
// the error bound to decide, it is computed again with twice the fraction.

#include <array>
#include <cmath>
#include <cstdint>

#include "calc/ext80.h"
#include "calc/wide.h"

namespace velmaris::ext80 {
namespace {

#include "calc/arctan.inc"

constexpr int kTableWords = 6;

// A non-negative fixed-point number below 2^64: w[N-1] is the integer part,
// w[N-2] .. w[0] the fraction, least significant first.
template <int N>
struct Fixed {
  std::uint64_t w[N] = {};

  static constexpr int kFractionBits = 64 * (N - 1);

  static Fixed One() {
    Fixed r;
    r.w[N - 1] = 1;
    return r;
  }
  // A table fraction, truncated to N-1 words.
  static Fixed Fraction(const std::uint64_t (&words)[kTableWords], std::uint64_t whole = 0) {
    static_assert(N - 1 <= kTableWords);
    Fixed r;
    r.w[N - 1] = whole;
    for (int i = 0; i < N - 1; ++i) r.w[N - 2 - i] = words[i];
    return r;
  }
  // m * 2^e, truncated below the last fraction word (exact when it fits).
  static Fixed FromScaled(std::uint64_t m, int e) {
    Fixed r;
    // Bit b of the words (b = 0 the lowest) is worth 2^(b - kFractionBits).
    int low = e + kFractionBits;  // where m's bit 0 lands
    if (low < 0) {
      m = -low >= 64 ? 0 : m >> -low;
      low = 0;
    }
    const int word = low / 64, shift = low % 64;
    if (word < N) r.w[word] |= m << shift;
    if (shift != 0 && word + 1 < N) r.w[word + 1] |= m >> (64 - shift);
    return r;
  }

  friend Fixed operator+(const Fixed& a, const Fixed& b) {
    Fixed r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
      const std::uint64_t s = a.w[i] + carry;
      carry = s < carry ? 1 : 0;
      r.w[i] = s + b.w[i];
      carry += r.w[i] < s ? 1 : 0;
    }
    return r;
  }
  // For a >= b.
  friend Fixed operator-(const Fixed& a, const Fixed& b) {
    Fixed r;
    std::uint64_t borrow = 0;
    for (int i = 0; i < N; ++i) {
      const std::uint64_t d = a.w[i] - b.w[i];
      const std::uint64_t nextBorrow = (a.w[i] < b.w[i] ? 1 : 0) + (d < borrow ? 1 : 0);
      r.w[i] = d - borrow;
      borrow = nextBorrow;
    }
    return r;
  }
  // The product truncated to the fraction words (error below N units of
  // the last word); the integer part must stay below 2^64.
  friend Fixed operator*(const Fixed& a, const Fixed& b) {
    std::uint64_t full[2 * N] = {};
    for (int i = 0; i < N; ++i) {
      if (a.w[i] == 0) continue;
      std::uint64_t carry = 0;
      for (int j = 0; j < N; ++j) {
        const wide::U128 p = wide::Mul(a.w[i], b.w[j]);
        std::uint64_t lo = p.lo + carry;
        std::uint64_t hi = p.hi + (lo < carry ? 1 : 0);
        const std::uint64_t before = full[i + j];
        full[i + j] = before + lo;
        hi += full[i + j] < before ? 1 : 0;
        carry = hi;
      }
      full[i + N] += carry;
    }
    Fixed r;
    for (int i = 0; i < N; ++i) r.w[i] = full[i + N - 1];
    return r;
  }
  Fixed DividedBy(std::uint64_t d) const {
    Fixed r;
    std::uint64_t rem = 0;
    for (int i = N - 1; i >= 0; --i) r.w[i] = wide::Div(rem, w[i], d, rem);
    return r;
  }
  Fixed ShiftedRight(int n) const {
    Fixed r;
    const int words = n / 64, bits = n % 64;
    for (int i = 0; i + words < N; ++i) {
      std::uint64_t v = w[i + words] >> bits;
      if (bits != 0 && i + words + 1 < N) v |= w[i + words + 1] << (64 - bits);
      r.w[i] = v;
    }
    return r;
  }
  // The 64 bits from bit `from` down (bits below bit 0 read as zero).
  std::uint64_t BitsBelow(int from) const {
    const int low = from - 63;
    if (low >= 0) {
      const int word = low / 64, shift = low % 64;
      std::uint64_t v = w[word] >> shift;
      if (shift != 0 && word + 1 < N) v |= w[word + 1] << (64 - shift);
      return v;
    }
    return from < 0 ? 0 : w[0] << -low;
  }
  // The value to double precision or so, for a starting guess.
  double Approx() const {
    return static_cast<double>(w[N - 1]) + std::ldexp(static_cast<double>(w[N - 2]), -64);
  }
};

// 1/d for d in [1, 2]: Newton's steps q <- q (2 - d q) from a double guess,
// each doubling the correct bits.
template <int N>
Fixed<N> Reciprocal(const Fixed<N>& d) {
  double guess = 1 / d.Approx();
  Fixed<N> q = Fixed<N>::FromScaled(static_cast<std::uint64_t>(std::ldexp(guess, 62)), -62);
  const Fixed<N> two = Fixed<N>::One() + Fixed<N>::One();
  for (int bits = 50; bits < Fixed<N>::kFractionBits + 8; bits *= 2) q = q * (two - d * q);
  return q;
}

// atan(x) for x = m * 2^e (m < 2^53, 2^-33 <= x <= 2^67; `above` when
// x > 1) into `out`, rounded to nearest; false when the result is too near
// a rounding boundary for that rounding to be trusted with N words.
template <int N>
bool ArcTanFixed(std::uint64_t m, int e, bool above, bool negative, Ext80& out) {
  using F = Fixed<N>;
  F x;
  if (!above) {
    x = F::FromScaled(m, e);
  } else {
    // 1/x = (1/D) * 2^-s with D = m / 2^(bit length - 1) in [1, 2).
    const int top = 63 - std::countl_zero(m);
    const F D = F::FromScaled(m, -top);
    x = Reciprocal(D).ShiftedRight(e + top);
  }
  // k/256 at or below x (k = 256 only for x = 1).
  const std::uint64_t k = (x.w[N - 1] != 0) ? 256 : (x.w[N - 2] >> 56);
  const F c = F::FromScaled(k, -8);
  const F u = (x - c) * Reciprocal(F::One() + x * c);
  const F u2 = u * u;
  // Horner on 1 - u^2/3 + u^4/5 - ...: every partial sum stays positive.
  constexpr int kTerms = F::kFractionBits / 16 + 1;
  static const auto inverseOdd = [] {  // 1/1, 1/3, 1/5, ...
    std::array<F, kTerms + 1> v;
    for (int j = 0; j <= kTerms; ++j) v[j] = F::One().DividedBy(2 * j + 1);
    return v;
  }();
  F sum = inverseOdd[kTerms];
  for (int j = kTerms - 1; j >= 0; --j) sum = inverseOdd[j] - u2 * sum;
  F r = F::Fraction(kArcTanTable[k]) + u * sum;
  if (above) r = F::Fraction(kHalfPiFraction, 1) - r;

  // Round r to 64 significant bits. Bit b is worth 2^(b - kFractionBits);
  // the error of r is well below 2^7 units of bit 0.
  int lead = 64 * N - 1;
  while (((r.w[lead / 64] >> (lead % 64)) & 1) == 0) --lead;
  const int p = lead - 63;  // the last kept bit
  std::uint64_t sig = r.BitsBelow(lead);
  // The 64 bits below the kept ones, and the error bound in their units.
  const std::uint64_t below = r.BitsBelow(p - 1);
  constexpr int kErrorBits = 7;
  const int errorShift = 64 - p + kErrorBits;  // error < 2^errorShift units of `below`
  const std::uint64_t half = std::uint64_t{1} << 63;
  const std::uint64_t distance = below > half ? below - half : half - below;
  const bool decided =
      errorShift < 62 && distance > (std::uint64_t{1} << (errorShift < 0 ? 0 : errorShift)) + 1;
  int exponent = p - F::kFractionBits + 63 + Ext80::kBias;
  if (below > half && ++sig == 0) {
    sig = std::uint64_t{1} << 63;
    ++exponent;
  }
  out = Ext80::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), sig);
  return decided;
}

}  // namespace

Ext80 ArcTan(double t) {
  const Ext80 exact = t;
  if (std::isnan(t) || t == 0) return exact;
  const bool negative = std::signbit(t);
  // pi/2 rounded: the limit, and the value for every |t| > 2^66 (there
  // atan |t| lies within 2^-66 of pi/2, which is 0.77 units above ...234).
  const Ext80 halfPi = Ext80::FromBits(negative ? 0xBFFF : 0x3FFF, 0xC90FDAA22168C235);
  int e = 0;
  const double f = std::frexp(std::fabs(t), &e);  // |t| = f * 2^e, f in [0.5, 1)
  if (std::isinf(t) || e > 67) return halfPi;
  // Below 2^-33, t^3/3 is under a quarter unit of t: atan t rounds to t.
  if (e < -32) return exact;
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const bool above = e > 1 || (e == 1 && f != 0.5);
  Ext80 result;
  if (ArcTanFixed<3>(m, e - 53, above, negative, result)) return result;
  // Within 2^-180 or so of a boundary even with 256 bits: not known to
  // happen for any double; the nearest value by that computation stands.
  ArcTanFixed<5>(m, e - 53, above, negative, result);
  return result;
}

}  // namespace velmaris::ext80
