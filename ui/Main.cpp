#include "ui/Main.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "calc/interpolation.h"
#include "calc/quadratic.h"
#include "calc/slope.h"
#include "calc/unit.h"
#include "ui/About.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Platform.h"
#include "ui/Splash.h"
#include "ui_Main.h"

namespace {

template <std::size_t N>
std::array<std::string, N> Texts(const std::array<const QLineEdit*, N>& boxes) {
  std::array<std::string, N> texts;
  for (std::size_t i = 0; i < N; ++i) texts[i] = boxes[i]->text().toStdString();
  return texts;
}

template <std::size_t N>
std::array<std::string_view, N> Views(const std::array<std::string, N>& texts) {
  std::array<std::string_view, N> views;
  for (std::size_t i = 0; i < N; ++i) views[i] = texts[i];
  return views;
}

// Every text the program puts into a box goes through here. QLineEdit
// leaves the cursor after the last character on setText, so a text wider
// than its box would show its end: a result read as a different number, with
// nothing to say it is cut. The box is scrolled back to its first character,
// as a Windows edit box shows a text set by its program.
void ShowText(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(0);
}

// Writes each result into the box of its name the moment the calculation
// gives it.
velmaris::OutputSink WriteTo(std::initializer_list<std::pair<const char*, QLineEdit*>> boxes) {
  QHash<QString, QLineEdit*> byName;
  for (const auto& [name, box] : boxes) byName.insert(QString::fromLatin1(name), box);
  return [byName](const velmaris::Output& output) {
    QLineEdit* box = byName.value(QString::fromLatin1(output.name));
    if (!box) throw std::logic_error(std::string("no box for the result ") + output.name);
    ShowText(box, QString::fromStdString(output.text));
  };
}

}  // namespace

