/*
 * Checks the wk operations on the Working format: which arithmetic raises overflow, zero-divide or
 * invalid-op, that NaN operands pass silently, that each step rounds to a 64-bit significand, how
 * Narrow rounds to double and when it overflows, and how Sqrt and ArcTan treat signed zeros, NaN
 * and negative input. Errors are observed through RaisedBy, and Sqrt's domain error through a
 * reporter callback.
 */
#include "calc/working.h"

#include <cfloat>
#include <limits>

#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;

constexpr Working kNaN = std::numeric_limits<Working>::quiet_NaN();
constexpr Working kInf = std::numeric_limits<Working>::infinity();
constexpr Working kWorkingMax = std::numeric_limits<Working>::max();

// A zero divisor raises zero-divide for a non-zero dividend and invalid-op for a zero one, while a
// NaN dividend raises nothing and gives NaN. Max / 0.5 is twice the largest finite value, so it
// overflows with no zero involved.
TEST(WorkingDiv, ZeroDivisorDecidesByDividend) {
  struct Case {
    const char* name;
    Working a, b;
    Raised raised;
  } const cases[] = {
      {"non-zero / 0", 5, 0, kZeroDivide},
      {"negative / -0", -5, -0.0L, kZeroDivide},
      {"0 / 0", 0, 0, kInvalidOp},
      {"-0 / 0", -0.0L, 0, kInvalidOp},
      {"inf / inf", kInf, kInf, kInvalidOp},
      {"NaN / 0 passes", kNaN, 0, kNone},
      {"max / tiny overflows", kWorkingMax, 0.5L, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RaisedBy([&] { (void)wk::Div(c.a, c.b); }), c.raised);
  }
  EXPECT_TRUE(wk::IsNaN(wk::Div(kNaN, 0)));
  ExpectSameWorking(wk::Div(1, 4), 0.25L);
}

// Overflow is raised when finite operands give a result past the range. Infinities that cancel, or
// that multiply zero, raise invalid-op instead, and NaN operands raise nothing.
TEST(WorkingOps, OverflowOnlyFromFiniteOperands) {
  EXPECT_EQ(RaisedBy([] { (void)wk::Mul(kWorkingMax, 2); }), kOverflow);
  EXPECT_EQ(RaisedBy([] { (void)wk::Add(kWorkingMax, kWorkingMax); }), kOverflow);
  EXPECT_EQ(RaisedBy([] { (void)wk::Sub(-kWorkingMax, kWorkingMax); }), kOverflow);
  EXPECT_EQ(RaisedBy([] { (void)wk::Sub(kInf, kInf); }), kInvalidOp);
  EXPECT_EQ(RaisedBy([] { (void)wk::Mul(0, kInf); }), kInvalidOp);
  EXPECT_TRUE(wk::IsNaN(wk::Add(kNaN, 1)));
  EXPECT_TRUE(wk::IsNaN(wk::Mul(kNaN, kInf)));
  // 1e300 * 1e10 fits the working range; only the narrowing fails.
  const Working big = wk::Mul(1e300, 1e10);
  // 1e310 lies far past DBL_MAX, so narrowing it to double overflows.
  EXPECT_EQ(RaisedBy([&] { (void)wk::Narrow(big); }), kOverflow);
  // Underflow is silent.
  ExpectSameDouble(wk::Narrow(wk::Mul(1e-300, 1e-300)), 0.0);
}

TEST(WorkingOps, EveryStepRoundsToTheWorkingFormat) {
  // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: ties to even keep 1, while
  // the double format would already have lost 2^-60.
  ExpectSameWorking(wk::Add(1, 0x1p-64L), 1.0L);
  ExpectSameWorking(wk::Add(1, 0x1p-63L), 1.0L + 0x1p-63L);
  ExpectSameWorking(wk::Add(0x1p63L + 2, 1), 0x1p63L + 3);  // spacing 1: exact
  ExpectSameWorking(wk::Add(0x1p64L, 1), 0x1p64L);          // spacing 2: tie to even
  ExpectSameWorking(wk::Add(0x1p64L + 2, 1), 0x1p64L + 4);  // spacing 2: tie to even upwards
}

