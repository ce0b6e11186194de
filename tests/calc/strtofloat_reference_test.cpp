// Number reading checked against the exact model of exact_reference.h on
// texts drawn at random: short and long digit strings, exponents across the
// whole working range, the denormal edge and overflow.

#include <random>

#include "calc/numtext.h"
#include "calc/powers10.h"
#include "calc_test_support.h"
#include "exact_reference.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;

TEST(PowerTables, MatchExactPowersOfTen) {
  for (int n = 0; n < 32; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(pow10::kPow10Units[n], exact::NearestPow10(n).ToLongDouble());
  }
  for (int k = 1; k < 16; ++k) {
    SCOPED_TRACE(32 * k);
    EXPECT_EQ(pow10::kPow10Thirty2s[k], exact::NearestPow10(32 * k).ToLongDouble());
  }
  for (int j = 1; j < 10; ++j) {
    SCOPED_TRACE(512 * j);
    EXPECT_EQ(pow10::kPow10FiveTwelves[j], exact::NearestPow10(512 * j).ToLongDouble());
  }
  // 10^27 is the last power of ten that the working format holds exactly.
  EXPECT_EQ(pow10::kPow10Units[27], 1000000000000000000000000000.0L);
  EXPECT_EQ(pow10::kPow10Units[27] / 1000000000, 1000000000000000000.0L);
}

struct RandomText {
  std::string text;
  std::string digits;  // integer and fraction digits, in order
  std::int64_t decimalExponent;
  bool negative;
};

RandomText Draw(std::mt19937_64& rng) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto digitString = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + uniform(0, 9));
    return s;
  };
  RandomText r;
  const int shape = uniform(0, 9);
  const int intCount = shape < 2 ? uniform(0, 60) : uniform(0, 21);
  const int fracCount = shape < 2 ? uniform(0, 60) : uniform(0, 21);
  const std::string intPart = digitString(intCount);
  const std::string fracPart = digitString(fracCount);
  std::int64_t exponent = 0;
  std::string expText;
  switch (uniform(0, 3)) {
    case 0:
      break;
    case 1:
      exponent = uniform(-40, 40);
      break;
    case 2:
      exponent = uniform(-4999, 4999);
      break;
    default:  // near the edges of the working range
      exponent = uniform(0, 1) ? uniform(4900, 4960) : -uniform(4900, 4999);
      break;
  }
  if (exponent != 0 || uniform(0, 3) == 0) {
    expText = std::string(uniform(0, 1) ? "e" : "E") + (exponent < 0 ? "-" : (uniform(0, 1) ? "+" : "")) +
              std::to_string(exponent < 0 ? -exponent : exponent);
  }
  r.negative = uniform(0, 1) == 1;
  r.text = std::string(r.negative ? "-" : "") + intPart + "." + fracPart + expText;
  r.digits = intPart + fracPart;
  r.decimalExponent = exponent - fracCount;
  return r;
}

TEST(StrToFloatReference, RandomTextsMatchTheExactModel) {
  std::mt19937_64 rng(20261212);
  int overflows = 0;
  for (int i = 0; i < 20000; ++i) {
    const RandomText r = Draw(rng);
    SCOPED_TRACE(r.text);
    const std::optional<exact::Ext> want = exact::Read(r.digits, r.decimalExponent);
    if (!want) {
      ++overflows;
      ASSERT_EQ(RaisedBy([&] { (void)StrToFloat(r.text, U'.'); }), NotAFloat(r.text));
      continue;
    }
    Working got = 0;
    ASSERT_EQ(RaisedBy([&] { got = StrToFloat(r.text, U'.'); }), kNone);
    const Working expected = r.negative ? -want->ToLongDouble() : want->ToLongDouble();
    ExpectSameWorking(got, expected);
    if (HasFailure()) return;
  }
  EXPECT_GT(overflows, 500);  // the draw does reach the overflow
}

}  // namespace
}  // namespace velmaris
