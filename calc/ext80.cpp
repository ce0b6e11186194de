// The software extended format: unpacking, exact integer arithmetic on the
// significands with the bits below the last kept one gathered in a second
// word (any further non-zero bit ORed into its lowest bit), and one rounding
// to nearest, ties to even, at the end.

#include "calc/ext80.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "calc/wide.h"

namespace velmaris {
namespace {

using wide::U128;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;

// The x87's default NaN for an invalid operation.
constexpr Ext80 Indefinite() { return Ext80::FromBits(0xFFFF, std::uint64_t{3} << 62); }
constexpr Ext80 Infinity(bool negative) {
  return Ext80::FromBits(negative ? 0xFFFF : 0x7FFF, kTop);
}
constexpr Ext80 Zero(bool negative) { return Ext80::FromBits(negative ? 0x8000 : 0, 0); }

// An encoding the x87 refuses as an operand (an "unnormal": exponent field
// non-zero but integer bit clear, which includes pseudo-infinities and
// pseudo-NaNs) makes any operation invalid.
constexpr bool Unsupported(Ext80 x) {
  return x.exponentField() != 0 && (x.significand() & kTop) == 0;
}

// A pseudo-denormal (exponent field zero, integer bit set) in the encoding
// of the same value with exponent field one.
constexpr Ext80 Canonical(Ext80 x) {
  if (x.exponentField() != 0 || (x.significand() & kTop) == 0) return x;
  return Ext80::FromBits(static_cast<std::uint16_t>(x.signExp() | 1), x.significand());
}

// With at least one NaN operand: a signalling NaN is made quiet; a quiet NaN
// wins over a signalling one; between two of the same kind the larger
// significand wins, and on equal significands the positive one.
Ext80 PropagateNaN(Ext80 a, Ext80 b) {
  auto quiet = [](Ext80 x) { return Ext80::FromBits(x.signExp(), x.significand() | kQuiet); };
  if (!a.isnan()) return quiet(b);
  if (!b.isnan()) return quiet(a);
  const bool aQuiet = (a.significand() & kQuiet) != 0;
  const bool bQuiet = (b.significand() & kQuiet) != 0;
  if (aQuiet != bQuiet) return quiet(aQuiet ? a : b);
  if (a.significand() != b.significand()) return quiet(a.significand() > b.significand() ? a : b);
  return quiet(a.signbit() ? b : a);
}

// A finite value as m * 2^(e - bias - 63), m normalised (top bit set) where
// `normalise` is asked for; e may then fall below 1.
struct Parts {
  bool negative;
  int e;
  std::uint64_t m;
};

Parts Unpack(Ext80 x, bool normalise) {
  Parts p{x.signbit(), x.exponentField() == 0 ? 1 : x.exponentField(), x.significand()};
  if (normalise && p.m != 0 && (p.m & kTop) == 0) {
    const int shift = std::countl_zero(p.m);
    p.m <<= shift;
    p.e -= shift;
  }
  return p;
}

// (hi:lo) >> n, with any bit shifted out ORed into the lowest bit.
U128 ShiftRightJam(U128 v, int n) {
  if (n <= 0) return v;
  if (n < 64) {
    const bool lost = (v.lo << (64 - n)) != 0;
    return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n)) | (lost ? 1u : 0u)};
  }
  if (n == 64) return {0, v.hi | (v.lo != 0 ? 1u : 0u)};
  if (n < 128) {
    const bool lost = v.lo != 0 || (v.hi << (128 - n)) != 0;
    return {0, (v.hi >> (n - 64)) | (lost ? 1u : 0u)};
  }
  return {0, (v.hi | v.lo) != 0 ? 1u : 0u};
}

// Rounds (m + rest / 2^64) * 2^(e - bias - 63), m with its top bit set, to
// the format: denormal below e = 1, infinity from e = 0x7FFF.
Ext80 RoundPack(bool negative, int e, std::uint64_t m, std::uint64_t rest) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (e < 1) {
    const U128 shifted = ShiftRightJam({m, rest}, 1 - e);
    m = shifted.hi;
    rest = shifted.lo;
    if (rest > kTop || (rest == kTop && (m & 1) != 0)) ++m;  // cannot carry out: m < 2^63
    // A denormal that rounds up to 2^63 is the smallest normal value.
    return Ext80::FromBits(static_cast<std::uint16_t>(sign | ((m & kTop) ? 1 : 0)), m);
  }
  if (rest > kTop || (rest == kTop && (m & 1) != 0)) {
    if (++m == 0) {
      m = kTop;
      ++e;
    }
  }
  if (e >= Ext80::kMaxExponent) return Infinity(negative);
  return Ext80::FromBits(static_cast<std::uint16_t>(sign | e), m);
}

