#pragma once
// Slope from rise and run, and degrees as a share of a full turn.

#include <array>
#include <string_view>

#include "calc/output.h"

namespace velmaris {

struct SlopeResult {
  double percent;  // (h / s) * 100, not rounded
  double degrees;  // RoundTo((atan(h / s) * 180) / 3.14159, -2)
};

// The angle divides by the double nearest 3.14159, not by pi.
//   3 5 -> 60 30.96;  2 1 -> 200 63.44;  3 0 -> EZeroDivide;  0 0 -> EInvalidOp
SlopeResult ConvertSlope(double h, double s);

// Field texts h s; gives "p" then "alpha", both after both are computed.
void RunSlope(const std::array<std::string_view, 2>& texts, char32_t decimal,
              const OutputSink& sink);

// RoundTo((d * 100) / 360, -2).   30 -> 8.33;  2.25 -> 0.62
double DegreesToPercent(double d);

// Field text d; gives "q".
void RunDegrees(const std::array<std::string_view, 1>& texts, char32_t decimal,
                const OutputSink& sink);

}  // namespace velmaris
