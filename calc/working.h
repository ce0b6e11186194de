#pragma once
// The working format: the 80-bit extended type (64-bit significand, 15-bit
// exponent), rounding to nearest with ties to even after every operation.
// On x86 it is the x87's long double as GCC and Clang give it; wherever
// long double is something else (a 128-bit quad type on ARM64, a plain
// double under MSVC), and on x86 too when the build sets
// VELMARIS_SOFTWARE_WORKING, it is Ext80, the same format computed in
// software with bit-identical results. Every arithmetic step of the
// calculators goes through the functions below, which turn faults into the
// typed errors of calc/errors.h. Nothing here reads or changes the
// floating-point environment: faults are found by testing operands and
// results, so no fault can carry over into a later calculation.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "calc/ext80.h"

namespace velmaris {

#if !defined(VELMARIS_SOFTWARE_WORKING) && LDBL_MANT_DIG == 64 && \
    (defined(__x86_64__) || defined(__i386__))
#define VELMARIS_WORKING_IS_X87 1
using Working = long double;
#else
#define VELMARIS_WORKING_IS_X87 0
using Working = Ext80;
#endif

static_assert(std::numeric_limits<Working>::radix == 2 &&
                  std::numeric_limits<Working>::digits == 64 &&
                  std::numeric_limits<Working>::max_exponent == 16384,
              "the working format is the 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

// Called by the square root for a negative argument with the message
// "sqrt: DOMAIN error"; the calculation goes on once it returns.
using DomainReporter = std::function<void(const std::string& message)>;

namespace wk {

// Sum, difference and product rounded to the working format. A finite result
// is returned; an infinite result of finite operands raises EOverflow. NaN
// operands give NaN silently.
Working Add(Working a, Working b);
Working Sub(Working a, Working b);
Working Mul(Working a, Working b);

// Quotient a / b. b == 0: NaN a gives NaN, a == 0 raises EInvalidOp, any other
// a raises EZeroDivide. An infinite quotient of finite operands raises EOverflow.
//   Div(1, 4) -> 0.25;  Div(5, 0) -> EZeroDivide;  Div(0, 0) -> EInvalidOp
Working Div(Working a, Working b);

// Nearest double, ties to even. A magnitude beyond DBL_MAX after rounding
// raises EOverflow; tiny values become denormals or zero; NaN stays NaN.
//   Narrow(1e310L) -> EOverflow;  Narrow(1e-330L) -> 0
double Narrow(Working x);

// Square root of a double, correctly rounded to the working format.
// D == +-0 gives D; D < 0 calls report("sqrt: DOMAIN error") and gives a
// quiet NaN; NaN gives NaN.
Working Sqrt(double d, const DomainReporter& report);

// Arctangent in radians, in [-pi/2, pi/2] (the ends for infinite t). Never
// faults; NaN gives NaN. The x87 gives its own arctangent, within one unit in
// the last place; the software format gives the correctly rounded one.
Working ArcTan(double t);

// Classification, sign and the exact integer parts, the same for either
// format (std::isnan and friends know only the built-in types).
#if VELMARIS_WORKING_IS_X87
inline bool IsNaN(Working x) { return std::isnan(x); }
inline bool IsInf(Working x) { return std::isinf(x); }
inline bool IsFinite(Working x) { return std::isfinite(x); }
inline bool SignBit(Working x) { return std::signbit(x); }
inline Working Abs(Working x) { return std::fabs(x); }
inline Working Trunc(Working x) { return std::trunc(x); }
inline Working Floor(Working x) { return std::floor(x); }
#else
inline bool IsNaN(Working x) { return x.isnan(); }
inline bool IsInf(Working x) { return x.isinf(); }
inline bool IsFinite(Working x) { return x.isfinite(); }
inline bool SignBit(Working x) { return x.signbit(); }
inline Working Abs(Working x) { return SignBit(x) ? -x : x; }
inline Working Trunc(Working x) { return ext80::Trunc(x); }
inline Working Floor(Working x) { return ext80::Floor(x); }
#endif

// The integer part of x, for 0 <= x < 2^64.
std::uint64_t ToUint64(Working x);

// sig * 2^exp exactly, for sig with its top bit set and a result in the
// normal range: how the tables of constants are written.
constexpr Working FromParts(std::uint64_t sig, int exp) {
#if VELMARIS_WORKING_IS_X87
  Working scale = 1;
  Working step = exp < 0 ? 0.5L : 2.0L;
  for (unsigned n = static_cast<unsigned>(exp < 0 ? -exp : exp); n != 0; n >>= 1) {
    if (n & 1) scale *= step;
    if (n > 1) step *= step;
  }
  return static_cast<Working>(sig) * scale;
#else
  return Ext80::FromBits(static_cast<std::uint16_t>(exp + 63 + Ext80::kBias), sig);
#endif
}

}  // namespace wk
}  // namespace velmaris
