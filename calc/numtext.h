#pragma once
// Number text: reading a field's text, writing a stored double, rounding to
// a power of ten. The decimal separator is always handed in (one Unicode
// character); nothing here reads a locale. Texts are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/working.h"

namespace velmaris {

// Reads a number text into the working format:
//   [spaces][+|-][digits][sep digits][(E|e)[+|-]digits][spaces]
// with at least one digit or the separator before the exponent. Only U+0020
// counts as a space. Raises EConvertError("'<text>' is not a valid floating
// point value") for anything else, and when the value overflows the working
// range. Digits accumulate as m = m*10 + d (each step rounded); the decimal
// exponent scales m by the nearest working values of 10^(n mod 32),
// 10^(32k) and 10^(512j), dividing for negative exponents.
//   " 12 " -> 12;  ","(sep ',') -> 0;  "1e" -> 1;  "1e-400" -> 0;  "1e5000" -> error
Working StrToFloat(std::string_view text, char32_t decimal);

// StrToFloat followed by narrowing: what a calculator stores for a field.
// "1e400" reads but raises EOverflow here.
double ReadField(std::string_view text, char32_t decimal);

// A stored double as text, at most 15 significant digits, fixed notation for
// decimal exponents -3..15 (0.ddd x 10^E), else d.dddE-x. Never fails.
//   1.0/3 -> "0.333333333333333";  1e-5 -> "1E-5";  1.5e20 -> "1.5E20";
//   NaN -> "NAN";  -inf -> "-INF";  -0.0 -> "0"
std::string FloatToStr(double value, char32_t decimal);

// FloatToStr written into `out`, which has room for kFloatTextSize bytes;
// returns the end of the text.
inline constexpr std::size_t kFloatTextSize = 48;
char* FloatToText(double value, char32_t decimal, char* out);

// x rounded to a multiple of 10^digit, halves to even: P * rint(x * Q) with
// Q, P the working values nearest 10^-digit and 10^digit. digit outside
// -20..20 raises EArgumentException("Invalid argument"). NaN passes through.
//   RoundTo(0.125, -2) -> 0.12;  RoundTo(0.375, -2) -> 0.38
Working RoundTo(Working x, int digit);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace velmaris
