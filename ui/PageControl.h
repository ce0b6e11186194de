#pragma once
// The main window's tab control: a QTabWidget whose tabs wrap into as many
// rows as their captions need, as a multi-line Windows tab control does. The
// row holding the tab shown always lies next to the page (the rows rotate);
// the tab shown is drawn in the active-caption light blue, the others in the
// button face colour. Ctrl+Tab and Ctrl+Shift+Tab cycle the pages with wrap
// while the focus is anywhere inside the control, a grid included.

#include <QTabBar>
#include <QTabWidget>
#include <QVector>

class WrappingTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit WrappingTabBar(QWidget* parent = nullptr);

  // Where tab `index` is drawn, for the current rows; empty when out of range.
  QRect wrappedTabRect(int index) const;
  int rowCount() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kRowHeight = 18;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void tabLayoutChange() override;

 private:
  // Tabs per row, in caption order; rows[r] lists tab indices.
  QVector<QVector<int>> rows() const;
  int availableWidth() const;
  int captionWidth(int index) const;
  int wrappedTabAt(const QPoint& pos) const;
};

class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageControl(QWidget* parent = nullptr);

  WrappingTabBar* wrappingTabBar() const { return bar_; }

  // The colour of the tab shown (clGradientActiveCaption).
  static QColor activeTabColor() { return QColor(0xB9, 0xD1, 0xEA); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Pages are painted in the window colour (button face), not in the lighter
  // panel colour the style gives the tab widget's frame.
  void tabInserted(int index) override;

 private:
  WrappingTabBar* bar_;
};
