#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "ui/Placement.h"
#include "ui/Platform.h"

namespace velmaris::ui {

namespace {

// Runs a box modally and then gives the activation and the keyboard focus
// back to the window and control that had them, as a system message box
// does; not every window manager (nor the offscreen platform) would.
int ExecAndRestore(QMessageBox& box) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const int result = box.exec();
  if (active && active->isVisible() && !(active->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
    active->activateWindow();
    if (focus && focus->isVisible()) focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  return result;
}

// A message box's title bar: its caption and a close button, no minimise or
// maximise button (a fixed-size box has nothing to maximise, and a minimised
// modal box would leave the program blocked behind nothing to click).
void BoxTitleBar(QMessageBox& box) {
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  RefuseMinimising(&box);
}

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  name = name.toLower();
  name[0] = name[0].toUpper();
  return name;
}

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text) {
  if (platform::ShowSystemErrorBox(owner, caption, text, false)) return;
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  BoxTitleBar(box);
  box.setWindowModality(Qt::ApplicationModal);
  ExecAndRestore(box);
}

void ShowDomainErrorBox(const QString& caption, const QString& text) {
  if (platform::ShowSystemErrorBox(nullptr, caption, text, true)) return;
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  BoxTitleBar(box);
  box.setWindowModality(Qt::ApplicationModal);
  // Owned by no window, so nothing makes the window manager stack it above a
  // main window kept on top; it is brought to the foreground instead.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  ExecAndRestore(box);
}

bool AskExit(QWidget* owner) {
  if (const auto answer = platform::AskSystemExitQuestion(owner)) return *answer;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), QStringLiteral("Изход?"),
                  QMessageBox::NoButton, owner);
  BoxTitleBar(box);
  box.setWindowModality(Qt::ApplicationModal);
  // One role for both keeps them in the order added whatever button layout
  // the platform theme prefers (GNOME's would put No first).
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
  yes->setObjectName(QStringLiteral("yesButton"));
  no->setObjectName(QStringLiteral("noButton"));
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  ExecAndRestore(box);
  return box.clickedButton() == yes;
}

}  // namespace velmaris::ui
