#include "tables/number_formats.h"

#include <map>
#include <strings.h>

namespace velmaris::xls {
namespace {

// The built-in codes whose text does not depend on the regional settings.
const std::map<std::uint16_t, std::string>& BuiltinCodes() {
  static const std::map<std::uint16_t, std::string> codes = {
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13, "# ?\?/?\?"},  // escaped: "??/" would read as a trigraph
      {14, "mm-dd-yy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
      {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
      {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
      {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mmss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  return codes;
}

}  // namespace

const std::string* FormatCode(std::uint16_t index, const Globals& globals) {
  if (auto it = globals.formats.find(index); it != globals.formats.end())
    return strcasecmp(it->second.c_str(), "General") == 0 ? nullptr : &it->second;
  if (auto it = BuiltinCodes().find(index); it != BuiltinCodes().end()) return &it->second;
  return nullptr;
}

}  // namespace velmaris::xls
