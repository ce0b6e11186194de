// Windows only, with Qt's own "windows" plug-in: what the program takes from
// the system itself. The decimal separator follows the regional settings
// when the system announces their change; "Отгоре" sets the native topmost
// state of the same window without moving or activating it; the error
// dialog, the square root's box and the exit question are the system's own
// boxes, with the owner, text and modality the program gives them. The
// window's texts take the room they take on Linux.

#include <QCheckBox>
#include <QFileInfo>
#include <QtTest>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/TestMain.h"
#include "support/TextRoom.h"
#include "support/WindowFixture.h"
#include "ui/Dialogs.h"
#include "ui/Platform.h"

using velmaris::testing::App;
using velmaris::testing::Control;
using velmaris::testing::OpenMainWindow;

namespace {

// Wine reports no topmost state back for these windows (WS_EX_TOPMOST stays
// clear after the change, on the program's window and on a message box
// alike, though a plain Win32 window gets it); only a real Windows shows it.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

HWND Native(QWidget* widget) { return reinterpret_cast<HWND>(widget->window()->winId()); }

std::wstring LocaleValue(LCTYPE type) {
  wchar_t buffer[16] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
  return buffer;
}

// Changes the user's decimal separator as the regional settings do, and
// announces the change to every top-level window as they do.
void SetDecimal(const std::wstring& separator, const wchar_t* area = L"intl") {
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator.c_str());
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
}

// What a system box of this thread showed, read on a thread of its own while
// the box's modal loop runs; then the box is answered with `button`.
struct SeenNativeBox {
  bool found = false;
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
  bool topmost = false;
  bool mainEnabled = true;
};

class NativeBoxAnswerer {
 public:
  NativeBoxAnswerer(int button, bool taskDialog, HWND main)
      : thread_([this, button, taskDialog, main, id = GetCurrentThreadId()] {
          for (int i = 0; i < 1000 && !seen_.found; ++i) {
            EnumThreadWindows(id, &NativeBoxAnswerer::Visit, reinterpret_cast<LPARAM>(this));
            if (!seen_.found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (!seen_.found) return;
          if (main) seen_.mainEnabled = IsWindowEnabled(main) != FALSE;
          if (taskDialog)
            PostMessageW(box_, TDM_CLICK_BUTTON, WPARAM(button), 0);
          else
            PostMessageW(box_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }) {}
  ~NativeBoxAnswerer() { Join(); }
  const SeenNativeBox& Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM self) {
    wchar_t className[32] = {};
    GetClassNameW(hwnd, className, 32);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    auto* answerer = reinterpret_cast<NativeBoxAnswerer*>(self);
    SeenNativeBox& seen = answerer->seen_;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    seen.caption = text;
    text[0] = 0;
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);  // the text of a message box
    seen.text = text;
    seen.owner = GetWindow(hwnd, GW_OWNER);
    seen.topmost = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    answerer->box_ = hwnd;
    seen.found = true;
    return FALSE;
  }

  SeenNativeBox seen_;
  HWND box_ = nullptr;
  std::thread thread_;
};

}  // namespace