TForm1::TForm1(TApplication& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(new Ui::Form1) {
  ui_->setupUi(this);
  // The layout's own texts are written by the program too.
  for (QLineEdit* box : findChildren<QLineEdit*>()) ShowText(box, box->text());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(484, 491);
  velmaris::ui::KeepCentred(this, /*everyShowing=*/false);
  // The window itself holds the focus at first, so that no control has it
  // and Enter does nothing until the user clicks into the window.
  setFocusPolicy(Qt::ClickFocus);
  ui_->AdvStringGrid1->setDesign(50, 3, 64, 22);
  ui_->AdvStringGrid2->setDesign(50, 3, 120, 22);
  ui_->AdvPageControl1->setCurrentIndex(0);
  defaultButtons_ = {{ui_->AdvTabSheet1, ui_->Run1_BitBtn}, {ui_->AdvTabSheet2, ui_->run3_BitBtn},
                     {ui_->AdvTabSheet3, ui_->U_BitBtn},    {ui_->AdvTabSheet5, ui_->BitBtn13},
                     {ui_->AdvTabSheet6, ui_->BitBtn2},     {ui_->AdvTabSheet7, ui_->BitBtn14}};
  for (QPushButton* button : std::as_const(defaultButtons_)) button->setDefault(true);
  wireHandlers();
  setTabOrder();

  // The splash comes up as the layout finishes loading, before the imports.
  (new TSplash(this))->FadeIn();
  app_.RunGuarded([this] { FormCreate(); });
  AboutForm = new TAboutForm(this);
}

TForm1::~TForm1() { delete ui_; }

template <typename Sender, typename Signal>
void TForm1::on(Sender* sender, Signal signal, void (TForm1::*handler)()) {
  connect(sender, signal, this,
          [this, handler] { app_.RunGuarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::wireHandlers() {
  on(ui_->Run1_BitBtn, &QPushButton::clicked, &TForm1::Run1_BitBtnClick);
  on(ui_->run3_BitBtn, &QPushButton::clicked, &TForm1::run3_BitBtnClick);
  on(ui_->U_BitBtn, &QPushButton::clicked, &TForm1::U_BitBtnClick);
  on(ui_->BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
  on(ui_->BitBtn14, &QPushButton::clicked, &TForm1::BitBtn14Click);
  on(ui_->AdvStringGrid1, &TableGrid::gridClick, &TForm1::AdvStringGrid1Click);
  on(ui_->AdvStringGrid2, &TableGrid::gridClick, &TForm1::AdvStringGrid1Click);
  on(ui_->BitBtn10, &QPushButton::clicked, &TForm1::BitBtn10Click);
  on(ui_->CheckBox3, &QCheckBox::clicked, &TForm1::CheckBox3Click);
  on(ui_->BitBtn11, &QPushButton::clicked, &TForm1::BitBtn11Click);
}

// Tab visits "За програмата", "Изход", the tab strip, the shown page's
// controls in the page's order, then "Отгоре". Set here rather than in the
// layout: the pages' controls are descendants of the tab control, which Qt's
// tab-order rules treat as one compound stop whose focus proxy is the strip.
// So the tab control is made no stop at all, and the strip a stop of its own.
void TForm1::setTabOrder() {
  QWidget* strip = ui_->AdvPageControl1->tabBar();
  ui_->AdvPageControl1->setFocusProxy(nullptr);
  ui_->AdvPageControl1->setFocusPolicy(Qt::NoFocus);
  strip->setFocusPolicy(Qt::StrongFocus);  // a click on a tab focuses the strip, as on Windows
  const QList<QWidget*> chain{
      ui_->BitBtn10, ui_->BitBtn11, strip,
      // single interpolation
      ui_->y1_Edit, ui_->y4_Edit, ui_->y2_Edit, ui_->out1_Edit, ui_->y3_Edit, ui_->y5_Edit,
      ui_->Run1_BitBtn,
      // fourfold interpolation
      ui_->x1_Edit, ui_->x2_Edit, ui_->x3_Edit, ui_->x4_Edit, ui_->x5_Edit, ui_->x6_Edit,
      ui_->x7_Edit, ui_->x8_Edit, ui_->x9_Edit, ui_->x10_Edit, ui_->x11_Edit, ui_->x12_Edit,
      ui_->x13_Edit, ui_->x14_Edit, ui_->x15_Edit, ui_->run3_BitBtn,
      // quadratic equation
      ui_->a_Edit, ui_->b_Edit, ui_->c_Edit, ui_->z1_Edit, ui_->z2_Edit, ui_->U_BitBtn,
      // unit converter
      ui_->AdvStringGrid1, ui_->BitBtn13, ui_->in_Edit, ui_->out_Edit, ui_->CheckBox1,
      // slope converter
      ui_->BitBtn2, ui_->arc_Edit, ui_->s_Edit, ui_->h_Edit, ui_->i_Edit,
      // degrees to percent
      ui_->Edit3, ui_->Edit4, ui_->BitBtn14,
      // volumetric weights
      ui_->AdvStringGrid2,
      ui_->CheckBox3};
  for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::FormCreate() {
  ui_->AdvStringGrid1->importFile("data.xls", app_.NumberLocale());
  ui_->AdvStringGrid2->importFile("data2.xls", app_.NumberLocale());
}

void TForm1::Run1_BitBtnClick() {
  const auto texts = Texts<5>({ui_->y1_Edit, ui_->y2_Edit, ui_->y3_Edit, ui_->y4_Edit, ui_->y5_Edit});
  velmaris::InterpolateSingle(Views(texts), app_.DecimalSeparator(),
                              WriteTo({{"out", ui_->out1_Edit}}));
}

void TForm1::run3_BitBtnClick() {
  const auto texts =
      Texts<10>({ui_->x1_Edit, ui_->x2_Edit, ui_->x3_Edit, ui_->x4_Edit, ui_->x5_Edit,
                 ui_->x7_Edit, ui_->x8_Edit, ui_->x12_Edit, ui_->x13_Edit, ui_->x15_Edit});
  velmaris::InterpolateFourfold(
      Views(texts), app_.DecimalSeparator(),
      WriteTo({{"x6", ui_->x6_Edit}, {"x9", ui_->x9_Edit}, {"x11", ui_->x11_Edit},
               {"x14", ui_->x14_Edit}, {"p1", ui_->p1_Edit}, {"p2", ui_->p2_Edit},
               {"x10", ui_->x10_Edit}}));
}

void TForm1::U_BitBtnClick() {
  const auto texts = Texts<3>({ui_->a_Edit, ui_->b_Edit, ui_->c_Edit});
  velmaris::RunQuadratic(
      Views(texts), app_.DecimalSeparator(),
      [this](const std::string& message) { app_.ReportDomainError(message); },
      WriteTo({{"x1", ui_->z1_Edit}, {"x2", ui_->z2_Edit}}));
}

void TForm1::BitBtn2Click() {
  const auto texts = Texts<2>({ui_->h_Edit, ui_->s_Edit});
  velmaris::RunSlope(Views(texts), app_.DecimalSeparator(),
                     WriteTo({{"p", ui_->i_Edit}, {"alpha", ui_->arc_Edit}}));
}

void TForm1::BitBtn14Click() {
  const auto texts = Texts<1>({ui_->Edit3});
  velmaris::RunDegrees(Views(texts), app_.DecimalSeparator(), WriteTo({{"q", ui_->Edit4}}));
}

void TForm1::AdvStringGrid1Click() {
  const TableGrid* units = ui_->AdvStringGrid1;
  velmaris::RunConvert(
      ui_->in_Edit->text().toStdString(),
      [units] { return units->GetCellEx(2, units->GetRowEx()).toStdString(); },
      ui_->CheckBox1->isChecked(), app_.DecimalSeparator(), WriteTo({{"result", ui_->out_Edit}}));
}

void TForm1::BitBtn10Click() {
  AboutForm->exec();
  // The owner of a closed modal window becomes active again. Not every window
  // manager (nor the offscreen platform) does this by itself, and the hidden
  // About window would otherwise stay the active one and own the next error
  // dialog.
  activateWindow();
}

void TForm1::CheckBox3Click() {
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, ui_->CheckBox3->isChecked());
  // setWindowFlags() goes through setParent(): on X11 it destroys the native
  // window and maps a new one, which the window manager then activates.
  // Telling the existing native window instead changes it in place: Qt's xcb
  // plugin asks the window manager to add or remove _NET_WM_STATE_ABOVE.
  // Checked under Xvfb with Openbox: same window id, same position, the
  // active window unchanged, _NET_WM_STATE_ABOVE set and cleared. The limit:
  // on X11 the window manager decides; one without _NET_WM_STATE_ABOVE
  // support (or none at all, a bare X server) records nothing and the
  // window's stacking does not change. Dialogs owned by the window are
  // transient for it, so they still come above it.
  overrideWindowFlags(flags);
  // Windows: the native topmost state of the same window, set in place.
  if (velmaris::ui::platform::SetStayOnTop(this, ui_->CheckBox3->isChecked())) return;
  if (QWindow* window = windowHandle()) window->setFlags(flags);
}

void TForm1::BitBtn11Click() {
  if (velmaris::ui::AskExit(this)) close();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // Enter reaches the window from edit boxes, the tab strip and check boxes
  // (they ignore it); a push button with the focus takes it for itself.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus == this || !isAncestorOf(focus)) return;
  if (auto* button = qobject_cast<QPushButton*>(focus)) {
    button->click();
    return;
  }
  for (QWidget* w = focus; w && w != this; w = w->parentWidget())
    if (qobject_cast<QAbstractItemView*>(w)) return;  // a grid keeps its Enter
  if (QPushButton* button = defaultButtons_.value(ui_->AdvPageControl1->currentWidget()))
    button->click();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  setFocus(Qt::OtherFocusReason);
}
