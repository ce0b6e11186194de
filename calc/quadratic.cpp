// Roots of a quadratic, each rounded to three decimals.

#include "calc/quadratic.h"

#include "calc/numtext.h"

namespace velmaris {
namespace {

constexpr int kRootDigit = -3;  // three decimals

}  // namespace

QuadraticRoots SolveQuadratic(double a, double b, double c, const DomainReporter& report) {
  const Working bb = wk::Mul(b, b);
  const Working fourAC = wk::Mul(wk::Mul(4, a), c);
  const double d = wk::Narrow(wk::Sub(bb, fourAC));

  // The root is taken afresh for each x, so a negative D is reported twice.
  const Working r1 = wk::Sqrt(d, report);
  const Working num1 = wk::Sub(r1, b);
  const Working x1 = wk::Div(num1, wk::Mul(2, a));
  QuadraticRoots roots{};
  roots.x1 = wk::Narrow(RoundTo(x1, kRootDigit));

  const Working r2 = wk::Sqrt(d, report);
  const Working num2 = wk::Sub(-static_cast<Working>(b), r2);
  const Working x2 = wk::Div(num2, wk::Mul(2, a));
  roots.x2 = wk::Narrow(RoundTo(x2, kRootDigit));
  return roots;
}

void RunQuadratic(const std::array<std::string_view, 3>& texts, char32_t decimal,
                  const DomainReporter& report, const OutputSink& sink) {
  const double a = ReadField(texts[0], decimal);
  const double b = ReadField(texts[1], decimal);
  const double c = ReadField(texts[2], decimal);
  const QuadraticRoots roots = SolveQuadratic(a, b, c, report);
  sink(Output{"x1", roots.x1, FloatToStr(roots.x1, decimal)});
  sink(Output{"x2", roots.x2, FloatToStr(roots.x2, decimal)});
}

}  // namespace velmaris
