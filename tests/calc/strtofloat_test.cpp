#include <cfloat>
#include <cmath>

#include "calc/numtext.h"
#include "calc_test_support.h"

namespace velmaris {
namespace {

using namespace velmaris::testing;

struct ReadCase {
  const char* text;
  char32_t decimal;
  Working expected;
};

TEST(StrToFloat, AcceptedForms) {
  const ReadCase cases[] = {
      {" 12 ", U'.', 12},
      {"+5", U'.', 5},
      {"5.", U'.', 5},
      {".5", U'.', 0.5L},
      {".", U'.', 0},
      {"-.", U'.', -0.0L},
      {"-0", U'.', -0.0L},
      {"   -1.25e+2   ", U'.', -125},
      {"1e3", U'.', 1000},
      {"1E-3", U'.', 0x83126E978D4FDF3Bp-73L},  // 1/1000 rounded once
      {"1e", U'.', 1},
      {"1e+", U'.', 1},
      {"1e-", U'.', 1},
      {"0.001e-4999", U'.', 0},  // below the smallest denormal
      {"1,5", U',', 1.5L},
      {",", U',', 0},
      {"2\u066B5", U'\u066B', 2.5L},  // a separator of two UTF-8 bytes
      {"00000000000000000000000000012", U'.', 12},
      {"18446744073709551615", U'.', 18446744073709551615.0L},  // 2^64-1: still exact
      {"123456789012345678901", U'.', 0xD629D3F025E6CD86p+3L},  // past 2^64 each step rounds
      {"0.000e99", U'.', 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    Working got = -1;
    EXPECT_EQ(RaisedBy([&] { got = StrToFloat(c.text, c.decimal); }), kNone);
    ExpectSameWorking(got, c.expected);
  }
}

TEST(StrToFloat, InvalidTextsNameTheWholeText) {
  const struct {
    const char* text;
    char32_t decimal;
  } cases[] = {
      {"", U'.'},        {"   ", U'.'},     {"-", U'.'},        {"+", U'.'},
      {"- 5", U'.'},     {"\t5", U'.'},     {"5\t", U'.'},      {"1 000", U'.'},
      {"0x10", U'.'},    {"INF", U'.'},     {"NAN", U'.'},      {"e3", U'.'},
      {"1e5000", U'.'},  {"1e50000", U'.'}, {"1.5", U','},      {"1,5", U'.'},
      {"1..5", U'.'},    {"1.5.", U'.'},    {"--5", U'.'},      {"5-", U'.'},
      {"1e4999", U'.'},  {"1e4933", U'.'},  {"\xC2\xA0" "5", U'.'},  {"1e+-3", U'.'},
      {"1,000.5", U'.'},  {"0e99999", U'.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RaisedBy([&] { (void)StrToFloat(c.text, c.decimal); }), NotAFloat(c.text));
  }
}

TEST(StrToFloat, ExponentReadingStopsAt500) {
  // The exponent value is read while below 500: 4999 is read (and overflows
  // only through its value), 5000 leaves a digit over.
  EXPECT_EQ(RaisedBy([] { (void)StrToFloat("1e-4999", U'.'); }), kNone);
  EXPECT_EQ(RaisedBy([] { (void)StrToFloat("1e-5000", U'.'); }), NotAFloat("1e-5000"));
  EXPECT_EQ(RaisedBy([] { (void)StrToFloat("1e0004999", U'.'); }), NotAFloat("1e0004999"));
  ExpectSameWorking(StrToFloat("1e-0004999", U'.'), 0);
  // A zero mantissa is never scaled, but the exponent still must be readable.
  ExpectSameWorking(StrToFloat("0e4999", U'.'), 0);
  EXPECT_EQ(RaisedBy([] { (void)StrToFloat("0e5000", U'.'); }), NotAFloat("0e5000"));
  // Fraction digits lower the exponent: 10^4999 written with a fraction.
  EXPECT_EQ(RaisedBy([] { (void)StrToFloat("0.01e4934", U'.'); }), kNone);
}

TEST(StrToFloat, WorkingRangeBeyondDoubleReadsButDoesNotNarrow) {
  const Working big = StrToFloat("1e400", U'.');
  EXPECT_GT(big, static_cast<Working>(DBL_MAX));
  EXPECT_EQ(RaisedBy([] { (void)ReadField("1e400", U'.'); }), kOverflow);
  EXPECT_EQ(RaisedBy([] { (void)ReadField("-1e400", U'.'); }), kOverflow);
  ExpectSameDouble(ReadField("1e-400", U'.'), 0.0);
  ExpectSameDouble(ReadField("-1e-400", U'.'), -0.0);
  // Many digits overflow the working range while being gathered.
  const std::string digits(5000, '9');
  EXPECT_EQ(RaisedBy([&] { (void)StrToFloat(digits, U'.'); }), NotAFloat(digits));
  const std::string tiny = "0." + std::string(6000, '0') + "1";
  ExpectSameWorking(StrToFloat(tiny, U'.'), 0);
}

TEST(ReadField, TwoRoundingsCanMissTheNearestDouble) {
  // 41.80593249 = 4180593249 / 10^8 rounds to a working value that lies on
  // the upper side of a double midpoint, so it narrows to the double just
  // above the nearest one.
  const double nearest = 0x1.4e728cbbbaabbp+5;
  ExpectSameDouble(ReadField("41.80593249", U'.'), std::nextafter(nearest, 100.0));
  ExpectSameDouble(ReadField("41,80593249", U','), 0x1.4e728cbbbaabcp+5);
  // Short texts are read as one correctly rounded division.
  ExpectSameDouble(ReadField("0.1", U'.'), 0.1);
  ExpectSameDouble(ReadField("74.573", U'.'), 74.573);
  ExpectSameDouble(ReadField("1.7976931348623157e308", U'.'), DBL_MAX);
}

TEST(StrToFloat, ReadsOnlyTheGivenText) {
  // A view into a longer buffer: nothing past its end is looked at.
  const std::string_view head = std::string_view("12345e7", 2);
  ExpectSameWorking(StrToFloat(head, U'.'), 12);
  const std::string_view sepCut = std::string_view("1\xD9\xAB" "5", 2);  // half a separator
  EXPECT_EQ(RaisedBy([&] { (void)StrToFloat(sepCut, U'\u066B'); }), NotAFloat(std::string(sepCut)));
  // A NUL byte is a character like any other, and the message keeps it.
  const std::string withNul("1\0" "5", 3);
  EXPECT_EQ(RaisedBy([&] { (void)StrToFloat(withNul, U'.'); }), NotAFloat(withNul));
}

}  // namespace
}  // namespace velmaris
