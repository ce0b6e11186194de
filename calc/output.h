#pragma once
// How a calculation hands its results to the caller: one Output per result
// field, given the moment the calculation has stored it (narrowed), so that a
// window writes each field before the next one is computed.

#include <functional>
#include <string>

namespace velmaris {

struct Output {
  const char* name;  // the result's name: "out", "x6", "x1", "alpha", ...
  double value;      // the stored double
  std::string text;  // FloatToStr(value) with the caller's separator
};

using OutputSink = std::function<void(const Output&)>;

}  // namespace velmaris