bool Less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
U128 Minus(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo}; }

// root = floor(sqrt(R)) and rem = R - root^2, for R >= 2^126.
void IntegerSqrt(U128 R, std::uint64_t& root, U128& rem) {
  // A double's root is good to about 52 bits; one Newton step on integers
  // gives all 64, and a last comparison settles the floor.
  const double estimate = std::sqrt(std::ldexp(static_cast<double>(R.hi), 64) + static_cast<double>(R.lo));
  std::uint64_t r = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  if (R.hi < r) {
    std::uint64_t unused = 0;
    const std::uint64_t q = wide::Div(R.hi, R.lo, r, unused);
    r = (r >> 1) + (q >> 1) + (r & q & 1);  // floor((r + q) / 2) without overflow
    for (;;) {
      const U128 square = wide::Mul(r, r);
      if (Less(R, square)) {
        --r;
        continue;
      }
      const U128 rest = Minus(R, square);
      // (r + 1)^2 <= R exactly when R - r^2 >= 2r + 1.
      const U128 twoRPlusOne{r >> 63, (r << 1) | 1};
      if (!Less(rest, twoRPlusOne)) {
        ++r;
        continue;
      }
      root = r;
      rem = rest;
      return;
    }
  }
  // Digit by digit: two bits of R per bit of the root.
  root = 0;
  rem = {0, 0};
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t next = i < 32 ? (R.hi >> (62 - 2 * i)) & 3 : (R.lo >> (126 - 2 * i)) & 3;
    rem = {(rem.hi << 2) | (rem.lo >> 62), (rem.lo << 2) | next};
    const U128 trial{root >> 62, (root << 2) | 1};  // 4 * root + 1
    root <<= 1;
    if (!Less(rem, trial)) {
      rem = Minus(rem, trial);
      root |= 1;
    }
  }
}

Ext80 AddMagnitudes(Ext80 a, Ext80 b, bool bNegative) {
  if (Unsupported(a) || Unsupported(b)) return Indefinite();
  if (a.isnan() || b.isnan()) return PropagateNaN(a, b);
  const bool aNegative = a.signbit();
  if (a.isinf()) {
    if (b.isinf() && aNegative != bNegative) return Indefinite();
    return a;
  }
  if (b.isinf()) return Infinity(bNegative);
  if (b.iszero()) {
    if (a.iszero()) return Zero(aNegative && bNegative);
    return Canonical(a);
  }
  if (a.iszero()) {
    return Canonical(Ext80::FromBits(
        static_cast<std::uint16_t>(b.exponentField() | (bNegative ? 0x8000 : 0)), b.significand()));
  }

  Parts pa = Unpack(a, false);
  Parts pb = Unpack(b, false);
  pb.negative = bNegative;
  if (pa.e < pb.e || (pa.e == pb.e && pa.m < pb.m)) std::swap(pa, pb);
  // Both significands two bits below the top of 128, so a carry fits.
  const U128 A{pa.m >> 2, pa.m << 62};
  const U128 B = ShiftRightJam({pb.m >> 2, pb.m << 62}, pa.e - pb.e);
  U128 S;
  if (pa.negative == pb.negative) {
    S.lo = A.lo + B.lo;
    S.hi = A.hi + B.hi + (S.lo < A.lo ? 1 : 0);
  } else {  // |A| >= |B|
    S = Minus(A, B);
    if (S.hi == 0 && S.lo == 0) return Zero(false);
  }
  const int lz = S.hi != 0 ? std::countl_zero(S.hi) : 64 + std::countl_zero(S.lo);
  if (lz >= 64) {
    S = {S.lo, 0};
    if (lz > 64) S.hi <<= (lz - 64);
  } else if (lz > 0) {
    S = {(S.hi << lz) | (S.lo >> (64 - lz)), S.lo << lz};
  }
  return RoundPack(pa.negative, pa.e - lz + 2, S.hi, S.lo);
}

}  // namespace

