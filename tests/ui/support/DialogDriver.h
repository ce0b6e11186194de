#pragma once
// Drives the modal dialogs a window test provokes. A test queues one handler
// per dialog it expects; a 10 ms poll inside whatever event loop is running
// (a dialog's own included) hands each new modal widget to the next handler.
// A modal widget that no handler claims is recorded as unexpected and closed,
// so a test fails instead of hanging.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace velmaris::testing {

// What a message box showed.
struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // texts, left to right
  QString defaultButton;
  QString escapeButton;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* owner = nullptr;  // the box's parent window
};

SeenBox Describe(QMessageBox* box);

// The label of a message box's standard OK button, as Qt gives it in the
// program's language ("Добре" with Qt's Bulgarian texts loaded).
QString OkLabel();

// Clicks the button of `box` whose text is `text` (OkLabel() for the
// standard Ok button). Fails the test (QVERIFY inside) when there is none.
void Press(QMessageBox* box, const QString& text);

class DialogDriver : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(QWidget* modal)>;

  DialogDriver();
  ~DialogDriver() override;

  // Queues a handler for the next modal widget.
  void expect(Handler handler);
  // Queues: record the message box into `seen`, then press `button`.
  void expectBox(SeenBox* seen, const QString& button = OkLabel());

  int pending() const { return static_cast<int>(handlers_.size()); }
  const QStringList& unexpected() const { return unexpected_; }
  // Forgets pending handlers and unexpected dialogs.
  void reset();

 private:
  void poll();

  QTimer timer_;
  QList<Handler> handlers_;
  QList<QPointer<QWidget>> handled_;
  QStringList unexpected_;
};

}  // namespace velmaris::testing
