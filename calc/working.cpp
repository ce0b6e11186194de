// Arithmetic in the working format with faults found by testing operands and
// results, so the floating-point environment is never read or changed.

#include "calc/working.h"

#include "calc/errors.h"

namespace velmaris::wk {
namespace {

// A NaN from non-NaN operands (inf - inf, 0 * inf, inf / inf) is an invalid
// operation; an infinity from finite operands is an overflow.
Working Checked(Working result, Working a, Working b) {
  if (IsNaN(result)) {
    if (!IsNaN(a) && !IsNaN(b)) throw EInvalidOp();
  } else if (IsInf(result) && IsFinite(a) && IsFinite(b)) {
    throw EOverflow();
  }
  return result;
}

}  // namespace

Working Add(Working a, Working b) { return Checked(a + b, a, b); }
Working Sub(Working a, Working b) { return Checked(a - b, a, b); }
Working Mul(Working a, Working b) { return Checked(a * b, a, b); }

Working Div(Working a, Working b) {
  if (b == 0) {
    if (IsNaN(a)) return a;
    if (a == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return Checked(a / b, a, b);
}

double Narrow(Working x) {
  // The conversion itself rounds to nearest; a finite value just above
  // DBL_MAX that rounds down to it is not an overflow.
  const double d = static_cast<double>(x);
  if (std::isinf(d)) throw EOverflow();
  return d;
}

Working Sqrt(double d, const DomainReporter& report) {
  if (std::isnan(d) || d == 0) return d;
  if (d < 0) {
    if (report) report("sqrt: DOMAIN error");
    return std::numeric_limits<Working>::quiet_NaN();
  }
#if VELMARIS_WORKING_IS_X87
  return std::sqrt(static_cast<Working>(d));
#else
  return ext80::Sqrt(d);
#endif
}

Working ArcTan(double t) {
#if VELMARIS_WORKING_IS_X87
  return std::atan(static_cast<Working>(t));
#else
  return ext80::ArcTan(t);
#endif
}

std::uint64_t ToUint64(Working x) {
#if VELMARIS_WORKING_IS_X87
  return static_cast<std::uint64_t>(x);
#else
  const Working t = Trunc(x);
  if (t.iszero()) return 0;
  return t.significand() >> (63 - (t.exponentField() - Ext80::kBias));
#endif
}

}  // namespace velmaris::wk
