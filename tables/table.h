#pragma once
// A reference table: cell texts with sizes, merged blocks and pictures, as a
// grid shows it. No widget code.
//
// Storage follows what the table holds, not the rectangle it spans: only the
// cells with a text are stored (an empty cell costs nothing), a text shared
// by many cells is stored once, and merged blocks are kept in an index that
// finds the block of a cell and refuses an overlapping block without a scan
// over the table or the other blocks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/text_store.h"

namespace velmaris {

struct MergedBlock {
  int row = 0;   // top-left cell
  int col = 0;
  int rows = 1;  // height in cells
  int cols = 1;  // width in cells
  friend bool operator==(const MergedBlock&, const MergedBlock&) = default;
};

// The merged blocks of a table, in the order they were added. They never
// overlap: a block that would overlap one already held, or that covers fewer
// than two cells, is not added. A cell inside a block shows the text of the
// block's top-left cell. Finding a cell's block and checking a new block take
// time in the logarithm of the row count (times the width in words of 64
// columns), whatever the number of blocks.
class MergedBlocks {
 public:
  MergedBlocks();
  MergedBlocks(const MergedBlocks& other);
  MergedBlocks& operator=(const MergedBlocks& other);
  MergedBlocks(MergedBlocks&&) noexcept;
  MergedBlocks& operator=(MergedBlocks&&) noexcept;
  ~MergedBlocks();

  // Adds the block unless it covers fewer than two cells, has a negative
  // corner, or overlaps a block already held; says whether it was added.
  //   {0,0,1,3} then {0,2,2,1} -> true, false (they share cell (0,2))
  bool push_back(const MergedBlock& block);
  // Whether the block would overlap one already held.
  bool overlaps(const MergedBlock& block) const;
  // The block that holds (row, col), or nullptr.
  const MergedBlock* find(int row, int col) const;

  void clear();
  std::size_t size() const { return blocks_.size(); }
  bool empty() const { return blocks_.empty(); }
  const MergedBlock& operator[](std::size_t i) const { return blocks_[i]; }
  using value_type = MergedBlock;
  using const_iterator = std::vector<MergedBlock>::const_iterator;
  using iterator = const_iterator;
  const_iterator begin() const { return blocks_.begin(); }
  const_iterator end() const { return blocks_.end(); }
  // The same blocks in the same order.
  bool operator==(const std::vector<MergedBlock>& blocks) const { return blocks_ == blocks; }

 private:
  struct Index;
  std::vector<MergedBlock> blocks_;
  std::unique_ptr<Index> index_;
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
  // Where a stored text goes: see addText and placeTexts.
  using TextId = std::uint32_t;
  struct Placement {
    int row = 0;
    int col = 0;
    TextId text = 0;
  };

  // The state a grid is created in: rows x cols empty cells, every column
  // colWidth pixels wide, every row rowHeight pixels high.
  static Table Design(int rows, int cols, int colWidth, int rowHeight);

  int rowCount() const { return rows_; }
  int colCount() const { return cols_; }

  // Text of a cell; the empty text outside the table and for a cell never
  // filled. The view holds until the table's texts next change.
  std::string_view cell(int row, int col) const;
  void setCell(int row, int col, std::string_view text);
  // Empties every cell, keeping the size.
  void clearCells();
  // New row and column counts; cells inside both keep their texts, new ones are empty.
  void resize(int rows, int cols);

  // Filling many cells at once, in time n log n for n cells in any order:
  // a text is stored once by addText and placed in as many cells as use it
  // by placeTexts, which replaces every cell text of the table. A cell
  // outside the table or given the empty text stays empty; where two
  // placements name one cell, the later one wins.
  TextId addText(std::string_view text, bool plain = false) { return texts_.push_back(text, plain); }
  // A text built in place: appended to openText(), then closeText() gives
  // its id. `plain` says the text is known to be one IsPlainText holds for.
  std::string& openText() { return texts_.open(); }
  TextId closeText(bool plain = false) { return texts_.close(plain); }
  // Room for n more texts, so that adding a known number does not grow the
  // store step by step (each step holding the old and the new store).
  void reserveTexts(std::size_t n, std::size_t chars = 0) { texts_.reserve(n, chars); }
  // Placements in row and column order (the usual case) are taken without
  // a sort and without a second list.
  void placeTexts(std::vector<Placement> placements);
  // The same with texts made aside: `texts` becomes the table's store (the
  // ids of the placements are its own), whatever texts were stored before.
  void placeTexts(std::vector<Placement> placements, TextStore texts);

  // The cells with a text, row by row and left to right within a row (the
  // empty cells are not stored): how many, and the i-th of them.
  // A text shown by several cells has one id; `plain` where the text was
  // known to be plain (IsPlainText) when it was stored.
  struct StoredCell {
    int row;
    int col;
    std::string_view text;
    TextId id;
    bool plain;
  };
  std::size_t storedCells() const { return cells_.size(); }
  StoredCell storedCell(std::size_t i) const {
    const Placement& c = cells_[i];
    return {c.row, c.col, texts_[c.text], c.text, texts_.plain(c.text)};
  }
  // One more than the highest id a stored cell can have.
  std::size_t textIds() const { return texts_.size(); }

  int defaultRowHeight = 22;
  int defaultColWidth = 64;
  std::vector<int> rowHeights;  // one per row
  std::vector<int> colWidths;   // one per column
  MergedBlocks merged;
  std::vector<TablePicture> pictures;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;

 private:
  using Cell = Placement;  // a cell with a text: where, and which text
  static bool Before(const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }
  std::vector<Cell>::const_iterator find(int row, int col) const;
  // Drops texts no cell refers to once they are half of what is stored.
  void collectTexts();

  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;  // by row, then column; every text non-empty
  TextStore texts_;          // by TextId
};

}  // namespace velmaris
