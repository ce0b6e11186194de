// The main window under a long seeded run of random user actions: page
// changes, clicks on every button, check box and grid cell, moving keys and
// typing in the grids, hostile texts typed and pasted into every edit box,
// Enter, Esc and Tab. Every modal window that comes up is recognised,
// checked and dismissed (the exit question always with No). The program must
// survive the run, and afterwards, with the default texts put back, every
// calculator must give its default results again.
//
// VELMARIS_STRESS_SEED and VELMARIS_STRESS_ACTIONS override the seed and the
// number of actions, to replay or lengthen a run.

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>

#include "calc/numtext.h"
#include "calc/unit.h"
#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "support/WindowFixture.h"
#include "tables/import.h"
#include "ui/About.h"
#include "ui/PageControl.h"
#include "ui/TableGrid.h"

using velmaris::testing::App;
using velmaris::testing::Control;
using velmaris::testing::ShowPage;

namespace {

// These are the seed and the action count used when the environment variables are unset or not
// numbers.
constexpr std::uint64_t kDefaultSeed = 20260312;
constexpr int kDefaultActions = 12000;

// A missing or unparsable variable leaves ok false, so the fallback is returned; for example "abc"
// gives the fallback, while "0" gives 0.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  bool ok = false;
  const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? value : fallback;
}

// The texts the window starts with in every box that has one.
const QList<QPair<QString, QString>>& DefaultTexts() {
  // The list is built once. It is checked against the window at start-up and written back into the
  // boxes before the final check.
  static const QList<QPair<QString, QString>> texts{
      {"y1_Edit", "10"},  {"y4_Edit", "5"},    {"y2_Edit", "20"},   {"y3_Edit", "30"},
      {"y5_Edit", "15"},  {"x1_Edit", "6"},    {"x2_Edit", "7"},    {"x3_Edit", "8"},
      {"x4_Edit", "4"},   {"x5_Edit", "153"},  {"x7_Edit", "145"},  {"x8_Edit", "3"},
      {"x12_Edit", "2"},  {"x13_Edit", "140"}, {"x15_Edit", "135"}, {"a_Edit", "4"},
      {"b_Edit", "28"},   {"c_Edit", "5"},     {"h_Edit", "3"},     {"s_Edit", "5"},
      {"Edit3", "30"},    {"in_Edit", "1"}};
  return texts;
}

// Numbers at and beyond the ends of a double (and of the 80-bit working
// format), negative zero, and both decimal separators.
const QStringList& LimitNumbers() {
  // This list is drawn from by randomText (2 of its 10 cases) and by numbersAndCalculate (15% of
  // its boxes).
  static const QStringList numbers{
      "1.7976931348623157e308", "-1.7976931348623157e308", "1.7976931348623158e308",
      "1.797693134862316e308",  "1,7976931348623157e308",  "4.9e-324",
      "-4.9e-324",              "4,9e-324",                "5e-324",
      "2.4703282292062327e-324", "2.2250738585072014e-308", "1e309",
      "-1e309",                 "1e-400",                  "-0",
      "-0.0",                   "-0,0",                    "+0",
      "0",                      "1E308",                   "1e+308",
      "1.18973149535723176502e+4932", "1e4933",            "3.6451995318824746025e-4951",
      "123456789012345678901234567890", "0.000000000000000000000000000001",
      "9007199254740993",       "0.1",                     "1,5",
      "1.5",                    "1.5.5",                   "1,5,5",
      "1e",                     "e5",                      ".",
      ",",                      "-",                       "+",
      "1e-5",                   "-1",                      "NaN",
      "INF",                    "0x10",                    " 1",
      "1 ",                     "1 000",                   "$1"};
  return numbers;
}

// Texts no keyboard types as they are: NUL, lone surrogates, direction marks,
// other scripts' digits, combining marks, characters outside the BMP.
const QStringList& OddTexts() {
  // Lone surrogates here reach typeText as single units that have no matching key, so they are
  // sent with Key_unknown.
  static const QStringList texts{QString(QChar(0)) + "1",
                                 QString(QChar(0xD800)),
                                 QString(QChar(0xDC00)) + "5",
                                 QStringLiteral("\u200F12"),
                                 QStringLiteral("1\u00A05"),
                                 QStringLiteral("\uFF11\uFF12"),
                                 QStringLiteral("\u0661\u0662\u066B\u0663"),
                                 QStringLiteral("1\u0301"),
                                 QStringLiteral("\U0001F600"),
                                 QStringLiteral("\uFEFF7"),
                                 QStringLiteral("\u2212" "5"),
                                 QStringLiteral("1\r\n2")};
  return texts;
}

// The kinds of modal window the main window can bring up.
enum class Modal { Error, Domain, Exit, About, Unknown };

