/*
 * Runs one named calculation and collects what it produces. RunRequest looks the name up in the
 * Calculators() table and checks the count of field texts (and a round digit text) before anything
 * is read, throwing EUsage for a bad request. It then passes two lambdas to Run, which dispatches
 * on the name. The lambdas store each result and domain report in the Outcome and forward it to
 * the optional callbacks as it arrives. A calculation Error ends the run and is kept in
 * Outcome::error beside the results given before it.
 */
#include "cli/request.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

#include "calc/errors.h"
#include "calc/interpolation.h"
#include "calc/numtext.h"
#include "calc/quadratic.h"
#include "calc/slope.h"
#include "calc/unit.h"
#include "calc/working.h"
#include "cli/usage.h"

namespace velmaris::cli {
namespace {

// Precondition: fields holds exactly N texts, which RunRequest checks before Run calls this; the
// views refer into the request's strings and stay valid only while the request lives.
template <std::size_t N>
std::array<std::string_view, N> Views(const std::vector<std::string>& fields) {
  std::array<std::string_view, N> views;
  std::copy(fields.begin(), fields.end(), views.begin());
  return views;
}

// A RoundTo digit: [+|-]digits. Values beyond int are clamped so that RoundTo
// itself rejects them with its own error.
int ParseDigit(const std::string& text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw EUsage("round: the digit '" + text + "' is not a decimal integer");
  }
  long long magnitude = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
  // Clamping works for both overflow cases: "5000000000" parses but exceeds INT_MAX, and a
  // 25-digit text makes from_chars report out of range, so each becomes INT_MAX; with a '-' the
  // result is -INT_MAX, which still fits an int.
  if (ec != std::errc() || magnitude > INT_MAX) magnitude = INT_MAX;
  return negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
}

// Each branch relies on RunRequest having matched the field count to the calculator's entry, so
// the fixed indices and Views sizes are in range; a name with no branch does nothing.
void Run(const Request& r, const OutputSink& sink, const DomainReporter& report) {
  const std::string& c = r.calc;
  if (c == "single") {
    InterpolateSingle(Views<5>(r.fields), r.decimal, sink);
  } else if (c == "fourfold") {
    InterpolateFourfold(Views<10>(r.fields), r.decimal, sink);
  } else if (c == "quadratic") {
    RunQuadratic(Views<3>(r.fields), r.decimal, report, sink);
  } else if (c == "slope") {
    RunSlope(Views<2>(r.fields), r.decimal, sink);
  } else if (c == "degrees") {
    RunDegrees(Views<1>(r.fields), r.decimal, sink);
  } else if (c == "convert") {
    const std::string& factor = r.fields[1];
    // The factor text is handed over as a callable that returns it, not as a value.
    RunConvert(r.fields[0], [&factor] { return factor; }, r.reverse, r.decimal, sink);
  } else if (c == "number") {
    double value = ReadField(r.fields[0], r.decimal);
    sink(Output{"value", value, FloatToStr(value, r.decimal)});
  } else if (c == "round") {
    // The digit is parsed before the value is read, so a bad digit text is reported ahead of any
    // error in the number text.
    int digit = ParseDigit(r.fields[1]);
    double value = wk::Narrow(RoundTo(ReadField(r.fields[0], r.decimal), digit));
    sink(Output{"value", value, FloatToStr(value, r.decimal)});
  }
}

}  // namespace

// Built once on first call; the names and summaries are string literals, so the pointers
// FindCalculator returns stay valid for the rest of the program.
const std::vector<Calculator>& Calculators() {
  static const std::vector<Calculator> all = {
      {"single", {"y1", "y2", "y3", "y4", "y5"},
       "one-way interpolation: the value at y2 between (y1, y4) and (y3, y5) -> out"},
      {"fourfold", {"x1", "x2", "x3", "x4", "x5", "x7", "x8", "x12", "x13", "x15"},
       "two-way interpolation at column x2, row x8 of the cell x1..x3 by x4..x12\n"
       "    with corner values x5 x7 x13 x15 -> x6 x9 x11 x14 p1 p2 x10"},
      {"quadratic", {"a", "b", "c"}, "roots of a*x^2 + b*x + c = 0, three decimals -> x1 x2"},
      {"slope", {"h", "s"}, "slope of rise h over run s -> p (percent), alpha (degrees, two decimals)"},
      {"degrees", {"d"}, "an angle as a share of a full turn, in percent, two decimals -> q"},
      {"convert", {"value", "factor"},
       "value times factor (divided by it with --reverse) -> result;\n"
       "    an empty factor text gives no result and no error"},
      {"number", {"text"}, "a field text read and stored as the calculators store it -> value"},
      {"round", {"text", "digit"},
       "the stored number rounded to a multiple of 10^digit, halves to even\n"
       "    (digit -20..20, e.g. -2 for two decimals) -> value"},
  };
  return all;
}

// A linear scan in table order; the first entry whose name matches is returned.
const Calculator* FindCalculator(std::string_view name) {
  for (const Calculator& c : Calculators()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

Outcome RunRequest(const Request& request, const OutputSink& onResult,
                   const std::function<void(const std::string&)>& onReport) {
  const Calculator* calc = FindCalculator(request.calc);
  if (calc == nullptr) throw EUsage("unknown calculator '" + request.calc + "'");
  if (request.fields.size() != calc->fields.size()) {
    std::string names;
    // Joins the expected names with single spaces, e.g. for single with 3 texts: "single needs 5
    // field texts (y1 y2 y3 y4 y5), got 3".
    for (std::string_view f : calc->fields) names += (names.empty() ? "" : " ") + std::string(f);
    throw EUsage(request.calc + " needs " + std::to_string(calc->fields.size()) + " field text" +
                 (calc->fields.size() == 1 ? "" : "s") + " (" + names + "), got " +
                 std::to_string(request.fields.size()));
  }
  // Checked here, outside the try, because EUsage is an Error: raised inside Run it would be
  // caught below and land in Outcome::error instead of reaching the caller.
  if (request.calc == "round") ParseDigit(request.fields[1]);

  Outcome outcome;
  // Each result is stored before the callback sees it, so outcome.results holds everything given
  // up to an error.
  auto sink = [&](const Output& out) {
    outcome.results.push_back(out);
    if (onResult) onResult(out);
  };
  auto report = [&](const std::string& message) {
    outcome.reports.push_back(message);
    if (onReport) onReport(message);
  };
  try {
    Run(request, sink, report);
  } catch (const Error& e) {
    outcome.error = Failure{e.className(), e.message()};
  }
  return outcome;
}

}  // namespace velmaris::cli
