#pragma once
// The pieces of the number-format engine: a format code parsed into
// sections of tokens, exact decimal digits of a value, and the renderers for
// numbers, fractions, dates and text. Private to tables/numfmt*.cpp.
//
// Malformed codes never fail: the engine is lenient the way a reader of
// untrusted files has to be. An unterminated quote or bracket takes the rest
// of the section as literal text, an unknown bracket tag is ignored, an
// unknown character is shown as itself, sections after the fourth are
// ignored. Every step is linear in the length of the code, and the text made
// is bounded by the code's length plus the digits of the value.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/decimal_digits.h"
#include "tables/import.h"

namespace velmaris::numfmt {

// Wide enough for a 15-digit mantissa times 86400 x 10^3, or a whole part
// below 10^15 times a seven-digit denominator.
__extension__ typedef unsigned __int128 U128;

enum class Tok {
  Literal,    // text shown as is (quoted, escaped, _x padding, currency symbol, plain chars)
  Digit,      // '0', '#' or '?'
  Point,      // '.'
  Comma,      // ','; grouping, scaling or a plain comma, decided by the renderer
  Percent,    // '%'
  Exponent,   // E+ E- e+ e-
  Slash,      // '/'
  FixedDen,   // the digits of a fixed denominator right after '/' ("?/16")
  At,         // '@'
  General,    // "General" inside a section
  Date,       // y m d h s runs; ch is the lower-case letter, 'M' for minutes
  Elapsed,    // [h] [mm] [ss]; ch 'h', 'm' or 's'
  AmPm,       // AM/PM or A/P
  SubSecond,  // ".0", ".00", ".000" after seconds
};

struct Token {
  Tok kind = Tok::Literal;
  std::string text;  // Literal, FixedDen: the text; others: the code as written
  char ch = 0;       // Digit: the mask char; Date/Elapsed: the letter; Exponent: '+' or '-'
  int count = 0;     // Date/Elapsed: run length; SubSecond: digits
};

enum class Op { None, Lt, Le, Gt, Ge, Eq, Ne };

struct Condition {
  Op op = Op::None;
  double limit = 0;
  bool Holds(double v) const;
  // True where every value the condition admits is negative: a section
  // chosen by such a condition is a "negative numbers" section and shows no
  // minus sign of its own.
  bool OnlyNegative() const;
};

// A number section made only of digit placeholders '0' and '#' with
// grouping commas between them, an optional point with '0' decimals, and
// then either one '%' or an exponent with '0' digits after a single integer
// placeholder: "0", "0.00", "#,##0.00", "0%", "0.00E+00". Such a section
// is rendered in a stack buffer; RenderNumber gives the same text for it.
struct PlainMask {
  static constexpr int kMaxPlaces = 30;
  std::string intMasks;   // '0' / '#' left to right
  int minDigits = -1;     // '#'s then '0's: the count of '0's; -1 where they mix
  bool grouping = false;
  bool point = false;
  int places = 0;         // '0' decimals
  bool percent = false;
  bool exponent = false;
  char exponentLetter = 'E';
  char exponentSign = '+';  // '+' shows a plus sign for positive exponents
  int exponentDigits = 0;   // '0' placeholders of the exponent
};

struct Section {
  std::vector<Token> tokens;
  Condition condition;
  bool hasAt = false;
  bool isDate = false;
  std::optional<PlainMask> plain;  // set where the section is a plain mask
  bool isEmpty() const { return tokens.empty(); }
};

// Splits a code into at most four sections at ';' outside quotes, brackets
// and escapes, and tokenizes each.
std::vector<Section> ParseFormat(std::string_view code);

// A format code parsed once, with what the choice of a section needs: the
// sections that take numbers (at most three) and the one that takes text.
struct ParsedFormat {
  explicit ParsedFormat(std::string_view code);
  ParsedFormat(const ParsedFormat&) = delete;
  ParsedFormat& operator=(const ParsedFormat&) = delete;

