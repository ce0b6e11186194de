/*
 * Checks RoundTo(x, digit), which rounds a working value to a multiple of 10^digit. Ties go to the
 * even neighbour, judged on the value as stored. Digits from -20 to 20 are accepted, and any other
 * digit raises kBadArgument before x is looked at. The last test pins the working-format powers of
 * ten that the rounding uses.
 */
#include <cmath>
#include <limits>

#include "calc/numtext.h"
#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;

TEST(RoundTo, HalvesGoToTheEvenNeighbour) {
  const struct {
    const char* name;
    Working x;
    int digit;
    double expected;  // after narrowing
  } cases[] = {
      {"0.125 at two decimals (exact tie)", 0.125, -2, 0.12},
      {"0.375 at two decimals (exact tie)", 0.375, -2, 0.38},
      {"2.675 is stored below the half", 2.675, -2, 2.67},
      {"0.0015 is stored above the half", 0.0015, -3, 0.002},
      {"-0.0005 at three decimals", -0.0005, -3, -0.001},
      {"-0.0004 gives negative zero", -0.0004, -3, -0.0},
      {"2.5 to units", 2.5, 0, 2},
      {"3.5 to units", 3.5, 0, 4},
      {"-2.5 to units", -2.5, 0, -2},
      {"1250 to hundreds", 1250, 2, 1200},
      {"1350 to hundreds", 1350, 2, 1400},
      {"digit 20", 3e20, 20, 3e20},
      {"digit -20", 0.5, -20, 0.5},
      {"large beyond 2^63 stays", 0x1p70L, -3, 0x1p70},
      {"infinity passes", std::numeric_limits<Working>::infinity(), -2,
       std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameDouble(static_cast<double>(RoundTo(c.x, c.digit)), c.expected);
  }
}

TEST(RoundTo, DigitOutsideRangeIsAnInvalidArgument) {
  // -21 and 21 are the nearest digits outside the range.
  for (const int digit : {-21, 21, -1000, 1000}) {
    SCOPED_TRACE(digit);
    EXPECT_EQ(RaisedBy([&] { (void)RoundTo(1, digit); }), kBadArgument);
  }
  // The digit is checked before the value: even NaN does not pass with a bad digit.
  EXPECT_EQ(RaisedBy([] { (void)RoundTo(std::numeric_limits<Working>::quiet_NaN(), 21); }),
            kBadArgument);
  // With a valid digit, NaN comes back as NaN and no fault is raised.
  EXPECT_TRUE(wk::IsNaN(RoundTo(std::numeric_limits<Working>::quiet_NaN(), -2)));
}

TEST(RoundTo, UsesTheWorkingValuesNearestThePowers) {
  // Q = 100 exact, P = nearest working value to 0.01, not the double 0.01.
  const Working p = 0xA3D70A3D70A3D70Ap-70L;
  // 0.125 at hundredths is 12.5 hundredths, which ties to the even 12, so the result is 12 * p
  // rather than 0.12 read as a double.
  ExpectSameWorking(RoundTo(0.125, -2), 12 * p);
  ExpectSameWorking(RoundTo(30.963783, -2), 3096 * p);
}

}  // namespace
}  // namespace velmaris