// This holds the handler that was installed before DropUnacceptedKeyWarnings, as returned by
// qInstallMessageHandler in initTestCase. Every other message is passed on to it.
QtMessageHandler chained = nullptr;

// Random keys often land where nobody takes them (Esc in an edit box);
// QtTest warns at each.
void DropUnacceptedKeyWarnings(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
  if (message == QLatin1String("Keyboard event not accepted by receiving widget")) return;
  if (chained) chained(type, context, message);
}

}  // namespace

// rng_ is the only source of randomness and is seeded in randomActions. The zero-interval
// modalPoll_ timer fires in whatever event loop is running, including a dialog's own exec loop, so
// pollModal dismisses each modal from inside the call that opened it.
class TestStress : public QObject {
  Q_OBJECT

 private:
  std::mt19937_64 rng_;
  std::unique_ptr<TForm1> form_;
  QTabWidget* pages_ = nullptr;
  WrappingTabBar* tabs_ = nullptr;
  TableGrid* units_ = nullptr;
  TableGrid* weights_ = nullptr;
  QTimer modalPoll_;
  QMap<QString, int> actions_;
  // The time counted for an action includes dismissing any dialog it brought up, since that
  // happens inside the action's own event loop.
  QMap<QString, qint64> spent_;  // ns per kind of action
  QMap<QString, int> modals_;
  QMap<QString, int> errorKinds_;
  // Only the first 50 reports are kept (see problem()).
  QStringList problems_;
  // Each grid typing changes at most one cell, so this count bounds the unit-table cells the final
  // check may find altered.
  int gridEdits_ = 0;
  // pollModal sets this flag, and settle clears it after running the event loop once.
  bool modalClosed_ = false;
  QString action_;  // the action running, for the problem reports
  int step_ = 0;

  // The result is uniform in [0, n-1], so n must be at least 1. For example, pick(41) - 20 spans
  // -20 to 20.
  int pick(int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T>
  const T& any(const QList<T>& list) { return list[pick(static_cast<int>(list.size()))]; }

  void problem(const QString& what) {
    // Reports beyond the 50th are dropped; each one kept is tagged with the step number and the
    // running action.
    if (problems_.size() < 50)
      problems_ << QStringLiteral("step %1 (%2): %3").arg(step_).arg(action_, what);
  }

  // ---- texts ----

  QString randomChars(int length, const QString& pool) {
    QString text;
    text.reserve(length);
    // The pool must not be empty.
    for (int i = 0; i < length; ++i) text += pool[pick(static_cast<int>(pool.size()))];
    return text;
  }

  // Builds an optional minus sign, 1 to 20 digits, an optional point or comma with 1 to 18 digits,
  // and an optional exponent from -350 to 349. One possible result is "-042,5e-17".
  QString randomNumber() {
    QString text = chance(0.3) ? "-" : "";
    const int digits = 1 + pick(20);
    text += randomChars(digits, "0123456789");
    if (chance(0.5)) text += (chance(0.7) ? "." : ",") + randomChars(1 + pick(18), "0123456789");
    if (chance(0.4)) text += QStringLiteral("e%1").arg(pick(700) - 350);
    return text;
  }

  QString randomText() {
    // There are ten equally likely cases. Limit numbers take two of them (cases 5 and 6), and case
    // 9 falls to the default, OddTexts.
    switch (pick(10)) {
      case 0:
        return QString();
      case 1:
        // Rarely: every later error of that page quotes the whole text, and
        // laying out a box of 10,000 characters takes its time.
        if (chance(0.75)) return randomNumber();
        // The 10,000-character text comes up in only 1 of every 40 calls (1/10 times 1/4).
        return randomChars(10000, chance(0.5) ? QStringLiteral("0123456789")
                                              : QStringLiteral("0123456789.,e-+ aбвгдЖЯ\t"));
      case 2:
        return randomChars(1 + pick(30), QStringLiteral("абвгдежзийклмнопрстуфхцчшщъьюяАБВЖЯЁё "));
      case 3: {
        QString pool;
        // The pool holds control characters U+0001 to U+001F and DEL. typeText maps tab, CR/LF,
        // backspace, Esc and DEL to their keys; the rest go out as Key_unknown with the character
        // as text.
        for (char16_t c = 1; c < 0x20; ++c) pool += QChar(c);
        pool += QChar(0x7F);
        pool += "12.";
        return randomChars(1 + pick(12), pool);
      }
      case 4:
        return any(QStringList{"\t", "\t5", "5\t", "1\t2", "\t\t"});
      case 5:
      case 6:
        return any(LimitNumbers());
      case 7:
        return randomNumber();
      case 8:
        return QString::number(pick(41) - 20);
      default:
        return any(OddTexts());
    }
  }

  // ---- the controls ----

  QList<QLineEdit*> visibleEdits() {
    // Line edits without an object name are skipped, as are hidden ones. Only the current page is
    // searched.
    QList<QLineEdit*> edits;
    for (QLineEdit* edit : pages_->currentWidget()->findChildren<QLineEdit*>())
      if (edit->isVisible() && !edit->objectName().isEmpty()) edits << edit;
    return edits;
  }

  QList<QPushButton*> pageButtons() {
    QList<QPushButton*> buttons;
    for (QPushButton* b : pages_->currentWidget()->findChildren<QPushButton*>())
      if (b->isVisible()) buttons << b;
    return buttons;
  }

  TableGrid* visibleGrid() {
    // When both grids are visible, the unit grid is preferred.
    if (units_->isVisible()) return units_;
    if (weights_->isVisible()) return weights_;
    return nullptr;
  }

  // Where keys go: the control with the focus, or the window itself.
  QWidget* keyTarget() {
    // The application's focus widget is used only when it lies in the main window. Otherwise the
    // form's own focus widget is used, and failing that the form itself.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == form_.get()) return focus;
    focus = form_->focusWidget();
    return focus ? focus : form_.get();
  }

  // Types `text` one character at a time as a keyboard would send it: the
  // key of the character with the character as the event's text. Into
  // `target`, or, when null, into whatever has the focus at each key (a
  // grid's first key opens an editor that takes the rest).
  void typeText(QWidget* target, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      QString ch(text[i]);
      // A surrogate pair is sent as one event carrying both units. A lone surrogate goes out alone
      // with Key_unknown, because of the isSurrogate test below.
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        ch += text[++i];
      const char16_t u = ch[0].unicode();
      Qt::Key key = Qt::Key_unknown;
      if (u == u'\t') key = Qt::Key_Tab;
      else if (u == u'\r' || u == u'\n') key = Qt::Key_Return;
      else if (u == u'\b') key = Qt::Key_Backspace;
      else if (u == 0x1B) key = Qt::Key_Escape;
      else if (u == 0x7F) key = Qt::Key_Delete;
      else if (u >= 0x20 && !ch[0].isSurrogate()) key = Qt::Key(ch[0].toUpper().unicode());
      // A previous key may have raised a dialog that pollModal has since closed, so the activation
      // is settled before every character.
      settle();
      QTest::sendKeyEvent(QTest::Click, target ? target : keyTarget(), key, ch, Qt::NoModifier);
    }
  }

