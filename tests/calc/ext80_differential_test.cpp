// Ext80 against the x87 itself: ten million random operations whose results
// must have the same bits, NaNs included. Built only where long double is
// the x87 format.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "calc/ext80.h"

static_assert(LDBL_MANT_DIG == 64, "this test compares with the x87 long double");

namespace velmaris {
namespace {

bool SameBits(Ext80 a, Ext80 b) {
  return a.signExp() == b.signExp() && a.significand() == b.significand();
}

std::string Hex(Ext80 x) {
  std::ostringstream os;
  os << std::hex << x.signExp() << ":" << x.significand();
  return os.str();
}

// Operands of the kinds that break extended arithmetic.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Bits() { return rng_(); }
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  std::uint16_t Sign() { return (rng_() & 1) ? 0x8000 : 0; }

  // A canonical encoding: integer bit set exactly for a non-zero exponent.
  static Ext80 Canonical(std::uint16_t signExp, std::uint64_t sig) {
    const std::uint64_t top = std::uint64_t{1} << 63;
    sig = (signExp & 0x7FFF) != 0 ? sig | top : sig & ~top;
    return Ext80::FromBits(signExp, sig);
  }

  // A significand with few significant bits, so products and sums land on
  // exact ties and exact results.
  std::uint64_t ShortSignificand() {
    const int width = 1 + Below(40);
    return (Bits() | 1) << (64 - width) | (std::uint64_t{1} << 63);
  }

  Ext80 Any() {
    switch (Below(9)) {
      case 0:  // any bit pattern, unnormals and pseudo-NaNs included
        return Ext80::FromBits(static_cast<std::uint16_t>(Bits()), Bits());
      case 1:  // subnormal or tiny normal
        return Canonical(Sign() | static_cast<std::uint16_t>(Below(3)), Bits() >> Below(64));
      case 2:  // near the top of the range
        return Canonical(Sign() | static_cast<std::uint16_t>(0x7FFE - Below(3)), Bits());
      case 3:  // NaN or infinity
        return Below(3) == 0 ? Ext80::FromBits(Sign() | 0x7FFF, std::uint64_t{1} << 63)
                             : Ext80::FromBits(Sign() | 0x7FFF, Bits() | (std::uint64_t{1} << 63));
      case 4:  // zero
        return Ext80::FromBits(Sign(), 0);
      case 5:  // short significand around 1
        return Canonical(Sign() | static_cast<std::uint16_t>(0x3FFF + Below(80) - 40), ShortSignificand());
      default:  // ordinary magnitudes, and any exponent
        return Canonical(Sign() | static_cast<std::uint16_t>(Below(2) ? 0x3FFF + Below(200) - 100 : Bits() & 0x7FFF),
                         Bits());
    }
  }

  // A second operand related to the first: a tie or an exact cancellation
  // for a sum, an exponent gap, a half-way product or quotient, the
  // underflow and overflow edges.
  Ext80 Partner(Ext80 a) {
    const int e = a.exponentField();
    switch (Below(7)) {
      case 0:  // exponent gap of 0..140, around the rounding position
        return Canonical(Sign() | static_cast<std::uint16_t>(std::max(0, e - Below(141))),
                         Below(2) ? ShortSignificand() : Bits());
      case 1:  // the same magnitude, or one unit away
        return Ext80::FromBits(Sign() | static_cast<std::uint16_t>(e),
                               a.significand() + static_cast<std::uint64_t>(Below(3) - 1));
      case 2:  // product or quotient near the underflow edge
        return Canonical(Sign() | static_cast<std::uint16_t>(std::max(0, 0x3FFF - e + Below(130) - 66)),
                         Below(2) ? ShortSignificand() : Bits());
      case 3:  // product or quotient near the overflow edge
        return Canonical(Sign() | static_cast<std::uint16_t>(std::min(0x7FFE, std::max(0, 0x3FFF + 0x7FFE - e - Below(4)))),
                         Bits());
      case 4:  // short significands: exact ties of products
        return Canonical(Sign() | static_cast<std::uint16_t>(0x3FFF + Below(80) - 40), ShortSignificand());
      default:
        return Any();
    }
  }

