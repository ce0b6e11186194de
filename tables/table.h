#pragma once
// A reference table: cell texts with sizes, merged blocks and pictures, as a
// grid shows it. No widget code.

#include <cstdint>
#include <string>
#include <vector>

namespace velmaris {

struct MergedBlock {
  int row = 0;   // top-left cell
  int col = 0;
  int rows = 1;  // height in cells
  int cols = 1;  // width in cells
};

struct TablePicture {
  int row = 0;  // anchor cell
  int col = 0;
  int rows = 1;  // cells the anchor spans (merged)
  int cols = 1;
  int width = 0;   // drawn size in pixels, zoom applied
  int height = 0;
  std::vector<std::uint8_t> data;  // encoded image (PNG, JPEG, ...)
};

enum class VerticalAlignment { Top, Center, Bottom };

class Table {
 public:
  // The state a grid is created in: rows x cols empty cells, every column
  // colWidth pixels wide, every row rowHeight pixels high.
  static Table Design(int rows, int cols, int colWidth, int rowHeight);

  int rowCount() const { return rows_; }
  int colCount() const { return cols_; }

  // Text of a cell; the empty text outside the table.
  const std::string& cell(int row, int col) const;
  void setCell(int row, int col, std::string text);
  // Empties every cell, keeping the size.
  void clearCells();
  // New row and column counts; cells inside both keep their texts, new ones are empty.
  void resize(int rows, int cols);

  int defaultRowHeight = 22;
  int defaultColWidth = 64;
  std::vector<int> rowHeights;  // one per row
  std::vector<int> colWidths;   // one per column
  std::vector<MergedBlock> merged;
  std::vector<TablePicture> pictures;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<std::string> cells_;  // row-major
};

}  // namespace velmaris
