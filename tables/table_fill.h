#pragma once
// Filling a table from the first sheet while the sheet is read: each cell's
// text is made as the cell comes, so the cells are never held as records.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tables/number_formats.h"
#include "tables/workbook.h"

namespace velmaris::xls {

// Bytes of text reserved for a cell: a number as most formats write it.
constexpr std::size_t kTextRoomPerCell = 12;

// Takes the cells of ReadSheet, then finish() fills `table` (a working
// copy: nothing of it is kept): cleared cells, the used range as counts,
// sizes in pixels, merged blocks and picture anchors, cell texts by number
// format with CR LF line breaks, bottom alignment. The shared strings are
// taken over from `globals` as the first of the table's texts, so a cell
// showing one refers to it without a copy. `expectedCells` is room
// reserved, not a limit.
class TableFiller final : public CellSink {
 public:
  TableFiller(Table& table, Globals& globals, const NumberLocale& locale,
              std::size_t expectedCells);
  TableFiller(const TableFiller&) = delete;
  TableFiller& operator=(const TableFiller&) = delete;

  void cell(const SheetCell& c, const Sheet& sheet) override;
  void finish(Sheet sheet);

 private:
  static constexpr Table::TextId kNotYet = 0xFFFFFFFF;
  Table::TextId text(const SheetCell& c, const NumberFormat* format, const Sheet& sheet);

  Table& t_;
  const Globals& g_;
  const NumberLocale locale_;
  XfFormats formats_;  // each number format parsed once
  const NumberFormat general_;
  const bool plainSeparators_;
  int rows_ = 0, cols_ = 0;  // used range of the cells so far
  TextStore texts_;  // the shared strings, then the texts made here
  // Where each text goes, in the order of the file: the table's placements,
  // made as the cells come (the workbook stream read so far is given back
  // meanwhile, so they are not held beside the whole stream).
  std::vector<Table::Placement> placements_;
  std::vector<Table::TextId> sharedText_;  // by SST index: one with line breaks made CR LF
  // Cells whose XF is out of range: their place among the placements.
  std::vector<std::pair<std::size_t, SheetCell>> deferred_;
};

}  // namespace velmaris::xls