  double AnyDouble() {
    std::uint64_t bits = Bits();
    switch (Below(4)) {
      case 0:
        bits &= (std::uint64_t{1} << 63) | ((std::uint64_t{1} << 52) - 1);  // subnormal
        break;
      case 1:
        bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | (std::uint64_t{0x7FF} << 52);  // NaN or inf
        if (Below(2)) bits &= ~((std::uint64_t{1} << 52) - 1);
        break;
      default:
        break;
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }

  // A value whose narrowing to double is a tie, or near the double's
  // subnormal, underflow and overflow edges.
  Ext80 ForNarrowing() {
    const std::uint16_t sign = Sign();
    switch (Below(4)) {
      case 0:  // tie at 53 bits, or one unit either side
        return Canonical(sign | static_cast<std::uint16_t>(0x3FFF + Below(200) - 100),
                         ((Bits() & ~std::uint64_t{0x7FF}) | 0x400) + static_cast<std::uint64_t>(Below(3) - 1));
      case 1:  // around the double's subnormals and below them
        return Canonical(sign | static_cast<std::uint16_t>(0x3FFF - 1022 - Below(70)),
                         Below(2) ? ShortSignificand() : Bits());
      case 2:  // around DBL_MAX
        return Canonical(sign | static_cast<std::uint16_t>(0x3FFF + 1023 + Below(2)),
                         ~std::uint64_t{0} - (Bits() >> Below(64)));
      default:
        return Any();
    }
  }

 private:
  std::mt19937_64 rng_;
};

struct Tally {
  long long mismatches = 0;
  std::string first;
  void Check(bool same, const std::string& what) {
    if (same) return;
    if (mismatches++ < 10) first += what + "\n";
  }
};

TEST(Ext80AgainstX87, TenMillionRandomOperationsGiveTheSameBits) {
  constexpr long long kRounds = 1'000'000;  // ten operations each
  Operands gen(20261213);
  Tally tally;
  for (long long i = 0; i < kRounds; ++i) {
    const Ext80 a = gen.Any();
    const Ext80 b = gen.Below(2) ? gen.Partner(a) : gen.Any();
    const long double x = a.ToLongDouble(), y = b.ToLongDouble();
    const std::string operands = " a=" + Hex(a) + " b=" + Hex(b);

    tally.Check(SameBits(a + b, Ext80(x + y)), "add" + operands);
    tally.Check(SameBits(a - b, Ext80(x - y)), "sub" + operands);
    tally.Check(SameBits(a * b, Ext80(x * y)), "mul" + operands);
    tally.Check(SameBits(a / b, Ext80(x / y)), "div" + operands);
    tally.Check(SameBits(ext80::Sqrt(a), Ext80(std::sqrt(x))), "sqrt" + operands);

    const Ext80 n = gen.ForNarrowing();
    const double soft = n.ToDouble(), hard = static_cast<double>(n.ToLongDouble());
    tally.Check(std::memcmp(&soft, &hard, sizeof soft) == 0, "narrow " + Hex(n));

    const double d = gen.AnyDouble();
    tally.Check(SameBits(Ext80(d), Ext80(static_cast<long double>(d))), "from double");
    const std::int64_t k = static_cast<std::int64_t>(gen.Bits()) >> gen.Below(64);
    const std::uint64_t u = gen.Bits() >> gen.Below(64);
    tally.Check(SameBits(Ext80(k), Ext80(static_cast<long double>(k))) &&
                    SameBits(Ext80(u), Ext80(static_cast<long double>(u))),
                "from integer " + std::to_string(k) + " " + std::to_string(u));

    // Comparisons are defined on canonical encodings.
    const Ext80 p = Operands::Canonical(a.signExp(), a.significand());
    const Ext80 q = Operands::Canonical(b.signExp(), b.significand());
    const long double px = p.ToLongDouble(), qy = q.ToLongDouble();
    tally.Check((p == q) == (px == qy) && (p < q) == (px < qy) && (p <= q) == (px <= qy) &&
                    (p > q) == (px > qy) && (p != q) == (px != qy),
                "compare" + operands);
    tally.Check(SameBits(ext80::Trunc(p), Ext80(std::trunc(px))) &&
                    SameBits(ext80::Floor(p), Ext80(std::floor(px))),
                "trunc/floor" + operands);
  }
  EXPECT_EQ(tally.mismatches, 0) << tally.first;
}

// The arctangent is correctly rounded; the x87's is within one unit of it.
TEST(Ext80AgainstX87, ArcTanWithinOneUnitOfTheX87) {
  Operands gen(77);
  long long beyondOneUnit = 0;
  std::string first;
  for (int i = 0; i < 200'000; ++i) {
    double t = gen.AnyDouble();
    if (i % 2) t = std::ldexp(static_cast<double>(gen.Bits() >> 11), gen.Below(100) - 103);
    if (std::isnan(t)) continue;
    const Ext80 soft = ext80::ArcTan(t);
    const Ext80 hard = Ext80(std::atan(static_cast<long double>(t)));
    const std::uint64_t gap = soft.significand() > hard.significand() ? soft.significand() - hard.significand()
                                                                       : hard.significand() - soft.significand();
    // A unit across a power of two changes the exponent: compare values then.
    const long double s = soft.ToLongDouble(), h = hard.ToLongDouble();
    const bool near = soft.signExp() == hard.signExp() ? gap <= 1 : std::fabs(s - h) <= std::ldexp(std::fabs(s), -63);
    if (!near && beyondOneUnit++ < 5) first += Hex(soft) + " vs " + Hex(hard) + "\n";
  }
  EXPECT_EQ(beyondOneUnit, 0) << first;
}

}  // namespace
}  // namespace velmaris
