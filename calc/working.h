#pragma once
// The working format: the x87 80-bit extended type (64-bit significand,
// 15-bit exponent) as GCC and Clang give it on x86-64, rounding to nearest
// with ties to even after every operation. Every arithmetic step of the
// calculators goes through the functions below, which turn faults into the
// typed errors of calc/errors.h. Nothing here reads or changes the
// floating-point environment: faults are found by testing operands and
// results, so no fault can carry over into a later calculation.
//
// A software type with the same rounding could replace `Working`; only this
// header and working.cpp would change.

#include <functional>
#include <limits>
#include <string>

namespace velmaris {

using Working = long double;

static_assert(std::numeric_limits<Working>::radix == 2 &&
                  std::numeric_limits<Working>::digits == 64 &&
                  std::numeric_limits<Working>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format (64-bit significand)");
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

// Arctangent in radians, in (-pi/2, pi/2). Never faults; NaN gives NaN.
Working ArcTan(double t);

}  // namespace wk
}  // namespace velmaris
