#include "tables/table.h"

#include <algorithm>

namespace velmaris {

Table Table::Design(int rows, int cols, int colWidth, int rowHeight) {
  Table t;
  t.defaultRowHeight = rowHeight;
  t.defaultColWidth = colWidth;
  t.resize(rows, cols);
  return t;
}

const std::string& Table::cell(int row, int col) const {
  static const std::string empty;
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return empty;
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void Table::setCell(int row, int col, std::string text) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  cells_[static_cast<std::size_t>(row) * cols_ + col] = std::move(text);
}

void Table::clearCells() {
  for (auto& c : cells_) c.clear();
}

void Table::resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  std::vector<std::string> cells(static_cast<std::size_t>(rows) * cols);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<std::size_t>(r) * cols + c] =
          std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
  cells_ = std::move(cells);
  rowHeights.resize(rows, defaultRowHeight);
  colWidths.resize(cols, defaultColWidth);
  rows_ = rows;
  cols_ = cols;
}

}  // namespace velmaris