Ext80::Ext80(long double x) {
  if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
    std::memcpy(&significand_, &x, 8);
    std::memcpy(&signExp_, reinterpret_cast<const char*>(&x) + 8, 2);
  } else if constexpr (std::numeric_limits<long double>::digits <= 53) {
    *this = FromDouble(static_cast<double>(x));
  } else {
    if (std::isnan(x)) {
      *this = FromBits(std::signbit(x) ? 0xFFFF : 0x7FFF, std::uint64_t{3} << 62);
    } else if (std::isinf(x) || x == 0) {
      *this = FromDouble(static_cast<double>(x));
    } else {
      int e = 0;
      const long double f = std::frexp(std::fabs(x), &e);  // [0.5, 1)
      const long double top = std::ldexp(f, 64);
      const long double whole = std::floor(top);
      const long double below = std::ldexp(top - whole, 64);
      const long double belowWhole = std::floor(below);
      const auto rest = static_cast<std::uint64_t>(belowWhole) | (below != belowWhole ? 1u : 0u);
      *this = RoundPack(std::signbit(x), e - 1 + kBias, static_cast<std::uint64_t>(whole), rest);
    }
  }
}

long double Ext80::ToLongDouble() const {
  if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
    long double x = 0;
    std::memcpy(&x, &significand_, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExp_, 2);
    return x;
  } else {
    long double magnitude;
    if (isnan() || Unsupported(*this)) {
      magnitude = std::numeric_limits<long double>::quiet_NaN();
    } else if (isinf()) {
      magnitude = std::numeric_limits<long double>::infinity();
    } else {
      const Parts p = Unpack(*this, false);
      magnitude = std::ldexp(static_cast<long double>(p.m), p.e - kBias - 63);
    }
    return signbit() ? -magnitude : magnitude;
  }
}

double Ext80::ToDouble() const {
  if (Unsupported(*this)) return std::bit_cast<double>(std::uint64_t{0xFFF8} << 48);
  const std::uint64_t sign = signbit() ? kTop : 0;
  if (isnan()) {
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) |
                                 ((significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
  }
  if (isinf()) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
  if (iszero()) return std::bit_cast<double>(sign);
  const Parts p = Unpack(*this, true);
  int de = p.e - kBias + 1023;  // the double's exponent field for m read as 1.xxx
  std::uint64_t mant;
  std::uint64_t rest;
  if (de >= 1) {
    mant = p.m >> 11;
    rest = p.m << 53;
  } else {
    const U128 s = ShiftRightJam({p.m >> 11, p.m << 53}, 1 - de);
    mant = s.hi;
    rest = s.lo;
    de = 0;
  }
  if (rest > kTop || (rest == kTop && (mant & 1) != 0)) ++mant;
  // A carry into bit 53 (or into bit 52 from a subnormal) moves the exponent.
  if (mant >> 53) {
    mant >>= 1;
    ++de;
  } else if (de == 0 && (mant >> 52)) {
    de = 1;
  }
  if (de >= 0x7FF) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(de) << 52) |
                               (mant & ((std::uint64_t{1} << 52) - 1)));
}

Ext80 operator+(Ext80 a, Ext80 b) { return AddMagnitudes(a, b, b.signbit()); }

Ext80 operator-(Ext80 a, Ext80 b) {
  if (Unsupported(a) || Unsupported(b)) return Indefinite();
  if (b.isnan()) return PropagateNaN(a, b);
  return AddMagnitudes(a, b, !b.signbit());
}

Ext80 operator*(Ext80 a, Ext80 b) {
  if (Unsupported(a) || Unsupported(b)) return Indefinite();
  if (a.isnan() || b.isnan()) return PropagateNaN(a, b);
  const bool negative = a.signbit() != b.signbit();
  if (a.isinf() || b.isinf()) {
    if (a.iszero() || b.iszero()) return Indefinite();
    return Infinity(negative);
  }
  if (a.iszero() || b.iszero()) return Zero(negative);
  const Parts pa = Unpack(a, true);
  const Parts pb = Unpack(b, true);
  U128 p = wide::Mul(pa.m, pb.m);
  int e = pa.e + pb.e - Ext80::kBias + 1;
  if ((p.hi & kTop) == 0) {
    p = {(p.hi << 1) | (p.lo >> 63), p.lo << 1};
    --e;
  }
  return RoundPack(negative, e, p.hi, p.lo);
}

