// Number sections: General inside a section, digit masks with decimals,
// grouping, scaling and percent, and scientific notation.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "calc/numtext.h"
#include "tables/numfmt_internal.h"

namespace velmaris::numfmt {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string Utf8(char32_t cp) {
  std::string s;
  AppendCodePoint(s, cp);
  return s;
}

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// What each comma of the number part does.
enum class CommaRole { Shown, Grouping, Scaling, Dropped };

struct Layout {
  std::size_t point = kNone;     // first '.' of the number part
  std::size_t exponent = kNone;  // first E+/E-
  std::vector<std::size_t> intSlots, fracSlots, expSlots;  // Digit token indexes
  std::vector<CommaRole> commas;  // per token (meaningful for Comma tokens)
  bool grouping = false;
  int scaling = 0;  // trailing commas: each divides by 1000
  int percent = 0;  // each % multiplies by 100
};

Layout Analyse(const std::vector<Token>& t) {
  Layout l;
  l.commas.assign(t.size(), CommaRole::Shown);
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == Tok::Exponent && l.exponent == kNone) l.exponent = k;
    if (t[k].kind == Tok::Percent) ++l.percent;
  }
  const std::size_t numEnd = l.exponent == kNone ? t.size() : l.exponent;
  for (std::size_t k = 0; k < numEnd; ++k) {
    if (t[k].kind == Tok::Point && l.point == kNone) l.point = k;
  }
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind != Tok::Digit) continue;
    if (k > numEnd) l.expSlots.push_back(k);
    else if (l.point != kNone && k > l.point) l.fracSlots.push_back(k);
    else l.intSlots.push_back(k);
  }
  // Digit tokens before each index, so that every comma is classified in
  // constant time however long the code.
  std::vector<std::size_t> digitsBefore(t.size() + 1, 0);
  for (std::size_t k = 0; k < t.size(); ++k)
    digitsBefore[k + 1] = digitsBefore[k] + (t[k].kind == Tok::Digit ? 1 : 0);
  auto digitIn = [&](std::size_t from, std::size_t to) {
    return from < to && digitsBefore[to] > digitsBefore[from];
  };
  for (std::size_t k = 0; k < numEnd; ++k) {
    if (t[k].kind != Tok::Comma || !digitIn(0, k)) continue;
    const bool inInteger = l.point == kNone || k < l.point;
    const std::size_t partEnd = inInteger && l.point != kNone ? l.point : numEnd;
    if (inInteger && k + 1 < partEnd && t[k + 1].kind == Tok::Digit) {
      l.commas[k] = CommaRole::Grouping;
      l.grouping = true;
    } else if (!digitIn(k + 1, partEnd)) {
      l.commas[k] = CommaRole::Scaling;
      ++l.scaling;
    } else {
      l.commas[k] = CommaRole::Dropped;
    }
  }
  return l;
}

std::vector<char> Masks(const std::vector<Token>& t, const std::vector<std::size_t>& slots) {
  std::vector<char> masks;
  for (std::size_t k : slots) masks.push_back(t[k].ch);
  return masks;
}

// Fraction digits: trailing zeros under '#' vanish and under '?' become spaces.
std::vector<std::string> AssignFraction(const std::vector<char>& masks, const std::string& digits) {
  std::vector<std::string> out(masks.size());
  bool trailing = true;
  for (std::size_t i = masks.size(); i-- > 0;) {
    const char c = digits[i];
    if (trailing && c == '0' && masks[i] != '0') {
      if (masks[i] == '?') out[i].assign(1, ' ');  // '#': stays empty
    } else {
      trailing = false;
      out[i].assign(1, c);
    }
  }
  return out;
}

void Place(std::vector<std::string>& slotText, const std::vector<std::size_t>& slots,
           std::vector<std::string> texts) {
  for (std::size_t i = 0; i < slots.size(); ++i) slotText[slots[i]] = std::move(texts[i]);
}

std::string RenderGeneralSection(const Section& section, double magnitude, bool minus,
                                 const NumberLocale& locale) {
  std::string out = minus ? "-" : "";
  for (const Token& token : section.tokens) {
    if (token.kind == Tok::General) out += FloatToStr(magnitude, locale.decimal);
    else if (token.kind != Tok::At) out += token.text;
  }
  return out;
}

