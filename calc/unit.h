#pragma once
// Unit conversion by a factor taken from the unit table.

#include <functional>
#include <string>
#include <string_view>

#include "calc/output.h"

namespace velmaris {

// value / factor when reverse, else value * factor; narrowed.
//   2.5 0.3048 -> 0.762;  reversed -> 8.20209973753281;  5 0 reversed -> EZeroDivide
double ConvertUnit(double value, double factor, bool reverse);

// The grid click's conversion, in its order: read the value text; only then
// ask for the factor cell's text; an empty factor text ends the run with no
// output and no error (a text of blanks is not empty); read the factor;
// convert; give "result".
void RunConvert(std::string_view valueText, const std::function<std::string()>& factorText,
                bool reverse, char32_t decimal, const OutputSink& sink);

}  // namespace velmaris
