// Reading number text into the working format.
//
// The value is built exactly as the digits are read: m = m*10 + d with each
// step rounded to the working format, then one scaling per power-of-ten table
// (10^(|e| mod 32), 10^(32k), 10^(512j)), each rounded. While m stays below
// 2^64 every step is exact, so those digits are gathered in an integer first;
// the result is the same and the common case costs one conversion.

#include <cstdint>
#include <cstring>

#include "calc/errors.h"
#include "calc/numtext.h"
#include "calc/powers10.h"
#include "calc/utf8.h"

namespace velmaris {
namespace {

constexpr int kExponentReadLimit = 500;  // no exponent digit is read once the value reaches it
constexpr std::int64_t kZeroBeyond = 5120;  // 10^-5120 and below read as zero

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Invalid(std::string_view text) {
  throw EConvertError::NotAFloat(std::string(text));
}

// Scales m by 10^e in up to three rounded steps; false where the working
// range overflowed.
bool Scale(Working& m, std::int64_t e) {
  const std::int64_t n = e < 0 ? -e : e;
  if (n >= kZeroBeyond) {  // only reachable for e < 0
    m = 0;
    return true;
  }
  const Working steps[3] = {pow10::kPow10Units[n % 32], pow10::kPow10Thirty2s[(n / 32) % 16],
                            pow10::kPow10FiveTwelves[n / 512]};
  for (const Working step : steps) {
    if (step == 1) continue;  // scaling by one is exact: skipping it changes nothing
    if (e > 0) {
      m *= step;
      if (wk::IsInf(m)) return false;
    } else {
      m /= step;
    }
  }
  return true;
}

}  // namespace

Working StrToFloat(std::string_view text, char32_t decimal) {
  char sep[4];
  const std::size_t sepLen = utf8::Encode(decimal, sep);
  const char* p = text.data();
  const char* const end = p + text.size();

  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  std::uint64_t whole = 0;  // m while it is below 2^64 (exact)
  Working m = 0;            // m once it is not
  bool wide = false;
  bool taken = false;
  std::int64_t fractionDigits = 0;
  auto addDigit = [&](char c) {
    const unsigned d = static_cast<unsigned>(c - '0');
    if (!wide) {
      std::uint64_t next;
      if (!__builtin_mul_overflow(whole, 10u, &next) && !__builtin_add_overflow(next, d, &next)) {
        whole = next;
        return true;
      }
      wide = true;
      m = static_cast<Working>(whole);
    }
    m *= 10;
    if (wk::IsInf(m)) return false;
    m += d;
    return true;
  };

  for (; p < end && IsDigit(*p); ++p) {
    taken = true;
    if (!addDigit(*p)) Invalid(text);
  }
  if (static_cast<std::size_t>(end - p) >= sepLen && std::memcmp(p, sep, sepLen) == 0) {
    taken = true;
    for (p += sepLen; p < end && IsDigit(*p); ++p) {
      ++fractionDigits;
      if (!addDigit(*p)) Invalid(text);
    }
  }
  if (!taken) Invalid(text);

  std::int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool expNegative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      expNegative = *p == '-';
      ++p;
    }
    for (; p < end && IsDigit(*p) && exponent < kExponentReadLimit; ++p) exponent = exponent * 10 + (*p - '0');
    if (expNegative) exponent = -exponent;
  }
  while (p < end && *p == ' ') ++p;
  if (p != end) Invalid(text);  // includes an exponent digit left unread

  if (!wide) m = static_cast<Working>(whole);
  if (m != 0 && !Scale(m, exponent - fractionDigits)) Invalid(text);
  return negative ? -m : m;
}

double ReadField(std::string_view text, char32_t decimal) {
  return wk::Narrow(StrToFloat(text, decimal));
}

}  // namespace velmaris