// RoundFixed on a digit buffer, for plain masks: the integer digits of a
// value below 10^21 without leading zeros (none for zero), then exactly
// `places` fraction digits, at most PlainMask::kMaxPlaces of them. The
// buffer has room beyond them, so that both parts can be copied in fixed
// sizes of 32 bytes, and 16 bytes of room before them for WriteDigits16.
struct PlainFixed {
  char buffer[16 + 64];
  int intLen = 0;
  char* digits() { return buffer + 16; }
  const char* digits() const { return buffer + 16; }
  const char* fraction() const { return digits() + intLen; }
};
static_assert(21 + PlainMask::kMaxPlaces <= 64 && PlainMask::kMaxPlaces <= 32);

void RoundPlain(const char* digits, int count, int exp, int places, PlainFixed& r) {
  r.intLen = 0;
  std::memset(r.digits(), '0', static_cast<std::size_t>(places));
  if (count == 0) return;
  int keep = exp + places;  // digits left of the rounding place
  if (keep < 0) return;
  char d[64];
  std::memcpy(d, digits, static_cast<std::size_t>(count));
  int len = count;
  if (keep < len) {
    const bool up = d[keep] >= '5';
    len = keep;
    if (up) {
      int k = len;
      while (k > 0 && d[k - 1] == '9') d[--k] = '0';
      if (k == 0) {
        std::memmove(d + 1, d, static_cast<std::size_t>(len));
        d[0] = '1';
        ++len;
        ++exp;
        ++keep;
      } else {
        ++d[k - 1];
      }
    }
  }
  while (len < keep) d[len++] = '0';
  if (exp > 0) {
    int lead = 0;
    while (lead < exp && d[lead] == '0') ++lead;
    r.intLen = exp - lead;
    std::memcpy(r.digits(), d + lead, static_cast<std::size_t>(keep - lead));
  } else {
    std::memcpy(r.digits() - exp, d, static_cast<std::size_t>(keep));
  }
}

}  // namespace

std::optional<PlainMask> FindPlainMask(const std::vector<Token>& t) {
  PlainMask m;
  const std::size_t n = t.size();
  std::size_t k = 0;
  auto zeroDigit = [&](std::size_t i) { return i < n && t[i].kind == Tok::Digit && t[i].ch == '0'; };
  for (; k < n; ++k) {
    if (t[k].kind == Tok::Digit && (t[k].ch == '0' || t[k].ch == '#')) {
      m.intMasks += t[k].ch;
    } else if (t[k].kind == Tok::Comma && !m.intMasks.empty() && k + 1 < n &&
               t[k + 1].kind == Tok::Digit) {
      m.grouping = true;
    } else {
      break;
    }
  }
  if (m.intMasks.empty() || m.intMasks.size() > PlainMask::kMaxPlaces) return std::nullopt;
  const std::size_t firstZero = m.intMasks.find('0');
  if (firstZero == std::string::npos) m.minDigits = 0;
  else if (m.intMasks.find('#', firstZero) == std::string::npos)
    m.minDigits = static_cast<int>(m.intMasks.size() - firstZero);
  if (k < n && t[k].kind == Tok::Point) {
    m.point = true;
    for (++k; zeroDigit(k); ++k) ++m.places;
  }
  if (k < n && t[k].kind == Tok::Percent) {
    m.percent = true;
    ++k;
  } else if (k < n && t[k].kind == Tok::Exponent) {
    if (m.intMasks.size() != 1 || m.grouping) return std::nullopt;
    m.exponent = true;
    m.exponentLetter = t[k].text[0];
    m.exponentSign = t[k].ch;
    for (++k; zeroDigit(k); ++k) ++m.exponentDigits;
    if (m.exponentDigits == 0) return std::nullopt;
  }
  if (k != n || m.places > PlainMask::kMaxPlaces || m.exponentDigits > PlainMask::kMaxPlaces)
    return std::nullopt;
  return m;
}

