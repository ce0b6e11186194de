/*
 * Runs RunSlope, which reads a rise h and a run s and gives a percent p = 100h/s and an angle
 * alpha in degrees rounded to two places. Also covers ConvertSlope, which builds that angle with
 * 3.14159 in place of pi, and RunDegrees, which gives q, the angle as a share of 360 degrees in
 * percent, rounded to two places.
 */
#include "calc/slope.h"

#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;
using Texts = std::vector<std::string>;

// A negative rise and a negative run both give -30.96, so the angle follows only the sign of h/s.
// For 1e10 / 1 the angle is about 90.00005, which rounds to 90.
TEST(RunSlope, PercentAndAngle) {
  const struct {
    const char* name;
    std::array<std::string_view, 2> fields;  // h s
    Texts outputs;
    Raised raised;
  } cases[] = {
      {"defaults", {"3", "5"}, {"p=60", "alpha=30.96"}, kNone},
      {"45 degrees", {"1", "1"}, {"p=100", "alpha=45"}, kNone},
      {"3.14159 tips the second decimal", {"2", "1"}, {"p=200", "alpha=63.44"}, kNone},
      {"steep", {"10", "1"}, {"p=1000", "alpha=84.29"}, kNone},
      {"shallow", {"1", "10"}, {"p=10", "alpha=5.71"}, kNone},
      {"percent keeps its digits", {"1", "3"}, {"p=33.3333333333333", "alpha=18.43"}, kNone},
      {"negative rise", {"-3", "5"}, {"p=-60", "alpha=-30.96"}, kNone},
      {"negative run", {"3", "-5"}, {"p=-60", "alpha=-30.96"}, kNone},
      {"flat", {"0", "5"}, {"p=0", "alpha=0"}, kNone},
      {"vertical excess rounds away", {"1e10", "1"}, {"p=1000000000000", "alpha=90"}, kNone},
      {"s = 0", {"3", "0"}, {}, kZeroDivide},
      {"h = s = 0", {"0", "0"}, {}, kInvalidOp},
      {"percent beyond a double", {"1e300", "1e-10"}, {}, kOverflow},
      {"bad h wins over bad s", {"h", "s"}, {}, NotAFloat("h")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collected got;
    EXPECT_EQ(RaisedBy([&] { RunSlope(c.fields, U'.', got.Sink()); }), c.raised);
    EXPECT_EQ(got.Texts(), c.outputs);
  }
}

// atan(2) in degrees is 63.43495 with true pi, but dividing by 3.14159 pushes it just past 63.435,
// so it rounds to 63.44.
TEST(ConvertSlope, DividesByTheDoubleNearest314159) {
  // 45.000038 before rounding: visible when rounding keeps more digits.
  const Working raw = wk::Div(wk::Mul(wk::ArcTan(1), 180), 3.14159);
  EXPECT_GT(raw, 45.00003L);
  EXPECT_LT(raw, 45.00004L);
  ExpectSameDouble(ConvertSlope(2, 1).degrees, 63.44);
}

// For example, 30 / 360 * 100 = 8.333..., which is written 8.33.
TEST(RunDegrees, ShareOfAFullTurn) {
  const struct {
    std::string_view field;
    const char* text;
  } cases[] = {
      {"30", "8.33"}, {"45", "12.5"}, {"90", "25"},    {"360", "100"},
      {"1", "0.28"},  {"-30", "-8.33"}, {"2.25", "0.62"},  // 0.625 is an exact tie: to even
      {"0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Collected got;
    RunDegrees({c.field}, U'.', got.Sink());
    EXPECT_EQ(got.Texts(), Texts{std::string("q=") + c.text});
  }
  // -0.001 degrees rounds to zero and keeps its minus sign.
  ExpectSameDouble(DegreesToPercent(-0.001), -0.0);
  Collected comma;
  RunDegrees({"2,25"}, U',', comma.Sink());
  EXPECT_EQ(comma.Texts(), Texts{"q=0,62"});
  // The sink is nullptr, so the overflow must be raised before any result would be given.
  EXPECT_EQ(RaisedBy([] { RunDegrees({"1e400"}, U'.', nullptr); }), kOverflow);
}

}  // namespace
}  // namespace velmaris
