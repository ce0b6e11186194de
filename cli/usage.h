#pragma once
// What the command-line companion says about how it is called: the error for
// a request it cannot run as given, and the help text of each command.

#include <string>
#include <string_view>

#include "calc/errors.h"

namespace velmaris::cli {

// A request the command-line companion cannot run as given: an unknown
// calculator, a wrong number of field texts, a malformed batch line. Carried
// like the calculation errors, with the class name "EUsage".
class EUsage : public Error {
 public:
  explicit EUsage(const std::string& message) : Error("EUsage", message) {}
};

// The text of `velmaris-cli COMMAND --help`: its synopsis, what it reads and
// writes, its options and exit codes, and an example whose output is the
// program's own. COMMAND is a calculator's name, "table" or "--batch";
// anything else gives the empty text.
//   "degrees" -> "Usage: velmaris-cli degrees D [--decimal C]\n..."
//   "cube"    -> ""
std::string CommandHelp(std::string_view command);

}  // namespace velmaris::cli