namespace {

// v / 10^j for 0 <= j <= 19. Each case divides by a constant, which the
// compiler turns into a multiply and a shift; a division by a power read
// from the table would take tens of cycles on every cell.
inline std::uint64_t DivPow10(std::uint64_t v, int j) {
  switch (j) {
    case 0: return v;
    case 1: return v / 10;
    case 2: return v / 100;
    case 3: return v / 1000;
    case 4: return v / 10000;
    case 5: return v / 100000;
    case 6: return v / 1000000;
    case 7: return v / 10000000;
    case 8: return v / 100000000;
    case 9: return v / 1000000000;
    case 10: return v / 10000000000;
    case 11: return v / 100000000000;
    case 12: return v / 1000000000000;
    case 13: return v / 10000000000000;
    case 14: return v / 100000000000000;
    case 15: return v / 1000000000000000;
    case 16: return v / 10000000000000000;
    default: return v / kPow10u64[j];
  }
}

// q x 10^s (q < 10^15) rounded half away from zero to an integer, where the
// result stays below 10^19.
inline std::uint64_t ScaleRounded(std::uint64_t q, int s) {
  if (s >= 0) return q * kPow10u64[s];
  const int j = -s;
  if (j > 16) return 0;
  return DivPow10(q + kPow10u64[j] / 2, j);
}

// Eight digits of v < 10^8, zeros in front, in four pairs.
inline void WriteEight(std::uint32_t v, char* out) {
  const std::uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// WriteDigits for v < 10^16 and len <= 16, written as eight or sixteen
// digits ending at out + len: the zeros in front of the `len` land in the
// 16 bytes before `out`, which the caller keeps as room. Four pairs cost
// less than a loop of divisions that depend on each other.
inline void WriteDigits16(std::uint64_t v, char* out, int len) {
  if (len > 8) WriteEight(static_cast<std::uint32_t>(v / 100000000), out + len - 16);
  WriteEight(static_cast<std::uint32_t>(v % 100000000), out + len - 8);
}

// The plain mask's rounding in integers: the value as n / 10^places, n below
// 10^19, split into the integer digits and exactly `places` fraction digits
// (the same as RoundPlain gives on the value's digits). Both are the digits
// of n, padded with zeros to at least `places`: the last `places` are the
// fraction.
inline void SplitFixed(std::uint64_t n, int places, PlainFixed& r) {
  const int len = std::max(DigitCount(n), places);
  if (len <= 16) WriteDigits16(n, r.digits(), len);
  else WriteDigits(n, r.digits(), len);
  r.intLen = len - places;
}

// A separator in UTF-8 as AppendCodePoint writes it, kept in four bytes so
// that it is copied whole; `len` of them count.
struct Utf8Char {
  char bytes[4] = {};
  int len = 0;
};

// Three and four bytes: rare, written as AppendCodePoint writes them.
Utf8Char EncodeLong(char32_t cp) {
  Utf8Char c;
  std::string s;  // at most four bytes: stays in the string's own buffer
  AppendCodePoint(s, cp);
  std::memcpy(c.bytes, s.data(), s.size());
  c.len = static_cast<int>(s.size());
  return c;
}

inline Utf8Char Encode(char32_t cp) {
  if (cp < 0x80) return {{static_cast<char>(cp)}, 1};
  if (cp < 0x800)  // U+00A0, the no-break space of many locales
    return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
  return EncodeLong(cp);
}

// The digits shown under a fixed (not scientific) mask;
// false where the value is too large for the plain buffer.
bool FixedDigits(const PlainMask& m, double magnitude, PlainFixed& fixed) {
  const int scale = m.places + (m.percent ? 2 : 0);  // the value's digits after the point
  // An integer below 10^15 has at most 15 digits, so the reduction to 15
  // digits leaves it as it is, and with three places or fewer it stays below
  // 10^18 when scaled, with nothing to round: what Reduce15 and
  // ScaleRounded below would give, without the 128-bit arithmetic.
  if (magnitude < 1e15 && scale <= 3) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      SplitFixed(whole * kPow10u64[scale], m.places, fixed);
      return true;
    }
  }
  int exp = 0;
  const std::uint64_t q = Reduce15(magnitude, exp);
  if (q > 0 && m.percent) exp += 2;
  if (q > 0 && exp > 20) return false;
  // Rounding in integers wherever the rounded value times 10^places stays
  // below 10^19; on the digits otherwise (at most 18 decimals here).
  if (m.places <= 18 && exp + m.places <= 18) {
    SplitFixed(q == 0 ? 0 : ScaleRounded(q, exp - 15 + m.places), m.places, fixed);
  } else {
    char digits[16];
    const int count = Reduce15(magnitude, digits, exp);
    if (count > 0 && m.percent) exp += 2;
    RoundPlain(digits, count, exp, m.places, fixed);
  }
  return true;
}

