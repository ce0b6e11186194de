/*
 * Runs InterpolateSingle and InterpolateFourfold on text fields. Each run reads its fields with
 * the given separator and gives each result to a Collected sink as "name=value". RaisedBy returns
 * the fault that ends a run, and the sink keeps whatever was given before that fault. Fields are
 * read in order, so the first field that fails decides the fault.
 */
#include "calc/interpolation.h"

#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;
using Texts = std::vector<std::string>;

// The expected values fit out = y4 + (y5 - y4)(y2 - y1)/(y3 - y1). For the defaults this is 5 + 10
// * 10 / 20 = 10, and for the "needs the working format" case it is 74.573 - 49.573 * 29 / 20 =
// 2.69215.
struct SingleCase {
  const char* name;
  std::array<std::string_view, 5> fields;  // y1 y2 y3 y4 y5
  Texts outputs;
  Raised raised;
};

// When y3 = y1 the division by zero raises kZeroDivide. If the numerator is also zero, it is 0/0
// and raises kInvalidOp instead. In the last case the second field overflows a double, and that
// fault is raised before the unreadable fourth field is reached.
TEST(InterpolateSingle, ResultsAndFaults) {
  const SingleCase cases[] = {
      {"defaults", {"10", "20", "30", "5", "15"}, {"out=10"}, kNone},
      {"one third", {"0", "1", "3", "0", "1"}, {"out=0.333333333333333"}, kNone},
      // In doubles throughout this would be 2.69215000000001.
      {"needs the working format", {"46", "75", "66", "74.573", "25"}, {"out=2.69215"}, kNone},
      {"y2 = y1 gives y4", {"10", "10", "30", "5", "15"}, {"out=5"}, kNone},
      {"extrapolates", {"10", "40", "30", "5", "15"}, {"out=20"}, kNone},
      {"y3 = y1", {"10", "20", "10", "5", "15"}, {}, kZeroDivide},
      {"y3 = y1 and y5 = y4", {"10", "20", "10", "5", "5"}, {}, kInvalidOp},
      {"y3 = y1 and y2 = y1", {"10", "10", "10", "5", "15"}, {}, kInvalidOp},
      {"result beyond a double", {"0", "1e300", "1e-300", "0", "1e10"}, {}, kOverflow},
      {"first bad text wins", {"10", "2O", "30", "x", "15"}, {}, NotAFloat("2O")},
      {"field beyond a double", {"10", "1e400", "30", "x", "15"}, {}, kOverflow},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Collected got;
    EXPECT_EQ(RaisedBy([&] { InterpolateSingle(c.fields, U'.', got.Sink()); }), c.raised);
    EXPECT_EQ(got.Texts(), c.outputs);
  }
}

// With the numbers here, 0 + 0.5 * 1 / 2 = 0.25. The text uses the comma separator, and the stored
// value is checked as the double 0.25.
TEST(InterpolateSingle, WritesWithTheCallersSeparator) {
  Collected got;
  InterpolateSingle({"0", "1", "2", "0", "0,5"}, U',', got.Sink());
  ASSERT_EQ(got.outputs.size(), 1u);
  EXPECT_EQ(got.outputs[0].text, "0,25");
  ExpectSameDouble(got.outputs[0].value, 0.25);
}

struct FourfoldCase {
  const char* name;
  // x1 x2 x3 x4 x5 x7 x8 x12 x13 x15
  std::array<std::string_view, 10> fields;
  // When a step faults, the earlier results are already given, so these lists can stop partway.
  Texts outputs;  // those given before the end, in order
  Raised raised;
};

// The results are given in this order: x6, x9, x11, x14, p1, p2, x10. For the defaults, x6 = 153 +
// (145 - 153) * (7 - 6) / (8 - 6) = 149. A fault in a later step leaves every earlier result in
// the sink.
TEST(InterpolateFourfold, GivesEachResultAsItIsStored) {
  const FourfoldCase cases[] = {
      {"defaults",
       {"6", "7", "8", "4", "153", "145", "3", "2", "140", "135"},
       {"x6=149", "x9=146.5", "x11=140", "x14=137.5", "p1=143.25", "p2=143.25", "x10=143.25"},
       kNone},
      {"p1 and p2 differ in the last digit",
       {"10", "24", "40", "7", "147.2", "143", "37", "49", "73", "39.1"},
       {"x6=145.24", "x9=94.2", "x11=68.7857142857143", "x14=57.18", "p1=82.3399999999999",
        "p2=82.34", "x10=82.34"},
       kNone},
      {"x2 = x1",
       {"6", "6", "8", "4", "153", "145", "3", "2", "140", "135"},
       {"x6=153", "x9=146.5", "x11=140", "x14=140", "p1=146.5", "p2=146.5", "x10=146.5"},
       kNone},
      {"x8 = x4",
       {"6", "7", "8", "4", "153", "145", "4", "2", "140", "135"},
       {"x6=149", "x9=153", "x11=145", "x14=137.5", "p1=149", "p2=149", "x10=149"},
       kNone},
      {"x3 = x1: nothing given", {"6", "7", "6", "4", "153", "145", "3", "2", "140", "135"}, {}, kZeroDivide},
      {"x3 = x1 = x2", {"6", "6", "6", "4", "153", "145", "3", "2", "140", "135"}, {}, kInvalidOp},
      {"x12 = x4: x6 given first",
       {"6", "7", "8", "4", "153", "145", "3", "4", "140", "135"},
       {"x6=149"},
       kZeroDivide},
      {"x7 = x5: the edges are given, then p1 divides 0 by 0",
       {"6", "7", "8", "4", "153", "153", "3", "2", "140", "135"},
       {"x6=153", "x9=146.5", "x11=144", "x14=137.5"},
       kInvalidOp},
      {"x13 = x5: p1 is given, then p2 divides 0 by 0",
       {"6", "7", "8", "4", "153", "145", "3", "2", "153", "135"},
       {"x6=149", "x9=153", "x11=140", "x14=144", "p1=146.5"},
       kInvalidOp},
      {"bad x8 wins over bad x13",
       {"6", "7", "8", "4", "153", "145", "3.0.", "2", "?", "135"},
       {},
       NotAFloat("3.0.")},
  };
  for (const FourfoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    Collected got;
    EXPECT_EQ(RaisedBy([&] { InterpolateFourfold(c.fields, U'.', got.Sink()); }), c.raised);
    EXPECT_EQ(got.Texts(), c.outputs);
  }
}

}  // namespace
}  // namespace velmaris
