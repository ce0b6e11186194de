#include "tables/text_store.h"

#include <cstring>

namespace velmaris {

namespace {

// Well-formed UTF-8, and with kPlain no control character, quote or
// backslash either. One pass: eight bytes at a time while none is above
// ASCII (nor, with kPlain, below a space, a quote or a backslash); then byte
// by byte, each sequence above ASCII checked as UTF-8 where it stands (its
// second byte's range rules out overlong forms, surrogates and code points
// above U+10FFFF).
template <bool kPlain>
bool CheckText(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto below = [](std::uint64_t w, std::uint8_t v) { return (w - kOnes * v) & ~w & kHigh; };
  auto has = [&](std::uint64_t w, std::uint8_t v) { return below(w ^ (kOnes * v), 1); };
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if ((w & kHigh) || (kPlain && (below(w, 0x20) || has(w, '"') || has(w, '\\')))) break;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      if (kPlain && (c < 0x20 || c == '"' || c == '\\')) return false;
      ++i;
      continue;
    }
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;       // not overlong
      else if (c == 0xED) hi = 0x9F;  // not a surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;       // not overlong
      else if (c == 0xF4) hi = 0x8F;  // not above U+10FFFF
    } else {
      return false;  // a continuation byte, an overlong two-byte lead, or no lead at all
    }
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool IsPlainText(std::string_view s) { return CheckText<true>(s); }

bool IsUtf8(std::string_view s) { return CheckText<false>(s); }

}  // namespace velmaris
