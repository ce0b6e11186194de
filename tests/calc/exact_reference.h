#pragma once
// A slow, exact model of the working format for checking number reading:
// values are sig * 2^exp with a 64-bit significand, and every operation is
// done in exact integer arithmetic and rounded once, to nearest with ties to
// even, with the denormal and overflow limits of the 80-bit format. It shares
// no code with calc/ (not even the power-of-ten tables).

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmaris::testing::exact {

__extension__ typedef unsigned __int128 u128;

constexpr std::int64_t kLowestLsb = -16445;   // 2^-16445: the smallest denormal
constexpr std::int64_t kHighestLsb = 16384 - 64;  // sig * 2^exp must stay below 2^16384

// A non-negative working value; overflow is recorded instead of infinity.
struct Ext {
  std::uint64_t sig = 0;  // top bit set unless denormal or zero
  std::int64_t exp = 0;
  bool overflow = false;
  long double ToLongDouble() const { return std::ldexp(static_cast<long double>(sig), static_cast<int>(exp)); }
};

inline int BitLength(u128 n) {
  int b = 0;
  while (n) {
    ++b;
    n >>= 1;
  }
  return b;
}

// Rounds (n + a fraction below one, present when sticky) * 2^e.
inline Ext Round(u128 n, std::int64_t e, bool sticky) {
  if (n == 0) return {};
  std::int64_t shift = std::max<std::int64_t>(BitLength(n) - 64, kLowestLsb - e);
  if (shift > 0) {
    if (shift > 127) {  // everything is below half the smallest denormal
      return {};
    }
    const u128 kept = n >> shift;
    const u128 rest = n - (kept << shift);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    n = kept;
    if (rest > half || (rest == half && (sticky || (kept & 1)))) ++n;
    e += shift;
    if (BitLength(n) > 64) {
      n >>= 1;
      ++e;
    }
  } else {
    n <<= -shift;  // normalise up to 64 bits (only when well above the denormals)
    e += shift;
  }
  Ext r;
  r.sig = static_cast<std::uint64_t>(n);
  r.exp = e;
  // Renormalise a denormal that has room (keeps the top bit set where possible).
  while (r.sig && !(r.sig >> 63) && r.exp > kLowestLsb) {
    r.sig <<= 1;
    --r.exp;
  }
  if (r.exp > kHighestLsb) r.overflow = true;
  return r;
}

inline Ext Normalised(Ext a) {
  while (a.sig && !(a.sig >> 63)) {
    a.sig <<= 1;
    --a.exp;
  }
  return a;
}

inline Ext Mul(const Ext& a, const Ext& b) {
  if (a.sig == 0 || b.sig == 0) return {};
  return Round(static_cast<u128>(a.sig) * b.sig, a.exp + b.exp, false);
}

inline Ext Div(Ext a, Ext b) {
  if (a.sig == 0) return {};
  a = Normalised(a);
  b = Normalised(b);
  const u128 num = static_cast<u128>(a.sig) << 64;
  const u128 q = num / b.sig;
  const u128 rem = num % b.sig;
  // Two more quotient bits, so the rounding bit is a true bit of the quotient.
  const u128 more = (rem << 2) / b.sig;
  const u128 rest = (rem << 2) % b.sig;
  return Round((q << 2) | more, a.exp - b.exp - 66, rest != 0);
}

// a + d for an integer-valued a and a digit d.
inline Ext AddDigit(const Ext& a, unsigned d) {
  if (a.sig == 0) return Round(d, 0, false);
  if (a.exp <= 0) return Round((static_cast<u128>(a.sig) >> -a.exp) + d, 0, false);
  if (a.exp <= 60) return Round((static_cast<u128>(a.sig) << a.exp) + d, 0, false);
  return a;  // d is far below half a unit in the last place
}

// Nearest working value to 10^n, from the exact integer.
inline Ext NearestPow10(int n) {
  static std::map<int, Ext> cache;
  if (auto it = cache.find(n); it != cache.end()) return it->second;
  std::vector<std::uint32_t> limbs{1};  // little-endian base 2^32
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = static_cast<std::uint64_t>(limb) * 10 + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  // Top 96 bits as n, everything below as sticky.
  const std::size_t top = limbs.size();
  u128 head = 0;
  std::int64_t e = 0;
  bool sticky = false;
  if (top <= 3) {
    for (std::size_t i = top; i-- > 0;) head = (head << 32) | limbs[i];
  } else {
    for (std::size_t i = top; i-- > top - 3;) head = (head << 32) | limbs[i];
    for (std::size_t i = 0; i < top - 3; ++i) sticky = sticky || limbs[i] != 0;
    e = static_cast<std::int64_t>(32 * (top - 3));
  }
  const Ext r = Round(head, e, sticky);
  cache[n] = r;
  return r;
}

// The reading of [-]int.frac e exp, step by step; nullopt where the working
// range overflowed.
inline std::optional<Ext> Read(const std::string& digits, std::int64_t decimalExponent) {
  Ext m;
  for (const char c : digits) {
    m = Mul(m, Round(10, 0, false));
    if (m.overflow) return std::nullopt;
    m = AddDigit(m, static_cast<unsigned>(c - '0'));
    if (m.overflow) return std::nullopt;
  }
  if (m.sig == 0) return m;
  const std::int64_t n = decimalExponent < 0 ? -decimalExponent : decimalExponent;
  if (n >= 5120) return Ext{};
  const int parts[3] = {static_cast<int>(n % 32), static_cast<int>(32 * ((n / 32) % 16)),
                        static_cast<int>(512 * (n / 512))};
  for (const int p : parts) {
    if (p == 0) continue;
    m = decimalExponent > 0 ? Mul(m, NearestPow10(p)) : Div(m, NearestPow10(p));
    if (m.overflow) return std::nullopt;
  }
  return m;
}

}  // namespace velmaris::testing::exact
