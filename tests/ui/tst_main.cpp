// The main window driven as a user drives it: the calculators' default
// texts, errors midway, the error dialog, the square root's domain box, a
// comma locale, the exit question, stay on top, and the keyboard.

#include <QAccessible>
#include <QCheckBox>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "calc/numtext.h"
#include "calc/unit.h"
#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "support/WindowFixture.h"
#include "ui/About.h"
#include "ui/PageControl.h"
#include "ui/TableGrid.h"

using velmaris::testing::App;
using velmaris::testing::Control;
using velmaris::testing::DialogDriver;
using velmaris::testing::SeenBox;
using velmaris::testing::ShowPage;

using Texts = QList<QPair<QString, QString>>;  // (box, text) in order
// Registering the list type as a metatype lets QTest::addColumn<Texts> and QFETCH carry a whole
// ordered list of (box name, text) pairs in one data column.
Q_DECLARE_METATYPE(Texts)

class TestMain : public QObject {
  Q_OBJECT

 private:
  // Made in init before the window opens and dropped in cleanup after the window, so it sees every
  // modal shown while the window opens, runs and closes; tests queue handlers with expect or
  // expectBox before the action that should show a dialog.
  std::unique_ptr<DialogDriver> dialogs_;
  // A fresh main window for each test function and data row, so texts, focus and the checked page
  // never leak between cases.
  std::unique_ptr<TForm1> form_;

  // Looks a line edit up by object name on the main window; callers that index the result directly
  // assume the name exists.
  QLineEdit* edit(const QString& name) { return Control<QLineEdit>(form_.get(), name); }
  QPushButton* button(const QString& name) { return Control<QPushButton>(form_.get(), name); }
  // The tab widget whose page order and current index the page and keyboard tests read.
  QTabWidget* pages() { return Control<QTabWidget>(form_.get(), QStringLiteral("AdvPageControl1")); }
  // The tab strip is looked up untyped by name; the "tabs" placeholder in the data tables maps to
  // it.
  QWidget* tabStrip() { return Control(form_.get(), "AdvPageControlTabs"); }

