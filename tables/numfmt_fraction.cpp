// Fraction sections: "# ?/?", "# ??/??", "?/?", "# ?/8", "??/100".

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/working.h"
#include "tables/numfmt_internal.h"

namespace velmaris::numfmt {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The working value nearest 1e-18.
constexpr Working kTenToMinus18 = wk::FromParts(0x9392EE8E921D5D07, -123);

// Denominators of more than seven digits are not searched: the closest
// fraction with such denominators is the value itself to double precision.
constexpr int kMaxDenominatorDigits = 7;

bool IsSpaces(const Token& t) {
  return t.kind == Tok::Literal && !t.text.empty() && t.text.find_first_not_of(' ') == std::string::npos;
}

struct FractionLayout {
  std::vector<std::size_t> intSlots, numSlots, denSlots;
  std::size_t slash = kNone;
  std::size_t fixedDen = kNone;
  std::size_t blankFrom = kNone, blankTo = kNone;  // numerator .. denominator, inclusive
};

std::optional<FractionLayout> Find(const std::vector<Token>& t) {
  FractionLayout l;
  for (std::size_t k = 0; k < t.size() && l.slash == kNone; ++k) {
    if (t[k].kind != Tok::Slash) continue;
    std::size_t b = k;
    if (b > 0 && IsSpaces(t[b - 1])) --b;
    std::size_t numStart = b;
    while (numStart > 0 && t[numStart - 1].kind == Tok::Digit) --numStart;
    if (numStart == b) continue;
    std::size_t a = k + 1;
    if (a < t.size() && IsSpaces(t[a])) ++a;
    std::size_t denEnd = a;
    if (a < t.size() && t[a].kind == Tok::FixedDen) {
      l.fixedDen = a;
      denEnd = a + 1;
    } else {
      while (denEnd < t.size() && t[denEnd].kind == Tok::Digit) ++denEnd;
      if (denEnd == a) continue;
      for (std::size_t d = a; d < denEnd; ++d) l.denSlots.push_back(d);
    }
    l.slash = k;
    for (std::size_t n = numStart; n < b; ++n) l.numSlots.push_back(n);
    for (std::size_t n = 0; n < numStart; ++n)
      if (t[n].kind == Tok::Digit) l.intSlots.push_back(n);
    l.blankFrom = numStart;
    l.blankTo = denEnd - 1;
  }
  if (l.slash == kNone) return std::nullopt;
  return l;
}

// The fraction p/q closest to x in [0, 1) with q <= maxDen: continued
// fraction convergents, then the best semiconvergent at the bound.
std::pair<std::uint64_t, std::uint64_t> Closest(Working x, std::uint64_t maxDen) {
  std::uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  Working rest = x;
  for (int iteration = 0; iteration < 64; ++iteration) {
    const Working a = wk::Floor(rest);
    if (a > 1e18) break;
    const auto ai = wk::ToUint64(a);
    if (q1 != 0 && ai > (maxDen - q0) / q1) {
      const std::uint64_t s = (maxDen - q0) / q1;
      const std::uint64_t ps = p0 + s * p1, qs = q0 + s * q1;
      const Working errorSemi = wk::Abs(x - Working(ps) / qs);
      const Working errorConv = wk::Abs(x - Working(p1) / q1);
      if (errorSemi < errorConv) return {ps, qs};
      break;
    }
    const std::uint64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    const Working remainder = rest - a;
    if (remainder <= kTenToMinus18 * rest || remainder <= 0) break;
    rest = 1 / remainder;
  }
  if (q1 == 0) return {0, 1};
  return {p1, q1};
}

std::string ToDecimal(U128 n) {
  if (n == 0) return "0";
  std::string s;
  while (n > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  }
  return s;
}

// Denominator digits are aligned left; '?' keeps the place with a space.
std::vector<std::string> AssignDenominator(const std::vector<char>& masks, const std::string& digits) {
  std::vector<std::string> out(masks.size());
  for (std::size_t i = 0; i < masks.size(); ++i) {
    if (i == 0 && digits.size() > masks.size()) {
      out[0] = digits.substr(0, digits.size() - masks.size() + 1);
    } else {
      const std::size_t at = i + (digits.size() > masks.size() ? digits.size() - masks.size() : 0);
      if (at < digits.size()) out[i] = std::string(1, digits[at]);
      else if (masks[i] != '#') out[i] = " ";
    }
  }
  return out;
}

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::optional<std::string> RenderFraction(const Section& section, double magnitude, bool minus,
                                          const NumberLocale& locale) {
  const auto& t = section.tokens;
  const auto found = Find(t);
  if (!found) return std::nullopt;
  const FractionLayout& l = *found;
  bool grouping = false;
  int percent = 0;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == Tok::Percent) ++percent;
    if (t[k].kind == Tok::Comma && k > 0 && k + 1 < l.blankFrom && t[k - 1].kind == Tok::Digit &&
        t[k + 1].kind == Tok::Digit)
      grouping = true;
  }
  double x = magnitude;
  for (int p = 0; p < percent && std::isfinite(x); ++p) x *= 100;
  // The value a spreadsheet keeps: fifteen significant digits.
  const Decimal reduced = Reduce15(x);
  {
    // Read back with from_chars: strtod would follow the process locale and
    // stop at the '.' wherever the decimal separator is a comma.
    std::string text = reduced.isZero() ? "0" : "0." + reduced.digits + "e" + std::to_string(reduced.exp);
    std::from_chars(text.data(), text.data() + text.size(), x);
  }
  const bool mixed = !l.intSlots.empty();

  std::string whole;  // integer part digits ("" for zero)
  std::string numerator, denominator;
  // Past 1e15 a double has no fraction part worth showing.
  const bool huge = !(x < 1e15);
  const Working whole_ld = huge ? 0 : wk::Floor(x);
  const Working part = huge ? 0 : Working(x) - whole_ld;
  const std::string wholeDigits = huge ? RoundFixed(reduced, 0).intDigits
                                       : (whole_ld == 0 ? "" : ToDecimal(wk::ToUint64(whole_ld)));

  if (l.fixedDen != kNone) {
    denominator = t[l.fixedDen].text;
    // The denominator's digits, m = m * 10 + digit in the working format:
    // exact up to 19 digits, infinite past the working range.
    Working d = 0;
    for (const char c : denominator) d = d * 10 + (c - '0');
    auto rounded = [](Working v) {
      return RoundFixed(Reduce15(static_cast<double>(v)), 0).intDigits;
    };
    if (mixed) {
      const Working n = wk::Floor(part * d + 0.5);
      if (n >= d) {
        whole = ToDecimal(static_cast<U128>(wk::ToUint64(whole_ld)) + 1);
        numerator = "0";
      } else {
        whole = wholeDigits;
        numerator = rounded(n);
      }
    } else {
      const Working product = Working(x) * d;
      numerator = std::isfinite(static_cast<double>(product)) ? rounded(product) : wholeDigits;
    }
    if (numerator.empty()) numerator = "0";
  } else {
    int digits = static_cast<int>(l.denSlots.size());
    if (digits > kMaxDenominatorDigits) digits = kMaxDenominatorDigits;
    std::uint64_t maxDen = 1;
    for (int i = 0; i < digits; ++i) maxDen *= 10;
    const auto [p, q] = Closest(part, maxDen - 1);
    denominator = ToDecimal(q);
    if (mixed) {
      if (p == q) {
        whole = ToDecimal(static_cast<U128>(wk::ToUint64(whole_ld)) + 1);
        numerator = "0";
      } else {
        whole = wholeDigits;
        numerator = ToDecimal(p);
      }
    } else if (huge) {
      numerator = wholeDigits;
    } else {
      numerator = ToDecimal(static_cast<U128>(wk::ToUint64(whole_ld)) * q + p);
    }
  }
  if (whole == "0") whole.clear();

  std::vector<std::string> slotText(t.size());
  auto masksOf = [&](const std::vector<std::size_t>& slots) {
    std::vector<char> m;
    for (std::size_t k : slots) m.push_back(t[k].ch);
    return m;
  };
  const bool noFraction = mixed && numerator == "0";
  if (mixed) {
    // A whole number shows "0" rather than nothing: "# ?/?" gives "0" for zero.
    const std::string shownWhole = whole.empty() && noFraction ? "0" : whole;
    std::string separator;
    AppendCodePoint(separator, locale.thousands);
    const auto texts = AssignInteger(masksOf(l.intSlots), shownWhole, grouping, separator);
    for (std::size_t i = 0; i < l.intSlots.size(); ++i) slotText[l.intSlots[i]] = texts[i];
  }
  if (!noFraction) {
    const auto num = AssignInteger(masksOf(l.numSlots), numerator, false, "");
    for (std::size_t i = 0; i < l.numSlots.size(); ++i) slotText[l.numSlots[i]] = num[i];
    const auto den = AssignDenominator(masksOf(l.denSlots), denominator);
    for (std::size_t i = 0; i < l.denSlots.size(); ++i) slotText[l.denSlots[i]] = den[i];
  }

  std::string out = minus ? "-" : "";
  for (std::size_t k = 0; k < t.size(); ++k) {
    const Token& token = t[k];
    if (noFraction && k >= l.blankFrom && k <= l.blankTo) {
      // An exact whole number keeps the fraction's width in spaces.
      out.append(token.kind == Tok::Digit || token.kind == Tok::Slash ? 1 : Utf8Length(token.text), ' ');
      continue;
    }
    switch (token.kind) {
      case Tok::Digit: out += slotText[k]; break;
      case Tok::Comma:
      case Tok::At:
        break;
      case Tok::Point: {
        std::string decimal;
        AppendCodePoint(decimal, locale.decimal);
        out += decimal;
        break;
      }
      default: out += token.text; break;
    }
  }
  return out;
}

}  // namespace velmaris::numfmt
