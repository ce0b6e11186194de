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
// leaves `table` exactly as it was; an EXlsError whose wording is ours names
// the file (see NamingTheFile).
void XLSImport(Table& table, const std::string& fileName, const NumberLocale& locale);

// The messages whose wording is ours name the file they are about, so that
// the user, who has two tables, can tell which one is broken:
//   ("Invalid file: damaged compound file (...)", "data.xls")
//     -> "Invalid file \"data.xls\": damaged compound file (...)"
//   ("Damaged record SST (0x00FC) at offset 20", "data2.xls")
//     -> "Damaged record SST (0x00FC) at offset 20 of \"data2.xls\""
//   ("Damaged record FORMAT (0x041E) at offset 20: number format ...", "data.xls")
//     -> "Damaged record FORMAT (0x041E) at offset 20 of \"data.xls\": number format ..."
// The fixed texts ("Error reading Excel records. File invalid", "File is
// password protected", the sheet index message) are left as they are.
std::string NamingTheFile(const std::string& message, const std::string& name);

// The same from a compound file already in memory; what the tests and the
// fuzz target call. Its messages name no file.
void XLSImportFromMemory(Table& table, std::span<const std::uint8_t> file,
                         const NumberLocale& locale);

}  // namespace velmaris
