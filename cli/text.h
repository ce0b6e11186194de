#pragma once
// Small text helpers of the command-line companion: the decimal separator
// from an argument or the locale, and a double's exact hexadecimal form.

#include <optional>
#include <string>
#include <string_view>

namespace velmaris::cli {

// The one code point of a UTF-8 text, when it can serve as a decimal
// separator: not a digit, sign, exponent letter, space or control character
// (those would make number text ambiguous). Otherwise nullopt.
//   "." -> U'.';  "," -> U',';  "\u066B" -> U'\u066B';  ".." -> nullopt;  "e" -> nullopt
std::optional<char32_t> ParseSeparator(std::string_view text);

// The decimal separator of the user's locale (LC_NUMERIC from the
// environment), or '.' where the locale gives none or an unusable one. Leaves
// the process in the "C" locale, so no later output depends on it.
char32_t LocaleSeparator();

// The double as C99 "%a" writes it, NaN of either sign as "nan".
//   1.5 -> "0x1.8p+0";  -0.0 -> "-0x0p+0";  5e-324 -> "0x0.0000000000001p-1022";  -inf -> "-inf"
std::string HexFloat(double value);

}  // namespace velmaris::cli
