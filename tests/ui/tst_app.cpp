// The application object: its title, the error dialog's text rule, and the
// event dispatch that shows an error escaping any event handler and goes on.

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

#include "calc/errors.h"
#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/Placement.h"

using velmaris::testing::DialogDriver;
using velmaris::testing::SeenBox;

namespace {

// Casts the running application to TApplication; every test here goes through it for the title,
// Run and the error boxes.
TApplication& App() { return *static_cast<TApplication*>(QApplication::instance()); }

// A window whose mouse press handler raises what the test asks for.
class Throwing : public QWidget {
 public:
  // Called on each press; the test sets it to throw the kind of error under test.
  std::function<void()> raise;
  // Counts presses, so a second round proves the handler was entered again after the first one
  // threw.
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    ++presses;
    raise();
  }
};

}  // namespace

class TestApp : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  // The framed window centred in the work area; on an axis where it does
  // not fit, at the work area's start, so the title bar stays reachable.
  void placeFrame_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("topLeft");
    // Centred: (1280 - 486) / 2 = 397 across and (1024 - 512) / 2 = 256 down.
    QTest::newRow("fits") << QSize(486, 512) << QRect(0, 0, 1280, 1024) << QPoint(397, 256);
    // The work area's own top is added: 30 + (994 - 512) / 2 = 271.
    QTest::newRow("work area below a top panel")
        << QSize(486, 512) << QRect(0, 30, 1280, 994) << QPoint(397, 271);
    QTest::newRow("exactly as tall") << QSize(486, 994) << QRect(0, 30, 1280, 994) << QPoint(397, 30);
    // Across it still fits, at (1280 - 970) / 2 = 155. 1003 is taller than 900, so it starts at
    // the work area's top, 0.
    QTest::newRow("2x on 1280 x 900") << QSize(970, 1003) << QRect(0, 0, 1280, 900) << QPoint(155, 0);
    // Neither axis fits, so the frame sits at the second screen's work area corner, not at 0, 0.
    QTest::newRow("too wide and too tall, second screen")
        << QSize(1500, 1003) << QRect(1280, 24, 1280, 876) << QPoint(1280, 24);
  }
  void placeFrame() {
    QFETCH(QSize, frame);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, topLeft);
    QCOMPARE(velmaris::ui::PlaceFrame(frame, workArea), topLeft);
  }

  void titleFromTheExecutableName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The title is the file name up to its first full stop, with a capital first letter and the
    // rest small: CALC.TOOL.EXE gives Calc.
    QTest::newRow("two extensions") << "/opt/tools/CALC.TOOL.EXE" << "Calc";
    QTest::newRow("mixed case") << "calcTool.exe" << "Calctool";
    QTest::newRow("inner full stop") << "/x/PROGRAM.V2.EXE" << "Program";
    QTest::newRow("no extension") << "/usr/bin/velmaris" << "Velmaris";
    QTest::newRow("first letter small, rest capitals") << "/usr/bin/vELMARIS" << "Velmaris";
    QTest::newRow("cyrillic") << "/usr/bin/ВЕЛМАРИС.bin" << "Велмарис";
    // Only the file name counts; a full stop in a folder does not cut the title.
    QTest::newRow("folder with a full stop") << "/home/a.b/Calc" << "Calc";
    QTest::newRow("one letter") << "/bin/X.EXE" << "X";
    // Nothing stands before the first full stop, so the title is empty.
    QTest::newRow("starts with a full stop") << "/bin/.hidden" << "";
  }
  void titleFromTheExecutableName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(velmaris::ui::ApplicationTitle(path), title);
  }

  void titleOfThisProgram() {
    // Title is derived from the running executable's own path, and ExeName is that path's file
    // name with its extension.
    QCOMPARE(App().Title(), velmaris::ui::ApplicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(App().ExeName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  }

  void fullStopRule_data() {
    QTest::addColumn<QString>("message");
    // The rows give the rule by example. A message ending in a full stop, exclamation mark,
    // parenthesis, hyphen-minus, comma, blank or closing quote is kept as it is. One ending in a
    // letter, digit, slash, question mark or colon gets a full stop appended. An empty message
    // stays empty.
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Floating point division by zero" << "Floating point division by zero.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Done!" << "Done!";
    QTest::newRow("parenthesis") << "(x)" << "(x)";
    QTest::newRow("hyphen-minus U+002D") << "a-" << "a-";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("blank") << "a " << "a ";
    QTest::newRow("digit") << "row 5" << "row 5.";
    QTest::newRow("slash U+002F") << "a/" << "a/.";
    QTest::newRow("question mark") << "why?" << "why?.";
    QTest::newRow("colon") << "a:" << "a:.";
    QTest::newRow("apostrophe") << "'x' is not a valid floating point value"
                                << "'x' is not a valid floating point value.";
    QTest::newRow("quote ends it") << "'x'" << "'x'";
    QTest::newRow("cyrillic") << "Грешка" << "Грешка.";
    QTest::newRow("empty") << "" << "";
  }
  void fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(velmaris::ui::WithFullStop(message), shown);
  }

  // An error escaping an event handler is shown with the application title,
  // the handler ends, and the next event is handled normally.
  void errorEscapingAnEventHandlerIsShown_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << "Floating point division by zero.";
    // The standard exception's text is shown with the full stop rule applied.
    QTest::newRow("standard exception") << 1 << "disk on fire.";
    // A thrown value that is no error object still gets a box, with empty text.
    QTest::newRow("not an error object") << 2 << "";
  }
  void errorEscapingAnEventHandlerIsShown() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    DialogDriver dialogs;
    Throwing window;
    window.resize(100, 100);
    window.raise = [kind] {
      if (kind == 0) throw velmaris::EZeroDivide();
      if (kind == 1) throw std::runtime_error("disk on fire");
      // A thrown int, of no error class at all.
      throw 42;
    };
    window.show();
    window.activateWindow();
    // Two rounds: the second proves the window takes events again after the first error and its
    // box.
    for (int round = 1; round <= 2; ++round) {
      // The second round also checks that the window is active again.
      QVERIFY(QTest::qWaitFor([&] { return window.isActiveWindow(); }));
      SeenBox seen;
      dialogs.expectBox(&seen);
      QTest::mouseClick(&window, Qt::LeftButton);
      // No expected box is left waiting: the box appeared and was answered during the click.
      QCOMPARE(dialogs.pending(), 0);
      QCOMPARE(window.presses, round);
      QCOMPARE(seen.caption, App().Title());
      QCOMPARE(seen.text, text);
      QCOMPARE(seen.icon, QMessageBox::Critical);
      QCOMPARE(seen.buttons, QStringList{velmaris::testing::OkLabel()});
      QCOMPARE(seen.modality, Qt::ApplicationModal);
      // The box is owned by the window whose handler threw.
      QCOMPARE(seen.owner, &window);
    }
    QCOMPARE(dialogs.unexpected(), QStringList());
  }

  void guardedHandlerShowsItsError() {
    DialogDriver dialogs;
    SeenBox seen;
    dialogs.expectBox(&seen);
    bool after = false;
    App().RunGuarded([&] {
      throw velmaris::EConvertError::NotAFloat("1,5");
      // Never reached: the throw leaves the handler, and RunGuarded catches and reports it.
      after = true;
    });
    QVERIFY(!after);
    QCOMPARE(seen.text, QStringLiteral("'1,5' is not a valid floating point value."));
    QCOMPARE(seen.owner, nullptr);  // no window was active
    QCOMPARE(dialogs.unexpected(), QStringList());
  }

  void domainErrorBox() {
    DialogDriver dialogs;
    SeenBox seen;
    dialogs.expectBox(&seen);
    App().ReportDomainError("sqrt: DOMAIN error");
    // This box's caption is the executable's file name, not the application title.
    QCOMPARE(seen.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(seen.text, QStringLiteral("sqrt: DOMAIN error"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{velmaris::testing::OkLabel()});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.owner, nullptr);
  }

  // An error while the windows are built, outside the imports' own
  // handling, is shown and ends the program with 0 before the event loop;
  // whatever window was already made is gone before the box shows.
  void startFailureIsShownAndEndsTheProgram_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << "Cannot load the window layout.";
    QTest::newRow("after the main window was made") << 1 << "out of memory.";
    QTest::newRow("not an error object") << 2 << "";
  }
  void startFailureIsShownAndEndsTheProgram() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    DialogDriver dialogs;
    SeenBox seen;
    QStringList visibleWhileBoxUp;
    dialogs.expect([&](QWidget* modal) {
      seen = velmaris::testing::Describe(qobject_cast<QMessageBox*>(modal));
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != modal) visibleWhileBoxUp << QString::fromLatin1(w->metaObject()->className());
      velmaris::testing::Press(qobject_cast<QMessageBox*>(modal), velmaris::testing::OkLabel());
    });
    bool loopRan = false;
    // aboutToQuit firing would mean Run started the event loop it should have skipped.
    const auto connection = connect(&App(), &QCoreApplication::aboutToQuit, this, [&] { loopRan = true; });
    QTimer watchdog;  // ends a loop that should never have started
    watchdog.setSingleShot(true);
    // If the loop did start, this quits it with 0 after five seconds so the test ends; loopRan
    // still fails it.
    connect(&watchdog, &QTimer::timeout, &App(), [] { QCoreApplication::exit(0); });
    watchdog.start(5000);
    const int code = App().Run([kind]() -> std::unique_ptr<QWidget> {
      if (kind == 0) throw velmaris::Error("EFOpenError", "Cannot load the window layout");
      if (kind == 1) {
        // Destroyed as the exception unwinds, so no main window is left visible when the box
        // shows.
        auto form = std::make_unique<TForm1>(App());
        throw std::runtime_error("out of memory");
      }
      throw 42;
    });
    // Disconnected before the local the slot writes to goes out of scope, since the connection's
    // context object outlives this test.
    disconnect(connection);
    QCOMPARE(code, 0);
    QVERIFY(!loopRan);
    QCOMPARE(dialogs.pending(), 0);
    QCOMPARE(seen.caption, App().Title());
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.owner, nullptr);
    // No other top-level window was visible while the box was up.
    QCOMPARE(visibleWhileBoxUp, QStringList());
    QCOMPARE(dialogs.unexpected(), QStringList());
  }

  // Built without error: the main window is shown, the loop runs until it
  // closes, and the exit code is 0.
  void runShowsTheMainWindowUntilItCloses() {
    // QPointer turns null when the window is deleted, which shows Run destroyed it after the loop.
    QPointer<QWidget> shown;
    bool visibleInLoop = false;
    const int code = App().Run([&] {
      auto window = std::make_unique<QWidget>();
      shown = window.get();
      // Runs once the loop has started, after Run has shown the window.
      QTimer::singleShot(0, window.get(), [&] {
        visibleInLoop = shown->isVisible();
        shown->close();
      });
      return window;
    });
    QCOMPARE(code, 0);
    QVERIFY(visibleInLoop);
    QVERIFY(shown.isNull());
  }

  void separatorsFromTheLocale() {
    App().UseLocale(QLocale(QLocale::German, QLocale::Germany));
    // German uses a comma for decimals and a full stop for thousands; the C locale uses the
    // reverse.
    QCOMPARE(App().DecimalSeparator(), U',');
    QCOMPARE(App().NumberLocale().thousands, U'.');
    App().UseLocale(QLocale::c());
    QCOMPARE(App().DecimalSeparator(), U'.');
    QCOMPARE(App().NumberLocale().thousands, U',');
  }
};

VELMARIS_TEST_MAIN(TestApp)
#include "tst_app.moc"