class TestPlatformWindows : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    velmaris::testing::InstallQuietMessageHandler();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QVERIFY(velmaris::ui::platform::NativeWindows());
    savedDecimal_ = LocaleValue(LOCALE_SDECIMAL);
  }
  void cleanupTestCase() { SetDecimal(savedDecimal_); }

  // The error dialog's caption comes from the file name without its
  // extension; the square root's box shows the name with it.
  void titleAndCaptionFromTheExecutable() {
    QCOMPARE(App().ExeName(), QStringLiteral("tst_platform_windows.exe"));
    QCOMPARE(App().Title(), QStringLiteral("Tst_platform_windows"));
    QCOMPARE(velmaris::ui::ApplicationTitle(QStringLiteral("C:/Program Files/Velmaris/velmaris.exe")),
             QStringLiteral("Velmaris"));
  }

  void decimalSeparatorFollowsTheRegionalSettings_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma, announced for intl") << "," << "intl" << ",";
    QTest::newRow("point, announced for intl") << "." << "intl" << ".";
    QTest::newRow("comma, announced for nothing named") << "," << "" << ",";
    QTest::newRow("middle dot, a letter outside ASCII") << QString(QChar(0x00B7)) << "intl" << QString(QChar(0x00B7));
    // Another area's notice is not about the separators: the point stays
    // until the regional settings' own notice comes.
    QTest::newRow("point again") << "." << "intl" << ".";
    QTest::newRow("comma, but only the environment announced") << "," << "Environment" << ".";
    QTest::newRow("the same comma, now announced for intl") << "," << "intl" << ",";
  }
  void decimalSeparatorFollowsTheRegionalSettings() {
    QFETCH(QString, separator);
    QFETCH(QString, area);
    QFETCH(QString, expected);
    const std::wstring areaText = area.toStdWString();
    SetDecimal(separator.toStdWString(), area.isEmpty() ? nullptr : areaText.c_str());
    QCOMPARE(QString(QChar(char16_t(App().DecimalSeparator()))), expected);
  }

  // Left to its defaults, this plug-in measures the bundled font with the
  // system's engines: GDI fits every advance to whole pixels (captions 6 to
  // 10 % wider), DirectWrite has lines of 10 pixels where the layout has 11.
  void captionsTakeTheirDesignRoom() {
    auto window = OpenMainWindow();
    const QStringList wrong = velmaris::testing::TextsOutOfTheirRoom(window.get());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }

  void stayOnTopInPlace() {
    auto window = OpenMainWindow();
    QApplication::processEvents();
    const HWND hwnd = Native(window.get());
    const QRect frame = window->frameGeometry();
    auto* onTop = Control<QCheckBox>(window.get(), QStringLiteral("CheckBox3"));
    QVERIFY(onTop);
    QVERIFY(!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST));
    if (UnderWine()) qWarning("under Wine: the topmost state itself is not checked");
    for (bool ticked : {true, false, true}) {
      onTop->click();
      QApplication::processEvents();
      QCOMPARE(onTop->isChecked(), ticked);
      QCOMPARE(Native(window.get()), hwnd);  // the same native window
      if (!UnderWine()) QCOMPARE(bool(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST), ticked);
      QCOMPARE(window->frameGeometry(), frame);
      QCOMPARE(bool(window->windowFlags() & Qt::WindowStaysOnTopHint), ticked);
    }
  }

  void errorDialogIsTheSystemBox() {
    auto window = OpenMainWindow();
    QApplication::processEvents();
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window.get());
    const HWND hwnd = Native(window.get());
    NativeBoxAnswerer answerer(IDOK, false, hwnd);
    App().ShowException(QStringLiteral("Floating point division by zero"));
    const SeenNativeBox& seen = answerer.Join();
    QVERIFY(seen.found);
    QCOMPARE(QString::fromStdWString(seen.caption), App().Title());
    QCOMPARE(QString::fromStdWString(seen.text), QStringLiteral("Floating point division by zero."));
    QCOMPARE(seen.owner, hwnd);
    QVERIFY(!seen.mainEnabled);
    QVERIFY(IsWindowEnabled(hwnd));
  }

  // No owner, every window of the program disabled, above the windows kept
  // on top.
  void domainErrorIsTheSystemBox() {
    auto window = OpenMainWindow();
    QApplication::processEvents();
    const HWND hwnd = Native(window.get());
    NativeBoxAnswerer answerer(IDOK, false, hwnd);
    velmaris::ui::ShowDomainErrorBox(App().ExeName(), QStringLiteral("sqrt: DOMAIN error"));
    const SeenNativeBox& seen = answerer.Join();
    QVERIFY(seen.found);
    QCOMPARE(QString::fromStdWString(seen.caption), QStringLiteral("tst_platform_windows.exe"));
    QCOMPARE(QString::fromStdWString(seen.text), QStringLiteral("sqrt: DOMAIN error"));
    QCOMPARE(seen.owner, HWND(nullptr));
    if (!UnderWine()) QVERIFY(seen.topmost);
    QVERIFY(!seen.mainEnabled);
    QVERIFY(IsWindowEnabled(hwnd));
  }

  void exitQuestionIsTheTaskDialog_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << IDYES << true;
    QTest::newRow("No") << IDNO << false;
    QTest::newRow("Esc or the close button") << IDCANCEL << false;
  }
  void exitQuestionIsTheTaskDialog() {
    QFETCH(int, button);
    QFETCH(bool, yes);
    auto window = OpenMainWindow();
    QApplication::processEvents();
    const HWND hwnd = Native(window.get());
    NativeBoxAnswerer answerer(button, true, hwnd);
    const bool answer = velmaris::ui::AskExit(window.get());
    const SeenNativeBox& seen = answerer.Join();
    QVERIFY(seen.found);
    QCOMPARE(QString::fromStdWString(seen.caption), QStringLiteral("Confirm"));
    QCOMPARE(seen.owner, hwnd);
    QCOMPARE(answer, yes);
    QVERIFY(IsWindowEnabled(hwnd));
  }

 private:
  std::wstring savedDecimal_;
};

VELMARIS_TEST_MAIN(TestPlatformWindows)
#include "tst_platform_windows.moc"
