#pragma once
// Which format code a cell's XF stands for: a FORMAT record of the file, or
// the spreadsheet's standard code of a built-in index.

#include <cstdint>
#include <string>

#include "tables/workbook.h"

namespace velmaris::xls {

// The code for a number format index, or nullptr for General: index 0, a
// code spelled "General" (any case), and a built-in index that has no
// standard code of its own (the currency and locale-dependent ones).
//   (2, no FORMAT records) -> "0.00";  (164, FORMAT 164 "0.000") -> "0.000";  (5, none) -> nullptr
const std::string* FormatCode(std::uint16_t index, const Globals& globals);

}  // namespace velmaris::xls
