#include "ui/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmaris::ui {

QString ApplicationTitle(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ShowDomainErrorBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool AskExit(QWidget* owner) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), QStringLiteral("Изход?"),
                  QMessageBox::NoButton, owner);
  box.setWindowModality(Qt::ApplicationModal);
  // One role for both keeps them in the order added whatever button layout
  // the platform theme prefers (GNOME's would put No first).
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
  yes->setObjectName(QStringLiteral("yesButton"));
  no->setObjectName(QStringLiteral("noButton"));
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace velmaris::ui