  // Writes each text in list order, so when a list names a box twice the later text wins; a
  // missing box fails with its name as the message.
  void setTexts(const Texts& texts) {
    for (const auto& [name, text] : texts) {
      QLineEdit* box = edit(name);
      QVERIFY2(box, qPrintable(name));
      box->setText(text);
    }
  }
  // Compares in list order and stops at the first box that differs, naming it through QCOMPARE's
  // own message.
  void compareTexts(const Texts& texts) {
    for (const auto& [name, text] : texts) {
      QLineEdit* box = edit(name);
      QVERIFY2(box, qPrintable(name));
      QCOMPARE(box->text(), text);
    }
  }
  // The button must be visible, so a test has to show its page first: a click on a button of a
  // hidden page would pass here without a user being able to do it.
  void click(const QString& name) {
    QPushButton* b = button(name);
    QVERIFY2(b && b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The text is wider than the box, and the box shows its first character
  // at its left edge, not its last one at the right.
  void verifyShownFromStart(QLineEdit* box) {
    // Width available for text inside the frame and margins.
    const int room = box->contentsRect().width();
    // Precondition: if the text fitted, the first character would be at the left edge anyway and
    // the check below would prove nothing.
    QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > room, "the case needs a text wider than its box");
    box->grab();  // a line edit works out its scrolling as it paints
    // A point three pixels inside the left edge at mid height; cursorPositionAt gives 0 there only
    // when the first character is drawn at the left, and a higher index when the box has scrolled
    // towards the end.
    const QPoint leftEdge(box->contentsRect().left() + 3, box->height() / 2);
    QCOMPARE(box->cursorPositionAt(leftEdge), 0);
  }
  // Checking that focus really landed matters because keyClick sends to the widget directly;
  // without it a widget that refuses focus would still seem to take Enter.
  void focusAndPressEnter(QWidget* w, Qt::Key key = Qt::Key_Return) {
    w->setFocus(Qt::OtherFocusReason);
    QVERIFY2(QApplication::focusWidget() == w, qPrintable(w->objectName()));
    QTest::keyClick(w, key);
  }

 private slots:
  // Runs once before all test functions.
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void init() {
    // The C locale gives '.' as the decimal separator, which every expected text outside
    // commaLocale assumes; it is set again for each test because commaLocale changes it.
    App().UseLocale(QLocale::c());
    // The driver must exist before the window opens so that a dialog raised during opening, as in
    // failedImportIsShownAndTheWindowOpens, is caught.
    dialogs_ = std::make_unique<DialogDriver>();
    form_ = velmaris::testing::OpenMainWindow();
    // Keyboard and focus tests need the main window active; on failure the message names whichever
    // window is active, or "none".
    QVERIFY2(form_->isActiveWindow(), QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none");
  }

  // The window goes first so that any dialog raised while it is destroyed still reaches the
  // driver.
  void cleanup() {
    form_.reset();
    // No dialog may have appeared without a queued handler, and every handler queued by the test
    // must have been used.
    QCOMPARE(dialogs_->unexpected(), QStringList());
    QCOMPARE(dialogs_->pending(), 0);
    dialogs_.reset();
  }

  // Checks that the page objects are in the tab order shown, not in numeric order (AdvTabSheet4
  // sits eighth), with their captions, and the window's fixed size.
  void pagesInOrderWithTheirCaptions() {
    const QStringList names{"AdvTabSheet1", "AdvTabSheet2",  "AdvTabSheet3",  "AdvTabSheet5",
                            "AdvTabSheet6", "AdvTabSheet7",  "AdvTabSheet8",  "AdvTabSheet4",
                            "AdvTabSheet9", "AdvTabSheet10", "AdvTabSheet11", "AdvTabSheet12"};
    const QStringList captions{"Единична интерполация", "Четворна интерполация",
                               "Квадратно уравнение",   "Конвертор на единици",
                               "Конвертор за наклон",   "Градус в %",
                               "Обемни тегла",          "Градус в %(графика)",
                               "Тригонометрия1",        "Тригонометрия2",
                               "Тригонометрия3",        "Load distr"};
    // Twelve pages; the loops below and the modulo in the keyboard tests rely on this count.
    QCOMPARE(pages()->count(), 12);
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(pages()->widget(i)->objectName(), names[i]);
      QCOMPARE(pages()->tabText(i), captions[i]);
    }
    QCOMPARE(pages()->currentIndex(), 0);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Велмарис+"));
    QCOMPARE(form_->size(), QSize(484, 491));
    // Equal minimum and maximum sizes make the 484 by 491 window impossible to resize.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    // p1_Edit and p2_Edit get results on the fourfold page but stay hidden; click would refuse
    // them.
    QVERIFY(!edit("p1_Edit")->isVisible());
    QVERIFY(!edit("p2_Edit")->isVisible());
  }

  // Input boxes in money green, result boxes (and the unit converter's value
  // box) white; every box centres its text.
  void boxColours() {
    const QStringList inputs{"y1_Edit", "y2_Edit", "y3_Edit", "y4_Edit",  "y5_Edit",  "x1_Edit",
                             "x2_Edit", "x3_Edit", "x4_Edit", "x5_Edit",  "x7_Edit",  "x8_Edit",
                             "x12_Edit", "x13_Edit", "x15_Edit", "a_Edit", "b_Edit",  "c_Edit",
                             "h_Edit",  "s_Edit",  "Edit3"};
    // The pattern takes every box ending in "_Edit" plus Edit3 and Edit4; other line edits, such
    // as a grid's cell editor, are left out.
    const QList<QLineEdit*> boxes = form_->findChildren<QLineEdit*>(
        QRegularExpression(QStringLiteral("^(.*_Edit|Edit[34])$")));
    // The count catches a box added or renamed without updating the input list above.
    QCOMPARE(boxes.size(), 36);
    for (const QLineEdit* box : boxes) {
      // Only the boxes named in the input list get the green (192, 220, 192); every other matched
      // box, results and out_Edit included, must be white.
      const QColor expected = inputs.contains(box->objectName()) ? QColor(192, 220, 192) : QColor(Qt::white);
      QVERIFY2(box->palette().color(QPalette::Base) == expected, qPrintable(box->objectName()));
      QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      QCOMPARE(box->height(), 21);
    }
  }

  // Each row names the page, its calculate button and the results that the layout's own input
  // texts give.
  void defaultTexts_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("results");
    QTest::newRow("single") << "AdvTabSheet1" << "Run1_BitBtn" << Texts{{"out1_Edit", "10"}};
    QTest::newRow("fourfold") << "AdvTabSheet2" << "run3_BitBtn"
                              << Texts{{"x6_Edit", "149"},    {"x9_Edit", "146.5"},
                                       {"x11_Edit", "140"},   {"x14_Edit", "137.5"},
                                       {"p1_Edit", "143.25"}, {"p2_Edit", "143.25"},
                                       {"x10_Edit", "143.25"}};
    QTest::newRow("quadratic") << "AdvTabSheet3" << "U_BitBtn"
                               << Texts{{"z1_Edit", "-0.183"}, {"z2_Edit", "-6.817"}};
    QTest::newRow("slope") << "AdvTabSheet6" << "BitBtn2"
                           << Texts{{"i_Edit", "60"}, {"arc_Edit", "30.96"}};
    QTest::newRow("degrees") << "AdvTabSheet7" << "BitBtn14" << Texts{{"Edit4", "8.33"}};
  }
  void defaultTexts() {
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(Texts, results);
    // Showing the page first makes its button visible for click.
    ShowPage(form_.get(), page);
    // The result boxes start empty, so any text compared afterwards was written by the button's
    // handler.
    for (const auto& [name, text] : results) QCOMPARE(edit(name)->text(), QString());
    click(button);
    compareTexts(results);
  }

