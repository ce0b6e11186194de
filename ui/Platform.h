#pragma once
// What the window program takes from the operating system itself where Qt
// only comes close: the regional settings' separators and their change
// notice, the native stay-on-top state, and the system's own message boxes.
// platform_windows.cpp does these with the Win32 API; on other systems
// (platform_other.cpp) every call answers "not here" and the callers keep
// their Qt way (QLocale::system(), window flags, QMessageBox).

#include <functional>
#include <optional>

#include <QString>

#include "tables/import.h"

class QWidget;

namespace velmaris::ui::platform {

// The decimal and thousands separators of the user's regional settings as
// the system keeps them (Windows: LOCALE_SDECIMAL and LOCALE_STHOUSAND of the
// user's default locale, "." and "," where a value cannot be read); nullopt
// where QLocale::system() is the source.
std::optional<NumberLocale> RegionalSeparators();

// Calls `changed` each time the system announces changed regional settings
// (Windows: WM_SETTINGCHANGE for "intl", received by a hidden top-level
// window of the program's own, whichever Qt platform plug-in runs), until
// the application ends. False where there is no such notice beyond Qt's
// QEvent::LocaleChange.
bool WatchRegionalSettings(std::function<void()> changed);

// Puts `window`'s existing native window above all others that are not on
// top themselves, or back among them, in place: not re-created, not moved,
// not activated (Windows: SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST
// and SWP_NOACTIVATE). False where the window has no such native window
// (another platform, or Qt's offscreen plug-in); then Qt's window flags do it.
bool SetStayOnTop(QWidget* window, bool onTop);

// The system's error message box: `caption`, `text`, the stop icon and one
// OK button with the system's own label, owned by `owner`'s native window
// (none when null), with every window of the program disabled while it is
// up; `foreground` brings it to the foreground. Returns once dismissed; false
// (and nothing shown) where the system's box is not used.
bool ShowSystemErrorBox(QWidget* owner, const QString& caption, const QString& text, bool foreground);

// The exit question as the system asks it: the task dialog with the
// information icon, caption "Confirm", text "Изход?" and the buttons "&Yes"
// (the default) and "&No"; Esc and the close button answer No. Where task
// dialogs are missing, a classic Yes/No box with the question icon. nullopt
// (and nothing shown) where the system's dialog is not used; otherwise true
// for Yes.
std::optional<bool> AskSystemExitQuestion(QWidget* owner);

// Whether the calls above act here: Windows with Qt's "windows" plug-in.
bool NativeWindows();

// Called with the program's arguments before its application object is made.
// Windows: asks Qt's "windows" plug-in for its FreeType text engine
// ("windows:fontengine=freetype", in the -platform argument or else in
// QT_QPA_PLATFORM), the engine Qt uses on Linux and on its offscreen
// platform, so the program's text is measured and laid out there as it is
// elsewhere. The system's own engines measure the bundled font otherwise
// (GDI fits each advance to whole pixels; DirectWrite takes the line height
// from other tables of the font: a 10-pixel line where FreeType has 11).
// Another platform, or a font engine named by the user, is kept. Elsewhere
// nothing.
void ChooseTextEngine(int argc, char** argv);

}  // namespace velmaris::ui::platform
