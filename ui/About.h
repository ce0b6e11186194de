#pragma once
// The About window: names the program and its version, lists the
// calculators, shows the illustration and the logo, three credit lines and a
// disclaimer. Created hidden once; each exec() shows it modally, re-centred,
// with the focus on "Затвори". Enter and Space close it, Esc does not.

#include <QDialog>

namespace Ui {
class AboutForm;
}

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);
  ~TAboutForm() override;

 private:
  Ui::AboutForm* ui_;
};