// Doubles near DBL_MAX are 2^971 apart. A quarter step above DBL_MAX rounds back down, while the
// exact half step is a tie that goes to the even neighbour 2^1024 and so overflows. 1 + 2^-53 ties
// between 1 and 1 + 2^-52 and keeps 1; adding 2^-63, held exactly in the working format, moves it
// past the tie.
TEST(WorkingNarrow, RoundsToNearestAndOverflowsBeyondDblMax) {
  const Working dblMax = DBL_MAX;
  const Working halfUlp = 0x1p970L;  // half the spacing of doubles at DBL_MAX
  struct Case {
    const char* name;
    Working x;
    Raised raised;
    double expected;
  } const cases[] = {
      {"DBL_MAX", dblMax, kNone, DBL_MAX},
      {"just above DBL_MAX rounds down", dblMax + halfUlp / 2, kNone, DBL_MAX},
      {"half ulp above DBL_MAX rounds up (ties to even)", dblMax + halfUlp, kOverflow, 0},
      {"-1e310", -1e310L, kOverflow, 0},
      {"working infinity", kInf, kOverflow, 0},
      {"1e-330 underflows to zero", 1e-330L, kNone, 0.0},
      {"-1e-330 keeps its sign", -1e-330L, kNone, -0.0},
      {"denormal", 0x1p-1070L, kNone, 0x1p-1070},
      {"tie to even", 1.0L + 0x1p-53L, kNone, 1.0},
      {"above tie", 1.0L + 0x1p-53L + 0x1p-63L, kNone, 1.0 + 0x1p-52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double got = 0;
    EXPECT_EQ(RaisedBy([&] { got = wk::Narrow(c.x); }), c.raised);
    // The expected value is checked only when nothing was raised.
    if (c.raised == kNone) ExpectSameDouble(got, c.expected);
  }
  EXPECT_TRUE(std::isnan(wk::Narrow(kNaN)));
}

TEST(WorkingSqrt, NegativeArgumentReportsAndGivesNaN) {
  std::vector<std::string> reports;
  const DomainReporter report = [&](const std::string& m) { reports.push_back(m); };

  // A negative argument is reported once and yields NaN, while -0, +0 and NaN come back unchanged
  // with no report.
  EXPECT_TRUE(wk::IsNaN(wk::Sqrt(-4, report)));
  EXPECT_EQ(reports, std::vector<std::string>{"sqrt: DOMAIN error"});

  reports.clear();
  ExpectSameWorking(wk::Sqrt(-0.0, report), -0.0L);
  ExpectSameWorking(wk::Sqrt(0.0, report), 0.0L);
  EXPECT_TRUE(wk::IsNaN(wk::Sqrt(std::nan(""), report)));
  EXPECT_TRUE(reports.empty());

  // Correctly rounded to 64 bits, not to 53: sqrt(2) in the working format.
  ExpectSameWorking(wk::Sqrt(2, report), 0xB504F333F9DE6484p-63L);
}

TEST(WorkingArcTan, OddAndBounded) {
  ExpectSameWorking(wk::ArcTan(0.0), 0.0L);
  ExpectSameWorking(wk::ArcTan(-0.0), -0.0L);
  EXPECT_EQ(wk::ArcTan(-0.6), -wk::ArcTan(0.6));
  // pi/2 in the working format, the limit of atan.
  EXPECT_EQ(wk::ArcTan(std::numeric_limits<double>::infinity()), 0xC90FDAA22168C235p-63L);
  EXPECT_TRUE(wk::IsNaN(wk::ArcTan(std::nan(""))));
}

}  // namespace
}  // namespace velmaris
