/*
 * Reads a decimal separator from an argument or from the locale, and formats a double in
 * hexadecimal. ParseSeparator decodes a single code point and rejects characters that could be
 * part of number text. LocaleSeparator reuses ParseSeparator on the locale's decimal point.
 */
#include "cli/text.h"

#include <clocale>
#include <cmath>
#include <cstdio>

namespace velmaris::cli {
namespace {

// Decodes exactly one well-formed UTF-8 code point (no overlongs, no
// surrogates), or nullopt.
std::optional<char32_t> SingleCodePoint(std::string_view s) {
  if (s.empty()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  // The lead byte gives the sequence length; a continuation byte (10xxxxxx) or a byte of 0xF8 and
  // up maps to 0 and is rejected.
  std::size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || s.size() != length) return std::nullopt;
  char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length; rejects overlong forms, e.g. C0 80 decodes to 0, below the 0x80 minimum for
  // two bytes.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace

std::optional<char32_t> ParseSeparator(std::string_view text) {
  std::optional<char32_t> cp = SingleCodePoint(text);
  if (!cp) return std::nullopt;
  char32_t c = *cp;
  bool unusable = (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E' ||
                  c <= U' ' || c == 0x7F || (c >= 0x80 && c <= 0x9F);
  if (unusable) return std::nullopt;
  return c;
}

char32_t LocaleSeparator() {
  char32_t result = U'.';
  if (std::setlocale(LC_ALL, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr) {
      if (std::optional<char32_t> c = ParseSeparator(point)) result = *c;
    }
  }
  // Runs whether or not the environment locale could be set.
  std::setlocale(LC_ALL, "C");
  return result;
}

std::string HexFloat(double value) {
  if (std::isnan(value)) return "nan";
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%a", value);
  // A negative snprintf result gives an empty string.
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace velmaris::cli
