#include "support/WindowFixture.h"

#include <QtTest>

namespace velmaris::testing {

TApplication& App() { return *static_cast<TApplication*>(QApplication::instance()); }

std::unique_ptr<TForm1> OpenMainWindow() {
  auto form = std::make_unique<TForm1>(App());
  form->show();
  // The offscreen platform activates every window it shows, the splash too
  // (it ignores Qt::WindowDoesNotAcceptFocus), so ask for the main window and
  // wait until the application has made it the active one.
  form->activateWindow();
  if (!QTest::qWaitFor([&] { return form->isActiveWindow(); }))
    qWarning("the main window did not become active");
  return form;
}

void ShowPage(QWidget* window, const QString& pageName) {
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("AdvPageControl1"));
  QWidget* page = window->findChild<QWidget*>(pageName);
  if (!pages || !page) {
    qWarning("no page %s", qPrintable(pageName));
    return;
  }
  pages->setCurrentWidget(page);
}

QHash<QString, QString> EditTexts(QWidget* window) {
  QHash<QString, QString> texts;
  for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    if (!edit->objectName().isEmpty()) texts.insert(edit->objectName(), edit->text());
  }
  return texts;
}

}  // namespace velmaris::testing
