#pragma once
// `velmaris-cli table FILE [--decimal C]`: prints what the import makes of a
// workbook as one JSON object. Returns the process exit code.

#include <string>
#include <vector>

namespace velmaris::cli {

int RunTableCommand(const std::vector<std::string>& args);

}  // namespace velmaris::cli
