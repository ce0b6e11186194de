/*
 * Checks the text FloatToStr writes for a double: fifteen significant digits with a sixteenth
 * digit of 5 rounding up, trailing zeros dropped, plain notation for some decimal exponents and
 * "E" notation for the rest, and the caller's separator code point written in place of the point.
 * NaN of either sign is written "NAN" with no sign, while infinity keeps its sign. The last test
 * checks the UTF-8 bytes that AppendUtf8 appends.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include "calc/numtext.h"
#include "calc_test_support.h"

namespace velmaris {
namespace {

// decimal is the code point written between integer and fraction digits; it may take more than one
// UTF-8 byte, as U+066B does.
struct WriteCase {
  double value;
  char32_t decimal;
  const char* expected;
};

// -0.0 is written "0" with no sign. 999999999999999.5 rounds to sixteen nines at fifteen digits,
// which carries into a new leading digit, so the exponent grows and the result is written "1E15".
TEST(FloatToStr, FifteenDigitsFixedAndScientific) {
  const WriteCase cases[] = {
      {1.0 / 3, U'.', "0.333333333333333"},
      {2.0 / 3, U'.', "0.666666666666667"},
      {0.0001, U'.', "0.0001"},
      {0.00001, U'.', "1E-5"},
      {-0.000025, U'.', "-2.5E-5"},
      {0.00123, U'.', "0.00123"},
      {999999999999999.0, U'.', "999999999999999"},
      {1e15, U'.', "1E15"},
      {999999999999999.5, U'.', "1E15"},  // rounding carries out of the first digit
      {123456789012345.0, U'.', "123456789012345"},
      {1234567890123456.0, U'.', "1.23456789012346E15"},
      {1.5e20, U'.', "1.5E20"},
      {1e-300, U'.', "1E-300"},
      {DBL_MAX, U'.', "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), U'.', "4.94065645841247E-324"},
      {100, U'.', "100"},
      {-60, U'.', "-60"},
      {146.5, U'.', "146.5"},
      {0.1, U'.', "0.1"},
      {0.30000000000000004, U'.', "0.3"},
      {-0.0, U'.', "0"},
      {0.0, U'.', "0"},
      // A 16th digit of exactly 5 rounds up.
      {43361198157068.25, U'.', "43361198157068.3"},
      // Stored as 7643018.2394131449...: its 18-digit form ends in 500.
      {7643018.239413145, U'.', "7643018.23941315"},
      {1.5, U',', "1,5"},
      {1.5e20, U',', "1,5E20"},
      {0.0005, U',', "0,0005"},
      {2.5, U'\u066B', "2\u066B" "5"},
      {std::numeric_limits<double>::quiet_NaN(), U'.', "NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), U'.', "NAN"},
      {std::numeric_limits<double>::infinity(), U'.', "INF"},
      {-std::numeric_limits<double>::infinity(), U'.', "-INF"},
  };
  // The expected text doubles as the trace label, because the table has no names.
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FloatToStr(c.value, c.decimal), c.expected);
  }
}

// 0.0000999 is 0.999 x 10^-4, so E = -4 and it goes to scientific, while 0.000999 has E = -3 and
// stays plain. The last case shows that E is taken after rounding: 9.999999999999999e-4 rounds to
// 1 x 10^-3.
TEST(FloatToStr, DecimalExponentBoundaries) {
  // E of 0.d x 10^E: -3 .. 15 fixed, outside scientific.
  const WriteCase cases[] = {
      {0.000999, U'.', "0.000999"}, {0.0000999, U'.', "9.99E-5"},   {0.001, U'.', "0.001"},
      {1e14, U'.', "100000000000000"}, {1.25e14, U'.', "125000000000000"},
      {1e16, U'.', "1E16"},          {1.25e-10, U'.', "1.25E-10"},
      {9.999999999999999e-4, U'.', "0.001"},  // rounds up into fixed notation
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FloatToStr(c.value, c.decimal), c.expected);
  }
}

// The code points take one, two, two and four bytes. The expected string is their UTF-8 bytes in
// the order they were appended.
TEST(AppendUtf8, EncodesEveryLength) {
  std::string s;
  AppendUtf8(s, U'.');
  AppendUtf8(s, U'\u00B7');
  AppendUtf8(s, U'\u066B');
  AppendUtf8(s, U'\U0001D7CE');
  EXPECT_EQ(s, ".\xC2\xB7\xD9\xAB\xF0\x9D\x9F\x8E");
}

}  // namespace
}  // namespace velmaris