// The mantissa's digits for a scientific mask (one integer digit); returns
// the exponent shown.
int ScientificDigits(const PlainMask& m, double magnitude, PlainFixed& fixed) {
  int exp = 0;
  const std::uint64_t q = Reduce15(magnitude, exp);
  if (q == 0) {
    RoundPlain(nullptr, 0, 0, m.places, fixed);
    return 0;
  }
  int shown = exp - 1;
  if (m.places <= 17) {
    // 9.99 rounding to 10.0 takes one more power of ten.
    std::uint64_t n = ScaleRounded(q, m.places - 14);
    if (n >= kPow10u64[m.places + 1]) {
      n = kPow10u64[m.places];
      shown = exp;
    }
    SplitFixed(n, m.places, fixed);
    return shown;
  }
  char digits[16];
  int count = Reduce15(magnitude, digits, exp);
  for (int pass = 0; pass < 2; ++pass) {
    shown = exp - 1;
    RoundPlain(digits, count, 1, m.places, fixed);
    if (fixed.intLen <= 1) break;
    digits[0] = '1';
    count = 1;
    exp += 1;
  }
  return shown;
}

// The integer digits under the masks, with the thousands separator where
// the mask groups. The copies are of fixed size, a few moves each, into an
// output with room beyond the text.
char* PutInteger(const PlainMask& m, const PlainFixed& fixed, const Utf8Char& thousands, char* o) {
  const int slots = static_cast<int>(m.intMasks.size());
  if (m.minDigits < 0) {  // '0' and '#' mixed ("0#0"): a mask for each place
    for (int place = std::max(fixed.intLen, slots) - 1; place >= 0; --place) {
      if (place < fixed.intLen) {
        *o++ = fixed.digits()[fixed.intLen - 1 - place];
      } else if (m.intMasks[static_cast<std::size_t>(slots - 1 - place)] == '0') {
        *o++ = '0';
      } else {
        continue;
      }
      if (m.grouping && place > 0 && place % 3 == 0) {
        std::memcpy(o, thousands.bytes, 4);
        o += thousands.len;
      }
    }
    return o;
  }
  // "#,##0": the digits padded with zeros to the mask's '0' count.
  const int width = std::max(fixed.intLen, m.minDigits);
  char padded[64];
  const char* digits = fixed.digits();
  if (width > fixed.intLen) {
    std::memset(padded, '0', 32);
    std::memcpy(padded + width - fixed.intLen, fixed.digits(), 32);
    digits = padded;
  }
  if (!m.grouping) {
    std::memcpy(o, digits, 32);
    return o + width;
  }
  if (width == 0) return o;
  const int first = width % 3 == 0 ? 3 : width % 3;  // digits before the first separator
  std::memcpy(o, digits, 4);
  o += first;
  for (int i = first; i < width; i += 3) {
    std::memcpy(o, thousands.bytes, 4);
    o += thousands.len;
    std::memcpy(o, digits + i, 4);
    o += 3;
  }
  return o;
}

// The text of a plain mask written to `out`, a buffer of kPlainBuffer
// bytes; returns the end, or nullptr where the value is too large for the
// buffer and RenderNumber has to take it.
constexpr std::size_t kPlainBuffer = 256;

char* RenderPlain(const PlainMask& m, double magnitude, bool minus, const NumberLocale& locale,
                  char* out) {
  PlainFixed fixed;
  int shown = 0;
  if (!m.exponent) {
    if (!FixedDigits(m, magnitude, fixed)) return nullptr;
  } else {
    shown = ScientificDigits(m, magnitude, fixed);
  }

  char* o = out;
  if (minus) *o++ = '-';
  o = PutInteger(m, fixed, m.grouping ? Encode(locale.thousands) : Utf8Char{}, o);
  if (m.point) {
    const Utf8Char decimal = Encode(locale.decimal);
    std::memcpy(o, decimal.bytes, 4);
    o += decimal.len;
    std::memcpy(o, fixed.fraction(), 32);
    o += m.places;
  }
  if (m.percent) *o++ = '%';
  if (m.exponent) {
    *o++ = m.exponentLetter;
    if (shown < 0) *o++ = '-';
    else if (m.exponentSign == '+') *o++ = '+';
    const int e = std::abs(shown);  // at most 324
    const int len = e < 10 ? 1 : e < 100 ? 2 : 3;
    if (m.exponentDigits > len) {  // at most kMaxPlaces
      std::memset(o, '0', 32);
      o += m.exponentDigits - len;
    }
    WriteDigits(static_cast<std::uint64_t>(e), o, len);
    o += len;
  }
  return o;
}

}  // namespace

