#pragma once
// Roots of a*x^2 + b*x + c = 0, each rounded to three decimals.

#include <array>
#include <string_view>

#include "calc/output.h"
#include "calc/working.h"

namespace velmaris {

struct QuadraticRoots {
  double x1;  // taken with +sqrt(D)
  double x2;  // taken with -sqrt(D)
};

// D = (b*b) - ((4*a)*c) narrowed; x1 = RoundTo((sqrt(D) - b) / (2*a), -3),
// x2 = RoundTo((-b - sqrt(D)) / (2*a), -3), the square root taken twice.
// D < 0 reports twice and gives NaN roots.
//   4 28 5 -> -0.183 -6.817;  1 0 1 -> NaN NaN (two reports);  0 28 5 -> EInvalidOp
QuadraticRoots SolveQuadratic(double a, double b, double c, const DomainReporter& report);

// Field texts a b c; gives "x1" then "x2", both after both are computed.
void RunQuadratic(const std::array<std::string_view, 3>& texts, char32_t decimal,
                  const DomainReporter& report, const OutputSink& sink);

}  // namespace velmaris
