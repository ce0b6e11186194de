#pragma once
// Helpers shared by the calc tests: exact comparison of working values and
// doubles (sign of zero and NaN-ness first), and capture of a raised error.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/output.h"
#include "calc/working.h"

namespace velmaris::testing {

// What a call ended with: no error (className empty), or the error's class
// name and message.
struct Raised {
  std::string className;
  std::string message;
  bool operator==(const Raised&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Raised& r) {
  return os << (r.className.empty() ? "(no error)" : r.className + ": " + r.message);
}

inline Raised RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return {e.className(), e.message()};
  }
  return {};
}

inline const Raised kNone{};
inline const Raised kZeroDivide{"EZeroDivide", "Floating point division by zero"};
inline const Raised kInvalidOp{"EInvalidOp", "Invalid floating point operation"};
inline const Raised kOverflow{"EOverflow", "Floating point overflow"};
inline const Raised kBadArgument{"EArgumentException", "Invalid argument"};
inline Raised NotAFloat(const std::string& text) {
  return {"EConvertError", "'" + text + "' is not a valid floating point value"};
}

// Exact equality including the sign of zero; NaN equals NaN.
inline void ExpectSameWorking(Working actual, Working expected) {
  if (wk::IsNaN(expected)) {
    EXPECT_TRUE(wk::IsNaN(actual)) << actual;
    return;
  }
  EXPECT_EQ(wk::SignBit(actual), wk::SignBit(expected)) << actual;
  EXPECT_EQ(actual, expected) << std::hexfloat << actual << " vs " << expected;
}

inline void ExpectSameDouble(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
    return;
  }
  EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << actual;
  EXPECT_EQ(actual, expected) << std::hexfloat << actual << " vs " << expected;
}

// Collects the outputs a calculation gives, in order.
struct Collected {
  std::vector<Output> outputs;
  OutputSink Sink() {
    return [this](const Output& o) { outputs.push_back(o); };
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Output& o : outputs) texts.push_back(std::string(o.name) + "=" + o.text);
    return texts;
  }
};

}  // namespace velmaris::testing
