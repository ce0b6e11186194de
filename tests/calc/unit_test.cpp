/*
 * Checks RunConvert and ConvertUnit. RunConvert parses the value text, asks for the factor text
 * through a callback only once the value has parsed, then writes one "result=" text to the sink or
 * raises. Each case records the raised kind, whether the factor was asked and the texts written.
 */
#include "calc/unit.h"

#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;
using Texts = std::vector<std::string>;

// A value that fails to parse ("2,5" with '.' as separator, or 1e309 past the double range) stops
// before the factor is asked. An empty factor gives no output and no error, while a single space
// is parsed and refused.
TEST(RunConvert, ReadsValueThenFactor) {
  const struct {
    const char* name;
    const char* value;
    const char* factor;
    bool reverse;
    bool factorAsked;
    Texts outputs;
    Raised raised;
  } cases[] = {
      {"multiply", "2.5", "0.3048", false, true, {"result=0.762"}, kNone},
      {"divide", "2.5", "0.3048", true, true, {"result=8.20209973753281"}, kNone},
      {"default value", "1", "1000", false, true, {"result=1000"}, kNone},
      {"default value reversed", "1", "1000", true, true, {"result=0.001"}, kNone},
      {"empty factor: nothing", "2.5", "", false, true, {}, kNone},
      {"blank factor is not empty", "2.5", " ", false, true, {}, NotAFloat(" ")},
      {"unit name as factor", "2.5", "m/s", false, true, {}, NotAFloat("m/s")},
      {"bad value: factor never asked", "2,5", "", false, false, {}, NotAFloat("2,5")},
      {"value beyond a double", "1e309", "1", false, false, {}, kOverflow},
      {"zero factor multiplies", "5", "0", false, true, {"result=0"}, kNone},
      {"zero factor reversed", "5", "0", true, true, {}, kZeroDivide},
      {"zero by zero reversed", "0", "0", true, true, {}, kInvalidOp},
      {"result beyond a double", "1e300", "1e10", false, true, {}, kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collected got;
    bool asked = false;
    // Sets asked, so the test can tell whether RunConvert called for the factor at all.
    const auto factorText = [&] {
      asked = true;
      return std::string(c.factor);
    };
    EXPECT_EQ(RaisedBy([&] { RunConvert(c.value, factorText, c.reverse, U'.', got.Sink()); }), c.raised);
    EXPECT_EQ(asked, c.factorAsked);
    EXPECT_EQ(got.Texts(), c.outputs);
  }
}

TEST(ConvertUnit, OneRoundedStepThenNarrowing) {
  ExpectSameDouble(ConvertUnit(2.5, 0.3048, false), 0.762);
  ExpectSameDouble(ConvertUnit(2.5, 0.3048, true), 8.202099737532809);
  Collected got;
  // The comma serves as separator in the value, in the factor and in the written result alike.
  RunConvert("2,5", [] { return std::string("0,3048"); }, false, U',', got.Sink());
  EXPECT_EQ(got.Texts(), Texts{"result=0,762"});
}

}  // namespace
}  // namespace velmaris
