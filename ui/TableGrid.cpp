#include "ui/TableGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ui/TableModel.h"

namespace {

// Paints the current row in its highlight colour even where cells are
// selected (the current cell is always selected), draws pictures over their
// anchor cells, lets Tab leave the grid instead of walking to the next
// cell's editor, and ends an edit with Enter at once.
class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(const TableModel* model, QAbstractItemView* view)
      : QStyledItemDelegate(view), model_(model), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant picture = index.data(TableModel::PictureRole);
    if (!picture.isValid()) return;
    const QImage image = picture.value<QImage>();
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawImage(option.rect.topLeft(), image);
    painter->restore();
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == model_->currentRow()) option->state &= ~QStyle::State_Selected;
    if (option->rect.width() > 0) option->text = visiblePart(option->text, option->rect.width());
  }

  // Texts are cut at the cell's edge, so of each line only as many
  // characters can show as the cell has pixels (with room to spare for
  // characters of no width); laying out the rest of a very long text would
  // cost its whole length on every paint.
  static QString visiblePart(const QString& text, int width) {
    const qsizetype limit = 4 * static_cast<qsizetype>(width) + 256;
    if (text.size() <= limit) return text;
    QString out;
    for (const QStringView line : QStringView(text).split(u'\n')) {
      if (!out.isEmpty() || line.data() != text.data()) out += u'\n';
      qsizetype n = std::min(line.size(), limit);
      if (n < line.size() && n > 0 && line[n - 1].isHighSurrogate()) --n;  // keep pairs whole
      out += line.first(n);
    }
    return out;
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Qt's own handling only queues the commit and close. Any key,
        // press or modal box that comes before the queue runs would close
        // the editor a second way, and the queued call would then commit an
        // editor the view has already let go.
        auto* editor = qobject_cast<QWidget*>(object);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
      }
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        auto* editor = qobject_cast<QWidget*>(object);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The view has the focus again; the same key now moves it on.
        QCoreApplication::postEvent(
            view_, new QKeyEvent(QEvent::KeyPress, key,
                                 static_cast<QKeyEvent*>(event)->modifiers()));
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  const TableModel* model_;
  QAbstractItemView* view_;
};

