/*
 * Runs RunQuadratic and SolveQuadratic. The roots come out rounded to three decimals as stored
 * doubles, and x1 and x2 are not sorted. A negative discriminant is passed to the DomainReporter
 * before NAN roots are given. Faults from a zero a, from overflow and from unreadable fields end
 * the run with no roots given.
 */
#include "calc/quadratic.h"

#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;
using Texts = std::vector<std::string>;

// reports is how many times the reporter is called; each call carries the text "sqrt: DOMAIN
// error".
struct QuadraticCase {
  const char* name;
  std::array<std::string_view, 3> fields;  // a b c
  Texts outputs;
  int reports;
  Raised raised;
};

// A bad b is named on its own: c is unreadable too, but it is never read.
TEST(RunQuadratic, RootsReportsAndFaults) {
  const QuadraticCase cases[] = {
      {"defaults", {"4", "28", "5"}, {"x1=-0.183", "x2=-6.817"}, 0, kNone},
      {"two integer roots", {"1", "-3", "2"}, {"x1=2", "x2=1"}, 0, kNone},
      {"double root", {"1", "2", "1"}, {"x1=-1", "x2=-1"}, 0, kNone},
      {"not sorted for a < 0", {"-1", "0", "4"}, {"x1=-2", "x2=2"}, 0, kNone},
      {"three decimals, zero root", {"3", "-1", "0"}, {"x1=0.333", "x2=0"}, 0, kNone},
      {"negative D reported twice", {"1", "0", "1"}, {"x1=NAN", "x2=NAN"}, 2, kNone},
      {"a = 0, b = 28", {"0", "28", "5"}, {}, 0, kInvalidOp},
      {"a = 0, b = 0", {"0", "0", "5"}, {}, 0, kInvalidOp},
      {"a = 0, b = -28", {"0", "-28", "5"}, {}, 0, kZeroDivide},
      {"a = 0, b = 0.1 (square not exact)", {"0", "0.1", "5"}, {}, 0, kZeroDivide},
      {"D beyond a double", {"1", "1e200", "1"}, {}, 0, kOverflow},
      {"root beyond a double", {"1e-300", "1e10", "0"}, {}, 0, kOverflow},
      {"bad b, c not read", {"1", "b", "c"}, {}, 0, NotAFloat("b")},
      {"comma text with a point separator", {"1", "2", "1,5"}, {}, 0, NotAFloat("1,5")},
  };
  for (const QuadraticCase& c : cases) {
    SCOPED_TRACE(c.name);
    Collected got;
    Texts reports;
    // The reporter records each message and also checks that no root has been given yet at the
    // moment it is called.
    const DomainReporter report = [&](const std::string& m) {
      reports.push_back(m);
      // The first report comes before any result is given.
      EXPECT_TRUE(got.outputs.empty());
    };
    EXPECT_EQ(RaisedBy([&] { RunQuadratic(c.fields, U'.', report, got.Sink()); }), c.raised);
    EXPECT_EQ(got.Texts(), c.outputs);
    EXPECT_EQ(reports, Texts(static_cast<std::size_t>(c.reports), "sqrt: DOMAIN error"));
  }
}

TEST(SolveQuadratic, RoundedRootsAreStoredDoubles) {
  // The reporter is nullptr here, so none of these calls may need it.
  const QuadraticRoots r = SolveQuadratic(4, 28, 5, nullptr);
  ExpectSameDouble(r.x1, -0.183);
  ExpectSameDouble(r.x2, -6.817);
  // A negative root that rounds to zero keeps its sign (written "0").
  ExpectSameDouble(SolveQuadratic(1, 0.0002, 0, nullptr).x2, -0.0);
  // The roots of x^2 - 0.0002x are 0.0002 and 0. The root 0.0002 rounds at three decimals to +0.0.
  ExpectSameDouble(SolveQuadratic(1, -0.0002, 0, nullptr).x1, 0.0);
}

}  // namespace
}  // namespace velmaris
