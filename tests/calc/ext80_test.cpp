// Ext80 on its own, so these also run where there is no x87 to compare
// with: the correctly rounded arctangent, the x87's NaN and rounding rules
// at the edges, and the portable double-width steps against the native ones.

#include "calc/ext80.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "calc/wide.h"

namespace velmaris {
namespace {

// The expected raw layout of an Ext80. signExp holds the sign in bit 15 and the biased exponent
// below it, with 0x3FFF standing for 2^0. sig is the 64-bit significand with its integer bit on
// top, so 1.0 is {0x3FFF, 0x8000000000000000}.
struct Bits {
  std::uint16_t signExp;
  std::uint64_t sig;
};

// The two halves are compared separately, so a failure shows which half differs, and the message
// also prints the value itself.
void ExpectBits(Ext80 got, Bits want) {
  EXPECT_EQ(got.signExp(), want.signExp) << got;
  EXPECT_EQ(got.significand(), want.sig) << got;
}

TEST(Ext80ArcTan, CorrectlyRounded) {
  // Expected values rounded once from the arctangent to 400 bits.
  struct Case {
    double t;
    Bits want;
  } const cases[] = {
      {0x1p+0, {0x3FFE, 0xC90FDAA22168C235}},                 // pi/4
      {0x1.0000000000001p+0, {0x3FFE, 0xC90FDAA22168CA35}},   // just above 1: pi/2 - atan(1/t)
      {0x1.fffffffffffffp-1, {0x3FFE, 0xC90FDAA22168BE35}},   // just below 1
      {0x1p-1, {0x3FFD, 0xED63382B0DDA7B45}},                 // on a table point
      {0x1.8p-7, {0x3FF8, 0xBFFDC00C26184D1B}},
      {0x1.fep-1, {0x3FFE, 0xC88F9A8CCC19D89D}},              // 255/256
      {0x1.fdfffffffffffp-1, {0x3FFE, 0xC88F9A8CCC19D499}},   // just below it
      {0x1p-33, {0x3FDE, 0x8000000000000000}},                // smallest computed: rounds to t
      {0x1.fffffffffffffp-34, {0x3FDD, 0xFFFFFFFFFFFFF800}},  // taken as t
      {0x1.2a05f2p+33, {0x3FFF, 0xC90FDAA1EA6F0281}},         // 1e10
      {0x1p+66, {0x3FFF, 0xC90FDAA22168C235}},                // rounds to pi/2
      {0x1.5af1d78b58c4p+66, {0x3FFF, 0xC90FDAA22168C235}},   // 1e20: taken as pi/2
      {-0x1.34p+1, {0xBFFF, 0x96A591411D1AE0E8}},
      {0x1.999999999999ap-4, {0x3FFB, 0xCC1F141716626502}},   // 0.1
      // The x87 gives one unit less for these.
      {-0x1.4aed9535cdc16p+2, {0xBFFF, 0xB09BF3508B0BB7C0}},
      {0x1.3ed67216641e4p+3, {0x3FFF, 0xBC4215B367006393}},
      {-0x1.0201b748d99bp+0, {0xBFFE, 0xCA0FB53AEB87DAC8}},
      {0x1.98b70ac15a1cp+1, {0x3FFF, 0xA236B9FCC86F51CD}},
  };
  for (const Case& c : cases) {
    // The table has no names, so the argument itself labels a failing case.
    SCOPED_TRACE(c.t);
    ExpectBits(ext80::ArcTan(c.t), c.want);
  }
  // -infinity gives -pi/2: the significand is the pi/2 one and only the sign bit differs. A -0
  // argument keeps its sign.
  ExpectBits(ext80::ArcTan(-std::numeric_limits<double>::infinity()), {0xBFFF, 0xC90FDAA22168C235});
  ExpectBits(ext80::ArcTan(-0.0), {0x8000, 0});
  // For NaN, only isnan is checked, not particular bits.
  EXPECT_TRUE(ext80::ArcTan(std::numeric_limits<double>::quiet_NaN()).isnan());
}

TEST(Ext80Rules, NaNsInfinitiesAndEdges) {
  const Ext80 inf = std::numeric_limits<Ext80>::infinity();
  // Both quiet NaNs have the top two significand bits set. snan has bit 62 clear and a nonzero
  // payload, and setting bit 62 makes it quiet, as 0xA... becomes 0xE....
  const Ext80 qnanLow = Ext80::FromBits(0x7FFF, 0xC000000000000001);
  const Ext80 qnanHigh = Ext80::FromBits(0xFFFF, 0xC000000000000002);
  const Ext80 snan = Ext80::FromBits(0xFFFF, 0xA000000000000001);
  const Ext80 minDenormal = std::numeric_limits<Ext80>::denorm_min();
  // unnormal has a nonzero exponent with the integer bit (bit 63) clear. Any sum involving it
  // gives the indefinite NaN.
  const Ext80 unnormal = Ext80::FromBits(0x3FFF, 0x4000000000000000);
  // Some worked ties: minDenormal has significand 1, so 1.5 of them lies between 1 and 2 and ties
  // to the even 2. 2^-64 is half the last bit of 1.0, so 1 + 2^-64 ties back to 1. 3 * 2^-65 is
  // three quarters of that bit, so 1 + 3 * 2^-65 rounds up to significand ...0001.
  struct Case {
    const char* name;
    Ext80 got;
    Bits want;
  } const cases[] = {
      {"inf - inf is the indefinite NaN", inf - inf, {0xFFFF, 0xC000000000000000}},
      {"0 * inf", Ext80(0) * inf, {0xFFFF, 0xC000000000000000}},
      {"sqrt(-1)", ext80::Sqrt(Ext80(-1)), {0xFFFF, 0xC000000000000000}},
      {"an unnormal operand is invalid", unnormal + Ext80(1), {0xFFFF, 0xC000000000000000}},
      {"larger significand wins", qnanLow + qnanHigh, {0xFFFF, 0xC000000000000002}},
      {"quiet wins over signalling", snan * qnanLow, {0x7FFF, 0xC000000000000001}},
      {"signalling is made quiet", snan / Ext80(3), {0xFFFF, 0xE000000000000001}},
      {"equal significands: the positive one", qnanLow - (-qnanLow), {0x7FFF, 0xC000000000000001}},
      {"x - x is +0", Ext80(3) - Ext80(3), {0x0000, 0}},
      {"-0 + -0 is -0", Ext80(-0.0) + Ext80(-0.0), {0x8000, 0}},
      {"half the smallest denormal is a tie to 0", minDenormal / Ext80(2), {0x0000, 0}},
      {"1.5 denormals round to 2", minDenormal * Ext80(1.5), {0x0000, 2}},
      {"max * 2 overflows to inf", std::numeric_limits<Ext80>::max() * Ext80(2), {0x7FFF, 0x8000000000000000}},
      {"1 + 2^-64 ties to 1", Ext80(1) + Ext80::FromBits(0x3FFF - 64, 0x8000000000000000), {0x3FFF, 0x8000000000000000}},
      {"1 + 3 * 2^-65 rounds up", Ext80(1) + Ext80::FromBits(0x3FFF - 64, 0xC000000000000000), {0x3FFF, 0x8000000000000001}},
      {"1 / 3", Ext80(1) / Ext80(3), {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {"sqrt 2", ext80::Sqrt(Ext80(2)), {0x3FFF, 0xB504F333F9DE6484}},
      {"-2^63 from an integer", Ext80(INT64_MIN), {0xC03E, 0x8000000000000000}},
      {"2^64 - 1 exactly", Ext80(UINT64_MAX), {0x403E, 0xFFFFFFFFFFFFFFFF}},
      {"smallest double", Ext80(0x1p-1074), {0x3FFF - 1074, 0x8000000000000000}},
      {"floor -0.5", ext80::Floor(Ext80(-0.5)), {0xBFFF, 0x8000000000000000}},
      {"trunc -0.5 keeps the sign", ext80::Trunc(Ext80(-0.5)), {0x8000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBits(c.got, c.want);
  }
}

// A double keeps 53 of the 64 significand bits, so 0x400 in the low bits is exactly half its last
// bit, 0x800. A tie goes to the even neighbour, so ...C00, which has 0x800 set, rounds up. At the
// top, 0xFFFFFFFFFFFFFC00 is DBL_MAX plus half its last bit, which ties up to 2^1024 and so to
// infinity.
TEST(Ext80Rules, NarrowingToDouble) {
  struct Case {
    const char* name;
    Ext80 x;
    double want;
  } const cases[] = {
      {"tie at 53 bits to even", Ext80::FromBits(0x3FFF, 0x8000000000000400), 1.0},
      {"just above the tie", Ext80::FromBits(0x3FFF, 0x8000000000000401), 1.0 + 0x1p-52},
      {"odd tie rounds up", Ext80::FromBits(0x3FFF, 0x8000000000000C00), 1.0 + 0x1p-51},
      {"subnormal double", Ext80::FromBits(0x3FFF - 1070, 0xC000000000000000), 0x1.8p-1070},
      {"half the smallest subnormal is a tie to 0", Ext80::FromBits(0x3FFF - 1075, 0x8000000000000000), 0.0},
      {"a little more rounds up", Ext80::FromBits(0x3FFF - 1075, 0x8000000000000001), 0x1p-1074},
      {"negative underflow keeps the sign", Ext80::FromBits(0xBFFF - 2000, 0x8000000000000000), -0.0},
      {"rounds up into the normals", Ext80::FromBits(0x3FFF - 1023, 0xFFFFFFFFFFFFFFFF), 0x1p-1022},
      {"beyond DBL_MAX", Ext80::FromBits(0x3FFF + 1023, 0xFFFFFFFFFFFFFC00),
       std::numeric_limits<double>::infinity()},
      {"just below that tie", Ext80::FromBits(0x3FFF + 1023, 0xFFFFFFFFFFFFFBFF), DBL_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = c.x.ToDouble();
    // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign is checked on its own for the underflow
    // case.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want));
    EXPECT_EQ(got, c.want) << std::hexfloat << got;
  }
}

// Through long double and back: the same bits with the x87 format, the same
// value with a quad type (which holds every Ext80 exactly).
TEST(Ext80Rules, LongDoubleRoundTrip) {
  // The values cover both ends of the range, a negative value with zero exponent, a full 64-bit
  // significand just below 2, -0, infinity and a rounded quotient.
  const Ext80 values[] = {
      std::numeric_limits<Ext80>::max(),        std::numeric_limits<Ext80>::lowest(),
      std::numeric_limits<Ext80>::denorm_min(), Ext80::FromBits(0x8000, 0x7FFFFFFFFFFFFFFF),
      Ext80::FromBits(0x3FFF, 0xFFFFFFFFFFFFFFFF), Ext80(-0.0),
      std::numeric_limits<Ext80>::infinity(),   Ext80(1) / Ext80(3),
  };
  // Each value goes to long double and back, and must return with the same sign, exponent and
  // significand bits.
  for (const Ext80 x : values) ExpectBits(Ext80(x.ToLongDouble()), {x.signExp(), x.significand()});
  EXPECT_TRUE(Ext80(std::numeric_limits<Ext80>::quiet_NaN().ToLongDouble()).isnan());
}

// The portable multiply and divide agree with the native ones (where the
// compiler has unsigned __int128; elsewhere both names are the portable form).
TEST(WideArithmetic, PortableMatchesNative) {
  // A fixed seed makes the 200000 random cases the same on every run.
  std::mt19937_64 rng(5);
  // The edge values sit at the 32-bit half boundaries and the top bit, where carries cross between
  // partial products.
  const std::uint64_t edges[] = {0, 1, 2, 0xFFFFFFFF, 0x100000000, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF,
                                 0x7FFFFFFFFFFFFFFF, 0x80000000FFFFFFFF, 0xFFFFFFFF00000000};
  auto check = [](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const wide::U128 p = wide::portable::Mul(a, b), n = wide::Mul(a, b);
    EXPECT_TRUE(p.hi == n.hi && p.lo == n.lo) << a << " * " << b;
    // With a zero divisor only the product is compared.
    if (c == 0) return;
    // The high word of the dividend must stay below c for the quotient to fit in 64 bits, and a %
    // c guarantees that. For example, a = 10 and c = 3 give hi = 1.
    const std::uint64_t hi = a % c;  // the quotient must fit 64 bits
    std::uint64_t pr = 0, nr = 0;
    const std::uint64_t pq = wide::portable::Div(hi, b, c, pr), nq = wide::Div(hi, b, c, nr);
    EXPECT_TRUE(pq == nq && pr == nr) << hi << ":" << b << " / " << c;
  };
  for (std::uint64_t a : edges)
    for (std::uint64_t b : edges)
      for (std::uint64_t c : edges) check(a, b, c);
  // The divisor is shifted right by a random 0 to 63 bits, so the cases include small divisors as
  // well as full-width ones.
  for (int i = 0; i < 200000; ++i) check(rng(), rng(), rng() >> (rng() % 64));
}

}  // namespace
}  // namespace velmaris
