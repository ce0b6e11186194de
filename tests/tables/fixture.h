#pragma once
// Shared by the import tests: where the fixtures are, and the table a grid
// starts as.

#include <string>

#include "tables/import.h"
#include "tables/table.h"

namespace velmaris::test {

inline std::string Fixture(const std::string& name) {
  return std::string(VELMARIS_FIXTURES) + "/" + name;
}

inline Table DesignTable() { return Table::Design(50, 3, 64, 22); }

inline Table Import(const std::string& fixture, char32_t decimal = U'.') {
  Table t = DesignTable();
  XLSImport(t, Fixture(fixture), NumberLocale{decimal, U','});
  return t;
}

}  // namespace velmaris::test
