#pragma once
// One-way and two-way (fourfold) linear interpolation.

#include <array>
#include <string_view>

#include "calc/output.h"

namespace velmaris {

// Field texts y1 y2 y3 y4 y5, read in that order; gives "out" =
// (((y2 - y1) * (y5 - y4)) / (y3 - y1)) + y4 in the working format, narrowed.
//   10 20 30 5 15 -> out 10;  10 20 10 5 15 -> EZeroDivide;  10 20 10 5 5 -> EInvalidOp
void InterpolateSingle(const std::array<std::string_view, 5>& texts, char32_t decimal,
                       const OutputSink& sink);

// Field texts x1 x2 x3 x4 x5 x7 x8 x12 x13 x15, read in that order; gives
// x6 x9 x11 x14 p1 p2 x10 one by one (x10 is the text of p2). An error at a
// step leaves the outputs already given.
//   defaults 6 7 8 4 153 145 3 2 140 135 -> 149 146.5 140 137.5 143.25 143.25 143.25
void InterpolateFourfold(const std::array<std::string_view, 10>& texts, char32_t decimal,
                         const OutputSink& sink);

}  // namespace velmaris
