#include "ui/About.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>

#include "ui/Placement.h"
#include "ui_About.h"

namespace {

// What the window does around its contents, kept out of the class so the
// window's interface stays a plain dialog: every showing has the focus on
// "Затвори", and Esc does nothing
// (the window has no cancel button). reject() is left alone so Alt+F4 and
// the window manager's close still close it.
class AboutBehaviour : public QObject {
 public:
  AboutBehaviour(QDialog* dialog, QWidget* focus) : QObject(dialog), dialog_(dialog), focus_(focus) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      focus_->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QDialog* dialog_;
  QWidget* focus_;
};

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent), ui_(new Ui::AboutForm) {
  ui_->setupUi(this);
  // A caption and nothing else: no icon, system menu or title-bar buttons.
  // On X11 this becomes Motif hints asking for a title and a border only.
  // What a window manager makes of them is its own: Openbox reads only
  // "no title bar" from them and still draws the icon and the minimise,
  // maximise and close buttons (docs/screenshots/desktop-about.png). There
  // maximise does nothing (the window has a fixed size), close closes the
  // window as Alt+F4 does, and minimise, which Openbox applies to the main
  // window as well, is undone at once (RefuseMinimising below).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(268, 671);
  // Centred in the work area of its screen each time it is shown.
  velmaris::ui::KeepCentred(this, /*everyShowing=*/true);
  velmaris::ui::RefuseMinimising(this);
  setModal(true);

  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  // Sizes in pixels as 96 dpi gives them (10 points = 13 px, 8 points =
  // 11 px), so the fixed layout holds whatever the screen's dpi.
  for (QLabel* label : findChildren<QLabel*>()) {
    QFont font = label->font();
    font.setPixelSize(label == ui_->Label9 ? 11 : 13);
    label->setFont(font);
  }

  QPalette grey = ui_->Label9->palette();
  grey.setColor(QPalette::WindowText, QColor(109, 109, 109));
  ui_->Label9->setPalette(grey);

  // The list and the credit lines share one centre line, 137 pixels from
  // the left; each label is as wide as its text so none is cut off.
  constexpr int kCentreLine = 137;
  for (QLabel* label : {ui_->Label6, ui_->Label7, ui_->Label8, ui_->Label12, ui_->Label13,
                        ui_->Label10, ui_->Label11, ui_->Label3, ui_->Label2, ui_->Label1}) {
    const int w = label->sizeHint().width();
    label->setGeometry(kCentreLine - w / 2, label->y(), w, label->height());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  // "v.3.0" keeps its right edge, the product name its left edge.
  ui_->Label4->resize(ui_->Label4->sizeHint().width(), ui_->Label4->height());
  const int right = ui_->Label5->geometry().right();
  ui_->Label5->setGeometry(right + 1 - ui_->Label5->sizeHint().width(), ui_->Label5->y(),
                           ui_->Label5->sizeHint().width(), ui_->Label5->height());

  installEventFilter(new AboutBehaviour(this, ui_->BitBtn2));
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutForm::~TAboutForm() { delete ui_; }
