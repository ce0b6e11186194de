#include "ui/PageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QToolButton>

namespace {

constexpr int kCaptionPadding = 6;  // each side of a caption, as Windows tabs
constexpr int kSideMargin = 2;      // the strip starts 2 px in from the control's edge
constexpr int kSelectedLift = 2;    // the tab shown stands 2 px taller and wider

}  // namespace

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent) {
  setObjectName(QStringLiteral("AdvPageControlTabs"));
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
  setExpanding(false);
  setDrawBase(false);
  setMovable(false);
  setAccessibleName(QStringLiteral("Страници"));
  // The scroll buttons never show (the tabs wrap), yet accessibility lists
  // them among the tabs; their names are said in the window's language.
  for (auto* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (button->objectName() == QLatin1String("ScrollLeftButton"))
      button->setAccessibleName(QStringLiteral("Превъртане наляво"));
    else if (button->objectName() == QLatin1String("ScrollRightButton"))
      button->setAccessibleName(QStringLiteral("Превъртане надясно"));
  }
}

int WrappingTabBar::availableWidth() const {
  const int width = parentWidget() ? parentWidget()->width() : this->width();
  return width - 2 * kSideMargin;
}

int WrappingTabBar::captionWidth(int index) const {
  return fontMetrics().horizontalAdvance(tabText(index)) + 2 * kCaptionPadding;
}

QVector<QVector<int>> WrappingTabBar::rows() const {
  QVector<QVector<int>> result;
  const int available = availableWidth();
  int used = 0;
  for (int i = 0; i < count(); ++i) {
    const int w = captionWidth(i);
    if (result.isEmpty() || (used + w > available && used > 0)) {
      result.append(QVector<int>());
      used = 0;
    }
    result.back().append(i);
    used += w;
  }
  return result;
}

int WrappingTabBar::rowCount() const { return static_cast<int>(rows().size()); }

QRect WrappingTabBar::wrappedTabRect(int index) const {
  const auto allRows = rows();
  const int n = static_cast<int>(allRows.size());
  int selectedRow = 0;
  for (int r = 0; r < n; ++r)
    if (allRows[r].contains(currentIndex())) selectedRow = r;
  for (int r = 0; r < n; ++r) {
    const QVector<int>& row = allRows[r];
    if (!row.contains(index)) continue;
    // Rows rotate so that the selected one is at the bottom, by the page.
    const int fromBottom = (r - selectedRow + n) % n;
    const int top = kSelectedLift + (n - 1 - fromBottom) * kRowHeight;
    // A full row is stretched across the strip; the last one keeps its widths
    // unless there is only one row, like a ragged-right Windows strip.
    int natural = 0;
    for (int i : row) natural += captionWidth(i);
    const bool stretch = n > 1;
    const int extra = stretch ? availableWidth() - natural : 0;
    int x = kSideMargin;
    for (int k = 0; k < row.size(); ++k) {
      int w = captionWidth(row[k]);
      if (stretch) w += extra / static_cast<int>(row.size()) + (k < extra % row.size() ? 1 : 0);
      if (row[k] == index) return QRect(x, top, w, kRowHeight);
      x += w;
    }
  }
  return {};
}

QSize WrappingTabBar::sizeHint() const {
  return {availableWidth() + 2 * kSideMargin, kSelectedLift + rowCount() * kRowHeight};
}

QSize WrappingTabBar::minimumSizeHint() const { return sizeHint(); }

void WrappingTabBar::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  updateGeometry();
  update();
}

int WrappingTabBar::wrappedTabAt(const QPoint& pos) const {
  for (int i = 0; i < count(); ++i) {
    QRect r = wrappedTabRect(i);
    if (i == currentIndex()) r.adjust(-kSelectedLift, -kSelectedLift, kSelectedLift, 0);
    if (r.contains(pos)) return i;
  }
  return -1;
}

void WrappingTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Button);
  const QColor edge = palette().color(QPalette::Mid);
  const QColor light = palette().color(QPalette::Light);
  p.fillRect(rect(), palette().color(QPalette::Window));
  auto drawTab = [&](int i) {
    const bool selected = i == currentIndex();
    QRect r = wrappedTabRect(i);
    if (selected) r.adjust(-kSelectedLift, -kSelectedLift, kSelectedLift, 1);
    p.fillRect(r.adjusted(1, 1, -1, 0), selected ? PageControl::activeTabColor() : face);
    p.setPen(light);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.setPen(edge);
    p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 1);
    p.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, tabText(i));
    if (selected && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = r.adjusted(3, 3, -3, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  };
  for (int i = 0; i < count(); ++i)
    if (i != currentIndex()) drawTab(i);
  // The page's 3-D edge runs along the foot of the strip, under the tabs of
  // the row next to the page too; only the tab shown, drawn over it below,
  // opens into its page.
  p.setPen(edge);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  if (currentIndex() >= 0) drawTab(currentIndex());
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const int index = wrappedTabAt(event->position().toPoint());
  if (index >= 0) {
    setCurrentIndex(index);
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    tabLayoutChange();
  }
  event->accept();
}

// The base class would track a press on its own (single-row) tab rectangles.
void WrappingTabBar::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void WrappingTabBar::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new WrappingTabBar(this)) {
  setTabBar(bar_);
  // The page stack sits between the tab control and its pages in the
  // accessibility tree; a name keeps a screen reader from saying "unlabelled".
  if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
    stack->setAccessibleName(QStringLiteral("Съдържание на страницата"));
  // Ctrl+Tab and Ctrl+Shift+Tab change the page wherever the focus is inside
  // the control. QTabWidget's own handling waits for the key to come up from
  // the focused child, and a grid keeps every key it is given.
  const auto cycle = [this](int step) {
    if (count() > 1) setCurrentIndex((currentIndex() + step + count()) % count());
  };
  auto* forward = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this, this, [cycle] { cycle(1); });
  forward->setContext(Qt::WidgetWithChildrenShortcut);
  // One real Ctrl+Shift+Tab under X11 comes as Backtab with Ctrl and Shift,
  // and Qt matches it against every reading of it: Ctrl+Shift+Tab,
  // Ctrl+Shift+Backtab and Ctrl+Backtab. A synthesised event carries no
  // native key data and matches only what it names. With all three readings
  // bound, a real key event is ambiguous: Qt then activates no shortcut, it
  // signals one of them as ambiguous, once per press. Each press still means
  // exactly one step back, so both signals take it.
  auto* back = new QShortcut(this);
  back->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                 QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
  back->setContext(Qt::WidgetWithChildrenShortcut);
  connect(back, &QShortcut::activated, this, [cycle] { cycle(-1); });
  connect(back, &QShortcut::activatedAmbiguously, this, [cycle] { cycle(-1); });
  // The rows rotate when the page changes, and their height can change with it.
  connect(bar_, &QTabBar::currentChanged, bar_, [this] {
    bar_->updateGeometry();
    bar_->update();
  });
}

void PageControl::resizeEvent(QResizeEvent* event) {
  bar_->updateGeometry();
  QTabWidget::resizeEvent(event);
}

void PageControl::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  if (QWidget* page = widget(index)) {
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
  }
}
