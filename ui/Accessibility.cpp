/*
 * Gives screen readers and magnifiers correct roles and geometry for a few of the program's widget
 * classes, through a factory Qt consults by class name whenever it builds an accessible interface.
 * TForm1 becomes a window and PictureBox a graphic. WrappingTabBar gets a list interface that
 * creates one interface per tab on demand and caches its registered id by index. Each tab
 * interface reads its state, text and rectangle live from the bar, so it follows changes to the
 * tabs without extra bookkeeping.
 */
#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "ui/PageControl.h"

namespace velmaris::ui {
namespace {

// One tab of the wrapping strip. Qt's own tab interface takes its place from
// QTabBar::tabRect(), the single row the base class would lay out, so a
// screen reader or magnifier would point beside the tab actually drawn.
class WrappedTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  WrappedTabAccessible(WrappingTabBar* bar, int index) : bar_(bar), index_(index) {}

  int index() const { return index_; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QObject* object() const override { return nullptr; }
  // The bar is held through a QPointer, so this turns false once the bar is destroyed or once tabs
  // are removed below this index; every getter checks it first and returns empty values.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = index_ == bar_->currentIndex();
    // Focused only when this tab is the current one and the strip itself holds the keyboard focus.
    s.focused = s.selected && bar_->hasFocus();
    s.invisible = !bar_->isVisible();
    s.disabled = !bar_->isTabEnabled(index_);
    return s;
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = bar_->wrappedTabRect(index_);
    // wrappedTabRect is in the bar's own coordinates, while accessibility clients expect screen
    // coordinates, so only the top-left corner is mapped and the size is kept.
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return bar_->tabText(index_);
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Pressing selects the tab, just as a click on it would.
    if (isValid() && name == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<WrappingTabBar> bar_;
  int index_;
};

// The strip lists its tabs and nothing else: the scroll buttons Qt keeps as
// children never show, since the tabs wrap instead.
class WrappingTabBarAccessible : public QAccessibleWidget {
 public:
  explicit WrappingTabBarAccessible(WrappingTabBar* bar)
      : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~WrappingTabBarAccessible() override {
    // The tab interfaces were registered with QAccessible, so they are released here by id along
    // with the strip's interface.
    for (const QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // An id of 0 from value() means no interface exists yet for this index. One is made and
    // registered, so asking for child(2) twice gives the same interface.
    if (const QAccessible::Id id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
    auto* tab = new WrappedTabAccessible(bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Only a tab of this strip passes the role and parent checks, and the static_cast below relies
    // on that.
    if (!child || child->role() != QAccessible::PageTab || child->parent() != this) return -1;
    return static_cast<const WrappedTabAccessible*>(child)->index();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // x and y are screen coordinates, matching rect(); the tabs are scanned in index order and the
    // first hit wins.
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* tab = child(i); tab->rect().contains(x, y)) return tab;
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
  }

 private:
  WrappingTabBar* bar() const { return static_cast<WrappingTabBar*>(widget()); }

  // Mutable because the const child() fills the cache.
  mutable QHash<int, QAccessible::Id> tabs_;
};

// Qt asks the factory for each class of an object's hierarchy, most derived
// first, so returning nothing leaves every other widget to Qt's own.
QAccessibleInterface* RoleFactory(const QString& className, QObject* object) {
  // Objects that are not widgets are left to Qt.
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (className == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
  if (className == QLatin1String("PictureBox"))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (className == QLatin1String("WrappingTabBar"))
    return new WrappingTabBarAccessible(static_cast<WrappingTabBar*>(widget));
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  // Guards against installing the same factory twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(RoleFactory);
}

}  // namespace velmaris::ui
