// Windows: the regional settings, their change notice, the native topmost
// state and the system's message boxes, through the Win32 API; and the
// choice of Qt's text engine.
#ifdef _WIN32

#include "ui/Platform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmaris::ui::platform {

namespace {

// One value of the user's default locale, its first character (a surrogate
// pair read as one code point); `fallback` where it cannot be read or is empty.
char32_t LocaleCharacter(LCTYPE type, char32_t fallback) {
  wchar_t buffer[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, int(std::size(buffer)));
  if (length <= 1) return fallback;
  const char16_t first = char16_t(buffer[0]);
  const char16_t second = char16_t(buffer[1]);
  if (first >= 0xD800 && first < 0xDC00 && second >= 0xDC00 && second < 0xE000)
    return 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00);
  if (first >= 0xD800 && first < 0xE000) return fallback;
  return first;
}

HWND NativeWindow(QWidget* widget) {
  if (!widget || !NativeWindows()) return nullptr;
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (!window || !window->handle()) return nullptr;  // no native window made yet
  return reinterpret_cast<HWND>(window->winId());
}

std::function<void()>& SettingsChanged() {
  static std::function<void()> changed;
  return changed;
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE) {
    const auto* area = reinterpret_cast<const wchar_t*>(lParam);
    // "intl" names the regional settings; a notice naming no area may be
    // about anything, the separators included.
    if ((!area || lstrcmpiW(area, L"intl") == 0) && SettingsChanged()) {
      try {
        SettingsChanged()();
      } catch (...) {
        // Nothing may unwind through the system's frames; the separators
        // keep their previous values.
      }
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Disables every visible window of the program but `except` while a system
// box is up (a box disables its owner only), and enables them again after.
class DisabledWindows {
 public:
  explicit DisabledWindows(HWND except) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      HWND hwnd = NativeWindow(widget);
      if (!hwnd || hwnd == except || !IsWindowEnabled(hwnd)) continue;
      EnableWindow(hwnd, FALSE);
      disabled_.push_back(hwnd);
    }
  }
  ~DisabledWindows() {
    for (HWND hwnd : disabled_)
      if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  std::vector<HWND> disabled_;
};

// Gives the activation and the keyboard focus back to the window and
// control that had them before a box, as Qt's own boxes do here.
class RestoreFocus {
 public:
  RestoreFocus() : active_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
  ~RestoreFocus() {
    if (!active_ || !active_->isVisible()) return;
    active_->activateWindow();
    if (focus_ && focus_->isVisible()) focus_->setFocus(Qt::ActiveWindowFocusReason);
  }

 private:
  QPointer<QWidget> active_;
  QPointer<QWidget> focus_;
};

std::wstring Wide(const QString& text) { return text.toStdWString(); }

// A platform as Qt names it ("name:option:option"), with FreeType named as
// its font engine where it is the "windows" plug-in and names none.
std::optional<std::string> WithFreeTypeText(std::string_view platform) {
  if (platform.substr(0, platform.find(':')) != "windows") return std::nullopt;
  if (platform.find(":fontengine=") != std::string_view::npos) return std::nullopt;
  return std::string(platform) + ":fontengine=freetype";
}

}  // namespace

bool NativeWindows() { return QGuiApplication::platformName() == QLatin1String("windows"); }

void ChooseTextEngine(int argc, char** argv) {
  // The arguments outlive the application object, and so must what replaces one.
  static std::list<std::string> replaced;
  bool named = false;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") != 0 && std::strcmp(argv[i], "--platform") != 0) continue;
    named = true;
    if (auto platform = WithFreeTypeText(argv[++i])) argv[i] = replaced.emplace_back(std::move(*platform)).data();
  }
  if (named) return;  // the command line's platform wins over the environment's
  const char* environment = std::getenv("QT_QPA_PLATFORM");
  const std::string_view current = environment && *environment ? environment : "windows";
  if (auto platform = WithFreeTypeText(current)) _putenv_s("QT_QPA_PLATFORM", platform->c_str());
}

std::optional<NumberLocale> RegionalSeparators() {
  NumberLocale locale;
  locale.decimal = LocaleCharacter(LOCALE_SDECIMAL, U'.');
  locale.thousands = LocaleCharacter(LOCALE_STHOUSAND, U',');
  return locale;
}

bool WatchRegionalSettings(std::function<void()> changed) {
  static HWND watcher = nullptr;
  SettingsChanged() = std::move(changed);
  if (watcher) return true;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WatchProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VelmarisSettingsWatch";
  if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // A top-level window that is never shown: broadcasts reach it, where they
  // would not reach a message-only window.
  watcher = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0,
                            0, nullptr, nullptr, instance, nullptr);
  return watcher != nullptr;
}

bool SetStayOnTop(QWidget* window, bool onTop) {
  const HWND hwnd = NativeWindow(window);
  if (!hwnd) return false;
  return SetWindowPos(hwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

bool ShowSystemErrorBox(QWidget* owner, const QString& caption, const QString& text, bool foreground) {
  if (!NativeWindows()) return false;
  const HWND ownerWindow = NativeWindow(owner);
  RestoreFocus restore;
  DisabledWindows disabled(ownerWindow);
  UINT type = MB_OK | MB_ICONERROR | (ownerWindow ? MB_APPLMODAL : MB_TASKMODAL);
  if (foreground) type |= MB_SETFOREGROUND | MB_TOPMOST;
  MessageBoxW(ownerWindow, Wide(text).c_str(), Wide(caption).c_str(), type);
  return true;
}

std::optional<bool> AskSystemExitQuestion(QWidget* owner) {
  if (!NativeWindows()) return std::nullopt;
  const HWND ownerWindow = NativeWindow(owner);
  RestoreFocus restore;
  DisabledWindows disabled(ownerWindow);

  // Task dialogs come with the common controls of version 6 (the program's
  // manifest asks for them); looked up at run time, so a system without
  // them still starts and gets the classic box.
  using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  TaskDialogIndirectFunction taskDialog = nullptr;
  if (HMODULE controls = GetModuleHandleW(L"comctl32.dll") ? GetModuleHandleW(L"comctl32.dll")
                                                           : LoadLibraryW(L"comctl32.dll"))
    taskDialog = reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));

  if (taskDialog) {
    const TASKDIALOG_BUTTON buttons[] = {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof(config);
    config.hwndParent = ownerWindow;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = L"Confirm";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = L"\u0418\u0437\u0445\u043e\u0434?";  // "Изход?"
    config.cButtons = UINT(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = IDYES;
    int pressed = 0;
    if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr))) return pressed == IDYES;
  }
  const int answer = MessageBoxW(ownerWindow, L"\u0418\u0437\u0445\u043e\u0434?", L"Confirm",
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1 | (ownerWindow ? MB_APPLMODAL : MB_TASKMODAL));
  return answer == IDYES;
}

}  // namespace velmaris::ui::platform

#endif
