#pragma once
// Cell values as a spreadsheet shows them under a number format code.

#include <memory>
#include <string>
#include <string_view>

#include "tables/import.h"

namespace velmaris {
namespace numfmt {
struct ParsedFormat;
}

struct CellValue {
  enum class Kind { Empty, Number, String, Boolean, Error };
  Kind kind = Kind::Empty;
  double number = 0;   // Number
  bool boolean = false;  // Boolean
  std::string text;    // String (UTF-8), or the error's text ("#DIV/0!", ...)
};

// The text of a cell under the General format: empty -> "", number ->
// FloatToStr with the locale's decimal separator, string unchanged,
// truth value -> "True"/"False", error -> its text.
std::string FormatGeneral(const CellValue& value, const NumberLocale& locale);

// The text of a cell under a number format code ("0.00", "#,##0", "dd.mm.yyyy",
// "0%;[Red]-0%", ...) as a spreadsheet displays it, with the locale's
// separators: digits rounded half away from zero on the value reduced to 15
// significant digits; a number no section covers and a negative date give
// 19 '#'; truth values "TRUE"/"FALSE"; strings go through the text section
// ("@") where there is one. `date1904` selects the 1904 date system.
//   ("0.00", 0.125) -> "0.13";  ("0%", 0.5) -> "50%";  ("dd.mm.yyyy", 45000) -> "15.03.2023"
std::string FormatCell(const CellValue& value, std::string_view formatCode,
                       const NumberLocale& locale, bool date1904);

// A number format code parsed once, for the many cells that share it; the
// texts are those of FormatCell. Copies share the parsed form. Rendering a
// number under General or a plain mask ("0", "0.00", "#,##0.00", "0%",
// "0.00E+00") allocates nothing beyond the text returned (none for texts of
// up to 15 bytes).
class NumberFormat {
 public:
  NumberFormat() = default;  // General
  explicit NumberFormat(std::string_view code);

  bool isGeneral() const { return parsed_ == nullptr; }
  std::string Format(const CellValue& value, const NumberLocale& locale, bool date1904) const;
  // The text Format gives a number, appended to `out`. True where the text
  // is made only of digits, signs, the locale's separators, '%' and an
  // exponent (General and the plain masks): no line break, no literal text.
  bool AppendNumber(double value, const NumberLocale& locale, bool date1904,
                    std::string& out) const;

 private:
  std::shared_ptr<const numfmt::ParsedFormat> parsed_;
};

}  // namespace velmaris
