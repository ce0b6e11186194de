#pragma once
// The grid that shows a reference table: a QTableView over a model of a
// velmaris::Table. It keeps a current cell (starting at row 0, column 0),
// paints the current row in the highlight colour, shows merged blocks as
// spans, lets the user edit any cell in place, and raises gridClick() when a
// press of the left button or a moving key has moved (or re-pressed) the
// current cell -- never for typing, editing, scrolling, range selection or
// the second press of a double click. Enter stays with the grid.

#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>
#include <string>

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

 private:
  void applyTable();
  void keepCurrentAtDragAnchor();

  TableModel* model_;
  int currentCol_ = 0;              // restored after a load, with the model's current row
  QPersistentModelIndex dragAnchor_;  // the pressed cell while the left button is down
  bool restoringCurrent_ = false;
  bool pressedOutside_ = false;       // the left button went down beside the cells
};
