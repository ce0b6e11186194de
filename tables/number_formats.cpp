#include "tables/number_formats.h"

#include <algorithm>
#include <map>

namespace velmaris::xls {
namespace {

// The built-in indexes that have a code of their own. Every other built-in
// index (fractions, dates, times, accounting, currency) shows its cells as
// General unless the file gives it a FORMAT record.
const std::map<std::uint16_t, std::string>& BuiltinCodes() {
  static const std::map<std::uint16_t, std::string> codes = {
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
  };
  return codes;
}

// "General" in any case of ASCII letters, whatever the process locale.
bool IsGeneral(const std::string& code) {
  constexpr std::string_view general = "general";
  return code.size() == general.size() &&
         std::equal(code.begin(), code.end(), general.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

}  // namespace

const std::string* FormatCode(std::uint16_t index, const Globals& globals) {
  if (auto it = globals.formats.find(index); it != globals.formats.end())
    return IsGeneral(it->second) ? nullptr : &it->second;
  if (auto it = BuiltinCodes().find(index); it != BuiltinCodes().end()) return &it->second;
  return nullptr;
}

XfFormats::XfFormats(const Globals& globals) {
  byXf_.reserve(globals.xfFormats.size());
  for (std::uint16_t index : globals.xfFormats) {
    const std::string* code = FormatCode(index, globals);
    if (code == nullptr) {
      byXf_.push_back(nullptr);
      continue;
    }
    auto it = parsed_.find(index);
    if (it == parsed_.end()) it = parsed_.emplace(index, NumberFormat(*code)).first;
    byXf_.push_back(it->second.isGeneral() ? nullptr : &it->second);
  }
}

}  // namespace velmaris::xls
