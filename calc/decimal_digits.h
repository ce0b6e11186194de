#pragma once
// Tables for writing integers in decimal, shared by the number texts of
// calc/ and the number formats of tables/.

#include <array>
#include <cstdint>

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

}  // namespace velmaris
