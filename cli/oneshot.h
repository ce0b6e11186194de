#pragma once
// The one-shot commands: `velmaris-cli NAME TEXT... [--decimal C] [--reverse]`.
// Results go to `out` as "name = text" lines as they are given, domain-error
// reports and errors ("ClassName: message") to `err`.

#include <iosfwd>
#include <string>
#include <vector>

namespace velmaris::cli {

// `args` are the arguments after the program name, the calculator's name
// first. Returns the exit code: 0 done, 1 the calculation raised an error,
// 2 the command line is wrong.
//   {"single", "10", "20", "30", "5", "15"} -> "out = 10", 0
//   {"slope", "3", "0"} -> err "EZeroDivide: Floating point division by zero", 1
int RunOneShot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string HelpText();

}  // namespace velmaris::cli
