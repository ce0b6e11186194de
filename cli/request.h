#pragma once
// One calculation as the command-line companion runs it: a calculator's name,
// its field texts in reading order, the decimal separator and the reverse
// flag. Shared by the one-shot commands and the batch mode, so that both give
// the same digits.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/output.h"

namespace velmaris::cli {

struct Calculator {
  std::string_view name;
  std::vector<std::string_view> fields;  // names of the field texts, in reading order
  std::string_view summary;              // one line for --help
};

// Every calculator the companion knows, in the order --help lists them:
// single, fourfold, quadratic, slope, degrees, convert, number, round.
const std::vector<Calculator>& Calculators();

// The calculator of that name, or nullptr.
const Calculator* FindCalculator(std::string_view name);

struct Request {
  std::string calc;
  std::vector<std::string> fields;
  char32_t decimal = U'.';
  bool reverse = false;  // convert only: divide by the factor
};

struct Failure {
  std::string className;
  std::string message;
};

struct Outcome {
  std::vector<Output> results;       // in the order given, only those before an error
  std::vector<std::string> reports;  // domain-error messages, in order
  std::optional<Failure> error;
};

// Raises EUsage for an unknown calculator, a wrong number of field texts or
// (round) a digit text that is not a decimal integer; that check happens
// before anything is read. Calculation errors end up in Outcome::error.
// `onResult` and `onReport`, when set, see each result and report the moment
// it is given, so a caller can print results that precede an error.
//   {"single", {"10","20","30","5","15"}} -> results {out 10}, no error
//   {"single", {"10","20","10","5","15"}} -> no results, EZeroDivide
Outcome RunRequest(const Request& request, const OutputSink& onResult = {},
                   const std::function<void(const std::string&)>& onReport = {});

}  // namespace velmaris::cli
