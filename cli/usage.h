#pragma once
// A request the command-line companion cannot run as given: an unknown
// calculator, a wrong number of field texts, a malformed batch line. Carried
// like the calculation errors, with the class name "EUsage".

#include <string>

#include "calc/errors.h"

namespace velmaris::cli {

class EUsage : public Error {
 public:
  explicit EUsage(const std::string& message) : Error("EUsage", message) {}
};

}  // namespace velmaris::cli
