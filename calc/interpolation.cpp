// One-way and two-way linear interpolation. Each formula is evaluated in the
// working format in the order written (innermost first, left before right)
// and narrowed once, when its result is stored.

#include "calc/interpolation.h"

#include "calc/numtext.h"
#include "calc/working.h"

namespace velmaris {
namespace {

void Give(const OutputSink& sink, const char* name, double value, char32_t decimal) {
  sink(Output{name, value, FloatToStr(value, decimal)});
}

// (((a - b) * (c - d)) / (f - g)): the fraction shared by every edge and centre.
Working Scaled(double a, double b, double c, double d, double f, double g) {
  const Working first = wk::Sub(a, b);
  const Working second = wk::Sub(c, d);
  const Working product = wk::Mul(first, second);
  const Working divisor = wk::Sub(f, g);
  return wk::Div(product, divisor);
}

}  // namespace

void InterpolateSingle(const std::array<std::string_view, 5>& texts, char32_t decimal,
                       const OutputSink& sink) {
  const double y1 = ReadField(texts[0], decimal);
  const double y2 = ReadField(texts[1], decimal);
  const double y3 = ReadField(texts[2], decimal);
  const double y4 = ReadField(texts[3], decimal);
  const double y5 = ReadField(texts[4], decimal);

  const double out = wk::Narrow(wk::Add(Scaled(y2, y1, y5, y4, y3, y1), y4));
  Give(sink, "out", out, decimal);
}

void InterpolateFourfold(const std::array<std::string_view, 10>& texts, char32_t decimal,
                         const OutputSink& sink) {
  const double x1 = ReadField(texts[0], decimal);
  const double x2 = ReadField(texts[1], decimal);
  const double x3 = ReadField(texts[2], decimal);
  const double x4 = ReadField(texts[3], decimal);
  const double x5 = ReadField(texts[4], decimal);
  const double x7 = ReadField(texts[5], decimal);
  const double x8 = ReadField(texts[6], decimal);
  const double x12 = ReadField(texts[7], decimal);
  const double x13 = ReadField(texts[8], decimal);
  const double x15 = ReadField(texts[9], decimal);

  // Top edge at column x2.
  const double x6 = wk::Narrow(wk::Sub(x5, Scaled(x5, x7, x1, x2, x1, x3)));
  Give(sink, "x6", x6, decimal);
  // Left edge at row x8.
  const double x9 = wk::Narrow(wk::Add(Scaled(x8, x4, x13, x5, x12, x4), x5));
  Give(sink, "x9", x9, decimal);
  // Right edge at row x8.
  const double x11 = wk::Narrow(wk::Add(Scaled(x8, x4, x15, x7, x12, x4), x7));
  Give(sink, "x11", x11, decimal);
  // Bottom edge at column x2.
  const double x14 = wk::Narrow(wk::Sub(x13, Scaled(x13, x15, x1, x2, x1, x3)));
  Give(sink, "x14", x14, decimal);
  // Centre along the middle row; the fraction comes from the stored top edge.
  const double p1 = wk::Narrow(wk::Sub(x9, Scaled(x9, x11, x5, x6, x5, x7)));
  Give(sink, "p1", p1, decimal);
  // Centre along the middle column; the fraction comes from the stored left edge.
  const double p2 = wk::Narrow(wk::Add(Scaled(x9, x5, x14, x6, x13, x5), x6));
  Give(sink, "p2", p2, decimal);
  Give(sink, "x10", p2, decimal);
}

}  // namespace velmaris
