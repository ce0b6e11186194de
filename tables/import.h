#pragma once
// Reading the first sheet of an Excel 97-2003 workbook (BIFF8 in an OLE2
// compound file) into a Table.

#include <cstdint>
#include <span>
#include <string>

#include "calc/errors.h"
#include "tables/table.h"

namespace velmaris {

// How numbers become cell texts: the separators of the user's regional settings.
struct NumberLocale {
  char32_t decimal = U'.';
  char32_t thousands = U',';
};

// Import errors. "Cannot open file ..." is EFOpenError; every other import
// failure is EXlsError with a message naming what is wrong.
class EFOpenError : public Error {
 public:
  explicit EFOpenError(const std::string& message) : Error("EFOpenError", message) {}
};
class EXlsError : public Error {
 public:
  explicit EXlsError(const std::string& message) : Error("EXlsError", message) {}
};

// Reads the named workbook (a relative name is resolved against the current
// directory) into `table`. On any failure raises EFOpenError or EXlsError and
// leaves `table` exactly as it was.
void XLSImport(Table& table, const std::string& fileName, const NumberLocale& locale);

// The same from a compound file already in memory; what the tests and the
// fuzz target call.
void XLSImportFromMemory(Table& table, std::span<const std::uint8_t> file,
                         const NumberLocale& locale);

}  // namespace velmaris
