// Unit conversion by a factor taken from the unit table.

#include "calc/unit.h"

#include "calc/numtext.h"
#include "calc/working.h"

namespace velmaris {

double ConvertUnit(double value, double factor, bool reverse) {
  return wk::Narrow(reverse ? wk::Div(value, factor) : wk::Mul(value, factor));
}

void RunConvert(std::string_view valueText, const std::function<std::string()>& factorText,
                bool reverse, char32_t decimal, const OutputSink& sink) {
  // The value is read before the factor cell is even looked at, so a bad
  // value is reported whatever the table holds.
  const double value = ReadField(valueText, decimal);
  const std::string text = factorText();
  if (text.empty()) return;
  const double factor = ReadField(text, decimal);
  const double result = ConvertUnit(value, factor, reverse);
  sink(Output{"result", result, FloatToStr(result, decimal)});
}

}  // namespace velmaris
