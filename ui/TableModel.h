#pragma once
// The item model a TableGrid shows: a velmaris::Table held by value, one item
// per cell, texts converted between UTF-8 and QString. Besides the texts it
// knows the grid's current row, so that every cell of that row reports the
// highlight colour as its background, and the decoded pictures anchored at
// cells.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include "tables/table.h"

class TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The background of every cell of the current row: the gradient end of an
  // active title bar on the classic desktop.
  static inline const QColor kCurrentRowColor{0xB9, 0xD1, 0xEA};
  // data() role giving the picture (QImage) anchored at a cell, if any.
  static constexpr int PictureRole = Qt::UserRole + 1;

  explicit TableModel(QObject* parent = nullptr);

  const velmaris::Table& table() const { return table_; }
  // Replaces the whole table (a model reset); views re-read sizes and spans
  // on modelReset. Pictures that cannot be decoded are dropped here; their
  // cells stay merged.
  void setTable(velmaris::Table table);

  // Text of a cell as the grid shows it: a cell inside a merged block gives
  // the block's top-left text, a cell outside the table the empty text.
  //   merged {row 0, col 0, 1 x 3}, cell(0,0) = "Heading": cellText(0, 2) -> "Heading"
  //   a 2-column table: cellText(5, 2) -> ""
  QString cellText(int row, int col) const;

  // The merged block that holds (row, col), cut at the table's edge; the
  // cell alone (1 x 1) when no block holds it or it lies outside the table.
  velmaris::MergedBlock blockAt(int row, int col) const;

  int currentRow() const { return currentRow_; }
  // Moves the highlight; repaints the old and the new row only.
  void setCurrentRow(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  static quint64 key(int row, int col) {
    return (static_cast<quint64>(static_cast<quint32>(row)) << 32) | static_cast<quint32>(col);
  }
  void rowChanged(int row, const QList<int>& roles);

  velmaris::Table table_;
  QHash<quint64, QImage> pictures_;  // decoded, by anchor cell
  int currentRow_ = 0;
};