  QPoint randomPointIn(const QWidget* widget) {
    // qMax keeps pick's argument at 1 or more for a widget of zero width or height.
    return QPoint(pick(qMax(1, widget->width())), pick(qMax(1, widget->height())));
  }

  // ---- modal windows ----

  Modal classify(QWidget* modal) {
    // The About window is tested first because it is not a message box. Message boxes are then
    // told apart by title, text and icon, in this order.
    if (qobject_cast<TAboutForm*>(modal)) return Modal::About;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return Modal::Unknown;
    if (box->windowTitle() == "Confirm" && box->text() == QStringLiteral("Изход?"))
      return Modal::Exit;
    if (box->text() == "sqrt: DOMAIN error") return Modal::Domain;
    if (box->icon() == QMessageBox::Critical && box->windowTitle() == App().Title())
      return Modal::Error;
    return Modal::Unknown;
  }

  QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
      if (b->text() == text) return b;
    return nullptr;
  }

  // The error dialog's message is one the calculations raise, with its
  // closing full stop; a conversion error quotes the text of a box.
  void checkErrorText(const QString& text) {
    static const QStringList arithmetic{"Floating point division by zero.",
                                        "Invalid floating point operation.",
                                        "Floating point overflow."};
    static const QString notANumber = QStringLiteral("' is not a valid floating point value.");
    if (text.isEmpty()) {
      problem("error dialog with no text");
      return;
    }
    if (arithmetic.contains(text)) {
      // The key is the message without its closing full stop.
      ++errorKinds_[text.chopped(1)];
      return;
    }
    if (text.startsWith(u'\'') && text.endsWith(notANumber)) {
      // Compared as the UTF-8 the calculations see (a lone surrogate has
      // become U+FFFD on the way).
      const std::string quoted = text.mid(1, text.size() - 1 - notANumber.size()).toStdString();
      // The candidates are the factor cell (column 2) of the unit grid's current row, plus the
      // text of every line edit in the window.
      QStringList candidates{units_->GetCellEx(2, units_->GetRowEx())};  // the factor
      for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) candidates << edit->text();
      for (const QString& candidate : std::as_const(candidates)) {
        if (candidate.toStdString() == quoted) {
          ++errorKinds_["not a valid floating point value"];
          return;
        }
      }
      problem("conversion error quoting no box's text: " + text.left(80));
      return;
    }
    problem("unexpected error text: " + text.left(200));
  }

  void dismissError(QMessageBox* box) {
    // Each check only records a problem, and the box is still dismissed afterwards, so the run
    // goes on.
    if (box->windowTitle() != App().Title() || box->icon() != QMessageBox::Critical)
      problem("error dialog with caption " + box->windowTitle());
    if (box->buttons().size() != 1 || !buttonWithText(box, velmaris::testing::OkLabel()))
      problem("error dialog without its single OK button");
    if (box->parentWidget() != form_.get())
      problem("error dialog owned by " +
              (box->parentWidget() ? box->parentWidget()->objectName() : QStringLiteral("none")));
    checkErrorText(box->text());
    QAbstractButton* ok = buttonWithText(box, velmaris::testing::OkLabel());
    // The box is closed by OK or by Esc, each half the time.
    if (ok && chance(0.5))
      ok->click();
    else
      QTest::keyClick(box, Qt::Key_Escape);
  }

  void dismissDomain(QMessageBox* box) {
    if (box->windowTitle() != App().ExeName() || box->icon() != QMessageBox::Critical)
      problem("domain box with caption " + box->windowTitle());
    if (QAbstractButton* ok = buttonWithText(box, velmaris::testing::OkLabel()))
      ok->click();
    else
      problem("domain box without its OK button");
  }

  // Answers No, by its button or by Esc: the run never ends the program.
  void dismissExit(QMessageBox* box) {
    QAbstractButton* no = buttonWithText(box, "&No");
    // When the box does not have exactly two buttons including "&No", it is closed with No
    // directly so the run goes on.
    if (!no || box->buttons().size() != 2) {
      problem("exit question without its two buttons");
      box->done(QMessageBox::No);
      return;
    }
    if (chance(0.5))
      QTest::keyClick(box, Qt::Key_Escape);
    else
      no->click();
  }

  // Esc leaves the About window open; its button closes it, by a click or
  // by Enter or Space on it.
  void dismissAbout(TAboutForm* about) {
    QTest::keyClick(about, Qt::Key_Escape);
    if (!about->isVisible()) problem("Esc closed the About window");
    auto* close = about->findChild<QPushButton*>("BitBtn2");
    if (!close) {
      problem("About window without its close button");
      // Closes the window directly when its button is missing, so no modal loop is left running.
      about->done(QDialog::Rejected);
      return;
    }
    switch (pick(3)) {
      case 0:
        QTest::mouseClick(close, Qt::LeftButton);
        break;
      case 1:
        QTest::keyClick(close, Qt::Key_Return);
        break;
      default:
        QTest::keyClick(close, Qt::Key_Space);
        break;
    }
  }

  void pollModal() {
    // Nothing is done unless a visible modal window is up.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // The flag is set before dismissing, so the next settle runs the event loop and restores the
    // activation.
    modalClosed_ = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    switch (classify(modal)) {
      case Modal::Error:
        ++modals_["error dialog"];
        dismissError(box);
        break;
      case Modal::Domain:
        ++modals_["domain-error box"];
        dismissDomain(box);
        break;
      case Modal::Exit:
        ++modals_["exit question"];
        dismissExit(box);
        break;
      case Modal::About:
        ++modals_["About window"];
        // classify returns About only after qobject_cast to TAboutForm has succeeded.
        dismissAbout(static_cast<TAboutForm*>(modal));
        break;
      case Modal::Unknown:
        ++modals_["unknown"];
        problem(QStringLiteral("unknown modal %1 '%2'%3")
                    .arg(QString::fromLatin1(modal->metaObject()->className()),
                         modal->windowTitle(), box ? ": " + box->text().left(80) : QString()));
        break;
    }
    // Whatever is still open after its handler ran is reported and then closed, so the test is not
    // left blocked inside that dialog's exec.
    if (modal->isVisible()) {
      problem(QStringLiteral("a %1 stayed open").arg(modal->metaObject()->className()));
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
    }
  }

  // A closed dialog hands the activation back through the event loop (on
  // the offscreen platform as on X11); a user's next key or click comes
  // after that. The offscreen platform also lets the splash take the
  // activation and leaves none when it closes: then the user clicks the
  // window. Called before every key and click that may follow a dialog.
  void settle() {
    // Returns at once when no dialog has closed since the last call and the main window is still
    // active.
    if (!modalClosed_ && QApplication::activeWindow() == form_.get()) return;
    modalClosed_ = false;
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != form_.get()) {
      ++actions_["window activated again"];
      form_->activateWindow();
      QCoreApplication::processEvents();
    }
  }

  // ---- actions ----

  void clickTab() {
    action_ = "tab click";
    const QRect rect = tabs_->wrappedTabRect(pick(pages_->count()));
    // When the tab rect is empty, a random point on the tab bar is clicked instead.
    QTest::mouseClick(tabs_, Qt::LeftButton, {}, rect.isEmpty() ? randomPointIn(tabs_) : rect.center());
  }

  void ctrlTab() {
    // This goes backwards 40% of the time.
    const bool back = chance(0.4);
    action_ = back ? "Ctrl+Shift+Tab" : "Ctrl+Tab";
    QTest::keyClick(keyTarget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
  }

  void clickPageButton() {
    const QList<QPushButton*> buttons = pageButtons();
    // A page without buttons gets a tab click instead, although the action is still counted as a
    // page button click.
    if (buttons.isEmpty()) return clickTab();
    QPushButton* button = any(buttons);
    action_ = "click " + button->objectName();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  void clickWindowButton(const char* name) {
    action_ = QStringLiteral("click %1").arg(name);
    QTest::mouseClick(Control<QPushButton>(form_.get(), name), Qt::LeftButton);
  }

  void tick() {
    QCheckBox* box = Control<QCheckBox>(form_.get(), "CheckBox3");
    auto* reverse = Control<QCheckBox>(form_.get(), "CheckBox1");
    // CheckBox1 is chosen 60% of the time, but only when it is visible; otherwise CheckBox3 is
    // ticked.
    if (reverse->isVisible() && chance(0.6)) box = reverse;
    action_ = "tick " + box->objectName();
    // The box is clicked 70% of the time; otherwise it is focused and given Space.
    if (chance(0.7)) {
      QTest::mouseClick(box, Qt::LeftButton);
    } else {
      box->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(box, Qt::Key_Space);
    }
  }

  QModelIndex randomCell(TableGrid* grid) {
    const QAbstractItemModel* model = grid->model();
    // An empty model gives an invalid index, which the callers handle.
    if (model->rowCount() == 0 || model->columnCount() == 0) return {};
    return model->index(pick(model->rowCount()), pick(model->columnCount()));
  }

  QPoint pointOfCell(TableGrid* grid, const QModelIndex& cell) {
    // Scrolling first brings the cell into the viewport, so that visualRect gives a point that can
    // be clicked.
    grid->scrollTo(cell);
    const QRect rect = grid->visualRect(cell);
    return rect.isEmpty() ? randomPointIn(grid->viewport()) : rect.center();
  }

  void clickGrid(TableGrid* grid) {
    const QModelIndex cell = randomCell(grid);
    // Even when a cell exists, 15% of clicks land at a random point in the viewport.
    const QPoint point = cell.isValid() && chance(0.85) ? pointOfCell(grid, cell)
                                                        : randomPointIn(grid->viewport());
    // Of the eight outcomes, one is a drag, one a double click and one a right click; the other
    // five are left clicks, 10% of them with Shift.
    switch (pick(8)) {
      case 0: {
        action_ = "grid drag " + grid->objectName();
        const QModelIndex to = randomCell(grid);
        const QPoint end = to.isValid() ? grid->visualRect(to).center() : point;
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseMove(grid->viewport(), end);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, end);
        break;
      }
      case 1:
        action_ = "grid double click " + grid->objectName();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
        break;
      case 2:
        action_ = "grid right click " + grid->objectName();
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, point);
        break;
      default:
        action_ = "grid click " + grid->objectName();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, chance(0.1) ? Qt::ShiftModifier : Qt::NoModifier, point);
        break;
    }
  }

  void gridKeys(TableGrid* grid) {
    static const QList<Qt::Key> keys{Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,
                                     Qt::Key_Right,  Qt::Key_PageUp,   Qt::Key_PageDown,
                                     Qt::Key_Home,   Qt::Key_End,      Qt::Key_Return,
                                     Qt::Key_Escape, Qt::Key_F2,       Qt::Key_Delete};
    action_ = "grid keys " + grid->objectName();
    if (!grid->hasFocus()) grid->setFocus(Qt::OtherFocusReason);
    // Sends 1 to 4 keys, each with a 10% chance of Ctrl and a separate 10% chance of Shift.
    for (int n = 1 + pick(4); n > 0; --n) {
      Qt::KeyboardModifiers mods;
      if (chance(0.1)) mods |= Qt::ControlModifier;
      if (chance(0.1)) mods |= Qt::ShiftModifier;
      settle();
      QTest::keyClick(keyTarget(), any(keys), mods);
    }
  }

  // Types into the current cell (the first key opens its editor) and ends
  // the edit with Enter, Esc, Tab or a moving key.
  void typeInGrid(TableGrid* grid) {
    action_ = "grid typing " + grid->objectName();
    ++gridEdits_;
    if (!grid->hasFocus()) grid->setFocus(Qt::OtherFocusReason);
    // The text is capped at 200 characters. An empty text is replaced with "7" because the first
    // key has to open the cell editor.
    QString text = randomText().left(200);
    if (text.isEmpty()) text = "7";
    // A null target makes each key go to the current focus, so the editor opened by the first key
    // receives the rest.
    typeText(nullptr, text);
    static const QList<Qt::Key> ends{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Down,
                                     Qt::Key_Up};
    settle();
    QTest::keyClick(keyTarget(), any(ends));
  }

  void typeInEdit() {
    const QList<QLineEdit*> edits = visibleEdits();
    if (edits.isEmpty()) return clickTab();
    QLineEdit* edit = any(edits);
    const QString text = randomText();
    QTest::mouseClick(edit, Qt::LeftButton, {}, randomPointIn(edit));
    // After the click, the text is selected with Ctrl+A 70% of the time. Otherwise, Backspace is
    // pressed 30% of the time, which is 9% of all calls.
    if (chance(0.7)) QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    else if (chance(0.3)) QTest::keyClick(edit, Qt::Key_Backspace);
    // A text over 300 characters is only pasted or set, never typed key by key. Otherwise, typing
    // gets 2 of the 4 outcomes, while pasting and setting get one each.
    const int way = text.size() > 300 ? 1 + pick(2) : pick(4);
    switch (way) {
      case 0:
      case 3:
        action_ = "type into " + edit->objectName();
        typeText(edit, text);
        break;
      case 1:
        action_ = "paste into " + edit->objectName();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
      default:
        // What typing filters out (control characters, NUL) reaches the
        // calculations only this way.
        action_ = "set text of " + edit->objectName();
        edit->setText(text);
        break;
    }
    // Enter follows 30% of the time.
    if (chance(0.3)) {
      settle();
      QTest::keyClick(keyTarget(), Qt::Key_Return);
    }
  }

  // Numbers into every box of the page, then its calculate button: gets
  // past the conversion errors to the arithmetic faults and the square
  // root's domain error.
  void numbersAndCalculate() {
    const QList<QLineEdit*> edits = visibleEdits();
    const QList<QPushButton*> buttons = pageButtons();
    if (edits.isEmpty() || buttons.isEmpty()) return clickTab();
    action_ = "numbers and calculate on " + pages_->currentWidget()->objectName();
    for (QLineEdit* edit : edits) {
      settle();
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      // Each box gets a whole number from -10 to 10 in 85% of cases, and a limit number otherwise.
      typeText(edit, chance(0.85) ? QString::number(pick(21) - 10) : any(LimitNumbers()));
    }
    settle();
    QTest::mouseClick(any(buttons), Qt::LeftButton);
  }

  void pressKey() {
    // Return appears twice, so it is pressed with probability 2/9.
    static const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {Qt::Key_Return, {}},        {Qt::Key_Return, {}},         {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Escape, {}},        {Qt::Key_Tab, {}},            {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Space, {}},         {Qt::Key_Left, {}},           {Qt::Key_Right, {}}};
    const auto& [key, mods] = any(keys);
    QWidget* target = keyTarget();
    action_ = QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), target->objectName());
    QTest::keyClick(target, key, mods);
  }

  void randomAction() {
    QElapsedTimer clock;
    clock.start();
    TableGrid* grid = visibleGrid();
    // Over a roll of 0 to 99, the split is: tab 7, Ctrl+Tab 6, page button 13, About 1, exit 1,
    // check box 3, grid mouse 10, grid keys 8, grid typing 4, edit box 22, numbers 5, key 20. With
    // no grid visible, rolls 31 to 52 fall through to edit box text, which then gets 44.
    const int roll = pick(100);
    QString kind;
    if (roll < 7) {
      kind = "tab click";
      clickTab();
    } else if (roll < 13) {
      kind = "Ctrl+(Shift+)Tab";
      ctrlTab();
    } else if (roll < 26) {
      kind = "page button click";
      clickPageButton();
    } else if (roll < 27) {
      kind = "About button";
      clickWindowButton("BitBtn10");
    } else if (roll < 28) {
      kind = "exit button";
      clickWindowButton("BitBtn11");
    } else if (roll < 31) {
      kind = "check box";
      tick();
    } else if (roll < 41 && grid) {
      kind = "grid mouse";
      clickGrid(grid);
    } else if (roll < 49 && grid) {
      kind = "grid keys";
      gridKeys(grid);
    } else if (roll < 53 && grid) {
      kind = "grid typing";
      typeInGrid(grid);
    } else if (roll < 75) {
      kind = "edit box text";
      typeInEdit();
    } else if (roll < 80) {
      kind = "numbers and calculate";
      numbersAndCalculate();
    } else {
      kind = "key";
      pressKey();
    }
    ++actions_[kind];
    spent_[kind] += clock.nsecsElapsed();
  }

  // ---- the check afterwards ----

  void click(const QString& name) {
    auto* button = Control<QPushButton>(form_.get(), name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QString text(const QString& name) { return Control<QLineEdit>(form_.get(), name)->text(); }

 private slots:
  void initTestCase() {
    // The quiet handler goes in first, and the key-warning filter is chained in front of it.
    velmaris::testing::InstallQuietMessageHandler();
    chained = qInstallMessageHandler(DropUnacceptedKeyWarnings);
    // Switches to the C locale, so the results compared afterwards, such as 146.5, are written
    // with a point.
    App().UseLocale(QLocale::c());
    modalPoll_.setInterval(0);
    connect(&modalPoll_, &QTimer::timeout, this, &TestStress::pollModal);
    // The poll runs before the main window opens, so a dialog raised while it opens is dismissed
    // and counted; the count is checked to be zero below.
    modalPoll_.start();
    form_ = velmaris::testing::OpenMainWindow();
    pages_ = Control<QTabWidget>(form_.get(), "AdvPageControl1");
    tabs_ = Control<WrappingTabBar>(form_.get(), "AdvPageControlTabs");
    units_ = Control<TableGrid>(form_.get(), "AdvStringGrid1");
    weights_ = Control<TableGrid>(form_.get(), "AdvStringGrid2");
    QVERIFY(pages_ && tabs_ && units_ && weights_);
    QCOMPARE(pages_->count(), 12);
    for (const auto& [name, text] : DefaultTexts()) QCOMPARE(this->text(name), text);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join('\n')));
    QCOMPARE(modals_.value("error dialog"), 0);  // both tables imported
  }

  void cleanupTestCase() {
    // The poll is stopped before the form is destroyed, because pollModal's handlers read form_.
    modalPoll_.stop();
    form_.reset();
  }

  void randomActions() {
    const std::uint64_t seed = EnvNumber("VELMARIS_STRESS_SEED", kDefaultSeed);
    const int count = static_cast<int>(EnvNumber("VELMARIS_STRESS_ACTIONS", kDefaultActions));
    // The seed is logged so that a failing run can be replayed through VELMARIS_STRESS_SEED.
    qInfo("seed %llu, %d actions", static_cast<unsigned long long>(seed), count);
    rng_.seed(seed);
    QElapsedTimer clock;
    clock.start();
    // step_ is a member so that problem() can report it. Breaking early leaves step_ below count,
    // which the QCOMPARE further down catches.
    for (step_ = 0; step_ < count; ++step_) {
      settle();
      randomAction();
      if (!form_->isVisible()) {
        problem("the main window closed");
        break;
      }
      if (pages_->currentIndex() < 0) problem("no page shown");
      // Now and then let the event loop run: posted keys, repaints,
      // activation after a dialog, editors deleted later.
      if (step_ % 32 == 31) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
    QCoreApplication::processEvents();
    qInfo("%d actions in %lld ms", step_, static_cast<long long>(clock.elapsed()));
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
      qInfo("  action %-24s %6d  %6lld ms", qPrintable(it.key()), it.value(),
            static_cast<long long>(spent_.value(it.key()) / 1000000));
    for (auto it = modals_.cbegin(); it != modals_.cend(); ++it)
      qInfo("  modal  %-20s %6d", qPrintable(it.key()), it.value());
    for (auto it = errorKinds_.cbegin(); it != errorKinds_.cend(); ++it)
      qInfo("  error  %-36s %6d", qPrintable(it.key()), it.value());
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join('\n')));
    QCOMPARE(step_, count);
    QVERIFY(form_->isVisible());
    // In a run of 1000 actions or more, each of these three dialogs must have come up at least
    // once. Shorter runs skip this check.
    if (count >= 1000) {
      QVERIFY(modals_.value("error dialog") > 0);
      QVERIFY(modals_.value("exit question") > 0);
      QVERIFY(modals_.value("About window") > 0);
    }
  }

  // With the default texts back, every calculator gives its default
  // results, with no dialog.
  void defaultResultsAfterwards() {
    // This test relies on the state left behind by randomActions and runs after it.
    action_ = "check afterwards";
    // Close an open grid editor and go back to the first page.
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Every named box is cleared first, so that output boxes missing from DefaultTexts start out
    // empty before the calculations fill them.
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>())
      if (!edit->objectName().isEmpty()) edit->clear();
    for (const auto& [name, text] : DefaultTexts()) Control<QLineEdit>(form_.get(), name)->setText(text);
    for (const char* name : {"CheckBox1", "CheckBox3"}) {
      auto* box = Control<QCheckBox>(form_.get(), name);
      if (box->isChecked()) {
        // A check box can only be clicked on its own page, so that page is shown first.
        ShowPage(form_.get(), name == QStringLiteral("CheckBox1") ? "AdvTabSheet5" : "AdvTabSheet1");
        QTest::mouseClick(box, Qt::LeftButton);
      }
      QVERIFY(!box->isChecked());
    }
    QVERIFY(!(form_->windowFlags() & Qt::WindowStaysOnTopHint));
    // The modal counts are kept here, so the final comparison shows that the runs below raised no
    // dialog.
    const QMap<QString, int> modalsBefore = modals_;

    // Each entry gives a page, its calculate button, and the output boxes with the texts they must
    // show.
    const QList<std::tuple<QString, QString, QList<QPair<QString, QString>>>> runs{
        {"AdvTabSheet1", "Run1_BitBtn", {{"out1_Edit", "10"}}},
        {"AdvTabSheet2", "run3_BitBtn",
         {{"x6_Edit", "149"}, {"x9_Edit", "146.5"}, {"x11_Edit", "140"}, {"x14_Edit", "137.5"},
          {"p1_Edit", "143.25"}, {"p2_Edit", "143.25"}, {"x10_Edit", "143.25"}}},
        {"AdvTabSheet3", "U_BitBtn", {{"z1_Edit", "-0.183"}, {"z2_Edit", "-6.817"}}},
        {"AdvTabSheet6", "BitBtn2", {{"i_Edit", "60"}, {"arc_Edit", "30.96"}}},
        {"AdvTabSheet7", "BitBtn14", {{"Edit4", "8.33"}}}};
    for (const auto& [page, button, results] : runs) {
      ShowPage(form_.get(), page);
      click(button);
      for (const auto& [name, expected] : results) QCOMPARE(text(name), expected);
    }

    // The unit table still holds what data.xls holds, but for the cells the
    // run typed into; a conversion on an untouched row gives its factor's result.
    velmaris::Table fresh = velmaris::Table::Design(50, 3, 64, 22);
    // A freshly imported copy of data.xls is the reference for the cells shown in the unit grid.
    velmaris::XLSImport(fresh, "data.xls", velmaris::NumberLocale{});
    const velmaris::Table& shown = units_->table();
    QCOMPARE(shown.rowCount(), fresh.rowCount());
    QCOMPARE(shown.colCount(), fresh.colCount());
    int changed = 0;
    int row = -1;
    double factor = 0;
    // Counts every cell that differs from the fresh copy. It also picks the first row whose factor
    // column is unchanged, not empty, readable and non-zero; a factor that ReadField rejects skips
    // its row.
    for (int r = 0; r < fresh.rowCount(); ++r) {
      for (int c = 0; c < fresh.colCount(); ++c) changed += shown.cell(r, c) != fresh.cell(r, c);
      if (row >= 0 || shown.cell(r, 2) != fresh.cell(r, 2) || fresh.cell(r, 2).empty()) continue;
      try {
        factor = velmaris::ReadField(fresh.cell(r, 2), U'.');
        if (factor != 0) row = r;
      } catch (const velmaris::Error&) {
      }
    }
    qInfo("unit table: %d cells changed by %d typings into the grids", changed, gridEdits_);
    // Each grid typing changes at most one cell.
    QVERIFY(changed <= gridEdits_);
    QVERIFY2(row >= 0, "no untouched row with a factor in the unit table");
    ShowPage(form_.get(), "AdvTabSheet5");
    const QModelIndex cell = units_->model()->index(row, 0);
    units_->scrollTo(cell);
    // Clicking a cell selects its row, which converts in_Edit (default "1") into out_Edit with
    // that row's factor.
    QTest::mouseClick(units_->viewport(), Qt::LeftButton, {}, units_->visualRect(cell).center());
    QCOMPARE(units_->GetRowEx(), row);
    const auto expected = [&](double value, bool reverse) {
      return QString::fromStdString(
          velmaris::FloatToStr(velmaris::ConvertUnit(value, factor, reverse), U'.'));
    };
    QCOMPARE(text("out_Edit"), expected(1, false));
    Control<QLineEdit>(form_.get(), "in_Edit")->setText("2.5");
    // Ticking CheckBox1 reverses the conversion, and clicking the cell again recomputes it with
    // 2.5.
    QTest::mouseClick(Control<QCheckBox>(form_.get(), "CheckBox1"), Qt::LeftButton);
    QTest::mouseClick(units_->viewport(), Qt::LeftButton, {}, units_->visualRect(cell).center());
    QCOMPARE(text("out_Edit"), expected(2.5, true));
    qInfo("unit row %d: factor %s", row, std::string(fresh.cell(row, 2)).c_str());

    QCOMPARE(modals_, modalsBefore);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join('\n')));
  }
};

VELMARIS_TEST_MAIN(TestStress)
#include "tst_stress.moc"