  std::vector<Section> sections;
  const Section* numeric[3] = {};  // point into `sections`
  std::size_t numericCount = 0;
  const Section* text = nullptr;   // null: strings are shown unchanged
  bool numbersAsGeneral = false;   // a code that is only a text section ("@")
  // The one section that takes every number, where it is a plain mask
  // without a condition ("0.00", "#,##0"): no choice to make per number.
  const PlainMask* onlyPlain = nullptr;
};

// Exact decimal digits of a non-negative value: value = 0.digits x 10^exp,
// digits without leading or trailing zeros; empty digits for zero.
struct Decimal {
  std::string digits;
  int exp = 0;
  bool isZero() const { return digits.empty(); }
};

// The value reduced to 15 significant digits (correctly rounded), as a
// spreadsheet keeps it for display.  0.1 + 0.2 -> digits "3", exp 0.
Decimal Reduce15(double nonNegative);

// The same into a buffer: `digits` gets up to 15 digits without trailing
// zeros, the count is returned (0 for zero), `exp` as in Decimal.
int Reduce15(double nonNegative, char (&digits)[16], int& exp);

// The same as an integer q of exactly 15 digits: value = q x 10^(exp - 15),
// 10^14 <= q < 10^15; 0 for zero. Inline below: every plain-mask cell
// takes it.
std::uint64_t Reduce15(double nonNegative, int& exp);

namespace reduce15 {

constexpr U128 Pow10(int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
inline constexpr auto kPow10 = [] {
  std::array<U128, 24> table{};
  for (int i = 0; i < 24; ++i) table[static_cast<std::size_t>(i)] = Pow10(i);
  return table;
}();

// Exact in integers for 1e-7 <= x < 2^53, where x = m 2^-shift with
// m < 2^53 and 0 <= shift <= 76: q = x 10^k rounded to an integer of 15
// digits, halves to even as a correctly rounding conversion does. For
// x < 10^15 (k >= 0) m 10^k stays below 2^128 and the division by 2^shift
// is a shift; above, k = -1 and everything fits in 64 bits.
inline bool Reduce15Exact(double x, std::uint64_t& digits15, int& exp) {
  constexpr std::uint64_t kE14 = 100000000000000, kE15 = 1000000000000000;
  if (!(x >= 1e-7 && x < 9007199254740992.0)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(x);  // a normal number here
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // 0 <= shift <= 76
  const int e2 = biased - 1022;     // 2^(e2-1) <= x < 2^e2
  int p = ((e2 - 1) * 78913) >> 18;  // floor(log10 x), or one less
  for (int attempt = 0; attempt < 2; ++attempt, ++p) {
    const int k = 14 - p;  // -2 <= k <= 22
    std::uint64_t q;
    bool up;
    if (k >= 0 && k <= 19 && shift >= 1 && shift <= 63) {
      // x >= 2^-11, so p >= -4 and k <= 18: 10^k fits in 64 bits, and the
      // remainder below 2^shift too. The same steps as below, in one
      // 64 x 64 -> 128 multiply and 64-bit halves.
      const U128 n = U128{m} * static_cast<std::uint64_t>(kPow10[static_cast<std::size_t>(k)]);
      q = static_cast<std::uint64_t>(n >> shift);
      if (q >= kE15) continue;  // p was one too small
      const std::uint64_t rest = static_cast<std::uint64_t>(n) & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      up = rest > half || (rest == half && (q & 1) != 0);
    } else if (k >= 0) {
      const U128 n = U128{m} * kPow10[static_cast<std::size_t>(k)];
      const U128 whole = n >> shift;
      if (whole >= kE15) continue;  // p was one too small
      q = static_cast<std::uint64_t>(whole);
      if (shift == 0) {
        up = false;
      } else {
        const U128 rest = n - (whole << shift), half = U128{1} << (shift - 1);
        up = rest > half || (rest == half && (q & 1) != 0);
      }
    } else {
      // x >= 10^15: shift <= 3, and d = 10^-k 2^shift fits easily.
      const std::uint64_t d = static_cast<std::uint64_t>(kPow10[static_cast<std::size_t>(-k)])
                              << shift;
      q = m / d;
      if (q >= kE15) continue;
      const std::uint64_t twice = 2 * (m - q * d);
      up = twice > d || (twice == d && (q & 1) != 0);
    }
    if (up) ++q;
    exp = p + 1;
    if (q == kE15) {
      q = kE14;
      ++exp;
    }
    digits15 = q;
    return true;
  }
  return false;
}

// Where Reduce15Exact does not apply: from the digits of the library's
// correctly rounded conversion.
std::uint64_t Reduce15FromDigits(double nonNegative, int& exp);

}  // namespace reduce15

inline std::uint64_t Reduce15(double nonNegative, int& exp) {
  exp = 0;
  if (!(nonNegative > 0) || !std::isfinite(nonNegative)) return 0;
  std::uint64_t q = 0;
  if (reduce15::Reduce15Exact(nonNegative, q, exp)) return q;
  return reduce15::Reduce15FromDigits(nonNegative, exp);
}

// Rounded half away from zero to `places` decimals: the integer digits
// without leading zeros ("" for zero) and exactly `places` fraction digits.
//   {"2675", 1}, 2 -> {"2", "68"};  {"5", 0}, 0 -> {"1", ""}
struct Fixed {
  std::string intDigits;
  std::string fracDigits;
};
Fixed RoundFixed(const Decimal& value, int places);

// The text for each integer-part placeholder (masks '0', '#', '?', left to
// right) when `digits` (no leading zeros) fill them from the right: surplus
// digits go to the leftmost one, '0' pads with a zero, '?' with a space, '#'
// with nothing. With `grouping`, `separator` follows every digit whose place
// value is 10^3k (k > 0).
//   masks "##0", "1234567", grouping "," -> {"1,234,5", "6", "7"}
//   masks "000", "7" -> {"0", "0", "7"};  masks "#", "" -> {""}
std::vector<std::string> AssignInteger(const std::vector<char>& masks, std::string_view digits,
                                       bool grouping, std::string_view separator);

// A number section for a magnitude (already past the section choice);
// `minus` puts "-" in front. Handles General, fixed, scientific and fraction
// sections.
std::string RenderNumber(const Section& section, double magnitude, bool minus,
                         const NumberLocale& locale);

// A plain-mask section for a magnitude, appended to `out`, in a stack
// buffer; false, with nothing appended, where the value is too large for
// the buffer (past 10^21) and RenderNumber has to take it.
std::optional<PlainMask> FindPlainMask(const std::vector<Token>& tokens);
bool AppendPlain(const PlainMask& mask, double magnitude, bool minus, const NumberLocale& locale,
                 std::string& out);

// A fraction section (one with a '/' between placeholders), or nullopt
// when the section is not one.
std::optional<std::string> RenderFraction(const Section& section, double magnitude, bool minus,
                                          const NumberLocale& locale);

// A date/time section for a serial number; nullopt where the serial is
// negative or past 31 Dec 9999.
std::optional<std::string> RenderDate(const Section& section, double serial,
                                      const NumberLocale& locale, bool date1904);

// A text section with '@' replaced by the string.
std::string RenderText(const Section& section, std::string_view text);

// UTF-8 of one code point.
void AppendCodePoint(std::string& out, char32_t cp);

}  // namespace velmaris::numfmt
