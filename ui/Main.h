#pragma once
// The main window Form1: twelve pages (six calculators, two tables, the
// reference pictures) and, below them, "За програмата", "Отгоре" and
// "Изход". The handlers read their boxes, call the calculation and write the
// results; an error ends a handler where it is raised and is shown by the
// application's error dialog.

#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;
class TAboutForm;
class TApplication;

namespace Ui {
class Form1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Loads the layout, fades the splash in, runs FormCreate (the two table
  // imports; an error is shown and the rest skipped) and creates the About
  // window hidden.
  explicit TForm1(TApplication& app, QWidget* parent = nullptr);
  ~TForm1() override;

  TAboutForm* aboutForm() const { return AboutForm; }

  void FormCreate();
  void Run1_BitBtnClick();
  void run3_BitBtnClick();
  void U_BitBtnClick();
  void BitBtn2Click();
  void BitBtn14Click();
  void AdvStringGrid1Click();
  void BitBtn10Click();
  void CheckBox3Click();
  void BitBtn11Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void wireHandlers();
  void setTabOrder();
  // Connects `signal` of `sender` to `handler`, run inside the application's
  // catch so that an error never unwinds through Qt's frames.
  template <typename Sender, typename Signal>
  void on(Sender* sender, Signal signal, void (TForm1::*handler)());

  TApplication& app_;
  Ui::Form1* ui_;
  TAboutForm* AboutForm = nullptr;
  // The page each calculate button serves as the default button for Enter.
  QHash<QWidget*, QPushButton*> defaultButtons_;
  bool shownOnce_ = false;
};
