#pragma once
// The grid that shows a reference table: a QTableView over a model of a
// velmaris::Table. It keeps a current cell (starting at row 0, column 0),
// paints the current row in the highlight colour, shows merged blocks as
// spans (only those in sight and the current cell's, so that a sheet of many
// blocks costs what is shown), lets the user edit any cell in place, and raises gridClick() when a
// press of the left button or a moving key has moved (or re-pressed) the
// current cell -- never for typing, editing, scrolling, range selection or
// the second press of a double click. Enter stays with the grid.

#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>
#include <string>
#include <vector>

#include "tables/import.h"
#include "tables/table.h"

class TableModel;

class TableGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TableGrid(QWidget* parent = nullptr);
  ~TableGrid() override;

  // The state the layout creates: rows x cols empty cells, sizes in pixels.
  void setDesign(int rows, int cols, int colWidth, int rowHeight);

  // Reads the first sheet of a workbook into the grid (XLSImport). On failure
  // the error propagates and the grid is left exactly as it was.
  void importFile(const std::string& fileName, const velmaris::NumberLocale& locale);

  const velmaris::Table& table() const;

  // Row of the current cell.
  int GetRowEx() const;
  // Text of a cell (a merged block's cells give its top-left text; outside
  // the table the empty text).
  QString GetCellEx(int col, int row) const;

  // The height and width in cells of the merged block that holds (row, col),
  // cut at the table's edge; 1 for a cell outside every block. Read from the
  // table, so they hold for blocks out of sight too (unlike QTableView's,
  // which knows only the blocks given to it as spans).
  int rowSpan(int row, int col) const;
  int columnSpan(int row, int col) const;

 signals:
  // The grid's click event (OnClick).
  void gridClick();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  bool viewportEvent(QEvent* event) override;

 private:
  void applyTable();
  void keepCurrentAtDragAnchor();
  // Gives the view as spans the merged blocks that meet the visible cells,
  // and the block of the current cell, and no others.
  void showSpans();

  TableModel* model_;
  int currentCol_ = 0;              // restored after a load, with the model's current row
  QPersistentModelIndex dragAnchor_;  // the pressed cell while the left button is down
  bool restoringCurrent_ = false;
  bool pressedOutside_ = false;       // the left button went down beside the cells
  std::vector<velmaris::MergedBlock> spans_;  // the blocks the view has as spans
};