bool AppendPlain(const PlainMask& mask, double magnitude, bool minus, const NumberLocale& locale,
                 std::string& out) {
  char buffer[kPlainBuffer];
  const char* end = RenderPlain(mask, magnitude, minus, locale, buffer);
  if (end == nullptr) return false;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  return true;
}

std::string RenderNumber(const Section& section, double magnitude, bool minus,
                         const NumberLocale& locale) {
  const auto& t = section.tokens;
  if (std::any_of(t.begin(), t.end(), [](const Token& k) { return k.kind == Tok::General; }))
    return RenderGeneralSection(section, magnitude, minus, locale);
  if (auto fraction = RenderFraction(section, magnitude, minus, locale)) return *fraction;

  const Layout l = Analyse(t);
  const std::string decimal = Utf8(locale.decimal);
  const std::string thousands = Utf8(locale.thousands);
  Decimal value = Reduce15(magnitude);
  if (!value.isZero()) value.exp += 2 * l.percent - 3 * l.scaling;

  const std::vector<char> intMasks = Masks(t, l.intSlots);
  const std::vector<char> fracMasks = Masks(t, l.fracSlots);
  const int places = static_cast<int>(l.fracSlots.size());
  std::vector<std::string> slotText(t.size());
  Fixed mantissa;
  std::string exponentSign, exponentDigits;

  if (l.exponent == kNone) {
    mantissa = RoundFixed(value, places);
  } else {
    // With one integer placeholder the mantissa has one digit; with k of
    // them the exponent is a multiple of k ("##0.0E+0": engineering
    // notation), and '0' placeholders pad the mantissa ("00.0E+0" -> 01.2E+06).
    const int k = static_cast<int>(intMasks.size());
    const bool engineering = k > 1;
    int shown = 0;
    if (!value.isZero()) {
      for (int pass = 0; pass < 2; ++pass) {
        const int e = value.exp;
        const int intCount = engineering ? e - FloorDiv(e - 1, k) * k : k;
        shown = e - intCount;
        mantissa = RoundFixed(Decimal{value.digits, intCount}, places);
        if (static_cast<int>(mantissa.intDigits.size()) <= intCount) break;
        value = Decimal{"1", e + 1};  // 9.99 became 10.0: one more power of ten
      }
    } else {
      mantissa = RoundFixed(value, places);
    }
    if (shown < 0) exponentSign.assign(1, '-');
    else if (t[l.exponent].ch == '+') exponentSign.assign(1, '+');
    const std::string expDigits = std::to_string(std::abs(shown));
    if (l.expSlots.empty()) {
      exponentDigits = expDigits;
    } else {
      Place(slotText, l.expSlots, AssignInteger(Masks(t, l.expSlots), expDigits, false, ""));
    }
  }
  Place(slotText, l.intSlots, AssignInteger(intMasks, mantissa.intDigits, l.grouping, thousands));
  Place(slotText, l.fracSlots, AssignFraction(fracMasks, mantissa.fracDigits));

  std::string out = minus ? "-" : "";
  for (std::size_t k = 0; k < t.size(); ++k) {
    const Token& token = t[k];
    switch (token.kind) {
      case Tok::Digit: out += slotText[k]; break;
      case Tok::Point:
        if (k == l.point) {
          // Without integer placeholders the integer digits still show: ".00" -> 12.50
          if (l.intSlots.empty()) out += mantissa.intDigits;
          out += decimal;
        } else {
          out += token.text;
        }
        break;
      case Tok::Comma:
        if (l.commas[k] == CommaRole::Shown) out += ",";
        break;
      case Tok::Exponent:
        if (k == l.exponent) {
          out += token.text[0];
          out += exponentSign;
          out += exponentDigits;
        } else {
          out += token.text;
        }
        break;
      case Tok::At: break;
      default: out += token.text; break;
    }
  }
  return out;
}

}  // namespace velmaris::numfmt