bool isMovingKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The height most rows have: usually the sheet's default, but a sheet whose
// every row carries its own equal height gets that one.
//   rowHeights {19, 19, 40}, default 22 -> 19
int commonRowHeight(const velmaris::Table& table) {
  std::map<int, int> counts;
  for (int h : table.rowHeights) ++counts[std::max(h, 1)];
  int best = std::max(table.defaultRowHeight, 1);
  int bestCount = 0;
  for (const auto& [height, count] : counts) {
    if (count > bestCount || (count == bestCount && height == table.defaultRowHeight)) {
      best = height;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace

TableGrid::TableGrid(QWidget* parent) : QTableView(parent), model_(new TableModel(this)) {
  setItemDelegate(new GridDelegate(model_, this));
  setModel(model_);
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->hide();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(1);
  }
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // A press on the current cell and Enter open the editor too; both are
  // handled here because Qt's own triggers would open it on release or on a
  // timer.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(false);
  // Long texts are cut at the cell's edge, as on a classic grid; line breaks
  // in a text still start new lines.
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  connect(model_, &QAbstractItemModel::modelReset, this, &TableGrid::applyTable);
  setDesign(50, 3, 64, 22);
}

TableGrid::~TableGrid() = default;

void TableGrid::setDesign(int rows, int cols, int colWidth, int rowHeight) {
  model_->setTable(velmaris::Table::Design(rows, cols, colWidth, rowHeight));
}

void TableGrid::importFile(const std::string& fileName, const velmaris::NumberLocale& locale) {
  velmaris::Table table = model_->table();
  velmaris::XLSImport(table, fileName, locale);
  model_->setTable(std::move(table));
}

const velmaris::Table& TableGrid::table() const { return model_->table(); }

int TableGrid::GetRowEx() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : model_->currentRow();
}

QString TableGrid::GetCellEx(int col, int row) const { return model_->cellText(row, col); }

// Runs after every model reset (a load): sizes, spans, and the current cell
// put back where it was, since a load never moves it.
void TableGrid::applyTable() {
  const velmaris::Table& table = model_->table();
  const int rows = table.rowCount();
  const int cols = table.colCount();

  verticalHeader()->setDefaultSectionSize(commonRowHeight(table));
  horizontalHeader()->setDefaultSectionSize(std::max(table.defaultColWidth, 1));
  // Per-row sizes only where they differ from the common one. Each resize
  // costs Qt a walk over every row, so a 65,536-row sheet must not need one
  // per row; the view hears of the sizes once, at the end.
  {
    const QSignalBlocker quiet(verticalHeader());
    const int common = verticalHeader()->defaultSectionSize();
    for (int r = 0; r < rows && r < static_cast<int>(table.rowHeights.size()); ++r) {
      const int height = std::max(table.rowHeights[static_cast<std::size_t>(r)], 1);
      if (height != common) setRowHeight(r, height);
    }
  }
  updateGeometries();
  viewport()->update();
  for (int c = 0; c < cols && c < static_cast<int>(table.colWidths.size()); ++c)
    setColumnWidth(c, std::max(table.colWidths[static_cast<std::size_t>(c)], 1));

  // Spans for the blocks in sight only: Qt's span list costs time in the
  // number of spans, and a sheet may hold a hundred thousand blocks.
  spans_.clear();
  clearSpans();
  showSpans();

  if (rows > 0 && cols > 0) {
    const int row = std::min(model_->currentRow(), rows - 1);
    const int col = std::min(currentCol_, cols - 1);
    selectionModel()->setCurrentIndex(model_->index(row, col),
                                      QItemSelectionModel::ClearAndSelect);
  }
}

int TableGrid::rowSpan(int row, int col) const { return model_->blockAt(row, col).rows; }

int TableGrid::columnSpan(int row, int col) const { return model_->blockAt(row, col).cols; }

// Qt asks for spans when it paints, hit-tests or sizes cells in sight, and
// when it moves the current cell by a key (from the current cell's block)
// or scrolls to it. So the view holds exactly the blocks that meet the
// visible cells, and the current cell's, and this runs again whenever
// either can change: a scroll, a resize, new sizes, a load, a new current
// cell. Its cost is the number of visible cells. (The one thing that sees
// fewer blocks than before: a range selected by Shift and a key past the
// view is not widened to take in blocks out of sight. Nothing reads it.)
void TableGrid::showSpans() {
  const velmaris::Table& table = model_->table();
  std::vector<velmaris::MergedBlock> wanted;
  if (!table.merged.empty() && table.rowCount() > 0 && table.colCount() > 0) {
    const QRect area = viewport()->rect();
    const int top = rowAt(area.top()), left = columnAt(area.left());
    if (top >= 0 && left >= 0) {
      int bottom = rowAt(area.bottom()), right = columnAt(area.right());
      if (bottom < 0) bottom = table.rowCount() - 1;
      if (right < 0) right = table.colCount() - 1;
      for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right;) {
          const velmaris::MergedBlock block = model_->blockAt(r, c);
          if (block.rows * block.cols > 1) wanted.push_back(block);
          c = block.col + block.cols;
        }
      }
    }
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
      const velmaris::MergedBlock block = model_->blockAt(current.row(), current.column());
      if (block.rows * block.cols > 1) wanted.push_back(block);
    }
    // A block over several visible rows is met once per row.
    const auto before = [](const velmaris::MergedBlock& a, const velmaris::MergedBlock& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    std::sort(wanted.begin(), wanted.end(), before);
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  }
  if (wanted == spans_) return;
  clearSpans();
  for (const velmaris::MergedBlock& block : wanted)
    setSpan(block.row, block.col, block.rows, block.cols);
  spans_ = std::move(wanted);
}

void TableGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  showSpans();
}

void TableGrid::updateGeometries() {
  QTableView::updateGeometries();
  showSpans();
}

bool TableGrid::viewportEvent(QEvent* event) {
  const bool result = QTableView::viewportEvent(event);
  // The viewport also grows when a scroll bar goes, with the view's size unchanged.
  if (event->type() == QEvent::Resize) showSpans();
  return result;
}

bool TableGrid::event(QEvent* event) {
  // Claim Enter (and Escape while editing) before any shortcut of the window
  // sees it, so a default button never fires from inside the grid.
  if (event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (isEnter(key) || (key == Qt::Key_Escape && state() == EditingState)) {
      event->accept();
      return true;
    }
  }
  return QTableView::event(event);
}

void TableGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (isEnter(key)) {
    // Enter inside the editor never gets here: the delegate ends the edit
    // and keeps the key.
    if (state() != EditingState && currentIndex().isValid()) edit(currentIndex());
    event->accept();
    return;
  }
  if (key == Qt::Key_Escape) {
    event->accept();  // an open editor consumes Escape itself
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::keyPressEvent(event);
  // Keys the view does not use stop here rather than reaching the window.
  event->accept();
  if (isMovingKey(key) && currentIndex() != before) emit gridClick();
}

void TableGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();  // only the left button moves the current cell
    return;
  }
  dragAnchor_ = QPersistentModelIndex();
  const QModelIndex hit = indexAt(event->position().toPoint());
  // A press beside the cells neither moves the current cell nor touches the
  // selection (Qt's view would clear it, leaving the current cell
  // unselected), and the drag that may follow selects nothing.
  pressedOutside_ = !hit.isValid();
  if (pressedOutside_) {
    event->accept();
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::mousePressEvent(event);
  dragAnchor_ = currentIndex();
  if (hit == before && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
    edit(hit);
  emit gridClick();
}

void TableGrid::mouseMoveEvent(QMouseEvent* event) {
  // Also called by the view's auto-scroll while a range is dragged out. A
  // release can go astray (a modal dialog opened by the click handler takes
  // it), so the drag ends with the button too.
  if (!(event->buttons() & Qt::LeftButton)) {
    dragAnchor_ = QPersistentModelIndex();
    pressedOutside_ = false;
  }
  if (pressedOutside_) {
    event->accept();
    return;
  }
  QTableView::mouseMoveEvent(event);
  keepCurrentAtDragAnchor();
}

void TableGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressedOutside_) {
    pressedOutside_ = false;
    event->accept();
    return;
  }
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    keepCurrentAtDragAnchor();
    dragAnchor_ = QPersistentModelIndex();
  }
}

void TableGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is the double-click event and nothing
  // else: it neither moves the current cell, nor opens the editor, nor raises
  // gridClick. (Qt's own handling would treat it as a fresh press whenever it
  // lands on another cell than the first press did.)
  event->accept();
}

// Dragging out a range changes the selection only; the current cell stays
// where the press put it, so the current row is still the clicked one.
void TableGrid::keepCurrentAtDragAnchor() {
  if (!dragAnchor_.isValid() || currentIndex() == QModelIndex(dragAnchor_)) return;
  restoringCurrent_ = true;
  selectionModel()->setCurrentIndex(dragAnchor_, QItemSelectionModel::NoUpdate);
  restoringCurrent_ = false;
}

void TableGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (current.isValid()) {
    model_->setCurrentRow(current.row());
    currentCol_ = current.column();
  }
  showSpans();  // before Qt scrolls to the new current cell, which may lie in a block
  if (restoringCurrent_) {
    // No scrolling back to the anchor while the user drags away from it.
    viewport()->update();
    return;
  }
  QTableView::currentChanged(current, previous);
}
