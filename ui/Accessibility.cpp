#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace velmaris::ui {
namespace {

// Qt asks the factory for each class of an object's hierarchy, most derived
// first, so returning nothing leaves every other widget to Qt's own.
QAccessibleInterface* RoleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (className == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
  if (className == QLatin1String("PictureBox"))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(RoleFactory);
}

}  // namespace velmaris::ui