  // A result wider than its box is shown from its first character: a box
  // scrolled to the end of "3.33333333333333" reads "3333333333", a
  // different number with nothing to say that it is cut.
  void longResultShowsItsStart_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<Texts>("inputs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("single") << "AdvTabSheet1"
                            << Texts{{"y1_Edit", "0"}, {"y2_Edit", "1"}, {"y3_Edit", "3"},
                                     {"y4_Edit", "0"}, {"y5_Edit", "1"}}
                            << "Run1_BitBtn" << "out1_Edit" << "0.333333333333333";
    QTest::newRow("fourfold") << "AdvTabSheet2"
                              << Texts{{"x1_Edit", "10"},    {"x2_Edit", "24"},  {"x3_Edit", "40"},
                                       {"x4_Edit", "7"},     {"x8_Edit", "37"},  {"x12_Edit", "49"},
                                       {"x5_Edit", "147.2"}, {"x7_Edit", "143"}, {"x13_Edit", "73"},
                                       {"x15_Edit", "39.1"}}
                              << "run3_BitBtn" << "x11_Edit" << "68.7857142857143";
    // With a rise of 1 over a run of 3 the slope is 100 × 1 / 3 = 33.3333333333333 percent.
    QTest::newRow("slope") << "AdvTabSheet6" << Texts{{"h_Edit", "1"}, {"s_Edit", "3"}}
                           << "BitBtn2" << "i_Edit" << "33.3333333333333";
  }
  void longResultShowsItsStart() {
    QFETCH(QString, page);
    QFETCH(Texts, inputs);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, text);
    ShowPage(form_.get(), page);
    // The listed inputs replace the layout's texts; boxes not listed keep their defaults.
    setTexts(inputs);
    click(button);
    QCOMPARE(edit(box)->text(), text);
    verifyShownFromStart(edit(box));
  }

  // The unit converter writes its result from a grid click.
  void convertedValueShowsItsStart() {
    auto* units = Control<TableGrid>(form_.get(), "AdvStringGrid1");
    ShowPage(form_.get(), "AdvTabSheet5");
    int row = -1;
    // The row is searched for rather than fixed so the test follows the bundled table's order; the
    // loop stops at the first row whose first column starts with "фут" and whose second is "м".
    for (int r = 0; r < units->model()->rowCount() && row < 0; ++r)
      if (units->GetCellEx(0, r).startsWith(QStringLiteral("фут")) &&
          units->GetCellEx(1, r) == QStringLiteral("м"))
        row = r;
    QVERIFY2(row >= 0, "the bundled unit table has no row feet -> metres");
    setTexts({{"in_Edit", "2.5"}});
    // Ticked before the grid click, since the click is what writes out_Edit.
    Control<QCheckBox>(form_.get(), "CheckBox1")->setChecked(true);
    // The row may lie below the grid's visible part; scrolling it into view makes visualRect give
    // a point inside the viewport.
    units->scrollTo(units->model()->index(row, 0));
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {},
                      units->visualRect(units->model()->index(row, 0)).center());
    QCOMPARE(edit("out_Edit")->text(), QStringLiteral("8.20209973753281"));
    verifyShownFromStart(edit("out_Edit"));
  }

  // The layout's texts are the program's too: every box opens at its start.
  void layoutTextsShowTheirStart() {
    // Cursor position 0 right after opening means each box, including one whose layout text is too
    // wide, shows its start rather than its end.
    for (QLineEdit* box : form_->findChildren<QLineEdit*>())
      QVERIFY2(box->cursorPosition() == 0, qPrintable(box->objectName()));
  }

  // An error ends the handler at the failing step: what was written before
  // stays, the rest keep their texts; the dialog shows the message with its
  // full stop; afterwards the same button works again.
  void errorEndsTheRunMidway_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("inputs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Texts>("after");
    QTest::addColumn<Texts>("mended");  // inputs put right, then the button again
    QTest::addColumn<Texts>("results");
    // The fourfold run writes x6_Edit, x9_Edit, x11_Edit and x14_Edit before it fails; p1_Edit,
    // p2_Edit and x10_Edit are never written.
    QTest::newRow("fourfold, equal top corners")
        << "AdvTabSheet2" << "run3_BitBtn" << Texts{{"x7_Edit", "153"}}
        << "Invalid floating point operation."
        << Texts{{"x6_Edit", "153"},  {"x9_Edit", "146.5"}, {"x11_Edit", "144"},
                 {"x14_Edit", "137.5"}, {"p1_Edit", "old"},  {"p2_Edit", "old"},
                 {"x10_Edit", "old"}}
        << Texts{{"x7_Edit", "145"}} << Texts{{"x10_Edit", "143.25"}};
    QTest::newRow("single, equal arguments")
        << "AdvTabSheet1" << "Run1_BitBtn" << Texts{{"y3_Edit", "10"}}
        << "Floating point division by zero." << Texts{{"out1_Edit", "old"}}
        << Texts{{"y3_Edit", "30"}} << Texts{{"out1_Edit", "10"}};
    // Only b is named in the message: the handler stops at the first text that fails to parse, so
    // c is never read.
    QTest::newRow("quadratic, bad b and c")
        << "AdvTabSheet3" << "U_BitBtn" << Texts{{"b_Edit", "abc"}, {"c_Edit", "x"}}
        << "'abc' is not a valid floating point value."
        << Texts{{"z1_Edit", "old"}, {"z2_Edit", "old"}}
        << Texts{{"b_Edit", "28"}, {"c_Edit", "5"}} << Texts{{"z1_Edit", "-0.183"}};
    // A rise of 0 over a run of 0 is 0 / 0; once mended to 3 over 5 the angle is atan(0.6) = 30.96
    // degrees, the same as the default row, where i_Edit reads 60 (percent).
    QTest::newRow("slope, no rise and no run")
        << "AdvTabSheet6" << "BitBtn2" << Texts{{"h_Edit", "0"}, {"s_Edit", "0"}}
        << "Invalid floating point operation."
        << Texts{{"i_Edit", "old"}, {"arc_Edit", "old"}}
        << Texts{{"h_Edit", "3"}, {"s_Edit", "5"}} << Texts{{"arc_Edit", "30.96"}};
    // 1e400 lies beyond the largest double (about 1.8e308); reading it gives the overflow message,
    // and Edit4 is never written.
    QTest::newRow("degrees beyond a double")
        << "AdvTabSheet7" << "BitBtn14" << Texts{{"Edit3", "1e400"}} << "Floating point overflow."
        << Texts{{"Edit4", "old"}} << Texts{{"Edit3", "30"}} << Texts{{"Edit4", "8.33"}};
  }
  void errorEndsTheRunMidway() {
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(Texts, inputs);
    QFETCH(QString, message);
    QFETCH(Texts, after);
    QFETCH(Texts, mended);
    QFETCH(Texts, results);
    ShowPage(form_.get(), page);
    // The seeded "old" texts tell a box the handler skipped from one that it cleared or rewrote.
    for (const auto& [name, text] : after) edit(name)->setText(QStringLiteral("old"));
    setTexts(inputs);
    SeenBox seen;
    // The box handler is queued before the click because the modal box runs inside the click's
    // event handling.
    dialogs_->expectBox(&seen);
    click(button);
    // Zero pending means the box really appeared during the click, not later.
    QCOMPARE(dialogs_->pending(), 0);
    // Errors from a handler use App().Title() as caption, unlike the square root box below, which
    // uses the executable's file name.
    QCOMPARE(seen.caption, App().Title());
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{velmaris::testing::OkLabel()});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.owner, form_.get());
    compareTexts(after);
    QVERIFY(form_->isVisible());

    // Putting the inputs right and clicking again shows the error left the button and page usable.
    setTexts(mended);
    click(button);
    compareTexts(results);
  }

  // With a = 1, b = 0, c = 1 the discriminant is 0 − 4 = −4, so the square root taken for each
  // root fails: two boxes in a row, then both results read "NAN".
  void domainErrorBoxTwiceThenNan() {
    ShowPage(form_.get(), "AdvTabSheet3");
    setTexts({{"a_Edit", "1"}, {"b_Edit", "0"}, {"c_Edit", "1"}});
    SeenBox first;
    SeenBox second;
    QString z1WhileSecondBox;
    dialogs_->expectBox(&first);
    // The second handler reads z1_Edit while the second box is open, before pressing OK, to show
    // that no result has been written yet.
    dialogs_->expect([&](QWidget* modal) {
      z1WhileSecondBox = edit("z1_Edit")->text();
      second = velmaris::testing::Describe(qobject_cast<QMessageBox*>(modal));
      velmaris::testing::Press(qobject_cast<QMessageBox*>(modal), velmaris::testing::OkLabel());
    });
    click("U_BitBtn");
    QCOMPARE(dialogs_->pending(), 0);
    for (const SeenBox& seen : {first, second}) {
      // These boxes are captioned with the executable's file name, not with App().Title().
      QCOMPARE(seen.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
      QCOMPARE(seen.text, QStringLiteral("sqrt: DOMAIN error"));
      QCOMPARE(seen.icon, QMessageBox::Critical);
      QCOMPARE(seen.buttons, QStringList{velmaris::testing::OkLabel()});
      QCOMPARE(seen.modality, Qt::ApplicationModal);
    }
    QCOMPARE(z1WhileSecondBox, QString());  // results are written after both roots
    compareTexts({{"z1_Edit", "NAN"}, {"z2_Edit", "NAN"}});
  }

  void commaLocale() {
    // Bulgarian uses a comma as the decimal separator, and the application reads and writes
    // numbers with it.
    App().UseLocale(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    QCOMPARE(App().DecimalSeparator(), U',');
    ShowPage(form_.get(), "AdvTabSheet2");
    click("run3_BitBtn");
    // The layout's default inputs still parse in this locale and the fourfold results come out
    // with commas: 146,5, 137,5 and 143,25.
    compareTexts({{"x9_Edit", "146,5"}, {"x14_Edit", "137,5"}, {"x10_Edit", "143,25"}});

    ShowPage(form_.get(), "AdvTabSheet1");
    // Halving 15,5 gives 7,75, so the comma in input is read as the decimal point.
    setTexts({{"y2_Edit", "15,5"}});
    click("Run1_BitBtn");
    compareTexts({{"out1_Edit", "7,75"}});

    SeenBox seen;
    dialogs_->expectBox(&seen);
    // A dot is no longer accepted: "15.5" fails to parse and the error box shows it in quotes.
    setTexts({{"y2_Edit", "15.5"}});
    click("Run1_BitBtn");
    QCOMPARE(seen.text, QStringLiteral("'15.5' is not a valid floating point value."));

    // A locale change reported by the system brings back the system's separator.
    QEvent change(QEvent::LocaleChange);
    // Sending LocaleChange to the application object makes it take up the system locale's
    // separator again.
    QCoreApplication::sendEvent(&App(), &change);
    // When the system locale's decimal point text is empty, '.' is expected; otherwise its first
    // code point.
    QCOMPARE(App().DecimalSeparator(),
             QLocale::system().decimalPoint().isEmpty()
                 ? U'.'
                 : char32_t(QLocale::system().decimalPoint().toUcs4().front()));
  }

  void exitQuestion() {
    // Snapshot of all edit texts, so the test can show the question itself changes nothing.
    const auto before = velmaris::testing::EditTexts(form_.get());
    SeenBox seen;
    // Answering "&No" keeps the window open.
    dialogs_->expectBox(&seen, "&No");
    click("BitBtn11");
    QCOMPARE(dialogs_->pending(), 0);
    QCOMPARE(seen.caption, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, QStringLiteral("Изход?"));
    QCOMPARE(seen.buttons, (QStringList{"&Yes", "&No"}));
    // "&Yes" is the default button, so Enter in the box would quit; Escape maps to "&No".
    QCOMPARE(seen.defaultButton, QStringLiteral("&Yes"));
    QCOMPARE(seen.escapeButton, QStringLiteral("&No"));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(form_->isVisible());
    QCOMPARE(velmaris::testing::EditTexts(form_.get()), before);

    // Escape in the box counts as No: the window stays.
    dialogs_->expect([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    click("BitBtn11");
    QCOMPARE(dialogs_->pending(), 0);
    QVERIFY(form_->isVisible());

    // Closing the box without a button also keeps the window.
    dialogs_->expect([](QWidget* modal) { modal->close(); });  // the title bar's close button
    click("BitBtn11");
    QCOMPARE(dialogs_->pending(), 0);
    QVERIFY(form_->isVisible());

    // Only "&Yes" closes the main window.
    dialogs_->expectBox(&seen, "&Yes");
    click("BitBtn11");
    QCOMPARE(dialogs_->pending(), 0);
    QVERIFY(!form_->isVisible());
  }

  void closingByTheTitleBarAsksNothing() {
    // close() returning true with no handler queued shows the title bar's close asks no question;
    // an exit box would surface as unexpected in cleanup.
    QVERIFY(form_->close());
    QVERIFY(!form_->isVisible());
  }

  // Setting window flags on a shown QWidget normally hides it and can recreate its native window,
  // so the test checks the flag is toggled in place: same native handle, same position, still
  // visible.
  void stayOnTopInPlace() {
    auto* onTop = Control<QCheckBox>(form_.get(), "CheckBox3");
    QVERIFY(!onTop->isChecked());
    QVERIFY(!(form_->windowFlags() & Qt::WindowStaysOnTopHint));
    const WId native = form_->winId();
    const QPoint place = form_->pos();
    QTest::mouseClick(onTop, Qt::LeftButton);
    QVERIFY(onTop->isChecked());
    QVERIFY(form_->windowFlags() & Qt::WindowStaysOnTopHint);
    // Both the widget's flags and its QWindow's flags are checked, so the hint actually reaches
    // the platform window.
    QVERIFY(form_->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form_->winId(), native);
    QCOMPARE(form_->pos(), place);
    QVERIFY(form_->isVisible());
    QTest::mouseClick(onTop, Qt::LeftButton);
    QVERIFY(!(form_->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(form_->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(form_->winId(), native);
    QVERIFY(form_->isVisible());
  }

  void aboutWindowIsModal() {
    QString shown;
    // The About window runs modally inside the click, so the handler reads its class name and
    // closes it with done(Accepted).
    dialogs_->expect([&](QWidget* modal) {
      shown = QString::fromLatin1(modal->metaObject()->className());
      QVERIFY(modal->isModal());
      static_cast<QDialog*>(modal)->done(QDialog::Accepted);
    });
    click("BitBtn10");
    QCOMPARE(dialogs_->pending(), 0);
    QCOMPARE(shown, QStringLiteral("TAboutForm"));
    // The form keeps the About window as a child, parented to the main window.
    QCOMPARE(form_->aboutForm()->parentWidget(), form_.get());
  }

  // With "Отгоре" ticked the About window and the error dialog are still
  // owned by the main window (transient for it), which keeps them above it.
  void windowsOwnedByTheMainWindowWhileOnTop() {
    // Ticks "Отгоре" (CheckBox3) the way a user does, so its own handler sets the stay-on-top
    // flag.
    QTest::mouseClick(Control(form_.get(), "CheckBox3"), Qt::LeftButton);
    QVERIFY(form_->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QWindow* aboutOwner = nullptr;
    bool aboutOnTaskbar = true;
    dialogs_->expect([&](QWidget* modal) {
      aboutOwner = modal->windowHandle()->transientParent();
      // A type other than Qt::Window (such as Qt::Dialog) keeps the About window off the taskbar.
      aboutOnTaskbar = modal->windowType() == Qt::Window;
      static_cast<QDialog*>(modal)->done(QDialog::Accepted);
    });
    click("BitBtn10");
    QCOMPARE(aboutOwner, form_->windowHandle());
    QVERIFY(!aboutOnTaskbar);
    // The main window must be active again before the next click, or the error box could be
    // parented elsewhere.
    QVERIFY(QTest::qWaitFor([&] { return form_->isActiveWindow(); }));

    QWindow* boxOwner = nullptr;
    dialogs_->expect([&](QWidget* modal) {
      boxOwner = modal->windowHandle()->transientParent();
      velmaris::testing::Press(qobject_cast<QMessageBox*>(modal), velmaris::testing::OkLabel());
    });
    // y3_Edit = 10 makes the single interpolation divide by zero, which raises the error box.
    setTexts({{"y3_Edit", "10"}});
    click("Run1_BitBtn");
    QCOMPARE(dialogs_->pending(), 0);
    QCOMPARE(boxOwner, form_->windowHandle());
  }

  // At open no child control may hold focus, only the window itself or nothing.
  void noControlHasTheFocusAtOpen() {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(!focus || focus == form_.get(), focus ? qPrintable(focus->objectName()) : "");
    // Return sent to the window itself must not run the first page's calculation.
    QTest::keyClick(form_.get(), Qt::Key_Return);
    QCOMPARE(edit("out1_Edit")->text(), QString());
  }

  // Enter presses the shown page's calculate button from edit boxes, the tab
  // strip and check boxes; a focused push button takes Enter itself.
  void enterOnEachPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("focus");  // "tabs" for the tab strip
    QTest::addColumn<Texts>("results");  // empty: nothing may change
    QTest::newRow("single, input box") << "AdvTabSheet1" << "y2_Edit" << Texts{{"out1_Edit", "10"}};
    QTest::newRow("single, tab strip") << "AdvTabSheet1" << "tabs" << Texts{{"out1_Edit", "10"}};
    QTest::newRow("single, check box") << "AdvTabSheet1" << "CheckBox3" << Texts{{"out1_Edit", "10"}};
    QTest::newRow("single, its button") << "AdvTabSheet1" << "Run1_BitBtn" << Texts{{"out1_Edit", "10"}};
    QTest::newRow("fourfold") << "AdvTabSheet2" << "x15_Edit" << Texts{{"x10_Edit", "143.25"}};
    QTest::newRow("quadratic, result box") << "AdvTabSheet3" << "z2_Edit" << Texts{{"z1_Edit", "-0.183"}};
    // On the units page Enter reaches a button whose click changes nothing, so every edit text
    // must stay as it was.
    QTest::newRow("units: its button does nothing") << "AdvTabSheet5" << "in_Edit" << Texts{};
    QTest::newRow("units, check box") << "AdvTabSheet5" << "CheckBox1" << Texts{};
    QTest::newRow("slope") << "AdvTabSheet6" << "h_Edit" << Texts{{"arc_Edit", "30.96"}};
    QTest::newRow("degrees") << "AdvTabSheet7" << "Edit3" << Texts{{"Edit4", "8.33"}};
    // Pages with no calculator reached by Enter: only the tab strip can take focus there.
    for (const char* page : {"AdvTabSheet8", "AdvTabSheet4", "AdvTabSheet9", "AdvTabSheet10",
                             "AdvTabSheet11", "AdvTabSheet12"})
      QTest::newRow(page) << page << "tabs" << Texts{};
  }
  void enterOnEachPage() {
    QFETCH(QString, page);
    QFETCH(QString, focus);
    QFETCH(Texts, results);
    ShowPage(form_.get(), page);
    // "tabs" stands for the tab strip; any other focus name is looked up on the whole window.
    QWidget* target = focus == "tabs" ? tabStrip() : Control(form_.get(), focus);
    QVERIFY(target);
    const auto before = velmaris::testing::EditTexts(form_.get());
    focusAndPressEnter(target);
    // Enter must not switch pages, whatever widget has focus.
    QCOMPARE(pages()->currentWidget()->objectName(), page);
    if (results.isEmpty()) {
      QCOMPARE(velmaris::testing::EditTexts(form_.get()), before);
    } else {
      compareTexts(results);
    }
  }

  void keypadEnterToo() {
    // Key_Enter is the keypad's Enter, distinct from Return.
    focusAndPressEnter(edit("y1_Edit"), Qt::Key_Enter);
    QCOMPARE(edit("out1_Edit")->text(), QStringLiteral("10"));
  }

  void enterOnAFocusedButtonPressesThatButton() {
    SeenBox seen;
    dialogs_->expectBox(&seen, "&No");
    // BitBtn11 is the exit button; Enter on it asks the exit question, answered No, instead of
    // running page 1's calculation.
    focusAndPressEnter(button("BitBtn11"));
    QCOMPARE(seen.text, QStringLiteral("Изход?"));
    QCOMPARE(edit("out1_Edit")->text(), QString());
  }

  void escapeDoesNothing() {
    // With no handler queued, a dialog on Escape would show up as unexpected in cleanup.
    edit("y1_Edit")->setFocus();
    QTest::keyClick(edit("y1_Edit"), Qt::Key_Escape);
    QVERIFY(form_->isVisible());
    QCOMPARE(edit("out1_Edit")->text(), QString());
  }

  void ctrlTabCyclesPagesWithWrap() {
    edit("y1_Edit")->setFocus();
    // From page 0, Ctrl+Shift+Tab wraps back to the last page (11), then Ctrl+Tab wraps forward to
    // 0 and on to 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages()->currentIndex(), 11);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages()->currentIndex(), 1);
  }

  // From every kind of control inside a page, a grid (which keeps the keys
  // it is given) and its cell editor included; outside the tab control the
  // keys do nothing.
  void ctrlTabFromInsideAPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("backKey");
    // backKey is the key sent with Ctrl+Shift: some rows use Key_Tab, others Key_Backtab, the key
    // X11 sends for Shift+Tab; both must step back.
    QTest::newRow("unit grid") << "AdvTabSheet5" << "AdvStringGrid1" << int(Qt::Key_Tab);
    QTest::newRow("weights grid, X11's Backtab") << "AdvTabSheet8" << "AdvStringGrid2" << int(Qt::Key_Backtab);
    QTest::newRow("grid cell editor") << "AdvTabSheet5" << "editor" << int(Qt::Key_Tab);
    QTest::newRow("check box on a page") << "AdvTabSheet5" << "CheckBox1" << int(Qt::Key_Backtab);
    QTest::newRow("calculate button") << "AdvTabSheet7" << "BitBtn14" << int(Qt::Key_Tab);
    // From the last page, index 11, Ctrl+Tab wraps to (11 + 1) % 12 = 0.
    QTest::newRow("tab strip, last page") << "AdvTabSheet12" << "tabs" << int(Qt::Key_Backtab);
  }
  void ctrlTabFromInsideAPage() {
    QFETCH(QString, page);
    QFETCH(QString, focus);
    QFETCH(int, backKey);
    ShowPage(form_.get(), page);
    const int index = pages()->currentIndex();
    QWidget* target = focus == "tabs" ? tabStrip() : Control(form_.get(), focus);
    if (focus == "editor") {
      auto* grid = Control<TableGrid>(form_.get(), "AdvStringGrid1");
      grid->setFocus(Qt::OtherFocusReason);
      // Making cell (1, 1) current and opening its editor gives the grid a QLineEdit child to send
      // the keys to.
      grid->setCurrentIndex(grid->model()->index(1, 1));
      grid->edit(grid->currentIndex());
      target = grid->findChild<QLineEdit*>();
    }
    QVERIFY(target);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    // Next page with wrap around, from any control inside the page.
    QCOMPARE(pages()->currentIndex(), (index + 1) % 12);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(backKey), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages()->currentIndex(), index);

    // BitBtn10 lies outside the tab control; Ctrl+Tab from it must leave the page as it is.
    button("BitBtn10")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(button("BitBtn10"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages()->currentIndex(), index);
  }

  void tabVisitsTheControlsInOrder() {
    // The ring on the first page; out1_Edit, a result box, sits between y2_Edit and y3_Edit, and
    // after CheckBox3 Tab wraps back to BitBtn10.
    const QStringList order{"BitBtn10", "BitBtn11", "tabs",      "y1_Edit",     "y4_Edit",
                            "y2_Edit",  "out1_Edit", "y3_Edit", "y5_Edit",     "Run1_BitBtn",
                            "CheckBox3", "BitBtn10"};
    for (const QString& name : order) {
      QWidget* from = QApplication::focusWidget();
      // Each Tab starts from whatever holds focus; the first one comes from the window opening
      // with no control focused.
      QVERIFY(from);
      QTest::keyClick(from, Qt::Key_Tab);
      QWidget* expected = name == "tabs" ? tabStrip() : Control(form_.get(), name);
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus == expected, qPrintable(QStringLiteral("Tab from %1: expected %2, focus on %3")
                                                 .arg(from->objectName(), name,
                                                      focus ? focus->objectName() : "none")));
    }
  }

  // Tab goes round "За програмата", "Изход", the tab strip, the shown page's
  // controls in the page's order, "Отгоре"; Shift+Tab goes round backwards.
  void tabOrderOnEveryPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("fourfold") << "AdvTabSheet2"
                              << QStringList{"x1_Edit",  "x2_Edit",  "x3_Edit",  "x4_Edit",
                                             "x5_Edit",  "x6_Edit",  "x7_Edit",  "x8_Edit",
                                             "x9_Edit",  "x10_Edit", "x11_Edit", "x12_Edit",
                                             "x13_Edit", "x14_Edit", "x15_Edit", "run3_BitBtn"};
    QTest::newRow("quadratic") << "AdvTabSheet3"
                               << QStringList{"a_Edit", "b_Edit", "c_Edit", "z1_Edit", "z2_Edit", "U_BitBtn"};
    QTest::newRow("units") << "AdvTabSheet5"
                           << QStringList{"AdvStringGrid1", "BitBtn13", "in_Edit", "out_Edit", "CheckBox1"};
    QTest::newRow("slope") << "AdvTabSheet6"
                           << QStringList{"BitBtn2", "arc_Edit", "s_Edit", "h_Edit", "i_Edit"};
    QTest::newRow("degrees") << "AdvTabSheet7" << QStringList{"Edit3", "Edit4", "BitBtn14"};
    QTest::newRow("weights") << "AdvTabSheet8" << QStringList{"AdvStringGrid2"};
    QTest::newRow("picture") << "AdvTabSheet10" << QStringList{};
  }
  void tabOrderOnEveryPage() {
    QFETCH(QString, page);
    QFETCH(QStringList, controls);
    ShowPage(form_.get(), page);
    // The ring is fixed around the page's controls: the two buttons and the strip before them,
    // "Отгоре" after them.
    const QStringList ring = QStringList{"BitBtn10", "BitBtn11", "tabs"} + controls + QStringList{"CheckBox3"};
    const auto widget = [&](const QString& name) {
      return name == "tabs" ? tabStrip() : Control(form_.get(), name);
    };
    for (const bool backwards : {false, true}) {
      // Every round starts on BitBtn10, which is ring[0].
      widget("BitBtn10")->setFocus(Qt::OtherFocusReason);
      for (qsizetype step = 1; step <= ring.size(); ++step) {
        // Forward, step % size gives ring[1] first and ring[0] last; backward, (size − step) %
        // size gives the last entry first and ring[0] last. With an empty page the ring has four
        // entries: forward BitBtn11, tabs, CheckBox3, BitBtn10; backward CheckBox3, tabs,
        // BitBtn11, BitBtn10.
        const QString& name = ring[backwards ? (ring.size() - step) % ring.size() : step % ring.size()];
        QWidget* from = QApplication::focusWidget();
        QVERIFY(from);
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus == widget(name),
                 qPrintable(QStringLiteral("%1 from %2: expected %3, focus on %4")
                                .arg(backwards ? "Shift+Tab" : "Tab", from->objectName(), name,
                                     focus ? focus->objectName() : "none")));
        // Tabbing through the strip must not change the current page.
        QCOMPARE(pages()->currentWidget()->objectName(), page);
      }
    }
  }

  // What assistive technology is told about the tabs: each one where it is
  // drawn in its row, its caption, and a press that shows its page.
  // Only the tab shown opens into its page: under every other tab of the
  // row next to the page runs the page's edge line.
  void tabStripEdgeOpensOnlyUnderTheTabShown() {
    auto* strip = Control<WrappingTabBar>(form_.get(), "AdvPageControlTabs");
    QVERIFY(strip);
    // The first page, a middle one and the last one are shown in turn.
    for (int shown : {0, 4, 11}) {
      pages()->setCurrentIndex(shown);
      const QImage image = strip->grab().toImage();
      // The bottom row of pixels is where the strip meets the page.
      const int foot = image.height() - 1;
      const QRect shownRect = strip->wrappedTabRect(shown);
      QCOMPARE(shownRect.bottom(), foot);  // the row of the tab shown lies next to the page
      const QColor edge = strip->palette().color(QPalette::Mid);
      // Under the shown tab the foot has the active tab's colour, with no edge line drawn.
      QCOMPARE(QColor(image.pixel(shownRect.center().x(), foot)), PageControl::activeTabColor());
      int checked = 0;
      for (int i = 0; i < pages()->count(); ++i) {
        const QRect r = strip->wrappedTabRect(i);
        // Only tabs in the bottom row are checked; tabs in upper rows do not touch the foot.
        if (i == shown || r.bottom() != foot) continue;
        QVERIFY2(QColor(image.pixel(r.center().x(), foot)) == edge,
                 qPrintable(QStringLiteral("tab %1 with page %2 shown").arg(i).arg(shown)));
        ++checked;
      }
      // At least one other tab must share the bottom row, or the loop would check nothing.
      QVERIFY(checked > 0);
    }
  }

  void tabStripAccessibleTabs() {
    auto* strip = qobject_cast<WrappingTabBar*>(tabStrip());
    QVERIFY(strip);
    // Precondition: a single row would leave the row-top count and the rotation check below empty.
    QVERIFY2(strip->rowCount() > 1, "the captions wrap into several rows");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Страници"));
    QCOMPARE(list->childCount(), 12);
    QSet<int> rowTops;
    for (int i = 0; i < 12; ++i) {
      QAccessibleInterface* tab = list->child(i);
      QVERIFY(tab);
      QCOMPARE(tab->role(), QAccessible::PageTab);
      QCOMPARE(tab->text(QAccessible::Name), pages()->tabText(i));
      QCOMPARE(list->indexOfChild(tab), i);
      QCOMPARE(tab->parent(), list);
      const QRect drawn = strip->wrappedTabRect(i);
      // Accessible rectangles are in screen coordinates, so the strip's own tab rectangle is
      // mapped with mapToGlobal before comparing.
      QCOMPARE(tab->rect(), QRect(strip->mapToGlobal(drawn.topLeft()), drawn.size()));
      // Hit testing at each tab's centre must find that same tab.
      QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
      QCOMPARE(tab->state().selected, i == 0);
      rowTops.insert(drawn.top());
    }
    // Distinct top edges of the drawn tabs must number the strip's rows.
    QCOMPARE(rowTops.size(), strip->rowCount());

    QAccessibleActionInterface* press = list->child(4)->actionInterface();
    QVERIFY(press);
    // The press action goes through the accessibility interface, not a mouse click.
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pages()->currentIndex(), 4);
    QVERIFY(list->child(4)->state().selected);
    QVERIFY(!list->child(0)->state().selected);
    // The rows have rotated: the tab shown now lies in the row by the page.
    const QRect drawn = strip->wrappedTabRect(4);
    QCOMPARE(list->child(4)->rect(), QRect(strip->mapToGlobal(drawn.topLeft()), drawn.size()));
    strip->setFocus(Qt::OtherFocusReason);
    // With the strip focused, the focus child is the tab now shown.
    QCOMPARE(list->focusChild(), list->child(4));
  }

  // A click in either grid converts with the unit table's current row.
  void gridClickConverts() {
    auto* units = Control<TableGrid>(form_.get(), "AdvStringGrid1");
    auto* weights = Control<TableGrid>(form_.get(), "AdvStringGrid2");
    ShowPage(form_.get(), "AdvTabSheet5");
    int row = -1;
    double factor = 0;
    // Only the first 20 rows are searched; empty factor cells are skipped, and a text ReadField
    // cannot parse with '.' throws velmaris::Error, which skips that row too.
    for (int r = 0; r < 20 && row < 0; ++r) {
      try {
        const std::string text = units->GetCellEx(2, r).toStdString();
        if (text.empty()) continue;
        factor = velmaris::ReadField(text, U'.');
        row = r;
      } catch (const velmaris::Error&) {
      }
    }
    QVERIFY2(row >= 0, "the bundled unit table has no factor in its first rows");
    setTexts({{"in_Edit", "2.5"}});
    const QModelIndex cell = units->model()->index(row, 0);
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualRect(cell).center());
    // The click makes that row the grid's current row.
    QCOMPARE(units->GetRowEx(), row);
    // The expected text comes from the same conversion and formatting functions the program uses,
    // so any factor in the table works; reverse selects the other direction of the conversion.
    const auto expected = [&](bool reverse) {
      return QString::fromStdString(
          velmaris::FloatToStr(velmaris::ConvertUnit(2.5, factor, reverse), U'.'));
    };
    QCOMPARE(edit("out_Edit")->text(), expected(false));

    Control<QCheckBox>(form_.get(), "CheckBox1")->setChecked(true);
    // Ticking CheckBox1 on its own writes nothing new: out_Edit keeps the forward result until a
    // grid is clicked.
    QCOMPARE(edit("out_Edit")->text(), expected(false));
    ShowPage(form_.get(), "AdvTabSheet8");
    // A click in the weights grid converts again with the unit table's current row, now in reverse
    // because CheckBox1 is ticked.
    QTest::mouseClick(weights->viewport(), Qt::LeftButton, {},
                      weights->visualRect(weights->model()->index(1, 0)).center());
    QCOMPARE(edit("out_Edit")->text(), expected(true));

    SeenBox seen;
    dialogs_->expectBox(&seen);
    setTexts({{"in_Edit", "x"}});
    QTest::mouseClick(weights->viewport(), Qt::LeftButton, {},
                      weights->visualRect(weights->model()->index(2, 0)).center());
    // An input that cannot be parsed raises the error box and leaves out_Edit at its last value.
    QCOMPARE(seen.text, QStringLiteral("'x' is not a valid floating point value."));
    QCOMPARE(edit("out_Edit")->text(), expected(true));
  }

  // Without the tables the first import's error is shown, the second import
  // is skipped, and the window opens all the same.
  void failedImportIsShownAndTheWindowOpens() {
    // The window from init must close first, so the one opened below is the only one.
    form_.reset();
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    // In an empty current directory the data tables cannot be found.
    QVERIFY(QDir::setCurrent(empty.path()));
    SeenBox seen;
    dialogs_->expectBox(&seen);
    form_ = velmaris::testing::OpenMainWindow();
    // The directory is restored before any comparison, since a failed QCOMPARE returns at once and
    // would leave the process in the temporary directory.
    QDir::setCurrent(previous);
    // Exactly one error box: the single queued handler was used and cleanup would report any
    // second box as unexpected.
    QCOMPARE(dialogs_->pending(), 0);
    QCOMPARE(seen.caption, App().Title());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY2(seen.text.contains("data.xls"), qPrintable(seen.text));
    QVERIFY(form_->isVisible());
    // The first calculator still works with its layout texts, giving 10 as in the defaults test.
    click("Run1_BitBtn");
    QCOMPARE(edit("out1_Edit")->text(), QStringLiteral("10"));
  }
};

VELMARIS_TEST_MAIN(TestMain)
#include "tst_main.moc"
