// Slope from rise and run, and degrees as a share of a full turn.

#include "calc/slope.h"

#include "calc/numtext.h"
#include "calc/working.h"

namespace velmaris {
namespace {

// The angle's own pi: the double nearest 3.14159 (a little below pi, so
// unrounded angles come out slightly large: h = s gives 45.000038).
constexpr double kPi = 3.14159;
constexpr int kTwoDecimals = -2;

}  // namespace

SlopeResult ConvertSlope(double h, double s) {
  SlopeResult result{};
  result.percent = wk::Narrow(wk::Mul(wk::Div(h, s), 100));
  const double t = wk::Narrow(wk::Div(h, s));
  const Working degrees = wk::Div(wk::Mul(wk::ArcTan(t), 180), kPi);
  result.degrees = wk::Narrow(RoundTo(degrees, kTwoDecimals));
  return result;
}

void RunSlope(const std::array<std::string_view, 2>& texts, char32_t decimal,
              const OutputSink& sink) {
  const double h = ReadField(texts[0], decimal);
  const double s = ReadField(texts[1], decimal);
  const SlopeResult r = ConvertSlope(h, s);
  sink(Output{"p", r.percent, FloatToStr(r.percent, decimal)});
  sink(Output{"alpha", r.degrees, FloatToStr(r.degrees, decimal)});
}

double DegreesToPercent(double d) {
  return wk::Narrow(RoundTo(wk::Div(wk::Mul(d, 100), 360), kTwoDecimals));
}

void RunDegrees(const std::array<std::string_view, 1>& texts, char32_t decimal,
                const OutputSink& sink) {
  const double d = ReadField(texts[0], decimal);
  const double q = DegreesToPercent(d);
  sink(Output{"q", q, FloatToStr(q, decimal)});
}

}  // namespace velmaris
