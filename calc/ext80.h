#pragma once
// Ext80: the 80-bit extended format (sign, 15-bit exponent, 64-bit
// significand with its integer bit) computed in software, with the results
// the x87 unit gives under round-to-nearest-even and masked exceptions:
// gradual underflow, infinity on overflow, the x87's choice among NaN
// operands, and its "indefinite" NaN (negative, significand C000...0) for an
// invalid operation. Values are kept in the x87's own encoding, so the bits
// can be compared with a long double on x86 and the same tables serve both.
// Only canonical encodings are produced and expected (the integer bit set
// exactly when the exponent field is non-zero).
//
// Plain C++: no floating-point environment is read or changed, no hardware
// extended type is needed.

#include <bit>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>

namespace velmaris {

class Ext80 {
 public:
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExponent = 0x7FFF;

  constexpr Ext80() = default;  // +0

  // Exact.
  constexpr Ext80(double d) { *this = FromDouble(d); }  // NOLINT: implicit like a built-in widening
  template <std::integral I>
  constexpr Ext80(I v) {  // NOLINT: exact, implicit like a built-in conversion
    const bool negative = v < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(v);
    if (negative) magnitude = 0 - magnitude;
    if (magnitude == 0) {
      signExp_ = negative ? 0x8000 : 0;
      return;
    }
    const int shift = std::countl_zero(magnitude);
    significand_ = magnitude << shift;
    signExp_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - shift));
  }
  // The nearest Ext80 (ties to even): exact for the x87 format and for any
  // long double value the 80-bit format holds, such as a literal with at
  // most 64 significant bits.
  Ext80(long double x);  // NOLINT: implicit so literals work in either format

  static constexpr Ext80 FromBits(std::uint16_t signExp, std::uint64_t significand) {
    Ext80 r;
    r.signExp_ = signExp;
    r.significand_ = significand;
    return r;
  }

  constexpr std::uint16_t signExp() const { return signExp_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr bool signbit() const { return (signExp_ & 0x8000) != 0; }
  constexpr std::uint16_t exponentField() const { return signExp_ & 0x7FFF; }
  constexpr bool isnan() const {
    return exponentField() == kMaxExponent && (significand_ << 1) != 0;
  }
  constexpr bool isinf() const {
    return exponentField() == kMaxExponent && (significand_ << 1) == 0;
  }
  constexpr bool isfinite() const { return exponentField() != kMaxExponent; }
  constexpr bool iszero() const { return exponentField() == 0 && significand_ == 0; }

  // The nearest double, ties to even; subnormal doubles and zero below,
  // infinity above; a NaN keeps its sign and top significand bits.
  double ToDouble() const;
  explicit operator double() const { return ToDouble(); }
  // The same bits where long double is the x87 format; elsewhere the value
  // (exact in a quad type), with a NaN's payload dropped.
  long double ToLongDouble() const;

  friend Ext80 operator+(Ext80 a, Ext80 b);
  friend Ext80 operator-(Ext80 a, Ext80 b);
  friend Ext80 operator*(Ext80 a, Ext80 b);
  friend Ext80 operator/(Ext80 a, Ext80 b);
  friend constexpr Ext80 operator-(Ext80 a) {
    return FromBits(static_cast<std::uint16_t>(a.signExp_ ^ 0x8000), a.significand_);
  }
  Ext80& operator+=(Ext80 b) { return *this = *this + b; }
  Ext80& operator-=(Ext80 b) { return *this = *this - b; }
  Ext80& operator*=(Ext80 b) { return *this = *this * b; }
  Ext80& operator/=(Ext80 b) { return *this = *this / b; }

  // Ordered comparisons: false with a NaN; -0 == +0.
  friend bool operator==(Ext80 a, Ext80 b);
  friend bool operator<(Ext80 a, Ext80 b);
  friend bool operator!=(Ext80 a, Ext80 b) { return !(a == b); }
  friend bool operator>(Ext80 a, Ext80 b) { return b < a; }
  friend bool operator<=(Ext80 a, Ext80 b) { return a < b || a == b; }
  friend bool operator>=(Ext80 a, Ext80 b) { return b < a || a == b; }

 private:
  static constexpr Ext80 FromDouble(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int exp = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
    if (exp == 0x7FF) {
      // A NaN is made quiet, as the x87 does when it loads one.
      return frac == 0 ? FromBits(sign | kMaxExponent, std::uint64_t{1} << 63)
                       : FromBits(sign | kMaxExponent, (std::uint64_t{3} << 62) | (frac << 11));
    }
    if (exp == 0) {
      if (frac == 0) return FromBits(sign, 0);
      const int shift = std::countl_zero(frac);
      return FromBits(static_cast<std::uint16_t>(sign | (-1074 - shift + kBias + 63)), frac << shift);
    }
    return FromBits(static_cast<std::uint16_t>(sign | (exp - 1023 + kBias)),
                    ((std::uint64_t{1} << 52) | frac) << 11);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signExp_ = 0;
};

namespace ext80 {

// Correctly rounded square root; the indefinite NaN for a negative argument.
Ext80 Sqrt(Ext80 x);
// Integer part toward zero, and toward minus infinity (exact).
Ext80 Trunc(Ext80 x);
Ext80 Floor(Ext80 x);
// Arctangent of a double correctly rounded to the 64-bit significand, in
// [-pi/2, pi/2]; NaN gives the quiet NaN.
Ext80 ArcTan(double t);

}  // namespace ext80

// "0x1.ffffp+3 [4002:ffff000000000000]": an approximate value and the bits.
std::ostream& operator<<(std::ostream& os, Ext80 x);

}  // namespace velmaris

template <>
class std::numeric_limits<velmaris::Ext80> {
  using T = velmaris::Ext80;

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = true;
  static constexpr bool is_bounded = true;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent10 = 4932;
  static constexpr std::float_round_style round_style = std::round_to_nearest;
  static constexpr T min() noexcept { return T::FromBits(0x0001, std::uint64_t{1} << 63); }
  static constexpr T max() noexcept { return T::FromBits(0x7FFE, ~std::uint64_t{0}); }
  static constexpr T lowest() noexcept { return T::FromBits(0xFFFE, ~std::uint64_t{0}); }
  static constexpr T epsilon() noexcept { return T::FromBits(0x3FFF - 63, std::uint64_t{1} << 63); }
  static constexpr T round_error() noexcept { return T::FromBits(0x3FFE, std::uint64_t{1} << 63); }
  static constexpr T infinity() noexcept { return T::FromBits(0x7FFF, std::uint64_t{1} << 63); }
  static constexpr T quiet_NaN() noexcept { return T::FromBits(0x7FFF, std::uint64_t{3} << 62); }
  static constexpr T signaling_NaN() noexcept {
    return T::FromBits(0x7FFF, (std::uint64_t{1} << 63) | (std::uint64_t{1} << 61));
  }
  static constexpr T denorm_min() noexcept { return T::FromBits(0, 1); }
};
