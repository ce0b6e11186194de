#pragma once
// Internal to calc/: the two double-width integer steps the software
// extended format needs, 64x64 -> 128 multiplication and 128/64 division.
// Compilers with unsigned __int128 do them natively; elsewhere the portable
// forms below (four half-width products, and a two-step long division with
// half-width digits) give the same results. Both forms are always compiled
// so the tests can hold one against the other.

#include <bit>
#include <cstdint>

namespace velmaris::wide {

struct U128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

namespace portable {

constexpr U128 Mul(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
  const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

// (hi:lo) / d for hi < d (so the quotient fits 64 bits); the remainder in rem.
constexpr std::uint64_t Div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) {
  const int s = std::countl_zero(d);
  d <<= s;
  if (s != 0) {
    hi = (hi << s) | (lo >> (64 - s));
    lo <<= s;
  }
  const std::uint64_t dHi = d >> 32, dLo = d & 0xFFFFFFFFu;
  const std::uint64_t lo1 = lo >> 32, lo0 = lo & 0xFFFFFFFFu;
  // First half-width digit of the quotient, then the second.
  std::uint64_t q1 = hi / dHi;
  std::uint64_t r = hi - q1 * dHi;
  while (q1 > 0xFFFFFFFFu || q1 * dLo > ((r << 32) | lo1)) {
    --q1;
    r += dHi;
    if (r > 0xFFFFFFFFu) break;
  }
  const std::uint64_t mid = (hi << 32) + lo1 - q1 * d;
  std::uint64_t q0 = mid / dHi;
  r = mid - q0 * dHi;
  while (q0 > 0xFFFFFFFFu || q0 * dLo > ((r << 32) | lo0)) {
    --q0;
    r += dHi;
    if (r > 0xFFFFFFFFu) break;
  }
  rem = (((mid << 32) + lo0) - q0 * d) >> s;
  return (q1 << 32) | q0;
}

}  // namespace portable

#if defined(__SIZEOF_INT128__) && !defined(VELMARIS_PORTABLE_WIDE)
__extension__ typedef unsigned __int128 Native;

constexpr U128 Mul(std::uint64_t a, std::uint64_t b) {
  const Native p = static_cast<Native>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr std::uint64_t Div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) {
  const Native n = (static_cast<Native>(hi) << 64) | lo;
  rem = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
}
#else
using portable::Div;
using portable::Mul;
#endif

}  // namespace velmaris::wide
