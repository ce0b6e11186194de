/*
 * Answers the modal dialogs a test provokes: a timer calls poll every 10 ms, which takes the
 * active modal widget, hands each new one to the oldest queued handler, and otherwise records it
 * in unexpected_ and closes it. handled_ remembers widgets already dealt with, because a dialog
 * stays the active modal widget across many polls. Describe and Press are the helpers expectBox
 * uses to read a message box and answer it by button text.
 */
#include "support/DialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

namespace velmaris::testing {

namespace {

QString ButtonText(const QAbstractButton* button) {
  return button ? button->text() : QString();
}

}  // namespace

// Builds a throwaway box and adds the standard Ok button, so the label comes from whatever Qt
// translation is loaded at the moment of the call.
QString OkLabel() {
  QMessageBox box;
  return box.addButton(QMessageBox::Ok)->text();
}

SeenBox Describe(QMessageBox* box) {
  SeenBox seen;
  seen.caption = box->windowTitle();
  seen.text = box->text();
  seen.icon = box->icon();
  QList<QAbstractButton*> buttons = box->buttons();
  // Sorts by each button's on-screen x position, so SeenBox::buttons lists texts left to right as
  // shown, whatever order buttons() returns.
  std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
    return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
  });
  for (QAbstractButton* b : buttons) seen.buttons << b->text();
  seen.defaultButton = ButtonText(box->defaultButton());
  seen.escapeButton = ButtonText(box->escapeButton());
  seen.modality = box->windowModality();
  seen.owner = box->parentWidget();
  return seen;
}

void Press(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == text) {
      b->click();
      return;
    }
  }
  // Reached only when no button text matched; QFAIL records the failure and returns from this
  // function.
  QFAIL(qPrintable(QStringLiteral("no button '%1' on the box '%2'").arg(text, box->text())));
}

DialogDriver::DialogDriver() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &DialogDriver::poll);
  // The timer fires inside any running event loop, including a dialog's own exec loop, so a
  // blocked test still gets polled.
  timer_.start();
}

DialogDriver::~DialogDriver() = default;

void DialogDriver::expect(Handler handler) { handlers_.append(std::move(handler)); }

void DialogDriver::expectBox(SeenBox* seen, const QString& button) {
  expect([seen, button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      qWarning("expected a message box, got %s", modal->metaObject()->className());
      // A modal widget that is not a message box is still rejected, so its exec returns and the
      // test does not hang.
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    *seen = Describe(box);
    Press(box, button);
  });
}

void DialogDriver::reset() {
  handlers_.clear();
  unexpected_.clear();
}

void DialogDriver::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  // QPointer entries turn null once their widget is deleted; pruning them keeps the list short and
  // leaves no stale entry for a later widget.
  handled_.removeAll(nullptr);
  if (handled_.contains(modal)) return;
  handled_.append(modal);
  if (!handlers_.isEmpty()) {
    // The handler is removed from the queue before it runs, so a modal it opens is given to the
    // next handler on a nested poll.
    handlers_.takeFirst()(modal);
    return;
  }
  QString what = QStringLiteral("%1 '%2'").arg(QString::fromLatin1(modal->metaObject()->className()),
                                              modal->windowTitle());
  if (auto* box = qobject_cast<QMessageBox*>(modal)) what += QStringLiteral(": ") + box->text();
  unexpected_ << what;
  // done(Rejected) ends a dialog's exec loop; any other modal widget can only be closed.
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->done(QDialog::Rejected);
  else
    modal->close();
}

}  // namespace velmaris::testing
