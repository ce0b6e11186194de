// Decimal digits of a value, and rounding on them. Rounding works on the
// digit strings, never in binary, so that what is rounded is exactly the
// 15-digit value that a spreadsheet shows.

#include <array>
#include <bit>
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

constexpr std::uint64_t kE14 = 100000000000000, kE15 = 1000000000000000;

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr U128 Pow10(int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
constexpr auto kPow10 = [] {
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

// The 15 digits of q (10^14 <= q < 10^15) without trailing zeros; returns the count.
int WriteDigits15(std::uint64_t q, char (&digits)[16]) {
  // Seven digits, then eight, in 32-bit steps of two digits.
  auto high = static_cast<std::uint32_t>(q / 100000000);
  auto low = static_cast<std::uint32_t>(q % 100000000);
  for (int i = 13; i > 6; i -= 2, low /= 100) std::memcpy(digits + i, kPairs + 2 * (low % 100), 2);
  for (int i = 5; i > 0; i -= 2, high /= 100) std::memcpy(digits + i, kPairs + 2 * (high % 100), 2);
  digits[0] = static_cast<char>('0' + high);
  int count = 15;
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

}  // namespace

int Reduce15(double nonNegative, char (&digits)[16], int& exp) {
  exp = 0;
  if (!(nonNegative > 0) || !std::isfinite(nonNegative)) return 0;
  std::uint64_t q = 0;
  if (Reduce15Exact(nonNegative, q, exp)) return WriteDigits15(q, digits);
  // d.dddddddddddddde+XX: fifteen significant digits, correctly rounded.
  char text[40];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, nonNegative, std::chars_format::scientific, 14);
  if (ec != std::errc()) return 0;
  int count = SplitScientific(text, end, digits, exp);
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

namespace {

// Outside the range of Reduce15Exact, from the library's digits. Out of
// line, so that the common path keeps no digit buffer on its stack.
[[gnu::noinline]] std::uint64_t Reduce15FromDigits(double nonNegative, int& exp) {
  char digits[16];
  const int n = Reduce15(nonNegative, digits, exp);
  std::uint64_t q = 0;
  for (int i = 0; i < 15; ++i) q = q * 10 + static_cast<std::uint64_t>(i < n ? digits[i] - '0' : 0);
  return n == 0 ? 0 : q;
}

}  // namespace

std::uint64_t Reduce15(double nonNegative, int& exp) {
  exp = 0;
  if (!(nonNegative > 0) || !std::isfinite(nonNegative)) return 0;
  std::uint64_t q = 0;
  if (Reduce15Exact(nonNegative, q, exp)) return q;
  return Reduce15FromDigits(nonNegative, exp);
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
  digits.resize(static_cast<std::size_t>(keep), '0');
  if (exp > 0) {
    result.intDigits = digits.substr(0, static_cast<std::size_t>(exp));
    result.fracDigits = digits.substr(static_cast<std::size_t>(exp));
  } else {
    result.fracDigits.assign(static_cast<std::size_t>(-exp), '0');
    result.fracDigits += digits;
  }
  std::size_t lead = 0;
  while (lead < result.intDigits.size() && result.intDigits[lead] == '0') ++lead;
  result.intDigits.erase(0, lead);
  return result;
}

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
