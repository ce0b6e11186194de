// Decimal digits of a value, and rounding on them. Rounding works on the
// digit strings, never in binary, so that what is rounded is exactly the
// 15-digit value that a spreadsheet shows.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tables/numfmt_internal.h"

namespace velmaris::numfmt {

namespace {

// Mantissa digits and decimal exponent of to_chars' scientific text
// ("d.ddde+XX"): value = 0.digits x 10^exp; returns the digit count.
int SplitScientific(const char* text, const char* end, char* digits, int& exp) {
  // Skips the '.' and copies the mantissa digits, stopping at 'e'. The '+' is skipped because
  // from_chars does not accept it. Worked example: "1.25e+02" gives digits "125" and exponent 2,
  // so exp is 3 (0.125 x 10^3).
  int n = 0;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int exponent = 0;
  if (p < end) {
    ++p;
    if (p < end && *p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  exp = exponent + 1;
  return n;
}

}  // namespace

namespace {

// The 15 digits of q (10^14 <= q < 10^15) without trailing zeros; returns the count.
int WriteDigits15(std::uint64_t q, char (&digits)[16]) {
  // Trailing zeros are trimmed: q = 300000000000000 leaves the one digit "3".
  WriteDigits(q, digits, 15);
  int count = 15;
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

}  // namespace

// Zero, negative values, NaN and infinities give no digits and exp 0. The exact integer path is
// tried first. Otherwise scientific to_chars with 14 places yields 15 significant digits.
int Reduce15(double nonNegative, char (&digits)[16], int& exp) {
  exp = 0;
  if (!(nonNegative > 0) || !std::isfinite(nonNegative)) return 0;
  std::uint64_t q = 0;
  if (reduce15::Reduce15Exact(nonNegative, q, exp)) return WriteDigits15(q, digits);
  // d.dddddddddddddde+XX: fifteen significant digits, correctly rounded.
  char text[40];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, nonNegative, std::chars_format::scientific, 14);
  // A failed conversion is reported like zero, with no digits.
  if (ec != std::errc()) return 0;
  int count = SplitScientific(text, end, digits, exp);
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

// Right-pads the digits with zeros to exactly 15 places, so value = q x 10^(exp - 15). Digits "3"
// with exp 0 give q = 300000000000000.
std::uint64_t reduce15::Reduce15FromDigits(double nonNegative, int& exp) {
  char digits[16];
  const int n = Reduce15(nonNegative, digits, exp);
  std::uint64_t q = 0;
  for (int i = 0; i < 15; ++i) q = q * 10 + static_cast<std::uint64_t>(i < n ? digits[i] - '0' : 0);
  return n == 0 ? 0 : q;
}

Decimal Reduce15(double nonNegative) {
  char digits[16];
  int exp = 0;
  const int n = Reduce15(nonNegative, digits, exp);
  Decimal result;
  if (n == 0) return result;
  result.digits.assign(digits, static_cast<std::size_t>(n));
  result.exp = exp;
  return result;
}

// `keep` is the count of digits before the rounding place. For {"2675", 1} with 2 places, keep is
// 3; the digit '5' rounds "267" up to "268", which splits into "2" and "68". A negative keep means
// the value lies below half of the last place, so it rounds to zero.
Fixed RoundFixed(const Decimal& value, int places) {
  Fixed result;
  if (places < 0) places = 0;
  if (value.isZero()) {
    result.fracDigits.assign(static_cast<std::size_t>(places), '0');
    return result;
  }
  std::string digits = value.digits;
  int exp = value.exp;
  long keep = static_cast<long>(exp) + places;  // digits left of the rounding place
  if (keep < 0) {
    result.fracDigits.assign(static_cast<std::size_t>(places), '0');
    return result;
  }
  if (keep < static_cast<long>(digits.size())) {
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      std::size_t k = digits.size();
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0) {
        digits.insert(digits.begin(), '1');
        ++exp;
        ++keep;
      } else {
        ++digits[k - 1];
      }
    }
  }
  // Pads with zeros when the value has fewer digits than places: {"5", 2} with 1 place gives
  // "500", split into "50" and "0".
  digits.resize(static_cast<std::size_t>(keep), '0');
  if (exp > 0) {
    result.intDigits = digits.substr(0, static_cast<std::size_t>(exp));
    result.fracDigits = digits.substr(static_cast<std::size_t>(exp));
  } else {
    // For exp <= 0 the fraction is -exp zeros followed by the kept digits, which together make
    // exactly `places` digits: {"5", -1} with 3 places gives "050".
    result.fracDigits.assign(static_cast<std::size_t>(-exp), '0');
    result.fracDigits += digits;
  }
  std::size_t lead = 0;
  while (lead < result.intDigits.size() && result.intDigits[lead] == '0') ++lead;
  result.intDigits.erase(0, lead);
  return result;
}

// `place` is the power of ten a placeholder stands for, counted from the right. The first
// placeholder also takes every digit whose place is at or above the placeholder count. A separator
// follows a digit at places 3, 6 and so on; a '?' pad gets a space and no separator.
std::vector<std::string> AssignInteger(const std::vector<char>& masks, std::string_view digits,
                                       bool grouping, std::string_view separator) {
  const std::size_t k = masks.size();
  const std::size_t n = digits.size();
  std::vector<std::string> out(k);
  auto digitAt = [&](std::size_t place) { return digits[n - 1 - place]; };
  auto separatorAfter = [&](std::size_t place, std::string& s) {
    if (grouping && place > 0 && place % 3 == 0) s += separator;
  };
  for (std::size_t j = 0; j < k; ++j) {
    const std::size_t place = k - 1 - j;
    std::string& s = out[j];
    if (j == 0) {
      for (std::size_t p = n; p-- > k;) {
        s += digitAt(p);
        separatorAfter(p, s);
      }
    }
    if (place < n) {
      s += digitAt(place);
      separatorAfter(place, s);
    } else if (masks[j] == '0') {
      s += '0';
      separatorAfter(place, s);
    } else if (masks[j] == '?') {
      s += ' ';
    }
  }
  return out;
}

}  // namespace velmaris::numfmt
