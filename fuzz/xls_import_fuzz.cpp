// Feeds arbitrary bytes to the workbook import. Beyond "no crash, no hang,
// no leak": a failed import leaves the table as it was, and a successful one
// gives a table whose every size, merged block and picture lies inside it.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "tables/import.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmaris::Table;
  Table table = Table::Design(50, 3, 64, 22);
  try {
    velmaris::XLSImportFromMemory(table, std::span(data, size), velmaris::NumberLocale{U',', U'\u00A0'});
  } catch (const velmaris::Error&) {
    Check(table.rowCount() == 50 && table.colCount() == 3 && table.merged.empty() &&
              table.pictures.empty() && table.defaultRowHeight == 22 && table.defaultColWidth == 64 &&
              table.verticalAlignment == velmaris::VerticalAlignment::Top,
          "failed import changed the table");
    return 0;
  }
  const int rows = table.rowCount(), cols = table.colCount();
  Check(rows > 0 && cols > 0 && rows <= 65536 && cols <= 256, "counts");
  Check(table.rowHeights.size() == static_cast<std::size_t>(rows) &&
            table.colWidths.size() == static_cast<std::size_t>(cols),
        "one size per row and column");
  for (int h : table.rowHeights) Check(h >= 2, "row height");
  for (int w : table.colWidths) Check(w >= 2, "column width");
  for (const auto& m : table.merged)
    Check(m.row >= 0 && m.col >= 0 && m.rows >= 1 && m.cols >= 1 && m.rows * m.cols > 1 &&
              m.row + m.rows <= rows && m.col + m.cols <= cols,
          "merged block inside the table");
  for (const auto& p : table.pictures)
    Check(p.row >= 0 && p.col >= 0 && p.row < rows && p.col < cols && p.width > 0 &&
              p.height > 0 && !p.data.empty(),
          "picture anchored inside the table");
  // Only the stored cells: an empty cell of a vast used range costs nothing.
  // A text shared by many cells is one text, checked once (a long string in
  // thousands of cells would otherwise cost the check, not the import, its
  // length times the cells).
  std::set<std::pair<const char*, std::size_t>> checked;
  for (std::size_t i = 0; i < table.storedCells(); ++i) {
    const auto cell = table.storedCell(i);
    Check(cell.row >= 0 && cell.col >= 0 && cell.row < rows && cell.col < cols,
          "stored cell inside the table");
    Check(!cell.text.empty(), "stored text not empty");
    if (checked.emplace(cell.text.data(), cell.text.size()).second) {
      Check(ValidUtf8(cell.text), "stored text is UTF-8");
      Check(!cell.plain || velmaris::IsPlainText(cell.text), "a text marked plain is plain");
    }
    Check(table.cell(cell.row, cell.col).data() == cell.text.data(), "stored cell found where it is");
  }
  return 0;
}
