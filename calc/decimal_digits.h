#pragma once
// Tables for writing integers in decimal, shared by the number texts of
// calc/ and the number formats of tables/.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velmaris {

// "00" to "99": two digits written at once.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19, the powers of ten below 2^64.
inline constexpr auto kPow10u64 = [] {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : table) {
    power = p;
    p *= 10;  // past 10^19 after the last one: never read
  }
  return table;
}();

// Decimal digits of v, 0 for zero: from its bit length, then one step.
inline int DigitCount(std::uint64_t v) {
  int len = (std::bit_width(v) * 1233) >> 12;  // floor(log10(2^bits)), or one less
  if (len < 19 && v >= kPow10u64[static_cast<std::size_t>(len)]) ++len;
  return len;
}

// The last `len` digits of v (zeros where v has fewer), from the right:
// eight at a time split off in 64 bits, then two at a time in 32 bits.
inline void WriteDigits(std::uint64_t v, char* out, int len) {
  for (; len > 8; len -= 8, v /= 100000000) {
    auto low = static_cast<std::uint32_t>(v % 100000000);
    for (int i = len - 2; i >= len - 8; i -= 2, low /= 100)
      std::memcpy(out + i, kDigitPairs + 2 * (low % 100), 2);
  }
  auto rest = static_cast<std::uint32_t>(v);  // below 10^8 when len <= 8
  int i = len;
  for (; i >= 2; i -= 2, rest /= 100) std::memcpy(out + i - 2, kDigitPairs + 2 * (rest % 100), 2);
  if (i == 1) out[0] = static_cast<char>('0' + rest % 10);
}

}  // namespace velmaris