Ext80 operator/(Ext80 a, Ext80 b) {
  if (Unsupported(a) || Unsupported(b)) return Indefinite();
  if (a.isnan() || b.isnan()) return PropagateNaN(a, b);
  const bool negative = a.signbit() != b.signbit();
  if (a.isinf()) return b.isinf() ? Indefinite() : Infinity(negative);
  if (b.isinf()) return Zero(negative);
  if (b.iszero()) return a.iszero() ? Indefinite() : Infinity(negative);
  if (a.iszero()) return Zero(negative);
  const Parts pa = Unpack(a, true);
  const Parts pb = Unpack(b, true);
  std::uint64_t r = 0;
  std::uint64_t q;
  int e = pa.e - pb.e + Ext80::kBias;
  if (pa.m >= pb.m) {
    q = wide::Div(pa.m >> 1, pa.m << 63, pb.m, r);
  } else {
    q = wide::Div(pa.m, 0, pb.m, r);
    --e;
  }
  std::uint64_t r2 = 0;
  const std::uint64_t below = wide::Div(r, 0, pb.m, r2);
  return RoundPack(negative, e, q, below | (r2 != 0 ? 1u : 0u));
}

bool operator==(Ext80 a, Ext80 b) {
  if (a.isnan() || b.isnan() || Unsupported(a) || Unsupported(b)) return false;
  if (a.iszero() && b.iszero()) return true;
  return a.signExp() == b.signExp() && a.significand() == b.significand();
}

bool operator<(Ext80 a, Ext80 b) {
  if (a.isnan() || b.isnan() || Unsupported(a) || Unsupported(b)) return false;
  if (a.iszero() && b.iszero()) return false;
  if (a.signbit() != b.signbit()) return a.signbit();
  // Same sign: canonical encodings order like (exponent, significand).
  const bool magnitudeLess =
      a.exponentField() != b.exponentField() ? a.exponentField() < b.exponentField()
                                              : a.significand() < b.significand();
  const bool magnitudeEqual = a.exponentField() == b.exponentField() && a.significand() == b.significand();
  if (magnitudeEqual) return false;
  return a.signbit() ? !magnitudeLess : magnitudeLess;
}

namespace ext80 {

Ext80 Sqrt(Ext80 x) {
  if (Unsupported(x)) return Indefinite();
  if (x.isnan()) return PropagateNaN(x, x);
  if (x.iszero()) return x;
  if (x.signbit()) return Indefinite();
  if (x.isinf()) return x;
  const Parts p = Unpack(x, true);
  const int u = p.e - Ext80::kBias - 63;  // x = m * 2^u
  // R = m * 2^k with u - k even and R in [2^126, 2^128): its root has 64 bits.
  const int k = (u % 2 == 0) ? 64 : 63;
  const U128 R = k == 64 ? U128{p.m, 0} : U128{p.m >> 1, p.m << 63};
  std::uint64_t root = 0;
  U128 rem{0, 0};
  IntegerSqrt(R, root, rem);
  // The exact root lies above root + 1/2 exactly when rem > root; never on it.
  const bool above = rem.hi != 0 || rem.lo > root;
  const std::uint64_t rest = above ? kTop | 1 : (rem.lo != 0 || rem.hi != 0 ? 1 : 0);
  return RoundPack(false, (u - k) / 2 + Ext80::kBias + 63, root, rest);
}

Ext80 Trunc(Ext80 x) {
  if (Unsupported(x)) return Indefinite();
  if (x.isnan()) return PropagateNaN(x, x);
  if (x.isinf() || x.iszero()) return x;
  const int u = x.exponentField() - Ext80::kBias;  // x = 1.f * 2^u for normal x
  if (u >= 63) return x;
  if (x.exponentField() == 0 || u < 0) return Zero(x.signbit());
  const std::uint64_t kept = x.significand() & ~((std::uint64_t{1} << (63 - u)) - 1);
  return Ext80::FromBits(x.signExp(), kept);
}

Ext80 Floor(Ext80 x) {
  const Ext80 t = Trunc(x);
  if (x.signbit() && x.isfinite() && t != x) return t - Ext80(1);
  return t;
}

}  // namespace ext80

std::ostream& operator<<(std::ostream& os, Ext80 x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%a [%04x:%016llx]", x.ToDouble(), x.signExp(),
                static_cast<unsigned long long>(x.significand()));
  return os << buf;
}

}  // namespace velmaris
