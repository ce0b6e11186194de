#pragma once
// Internal to calc/: the working values nearest to the powers of ten used by
// number reading (scaling by 10^(n mod 32), 10^(32k), 10^(512j)) and by
// RoundTo (10^-20 .. 10^20). Generated exactly by scripts/gen_powers10.py,
// so no entry depends on the compiler's own decimal conversion.

#include "calc/working.h"

namespace velmaris::pow10 {
#include "calc/powers10.inc"
}  // namespace velmaris::pow10
