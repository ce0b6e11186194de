#pragma once
// Which format code a cell's XF stands for: a FORMAT record of the file, or
// the spreadsheet's standard code of a built-in index.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/workbook.h"

namespace velmaris::xls {

// The code for a number format index, or nullptr for General: index 0, a
// code spelled "General" (any case), and every built-in index other than
// 1-4 ("0", "0.00", "#,##0", "#,##0.00") and 9-11 ("0%", "0.00%",
// "0.00E+00") that has no FORMAT record of its own.
//   (2, no FORMAT records) -> "0.00";  (164, FORMAT 164 "0.000") -> "0.000";
//   (14, none) -> nullptr;  (14, FORMAT 14 "dd.mm.yyyy") -> "dd.mm.yyyy"
const std::string* FormatCode(std::uint16_t index, const Globals& globals);

// The number format of every XF of a workbook, each code parsed once however
// many XFs and cells use it.
class XfFormats {
 public:
  explicit XfFormats(const Globals& globals);
  XfFormats(const XfFormats&) = delete;  // byXf_ points into parsed_
  XfFormats& operator=(const XfFormats&) = delete;
  std::size_t size() const { return byXf_.size(); }
  // The format of XF `xf` (< size()); nullptr for General.
  const NumberFormat* operator[](std::size_t xf) const { return byXf_[xf]; }

 private:
  std::unordered_map<std::uint16_t, NumberFormat> parsed_;  // by format index
  std::vector<const NumberFormat*> byXf_;
};

}  // namespace velmaris::xls
