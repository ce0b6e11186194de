/*
 * Serves a velmaris::Table to Qt views as a flat table model. setTable swaps in a whole table
 * inside a model reset, and decodes and pre-scales each picture once, keyed by its anchor cell, so
 * that painting only looks images up. data() answers per role: text (display text with CR LF
 * turned into LF, edit text as stored), one vertical alignment for every cell, a background for
 * the current row only, and the anchored picture. setCurrentRow repaints just the old and new
 * rows. setData writes edits straight back into the table.
 */
#include "ui/TableModel.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The explicit length means the text need not end in a NUL.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Pixel offset of every edge between cells: edges[i] is where cell i starts.
//   sizes {10, 20}, 2 cells -> {0, 10, 30}
std::vector<std::int64_t> Edges(const std::vector<int>& sizes, int count, int fallback) {
  // There are count + 1 entries. Sizes past the vector take the fallback and sizes below 1 count
  // as 1: sizes {10}, count 2, fallback 22 gives {0, 10, 32}. The 64-bit sums keep many large rows
  // from overflowing int.
  std::vector<std::int64_t> edges(static_cast<std::size_t>(count) + 1, 0);
  for (int i = 0; i < count; ++i) {
    const int size = i < static_cast<int>(sizes.size()) ? sizes[static_cast<std::size_t>(i)] : fallback;
    edges[static_cast<std::size_t>(i) + 1] = edges[static_cast<std::size_t>(i)] + std::max(size, 1);
  }
  return edges;
}

// The image stretched to `size`, of which only the top-left `part` is kept:
// the rest would fall outside the cells it is drawn in, so it is never
// made (stretching it all first would cost its whole size in memory).
QImage StretchedPart(const QImage& image, QSize size, QSize part) {
  // When all of it shows, a plain smooth scale is enough. Otherwise the full-size drawing is
  // painted into a canvas of `part`, which clips it.
  if (part == size) return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage out(part, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), size), image);
  return out;
}

}  // namespace

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableModel::setTable(velmaris::Table table) {
  beginResetModel();
  table_ = std::move(table);
  pictures_.clear();
  std::vector<std::int64_t> rowEdges, colEdges;
  // Edges are only needed to size pictures, so a table without pictures skips the walk over every
  // row and column.
  if (!table_.pictures.empty()) {
    rowEdges = Edges(table_.rowHeights, table_.rowCount(), table_.defaultRowHeight);
    colEdges = Edges(table_.colWidths, table_.colCount(), table_.defaultColWidth);
  }
  for (const auto& picture : table_.pictures) {
    // Anchors outside the table and data that cannot be decoded give no picture at all.
    if (picture.row < 0 || picture.col < 0 || picture.row >= table_.rowCount() ||
        picture.col >= table_.colCount())
      continue;
    QImage image;
    if (picture.data.empty() ||
        !image.loadFromData(picture.data.data(), static_cast<int>(picture.data.size())))
      continue;
    // Scaled once here, not on every paint, and only as far as it can show:
    // a picture is drawn inside its anchor cell's block (or the cell alone),
    // cut at the table's edge, however far its anchor reaches.
    if (picture.width > 0 && picture.height > 0) {
      int lastRow = picture.row, lastCol = picture.col;
      // The reach widens to the whole block only when the anchor is the block's top-left cell. For
      // example, 300 x 200 at (0, 0) over a 2 x 2 block of 64 x 22 cells keeps a 128 x 44 part.
      if (const velmaris::MergedBlock block = blockAt(picture.row, picture.col);
          block.row == picture.row && block.col == picture.col) {
        lastRow = block.row + block.rows - 1;
        lastCol = block.col + block.cols - 1;
      }
      const auto span = [](const std::vector<std::int64_t>& edges, int first, int last) {
        return edges[static_cast<std::size_t>(last) + 1] - edges[static_cast<std::size_t>(first)];
      };
      const QSize part(static_cast<int>(std::min<std::int64_t>(picture.width, span(colEdges, picture.col, lastCol))),
                       static_cast<int>(std::min<std::int64_t>(picture.height, span(rowEdges, picture.row, lastRow))));
      image = StretchedPart(image, QSize(picture.width, picture.height), part);
    }
    pictures_.insert(key(picture.row, picture.col), image);
  }
  endResetModel();
}

velmaris::MergedBlock TableModel::blockAt(int row, int col) const {
  // Cells past the table's end are answered as 1 x 1 without a lookup.
  const velmaris::MergedBlock* block =
      row < table_.rowCount() && col < table_.colCount() ? table_.merged.find(row, col) : nullptr;
  if (!block) return {row, col, 1, 1};
  // The block is cut at the table's edge: a 5-row block starting at row 8 of a 10-row table gives
  // 2 rows.
  return {block->row, block->col, std::min(block->rows, table_.rowCount() - block->row),
          std::min(block->cols, table_.colCount() - block->col)};
}

QString TableModel::cellText(int row, int col) const {
  if (row < 0 || col < 0 || row >= table_.rowCount() || col >= table_.colCount()) return {};
  // Every cell of a block reads the block's top-left text.
  const velmaris::MergedBlock block = blockAt(row, col);
  return FromUtf8(table_.cell(block.row, block.col));
}

void TableModel::setCurrentRow(int row) {
  // Setting the same row again sends no signal. Otherwise the old row loses its colour and the new
  // one gains it; rowChanged ignores a row outside the table.
  if (row == currentRow_) return;
  const int old = currentRow_;
  currentRow_ = row;
  rowChanged(old, {Qt::BackgroundRole});
  rowChanged(row, {Qt::BackgroundRole});
}

void TableModel::rowChanged(int row, const QList<int>& roles) {
  if (row < 0 || row >= table_.rowCount() || table_.colCount() == 0) return;
  emit dataChanged(index(row, 0), index(row, table_.colCount() - 1), roles);
}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.rowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.colCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      // Imported line breaks are CR LF; a lone CR would be drawn as a box.
      QString text = FromUtf8(table_.cell(row, col));
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      return text;
    }
    case Qt::EditRole:
      // The edit text keeps CR LF, so an editor committed unchanged matches the stored text in
      // setData.
      return FromUtf8(table_.cell(row, col));
    case Qt::TextAlignmentRole: {
      Qt::Alignment vertical = Qt::AlignTop;
      if (table_.verticalAlignment == velmaris::VerticalAlignment::Center)
        vertical = Qt::AlignVCenter;
      else if (table_.verticalAlignment == velmaris::VerticalAlignment::Bottom)
        vertical = Qt::AlignBottom;
      return QVariant::fromValue(Qt::AlignLeft | vertical);
    }
    case Qt::BackgroundRole:
      if (row == currentRow_) return kCurrentRowColor;
      return {};
    case PictureRole: {
      auto it = pictures_.constFind(key(row, col));
      if (it != pictures_.constEnd()) return *it;
      return {};
    }
    default:
      return {};
  }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  std::string text = value.toString().toStdString();
  // Unchanged text writes nothing and emits nothing, but still counts as accepted.
  if (text == table_.cell(index.row(), index.column())) return true;
  table_.setCell(index.row(), index.column(), text);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Every valid cell is editable, including the non-corner cells of a merged block.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
